// Starting a program by its absolute path in its own folder, and opening addresses: what the
// checks let through reaches the process starter, which tests replace with a recorder.
#include "platform/winapi/processes.hpp"
#include "tests/support/param_name.hpp"
#include "tests/support/recording_process_starter.hpp"
#include "tests/support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Checks which paths and addresses get past the checks in front of the process starter, and in
// what form they arrive there. A shared fixture lays out a folder of scripts, plain files and a
// help page; two tables of cases then run against it with a recorder in place of the starter, so
// nothing is really launched. The recorder has to exist before the call under test, since it is
// what catches the start. One further test has no recorder and runs a script for real to prove the
// working folder.
void WriteFile(const fs::path& path, const std::string& text, bool executable) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
    // The mode is set outright, not left to the process's umask, because the execute bit is what
    // some cases turn on.
    fs::permissions(path, executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
}

// A program folder with a script, a script in a sub-folder, a text file with the execute bit
// and one without it, and a help page.
class StartInFolderTest : public testing::Test {
  protected:
    void SetUp() override {
        // When run, the script writes its working folder to a file named after itself, setup.ran,
        // which the test of the real starter reads back.
        WriteFile(dir / "setup", "#!/bin/sh\npwd > \"$0.ran\"\n", true);
        WriteFile(dir / "DirectX" / "Setup", "#!/bin/sh\n", true);
        WriteFile(dir / "notes", "not a program\n", true);
        WriteFile(dir / "plain", "#!/bin/sh\n", false);
        // The blank in the name makes the address cases spell it as %20, so they pass only if the
        // escape is decoded before the file is looked up.
        WriteFile(dir / "Help" / "html" / "a page.htm", "<html></html>", false);
    }
    vxtest::TempDir dir;
};

struct StartCase {
    std::string name;
    std::string path;    // inside the temporary folder; "/..." taken as it stands
    std::string started; // inside the temporary folder; empty: nothing starts
};

class StartProgramInItsFolderTest : public StartInFolderTest,
                                    public testing::WithParamInterface<StartCase> {};

TEST_P(StartProgramInItsFolderTest, StartsOnlyAnExistingProgramByItsAbsolutePath) {
    const StartCase& c = GetParam();
    vxtest::RecordingProcessStarter recorder;
    // Empty paths and those led by a slash go in untouched. Joined to the temporary folder, an
    // empty path would name that folder instead of nothing.
    const std::string path = c.path.rfind("/", 0) == 0 || c.path.empty() ? c.path : (dir / c.path).string();
    winapi::StartProgramInItsFolder(path);
    if (c.started.empty()) {
        EXPECT_TRUE(recorder.started.empty());
        return;
    }
    const std::string program = (dir / c.started).string();
    ASSERT_EQ(recorder.started.size(), 1u);
    // The program is its own sole argument, and the folder is the one that holds it: DirectX/Setup
    // starts in DirectX, not in the folder above.
    EXPECT_EQ(recorder.started[0], (vxtest::RecordingProcessStarter::Started{
                                       program, {program}, fs::path(program).parent_path().string()}));
    EXPECT_TRUE(recorder.opened.empty());
}

// SETUP must arrive as setup, the spelling on disk. The file notes has the execute bit but does
// not begin with #!, while plain begins with #! and lacks the bit; either lack alone is enough to
// refuse a start.
INSTANTIATE_TEST_SUITE_P(Paths, StartProgramInItsFolderTest,
                         testing::ValuesIn(std::vector<StartCase>{
                             {"AProgramBesideUs", "setup", "setup"},
                             {"AProgramInASubFolder", "DirectX/Setup", "DirectX/Setup"},
                             {"ANameInAnotherCase", "SETUP", "setup"},
                             {"AMissingProgram", "GLSetup", ""},
                             {"ATextWithTheExecuteBit", "notes", ""},
                             {"AProgramWithoutTheExecuteBit", "plain", ""},
                             {"AFolder", "DirectX", ""},
                             {"ARelativePath", "relative/setup", ""},
                             {"AnEmptyPath", "", ""},
                             {"AWindowsPath", "/c:\\setup.exe", ""},
                         }),
                         vxtest::ParamName());

// No recorder is made here, so a real process runs. A process id of 0 means that nothing started,
// and the later steps would have nothing to wait for.
TEST_F(StartInFolderTest, TheSystemsStarterRunsTheProgramInItsOwnFolder) {
    const DWORD pid = winapi::StartProgramInItsFolder((dir / "setup").string());
    ASSERT_NE(pid, 0u);
    const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
    ASSERT_NE(process, 0u);
    // The result file is written by the other process, so reading it before this wait ends could
    // find it missing or empty.
    EXPECT_EQ(WaitForSingleObject(process, INFINITE), WAIT_OBJECT_0);
    CloseHandle(process);
    std::string folder;
    std::getline(std::ifstream(dir / "setup.ran"), folder);
    // Both sides are made canonical because the shell may print the folder by another route, for
    // example when the temporary folder is reached through a symbolic link.
    EXPECT_EQ(fs::canonical(folder), fs::canonical(dir.path()));
}

struct AddressCase {
    std::string name;
    std::string address; // "{dir}" stands for the temporary folder
    bool opened;
};

class OpenAddressTest : public StartInFolderTest, public testing::WithParamInterface<AddressCase> {};

TEST_P(OpenAddressTest, OpensOnlyFileAndWebAddresses) {
    const AddressCase& c = GetParam();
    std::string address = c.address;
    // The 5 is the length of the placeholder "{dir}". Only its first occurrence is replaced, so a
    // case can hold it once.
    if (const auto at = address.find("{dir}"); at != std::string::npos)
        address.replace(at, 5, dir.path().string());
    vxtest::RecordingProcessStarter recorder;
    EXPECT_EQ(winapi::OpenAddress(address), c.opened);
    // An accepted address reaches the opener exactly as given: the page is checked under its
    // decoded name, yet %20 is still %20 in what is handed on.
    EXPECT_EQ(recorder.opened, c.opened ? std::vector<std::string>{address} : std::vector<std::string>{});
    EXPECT_TRUE(recorder.started.empty());
}

// Schemes match in any case, as HTTPS shows. A file address may name no host or localhost, and
// must lead to an existing file, not a folder. The escape a%2 lacks its second digit, and a%00
// would put a NUL inside the name.
INSTANTIATE_TEST_SUITE_P(Addresses, OpenAddressTest,
                         testing::ValuesIn(std::vector<AddressCase>{
                             {"AnExistingPage", "file://{dir}/Help/html/a%20page.htm", true},
                             {"AnExistingPageOnLocalhost", "file://localhost{dir}/Help/html/a%20page.htm",
                              true},
                             {"AMissingPage", "file://{dir}/Help/html/missing.htm", false},
                             {"AFolderAsPage", "file://{dir}/Help", false},
                             {"AFileOfAnotherHost", "file://elsewhere{dir}/Help/html/a%20page.htm", false},
                             {"ABrokenEscape", "file://{dir}/Help/html/a%2", false},
                             {"AnEscapedNul", "file://{dir}/Help/html/a%00page.htm", false},
                             {"AWebPage", "http://example.invalid/vexmor?a=1&b=2", true},
                             {"ASecureWebPage", "HTTPS://example.invalid/", true},
                             {"AWebAddressWithoutHost", "http:///path", false},
                             {"AWebAddressWithoutSlashes", "http:example.invalid", false},
                             {"ABlankInside", "http://example.invalid/a b", false},
                             {"AControlCharacter", "http://example.invalid/\n-x", false},
                             {"AnotherScheme", "javascript:alert(1)", false},
                             {"AMailAddress", "mailto:someone@example.invalid", false},
                             {"AnOption", "--help", false},
                             {"APlainPath", "{dir}/Help/html/a page.htm", false},
                             {"Empty", "", false},
                         }),
                         vxtest::ParamName());

} // namespace
