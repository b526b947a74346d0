// The character windows of play on the real dungeon and city windows: which screen comes up
// for the active character's level and dead state, what closing them does, and the dead screen
// on the dungeon window.
#include "client/foundation/graphic_helpers.hpp"
#include "client/foundation/loading_window_hooks.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/maze/automap_file.hpp"
#include "client/screens/city/frm_city_main.hpp"
#include "client/screens/dialogs/character_windows.hpp"
#include "client/screens/dungeon/dungeon_play_window.hpp"
#include "client/screens/main/message_log.hpp"
#include "platform/vbrt/vb_error.hpp"
#include "tests/client/screens/city/city_pictures.hpp"
#include "tests/client/screens/dungeon/dungeon_window_fixture.hpp"
#include "tests/support/param_name.hpp"

#include <gmock/gmock.h>

namespace vxtest {
namespace {

using testing::ElementsAre;

// The real dungeon window and the real city hub over the main window: the city's picture
// packs (with the dungeon window's portrait bars and chest panel) written before the main
// window loads, its graphic servers made after; the view runs. The party is the main window's
// two without companions: Arin leads, Bela plays, both at the dungeon fixture's cell.
class PlayWindowsTest : public DungeonWindowTest, public CityPictures {
  protected:
    void SetUp() override {
        // The number list names the pictures the packs must hold; the chest panel is added to the
        // city's own.
        WritePacks(dir.folder() + "packs/", {1604, 1605, 1606, 1607, 1608, vx::screens::kChestPanelGraphic});
        DungeonWindowTest::SetUp();
        ASSERT_TRUE(vx::graCreateServers()) << (reports.empty() ? "" : reports.front());
        auto& party = vx::Party();
        // The second member begins as a copy of the first, which puts both in the same cell; only
        // the name and the user key are then changed.
        party.PartyCharacters.push_back(party.Member(0));
        party.Member(1).Name = vx::PadText("Bela", 30);
        party.Member(1).UserKey = 2;
        party.ActiveCharacter = 1;
        // A MonsterType of -1 marks a companion slot as empty. It is set after the copy so that
        // both members are covered.
        for (auto& member : party.PartyCharacters)
            for (auto& companion : member.Companions)
                companion.MonsterType = -1;
        vx::Flags().RendererStarted = true;
        WriteEmptyCharacterFile();
        // As in play, the automap file is open for the panes the city refreshes.
        ASSERT_NE(vx::mazOpenAutomapFile(), 0);
        // Both panes are shown here so that a test can tell they were hidden by the call it makes.
        main->picCharData[0].SetVisible(true);
        main->picCharData[1].SetVisible(true);
        city = std::make_unique<vx::screens::FrmCityMain>();
    }
    // The city goes before the dungeon fixture is torn down because it stands over that fixture's
    // main window. The pictures are forgotten last, once no window uses them.
    void TearDown() override {
        if (forms::IsFormLoaded(*city)) city->Unload();
        city.reset();
        vx::CloseAutomapFile();
        DungeonWindowTest::TearDown();
        Forget();
    }
    bool CityShown() const { return forms::IsFormLoaded(*city) && city->Visible(); }
    std::unique_ptr<vx::screens::FrmCityMain> city;
};

// Levels and dead states for the active member and for the leader are separate because the screen
// can depend on both. Level 0 is the city, 2 is in the dungeon, and -1 also leads to the city.
struct LoadCase {
    std::string name;
    int activeLevel;
    int activeDead;
    int leaderLevel;
    int leaderDead;
    bool dungeonActive; // the dungeon screen was up before
    // What comes up: the dungeon screen entered (timers running), the dungeon screen shown
    // (entered or the dead screen), the city hub shown.
    bool entered;
    bool dungeonShown;
    bool cityShown;
};

class LoadCharacterWindows : public PlayWindowsTest, public testing::WithParamInterface<LoadCase> {};

TEST_P(LoadCharacterWindows, ScreenByLevelAndDeadState) {
    const LoadCase& c = GetParam();
    auto& party = vx::Party();
    // Done before the levels below are changed, so the screen is entered from the fixture's own
    // cell and the call under test then finds it already running.
    if (c.dungeonActive) {
        ASSERT_TRUE(dungeon->ActivateDungeon()) << (reports.empty() ? "" : reports.front());
    }
    auto& leader = party.Member(0);
    leader.MazeLevel = static_cast<std::int16_t>(c.leaderLevel);
    leader.DeathState = static_cast<std::int16_t>(c.leaderDead);
    party.Member(1).MazeLevel = static_cast<std::int16_t>(c.activeLevel);
    party.Member(1).DeathState = static_cast<std::int16_t>(c.activeDead);
    // A single distinctive colour, so a pixel read back from the dungeon window shows whose
    // picture it took.
    const auto background = forms::Picture::FromPixels(2, 2, std::vector<std::uint32_t>(4, 0x123456u));
    main->SetPicture(background);
    // Drops the lines written by an earlier activation; the camera lines checked below must come
    // from the call under test.
    journal.clear();
    vx::screens::charLoadCharacterWindows();
    EXPECT_TRUE(reports.empty()) << reports.front();
    // The activated state and the combat and ability timers share one expectation. Visibility has
    // its own, because the dead screen shows the window without entering it.
    EXPECT_EQ(dungeon->Activated(), c.entered);
    EXPECT_EQ(dungeon->timCombat.Enabled(), c.entered);
    EXPECT_EQ(dungeon->timAbilityTimer.Enabled(), c.entered);
    EXPECT_EQ(forms::IsFormLoaded(*dungeon) && dungeon->Visible(), c.dungeonShown);
    EXPECT_EQ(CityShown(), c.cityShown);
    // An entered screen takes the main window's background and the view stands at the
    // leader's cell (facing east), the dungeon's entry where the city took the party in.
    if (c.entered) {
        ASSERT_FALSE(dungeon->MainBackground().IsNothing());
        // The mask drops the top byte, leaving the three colour bytes to compare.
        EXPECT_EQ(dungeon->MainBackground().Pixel(0, 0) & 0xFFFFFF, 0x123456u);
        const auto cameras = LinesWith(journal, "VXVSetCameraPos");
        ASSERT_FALSE(cameras.empty());
        // Cells count from 1 and camera coordinates from 0, so each is one less: a leader on level
        // 2 gives a middle coordinate of 1. It is the leader's cell, although the other member is
        // active.
        EXPECT_EQ(cameras.back(), "VXVSetCameraPos " + N(leader.MazeX - 1) + " " + N(leader.MazeLevel - 1) +
                                      " " + N(leader.MazeZ - 1) + " 0.25");
        // The view has to be set after the position, so it must be the last line of the journal.
        EXPECT_EQ(journal.back(), "SetCameraView");
    } else {
        EXPECT_TRUE(dungeon->MainBackground().IsNothing());
    }
}

// With a running dungeon, level 0 leaves its screen up beside the city, while level -1 stops and
// hides it. For a dead active member in the city the leader decides: a living one brings up
// neither window, a dead one the dead screen.
INSTANTIATE_TEST_SUITE_P(
    Screens, LoadCharacterWindows,
    testing::Values(LoadCase{"AliveInTheCity", 0, 0, 0, 0, false, false, false, true},
                    LoadCase{"AliveInTheCityLeavesAnActiveDungeonUntouched", 0, 0, 0, 0, true, true, true,
                             true},
                    LoadCase{"BelowTheCityLeavesTheDungeon", -1, 0, 0, 0, true, false, false, true},
                    LoadCase{"InTheDungeon", 2, 0, 2, 0, false, true, true, false},
                    LoadCase{"DeadInTheCityWithALivingLeaderThere", 0, 1, 0, 0, false, false, false, false},
                    LoadCase{"DeadInTheCityWithADeadLeader", 0, 1, 0, 1, false, false, true, false}),
    ParamName());

class UnloadCharacterWindows : public PlayWindowsTest {
  protected:
    void SetUp() override {
        PlayWindowsTest::SetUp();
        // Passes main window calls on to the real window, so the hidden panes can be checked on
        // it. TearDown takes the service out before the base fixture goes.
        mainHooks = std::make_unique<vx::screens::FrmMainHooks>(*main);
        vx::InstallService<vx::MainWindowHooks>(mainHooks.get());
    }
    void TearDown() override {
        vx::InstallService<vx::MainWindowHooks>(nullptr);
        PlayWindowsTest::TearDown();
    }
    std::unique_ptr<vx::screens::FrmMainHooks> mainHooks;
};

TEST_F(UnloadCharacterWindows, ActiveDungeonIsStoppedAndHiddenButStaysLoaded) {
    ASSERT_TRUE(dungeon->ActivateDungeon());
    // A plain form under the message box's name plays an open dialog, which the unloading has to
    // close as well.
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

TEST_F(UnloadCharacterWindows, TheCityHubIsUnloaded) {
    PlaceParty(2, 3, 0, 1);
    // Activated for real, since the unloading is expected to remove a loaded hub, not just hide
    // it.
    ASSERT_TRUE(city->ActivateCity(false)) << (reports.empty() ? "" : reports.front());
    ASSERT_TRUE(CityShown());
    vx::screens::qvcharUnloadWindows();
    EXPECT_FALSE(forms::IsFormLoaded(*city));
    EXPECT_FALSE(main->picCharData[0].Visible());
    EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST_F(UnloadCharacterWindows, WithoutAnActiveDungeonOnlyThePanesAndDialogsGo) {
    // Shown for a party in the city: its Activate event enters without starting anything.
    PlaceParty(2, 3, 0, 1);
    dungeon->Show();
    ASSERT_TRUE(dungeon->Visible());
    ASSERT_FALSE(dungeon->Activated());
    vx::screens::qvcharUnloadWindows();
    // Still visible, because the stop and hide follow Activated() and not whether the window is
    // showing.
    EXPECT_TRUE(dungeon->Visible());
    EXPECT_FALSE(main->picCharData[0].Visible());
    EXPECT_FALSE(main->picCharData[1].Visible());
}

class FailingLoadingWindow : public vx::LoadingWindowHooks {
  public:
    // Raises from inside qvcharUnloadWindows, which unloads the loading window on its way.
    void Unload() override { vb::Raise(5, "the loading window went wrong"); }
};

TEST_F(UnloadCharacterWindows, PointerIsRestoredWhenAnErrorEndsIt) {
    FailingLoadingWindow loading;
    vx::ScopedService<vx::LoadingWindowHooks> loadingSlot{loading};
    vx::screens::qvcharUnloadWindows();
    // The error is caught and reported once under the procedure's name instead of reaching the
    // caller. The mouse pointer is restored all the same, but the panes stay visible because the
    // failure comes before they are hidden.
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
        // Built after the base SetUp because it is handed the main and dungeon windows that the
        // fixture makes.
        made = std::make_unique<vx::screens::DungeonPlayWindow>(*main, *dungeon);
    }
    std::unique_ptr<vx::screens::DungeonPlayWindow> made;
    vx::screens::DungeonPlayWindow& Screens() { return *made; }
};

TEST_F(DeadScreen, DeadScreenHidesTheViewAndStopsCombatAndBreath) {
    ASSERT_TRUE(dungeon->ActivateDungeon());
    // Shown first, so that finding it hidden afterwards says something about ShowDeadScreen().
    dungeon->picTrap.SetVisible(true);
    Screens().ShowDeadScreen();
    EXPECT_FALSE(dungeon->picMazeWindow.Visible());
    EXPECT_FALSE(dungeon->picTrap.Visible());
    EXPECT_FALSE(dungeon->timCombat.Enabled());
    EXPECT_FALSE(dungeon->timAbilityTimer.Enabled());
    // The ailment timer keeps running on the dead screen; only combat and the ability timer stop,
    // and ResumeDungeon() starts those two again.
    EXPECT_TRUE(dungeon->timAilment.Enabled());
    EXPECT_TRUE(main->picCharData[0].Visible());
    EXPECT_TRUE(main->picCharData[1].Visible());
    Screens().ShowDeadLabel("Rock");
    Screens().ShowWaitButton(true);
    EXPECT_EQ(dungeon->lblDead.Caption(), "Rock");
    EXPECT_TRUE(dungeon->lblDead.Visible());
    // Undoes the dead screen in one call: the maze view returns and both the label and the wait
    // button disappear.
    Screens().ResumeDungeon();
    EXPECT_TRUE(dungeon->picMazeWindow.Visible());
    EXPECT_FALSE(dungeon->lblDead.Visible());
    EXPECT_FALSE(dungeon->imgWait.Visible());
    EXPECT_TRUE(dungeon->timCombat.Enabled());
    EXPECT_TRUE(dungeon->timAbilityTimer.Enabled());
}

TEST_F(DeadScreen, ClearingTheTextsEmptiesTheFourAreasAndFillsTheBar) {
    ASSERT_TRUE(dungeon->ActivateDungeon());
    // Five areas, 0 to 4, receive a line, yet clearing is expected to make exactly four clear
    // calls.
    for (int area = 0; area <= 4; ++area)
        dungeon->AddDungeonText(area, "line");
    dungeon->prgBreathing.SetVisible(true);
    // Any value below 100 would do: the bar must end both hidden and full, so it starts visible at
    // 20.
    dungeon->prgBreathing.SetFloodPercent(20);
    // Forgets the calls made while adding the lines, so the count covers the clearing alone.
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
    // The whole journal is compared, so the return makes exactly one city activation and nothing
    // else is recorded, while the dungeon is no longer active.
    EXPECT_THAT(journal, ElementsAre("ActivateCity 1"));
}

} // namespace
} // namespace vxtest
