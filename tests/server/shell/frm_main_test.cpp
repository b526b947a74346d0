// The server's main window and the status window inside it: the menus' commands, closing with
// and without the question, the status box and the message list, the process log shown in the
// status window's list box, and the commands on a user that this server answers as not
// available.
#include "server/shell/frm_main.hpp"
#include "server/shell/frm_server.hpp"
#include "server/shell/frm_splash.hpp"
#include "server/shell/server_activation.hpp"
#include "server/shell/server_loop.hpp"
#include "server/shell/server_shutdown.hpp"
#include "tests/server/shell/server_fakes.hpp"
#include "tests/server/shell/shell_fixture.hpp"

#include "client/foundation/game_boxes.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "platform/forms/input.hpp"

#include <algorithm>

namespace {

using namespace vx::server;
using Strings = std::vector<std::string>;

// Base of the window tests in this file: the shell fixture joined with recorded services, so that
// boxes, the listening switch and calls such as the save can be read back after a command. Tests
// call OpenWindows themselves, because some first need lines logged before a window exists.
class ServerWindows : public vxtest::ServerShellTest, protected vxtest::RecordedServerServices {
  protected:
    // With the flag off, a bind failure does not lead on into configuration, which would wait for
    // somebody to close it.
    void SetUp() override {
        ServerShellTest::SetUp();
        StatusState().configureOnBindFailure = false;
    }
    // The modal pump goes first: the one set by the Configure test refers to that test's local
    // variables, which are gone by now. The main window is unloaded before the base takes down
    // what it set up.
    void TearDown() override {
        forms::SetModalPump(nullptr);
        UnloadMainWindow();
        ServerShellTest::TearDown();
    }
    // Start-up's order: the main window, then the status window, which activates.
    void OpenWindows() {
        // Its Load reads the settings file: here none, so the defaults.
        ShowMainWindow();
        // Set only after the main window has loaded, since that load fills the settings and would
        // replace an address given earlier. The status window activates with these values, so they
        // must be in place before it shows.
        AssignFixed(Info().Address, "127.0.0.1", 128);
        AssignFixed(Info().Port, "26000", 5);
        UpdateServerStatus();
        ShowStatusWindow();
        // Start-up itself lists, listens and may ask; clearing both records leaves each test only
        // what its own command caused.
        boxes.asked.clear();
        log.calls.clear();
    }
    // Copies the rows from the top down, index 0 first, so a list box can be compared in one step
    // with the log behind it. An empty list gives an empty vector.
    static Strings ListLines(const forms::ListBox& list) {
        Strings lines;
        for (int i = 0; i < list.ListCount(); ++i)
            lines.push_back(list.List(i));
        return lines;
    }
};

// Nothing here calls ActivateServer: the listening switch and the ACTIVE text come from showing
// the status window alone.
TEST_F(ServerWindows, TheStatusWindowIsAChildOfTheMainWindowWithItsCaption) {
    OpenWindows();
    EXPECT_EQ(StatusWindow().MdiParent(), &MainWindow());
    EXPECT_EQ(StatusWindow().Caption(), kServerTitle);
    EXPECT_TRUE(control.listening);
    EXPECT_EQ(MainWindow().txtLocalIP.Text(), "SERVER IS ACTIVE\r\nBound port: 127.0.0.1:26000");
    EXPECT_EQ(MainWindow().txtMasterServer.Text(), "Connecting to Master Server...");
    EXPECT_EQ(MainWindow().timMonitor.Interval(), 60000);
    EXPECT_TRUE(MainWindow().timMasterServer.Enabled());
}

// Only the first line of the box changes. The address and port stay in the second line although
// nothing listens there any more.
TEST_F(ServerWindows, TheStatusBoxFollowsDeactivation) {
    OpenWindows();
    DeactivateServer();
    EXPECT_EQ(MainWindow().txtLocalIP.Text(), "SERVER IS NOT ACTIVE\r\nBound port: 127.0.0.1:26000");
}

// The menus' items: what each shows or answers.
struct MenuCase {
    // Becomes the last part of the test's name, so it may hold letters and digits only.
    const char* name;
    bool players; // an item of "&Players", else of "&Server"
    // Position in the menu's Items(), taken from the FrmMain constants; the test therefore also
    // ties those constants to the order of the items.
    int index;
    const char* caption;
    const char* box; // the box it answers with, or ""
};

class MenuCommands : public ServerWindows, public testing::WithParamInterface<MenuCase> {};

// Finds the item by menu and index, clicks it as a user would, and checks the answer: one box with
// the server's title, or none at all.
TEST_P(MenuCommands, EachItemHasItsCaptionAndAnswers) {
    const MenuCase& c = GetParam();
    OpenWindows();
    FrmMain& main = MainWindow();
    forms::Menu& menu = c.players ? main.MENU_PLAYERS : main.MENU_SERVER;
    // Stops the test before the next line would index past the end of the items.
    ASSERT_LT(static_cast<std::size_t>(c.index), menu.Items().size());
    forms::Menu& item = *menu.Items()[static_cast<std::size_t>(c.index)];
    EXPECT_EQ(item.Caption(), c.caption);
    item.RaiseClick();
    // Looks at the first character only: an empty text ends at once, so those cases take the
    // branch that expects no box.
    if (*c.box) {
        ASSERT_EQ(boxes.asked.size(), 1u);
        EXPECT_EQ(boxes.asked[0].prompt, c.box);
        EXPECT_EQ(boxes.asked[0].title, kServerTitle);
    } else {
        EXPECT_TRUE(boxes.asked.empty());
    }
    EXPECT_TRUE(control.listening) << "no menu item but Exit touches the server";
}

// Configure and Exit are left out because each has a test of its own below: one runs a modal
// dialog, the other unloads the window.
const MenuCase kMenuCases[] = {
    {"MainWindow", false, FrmMain::kMainWindow, "&Main Window", ""},
    {"Manage", false, FrmMain::kManage, "&Manage", "The management window is not available in this server."},
    {"Parties", true, FrmMain::kParties, "&Parties", "The parties window is not available in this server."},
};
INSTANTIATE_TEST_SUITE_P(Items, MenuCommands, testing::ValuesIn(kMenuCases),
                         [](const auto& test) { return std::string(test.param.name); });

// Opening already made the status window visible, so it is hidden first; otherwise the check would
// pass even if the click did nothing.
TEST_F(ServerWindows, MainWindowShowsTheStatusWindowAgain) {
    OpenWindows();
    StatusWindow().Hide();
    MainWindow().mnuMainWindow.RaiseClick();
    EXPECT_TRUE(StatusWindow().Visible());
}

TEST_F(ServerWindows, ConfigureShowsTheDialogModallyAndReturnsWhenItCloses) {
    OpenWindows();
    int pumps = 0;
    bool dialogShown = false;
    // Runs while the dialog holds the click. It finds the form by name, notes whether it is
    // visible and unloads it, which lets the modal loop end; without this the click below would
    // not return.
    forms::SetModalPump([&] {
        ++pumps;
        for (forms::Form* form : forms::Forms())
            if (form->Name() == "frmconfigure") {
                dialogShown = form->Visible();
                form->Unload();
                // Leaves at once, because the unload may change the very list of forms this loop
                // walks.
                return;
            }
    });
    MainWindow().mnuConfigure.RaiseClick();
    EXPECT_TRUE(dialogShown);
    // A single round shows that the dialog's loop ends as soon as the form is unloaded.
    EXPECT_EQ(pumps, 1);
    EXPECT_EQ(MainWindow().mnuConfigure.Caption(), "&Configure");
}

// Exit unloads from code, so it skips the question that other ways of closing ask. It requests the
// end of the program but does not shut the server down itself: listening stays on and
// ServerShuttingDown stays false.
TEST_F(ServerWindows, ExitUnloadsWithoutTheQuestionOrAShutDown) {
    OpenWindows();
    EXPECT_EQ(MainWindow().mnuExit.Caption(), "E&xit");
    MainWindow().mnuExit.RaiseClick();
    EXPECT_TRUE(boxes.asked.empty());
    EXPECT_FALSE(MainWindowLoaded());
    EXPECT_TRUE(RunState().QuitRequested);
    EXPECT_TRUE(control.listening);
    EXPECT_FALSE(RunState().ServerShuttingDown);
    // The window object can still be read after its unload; a timer left running would go on
    // listing for a window that is closed.
    EXPECT_FALSE(MainWindow().timMasterServer.Enabled());
}

// Closing the window any other way than from code asks; the answer decides.
struct CloseCase {
    const char* name;
    UnloadMode mode;
    // The button the recorded box reports as pressed, vbYes or vbNo.
    int answer;
    // The expected outcome. The test derives every other expectation from it, such as the timer,
    // the listening switch and the save.
    bool closes;
};

class Closing : public ServerWindows, public testing::WithParamInterface<CloseCase> {};

// One body serves both answers. With a Yes the window unloads, the server shuts down and the
// dungeon is written; with a No each of these must stay as it was.
TEST_P(Closing, TheQuestionDecides) {
    const CloseCase& c = GetParam();
    OpenWindows();
    boxes.answer = c.answer;
    EXPECT_EQ(CloseMainWindow(c.mode), c.closes);
    // A shut-down's save may add its own box after the question.
    ASSERT_FALSE(boxes.asked.empty());
    EXPECT_EQ(boxes.asked[0].prompt, "Are you sure you want to close the server?");
    EXPECT_EQ(boxes.asked[0].title, "Close Server");
    // After a No nothing else may run, so the question has to be the only box. After a Yes the
    // count is left open.
    if (!c.closes) {
        EXPECT_EQ(boxes.asked.size(), 1u);
    }
    EXPECT_EQ(MainWindowLoaded(), !c.closes);
    EXPECT_EQ(RunState().QuitRequested, c.closes);
    EXPECT_EQ(MainWindow().timMasterServer.Enabled(), !c.closes);
    EXPECT_EQ(control.listening, !c.closes);
    EXPECT_EQ(RunState().ServerShuttingDown, c.closes);
    // Compares "the save was recorded" with "the window closes", so it fails both when a Yes does
    // not save and when a No does.
    EXPECT_EQ(std::find(log.calls.begin(), log.calls.end(), "write server dungeon") != log.calls.end(),
              c.closes)
        << "closing saves";
}

// Both answers are tried and three ways of closing from outside the code. Unloading from code is
// missing because it never asks; the Exit test covers it.
const CloseCase kCloseCases[] = {
    {"CloseBoxNo", UnloadMode::ControlMenu, forms::vbNo, false},
    {"CloseBoxYes", UnloadMode::ControlMenu, forms::vbYes, true},
    {"SystemShutdownYes", UnloadMode::SystemShutdown, forms::vbYes, true},
    {"TaskManagerNo", UnloadMode::TaskManager, forms::vbNo, false},
};
INSTANTIATE_TEST_SUITE_P(Modes, Closing, testing::ValuesIn(kCloseCases),
                         [](const auto& test) { return std::string(test.param.name); });

// Nobody answers an unattended server's question: a close (the termination request's) goes
// ahead as a Yes would, without asking.
TEST_F(ServerWindows, AnUnattendedServerClosesWithoutTheQuestion) {
    OpenWindows();
    RunState().Unattended = true;
    // The recorded answer is No on purpose: if the question were asked after all, the window would
    // stay open and the checks below would fail.
    boxes.answer = forms::vbNo;
    EXPECT_TRUE(CloseMainWindow(UnloadMode::SystemShutdown));
    // Looks for the question's own text instead of expecting no boxes, since the save during the
    // shut-down may bring up one of its own.
    EXPECT_TRUE(std::none_of(boxes.asked.begin(), boxes.asked.end(), [](const auto& box) {
        return box.prompt == "Are you sure you want to close the server?";
    }));
    EXPECT_FALSE(MainWindowLoaded());
    EXPECT_TRUE(RunState().QuitRequested);
    EXPECT_FALSE(MainWindow().timMasterServer.Enabled());
    EXPECT_FALSE(control.listening);
    EXPECT_TRUE(RunState().ServerShuttingDown);
    EXPECT_NE(std::find(log.calls.begin(), log.calls.end(), "write server dungeon"), log.calls.end());
}

TEST_F(ServerWindows, ServerMessagesShowNewestFirstInTheMainWindowsList) {
    std::string early = "before the window";
    // No window exists yet, so the line is kept in the log and has to appear once the window
    // loads. AddServerMessage also changes the string it is given into the line as listed, which
    // is why early and late can be compared with the rows below.
    AddServerMessage(early);
    OpenWindows();
    std::string late = "after the window";
    AddServerMessage(late);
    EXPECT_EQ(ListLines(MainWindow().lstMessages), (Strings{late, early}));
    // The message itself has 16 characters, so the end of the changed string must be exactly that
    // text; whatever was added stands in front of it.
    EXPECT_EQ(late.substr(late.size() - 16), "after the window");
    EXPECT_EQ(MainWindow().lstMessages.Width(), MainWindow().picMessages.ScaleWidth());
}

// A server that runs for weeks, or a flood of chat, keeps only the newest lines, in the list
// and behind it.
TEST_F(ServerWindows, TheMessageListKeepsOnlyTheNewestLines) {
    OpenWindows();
    for (std::size_t i = 0; i < kServerMessageLines + 2; ++i) {
        std::string line = "line " + std::to_string(i);
        AddServerMessage(line);
    }
    const auto& list = MainWindow().lstMessages;
    ASSERT_EQ(list.ListCount(), static_cast<int>(kServerMessageLines));
    ASSERT_EQ(Logs().messages.size(), kServerMessageLines);
    EXPECT_TRUE(list.List(0).ends_with("line " + std::to_string(kServerMessageLines + 1)));
    EXPECT_TRUE(list.List(list.ListCount() - 1).ends_with(" -- line 2"));
    // The stored messages run in the same order as the rows, newest at the front, so both must end
    // with the same oldest line.
    EXPECT_EQ(Logs().messages.back(), list.List(list.ListCount() - 1));
}

// The status window's list box shows the process log line for line.
TEST_F(ServerWindows, TheListBoxShowsTheProcessLogFromTheLinesThatWaited) {
    // Added before the status window exists, so it has to wait in the log; the window must show it
    // first and then continue with lines added later.
    AddProcess("waited for the window");
    OpenWindows();
    AddProcess("after the window");
    const auto& list = StatusWindow().lstMessages;
    EXPECT_EQ(ListLines(list), ProcessLines());
    ASSERT_GE(list.ListCount(), 2);
    EXPECT_NE(list.List(0).find("waited for the window"), std::string::npos);
    EXPECT_EQ(list.ListIndex(), list.ListCount() - 1) << "the new last line is selected";
}

// The log and the list box each drop lines, and must drop the same ones; comparing them row by row
// catches a list that lags behind.
TEST_F(ServerWindows, TheListBoxDropsItsOldestLinesWithTheLog) {
    OpenWindows();
    for (int i = 0; i < kProcessLogLines + 5; ++i)
        AddProcess("line " + std::to_string(i));
    const auto& list = StatusWindow().lstMessages;
    EXPECT_EQ(list.ListCount(), kProcessLogLines);
    EXPECT_EQ(ListLines(list), ProcessLines());
    // The last number added is kProcessLogLines + 4, so 254 matches a limit of 250. Changing the
    // constant means changing this text too.
    EXPECT_NE(list.List(list.ListCount() - 1).find("line 254"), std::string::npos);
}

TEST_F(ServerWindows, AWideLineWrapsInTheListBoxAsInTheLog) {
    OpenWindows();
    // One word of 3000 characters has no blank to break at, so the wrapping must cut inside it, at
    // the same places in the log and in the list box.
    AddProcess(std::string(3000, 'w'));
    EXPECT_EQ(ListLines(StatusWindow().lstMessages), ProcessLines());
    EXPECT_GT(ProcessLines().size(), 2u);
}

// Adding a line scrolls to the end only if the view was following it. With row 3 chosen among at
// least 40, the top row stays at 2, yet the selection still moves to the new last line.
TEST_F(ServerWindows, ALineChosenAwayFromTheEndKeepsTheViewWhereItWas) {
    OpenWindows();
    for (int i = 0; i < 40; ++i)
        AddProcess("line " + std::to_string(i));
    auto& list = StatusWindow().lstMessages;
    list.SetListIndex(3);
    // Set after the selection, as choosing a row may itself scroll the list.
    list.SetTopIndex(2);
    AddProcess("one more");
    EXPECT_EQ(Logs().processLog.TopIndex(), 2);
    EXPECT_EQ(list.ListIndex(), list.ListCount() - 1);
}

TEST_F(ServerWindows, DoubleClickingTheListClearsTheLogAndTheList) {
    OpenWindows();
    AddProcess("soon gone");
    forms::input::DblClick(StatusWindow().lstMessages);
    EXPECT_TRUE(ProcessLines().empty());
    EXPECT_EQ(StatusWindow().lstMessages.ListCount(), 0);
    // Clearing must leave the log and the list box joined, so a later line still reaches both.
    AddProcess("after the clearing");
    EXPECT_EQ(ListLines(StatusWindow().lstMessages), ProcessLines());
}

// The commands on a user: nothing without a selected row; with one, not available.
class UserCommands : public ServerWindows {
  protected:
    // Adds a row and makes it the selected one, which is what the Disconnect and View buttons look
    // for. Without an index the row is appended; "*7" is its key and "7" its text.
    void SelectRow() {
        auto& users = StatusWindow().lsvConnected;
        users.SetSelectedItem(&users.AddItem(std::nullopt, "*7", "7"));
    }
};

TEST_F(UserCommands, DisconnectAndViewDoNothingWithoutASelectedRow) {
    OpenWindows();
    StatusWindow().ServerButtonClick(FrmServer::kDisconnect);
    StatusWindow().ServerButtonClick(FrmServer::kViewCharacter);
    EXPECT_TRUE(boxes.asked.empty());
    EXPECT_TRUE(log.calls.empty());
}

// The counterpart of the test above: the selected row alone makes the difference between silence
// and a box for each click, in the order of the clicks. Still no service is called.
TEST_F(UserCommands, DisconnectAndViewOnARowAreNotAvailable) {
    OpenWindows();
    SelectRow();
    StatusWindow().ServerButtonClick(FrmServer::kDisconnect);
    StatusWindow().ServerButtonClick(FrmServer::kViewCharacter);
    EXPECT_EQ(boxes.Prompts(), (Strings{"Disconnecting a user is not available in this server.",
                                        "The character view is not available in this server."}));
    EXPECT_TRUE(control.listening);
    EXPECT_TRUE(log.calls.empty());
}

TEST_F(UserCommands, SendMessageAsksAndSendsNothing) {
    OpenWindows();
    // Takes over the message box service for this test to catch the input box and to feed its
    // answer. The "not available" box goes another way and still arrives in the fixture's boxes.
    // Declared before the slot, so it outlives it.
    vxtest::RecordingMessageBoxes asked;
    vx::ScopedService<vx::MessageBoxes> boxesSlot{asked};
    StatusWindow().ServerButtonClick(FrmServer::kSendMessage);
    ASSERT_EQ(asked.inputBoxes.size(), 1u);
    EXPECT_EQ(asked.inputBoxes[0].title, "Send Message to Player");
    EXPECT_EQ(asked.inputBoxes[0].text, "Message to send?");
    EXPECT_TRUE(boxes.asked.empty()) << "an empty answer ends there";

    // The first click found no answer queued, which counts as empty. With a text queued the
    // command goes on past the input box and reports that it cannot send.
    asked.inputs = {"hello all"};
    StatusWindow().ServerButtonClick(FrmServer::kSendMessage);
    EXPECT_EQ(boxes.Prompts(),
              (Strings{"Sending a message to the players is not available in this server."}));
    EXPECT_TRUE(Logs().messages.empty()) << "nothing is logged as sent";
}

// The splash window while start-up loads: its texts, the loading text it is given, and its
// pictures from the interface pack beside the program.
TEST_F(ServerWindows, TheSplashShowsTheProgramAndWhatLoads) {
    ShowSplash();
    ASSERT_TRUE(SplashLoaded());
    FrmSplash& splash = SplashWindow();
    EXPECT_TRUE(splash.Visible());
    EXPECT_EQ(splash.BorderStyle(), forms::vbBSNone);
    EXPECT_FALSE(splash.ShowInTaskbar());
    EXPECT_EQ(splash.lblLabel.Caption(), "VEXMOR Internet Server");
    EXPECT_EQ(splash.lblVersion.Caption(), SplashVersionText());
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // what follows the bracket is left open.
    EXPECT_EQ(SplashVersionText().rfind("Version 1.00v3 (", 0), 0u);
    EXPECT_EQ(splash.lblLoading.Caption(), "Please wait while the program loads...");
    EXPECT_FALSE(splash.lblInfo.Caption().empty());
    // No status window is open here, so lines of the process log are still waiting and can be
    // searched for a complaint about missing pictures.
    for (const auto& line : Logs().processLog.Waiting())
        EXPECT_EQ(line.find("splash pictures are not available"), std::string::npos) << line;
    SetSplashText("Creating Store File...");
    EXPECT_EQ(splash.lblLoading.Caption(), "Creating Store File...");
    UnloadSplash();
    EXPECT_FALSE(SplashLoaded());
    SetSplashText("after the splash"); // nothing to show it in: no window is made
    EXPECT_FALSE(SplashLoaded());
}

} // namespace
