// The welcome screen, the about box and the credits driven headless.
#include "client/data/game_tables.hpp"
#include "client/foundation/graphic_helpers.hpp"
#include "client/screens/front/frm_about.hpp"
#include "client/screens/front/frm_welcome.hpp"
#include "client/screens/front/front_end_screens.hpp"
#include "tests/client/foundation/foundation_fixture.hpp"
#include "tests/support/recording_sound_services.hpp"

#include "platform/forms/input.hpp"
#include "platform/vbrt/clock_random.hpp"

#include <filesystem>

namespace vxtest {
namespace {

// Holds the front end that owns the welcome screen and replaces its pause with one that records
// the length and moves the game clock, so no test waits in real time.
class WelcomeAbout : public FoundationTest {
  protected:
    void SetUp() override {
        FoundationTest::SetUp();
        vb::SetClock(45000.5);
        // The caption is read inside the pause, the one moment that shows what was on screen with
        // the first picture. The function keeps a pointer to this fixture, so it must not outlive
        // it.
        vx::screens::FrmWelcome::SetPause([this](double seconds) {
            pauses.push_back(seconds);
            versionDuringPause = frontEnd.Welcome().lblVersion.Caption();
            vb::AdvanceClock(seconds);
        });
    }
    void TearDown() override {
        // The pause is held by the class and not by one window, so it would otherwise still point
        // to this fixture in the next test.
        vx::screens::FrmWelcome::SetPause(nullptr);
        frontEnd.UnloadWelcome();
        FoundationTest::TearDown();
    }

    RecordingSoundServices sounds;
    vx::ScopedService<vx::SoundServices> soundSlot{sounds};
    forms::MdiForm main{"frmMain"};
    vx::screens::FrontEndScreens frontEnd;
    std::vector<double> pauses;
    std::string versionDuringPause = "unset";
};

TEST_F(WelcomeAbout, TheWelcomeScreenHoldsItsFirstPictureThenShowsVersionAndLegalLines) {
    frontEnd.ShowWelcome(false);
    auto& welcome = frontEnd.Welcome();
    ASSERT_TRUE(forms::IsFormLoaded(welcome));
    // Exactly one pause, two seconds long.
    EXPECT_EQ(pauses, std::vector<double>{2.0});
    EXPECT_EQ(versionDuringPause, "") << "the lines are filled after the first picture";
    EXPECT_EQ(welcome.lblVersion.Caption(), "Version 1.00v3 (319) (4/7/00)");
    EXPECT_EQ(welcome.lblInfo.Caption(), vx::screens::LegalNotice() + "\r\n" + vx::screens::Trademarks());
    // The width is kept in twips: 800 pixels at 15 twips a pixel, for example, make 12000.
    EXPECT_FLOAT_EQ(welcome.Width(), 800 * forms::Screen().TwipsPerPixelX());
    EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST_F(WelcomeAbout, TheLoadingLineShowsOnlyWhileTheWelcomeScreenIsUp) {
    // Called before the welcome screen is up, this must not load the form as a side effect.
    frontEnd.ShowLoadingLabel("Creating Hall File...");
    EXPECT_FALSE(forms::IsFormLoaded(frontEnd.Welcome()));
    frontEnd.ShowWelcome(false);
    frontEnd.ShowLoadingLabel("Loading System Vexmor");
    EXPECT_EQ(frontEnd.Welcome().lblLoading.Caption(), "Loading System Vexmor");
    vx::graCreateServers();
    reports.clear();
    // Sets the picture by hand once the graphics servers exist, so that the saved image shows it.
    frontEnd.Welcome().SetPicture(vx::GetGraphic("UI", 2021));
    forms::DoEvents();
    EXPECT_TRUE(std::filesystem::exists(forms::input::SaveScreenshot(frontEnd.Welcome(), "welcome_screen")));
    frontEnd.UnloadWelcome();
    EXPECT_FALSE(forms::IsFormLoaded(frontEnd.Welcome()));
}

TEST_F(WelcomeAbout, TheAboutBoxShowsItsFixedVersionAndClosesWithItsButton) {
    vx::screens::FrmAbout about;
    // Runs while RunGameDialog waits. Turns before the form is loaded are skipped, and the click
    // on the close button is what lets the dialog end.
    pump.onPump = [&] {
        if (!forms::IsFormLoaded(about)) return;
        EXPECT_EQ(about.lblVersion.Caption(), "Version 1.00v3 (Last Edited 4/7/00)");
        forms::input::SaveScreenshot(about, "about_box");
        forms::input::Click(about.panCommand(vx::screens::FrmAbout::kClose));
    };
    vx::RunGameDialog(about);
    EXPECT_FALSE(forms::IsFormLoaded(about));
    EXPECT_EQ(sounds.Sounds("VXSPlayWave"), std::vector<int>{132});
}

// Entering and leaving the button give one sound between them, not two.
TEST_F(WelcomeAbout, TheButtonsHoverWithSound) {
    vx::screens::FrmAbout about;
    about.Load();
    forms::input::MouseEnter(about.panCommand(0));
    forms::input::MouseExit(about.panCommand(0));
    EXPECT_EQ(sounds.Sounds("VXSPlayWave"), std::vector<int>{103});
}

TEST_F(WelcomeAbout, TheCreditsPlayARandomSoundEveryTickUntilClosed) {
    // Fixes the range of the random sounds: with a count of 5 they must lie between 0 and 3.
    vx::Tables().sound.SoundCount = 5;
    vx::screens::FrmAbout about;
    // The same form the credits button opens, fetched beforehand so the pump handler can watch for
    // it to load.
    auto& credits = about.Credits();
    int ticks = 0;
    pump.onPump = [&] {
        if (!forms::IsFormLoaded(credits)) return;
        // Fires the timer by hand once per turn, twenty times, and then closes the credits with a
        // click. Without that last click the credits would stay up and the test would not return.
        if (ticks < 20) {
            EXPECT_TRUE(forms::input::Tick(credits.timAnimate));
            ++ticks;
            return;
        }
        forms::input::Click(credits.panCommand);
    };
    about.Load();
    forms::input::Click(about.panCommand(vx::screens::FrmAbout::kCredits));
    EXPECT_FALSE(forms::IsFormLoaded(credits));
    EXPECT_FALSE(credits.timAnimate.Running()) << "the timer runs only while the credits are up";
    EXPECT_TRUE(forms::IsFormLoaded(about)) << "back in the about box";
    // Twenty-one sounds in total also means that the click closing the credits adds none.
    const auto played = sounds.Sounds("VXSPlayWave");
    // The click, then twenty random sounds among 0 to n - 2.
    ASSERT_EQ(played.size(), 21u);
    EXPECT_EQ(played[0], 132);
    // Starts at 1 to pass over the click that opened the credits, whose number lies outside the
    // random range.
    for (std::size_t i = 1; i < played.size(); ++i) {
        EXPECT_GE(played[i], 0);
        EXPECT_LE(played[i], 3);
    }
    about.Unload();
}

} // namespace
} // namespace vxtest
