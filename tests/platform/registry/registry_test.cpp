// The registry calls over the settings file: typed values, the key that must exist, access,
// atomic writes and damaged files.
#include "platform/registry/registry.hpp"
#include "platform/registry/settings_file.hpp"
#include "tests/support/kill_at_random.hpp"
#include "tests/support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

constexpr const char* kKey = "SOFTWARE\\Zandrelle\\Vexmor";

// Reads in binary mode so that the bytes compare exactly; a file that cannot be opened gives an
// empty string.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class RegistryTest : public testing::Test {
  protected:
    // Where kKey should land: the SOFTWARE part is dropped, the next part names a folder and the
    // last one the .ini file.
    std::filesystem::path File() const { return dir.path() / "config" / "Zandrelle" / "Vexmor.ini"; }

    // Opens the key with full access, making it if needed; the caller closes the handle. EXPECT is
    // used because ASSERT cannot stand in a function that returns a value.
    HKEY Create() {
        HKEY key = 0;
        DWORD how = 0;
        EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                  KEY_ALL_ACCESS, nullptr, &key, &how),
                  ERROR_SUCCESS);
        return key;
    }
    HKEY Open(REGSAM access) {
        HKEY key = 0;
        EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, access, &key), ERROR_SUCCESS);
        return key;
    }
    // The size passed leaves out the closing zero that Windows callers usually count, so the tests
    // expect bare text lengths, such as 9 for "Brunhilda". Going by size also lets a text hold
    // zero bytes.
    static LSTATUS SetText(HKEY key, const char* name, const std::string& text) {
        return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.data()),
                              static_cast<DWORD>(text.size()));
    }
    static LSTATUS SetDword(HKEY key, const char* name, std::uint32_t v) {
        return RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4);
    }

    // Must be declared before xdg, which is built from it; members are destroyed in reverse order,
    // so the folder outlives the redirected home.
    vxtest::TempDir dir;
    vxtest::ScopedXdgHome xdg{dir};
};

TEST_F(RegistryTest, TheKeyLivesInTheConfigFolder) {
    EXPECT_EQ(registry::KeyFilePath(kKey), File().string());
    // Forward slashes and a lower-case root are accepted, and the spelling given is kept in the
    // path. A path with too few parts, a ".." part or another root gives an empty string.
    EXPECT_EQ(registry::KeyFilePath("software/zandrelle/vexmor"),
              (dir.path() / "config" / "zandrelle" / "vexmor.ini").string());
    EXPECT_EQ(registry::KeyFilePath("SOFTWARE\\Zandrelle"), "");
    EXPECT_EQ(registry::KeyFilePath("SOFTWARE\\..\\Vexmor"), "");
    EXPECT_EQ(registry::KeyFilePath("SYSTEM\\Zandrelle\\Vexmor"), "");
}

TEST_F(RegistryTest, AMissingKeyCannotBeOpenedOrWritten) {
    // Starts as a nonzero number to show that a failed open sets the handle to 0.
    HKEY key = 1234;
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, KEY_WRITE, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, 0u);
    // Writing through the handle of the failed open is refused and must not bring the file into
    // being.
    EXPECT_EQ(SetText(key, "Character", "Ann"), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(std::filesystem::exists(File()));
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, CreatingTheKeyMakesItsFileOnce) {
    HKEY key = 0;
    DWORD how = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, &how),
              ERROR_SUCCESS);
    EXPECT_EQ(how, REG_CREATED_NEW_KEY);
    EXPECT_TRUE(std::filesystem::exists(File()));
    RegCloseKey(key);
    // The file was made as Zandrelle/Vexmor.ini, so on a file system that heeds case this spelling
    // is found only if the lookup compares names without case.
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "software\\zandrelle\\VEXMOR", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, &how),
              ERROR_SUCCESS);
    EXPECT_EQ(how, REG_OPENED_EXISTING_KEY) << "found without regard to case";
    RegCloseKey(key);
    EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Other", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, &how),
              ERROR_ACCESS_DENIED);
}

TEST_F(RegistryTest, TextsAndDwordsComeBackWithTheirTypesAndBytes) {
    const HKEY w = Create();
    // Explicit lengths let zero bytes in. The first literal has 29 characters, so a length of 30
    // takes in its closing zero as well; with the two bytes added after it the text is 32 bytes
    // long.
    const std::string awkward =
        std::string("caf\xE9 \"quoted\" back\\slash\ttab ", 30) + std::string("\0x", 2);
    ASSERT_EQ(SetText(w, "WorkingDirectory", "/home/me/Games "), ERROR_SUCCESS);
    ASSERT_EQ(SetText(w, "Awkward", awkward), ERROR_SUCCESS);
    ASSERT_EQ(SetDword(w, "MusicVolume", 0x100), ERROR_SUCCESS);
    ASSERT_EQ(SetText(w, "Empty", ""), ERROR_SUCCESS);
    ASSERT_EQ(RegCloseKey(w), ERROR_SUCCESS);
    // A closed handle is no longer valid, so closing it twice is an error.
    EXPECT_EQ(RegCloseKey(w), ERROR_INVALID_HANDLE);

    const HKEY r = Open(KEY_READ);
    BYTE buffer[64];
    DWORD type = 0, size = sizeof buffer;
    ASSERT_EQ(RegQueryValueExA(r, "workingdirectory", nullptr, &type, buffer, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), size), "/home/me/Games ");
    // The size goes in as the buffer's capacity and comes out as the value's length, so it is set
    // again before each query; otherwise the next value would be measured against the last one's
    // length.
    size = sizeof buffer;
    ASSERT_EQ(RegQueryValueExA(r, "Awkward", nullptr, &type, buffer, &size), ERROR_SUCCESS);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), size), awkward);
    size = sizeof buffer;
    ASSERT_EQ(RegQueryValueExA(r, "MusicVolume", nullptr, &type, buffer, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    ASSERT_EQ(size, 4u);
    // 0x100 is stored lowest byte first, as 00 01 00 00.
    EXPECT_EQ(std::memcmp(buffer, "\x00\x01\x00\x00", 4), 0);
    size = sizeof buffer;
    ASSERT_EQ(RegQueryValueExA(r, "Empty", nullptr, &type, buffer, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 0u);
    size = sizeof buffer;
    EXPECT_EQ(RegQueryValueExA(r, "NoMusic", nullptr, &type, buffer, &size), ERROR_FILE_NOT_FOUND);

    DWORD values = 0, longestName = 0, longestData = 0;
    ASSERT_EQ(RegQueryInfoKeyA(r, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, &longestName,
                               &longestData, nullptr, nullptr),
              ERROR_SUCCESS);
    // Three texts and one number; the failed query for NoMusic adds nothing. The longest name is
    // "WorkingDirectory" with 16 letters, counted without a closing zero, and the longest data is
    // the 32-byte text.
    EXPECT_EQ(values, 4u);
    EXPECT_EQ(longestName, 16u);
    EXPECT_EQ(longestData, awkward.size());
    RegCloseKey(r);
}

TEST_F(RegistryTest, TheFileIsPlainTextWithOneTypedValueALine) {
    const HKEY w = Create();
    ASSERT_EQ(SetText(w, "GraphicsMode", "OpenGL \xE9"), ERROR_SUCCESS);
    ASSERT_EQ(SetDword(w, "FXVolume", 0x1), ERROR_SUCCESS);
    // Replaces the value where it stands: the expected file below keeps the first spelling of the
    // name and its place ahead of FXVolume.
    ASSERT_EQ(SetText(w, "graphicsmode", "GL"), ERROR_SUCCESS) << "the same value, whatever the case";
    RegCloseKey(w);
    EXPECT_EQ(ReadFile(File()),
              "; Settings kept as registry values, one a line: \"name\"=\"text\" (escapes \\\\ \\\" "
              "\\xHH),\n"
              "; \"name\"=dword:hhhhhhhh or \"name\"=hex(type):hh,hh\n"
              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zandrelle\\Vexmor]\n"
              "\"GraphicsMode\"=\"GL\"\n"
              "\"FXVolume\"=dword:00000001\n");
    // Nothing but the file is left in its folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(File().parent_path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(RegistryTest, ShortBuffersAndSizeQueries) {
    const HKEY w = Create();
    ASSERT_EQ(SetText(w, "Character", "Brunhilda"), ERROR_SUCCESS);
    BYTE small[4];
    DWORD size = sizeof small, type = 0;
    // The value does not fit into four bytes, so the call fails but still reports the nine it
    // needs.
    EXPECT_EQ(RegQueryValueExA(w, "Character", nullptr, &type, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 9u);
    size = 0;
    // A null buffer asks for the length alone, which succeeds even with a size of 0. A buffer
    // without a size, as in the last query, is an invalid call.
    EXPECT_EQ(RegQueryValueExA(w, "Character", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 9u);
    EXPECT_EQ(RegQueryValueExA(w, "Character", nullptr, &type, small, nullptr), ERROR_INVALID_PARAMETER);
    RegCloseKey(w);
}

TEST_F(RegistryTest, AccessFollowsHowTheKeyWasOpened) {
    // Makes the key and lets go of it, so that the two opens below find it and each gets only the
    // access it asks for.
    RegCloseKey(Create());
    const HKEY r = Open(KEY_READ);
    EXPECT_EQ(SetText(r, "Character", "Ann"), ERROR_ACCESS_DENIED);
    const HKEY w = Open(KEY_WRITE);
    DWORD size = 0;
    // KEY_WRITE does not include reading, so even asking for the size is denied.
    EXPECT_EQ(RegQueryValueExA(w, "Character", nullptr, nullptr, nullptr, &size), ERROR_ACCESS_DENIED);
    EXPECT_EQ(SetText(w, "Character", "Ann"), ERROR_SUCCESS);
    RegCloseKey(r);
    RegCloseKey(w);
}

TEST_F(RegistryTest, AWriteKeepsWhatAnotherHandleWroteMeanwhile) {
    const HKEY a = Create();
    const HKEY b = Open(KEY_ALL_ACCESS);
    // Both handles were open before either write. If b saved from contents taken when it was
    // opened, its write would drop "One"; the count of 2 shows that each save starts from the
    // current contents.
    ASSERT_EQ(SetText(a, "One", "1"), ERROR_SUCCESS);
    ASSERT_EQ(SetText(b, "Two", "2"), ERROR_SUCCESS);
    DWORD values = 0;
    ASSERT_EQ(RegQueryInfoKeyA(a, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr,
                               nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(values, 2u);
    RegCloseKey(a);
    RegCloseKey(b);
}

TEST_F(RegistryTest, ABatchOfChangesIsWrittenOnceWhenItCloses) {
    const HKEY key = Create();
    ASSERT_EQ(SetText(key, "Before", "b"), ERROR_SUCCESS);
    const std::string before = ReadFile(File());
    // Taken as a starting point, since the key's creation and the first value have already been
    // written.
    const int writes = registry::SettingsFilesWritten();
    {
        registry::WriteBatch batch;
        ASSERT_EQ(SetText(key, "One", "1"), ERROR_SUCCESS);
        ASSERT_EQ(SetDword(key, "Two", 2), ERROR_SUCCESS);
        {
            // Batches nest: closing the inner one writes nothing, and the single write comes when
            // the outer one closes. Its "one" replaces the "1" set earlier in the same batch.
            registry::WriteBatch inner;
            ASSERT_EQ(SetText(key, "One", "one"), ERROR_SUCCESS);
        }
        EXPECT_EQ(ReadFile(File()), before) << "nothing on disk while the batch is open";
        // Zero-filled because the value is stored without a closing zero; the three letters are
        // then ended by the array's own zeros.
        char text[8] = {};
        DWORD size = sizeof text;
        ASSERT_EQ(RegQueryValueExA(key, "One", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size),
                  ERROR_SUCCESS);
        EXPECT_STREQ(text, "one") << "reads see the batch's values";
    }
    EXPECT_EQ(registry::SettingsFilesWritten(), writes + 1);
    const std::string after = ReadFile(File());
    EXPECT_NE(after.find("\"One\"=\"one\""), std::string::npos) << after;
    EXPECT_NE(after.find("\"Two\"=dword:00000002"), std::string::npos) << after;
    EXPECT_NE(after.find("\"Before\"=\"b\""), std::string::npos) << after;
    RegCloseKey(key);
}

TEST_F(RegistryTest, ADamagedFileIsReportedAndLeftAlone) {
    // Opened while the file is still good, so that SetText below reaches the damaged file through
    // a valid handle.
    const HKEY early = Create();
    const std::string damaged = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zandrelle\\Vexmor]\n\"Character\"=\"Ann\n";
    std::ofstream(File(), std::ios::binary | std::ios::trunc) << damaged;

    HKEY key = 0;
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, &key), ERROR_BADDB);
    const std::string problem = registry::RegistryProblem();
    EXPECT_NE(problem.find(File().string()), std::string::npos) << problem;
    EXPECT_NE(problem.find("line 2: a quoted text is not closed"), std::string::npos) << problem;
    DWORD how = 0;
    EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, &how),
              ERROR_BADDB);
    // A write has to read the file first to keep its other values; as that fails, nothing is
    // written, and the damaged text stays for the user to mend.
    EXPECT_EQ(SetText(early, "Character", "Bob"), ERROR_BADDB);
    EXPECT_EQ(ReadFile(File()), damaged) << "never wiped";
    RegCloseKey(early);
}

// A save killed at any moment leaves a settings file that reads, and the temporary
// files of killed saves never pile up: the next save clears them.
TEST_F(RegistryTest, AKilledSaveLeavesAFileThatReadsAndNoLeftovers) {
    const HKEY key = Create();
    ASSERT_EQ(SetText(key, "WorkingDirectory", "/home/me/Games"), ERROR_SUCCESS);
    int round = 0;
    vxtest::KillWhileWriting(
        40, 33, [&] { SetDword(key, "Counter", static_cast<std::uint32_t>(++round)); },
        [&](int kill) {
            // Checked after each kill: the file must parse as a whole and still hold the value
            // saved before the kills began. Counter is not compared, since a kill may fall before
            // or after its new value is in place. One hidden temporary file may remain from the
            // save just killed, but no more.
            registry::KeyContents contents;
            std::string error;
            EXPECT_TRUE(registry::ParseSettings(ReadFile(File()), contents, error))
                << "kill " << kill << ": " << error;
            EXPECT_NE(contents.find("WorkingDirectory"), nullptr) << "kill " << kill;
            EXPECT_LE(vxtest::HiddenFilesIn(File().parent_path()), 1) << "kill " << kill;
        });
    // A save that runs to its end must leave no hidden file, not even the one from the last kill.
    ASSERT_EQ(SetDword(key, "Counter", 0), ERROR_SUCCESS);
    EXPECT_EQ(vxtest::HiddenFilesIn(File().parent_path()), 0);
    RegCloseKey(key);
}

} // namespace
