// The character windows of play: which screen comes up for the active character's level and
// dead state, what closing them does, and the dead screen on the dungeon window.
#include "client/foundation/city_hooks.hpp"
#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/loading_window_hooks.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/foundation/maze_hooks.hpp"
#include "client/screens/dialogs/character_windows.hpp"
#include "client/screens/dungeon/dungeon_play_window.hpp"
#include "client/screens/main/message_log.hpp"
#include "platform/vbrt/vb_error.hpp"
#include "tests/client/screens/dungeon/dungeon_window_fixture.hpp"
#include "tests/support/param_name.hpp"
#include "tests/support/recording_dungeon.hpp"

#include <gmock/gmock.h>

namespace vxtest {
namespace {

using testing::ElementsAre;

// A dungeon screen whose entry succeeds or not, and whose leaving is recorded.
class EnteringDungeon : public RecordingDungeon {
  public:
    using RecordingDungeon::RecordingDungeon;
    bool enters = true;
    void ActivateDungeon() override {
        RecordingDungeon::ActivateDungeon();
        activated = enters;
    }
    void DeactivateDungeon() override {
        RecordingDungeon::DeactivateDungeon();
        activated = false;
    }
};

struct LoadCase {
    std::string name;
    int activeLevel;
    int activeDead;
    int leaderLevel;
    int leaderDead;
    bool dungeonActive; // the dungeon screen was up before
    std::vector<std::string> calls;
};

// The active character's sight and eye height as the rules hand them to the maze.
class SightRecorder : public vx::MazeHooks {
  public:
    explicit SightRecorder(Journal& j) : j_(j) {}
    void QVSetCharSight(int i) override { j_.push_back("QVSetCharSight " + std::to_string(i)); }
    void QVSetHeightOffset(int i) override { j_.push_back("QVSetHeightOffset " + std::to_string(i)); }

  private:
    Journal& j_;
};

// No monsters about: recomputing the specials asks for them.
class QuietRules : public CastingRules {
  public:
    int monNumMonsters() override { return 0; }
};

// A running view whose camera moves go into the journal.
class JournalCamera : public RecordingRendererExports {
  public:
    explicit JournalCamera(Journal& j) : j_(j) { viewStarted = true; }
    void VXVSetCameraPos(const vxv::Location& l) override {
        j_.push_back("VXVSetCameraPos " + N(l.x) + " " + N(l.y) + " " + N(l.z) + " " + N(l.yaw));
    }

  private:
    Journal& j_;
};

class LoadCharacterWindows : public MainWindowTest, public testing::WithParamInterface<LoadCase> {
  protected:
    QuietRules quietRules;
    vx::ScopedService<vx::RuleHooks> quietSlot{quietRules};
    vx::ScopedService<vx::SpellRuleServices> quietSlotSpells{quietRules};
    Journal journal;
    EnteringDungeon dungeon{journal};
    vx::ScopedService<vx::DungeonHooks> dungeonSlot{dungeon};
    JournalCity city{journal};
    vx::ScopedService<vx::CityHooks> citySlot{city};
    SightRecorder sight{journal};
    vx::ScopedService<vx::MazeHooks> mazeSlot{sight};
    JournalBridge bridge{journal};
    vx::ScopedService<vx::RendererBridge> bridgeSlot{bridge};
    JournalCamera camera{journal};
    vxtest::ScopedRecordingRenderer cameraSlot{camera};
};

TEST_P(LoadCharacterWindows, ScreenByLevelAndDeadState) {
    const LoadCase& c = GetParam();
    auto& party = vx::Party();
    party.ActiveCharacter = 1;
    auto& leader = party.Member(0);
    leader.MazeLevel = static_cast<std::int16_t>(c.leaderLevel);
    leader.DeathState = static_cast<std::int16_t>(c.leaderDead);
    leader.MazeX = 4;
    leader.MazeZ = 6;
    leader.Facing = 3;
    party.Member(1).MazeLevel = static_cast<std::int16_t>(c.activeLevel);
    party.Member(1).DeathState = static_cast<std::int16_t>(c.activeDead);
    dungeon.activated = c.dungeonActive;
    vx::screens::charLoadCharacterWindows();
    // The active character's sight and height reach the maze first, then the screen follows.
    std::vector<std::string> expected{"QVSetCharSight 1", "QVSetHeightOffset 1"};
    expected.insert(expected.end(), c.calls.begin(), c.calls.end());
    EXPECT_EQ(journal, expected);
    EXPECT_TRUE(reports.empty()) << reports.front();
}

INSTANTIATE_TEST_SUITE_P(
    Screens, LoadCharacterWindows,
    testing::Values(
        LoadCase{"AliveInTheCity", 0, 0, 0, 0, false, {"ActivateCity 0"}},
        LoadCase{"AliveInTheCityLeavesAnActiveDungeonUntouched",
                 0,
                 0,
                 0,
                 0,
                 true,
                 {"ActivateCity 0", "VXVSetCameraPos 3 -1 5 0.5", "SetCameraView"}},
        LoadCase{"BelowTheCityLeavesTheDungeon", -1, 0, 0, 0, true, {"DeactivateDungeon", "ActivateCity 0"}},
        LoadCase{"InTheDungeon",
                 2,
                 0,
                 2,
                 0,
                 false,
                 {"ActivateDungeon", "VXVSetCameraPos 3 1 5 0.5", "SetCameraView",
                  // the look around of the room: the position line, three times
                  "ClearDungeonText 0 -1", "AddDungeonText 0 -1 -1 4,6,2 S [ 0 ]", "ClearDungeonText 0 -1",
                  "AddDungeonText 0 -1 -1 4,6,2 S [ 0 ]", "ClearDungeonText 0 -1",
                  "AddDungeonText 0 -1 -1 4,6,2 S [ 0 ]"}},
        LoadCase{"DeadInTheCityWithALivingLeaderThere",
                 0,
                 1,
                 0,
                 0,
                 false,
                 {"ActivateDungeon", "DeactivateDungeon"}},
        LoadCase{"DeadInTheCityWithADeadLeader",
                 0,
                 1,
                 0,
                 1,
                 false,
                 {"ActivateDungeon", "VXVSetCameraPos 3 -1 5 0.5", "SetCameraView"}}),
    ParamName());

class UnloadCharacterWindows : public DungeonWindowTest {
  protected:
    void SetUp() override {
        DungeonWindowTest::SetUp();
        main->picCharData[0].SetVisible(true);
        main->picCharData[1].SetVisible(true);
        mainHooks = std::make_unique<vx::screens::FrmMainHooks>(*main);
        vx::InstallService<vx::MainWindowHooks>(mainHooks.get());
    }
    void TearDown() override {
        vx::InstallService<vx::MainWindowHooks>(nullptr);
        DungeonWindowTest::TearDown();
    }
    std::unique_ptr<vx::screens::FrmMainHooks> mainHooks;
};

TEST_F(UnloadCharacterWindows, ActiveDungeonIsStoppedAndHiddenButStaysLoaded) {
    ASSERT_TRUE(dungeon->ActivateDungeon());
    forms::Form box("frmMessageBox");
    box.Show();
    vx::screens::qvcharUnloadWindows();
    EXPECT_TRUE(dungeon->Loaded());
    EXPECT_FALSE(dungeon->Visible());
    EXPECT_FALSE(dungeon->timAilment.Enabled());
    EXPECT_FALSE(dungeon->timCombat.Enabled());
    EXPECT_FALSE(dungeon->timSounds.Enabled());
    EXPECT_FALSE(dungeon->timAbilityTimer.Enabled());
    EXPECT_FALSE(box.Loaded());
    EXPECT_FALSE(main->picCharData[0].Visible());
    EXPECT_FALSE(main->picCharData[1].Visible());
    EXPECT_EQ(forms::Screen().MousePointer(), forms::vbDefault);
}

TEST_F(UnloadCharacterWindows, WithoutAnActiveDungeonOnlyThePanesAndDialogsGo) {
    // Shown for a party in the city: its Activate event enters without starting anything.
    PlaceParty(2, 3, 0, 1);
    dungeon->Show();
    ASSERT_TRUE(dungeon->Visible());
    ASSERT_FALSE(dungeon->Activated());
    vx::screens::qvcharUnloadWindows();
    EXPECT_TRUE(dungeon->Visible());
    EXPECT_FALSE(main->picCharData[0].Visible());
    EXPECT_FALSE(main->picCharData[1].Visible());
}

class FailingLoadingWindow : public vx::LoadingWindowHooks {
  public:
    void Unload() override { vb::Raise(5, "the loading window went wrong"); }
};

TEST_F(UnloadCharacterWindows, PointerIsRestoredWhenAnErrorEndsIt) {
    FailingLoadingWindow loading;
    vx::ScopedService<vx::LoadingWindowHooks> loadingSlot{loading};
    vx::screens::qvcharUnloadWindows();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("qvcharUnloadWindows"), std::string::npos) << reports[0];
    EXPECT_EQ(forms::Screen().MousePointer(), forms::vbDefault);
    EXPECT_TRUE(main->picCharData[0].Visible()) << "the error ended the procedure";
}

// ---- the dead screen ------------------------------------------------------------------

class DeadScreen : public DungeonWindowTest {
  protected:
    void SetUp() override {
        DungeonWindowTest::SetUp();
        made = std::make_unique<vx::screens::DungeonPlayWindow>(*main, *dungeon);
    }
    std::unique_ptr<vx::screens::DungeonPlayWindow> made;
    vx::screens::DungeonPlayWindow& Screens() { return *made; }
};

TEST_F(DeadScreen, DeadScreenHidesTheViewAndStopsCombatAndBreath) {
    ASSERT_TRUE(dungeon->ActivateDungeon());
    dungeon->picTrap.SetVisible(true);
    Screens().ShowDeadScreen();
    EXPECT_FALSE(dungeon->picMazeWindow.Visible());
    EXPECT_FALSE(dungeon->picTrap.Visible());
    EXPECT_FALSE(dungeon->timCombat.Enabled());
    EXPECT_FALSE(dungeon->timAbilityTimer.Enabled());
    EXPECT_TRUE(dungeon->timAilment.Enabled());
    EXPECT_TRUE(main->picCharData[0].Visible());
    EXPECT_TRUE(main->picCharData[1].Visible());
    Screens().ShowDeadLabel("Rock");
    Screens().ShowWaitButton(true);
    EXPECT_EQ(dungeon->lblDead.Caption(), "Rock");
    EXPECT_TRUE(dungeon->lblDead.Visible());
    Screens().ResumeDungeon();
    EXPECT_TRUE(dungeon->picMazeWindow.Visible());
    EXPECT_FALSE(dungeon->lblDead.Visible());
    EXPECT_FALSE(dungeon->imgWait.Visible());
    EXPECT_TRUE(dungeon->timCombat.Enabled());
    EXPECT_TRUE(dungeon->timAbilityTimer.Enabled());
}

TEST_F(DeadScreen, ClearingTheTextsEmptiesTheFourAreasAndFillsTheBar) {
    ASSERT_TRUE(dungeon->ActivateDungeon());
    for (int area = 0; area <= 4; ++area)
        dungeon->AddDungeonText(area, "line");
    dungeon->prgBreathing.SetVisible(true);
    dungeon->prgBreathing.SetFloodPercent(20);
    view.calls.clear();
    Screens().ClearDungeonTexts();
    EXPECT_EQ(LinesWith(view.calls, "VXVTextAreaClear").size(), 4u);
    EXPECT_FALSE(dungeon->prgBreathing.Visible());
    EXPECT_EQ(dungeon->prgBreathing.FloodPercent(), 100);
}

TEST_F(DeadScreen, ReturnToCityLeavesTheDungeonFirst) {
    ASSERT_TRUE(dungeon->ActivateDungeon());
    journal.clear();
    Screens().ReturnToCity();
    EXPECT_FALSE(dungeon->Activated());
    EXPECT_THAT(journal, ElementsAre("ActivateCity 1"));
}

} // namespace
} // namespace vxtest
