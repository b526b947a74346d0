/*
 * Loads, saves and creates the list of game systems, and reads and writes the header file of a
 * single system. Loading a missing or cut-short list first creates one with a single entry, then
 * reads back the file just written. Decoded data reaches the shared system state only once a whole
 * file has been read. Adding a system is handed to the SystemInstaller service, and its outcome is
 * shown to the player.
 */
#include "client/data/system_list.hpp"

#include "client/data/data_paths.hpp"
#include "client/data/secured_io.hpp"
#include "client/data/system_identity.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/loading_window_hooks.hpp"
#include "client/foundation/service_slot.hpp"
#include "platform/vbrt/files.hpp"
#include "platform/vbrt/folders.hpp"

namespace vx {
namespace {

// Every read and write of the list and of a header passes this key and no owner value. Both
// directions must keep using the same one, or existing files no longer open.
constexpr SealKey kFixedKey{.fixedKey = true};

// A result of the secured-file layer as these procedures give it: every failure is -2.
int ListResult(int result) {
    return result == kDone ? kDone : kUnsealFailed;
}

} // namespace

VX_DEFINE_SERVICE(SystemInstaller, SystemInstaller)

std::string SystemListPath() {
    // No separator is added, so systemFolder has to end with one.
    return Folders().systemFolder + kSystemListFile;
}

int sysLoadMasterSystemHeader() {
    return RunReported(StandardErrorText("modVEXMORSystem", "sysLoadMasterSystemHeader"), kUnsealFailed, [] {
        const auto path = SystemListPath();
        // An empty list left by an interrupted first write is made again.
        if (MissingOrCutShort(path) && sysCreateMasterSystemHeader() != kDone) {
            qvMessageBox("Error creating master system header!", 48, "Error!");
            return kDone;
        }
        return ListResult(ReadSecuredFile(
            path,
            [](std::span<const std::uint8_t> data) {
                auto reader = DataReader(data, kSystemListFile);
                std::string identifier;
                std::int16_t count = 0;
                reader.CountedText(identifier);
                reader.Integer(count);
                // A list needs at least one entry, so a stored count of 0 is refused as damaged
                // data.
                if (count < 1) reader.Fail("entry count " + std::to_string(count) + " below 1");
                // Bounds the count by the bytes left before the list is allocated: 40 bytes left
                // allow at most 40 / 12 = 3 entries.
                reader.CheckCount(count, static_cast<std::int64_t>(reader.remaining() / 12), "entry count");
                std::vector<SystemListEntry> list(static_cast<std::size_t>(count));
                for (std::size_t i = 0; i < list.size(); ++i) {
                    reader.SetRecord("entry " + std::to_string(i));
                    Transfer(reader, list[i]);
                }
                // Reached only when every entry has been decoded, so a damaged file leaves the
                // previous identifier and list in place.
                auto& state = System();
                state.MasterListIdentifier = std::move(identifier);
                state.SystemList = std::move(list);
            },
            kFixedKey));
    });
}

// Writes identifier, count and entries in the order the loader reads them. SystemList must not be
// empty here, because the loader refuses a count below 1.
int sysSaveMasterSystemHeader() {
    return RunReported(StandardErrorText("modVEXMORSystem", "sysSaveMasterSystemHeader"), kUnsealFailed, [] {
        auto& state = System();
        RecordWriter writer;
        writer.CountedText(state.MasterListIdentifier);
        writer.Integer(static_cast<std::int16_t>(state.SystemList.size()));
        for (auto& entry : state.SystemList)
            Transfer(writer, entry);
        return ListResult(WriteSecuredFile(SystemListPath(), writer.bytes(), kFixedKey));
    });
}

int sysCreateMasterSystemHeader() {
    return RunReported(StandardErrorText("modVEXMORSystem", "sysCreateMasterSystemHeader"), kInvalid, [] {
        auto& state = System();
        // Making a new identifier needs an installed IdentifierSource, since the slot's default
        // raises an error.
        state.MasterListIdentifier = GetQVGUID(true);
        state.SystemList = {SystemListEntry{"", "Vexmor", "Vexmor/"}};
        const int result = sysSaveMasterSystemHeader();
        if (result != kDone) qvMessageBox("Error saving master system list after create!", 0, "");
        return result;
    });
}

int sysLoadSystemHeader(const std::string& path, SystemHeader& header) {
    return RunReported(StandardErrorText("modVEXMORSystem", "sysLoadSystemHeader"), kUnsealFailed, [&] {
        // A missing file gives -1, which a caller can tell apart from the -2 of a file that could
        // not be read.
        if (!vb::FileExists(path)) return kInvalid;
        return ListResult(ReadSecuredFile(
            path,
            [&](std::span<const std::uint8_t> data) {
                auto reader = DataReader(data, kSystemHeaderFile);
                SystemHeader read;
                std::array<std::int32_t, 10> longs{};
                Transfer(reader, read, longs);
                // The folder is taken from the caller's header and not from the file, so it has to
                // be carried over before `header` is replaced.
                read.Folder = header.Folder;
                auto& state = System();
                state.HeaderLongs = longs;
                header = std::move(read);
                // Compares addresses, not contents: only a caller that passes the state's own
                // header makes it the loaded system. Any other header is just filled in.
                if (&header == &state.LoadedSystemHeader) SetLoadedSystemHeader(header);
            },
            kFixedKey));
    });
}

bool sysAddSystem(const std::string& fileName) {
    return RunReported(StandardErrorText("modVEXMORSystem", "sysAddSystem"), false, [&] {
        const bool installed =
            Service<SystemInstaller>().InstallSystem(Folders().systemFolder + fileName) == 0;
        // After a failed installation the loading window is closed before the message box appears.
        if (!installed) LoadingWindow().Unload();
        qvMessageBox(installed ? "Installation of system Successful!" : "Installation of system Failed!", 64,
                     "Install System");
        return installed;
    });
}

int WriteSystemHeaderFile(const std::string& path, const SystemHeader& header,
                          const std::array<std::int32_t, 10>& longs) {
    // Transfer also serves reading and so needs records it can modify; the copies keep the
    // caller's header and longs unchanged.
    auto copy = header;
    auto longsCopy = longs;
    RecordWriter writer;
    Transfer(writer, copy, longsCopy);
    // The result is returned as it is, without ListResult, so a failed sealing is not turned into
    // -2 here.
    return WriteSecuredFile(path, writer.bytes(), kFixedKey);
}

} // namespace vx
