#include "client/data/system_identity.hpp"

#include <algorithm>
#include <cstdio>
#include <random>

#include "client/data/data_paths.hpp"
#include "client/data/sec_library.hpp"
#include "client/data/secured_files.hpp"
#include "client/data/secured_io.hpp"
#include "client/data/system_state.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/fixed_seed.hpp"
#include "client/foundation/loading_window_hooks.hpp"
#include "client/foundation/program_role.hpp"
#include "client/foundation/service_slot.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/files.hpp"
#include "platform/vbrt/folders.hpp"
#include "platform/vbrt/format.hpp"

namespace vx {
namespace {

constexpr std::size_t kIdentifierLength = 22;
constexpr std::int64_t kIdentifierPointer = 25; // position of the Long that points at the identifier

std::string Hex(std::uint64_t value) {
    char buffer[20];
    std::snprintf(buffer, sizeof buffer, "%llX", static_cast<unsigned long long>(value));
    return buffer;
}

// The identifier of an unsealed system data file.
std::string ReadIdentifier(std::span<const std::uint8_t> data) {
    auto header = DataReaderAt(data, kIdentifierPointer, kSystemDataFile, "identifier position");
    std::int32_t position = 0;
    header.Long(position);
    auto text = DataReaderAt(data, position, kSystemDataFile, "identifier");
    std::string identifier;
    text.CountedText(identifier);
    return identifier;
}

// Reads the identifier of the loaded system's data file: 0, -2 refused, -3 resealing failed.
int LoadIdentifier(std::string& identifier) {
    const auto path = sysGetFileName(kSystemDataFile);
    const int result =
        ReadSecuredFile(path, [&](std::span<const std::uint8_t> data) { identifier = ReadIdentifier(data); });
    if (result == kDone) {
        System().CachedIdentifier = identifier;
        System().CachedIdentifierFolder = path;
    }
    return result;
}

// Checks a progress file against the owner value and stamps it with that value again.
int RestampProgressFile(const std::string& path, std::int32_t owner) {
    DataFile file(path);
    if (!file.Unseal(owner)) return kUnsealFailed;
    if (!file.Seal(owner)) return kSealFailed;
    file.Close();
    return kDone;
}

// The progress files the client's load makes when they are missing.
bool MadeByTheClientLoad(std::string_view name) {
    if (IsServer()) return false;
    return name == "VEXMORCharacters.VXD" || name == "VEXMORMazeItemIndex.VXD" ||
           name == "VEXMORMazeMonsters.VXD" || name == "VEXMORMultiConfig.VXD";
}

} // namespace

// Random identifiers, as CoCreateGuid makes them: collisions are as unlikely as there.
GuidParts RandomGuid() {
    std::random_device device;
    std::uniform_int_distribution<std::uint32_t> word;
    auto next = [&] { return word(device); };
    GuidParts g;
    g.data1 = static_cast<std::int32_t>(next());
    const auto middle = next();
    g.data2 = static_cast<std::int16_t>(middle & 0xFFFF);
    g.data3 = static_cast<std::int16_t>(middle >> 16);
    for (std::size_t i = 0; i < g.data4.size(); i += 4) {
        const auto w = next();
        for (std::size_t k = 0; k < 4; ++k)
            g.data4[i + k] = static_cast<std::uint8_t>(w >> (8 * k));
    }
    return g;
}

GuidParts IdentifierSource::NewGuid() {
    RaiseNotAvailable("New identifiers", "are");
}

VX_DEFINE_SERVICE(IdentifierSource, IdentifierSource)

std::string GetQVGUID(bool makeNew) {
    if (makeNew) {
        const auto g = Service<IdentifierSource>().NewGuid();
        std::string text = Hex(static_cast<std::uint32_t>(g.data1)) +
                           Hex(static_cast<std::uint16_t>(g.data2)) +
                           Hex(static_cast<std::uint16_t>(g.data3));
        for (const auto b : g.data4)
            text += Hex(b);
        return text.substr(0, kIdentifierLength);
    }
    if (IsServer()) return {};
    return RunReported(StandardErrorText("QVMultiPlayer", "GetQVGUID"), std::string{}, [] {
        auto& state = System();
        // The cache belongs to the system whose file filled it.
        if (state.CachedIdentifier.find_first_not_of(' ') != std::string::npos &&
            state.CachedIdentifierFolder == sysGetFileName(kSystemDataFile))
            return state.CachedIdentifier.substr(0, kIdentifierLength);
        std::string identifier;
        if (LoadIdentifier(identifier) != kDone) return std::string{};
        return identifier.substr(0, kIdentifierLength);
    });
}

std::int32_t OwnerValueOf(const std::string& identifier) {
    return TextCheckValue(identifier, FixedSeed());
}

int sysCreateSystemDataFile() {
    return RunReported(StandardErrorText("modVEXMORSystem", "sysCreateSystemDataFile"), kInvalid, [] {
        auto& state = System();
        const auto identifier = GetQVGUID(true);
        const std::string texts[4] = {state.LoadedSystemHeader.SystemCode,
                                      vb::FormatDate(vb::Now(), "General Date"),
                                      state.LoadedSystemHeader.SystemVersion, identifier};
        // Four Longs point at the four counted texts that follow them, each right after the last.
        std::vector<std::uint8_t> data;
        RecordWriter writer(data);
        std::int32_t positions[4] = {};
        for (auto& p : positions)
            writer.Long(p);
        for (int i = 0; i < 4; ++i) {
            positions[i] = static_cast<std::int32_t>(SecuredDataStart + data.size());
            writer.CountedText(texts[i]);
        }
        RecordWriter pointers;
        for (auto& p : positions)
            pointers.Long(p);
        std::copy(pointers.bytes().begin(), pointers.bytes().end(), data.begin());

        state.SystemOwnerValue = 0;
        const auto path = sysGetFileName(kSystemDataFile);
        const int result = WriteSecuredFile(path, data);
        if (result == kDone) {
            state.CachedIdentifier = identifier;
            state.CachedIdentifierFolder = path;
        }
        return result;
    });
}

int sysLoadSystemDataFile(bool anyOwner) {
    return RunReported(StandardErrorText("modVEXMORSystem", "sysLoadSystemDataFile"), kInvalid, [&] {
        auto& state = System();
        std::string identifier;
        if (const int result = LoadIdentifier(identifier); result != kDone) return result;
        state.SystemOwnerValue = anyOwner ? 0 : OwnerValueOf(identifier);
        for (const char* name : kProgressFiles) {
            const auto path = sysGetFileName(name);
            if (MadeByTheClientLoad(name) && vb::FileExists(path) && MissingOrCutShort(path)) {
                // Too short to be anyone's progress: the load's creator makes it anew.
            } else if (MadeByTheClientLoad(name) && name != std::string_view("VEXMORCharacters.VXD") &&
                       !vb::FileExists(path)) {
                // Set aside as damaged: the load makes it anew; a missing roster stays refused.
            } else if (vb::FileExists(path)) {
                if (const int result = RestampProgressFile(path, state.SystemOwnerValue); result != kDone)
                    return result;
            } else if (state.SystemOwnerValue != 0) {
                return kInvalid;
            }
            const int steps = std::string_view(name) == "VEXMORMazeItemIndex.VXD" ? 3 : 1;
            for (int i = 0; i < steps; ++i)
                LoadingWindow().AdvanceStep();
        }
        return kDone;
    });
}

int sysSaveSystemDataFile() {
    return RunReported(StandardErrorText("modVEXMORSystem", "sysSaveSystemDataFile"), kInvalid, [] {
        const auto identifier = GetQVGUID();
        // Without the identifier the owner value would stamp files this installation
        // could no longer open: keep the current value and fail the save.
        if (identifier.empty()) return kInvalid;
        System().SystemOwnerValue = OwnerValueOf(identifier);
        return kDone;
    });
}

} // namespace vx
