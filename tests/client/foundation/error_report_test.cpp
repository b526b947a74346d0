// The client's reporter (where a report is shown, the RADOZE.TXT line) and the error filter
// (what may be retried, the 2-second window, the 100-error overflow, the cap per caller).
#include "client/foundation/client_hooks.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/message_log_hooks.hpp"
#include "client/foundation/multiplayer_window_link.hpp"
#include "client/foundation/text_rules.hpp"
#include "platform/vbrt/dates.hpp"
#include "platform/winapi/windows.hpp"
#include "tests/client/foundation/foundation_fixture.hpp"
#include "tests/support/param_name.hpp"
#include "tests/support/raised_error.hpp"

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;

// Keeps each message as "text|colour", so one string comparison covers both values.
class RecordingLog : public vx::MessageLogHooks {
  public:
    std::vector<std::string> lines;
    bool fail = false;
    void qvcharMessage(const std::string& text, int colour) override {
        // Throwing before the push means that a failed message leaves no entry in lines.
        if (fail) throw vb::RuntimeError(5, "Invalid procedure call or argument");
        lines.push_back(text + "|" + std::to_string(colour));
    }
};

// Deriving from PumpDriver supplies the pump's answer, so only the message call is added. No
// onPump is set on it, so its turns count as no work.
class MultiplayerClient : public vxtest::PumpDriver {
  public:
    std::vector<std::string> shown;
    void ShowGameMessage(const std::string& text) override { shown.push_back(text); }
};

class MultiplayerWindow : public vx::MultiplayerWindowLink {
  public:
    // Not owned. It stays null until a test points it at a form of its own.
    forms::Form* window = nullptr;
    forms::Form* Window() override { return window; }
};

class ReporterTest : public vxtest::FoundationTest {
  protected:
    // The base must run first, because it resets the game state and installs the common services.
    // The log is put in its slot after that. The System folder has to exist before a report can
    // create RADOZE.TXT inside it.
    void SetUp() override {
        FoundationTest::SetUp();
        vx::InstallService<vx::MessageLogHooks>(&log);
        fs::create_directories(dir.path() / "System");
    }
    // Binary mode keeps the "\r\n" line ends visible to the comparisons. If the file does not
    // exist, the result is an empty string.
    std::string LogFile() const {
        std::ifstream in(dir.path() / "System" / "RADOZE.TXT", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    RecordingLog log;
};

TEST_F(ReporterTest, TheReportTextNamesTitleModuleAndProcedure) {
    EXPECT_EQ(vx::ErrorReportText("Overflow", "modMainShared", "OpenHelpFile"),
              "Error 'Overflow' occurred in (VEXMOR)modMainShared:OpenHelpFile!");
}

TEST_F(ReporterTest, InPlayAReportGoesToTheMessageLogOnly) {
    // InGame decides the route: the report becomes a message in colour -1, which the recording log
    // writes after the bar, and no box opens.
    vx::Flags().InGame = true;
    vx::ReportClientError("Error 'x' occurred in (VEXMOR)a:b!");
    EXPECT_EQ(log.lines, std::vector<std::string>{"Error 'x' occurred in (VEXMOR)a:b!|-1"});
    EXPECT_TRUE(boxes.asked.empty());
}

TEST_F(ReporterTest, AtTheMenuWithTheMultiplayerWindowLoadedItIsShownThereMarked) {
    MultiplayerClient multiplayer;
    MultiplayerWindow link;
    forms::Form window("frmMultiPlayer");
    // InGame stays off in this test, so the loaded window that the link hands out is what draws
    // the report away from a message box. The text arrives there with "ERROR! " in front.
    window.Load();
    link.window = &window;
    vx::InstallService<vx::MultiplayerHooks>(&multiplayer);
    // Declared after link and window, so the slot is given up before either of them is destroyed.
    vx::ScopedService<vx::MultiplayerWindowLink> linkSlot{link};
    vx::ReportClientError("text");
    EXPECT_EQ(multiplayer.shown, std::vector<std::string>{"ERROR! text"});
    EXPECT_TRUE(boxes.asked.empty());
    EXPECT_TRUE(log.lines.empty());
    window.Unload();
}

TEST_F(ReporterTest, OtherwiseItComesAsABoxTitledError) {
    // The box waits for an answer. A turn of the event pump gives it this tag, records the request
    // in boxes.asked and hides it, which lets ReportClientError return.
    boxes.answers = {"1"};
    vx::ReportClientError("text");
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].prompt, "text");
    EXPECT_EQ(boxes.asked[0].flags, 48);
    EXPECT_EQ(boxes.asked[0].title, "Error!");
}

// One report takes two forms: the player sees only the description, closed with a full stop, while
// the log file keeps the module and procedure for whoever looks into the error.
TEST_F(ReporterTest, TheBoxShowsTheDescriptionAndTheLogTheRoutine) {
    vx::Flags().ErrorLogEnabled = true;
    boxes.answers = {"1"};
    vx::ReportClientError(
        "Error 'Multiplayer is not available' occurred in (VEXMOR)frmMenu:imgMenuItem_Click!");
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].prompt, "Multiplayer is not available.");
    // On a failure the whole log text is printed, since the search result alone would not show
    // what was written.
    EXPECT_NE(LogFile().find("frmMenu:imgMenuItem_Click"), std::string::npos) << LogFile();
}

struct PlayerTextCase {
    const char* name;
    const char* report;
    // The text the player should see once the routine has been left out of report.
    const char* shown;
};
class PlayerTexts : public testing::TestWithParam<PlayerTextCase> {};
TEST_P(PlayerTexts, LeaveOutTheRoutine) {
    EXPECT_EQ(vx::PlayerErrorText(GetParam().report, "VEXMOR"), GetParam().shown);
}
// The description ends at the quote before " occurred in", not at the first quote, so "file 'X' is
// bad" survives whole. A full stop is added unless the description already ends a sentence, as "No
// room!" does. An empty description is replaced by a general sentence, and a text that lacks the
// report's form comes through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Reports, PlayerTexts,
    testing::Values(PlayerTextCase{"standard", "Error 'Overflow' occurred in (VEXMOR)a:b!", "Overflow."},
                    PlayerTextCase{"ends_a_sentence", "Error 'No room!' occurred in (VEXMOR)a:b!",
                                   "No room!"},
                    PlayerTextCase{"quote_inside", "Error 'file 'X' is bad' occurred in (VEXMOR)a:b!'",
                                   "file 'X' is bad."},
                    PlayerTextCase{"empty_description", "Error '' occurred in (VEXMOR)a:b!",
                                   "Something went wrong. The details are in the error log."},
                    PlayerTextCase{"plain_text", "Not enough gold!", "Not enough gold!"}),
    [](const testing::TestParamInfo<PlayerTextCase>& p) { return std::string(p.param.name); });

// What a slot without an installed answer raises: one number for every slot, and the subject's
// text with its verb as each slot has always written it.
struct NotAvailableCase {
    const char* name;
    const char* subject;
    // May be empty. The text then closes up to a single space, as in "Monster groups not
    // available".
    const char* verb;
    const char* text;
};
class NotAvailableTexts : public testing::TestWithParam<NotAvailableCase> {};
TEST_P(NotAvailableTexts, RaiseObjectRequiredWithTheSubjectsText) {
    // RaisedBy hands the raised error back as an optional, so the next check must stop the test
    // before error is dereferenced if nothing was raised.
    const auto error = vxtest::RaisedBy([] { vx::RaiseNotAvailable(GetParam().subject, GetParam().verb); });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->number(), vb::ErrObjectRequired);
    EXPECT_EQ(error->description(), GetParam().text);
}
INSTANTIATE_TEST_SUITE_P(
    Subjects, NotAvailableTexts,
    testing::Values(NotAvailableCase{"singular", "The bank", "is", "The bank is not available"},
                    NotAvailableCase{"plural", "The maze data", "are", "The maze data are not available"},
                    NotAvailableCase{"without_verb", "Monster groups", "", "Monster groups not available"}),
    vxtest::ParamName());

TEST_F(ReporterTest, EachReportAppendsExactlyOneLineToTheErrorLog) {
    vx::Flags().ErrorLogEnabled = true;
    vx::Flags().InGame = true;
    // A fixed clock makes the time stamp predictable: 13:02:03 on 4 March 2024 is written as
    // 3/4/2024 1:02:03 PM, without leading zeros. The fixture's TearDown goes back to the system
    // clock.
    vb::SetClock(vb::DateSerial(2024, 3, 4) + vb::TimeSerial(13, 2, 3));
    vx::ReportClientError("Error 'Overflow' occurred in (VEXMOR)a:b!");
    vx::ReportClientError("second");
    // Comparing the whole file proves that the second report is appended after the first, that
    // neither is written twice, and that each line ends in "\r\n".
    EXPECT_EQ(LogFile(),
              "1.00v3, Build 0: 3/4/2024 1:02:03 PM - \"Error 'Overflow' occurred in (VEXMOR)a:b!\"\r\n"
              "1.00v3, Build 0: 3/4/2024 1:02:03 PM - \"second\"\r\n");
}

// ErrorLogEnabled is left off, and then the file is not even created.
TEST_F(ReporterTest, WithoutTheLogSwitchNothingIsWritten) {
    vx::Flags().InGame = true;
    vx::ReportClientError("text");
    EXPECT_FALSE(fs::exists(dir.path() / "System" / "RADOZE.TXT"));
}

TEST_F(ReporterTest, AFailingMessageLogStillLeavesTheLogLine) {
    vx::Flags().ErrorLogEnabled = true;
    vx::Flags().InGame = true;
    // The message log now raises error 5 on the report. That error must not leave
    // ReportClientError, and it must not cost the line in RADOZE.TXT.
    log.fail = true;
    EXPECT_NO_THROW(vx::ReportClientError("text"));
    EXPECT_NE(LogFile().find("\"text\"\r\n"), std::string::npos);
}

TEST_F(ReporterTest, ALogThatCannotBeWrittenLosesTheLineQuietly) {
    vx::Flags().ErrorLogEnabled = true;
    vx::Flags().InGame = true;
    fs::create_directories(dir.path() / "System" / "RADOZE.TXT"); // a folder in its place
    EXPECT_NO_THROW(vx::ReportClientError("text"));
    // The message still reaches the player's log, so a failed write to the file does not stop the
    // other route.
    EXPECT_EQ(log.lines.size(), 1u);
}

// ---- the filter -------------------------------------------------------------------------------

struct FilterCase {
    std::string name;
    int number;
    std::string description;
    // The answer expected from IgnoreVBError: true means that the caller may run the failed step
    // again.
    bool retried;
};

// FoundationTest is already a testing::Test, so the parameter comes from WithParamInterface.
// TestWithParam would bring in a second Test base.
class FilterAnswers : public vxtest::FoundationTest, public testing::WithParamInterface<FilterCase> {};

TEST_P(FilterAnswers, OnlyErrorsThatMayPassByThemselvesAreRetried) {
    const auto& c = GetParam();
    EXPECT_EQ(vx::IgnoreVBError(vb::RuntimeError(c.number, c.description), "Caller"), c.retried);
    EXPECT_TRUE(boxes.asked.empty());
}

// An error is retried when its number is 0 or its description is empty or only blanks, whatever
// the number: 5 with "" is retried. The errors with a real description here are refused, because
// the same step would fail the same way again.
INSTANTIATE_TEST_SUITE_P(Errors, FilterAnswers,
                         testing::ValuesIn(std::vector<FilterCase>{
                             {"NumberZero", 0, "", true},
                             {"BlankDescription", 440, "   ", true},
                             {"EmptyDescription", 5, "", true},
                             {"Overflow", 6, "Overflow", false},
                             {"DivisionByZero", 11, "Division by zero", false},
                             {"BadIndex", 9, "Subscript out of range", false},
                             {"FileNotFound", 53, "File not found", false},
                         }),
                         vxtest::ParamName());

// These tests share a clock that stands still at 10:00:00 and moves only through AdvanceClock, so
// the edges of the 2-second window can be hit exactly.
class FilterWindow : public vxtest::FoundationTest {
  protected:
    void SetUp() override {
        FoundationTest::SetUp();
        vb::SetClock(vb::DateSerial(2024, 1, 1) + vb::TimeSerial(10, 0, 0));
    }
    // Overflow has a description and is not retried, so Ask returns false and serves to raise the
    // burst count.
    static bool Ask(const std::string& caller = "Caller") {
        return vx::IgnoreVBError(vb::RuntimeError(6, "Overflow"), caller);
    }
};

// With no window open yet, the first error sets the start and counts 1. This differs from a window
// that replaces an expired one, which begins at 0.
TEST_F(FilterWindow, TheFirstErrorOpensAWindowAndCountsOne) {
    Ask();
    EXPECT_EQ(vx::ErrorFilter().ErrorBurstCount, 1);
    EXPECT_NE(vx::ErrorFilter().ErrorBurstStart, 0.0f);
}

TEST_F(FilterWindow, TheErrorThatPassesOneHundredBringsTheOverflowMessageAndAFreshCount) {
    // Exactly 100 errors fill the window without a message. It takes the 101st, sent below under
    // another caller's name, to go past the limit.
    for (int i = 0; i < 100; ++i)
        Ask();
    EXPECT_EQ(vx::ErrorFilter().ErrorBurstCount, 100);
    EXPECT_TRUE(boxes.asked.empty());
    // Clears the last Windows error, so that nothing left over from earlier calls can affect the
    // message text checked below.
    SetLastError(0);
    boxes.answers = {"1"};
    EXPECT_FALSE(Ask("DoMPEvents"));
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].prompt, "Ignore Error Overflow 0, VEXMOR, Overflow -- DoMPEvents");
    EXPECT_EQ(boxes.asked[0].flags, 0);
    EXPECT_EQ(boxes.asked[0].title, "");
    // The overflow empties the count, and the error that caused it is not counted in the fresh
    // one.
    EXPECT_EQ(vx::ErrorFilter().ErrorBurstCount, 0);
    // The window's start stays: the next error counts 1 and is answered normally.
    EXPECT_TRUE(vx::IgnoreVBError(vb::RuntimeError(0, ""), "Other"));
    EXPECT_EQ(vx::ErrorFilter().ErrorBurstCount, 1);
}

// The errors at 0, 0 and 1.9 seconds share one window and count 3. The next comes at 1.9 + 0.15 =
// 2.05 seconds, past the limit, so it opens a new window. It leaves the count at 0, and only the
// error after it counts 1.
TEST_F(FilterWindow, AnErrorTwoSecondsAfterTheStartOpensANewWindowCountingZero) {
    Ask();
    Ask();
    vb::AdvanceClock(1.9);
    Ask();
    EXPECT_EQ(vx::ErrorFilter().ErrorBurstCount, 3);
    vb::AdvanceClock(0.15);
    Ask();
    EXPECT_EQ(vx::ErrorFilter().ErrorBurstCount, 0);
    Ask();
    EXPECT_EQ(vx::ErrorFilter().ErrorBurstCount, 1);
}

// The errors come at 0, 1.0, 1.9 and 2.05 seconds. Each gap is shorter than 2 seconds, so a window
// measured from the latest error would never have closed.
TEST_F(FilterWindow, TheWindowDoesNotSlide) {
    Ask();
    vb::AdvanceClock(1.0);
    Ask();
    vb::AdvanceClock(0.9);
    Ask();
    EXPECT_EQ(vx::ErrorFilter().ErrorBurstCount, 3);
    // 0.15 s after the last error, but 2.05 s after the window began.
    vb::AdvanceClock(0.15);
    Ask();
    EXPECT_EQ(vx::ErrorFilter().ErrorBurstCount, 0);
}

// Caller A gets kRetriesPerCaller retries and is then refused, while B still has its own
// allowance. After 2.5 seconds the window has expired and A may retry again.
TEST_F(FilterWindow, RetriesAreCappedPerCallerWithinTheWindow) {
    const vb::RuntimeError transient(0, "");
    for (int i = 0; i < vx::kRetriesPerCaller; ++i)
        EXPECT_TRUE(vx::IgnoreVBError(transient, "A")) << i;
    EXPECT_FALSE(vx::IgnoreVBError(transient, "A"));
    EXPECT_TRUE(vx::IgnoreVBError(transient, "B"));
    vb::AdvanceClock(2.5);
    EXPECT_TRUE(vx::IgnoreVBError(transient, "A"));
}

// ---- the one-line handlers ----------------------------------------------------------------------

TEST_F(FilterWindow, ADeterministicErrorRunsOnceAndIsReportedOnce) {
    // Counts how often the step is entered, which tells a retry from a single run even when the
    // final answer is the same.
    int runs = 0;
    EXPECT_FALSE(vx::RetryOrReport("modMainShared", "DoMPEvents", [&] {
        ++runs;
        // Raise fills in the standard description for the number. The filter therefore sees a
        // described error and refuses the retry, and the report can quote "Division by zero".
        vb::Raise(vb::ErrDivisionByZero);
    }));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(reports, std::vector<std::string>{
                           "Error 'Division by zero' occurred in (VEXMOR)modMainShared:DoMPEvents!"});
}

// Runs 1 and 2 throw an error with number 0, which the filter lets pass, and run 3 returns. The
// result is true and the two failures leave no report.
TEST_F(FilterWindow, ATransientErrorIsRetriedUntilTheStepSucceeds) {
    int runs = 0;
    EXPECT_TRUE(vx::RetryOrReport("m", "p", [&] {
        if (++runs < 3) throw vb::RuntimeError(0, "");
    }));
    EXPECT_EQ(runs, 3);
    EXPECT_TRUE(reports.empty());
}

TEST_F(FilterWindow, ATransientErrorThatKeepsComingIsReportedAfterTheCap) {
    int runs = 0;
    EXPECT_FALSE(vx::RetryOrReport("m", "p", [&] {
        ++runs;
        throw vb::RuntimeError(0, "");
    }));
    // The first run is not a retry, so the step runs once more than the cap allows retries. The
    // error of the last run is the one that gets reported.
    EXPECT_EQ(runs, 1 + vx::kRetriesPerCaller);
    EXPECT_EQ(reports, std::vector<std::string>{"Error '' occurred in (VEXMOR)m:p!"});
}

// An exception that is not a vb::RuntimeError is caught as well, and its what() text takes the
// place of the description.
TEST_F(FilterWindow, AnyOtherExceptionIsReportedWithItsMessage) {
    EXPECT_FALSE(
        vx::RunReported("modX", "Proc", [] { throw std::runtime_error("file X, record Y, offset 9"); }));
    EXPECT_EQ(reports,
              std::vector<std::string>{"Error 'file X, record Y, offset 9' occurred in (VEXMOR)modX:Proc!"});
}

// The handlers of procedures with a result: the step's answer, or the procedure's default
// after exactly one report.
struct AnswerCase {
    const char* name;
    // Holds the complete handler call, so that cases for different handlers can share one test
    // body.
    std::function<int()> run;
    int answer;
    std::vector<std::string> reports;
};

// Each default differs from what a successful step or a plain zero-initialised result might
// suggest where possible, and the steps that only throw spell out their int result, since no
// return statement is there to deduce it from.
const AnswerCase kAnswerCases[] = {
    {"TheStepsAnswer", [] { return vx::AnswerOrReport("modX", "Proc", -1, [] { return 7; }); }, 7, {}},
    {"ARuntimeErrorForModuleAndProcedure",
     [] { return vx::AnswerOrReport("modX", "Proc", -1, []() -> int { vb::Raise(vb::ErrOverflow); }); },
     -1,
     {"Error 'Overflow' occurred in (VEXMOR)modX:Proc!"}},
    {"APlaceWrittenWholeKeepsItsLastCharacter",
     [] { return vx::AnswerOrReportAt("modX:Proc!'", 0, []() -> int { vb::Raise(vb::ErrDivisionByZero); }); },
     0,
     {"Error 'Division by zero' occurred in (VEXMOR)modX:Proc!'"}},
    {"AnyOtherExceptionWithItsMessage",
     [] {
         return vx::AnswerOrReportAt("modX:Proc!", 3, []() -> int { throw std::runtime_error("no room"); });
     },
     3,
     {"Error 'no room' occurred in (VEXMOR)modX:Proc!"}},
    {"TheReportLeftToTheCaller",
     [] {
         // Here the handler makes no report of its own. It passes the error to the given function,
         // and the single entry "mine 9" shows that nothing was added to it.
         return vx::AnswerOrReportWith(
             -2, [](const vb::RuntimeError& err) { vx::ReportError("mine " + std::to_string(err.number())); },
             []() -> int { vb::Raise(vb::ErrSubscript); });
     },
     -2,
     {"mine 9"}},
};

class HandlerAnswers : public vxtest::FoundationTest, public testing::WithParamInterface<AnswerCase> {};

TEST_P(HandlerAnswers, TheStepsAnswerOrTheDefaultAfterOneReport) {
    const AnswerCase& c = GetParam();
    // The handler must run before reports is compared, because the call is what fills it. A
    // successful step has to leave the list empty.
    EXPECT_EQ(c.run(), c.answer);
    EXPECT_EQ(reports, c.reports);
}

INSTANTIATE_TEST_SUITE_P(Handlers, HandlerAnswers, testing::ValuesIn(kAnswerCases), vxtest::ParamName());

} // namespace
