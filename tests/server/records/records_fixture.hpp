// The server records' tests: the shell's fixture with a game system folder of its own, where
// the record files lie.
#pragma once

#include "server/records/record_files.hpp"
#include "server/records/user_registry.hpp"
#include "tests/server/shell/shell_fixture.hpp"

#include "client/data/data_paths.hpp"

#include <filesystem>

namespace vxtest {

using Bytes = std::vector<std::uint8_t>;

// Points the global folder settings at System/Vexmor inside the test's own directory, so record
// files are read and written there and nowhere else. The base SetUp runs first, because the paths
// build on dir. SystemDir() has to name the same folder as the two settings together, or the tests
// would look in a different place from the code they check. FileBytesBuilder makes the bytes that
// tests compare with or damage.
class RecordsTest : public ServerShellTest {
  protected:
    void SetUp() override {
        ServerShellTest::SetUp();
        vx::Folders().systemFolder = dir.folder() + "System/";
        vx::Folders().currentSystemFolder = "Vexmor/";
        std::filesystem::create_directories(SystemDir());
    }
    std::filesystem::path SystemDir() const { return dir.path() / "System" / "Vexmor"; }
    std::filesystem::path FilePath(const std::string& name) const { return SystemDir() / name; }
    Bytes FileBytes(const std::string& name) const {
        const std::string text = ReadFile(FilePath(name));
        return Bytes(text.begin(), text.end());
    }
    void WriteBytes(const std::string& name, const Bytes& bytes) const {
        std::ofstream out(FilePath(name), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
};

// Little-endian bytes by hand, as the files lay them.
class FileBytesBuilder {
  public:
    FileBytesBuilder& Long(std::int32_t v) {
        // Shifting the unsigned value puts the low byte first on every host: 1000 gives E8 03 00
        // 00, and -4 gives FC FF FF FF.
        for (int i = 0; i < 4; ++i)
            bytes_.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
        return *this;
    }
    FileBytesBuilder& Text(const std::string& s) {
        // The length counts bytes and no terminator follows, so an empty text is just four zero
        // bytes.
        Long(static_cast<std::int32_t>(s.size()));
        bytes_.insert(bytes_.end(), s.begin(), s.end());
        return *this;
    }
    FileBytesBuilder& Texts(std::initializer_list<std::string> texts) {
        for (const std::string& text : texts)
            Text(text);
        return *this;
    }
    operator Bytes() const { return bytes_; }

  private:
    Bytes bytes_;
};

} // namespace vxtest
