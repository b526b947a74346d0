// The dungeon screen's life cycle and events: entering (its steps in order, a second entry,
// entering in the city, the entry line, a hostile group's strike, the failure paths),
// leaving, the keys and the chat and spell line.
#include "client/foundation/form_layout.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/maze/movement_state.hpp"
#include "client/protocol/server_link.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/users_link.hpp"
#include "client/screens/main/spells_pane.hpp"
#include "platform/forms/input.hpp"
#include "tests/client/monsters/records_fake.hpp"
#include "tests/client/screens/dungeon/dungeon_window_fixture.hpp"
#include "tests/support/param_name.hpp"

#include <gmock/gmock.h>

namespace vxtest {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsSupersetOf;
using testing::Not;

// This is not the negation of TimersStopped: with some timers on and others off both helpers
// answer false, so a half-started or half-stopped set fails whichever one a test expects.
bool TimersRun(const vx::screens::FrmDungeonMain& d) {
    return d.timAbilityTimer.Enabled() && d.timSounds.Enabled() && d.timCombat.Enabled() &&
           d.timAilment.Enabled();
}
bool TimersStopped(const vx::screens::FrmDungeonMain& d) {
    return !d.timAbilityTimer.Enabled() && !d.timSounds.Enabled() && !d.timCombat.Enabled() &&
           !d.timAilment.Enabled();
}

// Every cell of level 1 lies in group 4, whose sub-group 0 holds two hostile monsters of kind 7,
// so entry runs through the group check, the strike and the encounter line in one pass. The
// journal fixes the order of steps across the maze, the rules, the main window and the camera; the
// later expectations look at the state those steps leave behind.
TEST_F(DungeonWindowTest, EntryRunsItsStepsInOrder) {
    SetLevelGroup(1, 4);
    SetFirstSubGroup(4, 7, 2, 1);
    monstertest::RecordsFake records; // no bounty posted
    vx::ScopedService<vx::WorldRecordsLink> recordsSlot{records};
    vx::Flags().RendererStarted = true; // the view runs: the camera follows the party
    // A value different from the maximum of 20 makes the portrait's "7/20 Hits" below proof that
    // the pane was filled from this party.
    vx::Party().Member(0).Hits = 7;
    auto& noCompanion = vx::Party().Member(0).Companions[0];
    // Type -1 marks the slot as holding no companion. The stale name has to be overwritten by 15
    // blanks, which shows that the companion display ran for the active member.
    noCompanion.MonsterType = -1;
    noCompanion.Name = "stale";
    // PlaceParty(2, 3, 1, 2) counts from 1, while the view and the group check count from 0:
    // column 2, level 1 and row 3 become (1,0,2), and facing 2 becomes a yaw of 0.25.
    EXPECT_TRUE(dungeon->ActivateDungeon());
    // The leader is alive, so the screen's way back runs the maze's rules of the cell: the
    // companions breathe again out of water, the party enters the group's area (and its group
    // strikes, once), and the view is refreshed. Then the eye height, the group's area entered
    // (the group it awaits) and the camera; the screen does not strike again.
    EXPECT_THAT(JournalFrom("VXVSetCameraPos"),
                ElementsAre("VXVSetCameraPos 1 0 2 0.25", // the camera placed when the view is ready
                            "breathing 0 0 0", "breathing 0 1 0", "breathing 0 2 0", "breathing 0 3 0",
                            "breathing 0 4 0", "monCheckGroupInfo 4 (1,0,2)", "monMonsterAttack 0 0 4",
                            "UpdateInfo 1",
                            // the screen's own entry into the area: its encounter counts the monsters
                            "monNumMonsters 4", "VXVSetCameraPos 1 0 2 0.25", "SetCameraView",
                            // the main window's portraits refreshed, asking whether in combat
                            "monNumMonsters 4"));
    EXPECT_EQ(main->Panes().portraits.imgPartyHits[0].ToolTipText(), "7/20 Hits");
    EXPECT_EQ(noCompanion.Name, vx::PadText(" ", 15)) << "the active member's companions shown";
    EXPECT_THAT(view.calls, Contains("VXVSetCameraHeightOverride -0.2 0"))
        << "the active character's eye height";
    // The step record keeps the party's own numbers counted from 1, so it holds 2 and 3 where the
    // journal's place reads 1 and 2.
    const auto& step = vx::Movement();
    EXPECT_EQ(step.LastStepColumn, 2);
    EXPECT_EQ(step.LastStepRow, 3);
    EXPECT_EQ(step.LastStepGroup, 4);
    EXPECT_TRUE(dungeon->Activated());
    EXPECT_TRUE(vx::Flags().InDungeon);
    EXPECT_TRUE(dungeon->Visible());
    EXPECT_TRUE(TimersRun(*dungeon));
    EXPECT_EQ(dungeon->timCombat.Interval(), 1000);
    EXPECT_EQ(vx::Party().Member(0).CellGroup, 4);
    EXPECT_EQ(vx::Groups().PendingGroup, 4) << "the party entered its group's area";
    // While the window is loaded, its entry in the shared layout table carries its handle;
    // UnloadReleasesTheAreasAndClearsTheLayoutEntry checks that it goes back to 0.
    EXPECT_EQ(vx::ScreenLayout()[vx::screens::kDungeonLayoutEntry].WindowHandle,
              static_cast<std::int32_t>(dungeon->hWnd()));
    EXPECT_THAT(view.calls, IsSupersetOf({"VXVRenderPriority 3"}));
    // The screen's own entry into the group's area meets its monsters.
    EXPECT_THAT(CombatLines(), ElementsAre("You have entered the dungeon...\r", "---\r",
                                           "An Encounter!  1 Group of monsters!\r"));
    EXPECT_EQ(main->ActiveItemFrame(), 1); // the automap pane
    // Four action slots are reset although the party has a single character, so the loop runs over
    // slots, not members. In both fields -1 means nothing chosen.
    for (std::size_t m = 0; m < 4; ++m) {
        EXPECT_EQ(vx::Party().CombatActions[m].Spell, -1);
        EXPECT_EQ(vx::Party().CombatActions[m].ItemSlot, -1);
    }
    EXPECT_EQ(vx::Party().CombatActions[0].TargetGroup, 0) << "the active character faces the group";
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(reports.empty()) << reports.front();
}

struct BorderCase {
    std::string name;
    bool fullSize;
    std::string texture;
};
class BorderTextures : public DungeonWindowTest, public testing::WithParamInterface<BorderCase> {};

// The border number goes from the layout through the renderer export: 25000 for the normal maze
// window and 25001 for the full-size one. The layout has to be set before entry, because entry is
// what sends the border.
TEST_P(BorderTextures, TheViewsBorderFollowsTheLayout) {
    main->SetMazeFullSize(GetParam().fullSize);
    // The fixture's recording main window is swapped for hooks on the real one, so that entry sees
    // the layout just set. The slot is declared after the hooks and is therefore destroyed first,
    // while the object it refers to still exists.
    vx::screens::FrmMainHooks mainHooks(*main);
    vx::ScopedService<vx::MainWindowHooks> mainSlot{mainHooks};
    dungeon->ActivateDungeon();
    EXPECT_THAT(view.calls, Contains("VXVSetBorderTexture " + GetParam().texture));
}
INSTANTIATE_TEST_SUITE_P(Layouts, BorderTextures,
                         testing::Values(BorderCase{"Normal", false, "25000"},
                                         BorderCase{"FullSize", true, "25001"}),
                         ParamName());

// False here means that nothing was entered, not that entry failed: the screen stays activated and
// the journal gains no line. The one visible effect is on the chest rounds, where five counters of
// 3 become five counters of 0 with the vector's size kept.
TEST_F(DungeonWindowTest, SecondEntryOnlyEmptiesTheChestRounds) {
    ASSERT_TRUE(dungeon->ActivateDungeon());
    vx::Party().ChestRounds.assign(5, 3);
    const auto before = journal;
    EXPECT_FALSE(dungeon->ActivateDungeon());
    EXPECT_EQ(journal, before);
    EXPECT_EQ(vx::Party().ChestRounds, std::vector<std::int16_t>(5, 0));
    EXPECT_TRUE(dungeon->Activated());
}

TEST_F(DungeonWindowTest, EntryInTheCityShowsTheScreenWithoutTimers) {
    // Level 0 is the city. ActivateDungeon answers false for it and leaves Activated and InDungeon
    // unset, yet the window is shown, so a caller cannot take false to mean that the screen is
    // hidden.
    PlaceParty(2, 3, 0, 1);
    EXPECT_FALSE(dungeon->ActivateDungeon());
    EXPECT_TRUE(dungeon->Visible());
    EXPECT_FALSE(dungeon->Activated());
    EXPECT_FALSE(vx::Flags().InDungeon);
    EXPECT_TRUE(TimersStopped(*dungeon));
    EXPECT_EQ(vx::Party().Member(0).CellGroup, -1);
    // On level 0 the height counted from 0 would be -1, hence the place (1,-1,2). The matcher
    // rules out this one exact line, a group check for the missing group -1, and says nothing
    // about other journal lines.
    EXPECT_THAT(journal, Not(Contains("monCheckGroupInfo -1 (1,-1,2)")));
}

TEST_F(DungeonWindowTest, EntryLineOncePerSetUpOfTheView) {
    // The recorded calls are not cleared during the test, so the count runs on: 1 after two
    // entries into the same view, 2 after the view was set up anew. A substring is searched
    // because the recorded call holds more than the text.
    const auto entryLines = [this] {
        int n = 0;
        for (const auto& call : view.calls)
            n += call.find("You have entered the dungeon...") != std::string::npos ? 1 : 0;
        return n;
    };
    // Leaving and coming back keeps the view, so the second entry must not add the line; what
    // resets it is Unload, not DeactivateDungeon.
    dungeon->ActivateDungeon();
    dungeon->DeactivateDungeon();
    dungeon->ActivateDungeon();
    EXPECT_EQ(entryLines(), 1);
    // The view torn down with the window: the next entry prints the line again.
    dungeon->Unload();
    // Marks the view as prepared again, as the fixture's set-up does, so that the re-entry can go
    // on without preparing it through the renderer.
    vx::ViewBridge().DungeonInitialized = true;
    dungeon->ActivateDungeon();
    EXPECT_EQ(entryLines(), 2);
}

struct StrikeCase {
    std::string name;
    int kind, count, hostile; // the group's first sub-group
    int deathState;
    // The strikes before any round: one, from the cell's entry check (the screen's way back
    // runs it) as the party enters the group's area; the screen does not strike again.
    int attacks;
};
class EntryStrike : public DungeonWindowTest, public testing::WithParamInterface<StrikeCase> {};

// The number of strikes depends on the first sub-group: two hostile monsters strike once, two
// peaceful ones do not, and a hostile flag on a sub-group with kind -1 and count 0 does nothing.
TEST_P(EntryStrike, AHostileGroupStrikesOnceBeforeAnyRound) {
    SetLevelGroup(1, 4);
    SetFirstSubGroup(4, GetParam().kind, GetParam().count, GetParam().hostile);
    vx::Party().Member(0).DeathState = static_cast<std::int16_t>(GetParam().deathState);
    // Starting from true makes the later EXPECT_FALSE fail too when the callback did not run, so a
    // missing strike cannot pass for a stopped timer.
    bool timerDuringAttack = true;
    // The callback runs inside the recorded blow and so samples the timer in the middle of the
    // strike; after ActivateDungeon returns it is on again, which the last expectation checks for
    // the rows without a strike as well.
    monsters.onBlow = [&] { timerDuringAttack = dungeon->timCombat.Enabled(); };
    dungeon->ActivateDungeon();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "monMonsterAttack 0 0 4"), GetParam().attacks);
    if (GetParam().attacks > 0) {
        EXPECT_FALSE(timerDuringAttack) << "the combat timer is held off during the strike";
    }
    EXPECT_TRUE(dungeon->timCombat.Enabled());
}
INSTANTIATE_TEST_SUITE_P(Groups, EntryStrike,
                         testing::Values(StrikeCase{"Hostile", 7, 2, 1, 0, 1},
                                         StrikeCase{"Peaceful", 7, 2, 0, 0, 0},
                                         StrikeCase{"Empty", -1, 0, 1, 0, 0}),
                         ParamName());

// Clearing both view flags takes away the fixture's shortcut, so entry has to prepare the view
// itself. The refused maze size then raises error 5 out of VXVSetMazeDimensions, and entry must
// turn it into a message box, an unloaded window and a false result instead of letting it escape.
TEST_F(DungeonWindowTest, ViewThatCannotBePreparedUnloadsTheScreen) {
    vx::ViewBridge().DungeonInitialized = false;
    vx::ViewBridge().DungeonRegistered = false;
    vx::Flags().RendererStarted = true;
    view.refuseMaze = true;
    EXPECT_FALSE(dungeon->ActivateDungeon());
    EXPECT_FALSE(dungeon->Loaded());
    EXPECT_FALSE(dungeon->Activated());
    bool boxShown = false;
    // The whole list is searched, since the test does not fix how many boxes are shown or in which
    // order.
    for (const auto& asked : boxes.asked)
        boxShown = boxShown || asked.prompt == "Error Initializing the Dungeon!";
    EXPECT_TRUE(boxShown);
    EXPECT_THAT(journal, Not(Contains(testing::StartsWith("VXVSetCameraPos"))));
}

TEST_F(DungeonWindowTest, MazeThatCannotBePreparedSendsThePartyToTheCity) {
    // An empty party makes the maze's preparation fail before the journal gets a line, so the
    // exact match below also shows that no camera, monster or main window step ran first. The 0 is
    // the city's `returning` argument, false.
    vx::Party().PartyCharacters.clear();
    EXPECT_FALSE(dungeon->ActivateDungeon());
    EXPECT_THAT(reports, Contains("Error Preparing maze!  Aborting to City!"));
    EXPECT_FALSE(dungeon->Loaded());
    EXPECT_THAT(journal, ElementsAre("ActivateCity 0"));
}

TEST_F(DungeonWindowTest, LeavingStopsTheTimersAndHidesTheScreen) {
    dungeon->ActivateDungeon();
    // Drops the calls made by entry, so that the text area clear and the camera action found below
    // must come from leaving.
    view.calls.clear();
    EXPECT_TRUE(dungeon->DeactivateDungeon());
    EXPECT_FALSE(dungeon->Activated());
    EXPECT_FALSE(vx::Flags().InDungeon);
    EXPECT_FALSE(dungeon->Visible());
    EXPECT_TRUE(TimersStopped(*dungeon));
    // The combat text emptied, camera action 2 off.
    EXPECT_THAT(view.calls, IsSupersetOf({"VXVTextAreaClear 100", "VXVAction 2 0"}));
}

// The window is unloaded while the dungeon is still active, without DeactivateDungeon, so Unload
// has to release the shared state on its own: the layout entry, the text areas, the entered flag
// and the focus pointer, which would otherwise still name a closed window.
TEST_F(DungeonWindowTest, UnloadReleasesTheAreasAndClearsTheLayoutEntry) {
    dungeon->ActivateDungeon();
    dungeon->Unload();
    EXPECT_EQ(vx::ScreenLayout()[vx::screens::kDungeonLayoutEntry].WindowHandle, 0);
    EXPECT_TRUE(vx::ViewBridge().DungeonTextAreas.empty());
    EXPECT_FALSE(vx::Flags().DungeonEntered);
    EXPECT_EQ(vx::ScreenFocus().CurrentScreenForm, nullptr);
}

// ---- keys --------------------------------------------------------------------------------

class KeySeams : public vx::screens::MainWindowSeams {
  public:
    // The key is recorded before the answer is given, so keys that are not taken show up as well.
    // With `taken` at -1 none of the tested key codes matches, and the key goes on to the control.
    bool qvcharProcessKey(int keyCode, int shift) override {
        keys.push_back(std::to_string(keyCode) + " " + std::to_string(shift));
        return keyCode == taken;
    }
    void imgCast_Click() override { ++casts; }
    int taken = -1;
    int casts = 0;
    std::vector<std::string> keys;
};

// The shift value is a bit mask: 1 is Shift and 4 is Alt, so {37, 4} is Alt with the left arrow.
struct KeyCase {
    std::string name;
    int key;
    int shift;
    bool taken;
};
class DungeonKeys : public DungeonWindowTest, public testing::WithParamInterface<KeyCase> {};

// The key is sent to the maze picture, not to the form, which proves that the form passes it to
// the common handler even when a child control has the focus.
TEST_P(DungeonKeys, KeyGoesToTheCommonHandlerAndATakenKeyReachesNoControl) {
    KeySeams keySeams;
    vx::ScopedService<vx::screens::MainWindowSeams> seamSlot{keySeams};
    keySeams.taken = GetParam().taken ? GetParam().key : -1;
    dungeon->Show();
    std::vector<int> seenByView;
    dungeon->picMazeWindow.OnKeyDown = [&](int& key, int) { seenByView.push_back(key); };
    forms::input::KeyDown(dungeon->picMazeWindow, GetParam().key, GetParam().shift);
    EXPECT_THAT(keySeams.keys,
                ElementsAre(std::to_string(GetParam().key) + " " + std::to_string(GetParam().shift)));
    // A taken key may be stopped in two ways: the control's handler is not called, or it is called
    // with the code set to 0. Both count as not reaching the control.
    if (GetParam().taken)
        EXPECT_TRUE(seenByView.empty() || seenByView == std::vector<int>{0});
    else
        EXPECT_THAT(seenByView, ElementsAre(GetParam().key));
}
INSTANTIATE_TEST_SUITE_P(Keys, DungeonKeys,
                         testing::Values(KeyCase{"UpTaken", 38, 0, true},
                                         KeyCase{"AltLeftTaken", 37, 4, true},
                                         KeyCase{"LetterNotTaken", 'Q', 0, false},
                                         KeyCase{"ShiftDigitNotTaken", '3', 1, false}),
                         ParamName());

// ---- the chat and spell line -----------------------------------------------------------

class RecordingLink : public vx::ServerLink {
  public:
    // Flattens a message to its code number followed by the field texts, with "|" before each
    // field, so that one string holds a whole message.
    void Send(vx::MessageCode code, const std::vector<vx::MessageField>& fields) override {
        std::string line = std::to_string(vx::CodeNumber(code));
        for (const auto& f : fields)
            line += "|" + f.text;
        sent.push_back(line);
    }
    std::vector<std::string> sent;
};

struct LineCase {
    std::string name;
    std::string tag;
    int key;
    int casts;
    std::string spellBox;
    bool chatSent;
};
class ChatAndSpellLine : public DungeonWindowTest, public testing::WithParamInterface<LineCase> {};

// The tag picks the mode: empty for chat, "SPELL" for a spell. Enter (13) in spell mode copies
// "Fireball" to the main window's spell box and casts once, sending nothing; in chat mode it sends
// to the server and leaves the box empty. Escape (27) does neither, and all four rows end with the
// line hidden and emptied.
TEST_P(ChatAndSpellLine, EnterSendsOrCastsAndEveryWayOutHidesTheLine) {
    KeySeams keySeams;
    vx::ScopedService<vx::screens::MainWindowSeams> seamSlot{keySeams};
    RecordingLink link;
    vx::ScopedService<vx::ServerLink> linkSlot{link};
    dungeon->Show();
    vx::SetCurrentForm(dungeon.get());
    auto& line = dungeon->txtMessage;
    line.SetTag(GetParam().tag);
    line.SetVisible(true);
    line.SetText("Fireball");
    // The handler takes the key by reference and may change it, so it needs a variable of its own.
    int key = GetParam().key;
    line.OnKeyDown(key, 0);
    EXPECT_FALSE(line.Visible());
    EXPECT_EQ(line.Text(), "");
    EXPECT_EQ(keySeams.casts, GetParam().casts);
    EXPECT_EQ(main->Panes().spells.txtSpell.Text(), GetParam().spellBox);
    EXPECT_EQ(!link.sent.empty(), GetParam().chatSent);
}
INSTANTIATE_TEST_SUITE_P(Lines, ChatAndSpellLine,
                         testing::Values(LineCase{"ChatEnter", "", 13, 0, "", true},
                                         LineCase{"SpellEnter", "SPELL", 13, 1, "Fireball", false},
                                         LineCase{"ChatEscape", "", 27, 0, "", false},
                                         LineCase{"SpellEscape", "SPELL", 27, 0, "", false}),
                         ParamName());

// Text left unsent is dropped, not kept for the next opening. The handler is called directly, so
// the test does not depend on how the forms move the focus.
TEST_F(DungeonWindowTest, LosingTheFocusHidesAndEmptiesTheLine) {
    dungeon->txtMessage.SetVisible(true);
    dungeon->txtMessage.SetText("half a sentence");
    dungeon->txtMessage.OnLostFocus();
    EXPECT_FALSE(dungeon->txtMessage.Visible());
    EXPECT_EQ(dungeon->txtMessage.Text(), "");
}

// The common key handler reaches the line on the window: opened with a mode,
// focused, and with "/" already typed and the caret behind it.
TEST_F(DungeonWindowTest, TheLineOpensInItsModeWithTheFocus) {
    dungeon->Show();
    vx::SetCurrentForm(dungeon.get());
    EXPECT_FALSE(dungeon->ChatBoxHasFocus());
    // The spell mode comes first so that the second opening has to replace the tag "SPELL" with an
    // empty one; a mode left over would turn a chat line into a spell.
    for (const std::string mode : {"SPELL", ""}) {
        SCOPED_TRACE(mode);
        dungeon->OpenChatBox(mode);
        EXPECT_TRUE(dungeon->txtMessage.Visible());
        EXPECT_EQ(dungeon->txtMessage.Tag(), mode);
        EXPECT_TRUE(dungeon->ChatBoxHasFocus());
    }
    dungeon->SetChatBoxText("/", 1);
    EXPECT_EQ(dungeon->txtMessage.Text(), "/");
    // A caret position of 1 lies behind the single "/", so further typing continues the command
    // instead of going in front of it.
    EXPECT_EQ(dungeon->txtMessage.SelStart(), 1);
    dungeon->txtMessage.OnLostFocus();
    EXPECT_FALSE(dungeon->txtMessage.Visible());
}

} // namespace
} // namespace vxtest
