// The server's start-up on recorded calls and its real windows: the order of its steps, the
// world files made once when missing and then read, each refusal's box and end, and the
// registry's server switches.
#include "server/app/server_wiring.hpp"
#include "server/shell/frm_main.hpp"
#include "server/shell/frm_server.hpp"
#include "server/shell/frm_splash.hpp"
#include "server/shell/server_activation.hpp"
#include "server/shell/server_startup.hpp"

#include "client/data/record_files.hpp"
#include "client/foundation/program_role.hpp"
#include "tests/server/shell/server_fakes.hpp"
#include "tests/server/shell/shell_fixture.hpp"
#include "tests/support/param_name.hpp"

#include <set>

namespace {

using namespace vx::server;
using ServerShell = vxtest::ServerShellTest;

const std::vector<WorldFile> kAllWorldFiles = {
    WorldFile::News,    WorldFile::Storyline, WorldFile::GuildSpells,    WorldFile::HallInfo,
    WorldFile::Library, WorldFile::Store,     WorldFile::CompanionStore, WorldFile::GuildMasters};

// The start-up's own calls recorded, each after a line for every change the real windows and
// the registry went through since the call before: the splash shown ("splash"), its text
// ("splash text: ..."), unloaded ("unload splash"), the registry's server switch read
// ("registry"), the main window shown ("main window"), the status text set ("status") and the
// status window shown ("status window"). Changes between the same two calls are listed in
// that order.
class RecordingStartup : public StartupCalls {
  public:
    std::vector<std::string> calls;
    // The world files taken to be on disk. CreateWorldFile adds to it, so a file made during the
    // run is found by the read that follows.
    std::set<WorldFile> existing;
    bool otherInstance = false;
    // Results handed back by LoadSystem and ReadWorldFile, with 0 for success. libraryResult is
    // kept apart because a failing library does not end the start-up.
    int loadResult = 0;
    int libraryResult = 0;
    // A file that is present but fails to read with -2, unlike a missing one, which gives -1. When
    // empty it equals no file.
    std::optional<WorldFile> unreadable;

    // The changes seen since the last call are noted before the call itself, so what stands ahead
    // of a line in `calls` happened before it.
    bool AnotherInstanceRunning() override { return Note("instance check", otherInstance); }
    void InitGameTables() override { Note("game tables"); }
    int LoadSystem(std::string& folder) override { return Note("load system " + folder, loadResult); }
    // Asking is not recorded, so the expected lists show what start-up does and not how often it
    // looks.
    bool WorldFileExists(WorldFile file) override { return existing.count(file) > 0; }
    int CreateWorldFile(WorldFile file) override {
        Note(std::string("create ") + WorldFileName(file));
        existing.insert(file);
        return 0;
    }
    void SetupMonsterKinds() override { Note("monster kinds"); }
    int ReadWorldFile(WorldFile file) override {
        Note(std::string("read ") + WorldFileName(file));
        // Tested first, so the library's answer depends on neither `existing` nor `unreadable`.
        if (file == WorldFile::Library) return libraryResult;
        if (!existing.count(file)) return -1;
        return unreadable == file ? -2 : 0;
    }
    void ReadServerRecords() override { Note("server records"); }
    void Configure() override { Note("configure"); }

    // The lines of the windows' and the registry's changes since the last call.
    void NoteChanges() {
        // Compares the present state with the one remembered from the last look and adds a line
        // when something has turned on, or when the splash has gone. Something that comes and goes
        // between two looks leaves no line.
        const bool splash = SplashLoaded();
        if (!splash && splash_) calls.push_back("unload splash");
        if (splash && !splash_) {
            calls.push_back("splash");
            // The first caption is taken as known, so the text the splash opens with is not listed
            // as a change.
            splashText_ = SplashWindow().lblLoading.Caption();
        }
        splash_ = splash;
        // The caption is looked at only while the splash is loaded, and `splash` has to stay the
        // first condition for that.
        if (splash && SplashWindow().lblLoading.Caption() != splashText_) {
            splashText_ = SplashWindow().lblLoading.Caption();
            calls.push_back("splash text: " + splashText_);
        }
        // The test turns the switch on in the registry; only reading the registry sets it.
        if (Options().AutoStart == -1 && !registry_) calls.push_back("registry");
        registry_ = Options().AutoStart == -1;
        if (MainWindowLoaded() && MainWindow().Visible() && !mainWindow_) calls.push_back("main window");
        mainWindow_ = MainWindowLoaded() && MainWindow().Visible();
        if (!StatusState().statusBox.empty() && !status_) calls.push_back("status");
        status_ = !StatusState().statusBox.empty();
        if (StatusWindowLoaded() && !statusWindow_) calls.push_back("status window");
        statusWindow_ = StatusWindowLoaded();
    }

  private:
    // Notes the changes, then the call, then returns the answer in its own type. The default type
    // lets the void methods leave the answer out.
    template <class T = bool> T Note(const std::string& call, T answer = {}) {
        NoteChanges();
        calls.push_back(call);
        return answer;
    }
    // The state at the last look, all off at first, so a recorder should begin before any of these
    // windows is open; otherwise the first look reports it as new.
    bool splash_ = false, registry_ = false, mainWindow_ = false, status_ = false, statusWindow_ = false;
    std::string splashText_;
};

// The server's connection, records and master listing recorded, so the status window's
// activation listens on nothing.
class Startup : public ServerShell, protected vxtest::RecordedServerServices {
  protected:
    void SetUp() override {
        ServerShell::SetUp();
        // The registry start-up reads names the test's folder as the working folder, and turns
        // a server switch on (its reading shows as "registry").
        CreateClientKey();
        // Both settings need the client key created just before. ServerShell::SetUp runs ahead of
        // them because it provides the folder named here.
        ASSERT_TRUE(vx::WriteSetting("WorkingDirectory", dir.path().string()));
        ASSERT_TRUE(vx::WriteSetting("ServerAutostart", "True"));
    }
    // Adds all eight files to the fixture's own recorder; a test with another recorder has to fill
    // that one itself.
    void AllPresent() { recorder.existing.insert(kAllWorldFiles.begin(), kAllWorldFiles.end()); }
    std::optional<int> Run(bool unattended = false) { return Run(recorder, unattended); }
    static std::optional<int> Run(RecordingStartup& calls, bool unattended = false) {
        auto result = RunServerStartup(calls, StartupOptions{unattended});
        // The status text and status window come after the last recorded call, so without this
        // final look they would be missing from the list.
        calls.NoteChanges();
        return result;
    }
    RecordingStartup recorder;
};

// No "create" and no "splash text" line may appear when nothing is missing. Four of the eight
// files are read through ReadWorldFile, and the monster kinds are set up before the first of them.
TEST_F(Startup, RunsItsStepsInOrderWithEveryFilePresent) {
    AllPresent();
    EXPECT_EQ(Run(), std::nullopt);
    EXPECT_EQ(recorder.calls,
              (std::vector<std::string>{"instance check", "splash", "registry", "game tables",
                                        "load system Vexmor/", "monster kinds", "read VEXMORLibrary.QRN",
                                        "read VEXMORStore.QRN", "read VEXMORCStore.QRN",
                                        "read VEXMORGuildSpells.QRN", "server records", "unload splash",
                                        "main window", "configure", "status", "status window"}));
    EXPECT_TRUE(boxes.asked.empty());
    EXPECT_TRUE(control.listening) << "the status window activates the server";
}

TEST_F(Startup, MissingWorldFilesAreMadeOnceThenRead) {
    // Starts with no files at all. The recorder adds each created file to `existing`, so the reads
    // afterwards succeed just as they would on a second start.
    EXPECT_EQ(Run(), std::nullopt);
    // The order matters here: four files are made before the monster kinds are set up and the
    // library after them, and a splash text is set ahead of the file it announces. The guild
    // spells are made early but read last of the world files.
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"instance check",
                                                        "splash",
                                                        "registry",
                                                        "game tables",
                                                        "load system Vexmor/",
                                                        "create VEXMORNews.QRN",
                                                        "create VEXMORStoryline.QRN",
                                                        "create VEXMORGuildSpells.QRN",
                                                        "create VEXMORHallInfo.QRN",
                                                        "monster kinds",
                                                        "create VEXMORLibrary.QRN",
                                                        "read VEXMORLibrary.QRN",
                                                        "splash text: Creating Store File...",
                                                        "create VEXMORStore.QRN",
                                                        "splash text: Creating Companion Store File...",
                                                        "create VEXMORCStore.QRN",
                                                        "splash text: Creating Guild Master File...",
                                                        "create VEXMORGuildMasters.QRN",
                                                        "read VEXMORStore.QRN",
                                                        "read VEXMORCStore.QRN",
                                                        "read VEXMORGuildSpells.QRN",
                                                        "server records",
                                                        "unload splash",
                                                        "main window",
                                                        "configure",
                                                        "status",
                                                        "status window"}));
}

TEST_F(Startup, UnattendedSkipsTheConfigurationDialog) {
    AllPresent();
    EXPECT_EQ(Run(true), std::nullopt);
    // Searched for in the whole list, so the dialog may not turn up at another point either. The
    // last line shows that start-up still ran to its end.
    EXPECT_EQ(std::count(recorder.calls.begin(), recorder.calls.end(), "configure"), 0);
    EXPECT_EQ(recorder.calls.back(), "status window");
}

TEST_F(Startup, ALibraryThatCannotBeReadIsSaidAndStartUpGoesOn) {
    AllPresent();
    // The same -2 that ends start-up for the store, the companion store and the guild spells; here
    // it costs one box and the remaining steps still run.
    recorder.libraryResult = -2;
    EXPECT_EQ(Run(), std::nullopt);
    EXPECT_EQ(boxes.Prompts(), std::vector<std::string>{"Error Opening the Library File!"});
    EXPECT_EQ(recorder.calls.back(), "status window");
}

struct RefusalCase {
    std::string name;
    // Runs after all files are marked present, so the fault it sets up is the sole reason to
    // refuse.
    std::function<void(RecordingStartup&)> arrange;
    // For cases titled "ERROR!" this is the bare file name, and the test builds the full text with
    // the folder around it; for the others it is the whole prompt.
    std::string prompt; // "" : the prompt is checked by its start only
    std::string title;
    std::string lastCall;
};

// Listed in the order in which start-up would meet them. The box titles "Error!" and "ERROR!"
// differ in case, and the test tells the two kinds of prompt apart by that.
const std::vector<RefusalCase> kRefusals = {
    {"SecondInstance", [](RecordingStartup& r) { r.otherInstance = true; },
     "One one instance of VEXMOR Server can be run at a time!", "Sorry!", "instance check"},
    {"SystemNotLoaded", [](RecordingStartup& r) { r.loadResult = -1; },
     "Error loading VEXMOR system from Directory Vexmor/!  This problem can be caused by running the server "
     "before "
     "you have run VEXMOR.",
     "Error!", "load system Vexmor/"},
    {"StoreUnreadable", [](RecordingStartup& r) { r.unreadable = WorldFile::Store; }, "VEXMORStore.QRN",
     "ERROR!", "read VEXMORStore.QRN"},
    {"CompanionStoreUnreadable", [](RecordingStartup& r) { r.unreadable = WorldFile::CompanionStore; },
     "VEXMORCStore.QRN", "ERROR!", "read VEXMORCStore.QRN"},
    {"GuildSpellsUnreadable", [](RecordingStartup& r) { r.unreadable = WorldFile::GuildSpells; },
     "VEXMORGuildSpells.QRN", "ERROR!", "read VEXMORGuildSpells.QRN"},
};

class StartupRefusals : public Startup, public testing::WithParamInterface<RefusalCase> {};

TEST_P(StartupRefusals, SayWhyAndEndTheProgram) {
    const RefusalCase& c = GetParam();
    AllPresent();
    c.arrange(recorder);
    // 1 is the value for a refused start; a start that succeeds gives no value at all.
    EXPECT_EQ(Run(), 1);
    // Run looks for changes once more at the end, so a window opened or the splash unloaded after
    // the refusal would add a line and fail this check as well.
    EXPECT_EQ(recorder.calls.back(), c.lastCall) << "nothing runs after the refusal";
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked.front().title, c.title);
    if (c.title == "ERROR!") {
        // The file's real place in the system folder the registry named.
        EXPECT_EQ(boxes.asked.front().prompt,
                  "Error reading " + dir.folder() + "System/Vexmor/" + c.prompt + "!");
    } else {
        EXPECT_EQ(boxes.asked.front().prompt, c.prompt);
    }
}

INSTANTIATE_TEST_SUITE_P(Server, StartupRefusals, testing::ValuesIn(kRefusals), vxtest::ParamName());

TEST_F(Startup, AnErrorInsideIsReportedUnderMainAndEndsStartUp) {
    struct Throwing : RecordingStartup {
        // Replaces the recorded step with one that throws. The exception must not leave
        // RunServerStartup; it becomes the same result of 1 as a refusal, but without a recorded
        // "game tables" line.
        void InitGameTables() override { throw vb::RuntimeError(6, "Overflow"); }
    } throwing;
    // This recorder has its own list of files, which AllPresent does not fill.
    throwing.existing.insert(kAllWorldFiles.begin(), kAllWorldFiles.end());
    EXPECT_EQ(Run(throwing), 1);
    // Opened after the failure, so the check also shows that a report made before the window
    // existed is kept and listed once it opens.
    OpenStatusWindow();
    EXPECT_EQ(ProcessLines(),
              std::vector<std::string>{
                  "3:09:26 PM -- ERROR: Error 'Overflow' occurred in (VEXMOR Server)modServer:Main!"});
}

TEST_F(Startup, ASettingsFileThatCannotBeReadIsSaidAndTheDefaultsServe) {
    std::filesystem::create_directories(dir / "program");
    // Five bytes cannot hold even the version's length and its six characters. The stream closes
    // at the end of the statement, before InitializeData reads the file.
    std::ofstream(dir / "program" / kServerDataFileName) << "short";
    InitializeData();
    EXPECT_EQ(boxes.Prompts(), std::vector<std::string>{"Error reading the Server Data File!"});
    // The box does not stop the server: the default of 16 players is in place after the failed
    // read.
    EXPECT_EQ(Info().MaxPlayers, 16);
}

// The server's two switches as the registry holds them.
struct RegistrySwitchCase {
    std::string name;
    // Written as it stands, so the "Missing" case stores an empty text and does not leave the
    // setting out.
    std::string text;
    bool on;
};

// "TRUE" turns a switch on and "true" does not, so the comparison cannot simply ignore case.
const std::vector<RegistrySwitchCase> kSwitchTexts = {
    {"True", "True", true},          {"AllCapitals", "TRUE", true}, {"False", "False", false},
    {"SmallLetters", "true", false}, {"Missing", "", false},
};

class RegistrySwitches : public ServerShell, public testing::WithParamInterface<RegistrySwitchCase> {};

TEST_P(RegistrySwitches, TurnOnOnlyWithACapitalT) {
    CreateClientKey();
    ASSERT_TRUE(vx::WriteSetting("ServerLogging", GetParam().text));
    ASSERT_TRUE(vx::WriteSetting("ServerAutostart", GetParam().text));
    ServerReadRegistry();
    // A switch that is on holds -1, as Visual Basic's True does, so code that compares it with 1
    // would miss it.
    EXPECT_EQ(Options().Logging, GetParam().on ? -1 : 0);
    EXPECT_EQ(Options().AutoStart, GetParam().on ? -1 : 0);
}

// Runs the same texts against a switch that is already on. "False" and the empty text must leave
// it at -1, so reading the registry can add a switch but not clear one; a settings file can clear
// it.
TEST_P(RegistrySwitches, NeverTurnASwitchOff) {
    CreateClientKey();
    ASSERT_TRUE(vx::WriteSetting("ServerLogging", GetParam().text));
    Options().Logging = -1;
    ServerReadRegistry();
    EXPECT_EQ(Options().Logging, -1);
}

INSTANTIATE_TEST_SUITE_P(Server, RegistrySwitches, testing::ValuesIn(kSwitchTexts), vxtest::ParamName());

TEST_F(ServerShell, RegistryNamesTheSystemFolder) {
    CreateClientKey();
    // Given without a trailing slash; the expected "work/System/" shows that the separator is
    // supplied when the folder is built.
    ASSERT_TRUE(vx::WriteSetting("WorkingDirectory", dir.folder() + "work"));
    ASSERT_TRUE(vx::WriteSetting("LoadDefaultSystem", "False"));
    // A folder other than the fixed one, so the last check would fail if this setting were
    // followed while LoadDefaultSystem is "False".
    ASSERT_TRUE(vx::WriteSetting("SystemDirectory", "Other/"));
    ServerReadRegistry();
    EXPECT_EQ(vx::SystemFolder(), dir.folder() + "work/System/");
    EXPECT_EQ(vx::CurrentSystemFolder(), "Vexmor/") << "without LoadDefaultSystem the folder is fixed";
}

TEST_F(ServerShell, TheServerKeepsItsOwnHallAndLibraryFiles) {
    // The role is program-wide state and the names are worked out at the call, so the same two
    // functions answer differently once it changes. A name fetched before the role is set would be
    // the wrong one to keep.
    vx::SetProgramRole(vx::ProgramRole::Server);
    EXPECT_EQ(vx::HallFileName(), "VEXMORHallInfo.QRN");
    EXPECT_EQ(vx::LibraryFileName(), "VEXMORLibrary.QRN");
    vx::SetProgramRole(vx::ProgramRole::Client);
    EXPECT_EQ(vx::HallFileName(), "VEXMORHallOfRecords.VXD");
    EXPECT_EQ(vx::LibraryFileName(), "VEXMORLibrary.VXD");
}

// A box with nobody to answer it: the default button, and its words in both logs.
struct UnattendedCase {
    std::string name;
    // The set of buttons, combined with bits that may move the default: 0x100 to the second button
    // and 0x200 to the third. Without either, the first button is the default.
    int buttons;
    int answer;
};

// Yes/No with 0x100 answers No, and Yes/No/Cancel with 0x200 answers Cancel. The 48 in the last
// case does not move the default, so the answer is still Retry.
const std::vector<UnattendedCase> kUnattended = {
    {"OkOnly", forms::vbOKOnly, forms::vbOK},
    {"OkCancel", forms::vbOKCancel, forms::vbOK},
    {"OkCancelSecondDefault", forms::vbOKCancel | 0x100, forms::vbCancelAnswer},
    {"YesNo", forms::vbYesNo, forms::vbYes},
    {"YesNoSecondDefault", forms::vbYesNo | 0x100, forms::vbNo},
    {"YesNoCancelThirdDefault", forms::vbYesNoCancel | 0x200, forms::vbCancelAnswer},
    {"AbortRetryIgnore", forms::vbAbortRetryIgnore, forms::vbAbort},
    {"RetryCancel", forms::vbRetryCancel | 48, forms::vbRetry},
};

class UnattendedBoxes : public ServerShell, public testing::WithParamInterface<UnattendedCase> {};

TEST_P(UnattendedBoxes, TakeTheDefaultButtonAndLogTheirText) {
    // The status window has to be open for its lines to be read, while the log file is written as
    // well.
    OpenStatusWindow();
    EXPECT_EQ(UnattendedBoxAnswer("Close the server?", GetParam().buttons, "Close Server"),
              GetParam().answer);
    // The doubled dashes are expected: the status line puts its own after the time, and the box's
    // text brings another pair. The log file's line has one pair.
    EXPECT_EQ(ProcessLines(),
              std::vector<std::string>{"3:09:26 PM --  -- Box \"Close Server\": Close the server?"});
    // Compares the whole file, so one box must leave exactly one line, ended by CR LF. The date is
    // written with leading zeros and dashes in the file name but as 3/14/2026 in the line.
    EXPECT_EQ(vxtest::ReadFile(dir / "program" / "VEXMORServerLog 03-14-2026.txt"),
              "3/14/2026 3:09:26 PM -- Box \"Close Server\": Close the server?\r\n");
}

INSTANTIATE_TEST_SUITE_P(Server, UnattendedBoxes, testing::ValuesIn(kUnattended), vxtest::ParamName());

} // namespace
