// The chest panel over the dungeon view as the screen shows it, with the shipped pictures: every
// trap's name, odds, locked and disarmed picture whole in its image and nothing drawn over it,
// and the panel above the combat text at every height of the view. A picture of the panel with
// a "Poison Gas" trap under the test-shots folder ("chest_panel-...").
#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/graphic_helpers.hpp"
#include "client/monsters/chest_panel.hpp"
#include "client/screens/dungeon/dungeon_texts.hpp"
#include "platform/forms/input.hpp"
#include "tests/client/screens/dungeon/dungeon_window_fixture.hpp"
#include "tests/support/rendered_check.hpp"
#include "tools/content/interface_pictures.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using vx::DungeonHooks;

constexpr int kDisarmedPicture = 3033;

class ChestPanelScreen : public vxtest::DungeonWindowTest {
  protected:
    // The shipped pictures, as a player sees them.
    void BeforeMainWindow() override {
        ASSERT_TRUE(vx::graCreateServers()) << (reports.empty() ? "" : reports.front());
        reports.clear();
    }
    void SetUp() override {
        DungeonWindowTest::SetUp();
        ASSERT_TRUE(dungeon->ActivateDungeon());
        hooks->SetChestControlVisible(DungeonHooks::kChestPanel, true);
    }
    // The panel as the chest's look shows it: a trap with its odds, or the locked picture alone.
    void ShowTrap(int trapPicture, int oddsPicture) {
        hooks->SetChestControlVisible(DungeonHooks::kChestLocked, false);
        hooks->SetChestGraphic(DungeonHooks::kChestTrap, trapPicture);
        hooks->SetChestGraphic(DungeonHooks::kChestDisarm, oddsPicture);
        hooks->SetChestCaption("27/85%");
        for (int control : {DungeonHooks::kChestLabel, DungeonHooks::kChestTrap, DungeonHooks::kChestDisarm})
            hooks->SetChestControlVisible(control, true);
    }
    void ShowLocked(int picture) {
        for (int control : {DungeonHooks::kChestLabel, DungeonHooks::kChestTrap, DungeonHooks::kChestDisarm})
            hooks->SetChestControlVisible(control, false);
        hooks->SetChestGraphic(DungeonHooks::kChestLocked, picture);
        hooks->SetChestControlVisible(DungeonHooks::kChestLocked, true);
    }
    std::string Faults(const std::string& what) {
        std::ostringstream out;
        for (const auto& fault : vxtest::PictureFaults(*dungeon))
            out << "\n  " << what << ": " << fault;
        return out.str();
    }
};

TEST_F(ChestPanelScreen, EveryPictureOfThePanelShowsWholeWithNothingOverIt) {
    std::string faults;
    for (int kind = 0; kind < 18; ++kind) {
        const std::string trap = "trap " + std::to_string(kind);
        // Each odds picture beside a trap, then the trap disarmed and the trap gone off.
        ShowTrap(vx::kTrapGraphic + kind, vx::kOddsGraphic + kind % 7);
        faults += Faults(trap + " odds " + std::to_string(kind % 7));
        ShowTrap(vx::kTrapGraphic + kind, kDisarmedPicture);
        faults += Faults(trap + " disarmed");
        ShowTrap(vx::kTrapGraphic + kind, vx::content::kTrapSprungBase + kind);
        faults += Faults(trap + " gone off");
    }
    for (int picture : {vx::kLockedGraphic, vx::kUnseenChestGraphic}) {
        ShowLocked(picture);
        faults += Faults("locked picture " + std::to_string(picture));
    }
    EXPECT_EQ(faults, "");

    ShowTrap(vx::kTrapGraphic + 1, vx::kOddsGraphic + 4);
    forms::DoEvents();
    forms::input::SaveScreenPicture(*dungeon, "chest_panel-poison_gas");
    // The odds text beside the trap's name, clear of it.
    const auto right = [](const forms::Visual& v) { return v.Left() + v.Width(); };
    EXPECT_LE(right(dungeon->imgTrap), dungeon->lblTrap.Left());
    EXPECT_LE(dungeon->imgTrap.Top() + dungeon->imgTrap.Height(), dungeon->imgDisarm.Top());
}

// The designed view and views lower and higher, as the main window sizes the dungeon on the
// screens the program runs on: the panel's bottom never reaches the combat text's top, and at the
// designed height and above the panel stands where it was designed.
TEST_F(ChestPanelScreen, StaysAboveTheCombatTextAtEveryHeightOfTheView) {
    const float top = vx::screens::TextAreaOf(vx::screens::kTextCombat, -1).top;
    for (const float height : {5910.0f, 5580.0f, 4800.0f, 7000.0f, 11000.0f}) {
        dungeon->Move(0, 0, 8715, height);
        forms::DoEvents();
        const auto& panel = dungeon->picTrap;
        EXPECT_GE(panel.Top(), 0) << height;
        EXPECT_LE(panel.Top() + panel.Height(), top * dungeon->Height()) << height;
        if (height >= 5910.0f) {
            EXPECT_EQ(panel.Top(), vx::screens::kChestPanelTop) << height;
        }
    }
}

} // namespace
