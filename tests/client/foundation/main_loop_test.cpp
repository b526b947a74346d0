// The main loop and the event pump: the loop's own treatment of messages, the idle pass, the
// order to enter the dungeon (dispatched first, acted on by the loop only, the party's first
// step run by the maze's own rules on a small real maze), the pump's options, pauses and
// running another program.
#include "client/data/system_state.hpp"
#include "client/data/world_records_link.hpp"
#include "client/foundation/city_hooks.hpp"
#include "client/foundation/client_hooks.hpp"
#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/main_loop.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/foundation/message_log_hooks.hpp"
#include "client/foundation/picture_hooks.hpp"
#include "client/foundation/program_role.hpp"
#include "client/maze/automap_file.hpp"
#include "client/maze/dungeon_entry.hpp"
#include "client/maze/maze_rules.hpp"
#include "client/maze/movement_common.hpp"
#include "client/maze/movement_state.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/rules_environment.hpp"
#include "client/rules/rules_services.hpp"
#include "platform/forms/controls.hpp"
#include "platform/vbrt/dates.hpp"
#include "platform/winapi/windows.hpp"
#include "tests/client/foundation/foundation_fixture.hpp"
#include "tests/support/param_name.hpp"
#include "tests/support/recording_dungeon.hpp"
#include "tests/support/recording_main_window.hpp"
#include "tests/support/recording_renderer_bridge.hpp"
#include "tests/support/recording_renderer_exports.hpp"
#include "tests/support/recording_sound_services.hpp"
#include "tests/support/small_maze.hpp"

#include <array>
#include <chrono>

namespace {

std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

class Connection : public vxtest::PumpDriver {
  public:
    int refreshes = 0;
    bool serverMessage = false;
    bool fail = false;
    bool ProcessClientQueue() override {
        PumpDriver::ProcessClientQueue();
        Journal().push_back("ProcessClientQueue");
        if (fail) vb::Raise(vb::ErrOverflow);
        return serverMessage;
    }
    void RefreshConnection() override { ++refreshes; }
};

// The city and the pictures, each call into the journal.
class Screens : public vx::CityHooks, public vx::PictureHooks {
  public:
    void DeactivateCity() override { Journal().push_back("DeactivateCity"); }
    void BltBackgroundToMDI() override { Journal().push_back("BltBackgroundToMDI"); }
};

// The monster groups of the small maze: none holds monsters, no companion needs air, and the
// group whose area the party enters goes into the journal.
class EmptyGroups : public vx::RulesEnvironment {
  public:
    int LastFetchedGroup() override { return 0; }
    vx::MonsterSubGroup MonsInfo(int) override { return {}; }
    void monCheckCompanionBreathing(int, int, int) override {}
    void monCheckGroupInfo(int group, const std::array<float, 3>&) override {
        Journal().push_back("monCheckGroupInfo " + std::to_string(group));
    }
};

// The guild log's entries, into the journal.
class GuildLog : public vx::WorldRecordsLink {
  public:
    void WriteGuildLogEntry(int, int, const std::string& text) override {
        Journal().push_back("guild log " + text);
    }
};

// The lines put into the message log.
struct RecordingLog : vx::MessageLogHooks {
    std::vector<std::string> lines;
    void qvcharMessage(const std::string& text, int) override { lines.push_back(text); }
};

WNDPROC g_mainProc = nullptr;

// The main window's messages as its procedure sees them.
LRESULT RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg >= WM_KEYFIRST || msg == WM_ACTIVATEAPP || msg == WM_NCLBUTTONDOWN)
        Journal().push_back("main " + std::to_string(msg) + " " + std::to_string(wParam));
    return CallWindowProcA(g_mainProc, hwnd, msg, wParam, lParam);
}

class MainLoopTest : public vxtest::FoundationTest {
  protected:
    void SetUp() override {
        FoundationTest::SetUp();
        Journal().clear();
        vx::InstallService<vx::MultiplayerHooks>(&connection);
        vx::InstallService<vx::MainWindowHooks>(&mainWindow);
        vx::InstallService<vx::DungeonHooks>(&dungeon);
        vx::InstallService<vx::CityHooks>(&screens);
        vx::InstallService<vx::PictureHooks>(&screens);
        vx::InstallService<vx::RulesEnvironment>(&groups);
        vx::InstallService<vx::WorldRecordsLink>(&guildLog);
        // One level of 5 x 10 open cells in group 1, its entrance cell (4, 9) in group 17, and
        // the automap file of a party that has never been in the dungeon.
        vxtest::LoadMaze(vxtest::SmallDungeon(1, 10, 5, 18));
        for (auto& cell : vx::Maze().dungeon.cells)
            cell.words[vx::WordGroup] = 1;
        vx::CellAt(4, 9, 1).words[vx::WordGroup] = 17;
        vxtest::WriteAutomapFile(0);
        // A living leader, and its user, which the party's moves keep up to date.
        vx::Party().Member(0).UserKey = 1;
        vx::Party().Member(0).Hits = vx::Party().Member(0).MaxHits = 20;
        vx::GameUsersData().users["1"].Key = "1";
        main.Load();
        g_mainProc =
            WindowProcFromLong(SetWindowLongA(main.hWnd(), GWL_WNDPROC, LongFromWindowProc(RecordingProc)));
    }
    void TearDown() override {
        SetWindowLongA(main.hWnd(), GWL_WNDPROC, LongFromWindowProc(g_mainProc));
        main.Unload();
        FoundationTest::TearDown();
    }
    // Runs loop passes until nothing is posted any more (at least one, at most `limit`).
    void RunPasses(int limit = 20) {
        for (int i = 0; i < limit; ++i) {
            vx::MainLoopPass();
            if (winapi::PendingMessageCount() == 0) return;
        }
    }
    // The journal's lines that begin with one of `prefixes`, in their order.
    static std::vector<std::string> Only(const std::vector<std::string>& prefixes) {
        std::vector<std::string> out;
        for (const auto& e : Journal())
            for (const auto& p : prefixes)
                if (e.rfind(p, 0) == 0) {
                    out.push_back(e);
                    break;
                }
        return out;
    }
    std::vector<std::string> Without(const std::string& left) const {
        std::vector<std::string> out;
        for (const auto& e : Journal())
            if (e != left) out.push_back(e);
        return out;
    }
    HWND Main() const { return main.hWnd(); }

    vxtest::RecordingRendererExports renderer{Journal()};
    vxtest::RecordingRendererBridge bridge{Journal()};
    vxtest::RecordingSoundServices sound{Journal()};
    vxtest::ScopedRecordingRenderer rendererSlot{renderer};
    vx::ScopedService<vx::RendererBridge> bridgeSlot{bridge};
    vx::ScopedService<vx::SoundServices> soundSlot{sound};
    Connection connection;
    vxtest::RecordingMainWindow mainWindow{Journal()};
    vxtest::RecordingDungeon dungeon{Journal()};
    Screens screens;
    EmptyGroups groups;
    GuildLog guildLog;
    // The rules reach the maze through its slot.
    vx::MazeDataRules mazeRules;
    vx::ScopedService<vx::MazeHooks> mazeSlot{mazeRules};
    forms::MdiForm main{"frmMain"};
    vx::MazeDungeonEntry mazeEntry;
    vx::ScopedService<vx::DungeonEntry> entry{mazeEntry};
};

// ---- the order to enter the dungeon -----------------------------------------------------------

TEST_F(MainLoopTest, EnterDungeonIsDispatchedFirstThenThePartyEntersAtTheEntrance) {
    vx::SystemHeader header;
    header.EntranceX = 4;
    header.EntranceY = 9;
    header.EntranceLevel = 1;
    vx::System().LoadedSystemHeader = header;
    renderer.viewStarted = true;
    ASSERT_TRUE(PostMessageA(Main(), vx::EnterDungeonMessage, 0, 0));
    RunPasses();
    // The screens change first, then the camera goes to the entrance (renderer cell 3,0,8 facing
    // north) and the step's rules record the first arrival, enter the entrance's group area and
    // put the automap cursor there.
    EXPECT_EQ(Only({"main 1025 0", "DeactivateCity", "BltBackgroundToMDI", "ActivateDungeon",
                    "VXVSetCameraPos", "guild log", "monCheckGroupInfo", "VXVSetAutomapPos"}),
              (std::vector<std::string>{"main 1025 0", "DeactivateCity", "BltBackgroundToMDI",
                                        "ActivateDungeon", "VXVSetCameraPos (3,0,8,0,0,0)",
                                        "guild log \"\" was the first to go to level 1.",
                                        "monCheckGroupInfo 17", "VXVSetAutomapPos (3,0,8)"}));
    const auto& leader = vx::Party().Member(0);
    EXPECT_EQ(leader.MazeX, 4);
    EXPECT_EQ(leader.MazeZ, 9);
    EXPECT_EQ(leader.MazeLevel, 1);
    EXPECT_EQ(leader.Facing, 1);
    EXPECT_EQ(leader.CellGroup, 17) << "the entrance cell's group";
    // The step's rules ran on the entrance cell: it is the last step, it shows on the automap,
    // and level 1 is recorded as entered.
    const auto& step = vx::Movement();
    EXPECT_EQ(step.LastStepColumn, 4);
    EXPECT_EQ(step.LastStepRow, 9);
    EXPECT_EQ(step.LastStepLevel, 1);
    EXPECT_EQ(step.LastStepGroup, 17);
    EXPECT_EQ(vx::CellAt(4, 9, 1).words[vx::WordState], 3);
    EXPECT_EQ(vx::ReadAutomapLevel(vx::kAutomapDeepestEntered), 1);
    EXPECT_EQ(forms::Screen().MousePointer(), forms::vbDefault);
    EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST_F(MainLoopTest, AWaitsPumpLeavesTheOrderToEnterTheDungeonToTheLoop) {
    ASSERT_TRUE(PostMessageA(Main(), vx::EnterDungeonMessage, 0, 0));
    ASSERT_TRUE(PostMessageA(Main(), WM_KEYDOWN, 'A', 0));
    vx::DoMPEvents();
    EXPECT_EQ(Without("ProcessClientQueue"), (std::vector<std::string>{"main 256 65", "main 258 97"}));
    EXPECT_EQ(winapi::PendingMessageCount(), 1);
    Journal().clear();
    RunPasses();
    EXPECT_EQ(Journal().front(), "main 1025 0");
    EXPECT_NE(std::find(Journal().begin(), Journal().end(), "ActivateDungeon"), Journal().end());
}

TEST_F(MainLoopTest, WithoutTheMazesEntryTheOrderIsReportedAsNotAvailable) {
    RecordingLog log;
    vx::InstallService<vx::MessageLogHooks>(&log);
    vx::InstallService<vx::DungeonEntry>(nullptr); // the default; the fixture's scope ends it
    ASSERT_TRUE(PostMessageA(Main(), vx::EnterDungeonMessage, 0, 0));
    RunPasses();
    EXPECT_EQ(std::find(Journal().begin(), Journal().end(), "ActivateDungeon"), Journal().end());
    EXPECT_EQ(log.lines, std::vector<std::string>{"Error 'Entering the dungeon is not available' occurred in "
                                                  "(VEXMOR)modMainModule2:MainWindowProc!"});
}

TEST_F(MainLoopTest, TheSameMessageToAnotherWindowIsOnlyDispatched) {
    forms::Form other("frmOther");
    other.Load();
    ASSERT_TRUE(PostMessageA(other.hWnd(), vx::EnterDungeonMessage, 0, 0));
    RunPasses();
    EXPECT_EQ(std::find(Journal().begin(), Journal().end(), "ActivateDungeon"), Journal().end());
    other.Unload();
}

// ---- the loop's own treatment -------------------------------------------------------------------

struct TreatmentCase {
    std::string name;
    UINT msg;
    WPARAM wParam;
    bool passed;
};

class Treatment : public MainLoopTest, public testing::WithParamInterface<TreatmentCase> {};

TEST_P(Treatment, SwallowsOrPassesOnAsTheLoopDecides) {
    const auto& c = GetParam();
    ASSERT_TRUE(PostMessageA(Main(), c.msg, c.wParam, 0));
    RunPasses();
    const std::string seen = "main " + std::to_string(c.msg) + " " + std::to_string(c.wParam);
    EXPECT_EQ(std::find(Journal().begin(), Journal().end(), seen) != Journal().end(), c.passed);
}

INSTANTIATE_TEST_SUITE_P(Messages, Treatment,
                         testing::ValuesIn(std::vector<TreatmentCase>{
                             {"AltSpace", WM_SYSKEYDOWN, VK_SPACE, false},
                             {"AltY", WM_SYSCHAR, 121, false},
                             {"AltX", WM_SYSCHAR, 120, true},
                             {"MenuKey", WM_SYSCOMMAND, SC_KEYMENU, false},
                             {"MenuKeyWithSystemBits", WM_SYSCOMMAND, SC_KEYMENU | 0x7, false},
                             {"ScreenSaver", WM_SYSCOMMAND, SC_SCREENSAVE, false},
                             {"Close", WM_SYSCOMMAND, SC_CLOSE, true},
                             {"Minimise", WM_SYSCOMMAND, SC_MINIMIZE, true},
                             {"MaximiseButton", WM_NCLBUTTONDOWN, HTMAXBUTTON, false},
                             {"CaptionClick", WM_NCLBUTTONDOWN, HTCAPTION, true},
                             {"Deactivation", WM_ACTIVATEAPP, 0, true},
                             {"AnyKey", WM_KEYDOWN, 'Q', true},
                         }),
                         vxtest::ParamName());

TEST_F(MainLoopTest, AltEnterTogglesFullScreenBothWays) {
    PostMessageA(Main(), WM_SYSKEYDOWN, VK_RETURN, 0);
    RunPasses();
    EXPECT_TRUE(vx::Flags().FullScreenActive);
    EXPECT_TRUE(vx::Flags().FullScreenLayout);
    PostMessageA(Main(), WM_SYSKEYDOWN, VK_RETURN, 0);
    RunPasses();
    EXPECT_FALSE(vx::Flags().FullScreenActive);
    EXPECT_FALSE(vx::Flags().FullScreenLayout);
    const auto seen = Without("ProcessClientQueue");
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "VXVSetFullScreen -1"), 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "VXVSetFullScreen 0"), 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "SizeMainForm"), 2);
}

TEST_F(MainLoopTest, TheMaximiseButtonTogglesFullScreenOnTheNextPass) {
    PostMessageA(Main(), WM_NCLBUTTONDOWN, HTMAXBUTTON, 0);
    vx::MainLoopPass();
    EXPECT_FALSE(vx::Flags().FullScreenActive);
    vx::MainLoopPass();
    EXPECT_TRUE(vx::Flags().FullScreenActive);
}

TEST_F(MainLoopTest, LeavingTheProgramInFullScreenDropsToAWindowWithoutToggling) {
    vx::Flags().FullScreenActive = vx::Flags().FullScreenLayout = true;
    main.SetWindowState(forms::vbMaximized);
    PostMessageA(Main(), WM_ACTIVATEAPP, 0, 0);
    RunPasses();
    EXPECT_FALSE(vx::Flags().FullScreenActive);
    EXPECT_FALSE(vx::Flags().FullScreenLayout);
    EXPECT_EQ(main.WindowState(), forms::vbNormal);
    const auto seen = Without("ProcessClientQueue");
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "VXVSetFullScreen 0"), 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "SizeMainForm"), 0);
    // Coming back does not restore full screen.
    PostMessageA(Main(), WM_ACTIVATEAPP, 1, 0);
    RunPasses();
    EXPECT_FALSE(vx::Flags().FullScreenActive);
}

TEST_F(MainLoopTest, MinimisingStopsTheBackgroundSoundAndRestoringClearsTheFlag) {
    PostMessageA(Main(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    RunPasses();
    EXPECT_TRUE(vx::Flags().GameMinimized);
    EXPECT_EQ(Without("ProcessClientQueue").front(), "VXSPlayWave -1 stop");
    main.SetWindowState(forms::vbMinimized);
    Journal().clear();
    PostMessageA(Main(), WM_SYSCOMMAND, SC_RESTORE, 0);
    RunPasses();
    EXPECT_FALSE(vx::Flags().GameMinimized);
    EXPECT_EQ(Without("ProcessClientQueue"), std::vector<std::string>{"main 274 61728"});
}

TEST_F(MainLoopTest, MaximiseOrRestoreInTheNormalStateBecomesAltEnter) {
    vx::Flags().GameMinimized = true;
    PostMessageA(Main(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    vx::MainLoopPass();
    EXPECT_FALSE(vx::Flags().GameMinimized);
    EXPECT_FALSE(vx::Flags().FullScreenActive);
    vx::MainLoopPass();
    EXPECT_TRUE(vx::Flags().FullScreenActive);
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "main 274 61488"), 0);
}

TEST_F(MainLoopTest, ActivationOfThePopupWhileItIsUpHidesIt) {
    forms::Form popup("frmPopup");
    popup.Load();
    mainWindow.popup = &popup;
    PostMessageA(popup.hWnd(), WM_ACTIVATEAPP, 0, 0);
    RunPasses();
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "PopupLostFocus"), 0);
    vx::Flags().PopupMenuShown = true;
    PostMessageA(popup.hWnd(), WM_ACTIVATEAPP, 0, 0);
    RunPasses();
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "PopupLostFocus"), 1);
    popup.Unload();
}

TEST_F(MainLoopTest, TheLoopEndsOnQuitOrWhenTheProgramEnds) {
    EXPECT_TRUE(vx::MainLoopPass());
    PostQuitMessage(0);
    EXPECT_FALSE(vx::MainLoopPass());
    EXPECT_TRUE(vx::MainLoopPass());
    vx::Flags().QuitRequested = true;
    EXPECT_TRUE(vx::MainWindowProc());
}

TEST_F(MainLoopTest, AWaitsPumpLeavesQuitForTheLoop) {
    PostQuitMessage(3);
    vx::DoMPEvents();
    EXPECT_EQ(winapi::PendingMessageCount(), 1);
    EXPECT_FALSE(vx::MainLoopPass());
}

// ---- idle work ----------------------------------------------------------------------------------

TEST_F(MainLoopTest, WithoutTheRendererAnIdlePassOnlyAsksForAServerMessage) {
    RunPasses();
    EXPECT_EQ(Journal(), std::vector<std::string>{"ProcessClientQueue"});
}

TEST_F(MainLoopTest, AnIdlePassDrawsAFrameOnlyForTheDungeonOrTheAutomapPane) {
    vx::Flags().RendererStarted = true;
    RunPasses();
    EXPECT_EQ(Journal(), std::vector<std::string>{"ProcessClientQueue"});
    Journal().clear();
    mainWindow.itemFrame = 1;
    RunPasses();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"VXVIdle", "ProcessClientQueue"}));
    Journal().clear();
    mainWindow.itemFrame = 0;
    dungeon.activated = true;
    vx::Flags().InDungeon = vx::Flags().SoundStarted = true;
    RunPasses();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"VXVIdle", "VXSListenerFromVXV 1", "ProcessClientQueue"}));
    Journal().clear();
    vx::Settings().NoFX = true;
    RunPasses();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"VXVIdle", "ProcessClientQueue"}));
}

TEST_F(MainLoopTest, AnErrorOfTheLoopGoesToTheMessageLogOnceOnly) {
    RecordingLog log;
    vx::InstallService<vx::MessageLogHooks>(&log);
    connection.fail = true;
    for (int i = 0; i < 3; ++i)
        vx::MainLoopPass();
    EXPECT_EQ(log.lines, std::vector<std::string>{
                             "Error 'Overflow' occurred in (VEXMOR)modMainModule2:MainWindowProc!"});
    EXPECT_TRUE(vx::Flags().MainLoopErrorShown);
    EXPECT_TRUE(reports.empty());
}

// ---- the pump -----------------------------------------------------------------------------------

struct PumpCase {
    std::string name;
    bool noWindowEvents;
    bool noRefresh;
    bool windowEvents;
    bool refreshed;
};

class PumpOptions : public MainLoopTest, public testing::WithParamInterface<PumpCase> {};

TEST_P(PumpOptions, DecideWindowEventsAndTheConnectionRefresh) {
    const auto& c = GetParam();
    vx::Flags().Connected = true;
    PostMessageA(Main(), WM_KEYUP, 'B', 0);
    vx::DoMPEvents(c.noWindowEvents, c.noRefresh);
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "main 257 66") == 1, c.windowEvents);
    EXPECT_EQ(connection.refreshes == 1, c.refreshed);
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "ProcessClientQueue"), 1);
}

INSTANTIATE_TEST_SUITE_P(Options, PumpOptions,
                         testing::ValuesIn(std::vector<PumpCase>{
                             {"None", false, false, true, false},
                             {"NoWindowEvents", true, false, false, true},
                             {"Neither", true, true, false, false},
                             {"NoRefreshOnly", false, true, true, false},
                         }),
                         vxtest::ParamName());

TEST_F(MainLoopTest, ThePumpDrawsAFrameWhateverTheScreenAndPlacesTheListener) {
    vx::Flags().RendererStarted = vx::Flags().SoundStarted = true;
    vx::DoMPEvents(true, true);
    EXPECT_EQ(Journal(),
              (std::vector<std::string>{"ProcessClientQueue", "VXVIdle", "VXSListener 1 (0,0,-1) (0,0,0)"}));
    Journal().clear();
    vx::Flags().InDungeon = vx::Flags().InGame = true;
    vx::DoMPEvents(true, true);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"ProcessClientQueue", "VXVIdle", "VXSListenerFromVXV 1"}));
}

TEST_F(MainLoopTest, TheServersPumpOnlyLetsWindowEventsRun) {
    vx::SetProgramRole(vx::ProgramRole::Server);
    vx::Flags().RendererStarted = vx::Flags().Connected = true;
    PostMessageA(Main(), WM_KEYUP, 'C', 0);
    vx::DoMPEvents(false, false);
    vx::SetProgramRole(vx::ProgramRole::Client);
    EXPECT_EQ(Journal(), std::vector<std::string>{"main 257 67"});
}

TEST_F(MainLoopTest, AnErrorInThePumpIsReportedAndEndsThatPump) {
    vx::Flags().RendererStarted = true;
    connection.fail = true;
    vx::DoMPEvents(true, true);
    EXPECT_EQ(reports,
              std::vector<std::string>{"Error 'Overflow' occurred in (VEXMOR)modMainShared:DoMPEvents!"});
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "VXVIdle"), 0);
}

// ---- sleeping while idle --------------------------------------------------------------------------

// How many idle passes ran (each asks once for a server message).
long IdlePasses() {
    return std::count(Journal().begin(), Journal().end(), "ProcessClientQueue");
}

// An idle loop sleeps until something happens, with no polling period, and what happens still
// runs on time: each tick of a timer, and the message a tick posts before the next tick. A loop
// that polled would run dozens of idle passes in these 150 ms; one that slept past its events
// would miss the ticks or end late.
TEST_F(MainLoopTest, AnIdleLoopSleepsUntilTimersAndPostedMessagesAndRunsThemOnTime) {
    forms::Form host("frmTicking");
    forms::Timer timer(host, "timTick");
    host.Load();
    int ticks = 0;
    timer.OnTimer = [&] {
        ++ticks;
        Journal().push_back("tick " + std::to_string(ticks));
        PostMessageA(Main(), WM_USER + 5, static_cast<WPARAM>(ticks), 0);
        if (ticks == 3) vx::Flags().QuitRequested = true;
    };
    const auto start = std::chrono::steady_clock::now();
    timer.SetInterval(50);
    EXPECT_TRUE(vx::MainWindowProc());
    const auto took = std::chrono::steady_clock::now() - start;
    timer.SetEnabled(false);
    EXPECT_EQ(ticks, 3);
    std::vector<std::string> seen;
    for (const auto& e : Journal())
        if (e.rfind("tick", 0) == 0 || e.rfind("main 1029", 0) == 0) seen.push_back(e);
    // The pass that sees the order to end still completes: the last tick's message is dispatched.
    EXPECT_EQ(seen, (std::vector<std::string>{"tick 1", "main 1029 1", "tick 2", "main 1029 2", "tick 3",
                                              "main 1029 3"}));
    EXPECT_LE(IdlePasses(), 20);
    EXPECT_GE(took, std::chrono::milliseconds(140)); // the ticks came no sooner than due
    EXPECT_LT(took, std::chrono::seconds(10));       // and the loop did not sleep through them
    host.Unload();
}

// A modal wait ends as soon as an event has answered it, even when nothing follows that event:
// the tick that hides the dialog runs inside the pump, which must not then go to sleep.
TEST_F(MainLoopTest, AWaitEndsWhenAnEventInsideThePumpAnswersIt) {
    forms::Form dialog("frmWaiting");
    forms::Timer timer(dialog, "timClose");
    dialog.Show(forms::vbModeless);
    timer.OnTimer = [&] {
        timer.SetEnabled(false);
        dialog.Hide();
    };
    timer.SetInterval(1);
    int turns = 0;
    while (dialog.Visible() && turns < 1000) {
        vx::PumpWhileWaiting();
        ++turns;
    }
    EXPECT_FALSE(dialog.Visible());
    EXPECT_LE(turns, 10) << "the pump polled instead of sleeping";
    dialog.Unload();
}

// Frames keep coming while the dungeon is shown: a pass that drew a frame is never idle.
TEST_F(MainLoopTest, APassThatDrewAFrameIsNotIdle) {
    bool idle = true;
    vx::MainLoopPass(&idle);
    EXPECT_TRUE(idle);
    vx::Flags().RendererStarted = true;
    dungeon.activated = true;
    vx::MainLoopPass(&idle);
    EXPECT_FALSE(idle);
    PostMessageA(Main(), WM_USER + 6, 0, 0);
    vx::Flags().RendererStarted = false;
    vx::MainLoopPass(&idle);
    EXPECT_FALSE(idle) << "a pass that took a message";
}

// ---- pauses and other programs -------------------------------------------------------------------

TEST_F(MainLoopTest, APauseTurnsThePumpWithoutWindowEventsUntilItsTimeIsUp) {
    vb::SetClock(vb::DateSerial(2024, 5, 6) + vb::TimeSerial(12, 0, 0));
    connection.onPump = [] { vb::AdvanceClock(0.25); };
    PostMessageA(Main(), WM_KEYUP, 'D', 0);
    vx::qvWait(1.0f);
    EXPECT_EQ(connection.turns, 4);
    EXPECT_EQ(winapi::PendingMessageCount(), 1);
    EXPECT_EQ(connection.refreshes, 0);
}

TEST_F(MainLoopTest, APauseOfNothingTakesOneCycle) {
    vb::SetClock(vb::DateSerial(2024, 5, 6) + vb::TimeSerial(12, 0, 0));
    vx::PlayWait wait; // the pauses of play as the wiring installs them
    vx::ScopedService<vx::PlayPauses> pauses{wait};
    vx::qvHalt(0);
    EXPECT_EQ(connection.turns, 1);
}

TEST_F(MainLoopTest, APauseOverMidnightEndsAtTheWrap) {
    vb::SetClock(vb::DateSerial(2024, 5, 6) + vb::TimeSerial(23, 59, 59));
    connection.onPump = [] { vb::AdvanceClock(0.6); };
    vx::qvWait(30.0f);
    EXPECT_EQ(connection.turns, 2);
}

TEST_F(MainLoopTest, ShellAndWaitWaitsForTheProgramAndAnswersTrueEvenWhenItCannotStart) {
    const auto marker = dir.path() / "ran";
    EXPECT_TRUE(vx::ShellAndWait("sh -c \"sleep 0.2; touch " + marker.string() + "\""));
    EXPECT_TRUE(std::filesystem::exists(marker));
    EXPECT_TRUE(vx::ShellAndWait("no-such-program-anywhere"));
}

} // namespace
