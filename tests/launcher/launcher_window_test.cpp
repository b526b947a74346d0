// The CD start window driven through the forms layer: the commands light up under the mouse
// and describe themselves, Play is offered only for an installed game, and each click starts
// what it names (recorded here) and closes the window or leaves it open.
#include "client/foundation/settings.hpp"
#include "launcher/cd_launcher.hpp"
#include "platform/forms/forms.hpp"
#include "platform/registry/registry.hpp"
#include "tests/support/client_key.hpp"
#include "tests/support/param_name.hpp"
#include "tests/support/recording_process_starter.hpp"
#include "tests/support/temp_dir.hpp"
#include "tools/content/interface_pictures.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

namespace {

namespace fs = std::filesystem;
using vx::launcher::kCommands;
using vx::launcher::LauncherWindow;
using Started = vxtest::RecordingProcessStarter::Started;

// Runs the start window against a throwaway CD folder, a game folder path and an INSTDIR value,
// then reads back what it shows and what it tried to start. A test first lays out files and the
// registry value, then builds the window from Setup and calls Show, because the install folder is
// read at load and later changes don't count. Mouse moves and clicks go through forms::input, and
// the results come from the window's controls and from the recorder. The parameterised suites
// share the LauncherTest fixture, so each of their cases starts with fresh folders. The constant
// -1 is also what SelectedCommand gives when no command is lit.
constexpr int kBackground = -1;

// Missing parent folders are made first, since opening a stream for writing does not create them.
// An existing file at the path is overwritten.
void WriteFile(const fs::path& path, const std::string& text, bool executable) {
    fs::create_directories(path.parent_path());
    // The unnamed stream is closed at the end of this statement, so the text is on disk before the
    // mode changes.
    std::ofstream(path) << text;
    // The mode is replaced, not added to, so the file ends as 0700 or 0600 whatever the umask is.
    fs::permissions(path, executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
}

// The body is only a shebang line: these tests need a file with the owner's execute bit at this
// path, not a program that does something.
void WriteProgram(const fs::path& path) {
    WriteFile(path, "#!/bin/sh\n", true);
}

// INSTDIR with its type and bytes as an installer would store them.
void StoreInstallFolder(DWORD type, const std::string& bytes) {
    HKEY key = 0;
    // An existing key is opened rather than refused, so a second call in the same test replaces
    // INSTDIR. A failed ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, vx::kClientKeyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    // The size is the text's own length with no terminating NUL added, and NULs inside the text
    // are stored too. The cases with a cut text and a DWORD depend on these exact bytes.
    ASSERT_EQ(RegSetValueExA(key, "INSTDIR", 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                             static_cast<DWORD>(bytes.size())),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

// Gives each test its own CD folder with pictures, its own game path and its own recorder. No game
// is installed until a test asks for it, so Play starts out hidden.
class LauncherTest : public testing::Test {
  protected:
    // The pictures are drawn once for the suite and copied into each test's CD folder.
    static void SetUpTestSuite() {
        // Each suite derived from this fixture runs this again for itself. The pictures go in a
        // subfolder named kPictureFolder, so copying the whole temporary folder puts them where
        // the window looks on the CD.
        pictures_ = std::make_unique<vxtest::TempDir>();
        vx::content::WriteLauncherPictures(pictures_->path() / vx::launcher::kPictureFolder);
    }
    static void TearDownTestSuite() { pictures_.reset(); }

    void SetUp() override {
        fs::create_directories(cd_);
        // Copying into a folder that exists merges the contents, so the picture folder lands
        // directly under cd_ and not one level deeper.
        fs::copy(pictures_->path(), cd_, fs::copy_options::recursive);
    }

    // The program folder ends in a slash, as HelpLessonAddress is also given it. The game folder
    // is not passed here: the window learns it from INSTDIR alone. An empty makerPage leaves the
    // web area with nothing to open.
    vx::launcher::LauncherSetup Setup(const std::string& makerPage = "") const {
        vx::launcher::LauncherSetup setup = vx::launcher::DefaultSetup();
        setup.programFolder = cd_.string() + "/";
        setup.makerPage = makerPage;
        return setup;
    }

    // Both halves are needed: the program without the value, or the value without the program,
    // leaves Play hidden. Call it before the window is shown.
    void InstallGame() {
        WriteProgram(game_ / "vexmor");
        StoreInstallFolder(REG_SZ, game_.string());
    }

    // Points at a command (or the background) as the mouse would.
    static void PointAt(LauncherWindow& window, int target) {
        if (target == kBackground)
            forms::input::MouseMove(window, 0, 0, 6000, 1000);
        else
            forms::input::MouseMove(window.imgCommand(target), 0, 0, 30, 30);
    }

    // The visible image borrows its picture from one of two hidden images, so the state is told by
    // which of them it matches. The opening test checks that the two differ, otherwise lit and
    // normal could both be true.
    static bool ShowsLit(LauncherWindow& window, int command) {
        return window.imgCommand(command).GetPicture().SameAs(window.imgSelected(command).GetPicture());
    }
    static bool ShowsNormal(LauncherWindow& window, int command) {
        return window.imgCommand(command).GetPicture().SameAs(window.imgUnselected(command).GetPicture());
    }

    static std::unique_ptr<vxtest::TempDir> pictures_;
    // Declared before home_, cd_ and game_ because members are initialised in this order and those
    // three are built from it. It is also destroyed after them.
    vxtest::TempDir dir_;
    vxtest::ScopedXdgHome home_{dir_};
    fs::path cd_ = dir_ / "cd";
    // Only a path at first: nothing creates the folder until a test does, which the missing-folder
    // case relies on.
    fs::path game_ = dir_ / "game";
    // It is never handed to the window, yet it must live as long as the test, as the expectations
    // read its lists after the clicks.
    vxtest::RecordingProcessStarter recorder_;
};

std::unique_ptr<vxtest::TempDir> LauncherTest::pictures_;

// ---- the window as it opens ----

TEST_F(LauncherTest, OpensBorderlessWithItsPicturesInTheirPlaces) {
    // Without a game Play would be hidden, and the loop below expects all the commands to be
    // visible.
    InstallGame();
    LauncherWindow window(Setup());
    window.Show();
    EXPECT_EQ(window.BorderStyle(), forms::vbBSNone);
    EXPECT_FALSE(window.ShowInTaskbar());
    // The window measures in twips, 15 to a pixel: 9600 / 15 = 640 and 7200 / 15 = 480, the
    // background picture's size.
    EXPECT_EQ(window.Width(), 9600);
    EXPECT_EQ(window.Height(), 7200);
    EXPECT_EQ(window.GetPicture().Width(), 640);
    EXPECT_EQ(window.GetPicture().Height(), 480);
    EXPECT_EQ(window.Icon().Width(), vx::launcher::kIconSide);
    EXPECT_EQ(window.SelectedCommand(), -1);
    EXPECT_EQ(window.lblInfo.Caption(), "");
    EXPECT_EQ(window.lblInfo.ForeColor(), forms::vbYellow);
    // Style 0 is a transparent label, so the backdrop shows behind the text.
    EXPECT_EQ(window.lblInfo.BackStyle(), 0);
    EXPECT_EQ(window.imgWeb.MousePointer(), forms::vbCustom);
    EXPECT_EQ(window.imgWeb.MouseIcon().Width(), vx::launcher::kPointerSide);
    for (int i = 0; i < vx::launcher::kCommandCount; ++i) {
        SCOPED_TRACE(i);
        const auto& place = kCommands[static_cast<std::size_t>(i)].place;
        const forms::Image& image = window.imgCommand(i);
        EXPECT_TRUE(image.Visible());
        EXPECT_EQ(image.Left(), place.left);
        EXPECT_EQ(image.Top(), place.top);
        EXPECT_TRUE(ShowsNormal(window, i));
        EXPECT_FALSE(window.imgSelected(i).Visible());
        EXPECT_FALSE(window.imgUnselected(i).Visible());
        // Each picture is drawn to its command's size, so nothing is stretched.
        EXPECT_EQ(window.imgSelected(i).GetPicture().Width(), vx::launcher::Pixels(place.width));
        EXPECT_EQ(window.imgUnselected(i).GetPicture().Height(), vx::launcher::Pixels(place.height));
        // Guards ShowsLit and ShowsNormal, which mean nothing if both pictures are the same.
        EXPECT_FALSE(window.imgSelected(i).GetPicture().SameAs(window.imgUnselected(i).GetPicture()));
    }
    // Taken before the mouse moves, so the first picture has no command lit and the second has
    // Install lit.
    forms::input::SaveScreenshot(window, "vexmor-autorun");
    PointAt(window, vx::launcher::kInstall);
    forms::input::SaveScreenshot(window, "vexmor-autorun-install-lit");
}

TEST_F(LauncherTest, WithoutItsPicturesTheWindowStillOpensAndWorks) {
    // Removes only this test's copy; the suite's drawn set stays for the next test.
    fs::remove_all(cd_ / vx::launcher::kPictureFolder);
    LauncherWindow window(Setup());
    window.Show();
    EXPECT_TRUE(window.GetPicture().IsNothing());
    PointAt(window, vx::launcher::kExit);
    EXPECT_EQ(window.lblInfo.Caption(), "Exit this dialog");
    forms::input::Click(window.imgCommand(vx::launcher::kExit));
    EXPECT_FALSE(forms::IsFormLoaded(window));
}

// ---- Play offered or hidden ----

struct PlayCase {
    std::string name;
    // Runs before the window is built, since the value is read at load.
    std::function<void(const fs::path& game)> store; // sets INSTDIR (and the game folder)
    bool shown;
    bool existenceTestFails = false;
};

class PlayOfferTest : public LauncherTest, public testing::WithParamInterface<PlayCase> {};

TEST_P(PlayOfferTest, PlayIsOfferedOnlyForAnInstalledGame) {
    const PlayCase& c = GetParam();
    c.store(game_);
    auto setup = Setup();
    std::vector<std::string> asked;
    if (c.existenceTestFails)
        // The file layer answers true when the test itself fails (a folder it may not read).
        setup.programExists = [&](std::string& path) {
            asked.push_back(path);
            return true;
        };
    LauncherWindow window(setup);
    window.Show();
    EXPECT_EQ(window.imgCommand(vx::launcher::kPlay).Visible(), c.shown);
    // Starts at 1 because Play is command 0: a missing game hides that one and no other.
    for (int i = 1; i < vx::launcher::kCommandCount; ++i)
        EXPECT_TRUE(window.imgCommand(i).Visible()) << i;
    if (c.existenceTestFails) {
        // One question in all, for the install folder joined to the program's name. The folder
        // does not exist in this case, so Play is shown on the callback's answer alone.
        EXPECT_EQ(asked, std::vector<std::string>{game_.string() + "/vexmor"});
    }
}

INSTANTIATE_TEST_SUITE_P(
    InstallFolders, PlayOfferTest,
    testing::ValuesIn(std::vector<PlayCase>{
        {"NoValue", [](const fs::path& game) { WriteProgram(game / "vexmor"); }, false},
        {"NoValueInAnExistingKey",
         [](const fs::path& game) {
             // The program and the key are both there, and even another value names the folder,
             // but without INSTDIR none of it counts.
             WriteProgram(game / "vexmor");
             vxtest::CreateClientKey();
             vx::WriteSetting("WorkingDirectory", game.string());
         },
         false},
        {"Empty", [](const fs::path&) { StoreInstallFolder(REG_SZ, ""); }, false},
        {"Relative",
         [](const fs::path& game) {
             // The program really exists under the full path, so it is the bare text "game" that
             // keeps Play hidden.
             WriteProgram(game / "vexmor");
             StoreInstallFolder(REG_SZ, "game");
         },
         false},
        {"AWindowsFolder", [](const fs::path&) { StoreInstallFolder(REG_SZ, "C:\\Games\\VEXMOR"); }, false},
        {"AFolderWithoutTheGame",
         [](const fs::path& game) {
             fs::create_directories(game);
             StoreInstallFolder(REG_SZ, game.string());
         },
         false},
        {"AMissingFolder", [](const fs::path& game) { StoreInstallFolder(REG_SZ, game.string()); }, false},
        {"AFolderWithTheGame",
         [](const fs::path& game) {
             WriteProgram(game / "vexmor");
             StoreInstallFolder(REG_SZ, game.string());
         },
         true},
        {"AFolderWithATrailingSlash",
         [](const fs::path& game) {
             WriteProgram(game / "vexmor");
             StoreInstallFolder(REG_SZ, game.string() + "/");
         },
         true},
        {"ATextCutAtItsFirstNul",
         [](const fs::path& game) {
             WriteProgram(game / "vexmor");
             // The length 11 covers the NUL and the ten characters of "/elsewhere"; without it the
             // literal would end at once and add nothing. Read up to the NUL, the value is the
             // plain game folder.
             StoreInstallFolder(REG_SZ, game.string() + std::string("\0/elsewhere", 11));
         },
         true},
        {"ATextWithTrailingBlanks",
         [](const fs::path& game) {
             WriteProgram(game / "vexmor");
             // Unless the blanks are dropped, the path would name a folder ending in three spaces,
             // which does not exist.
             StoreInstallFolder(REG_SZ, game.string() + "   ");
         },
         true},
        {"ADword",
         [](const fs::path& game) {
             WriteProgram(game / "vexmor");
             // Four bytes fill a DWORD, and the explicit length keeps the three zeros. Taken as
             // text they would read "/", so this row covers a value of the wrong type that
             // resembles a path.
             StoreInstallFolder(REG_DWORD, std::string("\x2F\x00\x00\x00", 4));
         },
         false},
        {"TheExistenceTestFails", [](const fs::path& game) { StoreInstallFolder(REG_SZ, game.string()); },
         true, true},
    }),
    vxtest::ParamName());

// ---- pointing ----

struct HoverCase {
    std::string name;
    std::vector<int> path; // commands pointed at in turn; kBackground the window's background
    // The expected log in order, each entry a command and whether it became lit. The old command
    // goes dark before the new one lights: path {1, 4} gives 1 on, 1 off, 4 on.
    std::vector<LauncherWindow::PictureChange> changes;
    int selected;
};

class HoverTest : public LauncherTest, public testing::WithParamInterface<HoverCase> {};

TEST_P(HoverTest, TheCommandUnderTheMouseIsLitAndDescribed) {
    const HoverCase& c = GetParam();
    InstallGame();
    LauncherWindow window(Setup());
    window.Show();
    for (const int target : c.path)
        PointAt(window, target);
    // The whole log is compared, so a needless repaint fails too: pointing twice at command 3 must
    // leave one entry.
    EXPECT_EQ(window.PictureChanges(), c.changes);
    EXPECT_EQ(window.SelectedCommand(), c.selected);
    for (int i = 0; i < vx::launcher::kCommandCount; ++i)
        EXPECT_TRUE(i == c.selected ? ShowsLit(window, i) : ShowsNormal(window, i)) << i;
    // With nothing selected the index is -1, which must not reach kCommands below.
    if (c.selected < 0) {
        EXPECT_EQ(window.lblInfo.Caption(), "");
        return;
    }
    const auto& command = kCommands[static_cast<std::size_t>(c.selected)];
    EXPECT_EQ(window.lblInfo.Caption(), command.description);
    // The label's top is the command's bottom edge, while its left edge stays the same for every
    // command.
    EXPECT_EQ(window.lblInfo.Top(), command.place.top + command.place.height);
    EXPECT_EQ(window.lblInfo.Left(), vx::launcher::kInfoPlace.left);
}

INSTANTIATE_TEST_SUITE_P(
    MousePaths, HoverTest,
    testing::ValuesIn(std::vector<HoverCase>{
        {"PlayFirst", {0}, {{0, true}}, 0},
        {"ExitFirst", {5}, {{5, true}}, 5},
        {"TheSameCommandTwice", {3, 3}, {{3, true}}, 3},
        {"StraightToAnother", {1, 4}, {{1, true}, {1, false}, {4, true}}, 4},
        {"OntoTheBackground", {2, kBackground}, {{2, true}, {2, false}}, -1},
        {"TheBackgroundAlone", {kBackground, kBackground}, {}, -1},
        {"BackAgainAfterTheBackground", {2, kBackground, 2}, {{2, true}, {2, false}, {2, true}}, 2},
        {"DownTheColumn", {0, 1, 2}, {{0, true}, {0, false}, {1, true}, {1, false}, {2, true}}, 2},
    }),
    vxtest::ParamName());

class DescriptionTest : public LauncherTest, public testing::WithParamInterface<int> {};

TEST_P(DescriptionTest, EachDescriptionSitsJustUnderItsCommand) {
    InstallGame();
    LauncherWindow window(Setup());
    window.Show();
    const int index = GetParam();
    PointAt(window, index);
    // Written out in command order instead of read from kCommands, so a changed text or place in
    // the layout fails here although HoverTest would follow it.
    static const char* const kTexts[] = {"Play VEXMOR",
                                         "Install VEXMOR on your Hard Drive",
                                         "Manually Install DirectX 7.0",
                                         "Manually Install OpenGL",
                                         "Launch the VEXMOR On-line Helplesson",
                                         "Exit this dialog"};
    // Each sum is a command's top plus its height in twips: Play gives 1320 + 510 = 1830, Exit
    // 5265 + 450 = 5715.
    static const int kBelow[] = {1320 + 510, 2070 + 570, 2895 + 495, 3675 + 495, 4500 + 390, 5265 + 450};
    EXPECT_EQ(window.lblInfo.Caption(), kTexts[index]);
    EXPECT_EQ(window.lblInfo.Top(), kBelow[index]);
    EXPECT_EQ(window.lblInfo.Left(), 120);
}

// The end is exclusive, giving 0 to 5, and the cast gives both bounds one type as Range needs. A
// new command needs a new entry in both arrays above.
INSTANTIATE_TEST_SUITE_P(Commands, DescriptionTest,
                         testing::Range(0, static_cast<int>(vx::launcher::kCommandCount)));

// ---- clicks ----

struct ClickCase {
    std::string name;
    int command;
    bool mediaComplete;  // the CD holds the installer, both set-ups and the help pages; the game is installed
    std::string program; // "cd/..." or "game/..." under the test's folder; empty: nothing starts
    std::string page;    // the opened page under the test's folder; empty: none
    // Depends on the command and not on whether anything started: Play, Install and Exit close the
    // window even when their program is missing, and the other three leave it open.
    bool closes;
};

class ClickTest : public LauncherTest, public testing::WithParamInterface<ClickCase> {};

TEST_P(ClickTest, ACommandStartsWhatItNamesAndClosesOrStays) {
    const ClickCase& c = GetParam();
    // The folder and INSTDIR exist in every case, so an incomplete case differs only in the files
    // that are missing.
    fs::create_directories(game_);
    StoreInstallFolder(REG_SZ, game_.string());
    if (c.mediaComplete) {
        WriteProgram(game_ / "vexmor");
        WriteProgram(cd_ / "setup");
        WriteProgram(cd_ / "DirectX" / "Setup");
        WriteProgram(cd_ / "GLSetup");
        WriteFile(cd_ / "Help" / "html" / "tutor.htm", "<html></html>", false);
    }
    // Play is pointed at through the window's own call: with no game it is hidden.
    LauncherWindow window(Setup());
    window.Show();
    // The other commands stay visible when their files are missing, so they can still take a real
    // click.
    if (c.command == vx::launcher::kPlay && !c.mediaComplete)
        window.CommandClick(c.command);
    else
        forms::input::Click(window.imgCommand(c.command));
    if (c.program.empty()) {
        EXPECT_TRUE(recorder_.started.empty());
    } else {
        const std::string program = (dir_ / c.program).string();
        // One start only, with the program's own path as its first argument and its folder as the
        // working folder: "cd/DirectX/Setup" runs in "cd/DirectX".
        EXPECT_EQ(recorder_.started,
                  (std::vector<Started>{{program, {program}, fs::path(program).parent_path().string()}}));
    }
    if (c.page.empty()) {
        EXPECT_TRUE(recorder_.opened.empty());
    } else {
        EXPECT_EQ(recorder_.opened,
                  std::vector<std::string>{vx::launcher::FileAddress((dir_ / c.page).string())});
    }
    EXPECT_EQ(forms::IsFormLoaded(window), !c.closes);
}

INSTANTIATE_TEST_SUITE_P(Commands, ClickTest,
                         testing::ValuesIn(std::vector<ClickCase>{
                             {"Play", 0, true, "game/vexmor", "", true},
                             {"PlayWithoutTheGame", 0, false, "", "", true},
                             {"Install", 1, true, "cd/setup", "", true},
                             {"InstallWithoutTheInstaller", 1, false, "", "", true},
                             {"DirectX", 2, true, "cd/DirectX/Setup", "", false},
                             {"DirectXNotOnTheMedia", 2, false, "", "", false},
                             {"OpenGL", 3, true, "cd/GLSetup", "", false},
                             {"OpenGLNotOnTheMedia", 3, false, "", "", false},
                             {"HelpLesson", 4, true, "", "cd/Help/html/tutor.htm", false},
                             {"HelpLessonWithoutThePages", 4, false, "", "", false},
                             {"Exit", 5, true, "", "", true},
                         }),
                         vxtest::ParamName());

TEST_F(LauncherTest, TheSetUpsAndTheHelpLessonCanBeClickedAgainAndAgain) {
    WriteProgram(cd_ / "DirectX" / "Setup");
    WriteProgram(cd_ / "GLSetup");
    WriteFile(cd_ / "Help" / "html" / "tutor.htm", "<html></html>", false);
    LauncherWindow window(Setup());
    window.Show();
    // Starts and pages are recorded in separate lists, so this order leaves the programs 2, 3, 2,
    // 3 in one and two openings of the lesson in the other.
    for (const int command : {2, 3, 2, 4, 3, 4})
        forms::input::Click(window.imgCommand(command));
    const std::string directX = (cd_ / "DirectX" / "Setup").string(), openGL = (cd_ / "GLSetup").string();
    EXPECT_EQ(recorder_.started, (std::vector<Started>{{directX, {directX}, (cd_ / "DirectX").string()},
                                                       {openGL, {openGL}, cd_.string()},
                                                       {directX, {directX}, (cd_ / "DirectX").string()},
                                                       {openGL, {openGL}, cd_.string()}}));
    EXPECT_EQ(recorder_.opened.size(), 2u);
    EXPECT_TRUE(forms::IsFormLoaded(window));
}

TEST_F(LauncherTest, PlayStartsTheFolderReadAtLoad) {
    InstallGame();
    LauncherWindow window(Setup());
    window.Show();
    const fs::path other = dir_ / "other";
    WriteProgram(other / "vexmor");
    // The new folder holds a real program, so a window that read INSTDIR again at the click would
    // start that one and fail the test.
    StoreInstallFolder(REG_SZ, other.string());
    forms::input::Click(window.imgCommand(vx::launcher::kPlay));
    // Stops the test here if nothing was started, before the list's first entry is read.
    ASSERT_EQ(recorder_.started.size(), 1u);
    EXPECT_EQ(recorder_.started[0].program, (game_ / "vexmor").string());
}

TEST_F(LauncherTest, TheHelpLessonsAddressEscapesItsPath) {
    // The blank becomes %20 and the # becomes %23, as a bare # would begin a fragment and cut the
    // path short. The slashes stay as they are.
    EXPECT_EQ(vx::launcher::HelpLessonAddress("/media/My CD #1/"),
              "file:///media/My%20CD%20%231/Help/html/tutor.htm");
}

struct WebCase {
    std::string name;
    std::string page;
    bool opened;
};

class WebAreaTest : public LauncherTest, public testing::WithParamInterface<WebCase> {};

TEST_P(WebAreaTest, TheWebAreaOpensTheMakersPageWhenThereIsOne) {
    const WebCase& c = GetParam();
    LauncherWindow window(Setup(c.page));
    window.Show();
    forms::input::Click(window.imgWeb);
    // The second click shows that the area still works after the first, so an accepted page is
    // expected twice.
    forms::input::Click(window.imgWeb);
    const std::vector<std::string> expected =
        c.opened ? std::vector<std::string>{c.page, c.page} : std::vector<std::string>{};
    EXPECT_EQ(recorder_.opened, expected);
    EXPECT_TRUE(recorder_.started.empty());
    EXPECT_TRUE(forms::IsFormLoaded(window));
}

// Of these rows only the https address is opened; an empty text, another scheme and a command line
// are ignored, and the window stays open in all four.
INSTANTIATE_TEST_SUITE_P(Pages, WebAreaTest,
                         testing::ValuesIn(std::vector<WebCase>{
                             {"None", "", false},
                             {"AWebPage", "https://example.invalid/vexmor", true},
                             {"AnotherScheme", "javascript:alert(1)", false},
                             {"ACommand", "xterm -e sh", false},
                         }),
                         vxtest::ParamName());

} // namespace
