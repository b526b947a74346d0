// The dialogs of play behind the front end: the combat pause and the party options.
#include "client/foundation/graphic_helpers.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/rules/party_state.hpp"
#include "client/screens/front/front_end_screens.hpp"
#include "client/screens/main/main_window_seams.hpp"
#include "tests/client/foundation/foundation_fixture.hpp"
#include "tests/support/param_name.hpp"
#include "tests/support/recording_renderer_exports.hpp"
#include "tests/support/recording_sound_services.hpp"

#include "platform/forms/input.hpp"

#include <filesystem>

namespace vxtest {
namespace {

using vx::screens::FrmPartyOptions;

// Takes the main window's place in receiving keys. It records the key and shift state of each
// call, so a test can tell a key the dialog passed on from one it kept for itself.
class KeyRecorder : public vx::screens::MainWindowSeams {
  public:
    std::vector<std::pair<int, int>> keys;
    bool qvcharProcessKey(int keyCode, int shift) override {
        keys.emplace_back(keyCode, shift);
        // M counts as handled and the other keys do not, so sending M and Q covers both answers.
        return keyCode == 'M';
    }
};

class PlayDialogs : public FoundationTest {
  protected:
    // Both forms are unloaded while the recorders still exist and before the base fixture is torn
    // down. Unloading the pause dialog needs no check, because doing it with nothing loaded is
    // allowed.
    void TearDown() override {
        frontEnd.UnloadCombatPaused();
        if (forms::IsFormLoaded(frontEnd.PartyOptions())) frontEnd.PartyOptions().Unload();
        FoundationTest::TearDown();
    }
    // The flag is set directly, so the later checks see only what the dialog does to it. A failed
    // ASSERT here leaves this helper but not the calling test.
    void Pause() {
        vx::Flags().CombatPaused = true;
        ASSERT_TRUE(frontEnd.ShowCombatPaused());
    }
    static void Members(const std::vector<std::string>& names) {
        auto& party = vx::Party().PartyCharacters;
        party.resize(names.size());
        for (std::size_t i = 0; i < names.size(); ++i)
            party[i].Name = names[i];
    }

    // Members are destroyed in reverse order, so each slot goes before the recorder it refers to,
    // and frontEnd, declared last, goes before them all.
    RecordingSoundServices sounds;
    vx::ScopedService<vx::SoundServices> soundSlot{sounds};
    RecordingRendererExports renderer;
    vxtest::ScopedRecordingRenderer rendererSlot{renderer};
    KeyRecorder keys;
    vx::ScopedService<vx::screens::MainWindowSeams> keysSlot{keys};
    vx::screens::FrontEndScreens frontEnd;
};

// Resuming by the button and by Space does the same.
class PauseResume : public PlayDialogs, public testing::WithParamInterface<std::string> {};

TEST_P(PauseResume, ClearsTheFlagAndRunsTheViewAgain) {
    Pause();
    auto& dialog = frontEnd.CombatPaused();
    ASSERT_TRUE(dialog.Visible());
    if (GetParam() == "Button")
        forms::input::Click(dialog.panCommand);
    else
        forms::input::KeyDown(dialog, ' ');
    EXPECT_FALSE(forms::IsFormLoaded(dialog));
    EXPECT_FALSE(vx::Flags().CombatPaused);
    // The whole list is compared, so resuming must call the export exactly once and showing the
    // dialog must not call it.
    EXPECT_EQ(renderer.Calls("VXVPause"), std::vector<std::string>{"VXVPause 0"});
    EXPECT_TRUE(keys.keys.empty()) << "Space is the dialog's own";
}
INSTANTIATE_TEST_SUITE_P(Ways, PauseResume, testing::Values("Button", "Space"));

TEST_F(PlayDialogs, OtherKeysGoToThePlayCommandsWhilePaused) {
    Pause();
    auto& dialog = frontEnd.CombatPaused();
    forms::input::KeyDown(dialog, 'M', 4);
    forms::input::KeyDown(dialog, 'Q');
    // M keeps its shift value 4 and Q arrives with the default 0. Neither the handled nor the
    // unhandled key closes the dialog.
    EXPECT_EQ(keys.keys, (std::vector<std::pair<int, int>>{{'M', 4}, {'Q', 0}}));
    EXPECT_TRUE(vx::Flags().CombatPaused);
    EXPECT_TRUE(forms::IsFormLoaded(dialog));
}

TEST_F(PlayDialogs, ThePauseKeyAgainUnloadsTheDialog) {
    Pause();
    frontEnd.UnloadCombatPaused();
    EXPECT_FALSE(forms::IsFormLoaded(frontEnd.CombatPaused()));
    frontEnd.UnloadCombatPaused(); // nothing to unload twice
}

TEST_F(PlayDialogs, TheResumeButtonHighlightsWithSound) {
    Pause();
    forms::input::MouseEnter(frontEnd.CombatPaused().panCommand);
    forms::input::MouseExit(frontEnd.CombatPaused().panCommand);
    // Entering plays the one sound; leaving adds none.
    EXPECT_EQ(sounds.Sounds("VXSPlayWave"), std::vector<int>{103});
    vx::graCreateServers();
    reports.clear();
    frontEnd.CombatPaused().Refresh();
    EXPECT_TRUE(
        std::filesystem::exists(forms::input::SaveScreenshot(frontEnd.CombatPaused(), "combat_paused")));
}

TEST_F(PlayDialogs, PartyOptionsMarkTheChoiceAndStoreIt) {
    Members({"Aric", "Bela"});
    // Stored before Load so that selecting the second member later has a value of its own to show.
    vx::screens::PartyOptionOf(1) = 2;
    auto& dialog = frontEnd.PartyOptions();
    dialog.Load();
    EXPECT_EQ(dialog.lblCharacter(0).Caption(), "Aric");
    EXPECT_EQ(dialog.lblCharacter(2).Caption(), "");
    EXPECT_EQ(dialog.imgBuffer(9).ToolTipText(), "Default cast/use Buffer #10");
    EXPECT_EQ(dialog.MarkedAction(), 0);
    // Actions and buffers share one stored number, with buffers placed 3 higher: buffer 3 is
    // stored as 6, while action 1 is stored as 1. Marking one kind therefore sets the other to -1.
    forms::input::Click(dialog.imgBuffer(3));
    EXPECT_EQ(vx::screens::PartyOptionOf(0), 6);
    EXPECT_EQ(dialog.MarkedBuffer(), 3);
    EXPECT_EQ(dialog.MarkedAction(), -1);
    forms::input::Click(dialog.imgCharCommand(1));
    EXPECT_EQ(vx::screens::PartyOptionOf(0), 1);
    EXPECT_EQ(dialog.MarkedBuffer(), -1);
    EXPECT_EQ(dialog.MarkedAction(), 1);
    EXPECT_EQ(sounds.Sounds("VXSPlayWave"), (std::vector<int>{132, 132}));
    forms::input::Click(dialog.lblCharacter(1));
    EXPECT_EQ(dialog.SelectedMember(), 1);
    EXPECT_TRUE(dialog.lblCharacter(1).FontBold());
    EXPECT_FALSE(dialog.lblCharacter(0).FontBold());
    EXPECT_EQ(dialog.MarkedAction(), 2);
    // This label exists, but the party has two members, so the selection stays at 1.
    forms::input::Click(dialog.lblCharacter(3));
    EXPECT_EQ(dialog.SelectedMember(), 1) << "beyond the party nothing happens";
    EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST_F(PlayDialogs, PartyOptionsWaitUntilClosedAndReopenAtTheFirstMember) {
    Members({"Aric", "Bela"});
    auto& dialog = frontEnd.PartyOptions();
    // ShowPartyOptions returns only after the dialog closes, so the clicks must come from the pump
    // while it waits. Without the closing click the call would keep waiting. The visibility check
    // skips pumps outside the time the dialog is shown.
    pump.onPump = [&] {
        if (!dialog.Visible()) return;
        forms::input::Click(dialog.lblCharacter(1));
        forms::input::SaveScreenshot(dialog, "party_options");
        forms::input::Click(dialog.imgCommand);
    };
    EXPECT_TRUE(frontEnd.ShowPartyOptions());
    EXPECT_FALSE(forms::IsFormLoaded(dialog));
    dialog.Load();
    EXPECT_EQ(dialog.SelectedMember(), 0);
}

} // namespace
} // namespace vxtest
