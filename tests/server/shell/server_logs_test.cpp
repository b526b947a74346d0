// The server's reporters and logs: where each report goes and in what words, the error log
// that stops after a failed write, the daily log's name by the day of each line, NUL-first
// texts, and the process log's waiting, wrapping and bound.
#include "tests/server/shell/shell_fixture.hpp"
#include "tests/support/param_name.hpp"

#include <algorithm>
#include <functional>

namespace {

using namespace vx::server;
using ServerShell = vxtest::ServerShellTest;

// Each report is followed to the four places it can reach: the status window's process lines, the
// error log file, the daily log file and the message list. The clock stands still unless a test
// moves it, so whole files and lists are compared exactly with the times spelled out in these
// constants. The table sends one text through one reporter a case and checks all four places,
// including those that must stay empty. The single tests after it cover failing files, the change
// of day, and the process log before its window opens and once it is full.
constexpr const char* kTime = "3:09:26 PM";
constexpr const char* kDateTime = "3/14/2026 3:09:26 PM";
constexpr const char* kDailyLog = "VEXMORServerLog 03-14-2026.txt";

struct ReporterCase {
    std::string name;
    bool logging;
    std::function<void(std::string&)> report; // given the text; may change it
    std::string text;
    std::vector<std::string> processLog;
    std::string errorLog; // whole file
    std::string dailyLog; // whole file
    std::vector<std::string> messages;
};

// A process log line has the time without the date, then its separator. A text that brings its own
// separator therefore shows two: At(" -- boom") is "3:09:26 PM --  -- boom".
std::string At(const std::string& rest) {
    return std::string(kTime) + " -- " + rest;
}
// No separator is added, because the error log goes on with ": " and the daily log and the
// messages with " -- ".
std::string Dated(const std::string& rest) {
    return std::string(kDateTime) + rest;
}

// Texts with a NUL are built with their length, since a plain literal would end at the NUL: " --
// \0x" has 6 characters, 8 with the line end. The last two rows belong together: an empty text is
// listed but one starting with NUL is not, so the first character decides and not the visible
// length.
const std::vector<ReporterCase> kReporterCases = {
    {"ShowErrorListsAndLogsWithNumberZero",
     false,
     [](std::string& t) { ShowError(t); },
     "boom",
     {At("boom")},
     Dated(": boom (0)\r\n"),
     "",
     {}},
    {"ReportServerErrorListsWithItsPrefixOnly",
     true,
     [](std::string& t) { ReportServerError(t); },
     "boom",
     {At("ERROR: boom")},
     "",
     "",
     {}},
    {"ShowServerErrorListsWithItsPrefix",
     false,
     [](std::string& t) { ShowServerError(t); },
     "boom",
     {At("ERROR: boom")},
     "",
     "",
     {}},
    {"WriteServerLogWritesTheDayAndListsWithASeparator",
     false,
     [](std::string& t) { WriteServerLog(t); },
     "boom",
     {At(" -- boom")},
     "",
     Dated(" -- boom\r\n"),
     {}},
    {"AddServerMessageWithLoggingGoesEverywhere",
     true,
     [](std::string& t) { AddServerMessage(t); },
     "hello",
     {At(" -- hello")},
     "",
     Dated(" -- hello\r\n"),
     {Dated(" -- hello")}},
    {"AddServerMessageWithoutLoggingOnlyLists",
     false,
     [](std::string& t) { AddServerMessage(t); },
     "hello",
     {},
     "",
     "",
     {Dated(" -- hello")}},
    {"AddServerMessageOfNulFirstTextIsLoggedButNotListed",
     true,
     [](std::string& t) { AddServerMessage(t); },
     std::string("\0x", 2),
     {At(std::string(" -- \0x", 6))},
     "",
     Dated(std::string(" -- \0x\r\n", 8)),
     {}},
    {"AddServerMessageOfEmptyTextIsListed",
     false,
     [](std::string& t) { AddServerMessage(t); },
     "",
     {},
     "",
     "",
     {Dated(" -- ")}},
};

class Reporters : public vxtest::ServerShellTest, public testing::WithParamInterface<ReporterCase> {};

TEST_P(Reporters, PutTheTextWhereItBelongs) {
    const ReporterCase& c = GetParam();
    // Logging holds the Visual Basic values of True and False, -1 and 0.
    Options().Logging = c.logging ? -1 : 0;
    // The window has to be open before the report, or the line would wait and ProcessLines would
    // still be empty.
    OpenStatusWindow();
    // A copy, because the reporter may rewrite its argument and the table's cases are constant.
    std::string text = c.text;
    c.report(text);
    EXPECT_EQ(ProcessLines(), c.processLog);
    EXPECT_EQ(ErrorLogText(), c.errorLog);
    EXPECT_EQ(vxtest::ReadFile(dir / "program" / kDailyLog), c.dailyLog);
    EXPECT_EQ(std::vector<std::string>(Logs().messages.begin(), Logs().messages.end()), c.messages);
    if (!c.messages.empty()) {
        EXPECT_EQ(text, c.messages.front()) << "the caller's text becomes the line";
    }
    EXPECT_TRUE(boxes.asked.empty());
}

INSTANTIATE_TEST_SUITE_P(Server, Reporters, testing::ValuesIn(kReporterCases), vxtest::ParamName());

TEST_F(ServerShell, AddServerMessageAnswersWhetherItListed) {
    std::string listed = "a", hidden = std::string("\0b", 2);
    EXPECT_TRUE(AddServerMessage(listed));
    EXPECT_FALSE(AddServerMessage(hidden));
    EXPECT_EQ(hidden, std::string("\0b", 2)) << "a text not listed stays as it was";
}

TEST_F(ServerShell, NewestMessageIsOnTop) {
    // Each text is copied into a variable of its own, since AddServerMessage takes a string it can
    // change and puts the finished line into it.
    for (std::string text : {"first", "second"})
        AddServerMessage(text);
    EXPECT_EQ(std::vector<std::string>(Logs().messages.begin(), Logs().messages.end()),
              (std::vector<std::string>{Dated(" -- second"), Dated(" -- first")}));
}

TEST_F(ServerShell, HandlerErrorsCarryTheServersTitleAndTag) {
    EXPECT_EQ(ServerErrorText(vb::RuntimeError(6, "Overflow"), "modServer:Main"),
              "Error 'Overflow' occurred in (VEXMOR Server)modServer:Main!");
    // 7 is the answer given when the callable throws. The error's own number, 11, does not reach
    // the log: the line ends in (0), as with a plain ShowError.
    const int answer = AnswerOrShowError("modServer:ShutdownServer", 7,
                                         []() -> int { throw vb::RuntimeError(11, "Division by zero"); });
    EXPECT_EQ(answer, 7);
    EXPECT_EQ(
        ErrorLogText(),
        Dated(": Error 'Division by zero' occurred in (VEXMOR Server)modServer:ShutdownServer! (0)\r\n"));
}

TEST_F(ServerShell, SharedCodeReportsReachTheProcessLog) {
    ServerErrorReporter reporter;
    // vx::ReportError knows nothing of the server; it reaches the reporter that sits in this slot.
    // The result is the same as for ReportServerError: a process line and no error log entry.
    vx::ScopedService<vx::ErrorReporter> slot{reporter};
    OpenStatusWindow();
    vx::ReportError("shared");
    EXPECT_EQ(ProcessLines(), std::vector<std::string>{At("ERROR: shared")});
    EXPECT_EQ(ErrorLogText(), "");
}

TEST_F(ServerShell, FailedErrorLogShowsItsBoxOnceAndStaysOff) {
    // The second folder is the error log's. It does not exist yet, so the first write fails, while
    // the daily log's folder stays usable.
    SetServerFolders((dir / "program").string(), (dir / "missing").string());
    OpenStatusWindow();
    ShowError("first");
    ShowError("second");
    // Once the log is off, LogError answers false without asking again: three attempts, one box.
    EXPECT_FALSE(LogError("third", 3));
    ASSERT_EQ(boxes.asked.size(), 1u);
    const std::string& prompt = boxes.asked.front().prompt;
    EXPECT_EQ(prompt.rfind("Error '", 0), 0u) << prompt;
    EXPECT_NE(
        prompt.find("' occurred in (TarnbyServer)modError:LogError!  Error logging will be disabled..."),
        std::string::npos)
        << prompt;
    // Listing a report does not depend on the file, so both texts still reach the process log.
    EXPECT_EQ(ProcessLines(), (std::vector<std::string>{At("first"), At("second")}));
    // The folder appears later: the log stays off for the run.
    std::filesystem::create_directories(dir / "missing");
    ShowError("fourth");
    EXPECT_FALSE(std::filesystem::exists(dir / "missing" / kErrorLogName));
}

TEST_F(ServerShell, ErrorLogIsAppendedLineByLine) {
    ShowError("one");
    EXPECT_TRUE(LogError("two", 42));
    EXPECT_EQ(ErrorLogText(), Dated(": one (0)\r\n") + Dated(": two (42)\r\n"));
}

TEST_F(ServerShell, DailyLogTakesTheNameOfEachLinesDay) {
    // Two seconds after 23:59:59 is 00:00:01 on New Year's Day, so day, month and year all change
    // between the two lines. The file name pads its numbers (01-01-2027) while the line itself
    // does not (1/1/2027).
    vb::SetClock(vb::DateSerial(2026, 12, 31) + vb::TimeSerial(23, 59, 59));
    WriteServerLog("before");
    vb::AdvanceClock(2);
    WriteServerLog("after");
    EXPECT_EQ(vxtest::ReadFile(dir / "program" / "VEXMORServerLog 12-31-2026.txt"),
              "12/31/2026 11:59:59 PM -- before\r\n");
    EXPECT_EQ(vxtest::ReadFile(dir / "program" / "VEXMORServerLog 01-01-2027.txt"),
              "1/1/2027 12:00:01 AM -- after\r\n");
}

TEST_F(ServerShell, FailedDailyLogSaysNothingAndStillLists) {
    // Only the first folder, the daily log's, is missing here. Unlike the error log, a failure of
    // this file brings up no box.
    SetServerFolders((dir / "missing").string(), (dir / "current").string());
    OpenStatusWindow();
    WriteServerLog("lost");
    EXPECT_TRUE(boxes.asked.empty());
    EXPECT_EQ(ProcessLines(), std::vector<std::string>{At(" -- lost")});
}

TEST_F(ServerShell, StartUpReportsWaitForTheStatusWindow) {
    // Before the window opens, ReportServerError and ShowError leave their lines waiting, but
    // ShowServerError drops its own. That is why two lines wait after three reports.
    ReportServerError("early");
    ShowServerError("not kept: the window is not open");
    // A waiting line keeps the time of its report: "early" still shows 3:09:26 although the window
    // opens at 3:10:26.
    vb::AdvanceClock(60);
    ShowError("later");
    EXPECT_TRUE(ProcessLines().empty());
    EXPECT_EQ(Logs().processLog.Waiting().size(), 2u);
    OpenStatusWindow();
    EXPECT_EQ(ProcessLines(), (std::vector<std::string>{At("ERROR: early"), "3:10:26 PM -- later"}));
    EXPECT_TRUE(Logs().processLog.Waiting().empty());
}

TEST_F(ServerShell, WaitingReportsKeepTheNewestWithinTheBound) {
    for (int i = 0; i < kProcessLogLines + 10; ++i)
        AddProcess(std::to_string(i));
    OpenStatusWindow();
    ASSERT_EQ(ProcessLines().size(), static_cast<std::size_t>(kProcessLogLines));
    EXPECT_EQ(ProcessLines().front(), At("10"));
    EXPECT_EQ(ProcessLines().back(), At(std::to_string(kProcessLogLines + 9)));
}

TEST_F(ServerShell, ProcessLogDropsItsOldestLinesPastTheBound) {
    OpenStatusWindow();
    for (int i = 0; i < 300; ++i)
        AddProcess(std::to_string(i));
    ASSERT_EQ(ProcessLines().size(), static_cast<std::size_t>(kProcessLogLines));
    // This number rests on a bound of 250 lines: of 300, the first 50 are gone. It has to change
    // along with kProcessLogLines.
    EXPECT_EQ(ProcessLines().front(), At("50"));
    // The selection moves to the newest line, which in a full log is the last index and not the
    // running count of lines added.
    EXPECT_EQ(Logs().processLog.SelectedIndex(), kProcessLogLines - 1);
}

TEST_F(ServerShell, WideLinesWrapWithTheContinuationMarkAndKeepTheBound) {
    // About 60 characters fit in 400 pixels once the border and the scroll bar are taken off.
    OpenStatusWindow(400);
    AddProcess(std::string(100, 'a'));
    // 100 letters do not fit in one row of this width, so there must be at least two. Only the
    // first row carries the time; later ones start with the mark " --".
    ASSERT_GE(ProcessLines().size(), 2u);
    EXPECT_EQ(ProcessLines().front().rfind(kTime, 0), 0u);
    std::size_t letters = 0;
    for (std::size_t i = 0; i < ProcessLines().size(); ++i) {
        if (i > 0) {
            EXPECT_EQ(ProcessLines()[i].rfind(" --", 0), 0u) << ProcessLines()[i];
        }
        // Counts six pixels for a character, which allows at most 66 in a row.
        EXPECT_LE(ProcessLines()[i].size() * 6, 400u) << ProcessLines()[i];
        // Neither the time nor the continuation mark has a lower-case a, so counting that letter
        // counts the text alone.
        letters +=
            static_cast<std::size_t>(std::count(ProcessLines()[i].begin(), ProcessLines()[i].end(), 'a'));
    }
    EXPECT_EQ(letters, 100u) << "nothing of the text is lost";
    // Each of these entries takes several rows. The bound is on rows and not on entries, so the
    // size stays at the bound even though far more rows were added.
    for (int i = 0; i < kProcessLogLines; ++i)
        AddProcess(std::string(100, 'b'));
    EXPECT_EQ(ProcessLines().size(), static_cast<std::size_t>(kProcessLogLines));
}

TEST_F(ServerShell, ProcessLogKeepsTheReadersPlaceUnlessTheyFollowTheEnd) {
    OpenStatusWindow();
    for (int i = 0; i < 20; ++i)
        AddProcess(std::to_string(i));
    auto& log = Logs().processLog;
    log.SetTopIndex(5);
    // Row 7 of 20 is not the last, so this reader is not following the end and the view must not
    // move.
    log.SelectLine(7);
    AddProcess("new");
    EXPECT_EQ(log.TopIndex(), 5) << "a reader higher up stays where they were";
    // Selecting the last row is what makes a reader follow the end. The next line is the 22nd, so
    // the selection and the top both move to index 21.
    log.SelectLine(log.Count() - 1);
    AddProcess("newer");
    EXPECT_EQ(log.SelectedIndex(), log.Count() - 1);
    EXPECT_EQ(log.TopIndex(), log.Count() - 1) << "a reader at the end follows it";
}

} // namespace
