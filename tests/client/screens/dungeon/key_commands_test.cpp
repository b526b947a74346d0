/*
 * Checks what a key press does during play by comparing what Press returns, the log lines, the
 * journal of service calls, the panes shown and the message boxes asked with what is expected.
 * PlayKeysTest supplies these recorders and the windows; a test first sets the scene (city or
 * dungeon, monsters, a dead member, the layout), then presses, then reads the recorders. Two
 * suites draw their cases from tables, one for the result of the press and one for the pane it
 * opens, because a key can act and still not be taken. The last test sweeps a range of key codes
 * with four modifier states and requires the help page to name each one that acts.
 */
#include "client/rules/game_time.hpp"
#include "client/rules/users_link.hpp"
#include "client/screens/front/frm_web_window.hpp"
#include "platform/forms/input.hpp"
#include "platform/winapi/path_lookup.hpp"
#include "platform/winapi/windows.hpp"
#include "tests/client/screens/dungeon/keys_page.hpp"
#include "tests/client/screens/dungeon/play_keys_fixture.hpp"
#include "tests/support/param_name.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <set>

namespace {

using vxtest::PlayKeysTest;
namespace keys = vx::screens::keys;

// Answers that the game is connected; a test installs it for its own length to reach the rules
// that differ in multiplayer.
class ConnectedUsers : public vx::UsersLink {
  public:
    bool MultiplayerMode() override { return true; }
};

// ---- the key table: key, shift state, place, result -------------------------------------

enum class Place { City, Dungeon };

struct KeyRow {
    const char* name;
    int key;
    // Modifier mask: 0 is none, 2 is Ctrl, and kCtrlShiftAlt is the three together.
    int shift;
    Place place;
    // What Press must return, which is not the same as whether the key did something: Tab and F8
    // to F10 are false here, yet the pane table below shows each of them opening a pane.
    bool taken;
};

// Rows that differ in one column show what decides the result: F2 is taken in the city and not in
// the dungeon, and Shift with the slash is taken in both.
const KeyRow kKeyRows[] = {
    {"SpaceInTheCity", keys::kSpace, 0, Place::City, true},
    {"SpaceInTheDungeonEndsBeforeTheDungeonKeys", keys::kSpace, 0, Place::Dungeon, true},
    {"F2InTheCity", keys::kF2, 0, Place::City, true},
    {"F3InTheCity", keys::kF3, 0, Place::City, true},
    {"F5InTheCity", keys::kF5, 0, Place::City, true},
    {"F6InTheCity", keys::kF6, 0, Place::City, true},
    {"F7InTheCity", keys::kF7, 0, Place::City, true},
    {"F8InTheCity", keys::kF8, 0, Place::City, false},
    {"F9InTheCity", keys::kF9, 0, Place::City, false},
    {"F10InTheCity", keys::kF10, 0, Place::City, false},
    {"F11InTheCity", keys::kF11, 0, Place::City, false},
    {"TabInTheCity", '\t', 0, Place::City, false},
    {"F1InTheCity", keys::kF1, 0, Place::City, true},
    {"BackquoteInTheCity", keys::kBackquote, 0, Place::City, true},
    {"MInTheCity", 'M', 0, Place::City, false},
    {"CtrlEnterInTheCity", keys::kEnter, 2, Place::City, false},
    {"CtrlShiftAltSlashInTheCity", keys::kSlash, keys::kCtrlShiftAlt, Place::City, true},
    {"ShiftSlashInTheCity", keys::kSlash, keys::kShift, Place::City, true},
    {"ShiftSlashInTheDungeon", keys::kSlash, keys::kShift, Place::Dungeon, true},
    {"CInTheCityRefusedButTaken", 'C', 0, Place::City, true},
    {"UnknownKeyInTheCity", 'Z', 0, Place::City, false},
    // A row that does not end the command hands the key to the dungeon keys, whose result counts.
    {"F2InTheDungeonGoesOnToTheDungeonKeys", keys::kF2, 0, Place::Dungeon, false},
    {"F7InTheDungeonGoesOnToTheDungeonKeys", keys::kF7, 0, Place::Dungeon, false},
    {"BackquoteInTheDungeon", keys::kBackquote, 0, Place::Dungeon, false},
    {"KWithoutAltInTheDungeon", 'K', 0, Place::Dungeon, false},
    {"TWithoutShiftInTheDungeon", 'T', 0, Place::Dungeon, false},
    {"Keypad8WithoutAltInTheDungeon", keys::kNumpad8, 0, Place::Dungeon, false},
    {"Digit0InTheDungeon", keys::kDigit0, 0, Place::Dungeon, true},
    {"Digit7InTheDungeon", '7', 0, Place::Dungeon, true},
    {"CtrlDigitInTheDungeon", '7', 2, Place::Dungeon, true},
    {"SpaceOfTheDungeonKeysAfterAnUnknownKey", 'Z', 0, Place::Dungeon, false},
};

class KeyTable : public PlayKeysTest, public testing::WithParamInterface<KeyRow> {};

TEST_P(KeyTable, GivesTheRowsResult) {
    const KeyRow& row = GetParam();
    // The place must be set before the press, since the same key can give another result there.
    if (row.place == Place::Dungeon) InDungeon();
    EXPECT_EQ(Press(row.key, row.shift), row.taken);
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(reports.empty()) << reports.front();
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyTable, testing::ValuesIn(kKeyRows), vxtest::ParamName());

// ---- the guards ----------------------------------------------------------------------------

TEST_F(PlayKeysTest, BeforePlayEveryKeyIsRefusedAndNoActivityCounts) {
    vx::Flags().InGame = false;
    // A clock other than zero makes a wrongly stamped activity visible, since an untouched stamp
    // stays 0.
    vx::WorldClock().WorldUpdateSeconds = 500;
    EXPECT_FALSE(Press(keys::kSpace));
    EXPECT_FALSE(Press(keys::kF2));
    EXPECT_EQ(vx::WorldClock().LastActivitySeconds, 0);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(PlayKeysTest, AKeyDuringPlayStampsTheActivity) {
    vx::WorldClock().WorldUpdateSeconds = 500;
    Press('Z');
    EXPECT_EQ(vx::WorldClock().LastActivitySeconds, 500);
}

TEST_F(PlayKeysTest, TheMainChatBoxKeepsEveryKey) {
    main->SetFocus();
    main->picItemPane[5].SetVisible(true);
    main->txtMessage.SetVisible(true);
    main->txtMessage.SetFocus();
    forms::DoEvents();
    // Stops here if the box did not get the focus, because the refusals below would then prove
    // nothing about the chat box.
    ASSERT_EQ(forms::Screen().ActiveControl(), &main->txtMessage);
    EXPECT_FALSE(Press(keys::kSpace));
    EXPECT_FALSE(Press(keys::kSlash, keys::kShift));
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(PlayKeysTest, TheDungeonChatBoxKeepsKeysOnlyInTheFullSizeLayout) {
    ShowDungeonWindow();
    dungeonWindow->OpenChatBox("");
    ASSERT_TRUE(dungeonWindow->ChatBoxHasFocus());
    // The box has the focus for both presses and only the layout changes between them, so the
    // layout alone turns the result from true to false.
    EXPECT_TRUE(Press(keys::kSpace)) << "the dungeon box is not shown in the normal layout";
    main->SetMazeFullSize(true);
    EXPECT_FALSE(Press(keys::kSpace));
}

// ---- chat and spell lines in both layouts ------------------------------------------------

TEST_F(PlayKeysTest, ChatHelpWritesItsEightLines) {
    EXPECT_TRUE(Press(keys::kSlash, keys::kShift));
    const std::vector<std::string> help = {"Commands are as follows:",
                                           "/w <name> <message> -- Whisper",
                                           "/a <message> -- Area",
                                           "/i <name> -- Add/Remove name from Ignore List",
                                           "/me <expression> -- Show expression",
                                           "/g -- Guild Info",
                                           "/c -- Character Info",
                                           "** Talk commands only available in MP"};
    // Compares the whole log, so an extra, missing or reordered line fails as well as a changed
    // one.
    EXPECT_EQ(log.Texts(), help);
}

TEST_F(PlayKeysTest, SlashOpensTheMainChatLineHoldingTheSlash) {
    // The slash is not taken although it opens the line, unlike Enter, which is taken.
    EXPECT_FALSE(Press(keys::kSlash));
    // Pending events are run before the active control is read, so that a focus change still
    // waiting in the queue counts.
    forms::DoEvents();
    EXPECT_TRUE(main->txtMessage.Visible());
    EXPECT_EQ(main->txtMessage.Text(), "/");
    // The caret stands after the slash, so what the player types next continues the command
    // instead of going before it.
    EXPECT_EQ(main->txtMessage.SelStart(), 1);
    EXPECT_EQ(ShownPanes(), std::vector<std::string>{"ShowPane 1 5"});
    EXPECT_EQ(forms::Screen().ActiveControl(), &main->txtMessage);
}

TEST_F(PlayKeysTest, SlashInTheFullSizeLayoutOpensTheDungeonChatBox) {
    ShowDungeonWindow();
    main->SetMazeFullSize(true);
    EXPECT_FALSE(Press(keys::kSlash));
    const auto& box = dungeonWindow->txtMessage;
    EXPECT_TRUE(box.Visible());
    EXPECT_EQ(box.Text(), "/");
    EXPECT_EQ(box.SelStart(), 1);
    // The tag tells the two uses of this box apart: empty for chat, "SPELL" when C opens it for a
    // spell.
    EXPECT_EQ(box.Tag(), "");
    EXPECT_TRUE(dungeonWindow->ChatBoxHasFocus());
    EXPECT_FALSE(main->txtMessage.Visible());
    EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST_F(PlayKeysTest, EnterOpensTheChatLineAndRemembersTheScreen) {
    forms::Form screen("frmScreen");
    screen.Load();
    EXPECT_TRUE(Press(keys::kEnter));
    EXPECT_TRUE(main->txtMessage.Visible());
    EXPECT_EQ(main->txtMessage.Text(), "");
    screen.Unload();
}

TEST_F(PlayKeysTest, TheSpellEntryOpensOnlyInTheDungeonForTheLiving) {
    // C is taken even where the spell entry is refused, so only the visibility of the line tells
    // the cases apart.
    EXPECT_TRUE(Press('C'));
    EXPECT_FALSE(Panes().spells.txtSpell.Visible()) << "in the city";
    InDungeon();
    Member(0).DeathState = 1;
    EXPECT_TRUE(Press('C'));
    EXPECT_FALSE(Panes().spells.txtSpell.Visible()) << "dead";
    // Death is the only thing undone before the next press, which shows that it was what kept the
    // entry closed.
    Member(0).DeathState = 0;
    Press('C');
    forms::DoEvents();
    EXPECT_TRUE(Panes().spells.txtSpell.Visible());
    EXPECT_EQ(ShownPanes(), std::vector<std::string>{"ShowPane 1 0"});
    EXPECT_EQ(forms::Screen().ActiveControl(), &Panes().spells.txtSpell);
}

TEST_F(PlayKeysTest, TheSpellEntryInTheFullSizeLayoutIsTheDungeonChatBoxInSpellMode) {
    InDungeon();
    ShowDungeonWindow();
    main->SetMazeFullSize(true);
    Press('C');
    EXPECT_TRUE(dungeonWindow->txtMessage.Visible());
    EXPECT_EQ(dungeonWindow->txtMessage.Tag(), "SPELL");
    EXPECT_TRUE(dungeonWindow->ChatBoxHasFocus());
    EXPECT_TRUE(reports.empty()) << reports.front();
    EXPECT_FALSE(Panes().spells.txtSpell.Visible());
}

// ---- the panes and help ------------------------------------------------------------------

struct PaneRow {
    const char* name;
    int key;
    // The expected call as recorded: two numbers, the first choosing between two sets of panes and
    // the second the pane within the set, as in "ShowPane 1 4" for the quick buffers.
    const char* pane;
};
const PaneRow kPaneRows[] = {
    {"F2Character", keys::kF2, "ShowPane 0 0"},    {"F3Resistances", keys::kF3, "ShowPane 0 1"},
    {"F5Guilds", keys::kF5, "ShowPane 0 2"},       {"F8Miscellaneous", keys::kF8, "ShowPane 0 3"},
    {"TabAutomap", '\t', "ShowPane 1 1"},          {"F6AreaList", keys::kF6, "ShowPane 1 3"},
    {"F7QuickBuffers", keys::kF7, "ShowPane 1 4"}, {"F9Items", keys::kF9, "ShowPane 1 2"},
    {"F10Spells", keys::kF10, "ShowPane 1 0"},
};
class PaneKeys : public PlayKeysTest, public testing::WithParamInterface<PaneRow> {};

TEST_P(PaneKeys, ShowTheirPane) {
    // The result is ignored on purpose, as F8, F9, F10 and Tab open their pane without being
    // taken. Exactly one pane call is allowed.
    Press(GetParam().key);
    EXPECT_EQ(ShownPanes(), std::vector<std::string>{GetParam().pane});
}
INSTANTIATE_TEST_SUITE_P(Keys, PaneKeys, testing::ValuesIn(kPaneRows), vxtest::ParamName());

TEST_F(PlayKeysTest, F1OpensTheKeysPage) {
    Press(keys::kF1);
    EXPECT_EQ(Lines("ShowWebWindow"),
              std::vector<std::string>{"ShowWebWindow " + std::to_string(vx::kKeysHelpTopic)});
}

// ---- exit ----------------------------------------------------------------------------------

TEST_F(PlayKeysTest, EscapeInTheCityAsksAndLeavesOnYes) {
    // The scripted reply is the Windows button code as text: 6 is Yes and 7 is No.
    boxes.answers = {"6"};
    EXPECT_TRUE(Press(keys::kEscape));
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].prompt, "Exit to Main Menu?");
    // 36 is 32 + 4, the question icon with Yes and No buttons.
    EXPECT_EQ(boxes.asked[0].flags, 36);
    EXPECT_EQ(boxes.asked[0].title, "Exit Game");
    EXPECT_FALSE(vx::Flags().InGame);
    EXPECT_EQ(Lines("ShowMainMenu").size(), 1u);
}

TEST_F(PlayKeysTest, EscapeAnsweredNoStaysInPlay) {
    boxes.answers = {"7"};
    // With No the key is not taken, so for Escape the result follows the answer, while Q gives
    // false even when it leaves.
    EXPECT_FALSE(Press(keys::kEscape));
    EXPECT_TRUE(vx::Flags().InGame);
    EXPECT_TRUE(Lines("ShowMainMenu").empty());
}

TEST_F(PlayKeysTest, QAsksLikeEscapeButIsNotTaken) {
    boxes.answers = {"6"};
    EXPECT_FALSE(Press('Q'));
    EXPECT_EQ(boxes.asked.size(), 1u);
    EXPECT_FALSE(vx::Flags().InGame);
    EXPECT_EQ(Lines("ShowMainMenu").size(), 1u);
}

TEST_F(PlayKeysTest, EscapeBesideLivingMonstersBeepsAndRefuses) {
    InDungeon();
    // The monsters stand in sub-group 2 with the lower ones left unset, so a check that looked at
    // sub-group 0 alone would let the player out.
    Monsters(1, 2);
    // The beep counter is a running total, so the test compares it with its value just before the
    // press.
    const int beeps = winapi::BeepCount();
    EXPECT_FALSE(Press(keys::kEscape));
    EXPECT_EQ(winapi::BeepCount(), beeps + 1);
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"Cannot exit while monsters are in the area!"});
    EXPECT_TRUE(boxes.asked.empty());
}

TEST_F(PlayKeysTest, ADeadActiveCharacterMayLeaveBesideMonsters) {
    InDungeon();
    Monsters(1, 0);
    Member(0).DeathState = 1;
    boxes.answers = {"7"};
    EXPECT_FALSE(Press(keys::kEscape));
    // False alone could also mean the refusal beside monsters; the one box asked shows that the
    // question was reached and that No gave the result.
    EXPECT_EQ(boxes.asked.size(), 1u);
}

// ---- combat pause ----------------------------------------------------------------------------

TEST_F(PlayKeysTest, ShiftPPausesAndResumesCombat) {
    InDungeon();
    Monsters(1, 0);
    Press('P', keys::kShift);
    EXPECT_TRUE(vx::Flags().CombatPaused);
    Press('P', keys::kShift);
    EXPECT_FALSE(vx::Flags().CombatPaused);
    // The order matters: each press tells the view first and then shows or unloads the pause
    // window.
    const std::vector<std::string> expected = {"VXVPause 1", "ShowCombatPaused", "VXVPause 0",
                                               "UnloadCombatPaused"};
    EXPECT_EQ(journal, expected);
}

TEST_F(PlayKeysTest, ShiftPWithoutLivingMonstersDoesNothing) {
    InDungeon();
    Press('P', keys::kShift);
    EXPECT_FALSE(vx::Flags().CombatPaused);
    EXPECT_TRUE(journal.empty());
}

TEST_F(PlayKeysTest, ShiftPConnectedNeverPausesButEndsAPause) {
    ConnectedUsers users;
    // Declared after the object it refers to, so it is destroyed first and the slot does not
    // outlive the service.
    vx::ScopedService<vx::UsersLink> usersSlot{users};
    InDungeon();
    Monsters(1, 0);
    Press('P', keys::kShift);
    EXPECT_FALSE(vx::Flags().CombatPaused);
    // Set by hand because a connected game does not start a pause itself; the second press must
    // still be able to end one.
    vx::Flags().CombatPaused = true;
    Press('P', keys::kShift);
    EXPECT_FALSE(vx::Flags().CombatPaused);
    // The journal covers both presses, so these two entries also show that the first press called
    // nothing.
    EXPECT_EQ(journal, (std::vector<std::string>{"VXVPause 0", "UnloadCombatPaused"}));
}

TEST_F(PlayKeysTest, ShiftPForADeadLeaderDoesNothing) {
    InDungeon();
    Monsters(1, 0);
    // Monsters are present, so the death of member 0 is what keeps the pause from starting.
    Member(0).DeathState = 1;
    Press('P', keys::kShift);
    EXPECT_FALSE(vx::Flags().CombatPaused);
}

} // namespace

// Adds a probe that reduces one press to whether anything came of it, for the sweep over the key
// codes.
class KeysPage : public PlayKeysTest {
  protected:
    // True when the key does something: takes the key, calls a service, shows a pane, asks a
    // question.
    bool Acts(int key, int shift) {
        // The recorders are emptied before each press, since one test makes them all and an
        // earlier key's traces would count for this one.
        journal.clear();
        ForgetShownPanes();
        boxes.asked.clear();
        boxes.answers.clear();
        const std::size_t boxesBefore = boxes.asked.size();
        const bool taken = Press(key, shift);
        forms::DoEvents();
        // The result is not enough by itself: Tab is not taken but shows a pane, and Q is not
        // taken but asks a question.
        return taken || !journal.empty() || !ShownPanes().empty() || boxes.asked.size() != boxesBefore;
    }
};

TEST_F(KeysPage, NamesEveryKeyThatActs) {
    std::ifstream in(winapi::ProgramFolder() + "Help/html/keys.htm", std::ios::binary);
    // Without the page the set of names would be empty and each acting key would be listed as
    // missing, so the test stops here.
    ASSERT_TRUE(in) << "the keys page is not beside the program";
    const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto named = keys_page::NamedKeys(page);
    std::vector<std::string> missing;
    for (const bool inDungeon : {false, true}) {
        // The same range of codes that StrokeOf searches when it turns a name on the page back
        // into a key.
        for (int key = 8; key <= 0xDF; ++key) {
            if (key == keys::kEscape || key == 'Q') continue; // checked below: they ask to leave play
            bool plain = false;
            // No modifier must come first, because its outcome decides how the later three passes
            // name the key.
            for (const int shift : {0, keys::kShift, 2, keys::kAlt}) {
                // The place is set again before each press, as the presses share one fixture and
                // an earlier key may have changed the party's state.
                if (inDungeon)
                    InDungeon();
                else
                    InCity();
                if (!Acts(key, shift)) continue;
                // A key that acts plain and also with Ctrl gives the plain name in both passes, so
                // "A" on the page covers Ctrl+A here. A key that acts with Alt alone keeps the
                // modifier, as "Alt+K".
                if (shift == 0) plain = true;
                // A key that acts plain is named plain; one that acts only with a modifier is
                // named with it.
                const std::string name = keys_page::KeyName(key, plain ? 0 : shift);
                if (!named.count(name)) missing.push_back(name + (inDungeon ? " (dungeon)" : " (city)"));
            }
        }
    }
    // One name can be added for several modifiers; unique drops only neighbouring repeats, so the
    // list has to be sorted first.
    std::sort(missing.begin(), missing.end());
    missing.erase(std::unique(missing.begin(), missing.end()), missing.end());
    EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
    // Esc and Q are required here because the sweep skips them, and Ctrl+A because the sweep is
    // content with the plain name of a key that acts plain.
    for (const char* key : {"Esc", "Q", "F1", "Tab", "Up", "Ctrl+A"})
        EXPECT_TRUE(named.count(key)) << key;
}
