// The management hub: its lines over the connections (none, one not logged in, many, long
// names), each carrying its connection id; the selection kept or the last line after a
// refresh; the ban through the selected line's id, also after the connections changed under
// the list; the hidden recording boxes; Exit; the toolbar's windows; backup and restore, each
// after its question, through the shell's calls on a temporary folder.
#include "server/console/console_windows.hpp"
#include "server/console/frm_anti_cheat.hpp"
#include "server/console/frm_management.hpp"
#include "server/console/frm_users.hpp"
#include "server/shell/server_loop.hpp"
#include "server/shell/server_settings.hpp"
#include "tests/server/console/hub_fixture.hpp"
#include "tests/support/param_name.hpp"

#include "platform/forms/input.hpp"

#include <algorithm>
#include <fstream>

namespace frm_management_test {

using namespace vx::server;
using Strings = std::vector<std::string>;
using IdList = std::vector<std::int32_t>;
namespace fs = std::filesystem;

// Tests open the hub the way the operator does, through the menu, and then press its controls.
// What the hub does is read back from the recorded boxes, calls and sent messages and from the
// records. Boxes take their answer from a field set beforehand, so it must be set before the
// click.
class Hub : public vxtest::ConsoleTest {
  protected:
    // The click loads or shows the window and the accessor then returns it. A test that needs
    // connections, switches or bans to be there on loading has to set them up before this call.
    FrmManagement& Open() {
        MainWindow().mnuManage.RaiseClick();
        return ManagementWindow();
    }
    // Makes the missing folders first, since opening a file in a folder that does not exist fails
    // without an exception. Binary mode keeps the bytes equal to the text for later comparison.
    void Write(const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    bool Called(const std::string& call) const {
        return std::find(calls.calls.begin(), calls.calls.end(), call) != calls.calls.end();
    }
};

// The list over the connections.
struct LinesCase {
    std::string name;
    // Each connection: id, and the name it logged in with ("" for none).
    std::vector<std::pair<int, std::string>> connections;
    Strings lines;
    // Compared just when the list is enabled; for the <NONE> line the test says nothing about the
    // item data.
    IdList ids;
    bool enabled;
};

class HubLines : public Hub, public testing::WithParamInterface<LinesCase> {};

TEST_P(HubLines, OneLinePerConnectionWithItsId) {
    for (const auto& [id, name] : GetParam().connections) {
        // A connection has to exist before a name can log in on it. One left without a name still
        // gets a line, with nothing on either side of the slash.
        Connect(id);
        if (!name.empty()) LogIn(id, name);
    }
    FrmManagement& hub = Open();
    EXPECT_EQ(Lines(hub.lstUsers), GetParam().lines);
    EXPECT_EQ(hub.lstUsers.Enabled(), GetParam().enabled);
    EXPECT_EQ(hub.cmdCommand[FrmManagement::kPrivateMessage].Enabled(), GetParam().enabled);
    // Ban stays enabled even when there is no one to ban, unlike the private message button, which
    // follows the list. A click with nothing selected therefore has to be handled by the ban
    // itself.
    EXPECT_TRUE(hub.cmdCommand[FrmManagement::kBan].Enabled());
    if (GetParam().enabled) {
        EXPECT_EQ(Ids(hub.lstUsers), GetParam().ids);
    }
    EXPECT_EQ(hub.lstUsers.ListIndex(), -1);
}

// Thirty wide letters. With the hero's name the part before the address is 30 + 1 + 30 + 7 = 68
// characters, and the line must hold it uncut.
const std::string kLong(30, 'W');

// The address shown is 40000 plus the id, so connection 3 reads 40003. The id 40000 lies above
// 32767, the largest signed 16-bit number, and must still come back unchanged as item data; its
// line reads 80000.
INSTANTIATE_TEST_SUITE_P(
    States, HubLines,
    testing::ValuesIn(std::vector<LinesCase>{
        {"none", {}, {"<NONE>"}, {}, false},
        {"not_logged_in", {{7, ""}}, {"/ (127.0.0.1:40007)"}, {7}, true},
        {"one", {{3, "Ann"}}, {"Ann/Ann's hero (127.0.0.1:40003)"}, {3}, true},
        {"many",
         {{2, "Ann"}, {5, ""}, {40000, "Bea"}},
         {"Ann/Ann's hero (127.0.0.1:40002)", "/ (127.0.0.1:40005)", "Bea/Bea's hero (127.0.0.1:80000)"},
         {2, 5, 40000},
         true},
        {"long_names", {{1, kLong}}, {kLong + "/" + kLong + "'s hero (127.0.0.1:40001)"}, {1}, true},
    }),
    vxtest::ParamName{});

TEST_F(Hub, TheWindowIsAChildOfTheMainWindowAndOpensOnce) {
    FrmManagement& hub = Open();
    EXPECT_EQ(hub.Caption(), "Server Management");
    EXPECT_EQ(hub.MdiParent(), &MainWindow());
    EXPECT_TRUE(hub.Visible());
    // Sizes are in twips, 15 to a pixel at 96 dots per inch, so the tolerance allows one pixel of
    // rounding: 7440 twips are 496 pixels and 5580 are 372.
    EXPECT_NEAR(hub.ScaleHeight(), 7440, 15) << "the designed client area: Exit is inside it";
    EXPECT_NEAR(hub.ScaleWidth(), 5580, 15);
    // Milliseconds: the list is refreshed from the connections every five seconds while the window
    // is open.
    EXPECT_EQ(hub.timUpdate.Interval(), 5000);
    EXPECT_TRUE(hub.timUpdate.Enabled());
    EXPECT_TRUE(boxes.asked.empty()) << "the menu no longer says it is not available";
    MainWindow().mnuManage.RaiseClick();
    // Comparing addresses shows that the second click brought back the same window instead of
    // making another.
    EXPECT_EQ(&ManagementWindow(), &hub);
    EXPECT_TRUE(hub.Visible());
}

// Third of five selected: four keep the third, two give the last.
TEST_F(Hub, ARefreshKeepsTheSelectedPositionOrTakesTheLastLine) {
    for (int id = 1; id <= 5; ++id)
        Join(id, "P" + std::to_string(id), "ID" + std::to_string(id));
    FrmManagement& hub = Open();
    hub.lstUsers.SetListIndex(2);
    ReleaseServerUser(5);
    // The timer's handler is run by hand, so the test need not wait five seconds. Four lines
    // remain and index 2 is still among them.
    hub.timUpdate.OnTimer();
    EXPECT_EQ(hub.lstUsers.ListCount(), 4);
    EXPECT_EQ(hub.lstUsers.ListIndex(), 2);
    ReleaseServerUser(4);
    // Two lines are left, so the last index is 1 and the old index 2 no longer exists. The
    // selection moves to 1 instead of being lost.
    ReleaseServerUser(1);
    hub.timUpdate.OnTimer();
    EXPECT_EQ(Ids(hub.lstUsers), (IdList{2, 3}));
    EXPECT_EQ(hub.lstUsers.ListIndex(), 1);
    ReleaseServerUser(2);
    ReleaseServerUser(3);
    // With no connections the placeholder returns and the list is turned off. Nothing is selected,
    // so the placeholder cannot be taken for a user.
    hub.timUpdate.OnTimer();
    EXPECT_EQ(Lines(hub.lstUsers), Strings{"<NONE>"});
    EXPECT_FALSE(hub.lstUsers.Enabled());
    EXPECT_EQ(hub.lstUsers.ListIndex(), -1);
}

// The line names the connection it showed, even after the connections before it left.
TEST_F(Hub, TheBanTakesTheSelectedLinesConnectionAfterTheListChangedUnderIt) {
    Join(1, "Ann", "ID-ANN");
    Join(2, "Bea", "ID-BEA");
    Join(3, "Cy", "ID-CY");
    FrmManagement& hub = Open();
    ASSERT_TRUE(Select(hub.lstUsers, "Bea/Bea's hero (127.0.0.1:40002)"));
    // The timer is not run, so the list keeps its three lines while the connections are now Bea
    // and Cy. Bea's line is at index 1, which among the remaining connections is Cy: a ban by
    // position would hit the wrong player.
    TerminateConnection(1);
    // Drops what was sent while joining, so the front of Bea's messages below is the first one
    // sent by the ban.
    ClearSent();
    boxes.answer = forms::vbYes;
    reason = "  botting ";
    hub.cmdCommand[FrmManagement::kBan].RaiseClick();
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].prompt, "Ban \"Bea\" from the Server?");
    EXPECT_EQ(boxes.asked[0].title, "Ban User");
    EXPECT_EQ(reasonAsked, Strings{"Ban User|Enter Reason (if any)|"});
    auto& bans = UserRecords().BannedUsers;
    ASSERT_EQ(bans.Count(), 1);
    // The record keeps the reason exactly as typed, blanks included, while the message sent to the
    // player carries it trimmed. The installation id and the address are stored with the name.
    EXPECT_EQ(bans.Item(1), (BannedUser{"Bea", "  botting ", "ID-BEA", "127.0.0.1:40002"}));
    EXPECT_EQ(Sent(2).front(), "22~!:botting");
    for (const std::string& sent : Sent(3))
        EXPECT_NE(sent.rfind("22~!:", 0), 0u) << "Cy is not banned";
}

// Each case has one thing that stops the ban. The answer is Yes wherever the question is not the
// point, so a check that failed to stop it would let the ban go through.
struct RefusedBanCase {
    std::string name;
    int answer;     // to the question
    bool banBefore; // the installation is banned already
    bool loggedIn;  // else the connection has not logged in
    bool endsFirst; // the connection ends before the ban
    bool nothingSelected;
    Strings prompts;
};

class RefusedBans : public Hub, public testing::WithParamInterface<RefusedBanCase> {};

TEST_P(RefusedBans, NothingIsBannedAndTheBoxSaysWhy) {
    const RefusedBanCase& c = GetParam();
    if (c.loggedIn)
        Join(4, "Dee", "ID-DEE");
    else
        Connect(4);
    // The ban is stored in small letters while the connection joins as ID-DEE, so finding it
    // requires a comparison that ignores case.
    if (c.banBefore) AddBan(BannedUser{"Old", "", "id-dee", ""});
    FrmManagement& hub = Open();
    if (!c.nothingSelected) hub.lstUsers.SetListIndex(0);
    // Ended after the list was filled and without a refresh, so the selected line still carries
    // the id of a connection that is gone.
    if (c.endsFirst) TerminateConnection(4);
    boxes.answer = c.answer;
    const auto before = UserRecords().BannedUsers.Count();
    hub.cmdCommand[FrmManagement::kBan].RaiseClick();
    EXPECT_EQ(boxes.Prompts(), c.prompts);
    EXPECT_EQ(UserRecords().BannedUsers.Count(), before);
    // The reason is asked for after the question has been answered with Yes. In these cases the
    // ban ends before that point, so no reason box may appear.
    EXPECT_TRUE(reasonAsked.empty());
}

// The prompts also fix the order of the checks. An installation already banned, a connection
// without a login and one that has ended each get their own message in place of the question, not
// after it. With nothing selected no box appears at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedBans,
    testing::ValuesIn(std::vector<RefusedBanCase>{
        {"answered_no", forms::vbNo, false, true, false, false, {"Ban \"Dee\" from the Server?"}},
        {"already_banned", forms::vbYes, true, true, false, false, {"User has already been banned!"}},
        {"not_logged_in",
         forms::vbYes,
         false,
         false,
         false,
         false,
         {"This connection has not logged in: there is no installation to ban."}},
        {"connection_ended",
         forms::vbYes,
         false,
         true,
         true,
         false,
         {"That connection has ended since the list was made."}},
        {"nothing_selected", forms::vbYes, false, true, false, true, {}},
    }),
    vxtest::ParamName{});

TEST_F(Hub, ACancelledReasonBansWithAnEmptyOne) {
    Join(1, "Ann", "ID-ANN");
    FrmManagement& hub = Open();
    hub.lstUsers.SetListIndex(0);
    boxes.answer = forms::vbYes;
    // An empty optional stands for Cancel in the reason box. The question was already answered
    // with Yes, so Cancel does not call off the ban; it gives an empty reason, and the message
    // sent ends right after its prefix.
    reason.reset();
    hub.cmdCommand[FrmManagement::kBan].RaiseClick();
    ASSERT_TRUE(IsBanned("ID-ANN"));
    EXPECT_EQ(UserRecords().BannedUsers.Item(1).Reason, "");
    EXPECT_EQ(Sent(1).back(), "22~!:");
}

TEST_F(Hub, TheRecordingBoxesAreHiddenAndFollowTheSwitches) {
    // Set before opening because the boxes take their values on loading. -1 is true and 0 is
    // false; the middle switch is off so that a box wired to its neighbour's option would show the
    // wrong value.
    Options().RecordUserList = -1;
    Options().RecordTransactions = 0;
    Options().RecordMessages = -1;
    FrmManagement& hub = Open();
    for (const int index :
         {FrmManagement::kRecordUserList, FrmManagement::kRecordTransfers, FrmManagement::kRecordMessages}) {
        EXPECT_FALSE(hub.chkCheck[index].Visible()) << index;
        EXPECT_FALSE(hub.chkCheck[index].Enabled()) << index;
    }
    EXPECT_EQ(hub.chkCheck[FrmManagement::kRecordUserList].Value(), forms::vbChecked);
    EXPECT_EQ(hub.chkCheck[FrmManagement::kRecordTransfers].Value(), forms::vbUnchecked);
    EXPECT_EQ(hub.chkCheck[FrmManagement::kRecordMessages].Value(), forms::vbChecked);
    // Setting a box's value from code also runs its change handling, as the next test relies on.
    // Filling the boxes on loading must not be taken for the operator turning a recording off,
    // which would write a file.
    EXPECT_TRUE(calls.calls.empty()) << "loading writes nothing";
}

// Turning a box off writes its one file at once; turning it on writes nothing.
struct SwitchCase {
    std::string name;
    int index;
    // A pointer to member lets one test body read and set whichever option the case names, so the
    // box, its option and its file are checked as a set.
    std::int16_t ServerOptions::*field;
    const char* written;
};

class RecordingSwitches : public Hub, public testing::WithParamInterface<SwitchCase> {};

TEST_P(RecordingSwitches, OffWritesItsFileOnWritesNothing) {
    const SwitchCase& c = GetParam();
    // The switch starts on, so clearing the box is a real change. The whole list of calls is then
    // compared, which would also catch a second file being written.
    Options().*c.field = -1;
    FrmManagement& hub = Open();
    hub.chkCheck[c.index].SetValue(forms::vbUnchecked);
    EXPECT_EQ(Options().*c.field, 0);
    EXPECT_EQ(calls.calls, Strings{c.written});
    calls.calls.clear();
    hub.chkCheck[c.index].SetValue(forms::vbChecked);
    EXPECT_EQ(Options().*c.field, -1);
    EXPECT_TRUE(calls.calls.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, RecordingSwitches,
    testing::ValuesIn(std::vector<SwitchCase>{
        {"user_list", FrmManagement::kRecordUserList, &ServerOptions::RecordUserList, "write Users"},
        {"transfers", FrmManagement::kRecordTransfers, &ServerOptions::RecordTransactions,
         "write Transactions"},
        {"messages", FrmManagement::kRecordMessages, &ServerOptions::RecordMessages, "write Messages"},
    }),
    vxtest::ParamName{});

TEST_F(Hub, ExitWritesTheSettingsFileEvenUnchangedAndCloses) {
    FrmManagement& hub = Open();
    const fs::path file = dir / "program" / kServerDataFileName;
    // The file is removed after the window has loaded. As no setting is changed, its return can
    // come just from Exit writing without looking for changes.
    fs::remove(file);
    hub.cmdCommand[FrmManagement::kExit].RaiseClick();
    EXPECT_TRUE(fs::exists(file));
    // The window object outlives its closing, so its state and its buttons can still be read
    // through the same reference.
    EXPECT_FALSE(hub.Loaded());
    EXPECT_TRUE(hub.cmdCommand[FrmManagement::kExit].Default());
}

TEST_F(Hub, TheToolbarHasItsEightButtonsBetweenSeparators) {
    FrmManagement& hub = Open();
    const Strings captions = {"Anti-Cheat Settings", "Review Transfers",   "Review Messages",
                              "Review Users",        "Review Billboard",   "Server Data Management",
                              "Backup Server Data",  "Restore Server Data"};
    // Eight buttons with seven separators between them make 15. Counting starts at 1, so the even
    // places are separators and an odd place finds its caption at half its index rounded down: 1
    // gives 0 and 15 gives 7.
    ASSERT_EQ(hub.tbrMain.ButtonCount(), 15);
    for (int index = 1; index <= 15; ++index) {
        if (index % 2 == 0) {
            EXPECT_EQ(hub.tbrMain.Button(index).Style(), 3) << index;
        } else {
            EXPECT_EQ(hub.tbrMain.Button(index).Caption(), captions[static_cast<std::size_t>(index / 2)]);
        }
    }
    EXPECT_EQ(hub.tbrMain.Align(), forms::vbAlignLeft);
}

// Each review button shows its window inside the main window.
struct OpensCase {
    std::string name;
    int button;
    std::string caption;
};

class ToolbarWindows : public Hub, public testing::WithParamInterface<OpensCase> {};

TEST_P(ToolbarWindows, ShowTheirWindowInsideTheMainWindow) {
    Open().tbrMain.ClickButton(GetParam().button);
    EXPECT_TRUE(boxes.asked.empty()) << "no box, such as \"not available\"";
    const auto& all = forms::Forms();
    // The window is looked up by caption among the forms, so one table can serve windows of
    // different types. Loaded and visible are both required, as a form that exists but was not
    // shown must not count.
    const auto shown = std::find_if(all.begin(), all.end(), [&](forms::Form* form) {
        return form->Loaded() && form->Visible() && form->Caption() == GetParam().caption;
    });
    ASSERT_NE(shown, all.end()) << GetParam().caption;
    EXPECT_EQ((*shown)->MdiParent(), &MainWindow());
}

INSTANTIATE_TEST_SUITE_P(Buttons, ToolbarWindows,
                         testing::ValuesIn(std::vector<OpensCase>{
                             {"transfers", FrmManagement::kTransfers, "Review Transactions"},
                             {"messages", FrmManagement::kMessages, "Review Messages"},
                             {"billboard", FrmManagement::kBillboard, "Review Billboard"},
                             {"data_manager", FrmManagement::kDataManager, "Server Data Manager"},
                         }),
                         vxtest::ParamName{});

TEST_F(Hub, ReviewUsersOpensTheUsersWindowInsideTheMainWindow) {
    Open().tbrMain.ClickButton(FrmManagement::kUsers);
    // Asserted first, so the checks after it run just when the button did open the window.
    ASSERT_TRUE(UsersWindowLoaded());
    EXPECT_TRUE(UsersWindow().Visible());
    EXPECT_EQ(UsersWindow().MdiParent(), &MainWindow());
}

TEST_F(Hub, AntiCheatShowsItsDialogModallyWithNoActions) {
    Strings seen;
    // The dialog is modal and the click below does not return until it is done, so the checks have
    // to run from this hook while it is up. If the hook were not called, seen would stay empty and
    // the comparison after the click would fail.
    antiCheatSeen = [&](FrmAntiCheat& dialog) {
        seen.push_back(dialog.Caption());
        for (const int index :
             {FrmAntiCheat::kEnable, FrmAntiCheat::kRecordMessages, FrmAntiCheat::kRecordTransfers})
            seen.push_back(dialog.chkCheck[index].Caption());
        for (const int index : {FrmAntiCheat::kSave, FrmAntiCheat::kExit, FrmAntiCheat::kConfigure}) {
            seen.push_back(dialog.cmdCommand[index].Caption());
            // Save, Exit and Configure are pressed in turn on the same dialog. It must still be
            // visible after the last, with no box shown by any of them.
            dialog.cmdCommand[index].RaiseClick();
        }
        EXPECT_TRUE(dialog.Visible()) << "no button closes it";
    };
    Open().tbrMain.ClickButton(FrmManagement::kAntiCheat);
    EXPECT_EQ(seen, (Strings{"Anti-Cheat Configuration", "&Enable Anti-Cheat Checking", "Record Messages",
                             "Record Transfers", "&Save", "E&xit", "&Configure..."}));
    EXPECT_TRUE(boxes.asked.empty());
}

// Backup and restore: the question first; No touches nothing.
struct DeclinedCase {
    std::string name;
    int button;
    const char* prompt;
    const char* title;
};

class DeclinedBackups : public Hub, public testing::WithParamInterface<DeclinedCase> {};

TEST_P(DeclinedBackups, NoWritesNothingAndKeepsTheServer) {
    // The two copies differ in content, so a copy made in either direction despite the No would
    // change one of the comparisons below.
    Write(Live() / "VEXMORUsers.QRN", "live");
    Write(Saved() / "VEXMORUsers.QRN", "saved");
    boxes.answer = forms::vbNo;
    Open().tbrMain.ClickButton(GetParam().button);
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].prompt, GetParam().prompt);
    EXPECT_EQ(boxes.asked[0].title, GetParam().title);
    // The whole value is compared, without masking, so an added icon or another default button
    // would fail here.
    EXPECT_EQ(boxes.asked[0].buttons, forms::vbYesNo) << "Yes and No, no icon";
    EXPECT_TRUE(calls.calls.empty());
    EXPECT_EQ(vxtest::ReadFile(Live() / "VEXMORUsers.QRN"), "live");
    EXPECT_EQ(vxtest::ReadFile(Saved() / "VEXMORUsers.QRN"), "saved");
    EXPECT_TRUE(MainWindow().Loaded());
    EXPECT_FALSE(RunState().QuitRequested);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, DeclinedBackups,
    testing::ValuesIn(std::vector<DeclinedCase>{
        {"backup", FrmManagement::kBackup, "Server will be shut down after backup is complete.  Continue?",
         "Backup Server Data"},
        {"restore", FrmManagement::kRestore, "Server will be shut down after restore is complete.  Continue?",
         "Restore Server Data"},
    }),
    vxtest::ParamName{});

TEST_F(Hub, ABackupSavesEveryFileFirstThenCopiesAndEndsTheServer) {
    CreateClientKey();
    // Its writer is recorded here, so the save leaves it as it is.
    Write(Live() / "VEXMORUsers.QRN", "live users");
    boxes.answer = forms::vbYes;
    Open().tbrMain.ClickButton(FrmManagement::kBackup);
    EXPECT_EQ(boxes.Prompts(), (Strings{"Server will be shut down after backup is complete.  Continue?",
                                        "Backup of Server Data files successful!"}));
    // Asserted because taking the front of an empty list is undefined.
    ASSERT_FALSE(calls.calls.empty());
    EXPECT_EQ(calls.calls.front(), "write server dungeon") << "the save comes before the copy";
    // The copy is compared by content. The saved text can come just from the live file written
    // above, since the backup folder had no such file before.
    EXPECT_EQ(vxtest::ReadFile(Saved() / "VEXMORUsers.QRN"), "live users");
    EXPECT_TRUE(RunState().ServerShuttingDown);
    // A backup takes the server down as its question warned: the shutting-down mark is set, the
    // main window is gone and the program is asked to quit.
    EXPECT_FALSE(MainWindow().Loaded());
    EXPECT_TRUE(RunState().QuitRequested);
}

TEST_F(Hub, ARestoreCopiesBackWithoutSavingAndEndsTheServer) {
    CreateClientKey();
    // Gives the restore a complete set of files. Each holds its own name, so a file copied to the
    // wrong place would be noticed.
    for (const std::string& name : BackupFileNames())
        Write(Saved() / name, "saved " + name);
    Write(Live() / "VEXMORStore.QRN", "live store");
    boxes.answer = forms::vbYes;
    Open().tbrMain.ClickButton(FrmManagement::kRestore);
    EXPECT_EQ(boxes.Prompts().back(), "Restore of Server Data files successful!");
    // The server's memory still holds the state from before the restore. A save at shut-down would
    // write that over the files just copied back, so no recorded call may start with "write".
    EXPECT_EQ(std::count_if(calls.calls.begin(), calls.calls.end(),
                            [](const std::string& call) { return call.rfind("write", 0) == 0; }),
              0)
        << "neither before the restore nor at the shut-down";
    EXPECT_EQ(vxtest::ReadFile(Live() / "VEXMORStore.QRN"), "saved VEXMORStore.QRN");
    EXPECT_FALSE(MainWindow().Loaded());
    EXPECT_TRUE(RunState().QuitRequested);
}

TEST_F(Hub, ARestoreWithoutABackupLeavesTheServerRunningWithTheWindowOpen) {
    // The answer is Yes, so it is the absence of saved files that stops the restore. The last box
    // then has the title "Restore Files", and the server must not go on to shut down as it does
    // after a successful one.
    boxes.answer = forms::vbYes;
    FrmManagement& hub = Open();
    hub.tbrMain.ClickButton(FrmManagement::kRestore);
    EXPECT_EQ(boxes.asked.back().title, "Restore Files");
    EXPECT_TRUE(MainWindow().Loaded());
    EXPECT_TRUE(hub.Loaded());
    EXPECT_FALSE(RunState().QuitRequested);
}

TEST_F(Hub, AScreenshotOfTheHubWithItsConnections) {
    Join(1, "Ann", "ID-ANN");
    // Left without a login on purpose, so the picture shows a line without names between two full
    // ones, the last of them long and selected.
    Connect(2);
    Join(3, "Bartholomew the Unyielding", "ID-BAR");
    FrmManagement& hub = Open();
    hub.lstUsers.SetListIndex(2);
    // Lets pending window events run before the picture is taken.
    forms::DoEvents();
    EXPECT_TRUE(fs::exists(forms::input::SaveScreenshot(hub, "server_management")));
}

} // namespace frm_management_test
