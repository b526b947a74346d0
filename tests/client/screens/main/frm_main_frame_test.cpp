// frmMain's frame: the 800 x 600 client area with a fixed frame, the caption, the layouts
// that modConfigureUI chooses (forced, normal, full size) with the border textures and the
// automap and party pictures it moves, and the close request by unload mode.
#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/settings.hpp"
#include "client/presentation/view_bridge.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rules_services.hpp"
#include "client/screens/main/frm_main.hpp"
#include "client/systems/lifecycle_state.hpp"
#include "platform/forms/input.hpp"
#include "platform/winapi/windows.hpp"
#include "tests/client/screens/main/main_window_fixture.hpp"
#include "tests/support/param_name.hpp"
#include "tests/support/recording_sound_services.hpp"
#include "tests/support/small_maze.hpp"

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>

namespace {

using vx::screens::FrmMain;

// Keeps the texture numbers in call order, so a test can compare the whole list and notice a
// border that is set twice or not at all.
class BorderRecorder : public vx::RendererViewExports {
  public:
    int VXVSetBorderTexture(int texture) override {
        borders.push_back(texture);
        return 1;
    }
    std::vector<int> borders;
};

// The dungeon window as the layout sees it: a child form with four of each party picture.
class LayoutDungeon : public vx::DungeonHooks {
  public:
    // Lays the four pictures of a part 600 twips apart, with tops at 0, 600, 1200 and 1800. Parts
    // 0 and 3 are 720 high and the others 180, so the stacking test can tell from the distances
    // which height was added.
    LayoutDungeon() {
        for (int part = 0; part < 5; ++part)
            for (int i = 0; i < 4; ++i) {
                auto& picture = pictures[part].Add(i);
                picture.Move(150, static_cast<float>(600 * i), 720, part == 0 || part == 3 ? 720 : 180);
            }
        trap.Add(0).Move(0, 0, 1500, 900);
    }
    forms::Form* Form() override { return form.get(); }
    forms::Visual* LayoutPicture(int part, int index) override {
        // The trap panel has to be answered first: it lives in its own array, and pictures holds
        // parts 0 to 4 with no bounds check.
        if (part == kTrapPanel) return &trap[0];
        return &pictures[part][index];
    }
    // Written as "member:style", so one list shows both which member was touched and in what
    // order.
    void SetPortraitBorder(int member, int style) override {
        borders.push_back(std::to_string(member) + ":" + std::to_string(style));
    }
    // Declared ahead of the control arrays because their initialisers dereference it. Members are
    // built in declaration order and destroyed in reverse, so the arrays also go before the form
    // they belong to.
    std::unique_ptr<forms::Form> form = std::make_unique<forms::Form>("frmDungeonMain");
    // The lambda runs while the object is being constructed and names the arrays imgParty0 to
    // imgParty4. It reads form through this, which works because form is already initialised at
    // that point.
    std::vector<std::unique_ptr<forms::ControlArray<forms::Image>>> arrays = [this] {
        std::vector<std::unique_ptr<forms::ControlArray<forms::Image>>> made;
        for (int part = 0; part < 5; ++part)
            made.push_back(std::make_unique<forms::ControlArray<forms::Image>>(
                *form, "imgParty" + std::to_string(part)));
        return made;
    }();
    // pictures[part][index]
    struct Parts {
        // A reference to the arrays member, not a copy, so arrays must stay declared before
        // pictures.
        std::vector<std::unique_ptr<forms::ControlArray<forms::Image>>>& a;
        forms::ControlArray<forms::Image>& operator[](int part) { return *a[static_cast<std::size_t>(part)]; }
    } pictures{arrays};
    forms::ControlArray<forms::Image> trap{*form, "picTrap"};
    std::vector<std::string> borders;
};

class MonsterCount : public vx::RuleHooks {
  public:
    // Starts at zero monsters, so the close request is refused for them only in the test that
    // raises the number.
    int monNumMonsters() override { return monsters; }
    int monsters = 0;
};

class MainFrame : public vxtest::FoundationTest {
  protected:
    // The recorders and their service slots are members, constructed before SetUp runs, so they
    // exist when the main window opens. The base set-up comes first, then the window, then the
    // dungeon flags the layouts depend on.
    void SetUp() override {
        FoundationTest::SetUp();
        main = vxtest::OpenMainWindow();
        dungeon.form->SetMDIChild(true);
        vx::ViewBridge().DungeonInitialized = true;
        // The party has been in the dungeon: its automap file records level 1.
        vxtest::WriteAutomapFile(1);
    }
    // Undoes SetUp backwards: the dungeon form goes while the main window still exists, and the
    // base fixture is torn down last.
    void TearDown() override {
        dungeon.form->Unload();
        vxtest::CloseMainWindow(main);
        FoundationTest::TearDown();
    }
    // Puts the party in the dungeon with the dungeon window shown.
    void EnterDungeon() {
        // The level of member 0 separates city from dungeon here: with 0 modConfigureUI answers
        // false and forces the panels, with 1 and the dungeon window shown it answers true.
        vx::Party().Member(0).MazeLevel = 1;
        dungeon.form->Show();
    }
    // Index 0 is the left panel and 1 the bottom one; the hide buttons are checked with the same
    // two indexes.
    bool Panel(int i) { return main->picCharData[i].Visible(); }
    bool HideButton(int i) { return main->picPaneHide[i].Visible(); }

    std::unique_ptr<FrmMain> main;
    // The recorder stands before the slot that refers to it, so on destruction the slot is gone
    // before the object it points to. The pairs below keep the same order.
    BorderRecorder renderer;
    vx::ScopedService<vx::RendererViewExports> rendererSlot{renderer};
    LayoutDungeon dungeon;
    vx::ScopedService<vx::DungeonHooks> dungeonSlot{dungeon};
    vxtest::RecordingSoundServices sounds;
    vx::ScopedService<vx::SoundServices> soundSlot{sounds};
    MonsterCount monsters;
    vx::ScopedService<vx::RuleHooks> rulesSlot{monsters};
};

TEST_F(MainFrame, TheClientAreaIs800By600WithAFixedFrame) {
    // Maximised on purpose, so the test shows that SizeMainForm brings the window back to normal
    // before sizing it.
    main->SetWindowState(forms::vbMaximized);
    main->SizeMainForm();
    EXPECT_EQ(main->WindowState(), forms::vbNormal);
    // The scale size is in the form's own units, and dividing by UnitsPerPixel turns it into
    // pixels. The tolerance of 1 absorbs rounding in that conversion.
    EXPECT_NEAR(main->ScaleWidth() / main->UnitsPerPixel(), 800, 1);
    EXPECT_NEAR(main->ScaleHeight() / main->UnitsPerPixel(), 600, 1);
    // Reads the style of the window itself: WS_THICKFRAME is the border a user can drag and must
    // be missing, while WS_DLGFRAME must be there.
    const LONG style = GetWindowLongA(main->hWnd(), GWL_STYLE);
    EXPECT_EQ(style & static_cast<LONG>(WS_THICKFRAME), 0);
    EXPECT_NE(style & static_cast<LONG>(WS_DLGFRAME), 0);
}

TEST_F(MainFrame, TheCaptionNamesTheVersionTheSystemAndTheBuild) {
    vx::Flags().SystemLoaded = true;
    vx::Flags().Connected = true;
    // The spaces around the name are deliberate: the expected caption has 'Deep Halls' without
    // them, so SetFormCaption has to trim.
    vx::Lifecycle().LoadedSystemName = "  Deep Halls ";
    main->SetCaption("");
    main->SetFormCaption();
    const auto& screen = forms::Screen();
    // The screen width in twips divided by twips per pixel gives pixels, for example 12000 / 15 =
    // 800. Which branch is checked therefore depends on the display the test runs on.
    if (std::lround(screen.Width() / screen.TwipsPerPixelX()) == 800)
        EXPECT_EQ(main->Caption(), "") << "a screen of the game's width shows no caption";
    else
        EXPECT_EQ(main->Caption(), "VEXMOR (1.00v3) System 'Deep Halls'  [MULTIPLAYER MODE] -- Build 0");
    // With full screen active SetFormCaption must leave the caption alone, which a text it would
    // not produce itself makes visible.
    vx::Flags().FullScreenActive = true;
    main->SetCaption("kept");
    main->SetFormCaption();
    EXPECT_EQ(main->Caption(), "kept");
}

// One layout: what is set before, then what modConfigureUI answers and leaves.
struct LayoutCase {
    const char* name;
    // Runs after SetUp on the open window. It gets the fixture as well as the window, because some
    // cases have to enter the dungeon first.
    std::function<void(MainFrame&, FrmMain&)> before;
    bool result;
    bool leftPanel, bottomPanel, leftButton, bottomButton, fullSize;
    // All border textures set during the case, including those from a modConfigureUI call made
    // inside before.
    std::vector<int> borders;
};

class Layouts : public MainFrame, public testing::WithParamInterface<LayoutCase> {
  public:
    // EnterDungeon is protected, and the lambdas in the table are not members of the fixture, so
    // they need this public way in. Their cast from MainFrame to Layouts holds because the table
    // is used by the Layouts suite alone.
    void Enter() { EnterDungeon(); }
};

const std::vector<LayoutCase> kLayouts = {
    {"in_the_city_both_panels_are_forced",
     [](MainFrame&, FrmMain& m) { m.picCharData[0].SetVisible(false); },
     false,
     true,
     true,
     false,
     false,
     false,
     {}},
    {"the_software_driver_forces_them_in_any_case",
     [](MainFrame&, FrmMain& m) {
         // A level above 0 keeps the city from being the reason for the forced layout, and both
         // panels start hidden so that their return is visible.
         vx::Party().Member(0).MazeLevel = 2;
         vx::Settings().GraphicsMode = "GraphSwr";
         m.picCharData[0].SetVisible(false);
         m.picCharData[1].SetVisible(false);
     },
     false,
     true,
     true,
     false,
     false,
     false,
     {}},
    {"both_panels_in_the_dungeon",
     [](MainFrame& t, FrmMain& m) {
         static_cast<Layouts&>(t).Enter();
         m.picCharData[0].SetVisible(true);
         m.picCharData[1].SetVisible(true);
     },
     true,
     true,
     true,
     true,
     false,
     false,
     {25000}},
    {"left_hidden_shows_the_bottom_hide_button",
     [](MainFrame& t, FrmMain& m) {
         static_cast<Layouts&>(t).Enter();
         m.picCharData[0].SetVisible(false);
         m.picCharData[1].SetVisible(true);
     },
     true,
     false,
     true,
     true,
     true,
     false,
     {25000}},
    {"both_hidden_is_the_full_size_layout",
     [](MainFrame& t, FrmMain& m) {
         static_cast<Layouts&>(t).Enter();
         m.picCharData[0].SetVisible(false);
         m.picCharData[1].SetVisible(false);
     },
     true,
     false,
     false,
     true,
     true,
     true,
     {25001}},
    {"a_second_full_size_layout_sets_no_border",
     [](MainFrame& t, FrmMain& m) {
         static_cast<Layouts&>(t).Enter();
         m.picCharData[0].SetVisible(false);
         m.picCharData[1].SetVisible(false);
         // The first full-size layout happens here and sets 25001; the test body then runs the
         // second. The expected list still has one entry, so the texture is set on entering the
         // full size and not on each layout.
         m.modConfigureUI();
     },
     true,
     false,
     false,
     true,
     true,
     true,
     {25001}},
    {"a_panel_shown_again_ends_the_full_size",
     [](MainFrame& t, FrmMain& m) {
         static_cast<Layouts&>(t).Enter();
         m.picCharData[0].SetVisible(false);
         m.picCharData[1].SetVisible(false);
         // Enters the full size, giving 25001. With the bottom panel shown again, the call in the
         // test body leaves it and adds 25000, while the left panel stays hidden.
         m.modConfigureUI();
         m.picCharData[1].SetVisible(true);
     },
     true,
     false,
     true,
     true,
     true,
     false,
     {25001, 25000}},
};

TEST_P(Layouts, ConfigureUIArrangesTheFrame) {
    const auto& c = GetParam();
    // The case must prepare its panels before the call that is checked, since modConfigureUI takes
    // their current visibility as its input.
    c.before(*this, *main);
    EXPECT_EQ(main->modConfigureUI(), c.result);
    EXPECT_EQ(Panel(0), c.leftPanel);
    EXPECT_EQ(Panel(1), c.bottomPanel);
    EXPECT_EQ(HideButton(0), c.leftButton);
    EXPECT_EQ(HideButton(1), c.bottomButton);
    EXPECT_EQ(main->MazeFullSize(), c.fullSize);
    EXPECT_EQ(renderer.borders, c.borders);
}

INSTANTIATE_TEST_SUITE_P(Cases, Layouts, testing::ValuesIn(kLayouts), vxtest::ParamName());

TEST_F(MainFrame, TheFullSizeLayoutStacksThePartyBelowTheAutomapOnce) {
    EnterDungeon();
    main->picCharData[0].SetVisible(false);
    main->picCharData[1].SetVisible(false);
    ASSERT_TRUE(main->modConfigureUI());
    EXPECT_EQ(main->ActiveItemFrame(), 1) << "the automap pane is selected";
    auto& portraits = dungeon.pictures[0];
    auto& hits = dungeon.pictures[1];
    auto& spells = dungeon.pictures[2];
    auto& companions = dungeon.pictures[3];
    RECT automap{};
    GetWindowRect(main->picAutomap.hWnd(), &automap);
    // Pixel gaps in the dungeon window's twips.
    const float px = 15;
    // The first portrait starts 45 pixels plus the automap's height plus a 10 pixel gap down,
    // converted to twips. An automap 200 pixels high would give (45 + 200 + 10) * 15 = 3825.
    EXPECT_FLOAT_EQ(portraits[0].Top(), (45.0f + static_cast<float>(automap.bottom - automap.top) + 10) * px);
    for (int i = 0; i < 4; ++i) {
        // With heights of 720 and 180 twips the hits bar sits 765 below its portrait's top, the
        // spell bar 990 below it, and the next portrait 1245 below it (990 + 180 + 75).
        EXPECT_FLOAT_EQ(hits[i].Top(), portraits[i].Top() + portraits[i].Height() + 3 * px) << i;
        EXPECT_FLOAT_EQ(spells[i].Top(), hits[i].Top() + hits[i].Height() + 3 * px) << i;
        EXPECT_FLOAT_EQ(companions[i].Left(), portraits[i].Left() + portraits[i].Width() + 5 * px) << i;
        EXPECT_FLOAT_EQ(companions[i].Top(), portraits[i].Top()) << i;
        if (i > 0) {
            EXPECT_FLOAT_EQ(portraits[i].Top(), spells[i - 1].Top() + spells[i - 1].Height() + 5 * px) << i;
        }
    }
    // All four members are first set to style 0, then member 0 gets style 1; the order matters, as
    // the reverse would wipe the mark again.
    EXPECT_EQ(dungeon.borders, (std::vector<std::string>{"0:0", "1:0", "2:0", "3:0", "0:1"}));
    // Emptied so that the next check sees calls from the second layout alone.
    dungeon.borders.clear();
    main->modConfigureUI();
    EXPECT_TRUE(dungeon.borders.empty()) << "the column is arranged once";
    // A panel back: the portraits hidden and marked to be drawn afresh.
    main->picCharData[0].SetVisible(true);
    // Leaving the full size has to hide the stacked pictures and reset the tags, or the old column
    // would stay on the dungeon window.
    main->modConfigureUI();
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(portraits[i].Visible());
        EXPECT_EQ(portraits[i].Tag(), "-1");
        EXPECT_FALSE(hits[i].Visible());
    }
}

TEST_F(MainFrame, TheCityForcesThePanelsAndTheDungeonBringsTheSavedLayoutBack) {
    EnterDungeon();
    main->picCharData[0].SetVisible(false);
    main->picCharData[1].SetVisible(false);
    main->modConfigureUI();
    ASSERT_TRUE(main->MazeFullSize());
    // Level 0 forces both panels visible. Nothing in this test hides them again afterwards, so
    // their hidden state at the end can come only from what modConfigureUI kept.
    vx::Party().Member(0).MazeLevel = 0;
    EXPECT_FALSE(main->modConfigureUI());
    EXPECT_TRUE(Panel(0) && Panel(1));
    EXPECT_TRUE(main->MazeFullSize()) << "the forced layout leaves the full size as it was";
    vx::Party().Member(0).MazeLevel = 1;
    EXPECT_TRUE(main->modConfigureUI());
    EXPECT_FALSE(Panel(0) || Panel(1)) << "the saved visibility is back";
}

TEST_F(MainFrame, AHideButtonTogglesItsPanelAndLaysOutAgain) {
    EnterDungeon();
    main->picCharData[0].SetVisible(true);
    main->picCharData[1].SetVisible(true);
    main->modConfigureUI();
    // No modConfigureUI call follows the click, so the bottom hide button appearing proves that
    // the click handler lays out by itself. The second click hides the other panel and so reaches
    // the full size.
    main->picPaneHide_Click(0);
    EXPECT_FALSE(Panel(0));
    EXPECT_TRUE(HideButton(1));
    main->picPaneHide_Click(1);
    EXPECT_TRUE(main->MazeFullSize());
}

TEST_F(MainFrame, TheCloseBoxNeverEndsTheGame) {
    int cancel = 0;
    boxes.autoAnswer = true;
    // The handler refuses the unload by setting cancel to a non-zero value. It starts at 0, so a
    // handler that did nothing would let the window close and fail the test.
    main->OnQueryUnload(cancel, forms::vbFormControlMenu);
    EXPECT_EQ(cancel, 1);
    ASSERT_FALSE(boxes.asked.empty());
    EXPECT_EQ(boxes.asked.back().prompt, "Please use the VEXMOR EXIT buttons to leave the game.");
    EXPECT_EQ(boxes.asked.back().title, "Exit VEXMOR");
}

TEST_F(MainFrame, ClosingFromCodeIsRefusedWhileMonstersAreAround) {
    vx::Flags().InGame = true;
    vx::Party().Member(0).MazeLevel = 2;
    // Two monsters in play on level 2 refuse the close at once; the empty box list shows that the
    // player is not even asked.
    monsters.monsters = 2;
    int cancel = 0;
    main->OnQueryUnload(cancel, forms::vbFormCode);
    EXPECT_EQ(cancel, 1);
    EXPECT_TRUE(boxes.asked.empty());
}

// The question of a close from code, answered.
class CloseQuestion : public MainFrame, public testing::WithParamInterface<std::pair<const char*, int>> {};

TEST_P(CloseQuestion, YesClosesAndNoCancels) {
    // The answer has to be queued before the call, because the box opens inside OnQueryUnload. 6
    // and 7 are the message box results for Yes and No.
    boxes.answers.push_back(std::to_string(GetParam().second));
    int cancel = 0;
    main->OnQueryUnload(cancel, forms::vbFormCode);
    ASSERT_FALSE(boxes.asked.empty());
    EXPECT_EQ(boxes.asked.back().prompt, "Exit VEXMOR?");
    EXPECT_EQ(boxes.asked.back().title, "Exit Game");
    EXPECT_EQ(cancel, GetParam().second == 6 ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Answers, CloseQuestion,
                         testing::Values(std::pair<const char*, int>{"yes", 6},
                                         std::pair<const char*, int>{"no", 7}),
                         [](const auto& p) { return std::string(p.param.first); });

TEST_F(MainFrame, AnEndingProgramClosesWithoutAQuestion) {
    // No answer is queued here, since the shutdown flag must let the close through before any
    // question.
    vx::Flags().ShuttingDown = true;
    int cancel = 0;
    main->OnQueryUnload(cancel, forms::vbFormCode);
    EXPECT_EQ(cancel, 0);
    EXPECT_TRUE(boxes.asked.empty());
}

} // namespace

namespace {

// What the frame looks like in the city and in both dungeon layouts, saved as pictures.
TEST_F(MainFrame, ScreenshotsOfTheThreeLayouts) {
    main->SizeMainForm();
    main->modConfigureUI();
    // Lets pending paint and layout messages run, so the picture shows the layout just configured
    // and not the one before.
    forms::DoEvents();
    const std::string city = forms::input::SaveScreenshot(*main, "main-window-city");
    EnterDungeon();
    main->modConfigureUI();
    forms::DoEvents();
    const std::string normal = forms::input::SaveScreenshot(*main, "main-window-dungeon");
    main->picCharData[0].SetVisible(false);
    main->picCharData[1].SetVisible(false);
    main->modConfigureUI();
    forms::DoEvents();
    const std::string full = forms::input::SaveScreenshot(*main, "main-window-dungeon-full-size");
    for (const auto& shot : {city, normal, full})
        EXPECT_TRUE(std::filesystem::exists(shot)) << shot;
}

} // namespace
