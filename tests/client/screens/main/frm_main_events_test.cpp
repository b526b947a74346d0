// frmMain's window events: the load's "could be a fatal error" question (Yes goes on, No
// ends the program), the Resize event minimised and restored, the Activate event's focus
// with its errors passed over, and UpdateLoadedForms fitting the child screens.
#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/form_layout.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/rules/game_time.hpp"
#include "client/rules/party_state.hpp"
#include "client/screens/main/frm_main.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "tests/client/screens/main/main_window_fixture.hpp"
#include "tests/support/recording_sound_services.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

using vx::screens::FrmMain;

class PlaceMusic : public vxtest::RecordingSoundServices {
  public:
    // Counts the requests for the place's music, which the resize test reads after restoring the
    // window.
    int placeTracks = 0;
    void modPlayPlaceTrack() override { ++placeTracks; }
};

class EventDungeon : public vx::DungeonHooks {
  public:
    forms::Form form{"frmDungeonMain"};
    // Built on the form, so the form has to be declared first.
    forms::PictureBox view{form, "picMazeWindow"};
    bool brokenView = false;
    forms::Form* Form() override { return &form; }
    forms::Visual* MazeWindow() override {
        // Raises an error in place of returning the view, for the test that the Activate event
        // passes it over.
        if (brokenView) vb::Raise(vb::ErrInvalidCall);
        return &view;
    }
};

class MainEvents : public vxtest::FoundationTest {
  protected:
    void SetUp() override {
        FoundationTest::SetUp();
        main = vxtest::OpenMainWindow();
        dungeon.form.SetMDIChild(true);
    }
    void TearDown() override {
        // The dungeon's form is a child of the main window, so it is unloaded before that window
        // closes.
        dungeon.form.Unload();
        vxtest::CloseMainWindow(main);
        FoundationTest::TearDown();
    }
    std::unique_ptr<FrmMain> main;
    PlaceMusic sounds;
    vx::ScopedService<vx::SoundServices> soundSlot{sounds};
    EventDungeon dungeon;
    vx::ScopedService<vx::DungeonHooks> dungeonSlot{dungeon};
};

TEST_F(MainEvents, ALoadErrorAsksAndYesGoesOn) {
    // 6 is the Yes button of a Windows message box; the next test answers 7, which is No.
    boxes.answers = {"6"};
    vx::Flags().ErrorLogEnabled = true;
    std::filesystem::create_directories(std::filesystem::path(vx::ErrorLogPath()).parent_path());
    bool next = false;
    // RunLoadStep runs the function it is given, turns an error into the question and returns
    // whether loading goes on. The second step succeeds and asks nothing, so one answer is enough
    // and one box is counted.
    EXPECT_TRUE(main->RunLoadStep([] { vb::Raise(vb::ErrOverflow); }));
    EXPECT_TRUE(main->RunLoadStep([&] { next = true; }));
    EXPECT_TRUE(next);
    ASSERT_EQ(boxes.asked.size(), 1u);
    // The box carries no routine name; the error log does.
    EXPECT_EQ(boxes.asked[0].prompt, "Overflow.  This could be a fatal error.  Continue?");
    std::ifstream log(vx::ErrorLogPath(), std::ios::binary);
    const std::string logged((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(logged.find("Error 'Overflow' occurred in (VEXMOR)frmMain:MDIForm_Load"), std::string::npos)
        << logged;
    EXPECT_EQ(boxes.asked[0].title, "Error!");
    // 52 is 4 + 48, the Yes and No buttons with the exclamation icon.
    EXPECT_EQ(boxes.asked[0].flags, 52);
    EXPECT_TRUE(vxtest::EndProgramRequests().empty());
    EXPECT_TRUE(forms::IsFormLoaded(*main));
}

TEST_F(MainEvents, NoEndsTheProgramAndUnloadsTheWindow) {
    boxes.answers = {"7"};
    EXPECT_FALSE(main->RunLoadStep([] { vb::Raise(vb::ErrOverflow); }));
    EXPECT_TRUE(vx::Flags().ShuttingDown) << "the program ends";
    EXPECT_FALSE(forms::IsFormLoaded(*main));
}

TEST_F(MainEvents, MinimisingStopsTheSoundAndRestoringPlaysThePlacesMusic) {
    vx::Flags().SoundStarted = true;
    main->SetWindowState(forms::vbMinimized);
    // The event is called by hand after each change of state, so the test does not rely on the
    // window raising it.
    main->OnResize();
    EXPECT_TRUE(vx::Flags().GameMinimized);
    EXPECT_EQ(sounds.placeTracks, 0);
    main->SetWindowState(forms::vbNormal);
    main->OnResize();
    EXPECT_FALSE(vx::Flags().GameMinimized);
    // At least one and not exactly one, so a Resize raised by the state change itself would not
    // fail the test.
    EXPECT_GE(sounds.placeTracks, 1);
}

TEST_F(MainEvents, TimeSpentMinimisedIsNotPlayTime) {
    auto& party = vx::Party();
    party.PartyTimeMarks.assign(1, 0);
    // The clock counts in days, so 36000 of 86400 seconds puts it at ten in the morning. Neither
    // advance below comes near midnight.
    vb::SetClock(45000 + 36000.0 / 86400);
    vx::qvcharUpdateTime(); // sets the mark
    main->SetWindowState(forms::vbMinimized);
    main->OnResize();
    // The ten minutes pass between the two Resize events. Were they counted, they would add 600 *
    // 10000 to the statistic.
    vb::AdvanceClock(600);
    vx::qvcharUpdateTime();
    EXPECT_EQ(party.Member(0).Statistics[5], 0) << "ten minutes minimised";
    main->SetWindowState(forms::vbNormal);
    main->OnResize();
    vb::AdvanceClock(60);
    vx::qvcharUpdateTime();
    // The statistic counts ten-thousandths of a second, so the 60 seconds after the restore make
    // 600000, with nothing added for the ten minutes before.
    EXPECT_EQ(party.Member(0).Statistics[5], 60 * 10000) << "a minute played after the restore";
}

TEST_F(MainEvents, ActivatingGivesTheViewTheFocusAndPassesOverItsErrors) {
    vx::Party().Member(0).MazeLevel = 1;
    dungeon.form.Load();
    // Set after the form is loaded, so that the view fails when the event asks for it. The error
    // must neither escape OnActivate nor appear in reports.
    dungeon.brokenView = true;
    main->OnActivate();
    EXPECT_TRUE(reports.empty());
}

TEST_F(MainEvents, UpdateLoadedFormsFillsTheDungeonAndCentresOtherScreens) {
    main->SizeMainForm();
    // Both panels are shown before the fitting, because the free area is what they leave over: the
    // first takes from the width and the second from the height.
    main->picCharData[0].SetVisible(true);
    main->picCharData[1].SetVisible(true);
    forms::DoEvents();
    dungeon.form.Load();
    dungeon.form.Show();
    forms::Form child("frmSmallChild");
    child.SetMDIChild(true);
    child.Load();
    // Starts in the corner and smaller than the free area, so the centred position can only come
    // from the fitting, and its size must not grow to fill the space.
    child.Move(0, 0, 3000, 2000);
    child.Show();
    vx::screens::FrmMainHooks hooks(*main);
    vx::ScopedService<vx::MainWindowHooks> hooksSlot{hooks};
    EXPECT_TRUE(main->UpdateLoadedForms());
    const float left = main->picCharData[0].Width();
    const float freeWidth = main->ScaleWidth() - left;
    const float freeHeight = main->ScaleHeight() - main->picCharData[1].Height();
    EXPECT_NEAR(dungeon.form.Width(), freeWidth, 30);
    EXPECT_NEAR(dungeon.form.Height(), freeHeight, 30);
    // A child's position counts from the edge of the free area, so its middle is compared with
    // half the free width and no panel width is added.
    EXPECT_NEAR(child.Left() + child.Width() / 2, freeWidth / 2, 30) << "centred in the free area";
    EXPECT_LT(child.Width(), freeWidth) << "a screen that fits is not stretched";
    child.Unload();
}

} // namespace
