// The System Manager and File Options windows driven through their controls, against
// recording life-cycle operations and scripted answers.
#include "client/data/data_paths.hpp"
#include "client/data/system_list.hpp"
#include "client/data/system_state.hpp"
#include "client/presentation/character_sketches.hpp"
#include "client/screens/front/frm_options_files.hpp"
#include "client/screens/front/frm_system_manager.hpp"
#include "client/screens/front/system_file_actions.hpp"
#include "platform/forms/input.hpp"
#include "tests/client/screens/dialogs/screens_fixture.hpp"
#include "tests/support/data_fakes.hpp"
#include "tests/support/param_name.hpp"

#include <filesystem>
#include <fstream>

namespace {

using vx::screens::FrmOptionsFiles;
using vx::screens::FrmSystemManager;
namespace fs = std::filesystem;

// Checks what the System Manager and File Options windows ask, show, enable and store, with the
// operations behind them replaced by recorders. The fixture installs this class as the
// SystemFileActions service, and each operation a window calls adds a line to the log the fixture
// owns, while queries return fixed or scripted values. Message boxes and the installer are fakes
// held in the fixture's services, whose answers and results a test sets before it clicks. Tests
// then compare the log, the prompts, the control states and the stored settings; an empty log
// means that no recorded operation was reached.
class RecordingActions : public vx::screens::SystemFileActions {
  public:
    // Points at the fixture's vector and does not own it, so the vector must outlive this object.
    std::vector<std::string>* log;
    // What the windows are told about the outcome; nothing is deleted or copied either way.
    bool deleteResult = true, backupResult = true;
    bool serverCharacter = false;

    explicit RecordingActions(std::vector<std::string>& l) : log(&l) {}
    bool DeleteSystem(const std::string& folder) override {
        log->push_back("delete " + folder);
        return deleteResult;
    }
    bool BackupGameFiles(const std::string& folder) override {
        log->push_back("backup " + folder);
        return backupResult;
    }
    // The flag is turned into text, so a test can tell an end that skips saving from one that does
    // not.
    void EndProgram(bool noSave) override { log->push_back(noSave ? "end without saving" : "end"); }
    void ShowSketchManager() override { log->push_back("sketch manager"); }
    // Fixed, whatever the flags say, which is why File Options names Vexmor although its tests
    // load no system.
    std::string LoadedSystemName() override { return "Vexmor"; }
    bool ServerCharacterLoaded() override { return serverCharacter; }
};

// Gives each test the same four rows in the manager: 0 Vexmor, 1 Second, 2 Astray, and 3 the
// waiting file NEWSYS.VXI. The positions in the case tables below rely on this order, so a system
// added here shifts them.
class SystemWindows : public vxtest::DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        // The data layer's services recorded; the game's boxes answer from the recorder.
        vx::InstallService<vx::MessageBoxes>(&services.messageBoxes);
        services.messageBoxes.answer = 6; // Yes
        ownedActions = std::make_unique<RecordingActions>(log);
        actions = ownedActions.get();
        vx::InstallService<vx::screens::SystemFileActions>(actions);
        CreateClientKey();
        // Used as a bare prefix, as in system + "NEWSYS.VXI", so the path has to end in a
        // separator.
        system = vx::Folders().systemFolder;
        vx::System().SystemList = {
            {"C1", "Vexmor", "Vexmor/"}, {"C2", "Second", "Second/"}, {"C3", "Astray", "../x/"}};
        // Astray is left out: its folder "../x/" gets no header, which is what the missing header
        // case needs.
        for (const auto* folder : {"Vexmor", "Second"}) {
            fs::create_directories(system + folder);
            vx::SystemHeader header;
            header.Creator = "Maker";
            header.CreatedOn = "1/2/2026";
            header.SystemVersion = "1.00v3";
            ASSERT_EQ(vx::WriteSystemHeaderFile(system + folder + "/" + vx::kSystemHeaderFile, header), 0);
        }
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a window looks for it. Its content does not matter, because the installer is a fake.
        std::ofstream(system + "NEWSYS.VXI") << "packed";
    }
    void TearDown() override {
        // Emptied before ownedActions is destroyed with the fixture, so the slot never points at a
        // dead object.
        vx::InstallService<vx::screens::SystemFileActions>(nullptr);
        DialogTest::TearDown();
    }
    // The answers the recording box gave, prompts only.
    std::vector<std::string> Prompts() const {
        std::vector<std::string> out;
        // Questions and plain notices are recorded alike and in order, so a confirmed delete
        // yields two entries.
        for (const auto& b : services.messageBoxes.boxes)
            out.push_back(b.text);
        return out;
    }
    std::string system;
    std::vector<std::string> log;
    std::unique_ptr<RecordingActions> ownedActions;
    // The same object as ownedActions, kept under its own type so that tests can change the
    // scripted results after set-up.
    RecordingActions* actions = nullptr;
    vxtest::DataLinkFakes services;
};

// The order of the four fields matters: StateOf and the case tables fill them by position, and the
// defaulted comparison checks them one by one.
struct Buttons {
    bool load, del, install, check;
    bool operator==(const Buttons&) const = default;
};
Buttons StateOf(FrmSystemManager& w) {
    return {w.cmdCommand(FrmSystemManager::kLoad).Enabled(),
            w.cmdCommand(FrmSystemManager::kDelete).Enabled(),
            w.cmdCommand(FrmSystemManager::kInstall).Enabled(), w.chkSystem.Enabled()};
}

TEST_F(SystemWindows, TheManagerListsSystemsThenWaitingFilesAndShowsTheFirst) {
    FrmSystemManager window;
    window.Show();
    // Three entries of SystemList and one waiting file make four rows.
    ASSERT_EQ(window.lstSystems.ListCount(), 4);
    EXPECT_EQ(window.lstSystems.List(1), "Second");
    EXPECT_EQ(window.lstSystems.List(3).rfind("[NEWSYS.VXI] ", 0), 0u) << window.lstSystems.List(3);
    // A waiting file has no entry in SystemList, and its row carries -1 as item data.
    EXPECT_EQ(window.lstSystems.ItemData(3), -1);
    // No row was chosen by the test, so showing the window selects the first by itself.
    EXPECT_EQ(window.lstSystems.ListIndex(), 0);
    EXPECT_EQ(window.lblInfo.Caption(), "Maker, created on 1/2/2026, Version 1.00v3, Directory Vexmor/");
    EXPECT_EQ(StateOf(window), (Buttons{true, false, false, true})); // the first is never deleted
    forms::input::SaveScreenshot(window, "system_manager");
}

struct SelectCase {
    std::string name;
    int position;
    // Compared as a prefix. The word MISSING stands for the header error, whose text holds a path
    // known only at run time.
    std::string info; // the start of lblInfo
    Buttons buttons;
};

class ManagerSelection : public SystemWindows, public testing::WithParamInterface<SelectCase> {};

TEST_P(ManagerSelection, EnablesWhatTheEntryAllows) {
    FrmSystemManager window;
    window.Show();
    window.lstSystems.SetListIndex(GetParam().position);
    // The case tables are built before a fixture exists, so the system folder can be put into the
    // text only here.
    const auto info = GetParam().info == "MISSING"
                          ? "ERROR!  File " + system + "../x/VexmorSystemHeader.MSF not found!"
                          : GetParam().info;
    EXPECT_EQ(window.lblInfo.Caption().substr(0, info.size()), info);
    EXPECT_EQ(StateOf(window), GetParam().buttons);
}

// Delete is enabled for the entry with the missing header, yet a click on it is refused; the
// NotAPlainFolder case of DeleteRefusal covers that. The waiting file is the one row that allows
// Install, and it allows neither Load nor the check box.
INSTANTIATE_TEST_SUITE_P(Entries, ManagerSelection,
                         testing::ValuesIn(std::vector<SelectCase>{
                             {"System", 1, "Maker, created on", {true, true, false, true}},
                             {"MissingHeader", 2, "MISSING", {false, true, false, true}},
                             {"WaitingFile", 3, "Installable QVI File", {false, true, true, false}},
                         }),
                         vxtest::ParamName());

struct InstallCase {
    std::string name;
    int installResult;
    std::string prompt;
    // After a failed install the selection stays on row 3, where the test put it.
    int listIndex; // -1: the list was rebuilt
};

class ManagerInstall : public SystemWindows, public testing::WithParamInterface<InstallCase> {};

TEST_P(ManagerInstall, InstallsTheWaitingFileAndRebuildsTheListWhenItWorked) {
    // Has to be set before the click, since the fake installer hands it back during the call.
    services.installer.result = GetParam().installResult;
    FrmSystemManager window;
    window.Show();
    window.lstSystems.SetListIndex(3);
    window.cmdCommand(FrmSystemManager::kInstall).RaiseClick();
    // One call with the full path, not just the file name shown in the row.
    EXPECT_EQ(services.installer.installs, std::vector<std::string>{system + "NEWSYS.VXI"});
    // The result is the only box, so installing asks no question first.
    EXPECT_EQ(Prompts(), std::vector<std::string>{GetParam().prompt});
    EXPECT_EQ(window.lstSystems.ListIndex(), GetParam().listIndex);
    // Installing goes through the installer service and not through the file actions.
    EXPECT_TRUE(log.empty());
}

INSTANTIATE_TEST_SUITE_P(Results, ManagerInstall,
                         testing::ValuesIn(std::vector<InstallCase>{
                             {"Installed", 0, "Installation of system Successful!", -1},
                             {"Refused", -1, "Installation of system Failed!", 3},
                         }),
                         vxtest::ParamName());

TEST_F(SystemWindows, DeletingASystemAsksThenConfirms) {
    FrmSystemManager window;
    window.Show();
    window.lstSystems.SetListIndex(1);
    window.cmdCommand(FrmSystemManager::kDelete).RaiseClick();
    // The folder is passed on as the list spells it, "Second/", without the system folder in
    // front.
    EXPECT_EQ(log, std::vector<std::string>{"delete Second/"});
    EXPECT_EQ(Prompts(),
              (std::vector<std::string>{"Are you sure you want to delete the selected system 'Second'?",
                                        "System Deleted!"}));
    // The rebuilt list has no selection, and the second click below depends on that.
    EXPECT_EQ(window.lstSystems.ListIndex(), -1);
    window.cmdCommand(FrmSystemManager::kDelete).RaiseClick(); // nothing selected: nothing happens
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(SystemWindows, AnsweringNoDeletesNothing) {
    // 7 is the No answer, where set-up scripted 6 for Yes.
    services.messageBoxes.answer = 7;
    FrmSystemManager window;
    window.Show();
    window.lstSystems.SetListIndex(3);
    window.cmdCommand(FrmSystemManager::kDelete).RaiseClick();
    EXPECT_TRUE(fs::exists(system + "NEWSYS.VXI"));
    services.messageBoxes.answer = 6;
    // The same row is selected again, so the second click differs from the first in the answer
    // alone.
    window.lstSystems.SetListIndex(3);
    window.cmdCommand(FrmSystemManager::kDelete).RaiseClick();
    // The recording actions remove nothing from disk, so the deletion of an install file does not
    // pass through them.
    EXPECT_FALSE(fs::exists(system + "NEWSYS.VXI"));
    EXPECT_EQ(Prompts().back(), "Delete install file " + system + "NEWSYS.VXI?");
    // Four rows less the deleted file leave the three systems.
    EXPECT_EQ(window.lstSystems.ListCount(), 3);
}

struct RefusalCase {
    std::string name;
    int position;
    std::string loadedFolder; // empty: no system loaded
    std::string message;      // part of the refusal
};

class DeleteRefusal : public SystemWindows, public testing::WithParamInterface<RefusalCase> {};

TEST_P(DeleteRefusal, SaysWhyAndDeletesNothing) {
    // The flag and the folder are set together, because the refusal is about the system that is
    // loaded and where it lies.
    if (!GetParam().loadedFolder.empty()) {
        vx::Flags().SystemLoaded = true;
        vx::Folders().currentSystemFolder = GetParam().loadedFolder;
    }
    FrmSystemManager window;
    window.Show();
    window.lstSystems.SetListIndex(GetParam().position);
    window.cmdCommand(FrmSystemManager::kDelete).RaiseClick();
    EXPECT_TRUE(log.empty());
    // Exactly one box: the refusal takes the place of the question, so the scripted Yes never
    // comes into play.
    ASSERT_EQ(services.messageBoxes.boxes.size(), 1u);
    EXPECT_NE(services.messageBoxes.boxes[0].text.find(GetParam().message), std::string::npos)
        << services.messageBoxes.boxes[0].text;
}

// "SECOND" has other capitals and no closing slash, yet it must match the entry "Second/"; a plain
// string comparison would let the loaded system be deleted. The last case loads nothing and is
// refused for its path alone, as "../x/" leads out of the System folder.
INSTANTIATE_TEST_SUITE_P(Cases, DeleteRefusal,
                         testing::ValuesIn(std::vector<RefusalCase>{
                             {"Loaded", 1, "Second/", "'Second' is loaded now and cannot be deleted"},
                             {"LoadedOtherCase", 1, "SECOND", "is loaded now"},
                             {"NotAPlainFolder", 2, "",
                              "not kept in a folder of its own in the System folder ('../x/')"},
                         }),
                         vxtest::ParamName());

TEST_F(SystemWindows, TheCheckBoxChangesTheStartUpSettingOnlyWhenClicked) {
    // The box is ticked when the selected entry is the start-up system, so this name makes row 0
    // start out ticked.
    vx::Settings().CurrentSystemName = "Vexmor";
    vx::Folders().currentSystemFolder = "Vexmor/";
    FrmSystemManager window;
    window.Show();
    EXPECT_EQ(window.chkSystem.Value(), forms::vbChecked);
    window.lstSystems.SetListIndex(1); // browsing shows, and writes nothing
    EXPECT_EQ(window.chkSystem.Value(), forms::vbUnchecked);
    // Still empty although the tick has just changed: the window's own update of the box must not
    // be taken for a click.
    EXPECT_EQ(vx::ReadSetting("DefaultSystem"), "");
    EXPECT_EQ(vx::Settings().CurrentSystemName, "Vexmor");

    // Setting the value from outside counts as the user's click, and the settings are written at
    // once, without an accept step.
    window.chkSystem.SetValue(forms::vbChecked);
    EXPECT_EQ(vx::ReadSetting("LoadDefaultSystem"), "T");
    EXPECT_EQ(vx::ReadSetting("DefaultSystem"), "Second");
    EXPECT_EQ(vx::ReadSetting("SystemDirectory"), "Second/");
    EXPECT_EQ(vx::Settings().CurrentSystemName, "Second");
    EXPECT_EQ(vx::Folders().currentSystemFolder, "Vexmor/"); // the loaded system stays where it is

    window.chkSystem.SetValue(forms::vbUnchecked);
    // Unticking stores empty text, not a word for false.
    EXPECT_EQ(vx::ReadSetting("LoadDefaultSystem"), "");
    EXPECT_EQ(vx::ReadSetting("SystemDirectory"), "");
    EXPECT_FALSE(vx::Settings().LoadDefaultSystem);
}

// ---- File Options -------------------------------------------------------------------------

TEST_F(SystemWindows, FileOptionsTellTheSystemsTheBackupAndTheSketches) {
    FrmOptionsFiles window;
    window.Show();
    // The count is the length of SystemList, so Astray is included although it has no header on
    // disk.
    EXPECT_EQ(window.lblInfo(0).Caption(),
              "You currently have the \"Vexmor\" system Loaded.  A total of 3 systems are "
              "installed on this machine");
    EXPECT_EQ(window.lblInfo(1).Caption(), "Last Backup was on (none)");
    // This test writes no sketch file, and the text is the same as for a file with a count of
    // zero.
    EXPECT_EQ(window.lblInfo(2).Caption(), "You currently have no custom sketches available.");
    forms::input::SaveScreenshot(window, "files_options");
}

// A fresh install lists the one system it installed, and the count reads so.
TEST_F(SystemWindows, FileOptionsCountTheOneSystemOfAFreshInstall) {
    // Replaces the three entries of set-up, so the caption must change to "1 system is" as well as
    // the number.
    vx::System().SystemList = {vx::SystemListEntry{"VXM-DEFAULT-01", "Vexmor", "Vexmor/"}};
    FrmOptionsFiles window;
    window.Show();
    EXPECT_EQ(window.lblInfo(0).Caption(),
              "You currently have the \"Vexmor\" system Loaded.  A total of 1 system is installed on "
              "this machine");
}

struct SketchCountCase {
    std::string name;
    // The raw bytes written as SKETCHES.VXD, so a case can describe a file that the writer would
    // not produce.
    std::vector<std::uint8_t> file;
    std::string caption;
};

// Two sketches under a count of 32,767, and two sketches cut in half.
std::vector<std::uint8_t> CountAtItsLargest() {
    auto bytes = vx::WriteSketchFile({{"/a.bmp", "", ""}, {"/b.bmp", "", ""}});
    // The count stands at the front with its low byte first: 0x7F * 256 + 0xFF = 127 * 256 + 255 =
    // 32767.
    bytes[0] = 0xFF;
    bytes[1] = 0x7F;
    return bytes;
}
std::vector<std::uint8_t> CutInHalf() {
    auto bytes = vx::WriteSketchFile({{"/a.bmp", "", ""}, {"/b.bmp", "", ""}});
    // The count at the front survives and still says two, but the data behind it ends too early.
    bytes.resize(bytes.size() / 2);
    return bytes;
}

class FileOptionsSketches : public SystemWindows, public testing::WithParamInterface<SketchCountCase> {};

TEST_P(FileOptionsSketches, CountTheCustomSketches) {
    fs::create_directories(system + "Sketches");
    // Binary mode keeps the bytes as they are on platforms that translate line ends, and the
    // temporary stream is closed before the window reads the file.
    std::ofstream(system + "Sketches/SKETCHES.VXD", std::ios::binary)
        .write(reinterpret_cast<const char*>(GetParam().file.data()),
               static_cast<std::streamsize>(GetParam().file.size()));
    // The stored text is shown as it stands, with no date conversion.
    vx::WriteSetting("LastBackup", "12/1/2026 10:00:00 AM");
    FrmOptionsFiles window;
    window.Show();
    EXPECT_EQ(window.lblInfo(2).Caption(), GetParam().caption);
    EXPECT_EQ(window.lblInfo(1).Caption(), "Last Backup was on 12/1/2026 10:00:00 AM");
}

// The bytes 0xFF 0xFF read as a signed 16-bit number give -1, hence the case name. The three
// damaged files share one caption, so the user never sees a count that the data does not bear out.
INSTANTIATE_TEST_SUITE_P(Files, FileOptionsSketches,
                         testing::ValuesIn(std::vector<SketchCountCase>{
                             {"Zero", {0, 0, 0, 0}, "You currently have no custom sketches available."},
                             {"Two", vx::WriteSketchFile({{"/a.bmp", "", ""}, {"/b.bmp", "", ""}}),
                              "You currently have 2 custom sketches available."},
                             // A count the file cannot hold is said to be damaged, never shown.
                             {"Negative", {0xFF, 0xFF}, vx::kSketchFileDamagedText},
                             {"CountAtItsLargest", CountAtItsLargest(), vx::kSketchFileDamagedText},
                             {"CutInHalf", CutInHalf(), vx::kSketchFileDamagedText},
                         }),
                         vxtest::ParamName());

TEST_F(SystemWindows, InPlayBackupAndRestoreAreOff) {
    // Set before Show, so the panels are checked as the window first presents them.
    vx::Flags().InGame = true;
    FrmOptionsFiles window;
    window.Show();
    EXPECT_FALSE(window.panCommand(FrmOptionsFiles::kBackup).Enabled());
    EXPECT_FALSE(window.panCommand(FrmOptionsFiles::kRestore).Enabled());
    EXPECT_TRUE(window.panCommand(FrmOptionsFiles::kSketches).Enabled());
}

TEST_F(SystemWindows, AcceptStoresTheSwitchAndCloseDoesNot) {
    {
        FrmOptionsFiles window;
        window.Show();
        // Changes the control alone; the setting and the stored value wait for the command that
        // closes the window.
        window.chkBackup.SetValue(true);
        window.panCommand(FrmOptionsFiles::kClose).RaiseClick();
        EXPECT_FALSE(window.Loaded());
        EXPECT_EQ(vx::ReadSetting("AutoBackup"), "");
        EXPECT_FALSE(vx::Settings().AutoBackup);
    }
    FrmOptionsFiles window;
    window.Show();
    window.chkBackup.SetValue(true);
    window.panCommand(FrmOptionsFiles::kAccept).RaiseClick();
    EXPECT_FALSE(window.Loaded());
    // This switch is stored as "True", whereas the start-up switch of the manager is stored as
    // "T".
    EXPECT_EQ(vx::ReadSetting("AutoBackup"), "True");
    EXPECT_TRUE(vx::Settings().AutoBackup);
    EXPECT_EQ(sounds.Sounds("VXSPlayWave"), (std::vector<int>{132, 132})); // each click, close and accept
}

struct BackupCase {
    std::string name;
    int panel;
    int answer;
    bool serverCharacter;
    bool succeeds;
    // The entry "backup" is short for the full line with the path, which the test fills in once
    // the system folder is known.
    std::vector<std::string> log;
    bool stillOpen;
};

class BackupAndRestore : public SystemWindows, public testing::WithParamInterface<BackupCase> {};

TEST_P(BackupAndRestore, RunOnlyWhenAllowedAndEndTheProgramAfterwards) {
    const auto& c = GetParam();
    services.messageBoxes.answer = c.answer;
    // Both scripted values go in before the click, because the window asks for them while it
    // handles the command.
    actions->serverCharacter = c.serverCharacter;
    actions->backupResult = c.succeeds;
    FrmOptionsFiles window;
    window.Show();
    // Ticked so that storing can be seen: the setting is empty before, and "True" only if the
    // command stored it.
    window.chkBackup.SetValue(true);
    window.panCommand(c.panel).RaiseClick();
    auto expected = c.log;
    for (auto& line : expected)
        if (line == "backup") line = "backup " + system + "Vexmor/";
    EXPECT_EQ(log, expected);
    EXPECT_EQ(window.Loaded(), c.stillOpen);
    // The switch is stored exactly when the window closed through the command.
    EXPECT_EQ(vx::ReadSetting("AutoBackup"), c.stillOpen ? "" : "True");
}

// A backup that fails does not end the program, but the window still closes and stores the switch.
// Answering No, or having a server character loaded, stops the command before it reaches the file
// actions and leaves the window open with nothing stored.
INSTANTIATE_TEST_SUITE_P(
    Cases, BackupAndRestore,
    testing::ValuesIn(std::vector<BackupCase>{
        {"Backup", FrmOptionsFiles::kBackup, 6, false, true, {"backup", "end without saving"}, false},
        {"BackupRefused", FrmOptionsFiles::kBackup, 6, false, false, {"backup"}, false},
        {"BackupAnsweredNo", FrmOptionsFiles::kBackup, 7, false, true, {}, true},
        {"BackupFromAServer", FrmOptionsFiles::kBackup, 6, true, true, {}, true},
        {"RestoreFromAServer", FrmOptionsFiles::kRestore, 6, true, true, {}, true},
    }),
    vxtest::ParamName());

// Without a backup set the restore offers none, restores nothing and the program goes on.
TEST_F(SystemWindows, ARestoreWithoutBackupSetsRestoresNothingAndTheProgramGoesOn) {
    FrmOptionsFiles window;
    window.Show();
    window.chkBackup.SetValue(true);
    window.panCommand(FrmOptionsFiles::kRestore).RaiseClick();
    // The scripted Yes answers both questions, so the Autobackup version is asked for although
    // there is none to restore.
    EXPECT_EQ(Prompts(),
              (std::vector<std::string>{
                  "You must restart VEXMOR after Backing up or Restoring.  Do you still wish to proceed?",
                  "Here are your restore choices:\r\n\r\nDo you wish to restore the Autobackup version? (no "
                  "will prompt for Manual, if available)"}));
    EXPECT_TRUE(log.empty()) << "nothing restored, nothing ended";
    // The command was agreed to, so the window closes and keeps the switch even though there was
    // nothing to restore.
    EXPECT_FALSE(window.Loaded());
    EXPECT_EQ(vx::ReadSetting("AutoBackup"), "True");
}

TEST_F(SystemWindows, TheBackupTellsOfTheShutDownAndTheServerRefusalSaysWhy) {
    FrmOptionsFiles window;
    window.Show();
    window.panCommand(FrmOptionsFiles::kBackup).RaiseClick();
    EXPECT_EQ(Prompts(),
              (std::vector<std::string>{
                  "You must restart VEXMOR after Backing up or Restoring.  Do you still wish to proceed?",
                  "VEXMOR will now be shut down.  "}));
    EXPECT_EQ(services.messageBoxes.boxes[0].title, "BACKUP");
    EXPECT_EQ(services.messageBoxes.boxes[0].flags, 36);

    // Cleared so that the refusal can be checked as the only box of the second window.
    services.messageBoxes.boxes.clear();
    actions->serverCharacter = true;
    FrmOptionsFiles second;
    second.Show();
    second.panCommand(FrmOptionsFiles::kRestore).RaiseClick();
    // A single box shows that the server check comes before the question about restarting.
    ASSERT_EQ(services.messageBoxes.boxes.size(), 1u);
    EXPECT_EQ(services.messageBoxes.boxes[0].text,
              "You cannot backup or restore while connected to a Server!");
    EXPECT_EQ(services.messageBoxes.boxes[0].title, "Sorry!");
}

TEST_F(SystemWindows, TheSketchPanelOpensTheSketchManagerAndKeepsTheWindowOpen) {
    FrmOptionsFiles window;
    window.Show();
    window.panCommand(FrmOptionsFiles::kSketches).RaiseClick();
    // One line in the log: the sketch manager is opened once, and the program is not ended as it
    // is after a backup.
    EXPECT_EQ(log, std::vector<std::string>{"sketch manager"});
    EXPECT_TRUE(window.Loaded());
}

} // namespace
