// The message log: lines wrapped to the pane with a measurer the test controls, the cut to
// the newest 500 entries, the page drawn into the pane's labels, the sounds, the mirror into
// the dungeon view while the maze fills the window, and nothing before play.
#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/foundation/message_list.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/settings.hpp"
#include "client/rules/party_state.hpp"
#include "client/screens/main/message_log.hpp"
#include "platform/winapi/windows.hpp"
#include "tests/client/foundation/foundation_fixture.hpp"
#include "tests/client/screens/main/messages_pane_fake.hpp"
#include "tests/support/param_name.hpp"
#include "tests/support/recording_sound_services.hpp"

#include <string>
#include <vector>

namespace {

using vx::screens::GameMessageLog;
using vx::screens::MessageLogEntry;

// Drives the message log through a fake pane and a measurer with a fixed character width, so each
// wrap point can be worked out by counting characters. A message goes in through qvcharMessage, is
// split into entries, and shows up in the pane's labels, the recorded sounds and, with the maze at
// full size, the dungeon recorder. The fixture turns play on first, since the log takes nothing
// before that. Joining the entries back must give the original messages, which is what lets a
// rebuild wrap them again for another width.
constexpr int kCharWidth = 6;

// Every character 6 pixels wide; counts the measuring calls.
class FixedWidthMeasurer : public vx::TextMeasurer {
  public:
    int MeasureTextWidth(HWND, const std::string& text) override {
        ++calls;
        // Raised in the middle of an append, this lets a test see how the log recovers from an
        // error while it wraps.
        if (failing) vb::Raise(vb::ErrOverflow);
        return static_cast<int>(text.size()) * kCharWidth;
    }
    int calls = 0;
    bool failing = false;
};

// The pane width in which exactly `chars` characters fit.
int WidthFor(int chars) {
    // Adds the scroll bar and 4 pixels to the text's own room: for 10 characters that is 60 pixels
    // of text plus the bar and the 4.
    return chars * kCharWidth + GetSystemMetrics(SM_CXVSCROLL) + 4;
}

// Writes the two kinds of call in different forms, "#" for a colour number and "rgb" for a colour
// value, so a test can tell which one the log chose.
class CombatText : public vx::DungeonHooks {
  public:
    void AddCombatMessage(const std::string& text, int colour) override {
        lines.push_back(text + " #" + std::to_string(colour));
    }
    void AddCombatMessageRgb(const std::string& text, int rgb) override {
        lines.push_back(text + " rgb " + std::to_string(rgb));
    }
    std::vector<std::string> lines;
};

class MessageLog : public vxtest::FoundationTest {
  protected:
    void SetUp() override {
        FoundationTest::SetUp();
        // Without this flag the log would drop every message the tests send.
        vx::Flags().InGame = true;
        log.SetMainPane(&pane);
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& e : log.Entries())
            texts.push_back(e.Text);
        return texts;
    }
    // The flag of each entry: -1 when the message runs on into the next entry, 0 on its last line.
    std::vector<int> Continued() const {
        std::vector<int> flags;
        for (const auto& e : log.Entries())
            flags.push_back(e.Continued);
        return flags;
    }

    FixedWidthMeasurer measurer;
    vx::ScopedService<vx::TextMeasurer> measurerSlot{measurer};
    vxtest::RecordingSoundServices sounds;
    vx::ScopedService<vx::SoundServices> soundSlot{sounds};
    CombatText dungeon;
    vx::ScopedService<vx::DungeonHooks> dungeonSlot{dungeon};
    // Five labels, each 10 characters wide. It is declared before the log, which is given its
    // address, and so outlives it.
    vxtest::FakeMessagesPane pane{5, WidthFor(10)};
    GameMessageLog log;
};

// How one message wraps in a pane 10 characters wide.
struct WrapCase {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
};

// In the last case the 21 letters split as 9, 7 and 5: the continuation lines spend two characters
// on their blanks, so "  jklmnop" is 9 wide like the first line.
const std::vector<WrapCase> kWraps = {
    {"fits_exactly", "abcdefghij", {"abcdefghij"}},
    {"short", "hello", {"hello"}},
    // Cut before the space; the continuation keeps the space after its two blanks.
    {"at_a_space", "hello there world", {"hello", "   there", "   world"}},
    // A word wider than the pane: the first line holds one character less than fits.
    {"by_characters", "abcdefghijklmnopqrstu", {"abcdefghi", "  jklmnop", "  qrstu"}},
};

class MessageWrapping : public MessageLog, public testing::WithParamInterface<WrapCase> {};

TEST_P(MessageWrapping, SplitsTheMessageIntoDisplayLines) {
    log.qvcharMessage(GetParam().text, -1);
    EXPECT_EQ(Texts(), GetParam().lines);
    std::vector<int> continued(GetParam().lines.size(), -1);
    continued.back() = 0;
    EXPECT_EQ(Continued(), continued);
    ASSERT_EQ(log.JoinedMessages().size(), 1u);
    // Joining drops the two added blanks but keeps the message's own space: "hello", " there" and
    // " world" make the whole text again.
    EXPECT_EQ(log.JoinedMessages()[0].first, GetParam().text) << "joined back exactly";
}

INSTANTIATE_TEST_SUITE_P(Cases, MessageWrapping, testing::ValuesIn(kWraps), vxtest::ParamName());

TEST_F(MessageLog, TheFirstMessageTakesTheEmptyEntryAndTheNextAddsOne) {
    // A new log is not empty but holds one blank entry, which the first message fills instead of
    // adding a second.
    ASSERT_EQ(log.Entries().size(), 1u);
    log.qvcharMessage("one", -1);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"one"}));
    log.qvcharMessage("two", 0x00FFFF);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(log.Entries()[0].Colour, 0xFFFFFF) << "no colour is white";
    EXPECT_EQ(log.Entries()[1].Colour, 0x00FFFF);
}

TEST_F(MessageLog, NothingIsRecordedBeforePlay) {
    vx::Flags().InGame = false;
    std::vector<std::string> seen;
    log.OnMessage = [&](const std::string& text, int) { seen.push_back(text); };
    log.qvcharMessage("too early", -1);
    // The blank entry is still there and unused, and neither the sounds, the dungeon view nor the
    // callback heard of the message.
    EXPECT_EQ(Texts(), (std::vector<std::string>{""}));
    EXPECT_TRUE(sounds.calls.empty());
    EXPECT_TRUE(dungeon.lines.empty());
    EXPECT_TRUE(seen.empty());
}

// Each narrow width still ends with lines that each take a character of the message.
class NarrowPane : public MessageLog, public testing::WithParamInterface<int> {};

// The hard widths are those with no room for a continuation's two blanks plus a character: 0 is
// narrower than the scroll bar alone, and widths for 1 or 2 characters are used up by the blanks.
// Wrapping must still move forward each time, or it would never end.
TEST_P(NarrowPane, WrappingAlwaysEnds) {
    pane.width = GetParam();
    const std::string text = "a b cdefg hi  jklmnop q";
    log.qvcharMessage(text, -1);
    EXPECT_GE(log.Entries().size(), 1u);
    // If each line takes at least one character, the 23 characters can give at most 23 entries.
    EXPECT_LE(log.Entries().size(), text.size());
    EXPECT_EQ(log.JoinedMessages()[0].first, text);
}

INSTANTIATE_TEST_SUITE_P(Widths, NarrowPane,
                         testing::Values(0, WidthFor(1), WidthFor(2), WidthFor(3), WidthFor(4)));

TEST_F(MessageLog, ARebuildForAnotherWidthGivesTheSameMessagesBack) {
    // The last message begins with two blanks of its own, which joining must not mistake for the
    // blanks added to a continuation.
    const std::vector<std::string> messages = {"the quick brown fox jumps", "over",
                                               "abcdefghijklmnopqrstuvwxyz",
                                               "  two leading blanks stay put here"};
    for (const auto& m : messages)
        log.qvcharMessage(m, 0x123456);
    const auto before = log.Entries().size();
    vxtest::FakeMessagesPane narrow{5, WidthFor(6)};
    log.qvcharRebuildMessages(narrow);
    EXPECT_GT(log.Entries().size(), before);
    vxtest::FakeMessagesPane wide{5, WidthFor(40)};
    log.qvcharRebuildMessages(wide);
    // The longest message has 34 characters, so at a width of 40 each one fits on a single line
    // again.
    EXPECT_EQ(log.Entries().size(), messages.size());
    std::vector<std::string> joined;
    for (const auto& [text, colour] : log.JoinedMessages()) {
        joined.push_back(text);
        EXPECT_EQ(colour, 0x123456);
    }
    EXPECT_EQ(joined, messages);
    EXPECT_EQ(wide.top, 0) << "four lines in five labels";
    // One sound for each of the four messages, all from the first appends; the two rebuilds add
    // none.
    EXPECT_TRUE(sounds.Sounds("VXSPlayWave").size() == messages.size()) << "a rebuild plays nothing";
}

TEST_F(MessageLog, ALongLogIsCutToItsNewest500BeforeTheNextMessage) {
    for (int i = 0; i < 501; ++i)
        log.qvcharMessage("m" + std::to_string(i), -1);
    // m0 takes the blank entry, so 501 messages give 501 entries. Before m500 there were exactly
    // 500, which is not yet too many.
    ASSERT_EQ(log.Entries().size(), 501u) << "the cut comes before a message, not after";
    log.qvcharMessage("newest", -1);
    ASSERT_EQ(log.Entries().size(), 501u);
    // The cut drops m0 and leaves m1 to m500 at indexes 0 to 499; the new message then becomes the
    // 501st entry.
    EXPECT_EQ(log.Entries().front().Text, "m1");
    EXPECT_EQ(log.Entries()[499].Text, "m500");
    EXPECT_EQ(log.Entries().back().Text, "newest");
}

TEST_F(MessageLog, ThePageFollowsNewMessagesAndShowsTheNewestLines) {
    for (int i = 0; i < 7; ++i)
        log.qvcharMessage("line " + std::to_string(i), i == 6 ? 0x0000FF : -1);
    // Seven lines in five labels put the last page at 7 - 5 = 2, which is also the end of the
    // scroll bar.
    EXPECT_EQ(pane.top, 2);
    EXPECT_EQ(pane.lblMessage(0).Caption(), "line 2");
    EXPECT_EQ(pane.lblMessage(4).Caption(), "line 6");
    EXPECT_EQ(pane.lblMessage(4).ForeColor(), 0x0000FFu);
    EXPECT_EQ(pane.bar.MaxValue(), 2);
    EXPECT_EQ(pane.bar.Value(), 2);
    EXPECT_EQ(sounds.Sounds("VXSPlayWave"), std::vector<int>(7, 66)) << "only the line sound";
}

TEST_F(MessageLog, AMessageWhileScrolledUpKeepsTheViewAndSounds104) {
    for (int i = 0; i < 7; ++i)
        log.qvcharMessage("line " + std::to_string(i), -1);
    // Scrolls away from the last page, so the log must stop following; the sounds so far are then
    // cleared to leave only those of the next message.
    log.qvcharShowMessages(0);
    sounds.calls.clear();
    log.qvcharMessage("new", -1);
    EXPECT_EQ(pane.top, 0);
    EXPECT_EQ(pane.lblMessage(0).Caption(), "line 0");
    EXPECT_EQ(sounds.Sounds("VXSPlayWave"), (std::vector<int>{104, 66}));
    vx::Settings().NoDing = true;
    sounds.calls.clear();
    log.qvcharMessage("quiet", -1);
    // NoDing silences the line sound 66 but not 104, the sound that plays when the view stays
    // scrolled up.
    EXPECT_EQ(sounds.Sounds("VXSPlayWave"), (std::vector<int>{104}));
}

TEST_F(MessageLog, ShortLogsAndEmptyLabels) {
    log.qvcharMessage("only", -1);
    EXPECT_EQ(pane.top, 0);
    EXPECT_EQ(pane.lblMessage(0).Caption(), "only");
    // Labels past the last entry are blanked, and with nothing to scroll the bar's maximum is 0.
    EXPECT_EQ(pane.lblMessage(1).Caption(), "");
    EXPECT_EQ(pane.bar.MaxValue(), 0);
}

TEST_F(MessageLog, WhileTheMazeFillsTheWindowEveryMessageIsMirroredInTheCallersColour) {
    log.qvcharMessage("before", -1);
    pane.mazeFullSize = true;
    log.qvcharMessage("white", -1);
    log.qvcharMessage("yellow", 0x00FFFF);
    // The mirror passes on the caller's -1 as it came, although the log itself stores white for
    // it; 0x00FFFF is 65535. "before" is missing because it came while the maze was not at full
    // size.
    EXPECT_EQ(dungeon.lines, (std::vector<std::string>{"white rgb -1", "yellow rgb 65535"}));
}

TEST_F(MessageLog, AnErrorInsideAnAppendIsReportedOnceAndNotAppendedAgain) {
    // The client's reporter writes its text into this very log while in play.
    class LogReporter : public vx::ErrorReporter {
      public:
        explicit LogReporter(GameMessageLog& l) : log(l) {}
        void ReportError(const std::string& text) override {
            reports.push_back(text);
            // Calls back into the log while the failed append is still being handled. With the
            // measurer still failing, a second append would raise and report again without end, so
            // the log has to ignore this call.
            log.qvcharMessage(text, -1);
        }
        GameMessageLog& log;
        std::vector<std::string> reports;
    } reporter{log};
    vx::ScopedService<vx::ErrorReporter> reporterSlot{reporter};
    measurer.failing = true;
    log.qvcharMessage("doomed", -1);
    ASSERT_EQ(reporter.reports.size(), 1u);
    EXPECT_NE(reporter.reports[0].find("qvcharMessage"), std::string::npos);
    measurer.failing = false;
    // Whatever blocks the nested call must be lifted after the error, or the log would stay silent
    // from then on.
    log.qvcharMessage("fine again", -1);
    EXPECT_EQ(log.Entries().back().Text, "fine again");
}

TEST_F(MessageLog, DungeonMessagesGoToTheViewInTheMazeAndToTheLogInTheCity) {
    log.ShowDungeonMessage("in town");
    EXPECT_EQ(log.Entries().back().Text, "in town");
    vx::Party().Member(0).MazeLevel = 2;
    vx::Flags().InDungeon = true;
    log.ShowDungeonMessage("in the maze");
    // The "#8" form shows that the message went through the numbered colour call, and the log's
    // last entry is unchanged.
    EXPECT_EQ(dungeon.lines, (std::vector<std::string>{"in the maze #8"}));
    EXPECT_EQ(log.Entries().back().Text, "in town");
}

TEST_F(MessageLog, AResetLeavesOneEmptyEntry) {
    log.qvcharMessage("a", -1);
    log.qvcharMessage("b", -1);
    log.ResetMessageLog();
    // Back to the state of a new log, where the next message fills the blank entry.
    EXPECT_EQ(Texts(), (std::vector<std::string>{""}));
}

} // namespace
