// A game system folder in a temporary place, with the data layer's state reset, the
// loaded system's key set, the errors collected and the services recorded.
#pragma once

#include "client/data/data_paths.hpp"
#include "client/data/game_tables.hpp"
#include "client/data/secured_files.hpp"
#include "client/data/system_state.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/fixed_seed.hpp"
#include "client/foundation/game_state.hpp"
#include "client/foundation/program_role.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/files.hpp"
#include "tests/support/data_fakes.hpp"
#include "tests/support/own_services.hpp"
#include "tests/support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace vxtest {

using Bytes = std::vector<std::uint8_t>;

// The code is the one value a caller can vary, so headers built with the same code match in these
// four fields.
inline vx::SystemHeader TestHeader(const std::string& code = "VXSYS-0001") {
    vx::SystemHeader h;
    h.SystemCode = code;
    h.SystemName = "Vexmor";
    h.CreatedOn = "01/02/2003";
    h.SystemVersion = "1.2";
    return h;
}

// The set-up changes state shared by the whole process, so a derived class that overrides SetUp or
// TearDown has to call the base version too.
class DataFixture : public testing::Test {
  protected:
    void SetUp() override {
        vx::ResetGameState();
        vx::SetProgramRole(vx::ProgramRole::Client);
        vxtest::InstallOwnServices();
        vx::SetFixedSeed(std::nullopt);
        // The parts are joined as plain text, so folder() has to end in a separator for this to
        // name the same place as SystemDir().
        vx::Folders().systemFolder = dir_.folder() + "System/";
        vx::Folders().currentSystemFolder = "Vexmor/";
        // WriteDisk opens files but creates no folders, so this one has to exist first.
        std::filesystem::create_directories(SystemDir());
        vx::SetLoadedSystemHeader(TestHeader());
        previousReporter_ = vx::InstallService<vx::ErrorReporter>(&errorReporter_);
        vb::ResetRandom();
        vb::SetClock(45000.5); // 15 March 2023, noon
    }
    void TearDown() override {
        // A helper that stops early, as SealAt does when sealing fails, leaves its file number
        // open.
        vb::CloseAllFiles();
        // Has to happen before the fixture is destroyed, or the service would still point at its
        // errorReporter_.
        vx::InstallService<vx::ErrorReporter>(previousReporter_);
        vx::Folders() = savedFolders_;
        vx::ResetGameState();
        vx::SetProgramRole(vx::ProgramRole::Client);
        vb::UseSystemClock();
        vb::ResetRandom();
    }

    std::filesystem::path SystemDir() const { return dir_.path() / "System" / "Vexmor"; }
    std::string Path(const std::string& name) const { return (SystemDir() / name).string(); }
    bool Exists(const std::string& name) const { return std::filesystem::exists(SystemDir() / name); }

    // A missing file gives an empty result, the same as an empty file does.
    static Bytes ReadDisk(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    static void WriteDisk(const std::string& path, const Bytes& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // A sealed file at `path` holding `data` from position 13.
    static void SealAt(const std::string& path, const Bytes& data, std::int32_t owner = 0,
                       bool fixedKey = false) {
        const int fn = vb::FreeFile();
        vb::OpenBinary(fn, path);
        // Positions count from 1, so starting at 13 leaves 12 bytes for the header. The data has
        // to be in place before the file is sealed.
        vb::PutBytes(fn, vx::SecuredDataStart, data);
        // A failure returns from this function only, so the calling test carries on. ASSERT_TRUE
        // also needs the function to return void.
        ASSERT_TRUE(vx::QVEncryptFile(fn, false, owner, fixedKey));
        vb::CloseFile(fn);
    }
    void Seal(const std::string& name, const Bytes& data, std::int32_t owner = 0) {
        SealAt(Path(name), data, owner);
    }

    // The data of a sealed file (nullopt when it does not unseal with that owner and key).
    static std::optional<Bytes> UnsealAt(const std::string& path, std::int32_t expectedOwner = 0,
                                         bool fixedKey = false) {
        const int fn = vb::FreeFile();
        vb::OpenBinary(fn, path);
        if (!vx::QVDecryptFile(fn, expectedOwner, fixedKey)) return std::nullopt;
        // The 12 header bytes are taken off the length: a new character file of 4022 bytes gives
        // 4010 bytes of data.
        auto data = vb::GetBytes(fn, vx::SecuredDataStart, static_cast<std::size_t>(vb::Lof(fn) - 12));
        vb::CloseFile(fn);
        return data;
    }
    std::optional<Bytes> Unseal(const std::string& name, std::int32_t expectedOwner = 0) const {
        return UnsealAt(Path(name), expectedOwner);
    }

    // The owner value stored in a sealed file's header: it unseals with that owner and
    // with no other non-zero one (0 stored opens with anything).
    bool OpensOnlyWithOwner(const std::string& name, std::int32_t owner) const {
        // Flipping bits with a non-zero pattern gives a different owner each time: 0x13572468
        // becomes 0x490D7E32. An owner equal to the pattern would turn into 0, which is not a
        // second real owner.
        const auto other = owner ^ 0x5A5A5A5A;
        return Unseal(name, owner).has_value() && !Unseal(name, other).has_value();
    }

    TempDir dir_;
    DataLinkFakes services_;
    vxtest::RecordingErrorReporter errorReporter_;
    // A reference into errorReporter_, so it has to be declared after it.
    std::vector<std::string>& reports_ = errorReporter_.reports;

  private:
    vx::DataFolders savedFolders_;
    vx::ErrorReporter* previousReporter_ = nullptr;
};

// Little-endian bytes of a value list, for golden data.
struct ByteBuilder {
    Bytes bytes;
    // Low byte first, so 3 gives 03 00. The unsigned cast keeps the two's complement bits of a
    // negative value: -2 gives FE FF.
    ByteBuilder& I(std::int16_t v) {
        for (int i = 0; i < 2; ++i)
            bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) >> (8 * i)));
        return *this;
    }
    // The same scheme over four bytes: 4023 gives B7 0F 00 00, and a deleted slot's -4023 gives 49
    // F0 FF FF.
    ByteBuilder& L(std::int32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
        return *this;
    }
    ByteBuilder& T(const std::string& s) {
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    // The length comes first as a 16-bit value, so "1.00v3" takes 8 bytes: 06 00 and six
    // characters. Text over 32767 bytes does not fit the length.
    ByteBuilder& Counted(const std::string& s) { return I(static_cast<std::int16_t>(s.size())).T(s); }
    ByteBuilder& Zeros(std::size_t n) {
        bytes.insert(bytes.end(), n, 0);
        return *this;
    }
};

} // namespace vxtest
