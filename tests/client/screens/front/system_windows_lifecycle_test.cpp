// The System Manager and File Options windows driven through their controls against the
// game system's real life-cycle code: packed systems installed, loaded, deleted, and the
// game files backed up and restored on disk.
#include "client/data/system_list.hpp"
#include "client/screens/front/frm_options_files.hpp"
#include "client/screens/front/frm_system_manager.hpp"
#include "client/screens/front/lifecycle_file_actions.hpp"
#include "client/systems/system_install.hpp"
#include "tests/client/systems/lifecycle_fixture.hpp"
#include "tests/support/param_name.hpp"

namespace vxtest {
namespace {

using vx::screens::FrmOptionsFiles;
using vx::screens::FrmSystemManager;

// Drives the System Manager and File Options windows with the real life-cycle code behind them, so
// a click changes files on disk as well as the flags. Set-up puts LifecycleFileActions in the
// SystemFileActions slot and makes the box recorder answer 6, so questions count as agreed to. A
// test then writes or packs a system, fills SystemList to match what lies on disk, shows a window,
// selects a row and raises a click. Results are read from the recorded boxes, the global flags and
// folders, and the files themselves.
class SystemWindowsOnDisk : public LifecycleTest {
  protected:
    void SetUp() override {
        LifecycleTest::SetUp();
        gameBoxes->answer = 6; // Yes to every question
        vx::InstallService<vx::screens::SystemFileActions>(&fileActions);
    }
    void TearDown() override {
        // The slot is emptied while fileActions still exists; the member dies with the fixture,
        // after TearDown, and the slot must not keep pointing at it.
        vx::InstallService<vx::screens::SystemFileActions>(nullptr);
        LifecycleTest::TearDown();
    }
    // The row of the list whose text starts with `text`; -1 when there is none.
    static int Row(FrmSystemManager& window, const std::string& text) {
        // rfind with position 0 can only match at the start, so this is a prefix test. It finds
        // "[WORLD.VXI]" although more text may follow the bracket in the row.
        for (int i = 0; i < window.lstSystems.ListCount(); ++i)
            if (window.lstSystems.List(i).rfind(text, 0) == 0) return i;
        return -1;
    }
    static bool Listed(const std::string& folder) {
        for (const auto& entry : vx::System().SystemList)
            if (entry.Folder == folder) return true;
        return false;
    }
    vx::screens::LifecycleFileActions fileActions;
    // Packed systems installed by the life-cycle code.
    vx::PackedSystemInstaller installer;
    // Declared after installer on purpose: members are destroyed in reverse order, so the slot
    // holder goes before the object it refers to.
    vx::ScopedService<vx::SystemInstaller> installerSlot{installer};
};

TEST_F(SystemWindowsOnDisk, APackedSystemIsInstalledThenLoadedFromTheManager) {
    PackSystem("World.VXI");
    FrmSystemManager window;
    window.Show();
    // The file was packed as "World.VXI", but its row shows the name in capitals.
    const int waiting = Row(window, "[WORLD.VXI]");
    ASSERT_GE(waiting, 0);
    window.lstSystems.SetListIndex(waiting);
    window.cmdCommand(FrmSystemManager::kInstall).RaiseClick();
    EXPECT_TRUE(gameBoxes->Asked("Installation of system Successful!"));
    EXPECT_TRUE(vb::FileExists(Live(vx::kSystemHeaderFile)));
    ASSERT_TRUE(Listed("Vexmor/"));

    window.Show();
    // The row is looked up afresh, since the waiting file's row number says nothing about where
    // the installed system stands.
    const int installed = Row(window, "Vexmor");
    ASSERT_GE(installed, 0);
    window.lstSystems.SetListIndex(installed);
    window.cmdCommand(FrmSystemManager::kLoad).RaiseClick();
    EXPECT_TRUE(vx::Flags().SystemLoaded);
    EXPECT_FALSE(window.Loaded()) << "the manager closes once the system is loaded";
    EXPECT_EQ(vx::Folders().currentSystemFolder, "Vexmor/");
}

// What becomes of the installed system between the manager's listing and the Load click.
enum class Harm { None, DamagedItems, HeaderGone };

struct LoadCase {
    std::string name;
    Harm harm;
    // Drives two checks: true expects the window gone and SystemLoaded set, false expects the
    // window still open and no system loaded.
    bool closed;
    std::string message; // the manager's last box; "" none of its own
};

class ManagerLoadOnDisk : public SystemWindowsOnDisk, public testing::WithParamInterface<LoadCase> {};

TEST_P(ManagerLoadOnDisk, LoadsTheSelectedSystemOrSaysWhyNot) {
    WriteSystem();
    vx::System().SystemList = {{"VEXMOR-STARTER", "Vexmor", "Vexmor/"}};
    ASSERT_EQ(vx::sysSaveMasterSystemHeader(), 0);
    if (GetParam().harm == Harm::DamagedItems) Damage(Live("VEXMORItems.VXD"));
    FrmSystemManager window;
    window.Show();
    window.lstSystems.SetListIndex(Row(window, "Vexmor"));
    // The header goes only after the row is selected. Were it missing earlier, the manager would
    // show the entry with Load switched off, as the MissingHeader case of ManagerSelection shows,
    // and the click would test nothing.
    if (GetParam().harm == Harm::HeaderGone) fs::remove(Live(vx::kSystemHeaderFile));
    // Drops whatever was recorded before, so the checks below see the boxes of the Load click
    // alone.
    gameBoxes->boxes.clear();
    window.cmdCommand(FrmSystemManager::kLoad).RaiseClick();
    EXPECT_EQ(window.Loaded(), !GetParam().closed);
    EXPECT_EQ(vx::Flags().SystemLoaded, GetParam().closed);
    if (GetParam().message.empty()) {
        // front() on an empty vector would be undefined, but the streamed text is evaluated only
        // when the check fails, and then there is a box.
        EXPECT_TRUE(gameBoxes->boxes.empty()) << gameBoxes->boxes.front().text;
        EXPECT_EQ(vx::Folders().currentSystemFolder, "Vexmor/");
    } else {
        ASSERT_FALSE(gameBoxes->boxes.empty());
        EXPECT_EQ(gameBoxes->boxes.back().text, GetParam().message);
    }
}

// The messages name the folder with a closing backslash, "Vexmor\", although the list entry spells
// it "Vexmor/".
INSTANTIATE_TEST_SUITE_P(Results, ManagerLoadOnDisk,
                         testing::ValuesIn(std::vector<LoadCase>{
                             {"Loaded", Harm::None, true, ""},
                             {"Unscrambling", Harm::DamagedItems, false,
                              "Decryption Error loading system Vexmor\\!"},
                             {"Other", Harm::HeaderGone, false, "Undefined Error loading system Vexmor\\!"},
                         }),
                         ParamName{});

TEST_F(SystemWindowsOnDisk, ASecondSystemIsDeletedWithItsFolderAndListEntry) {
    WriteSystem();
    vx::SystemHeader other = vx::generator::StarterHeader();
    other.SystemName = "Other";
    other.SystemCode = "VEXMOR-OTHER";
    WriteSystem("Other/", other);
    // The system to delete stands second, because the manager never offers Delete for the first
    // entry.
    vx::System().SystemList = {{"VEXMOR-STARTER", "Vexmor", "Vexmor/"}, {"VEXMOR-OTHER", "Other", "Other/"}};
    ASSERT_EQ(vx::sysSaveMasterSystemHeader(), 0);

    FrmSystemManager window;
    window.Show();
    window.lstSystems.SetListIndex(Row(window, "Other"));
    window.cmdCommand(FrmSystemManager::kDelete).RaiseClick();
    EXPECT_TRUE(gameBoxes->Asked("System Deleted!"));
    EXPECT_FALSE(fs::exists(SystemFolder() + "Other"));
    EXPECT_FALSE(Listed("Other/"));
    EXPECT_TRUE(vb::FileExists(Live(vx::kSystemHeaderFile))) << "the other system is untouched";
}

TEST_F(SystemWindowsOnDisk, TheGameFilesAreBackedUpAndRestoredFromTheFileOptions) {
    WriteSystem();
    vx::System().SystemList = {{"VEXMOR-STARTER", "Vexmor", "Vexmor/"}};
    ASSERT_EQ(LoadVexmor(), 0);
    const std::string characters = Live("VEXMORCharacters.VXD");
    const Bytes saved = ReadDisk(characters);
    // An empty original would make the comparison after the restore worthless.
    ASSERT_FALSE(saved.empty());
    {
        FrmOptionsFiles window;
        window.Show();
        window.panCommand(FrmOptionsFiles::kBackup).RaiseClick();
    }
    EXPECT_TRUE(fs::is_directory(SystemFolder() + "Vexmor/Backup"));
    EXPECT_TRUE(vx::Flags().QuitRequested) << "the program ends after a backup";
    // Reset by hand, so that the check after the restore proves the restore asked for the end and
    // not the earlier backup.
    vx::Flags().QuitRequested = false;
    ASSERT_EQ(LoadVexmor(), 0);

    // Three bytes replace the characters file; only a real restore can make it equal to the saved
    // bytes again.
    WriteDisk(characters, Bytes{1, 2, 3});
    // Unsaved play: the end after a restore must not save it over the restored files.
    vx::Flags().SaveNeeded = true;
    {
        FrmOptionsFiles window;
        window.Show();
        window.panCommand(FrmOptionsFiles::kRestore).RaiseClick();
    }
    EXPECT_TRUE(gameBoxes->Asked("Restoration Successful!  Shutting down..."));
    EXPECT_EQ(ReadDisk(characters), saved);
    EXPECT_TRUE(vx::Flags().QuitRequested);
    EXPECT_TRUE(vx::Flags().SaveNeeded) << "the program ended without saving";
    // The boxes are not cleared in this test, so this covers the backup as well as the restore.
    for (const auto& box : gameBoxes->boxes)
        EXPECT_EQ(box.text.find("An Error occurred saving"), std::string::npos) << box.text;
}

} // namespace
} // namespace vxtest
