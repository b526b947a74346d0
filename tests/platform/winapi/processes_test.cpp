// Starting programs and waiting for them; opening documents and addresses with the opener.
#include "platform/winapi/processes.hpp"
#include "tests/support/param_name.hpp"
#include "tests/support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

// Runs real programs through the Windows-style calls and checks what comes back: how a command
// line is split, exit codes, timeouts, and what reaches the desktop opener. Programs are started
// by command line, opened by process id, waited for and closed, in that order. The opener tests
// put a small script in the opener's place; it writes its arguments to a file and then creates a
// marker, and the test polls for that marker because it has no handle to wait on.
struct SplitCase {
    std::string name;
    std::string line;
    std::vector<std::string> args;
};

class SplitCommandLineTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandLineTest, SplitsTheWindowsWay) {
    EXPECT_EQ(winapi::SplitCommandLine(GetParam().line), GetParam().args);
}

// A backslash is special only before a quote: \" gives a plain quote, and the two backslashes in
// "a\\" give one backslash and leave the quote to close the argument. Elsewhere, as in C:\Program
// Files, backslashes stay. An empty pair of quotes still counts as an argument.
INSTANTIATE_TEST_SUITE_P(
    Lines, SplitCommandLineTest,
    testing::ValuesIn(std::vector<SplitCase>{
        {"Empty", "", {}},
        {"Words", "  a  b\tc ", {"a", "b", "c"}},
        {"Quoted", R"("C:\Program Files\x.exe" /arg)", {R"(C:\Program Files\x.exe)", "/arg"}},
        {"EscapedQuote", R"(a\"b "c\"d")", {"a\"b", "c\"d"}},
        {"BackslashesBeforeQuote", R"("a\\" b)", {"a\\", "b"}},
        {"EmptyQuotes", R"(a "" b)", {"a", "", "b"}},
        {"ShellCharactersStayText", "x;rm $(y) `z` | w", {"x;rm", "$(y)", "`z`", "|", "w"}},
    }),
    vxtest::ParamName());

DWORD RunAndWait(const std::string& line) {
    const DWORD pid = winapi::StartProgram(line, 1);
    EXPECT_NE(pid, 0u) << line;
    // 0xDEAD lies above the 0 to 255 an exit status can have, so a failed start can't pass for a
    // real result.
    if (!pid) return 0xDEAD;
    const HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, pid);
    EXPECT_NE(h, 0u);
    EXPECT_EQ(WaitForSingleObject(h, INFINITE), WAIT_OBJECT_0);
    DWORD code = 0xDEAD;
    EXPECT_TRUE(GetExitCodeProcess(h, &code));
    EXPECT_TRUE(CloseHandle(h));
    // Closing retires the handle, so a second close has to fail.
    EXPECT_FALSE(CloseHandle(h));
    return code;
}

TEST(Processes, StartAndWaitGiveTheExitCode) {
    EXPECT_EQ(RunAndWait("/bin/true"), 0u);
    EXPECT_EQ(RunAndWait("/bin/false"), 1u);
    EXPECT_EQ(RunAndWait(R"(/bin/sh -c "exit 3")"), 3u);
    EXPECT_EQ(RunAndWait("true"), 0u) << "found on the PATH";
}

TEST(Processes, AMissingProgramDoesNotStart) {
    EXPECT_EQ(winapi::StartProgram("/no/such/program.exe", 1), 0u);
    EXPECT_EQ(winapi::StartProgram("no-such-program-anywhere", 1), 0u);
    EXPECT_EQ(winapi::StartProgram("   ", 1), 0u);
    EXPECT_EQ(OpenProcess(SYNCHRONIZE, FALSE, 0), 0u);
    // This number was never handed out as a handle, and the wait reports failure instead of a
    // timeout.
    EXPECT_EQ(WaitForSingleObject(0x4444, 0), WAIT_FAILED);
}

TEST(Processes, AWaitWithALimitTimesOutWhileTheProgramRuns) {
    const DWORD pid = winapi::StartProgram("/bin/sleep 30", 1);
    ASSERT_NE(pid, 0u);
    const HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, pid);
    // Ten milliseconds against a sleep of thirty seconds: the limit runs out first, and the exit
    // code then reads as STILL_ACTIVE.
    EXPECT_EQ(WaitForSingleObject(h, 10), WAIT_TIMEOUT);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(h, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    // Ends the sleep at once; otherwise the unlimited wait below would last for the rest of the
    // thirty seconds.
    kill(static_cast<pid_t>(pid), SIGKILL);
    EXPECT_EQ(WaitForSingleObject(h, INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(GetExitCodeProcess(h, &code));
    // Death by a signal is reported the shell's way, as 128 plus its number: 128 + 9 = 137 for
    // SIGKILL.
    EXPECT_EQ(code, 128u + SIGKILL);
    CloseHandle(h);
}

void WriteScript(const std::filesystem::path& path, const std::string& body) {
    // The stream is a temporary and closes at the end of this statement. A script still open for
    // writing could be refused when it is started.
    std::ofstream(path) << "#!/bin/sh\n" << body;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

// Waits for a file that another process writes; the wait ends as soon as it is complete.
std::vector<std::string> ReadLinesWhenWritten(const std::filesystem::path& path) {
    // At most 1000 waits of 10 ms, about ten seconds. If the marker never comes, the lines read so
    // far are returned, so the caller's comparison fails and the test does not hang.
    for (int i = 0; i < 1000 && !std::filesystem::exists(path.string() + ".done"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class ShellExecuteTest : public testing::Test {
  protected:
    void SetUp() override {
        out = dir / "args.txt";
        // One line is printed for each argument, which shows how the arguments were divided. The
        // marker is touched last, so once it exists the output is complete.
        WriteScript(dir / "opener",
                    "printf '%s\\n' \"$@\" > '" + out.string() + "'\ntouch '" + out.string() + ".done'\n");
        winapi::SetDesktopOpener((dir / "opener").string());
    }
    // The opener is a setting of the winapi layer and not of this fixture, so it must not be left
    // pointing at this test's script.
    void TearDown() override { winapi::SetDesktopOpener(""); }
    vxtest::TempDir dir;
    std::filesystem::path out;
};

TEST_F(ShellExecuteTest, AnAddressGoesToTheOpenerAsOneArgument) {
    const char* address = "http://example.invalid/help?a=1;b=$(x) `y`";
    // ShellExecuteA reports success with a value above 32; smaller ones are error codes.
    EXPECT_GT(ShellExecuteA(0, nullptr, address, nullptr, "c:\\", 1), 32u);
    EXPECT_EQ(ReadLinesWhenWritten(out), std::vector<std::string>{address});
}

TEST_F(ShellExecuteTest, ADocumentGoesToTheOpenerByItsFullPath) {
    std::filesystem::create_directories(dir / "Help" / "html");
    std::ofstream(dir / "Help" / "html" / "-lesson.htm") << "<html></html>";
    // The case differs from the disk, and the file name begins with a dash. The opener gets the
    // full path in its true spelling, which starts with a slash and so can't be read as an option.
    const std::string asNamed = (dir / "HELP" / "Html" / "-lesson.htm").string();
    EXPECT_GT(ShellExecuteA(0, "open", asNamed.c_str(), nullptr, nullptr, 1), 32u);
    EXPECT_EQ(ReadLinesWhenWritten(out),
              std::vector<std::string>{(dir / "Help" / "html" / "-lesson.htm").string()});
}

TEST_F(ShellExecuteTest, AProgramRunsItselfWithItsParametersAndAnExeNameFindsIt) {
    const auto result = dir / "ran.txt";
    WriteScript(dir / "setup",
                "printf '%s\\n' \"$@\" > '" + result.string() + "'\ntouch '" + result.string() + ".done'\n");
    // The file on disk is setup: both the case and the .EXE ending have to be looked past to find
    // it.
    const std::string asNamed = (dir / "SETUP.EXE").string();
    EXPECT_GT(ShellExecuteA(0, nullptr, asNamed.c_str(), "\"two words\" x", dir.path().c_str(), 1), 32u);
    EXPECT_EQ(ReadLinesWhenWritten(result), (std::vector<std::string>{"two words", "x"}));
    EXPECT_FALSE(std::filesystem::exists(out)) << "the opener was not used";
}

TEST_F(ShellExecuteTest, MissingFilesAndOtherVerbsFail) {
    // 2 is the code for a file not found. The 31 below, for no associated program, answers both an
    // unsupported verb and an opener that does not exist.
    EXPECT_EQ(ShellExecuteA(0, nullptr, (dir / "missing.htm").c_str(), nullptr, nullptr, 1), 2u);
    EXPECT_EQ(ShellExecuteA(0, nullptr, "", nullptr, nullptr, 1), 2u);
    EXPECT_EQ(ShellExecuteA(0, "print", "http://example.invalid/", nullptr, nullptr, 1), 31u);
    winapi::SetDesktopOpener((dir / "no-opener").string());
    EXPECT_EQ(ShellExecuteA(0, nullptr, "http://example.invalid/", nullptr, nullptr, 1), 31u);
}

} // namespace
