#include "client/foundation/game_state.hpp"
#include "client/startup/boot_file.hpp"
#include "client/startup/client_startup.hpp"
#include "client/startup/end_program.hpp"
#include "client/systems/game_save.hpp"
#include "client/systems/install_staging.hpp"
#include "tests/client/startup/startup_fixture.hpp"
#include "tests/client/systems/lifecycle_fixture.hpp"
#include "tests/support/client_key.hpp"
#include "tests/support/kill_at_random.hpp"
#include "tests/support/param_name.hpp"
#include "tests/support/recording_renderer_bridge.hpp"

#include <iostream>
#include <optional>
#include <random>
#include <sstream>

namespace vxtest {
namespace {

const std::string kFirstRun =
    "VEXMOR has detected that this is the first time it has been run.  The game will now install the default "
    "system. Note this may take a few minutes and requires a number of steps, but only needs to be done "
    "once.";

TEST_F(StartupTest, AFirstStartInstallsTheShippedSystemAndHandsOverToTheMenu) {
    ShipDefaultSystem();
    vx::WriteSetting("AutoBackup", "T");
    ASSERT_TRUE(Start()) << (BoxTexts().empty() ? "" : BoxTexts().back());
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{kFirstRun});
    EXPECT_TRUE(vx::Flags().SystemLoaded);
    EXPECT_TRUE(fs::exists(Live("VEXMORCharacters.VXD")));
    EXPECT_TRUE(fs::exists(Live("AutoBackup/VEXMORCharacters.BAK")))
        << "the first run makes the automatic backup";
    EXPECT_EQ(vx::ReadSetting("SuccessfulExit"), "False");
    EXPECT_EQ(menu.shown, 1);
    // The new list's entry of the default folder is the installed system: one system, listed once.
    ASSERT_EQ(vx::System().SystemList.size(), 1u);
    EXPECT_EQ(vx::System().SystemList[0].SystemCode, "VEXMOR-STARTER");
    EXPECT_EQ(vx::System().SystemList[0].Folder, "Vexmor/");
    EXPECT_TRUE(EndRequests().empty());
}

// A new user's first start with the files the build ships beside the programs (the packed
// system and the boot file, whose gate names the shipped version): the renderer set-up, then
// the first-run notice, and no error box on the way.
TEST_F(StartupTest, AFirstStartShowsItsWindowsInOrderWithoutAnErrorBox) {
    ShipDefaultSystem();
    std::ofstream(platform.programFolder + vx::kBootFileName, std::ios::binary) << "VERSION:1.00v3\r\n";
    WriteDisk(platform.programFolder + "vexmor-rc", Bytes{'#'});
    vx::WriteSetting("GraphicsMode", "");
    RecordingRendererBridge noViewWindow;
    noViewWindow.hasBridge = false;
    vx::ScopedService<vx::RendererBridge> bridge(noViewWindow);
    std::vector<std::string> windows;
    platform.windows = &windows;
    gameBoxes->windows = &windows;
    testing::internal::CaptureStderr();
    const bool started = Start();
    const std::string console = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(started);
    // Backups are off on a new machine: the first start says so once, after the install.
    EXPECT_EQ(windows, (std::vector<std::string>{"run: vexmor-rc", "game box: " + kFirstRun,
                                                 std::string("game box: ") + vx::kBackupsOffText}));
    ASSERT_EQ(gameBoxes->boxes.size(), 2u);
    EXPECT_EQ(gameBoxes->boxes[0].title, "Installing System");
    EXPECT_EQ(gameBoxes->boxes[0].flags, 64);
    EXPECT_TRUE(vx::Flags().SystemLoaded);
    EXPECT_EQ(console.find("not available in this build"), std::string::npos) << console;
}

struct ConsoleCase {
    std::string name;
    bool bridge;         // a renderer bridge installed
    bool viewWindow;     // the dungeon screen has its view box
    std::string console; // what the console says; "" = nothing
};

class StartupConsoleTest : public StartupTest, public testing::WithParamInterface<ConsoleCase> {};

TEST_P(StartupConsoleTest, TheConsoleNamesWhatKeepsTheViewFromStarting) {
    const auto& c = GetParam();
    ShipDefaultSystem();
    RecordingRendererBridge recorded;
    recorded.hasBridge = c.viewWindow;
    recorded.engineStarts = true;
    std::optional<vx::ScopedService<vx::RendererBridge>> bridge;
    if (c.bridge) bridge.emplace(recorded);
    testing::internal::CaptureStderr();
    const bool started = Start();
    const std::string console = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(started);
    EXPECT_EQ(console, c.console);
    EXPECT_EQ(recorded.Calls("InitializeVXVEngine").size(), c.bridge && c.viewWindow ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Views, StartupConsoleTest,
    testing::ValuesIn(std::vector<ConsoleCase>{
        {"NoBridge", false, false,
         "VEXMOR: no renderer bridge is installed, so the dungeon view is not started.\n"},
        {"NoViewWindow", true, false,
         "VEXMOR: the dungeon screen has no view window yet, so the dungeon view is not started.\n"},
        {"ViewStarts", true, true, ""},
    }),
    ParamName{});

// What a start changes in the settings reaches the file once per part of the start: the
// settings it reads with the install request it takes, then the load's, the backup's and the
// run's mark.
TEST_F(StartupTest, AFirstStartWritesTheSettingsFileOncePerPart) {
    ShipDefaultSystem();
    vx::WriteSetting("AutoBackup", "T");
    const int before = registry::SettingsFilesWritten();
    ASSERT_TRUE(Start());
    EXPECT_EQ(registry::SettingsFilesWritten() - before, 2);
    EXPECT_EQ(vx::ReadSetting("SuccessfulExit"), "False");
    EXPECT_EQ(vx::ReadSetting("LastSystem"), "Vexmor/");
    EXPECT_FALSE(vx::ReadSetting("LastAutoBackup").empty());
}

// The launcher offers Play for the folder INSTDIR names: the started client puts its own there,
// in place of a missing or stale one.
TEST_F(StartupTest, AStartNotesItsProgramFolderForTheLauncher) {
    for (const char* before : {"", "/somewhere/else"}) {
        vx::WriteSetting("INSTDIR", before);
        vx::RecordInstallFolder(platform.programFolder);
        std::string expected = platform.programFolder;
        while (expected.size() > 1 && expected.back() == '/')
            expected.pop_back();
        EXPECT_EQ(vx::ReadSetting("INSTDIR"), expected) << before;
        EXPECT_EQ(vx::ReadSetting("INSTDIR").front(), '/');
    }
    ShipDefaultSystem();
    vx::WriteSetting("INSTDIR", "/stale");
    ASSERT_TRUE(Start());
    EXPECT_NE(vx::ReadSetting("INSTDIR"), "/stale");
    EXPECT_EQ(vx::ReadSetting("INSTDIR") + "/", platform.programFolder);
}

TEST_F(StartupTest, AStartAfterAnUncleanExitMakesNoBackup) {
    ShipDefaultSystem();
    vx::WriteSetting("AutoBackup", "T");
    ASSERT_TRUE(Start());
    fs::remove_all(Live("AutoBackup"));
    ASSERT_TRUE(Start());
    EXPECT_EQ(BoxTexts(),
              std::vector<std::string>{"Due to an unsuccessful exit from the last time VEXMOR was run, "
                                       "Autobackup will not be launched..."});
    EXPECT_FALSE(fs::exists(Live("AutoBackup/VEXMORCharacters.BAK")));
    vx::qvEndProgram();
    EXPECT_EQ(vx::ReadSetting("SuccessfulExit"), "True");
    EXPECT_TRUE(vx::Flags().QuitRequested);
    ASSERT_TRUE(Start());
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_TRUE(fs::exists(Live("AutoBackup/VEXMORCharacters.BAK")))
        << "after a clean exit the backup is made";
}

TEST_F(StartupTest, AFailedLoadOffersTheRestoreAndEnds) {
    ShipDefaultSystem();
    vx::WriteSetting("AutoBackup", "T");
    ASSERT_TRUE(Start());
    // A file the world cannot start without: the step's message and the offer name it.
    Damage(vb::ResolvePath(Live("VEXMORDungeonGroups.VXD")));
    const std::string backupDate = vx::ReadSetting("LastAutoBackup");
    ASSERT_FALSE(backupDate.empty());
    gameBoxes->answers = {1, 1, 6, 6}; // the load's message, the error, Restore? Yes, restore files Yes
    EXPECT_FALSE(Start());
    ASSERT_EQ(EndRequests().size(), 1u);
    EXPECT_EQ(EndRequests()[0], 0) << "a restore ends the program as it should";
    const auto texts = BoxTexts();
    ASSERT_GE(texts.size(), 4u);
    EXPECT_TRUE(texts[0].starts_with(
        "Error reading dungeon group file!\r\n\r\nDamaged: VEXMORDungeonGroups.VXD (a copy is kept as "))
        << texts[0];
    EXPECT_EQ(texts[1], "Decryption Error loading system Vexmor/!");
    EXPECT_EQ(texts[2].substr(0, 30), "Here are your restore choices:");
    EXPECT_NE(texts[2].find("Auto-Backup: " + backupDate), std::string::npos) << texts[2];
    EXPECT_NE(texts[2].find("Damaged: VEXMORDungeonGroups.VXD"), std::string::npos) << texts[2];
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Restoration Successful!  Shutting down..."),
              texts.end());
    ASSERT_TRUE(Start()) << "the restored files load";
}

TEST_F(StartupTest, NoSystemAndNoBackupEndsTheProgram) {
    EXPECT_FALSE(Start());
    EXPECT_EQ(BoxTexts().front(), "No files found in selected system.  Will attempt to run default system.");
    EXPECT_EQ(BoxTexts().back(), "Unfortunately no backup files were found at all...  Aborting!");
    EXPECT_EQ(EndRequests().size(), 1u);
}

TEST_F(StartupTest, ASecondCopyIsRefused) {
    platform.lockFree = false;
    EXPECT_FALSE(Start());
    EXPECT_EQ(platform.boxes,
              std::vector<std::string>{"Sorry, only one instance of VEXMOR can be run at a time."});
    EXPECT_EQ(EndRequests().size(), 1u);
}

struct DisplayCase {
    std::string name;
    vx::DisplayFacts display;
    int answer;
    bool goesOn;
    std::string box; // "" = none
};

class DisplayCheckTest : public StartupTest, public testing::WithParamInterface<DisplayCase> {};

TEST_P(DisplayCheckTest, TheScreenIsCheckedBeforeAnythingElse) {
    const auto& c = GetParam();
    ShipDefaultSystem();
    platform.display = c.display;
    platform.answers = {c.answer};
    EXPECT_EQ(Start(), c.goesOn);
    if (c.box.empty()) {
        EXPECT_TRUE(platform.boxes.empty());
    } else {
        ASSERT_FALSE(platform.boxes.empty());
        EXPECT_EQ(platform.boxes.front().substr(0, c.box.size()), c.box);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, DisplayCheckTest,
    testing::ValuesIn(std::vector<DisplayCase>{
        {"Width800", {32, 800, 96}, 1, true, ""},
        {"Width799", {32, 799, 96}, 1, false, "VEXMOR requires a minimum resolution"},
        {"EightBits", {8, 1024, 96}, 1, true, "VEXMOR does not support less than 32,000"},
        {"LargeFontsExit", {32, 1024, 120}, 6, false, "Either you are running in large fonts"},
    }),
    ParamName{});

TEST_F(StartupTest, AnInstallRequestNamesAFileInTheSystemFolderOnly) {
    ShipDefaultSystem();
    ASSERT_TRUE(Start());
    platform.commandLine = "/install ../Outside.VXI";
    EXPECT_FALSE(Start());
    EXPECT_EQ(BoxTexts().back(), "Error Installing system ..Outside.VXI!")
        << "the slash is left out, the name refused";
    vx::WriteSetting("InstallSystem", "sub/World.VXI");
    platform.commandLine.clear();
    EXPECT_FALSE(Start());
    EXPECT_EQ(BoxTexts().back(), "Error Installing system sub/World.VXI!");
    EXPECT_EQ(vx::ReadSetting("InstallSystem"), "") << "a request is tried by one start only";
}

TEST_F(StartupTest, TheRendererSetUpUtilityRunsFromTheProgramFolder) {
    ShipDefaultSystem();
    vx::WriteSetting("GraphicsMode", "   ");
    ASSERT_TRUE(Start());
    EXPECT_EQ(platform.boxes.front(), "VEXMORrc not found in " + platform.programFolder + "!");
    EXPECT_EQ(vx::Settings().GraphicsDetailLevel, -1);
    WriteDisk(platform.programFolder + "vexmor-rc", Bytes{'#'});
    ASSERT_TRUE(Start());
    EXPECT_EQ(platform.ran, std::vector<std::string>{platform.programFolder + "vexmor-rc"});
}

TEST_F(StartupTest, TheDriverTheSetUpUtilityStoresIsKeptByTheStartOfANewHome) {
    ShipDefaultSystem();
    WriteDisk(platform.programFolder + "vexmor-rc", Bytes{'#'});
    // A new user's home: no settings file, the world in the default data folder.
    const std::string settingsFile = registry::KeyFilePath(vx::kClientKeyPath);
    fs::remove(settingsFile);
    platform.whileRunning = [&] {
        // Another process: it sees only what is on disk.
        std::stringstream text;
        if (std::ifstream in(settingsFile); in) text << in.rdbuf();
        std::string contents = text.str();
        if (contents.empty()) contents = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zandrelle\\Vexmor]\n";
        std::ofstream(settingsFile, std::ios::trunc) << contents << "\"GraphicsMode\"=\"GraphOGL\"\n";
    };
    ASSERT_TRUE(Start()) << (BoxTexts().empty() ? "" : BoxTexts().back());
    EXPECT_EQ(vx::Settings().GraphicsMode, "GraphOGL");
    EXPECT_EQ(vx::ReadSetting("GraphicsMode"), "GraphOGL") << "the start's own writes kept the choice";
    EXPECT_EQ(vx::ReadSetting("SuccessfulExit"), "False") << "and the utility kept the start's";
    ASSERT_TRUE(Start());
    EXPECT_EQ(platform.ran.size(), 1u) << "the next start asks no more";
}

TEST_F(StartupTest, AFailedSaveAtTheEndKeepsTheRunMarkedUnclean) {
    ShipDefaultSystem();
    ASSERT_TRUE(Start());
    vx::Flags().SaveNeeded = true;
    Damage(Live("VEXMORCharacters.VXD"));
    vx::qvEndProgram();
    EXPECT_TRUE(vx::Flags().SaveFailed);
    EXPECT_EQ(vx::ReadSetting("SuccessfulExit"), "False") << "the next automatic backup keeps the good set";
    EXPECT_TRUE(vx::Flags().QuitRequested);
}

TEST_F(StartupTest, AFirstStartThatNeverEndedIsMadeAnewAndAFinishedOneNever) {
    ShipDefaultSystem();
    ASSERT_TRUE(Start());
    EXPECT_FALSE(fs::exists(SystemFolder() + "Vexmor.FirstStart")) << "the first start ended";
    // A first start stopped after its load began: the world's identity is there, a file it
    // checks is not, and the mark says the world never reached a player.
    WriteDisk(SystemFolder() + "Vexmor.FirstStart", Bytes{'1'});
    fs::remove(Live("VEXMORCharacters.VXD"));
    ASSERT_TRUE(Start()) << (BoxTexts().empty() ? "" : BoxTexts().back());
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{kFirstRun, vx::kBackupsOffText}));
    EXPECT_TRUE(fs::exists(Live("VEXMORCharacters.VXD")));
    EXPECT_FALSE(fs::exists(SystemFolder() + "Vexmor.FirstStart"));
    // Without the mark the same damage is the restore offer's, never a new install.
    fs::remove(Live("VEXMORCharacters.VXD"));
    gameBoxes->answer = 7;
    EXPECT_FALSE(Start());
    const auto texts = BoxTexts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), kFirstRun), 0);
}

// ---- a first start killed at any moment ---------------------------------------------------

class KilledFirstStartTest : public StartupTest {
  protected:
    void SetUp() override {
        StartupTest::SetUp();
        ShipDefaultSystem();
        for (const auto& entry : fs::directory_iterator(dir.folder() + "pack/VEXMOR"))
            packaged.push_back(entry.path().filename().string());
    }
    // A new user's home again: no System folder content, none of the settings a start wrote.
    void FreshHome() {
        vb::CloseAllFiles();
        fs::remove_all(SystemFolder());
        fs::create_directories(SystemFolder());
        fs::remove_all(dir.path() / "config");
        ASSERT_TRUE(vxtest::CreateClientKey());
        vx::WriteSetting("WorkingDirectory", dir.folder());
        vx::WriteSetting("GraphicsMode", "OGL");
    }
    // The start after the kill: the whole system loaded, every packaged file in place, and
    // nothing an interrupted install or writer left anywhere in the System folder.
    void ExpectWholeStart(const std::string& moment) {
        SCOPED_TRACE(moment);
        ASSERT_TRUE(Start()) << (BoxTexts().empty() ? "" : BoxTexts().back());
        EXPECT_TRUE(platform.boxes.empty()) << platform.boxes.front();
        for (const auto& text : BoxTexts())
            EXPECT_TRUE(text == kFirstRun || text == vx::kBackupsOffText ||
                        text.starts_with("Due to an unsuccessful exit"))
                << text;
        EXPECT_TRUE(vx::Flags().SystemLoaded);
        EXPECT_EQ(vx::System().LoadedSystemHeader.SystemCode, "VEXMOR-STARTER");
        for (const auto& name : packaged)
            EXPECT_TRUE(vb::FileExists(Live(name)) || vb::FileExists(Live("Resource/" + name))) << name;
        for (const auto& entry : fs::recursive_directory_iterator(SystemFolder())) {
            const auto name = entry.path().filename().string();
            EXPECT_NE(name.front(), '.') << entry.path();
            EXPECT_FALSE(vx::IsInstallLeftoverName(name, !entry.is_directory())) << entry.path();
        }
    }

    std::vector<std::string> packaged;
};

// A child process makes a new user's first start (install, load, first save, backup) and is
// killed at a random moment of it; the next start must come up whole. VEXMOR_KILL_TEST_KILLS
// asks for a long run.
TEST_F(KilledFirstStartTest, AFirstStartKilledAtAnyMomentLeavesAWorldThatStartsWhole) {
    const auto firstStart = [this] { Start(); };
    ASSERT_NO_FATAL_FAILURE(FreshHome());
    const auto length = ChildRunTime(firstStart);
    std::mt19937 random(20240611);
    std::uniform_int_distribution<std::int64_t> moments(0, length.count() + length.count() / 10);
    const int kills = KillCount(20);
    int landed = 0, installedAgain = 0;
    for (int k = 0; k < kills && !HasFailure(); ++k) {
        ASSERT_NO_FATAL_FAILURE(FreshHome());
        const std::chrono::nanoseconds moment(moments(random));
        if (RunInChildKilledAfter(moment, firstStart)) ++landed;
        ExpectWholeStart("kill " + std::to_string(k) + " at " + std::to_string(moment.count() / 1000) +
                         " us of " + std::to_string(length.count() / 1000));
        const auto texts = BoxTexts();
        if (std::find(texts.begin(), texts.end(), kFirstRun) != texts.end()) ++installedAgain;
    }
    std::cout << "kills: " << kills << ", landed during the first start: " << landed
              << ", next start installed again: " << installedAgain << "\n";
    EXPECT_GT(landed, 0) << "no kill landed while the first start ran";
}

} // namespace
} // namespace vxtest
