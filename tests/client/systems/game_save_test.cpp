/*
 * Checks the game save and the backup and restore built on it, against real files in a temporary
 * installation. GameSaveTest loads a written system and clears the message boxes, so a test counts
 * just the boxes its own calls raise. Tests then set the shared flags, call the save, and compare
 * file bytes, flags and return codes. BackupTest runs that setup first, fills in absent live files
 * and keeps their bytes, so a restore can be compared with what was backed up.
 */
#include "client/data/secured_files.hpp"
#include "client/data/secured_io.hpp"
#include "client/systems/game_save.hpp"
#include "client/systems/system_load.hpp"
#include "tests/client/systems/lifecycle_fixture.hpp"

namespace vxtest {
namespace {

class GameSaveTest : public LifecycleTest {
  protected:
    void SetUp() override {
        LifecycleTest::SetUp();
        WriteSystem();
        // The tests below need a loaded system: saves with SystemLoaded off return 0 without
        // writing. A failed assertion here also keeps the test body from running.
        ASSERT_EQ(LoadVexmor(), 0);
        gameBoxes->boxes.clear();
    }
    // The owner value stamped in a secured file's header (bytes 5 to 8).
    std::int32_t StampedOwner(const std::string& name) {
        const auto bytes = ReadDisk(Live(name));
        std::int32_t v = 0;
        std::memcpy(&v, bytes.data() + 4, 4);
        return v;
    }
};

TEST_F(GameSaveTest, NothingIsWrittenWhenNoSaveIsNeeded) {
    const auto before = ReadDisk(Live("VEXMORStore.VXD"));
    EXPECT_EQ(vx::QVSaveGameData(true), 0);
    // With SaveNeeded set and the save forced, multiplayer play is the one thing left that can
    // hold the save back. The flag must stay set, since nothing was written.
    vx::Flags().SaveNeeded = true;
    vx::Flags().MultiplayerActive = true;
    EXPECT_EQ(vx::QVSaveGameData(true, true), 0) << "multiplayer play: not even a forced save writes";
    EXPECT_EQ(ReadDisk(Live("VEXMORStore.VXD")), before);
    EXPECT_TRUE(vx::Flags().SaveNeeded);
}

TEST_F(GameSaveTest, ASaveRestampsTheProgressFilesWithTheCurrentOwner) {
    vx::Flags().SaveNeeded = true;
    const auto charactersBefore = ReadDisk(Live("VEXMORCharacters.VXD"));
    ASSERT_EQ(vx::QVSaveGameData(false), 0);
    EXPECT_FALSE(vx::Flags().SaveNeeded);
    EXPECT_TRUE(gameBoxes->boxes.empty());
    const auto owner = vx::System().SystemOwnerValue;
    // A zero owner would make the comparison with PreviousOwnerValue below pass without proving
    // much. The second save has to be forced, because the first one cleared SaveNeeded.
    EXPECT_NE(owner, 0);
    ASSERT_EQ(vx::QVSaveGameData(false, true), 0);
    EXPECT_EQ(vx::System().PreviousOwnerValue, owner) << "the same installation keeps its owner value";
    EXPECT_EQ(vx::System().SystemOwnerValue, owner);
    std::string folder = "Vexmor";
    EXPECT_EQ(vx::sysLoadSystem(folder), 0) << "every saved file loads again";
}

TEST_F(GameSaveTest, AFailedRestampStopsTheSaveAndKeepsItNeeded) {
    vx::Flags().SaveNeeded = true;
    // The save restamps files in order, so damage to the characters file stops it before maze
    // items and dungeon. Their bytes are read first to show that.
    Damage(Live("VEXMORCharacters.VXD"));
    const auto mazeItems = ReadDisk(Live("VEXMORMazeItems.VXD"));
    const auto dungeon = ReadDisk(Live("VEXMORDungeon.VXD"));
    EXPECT_EQ(vx::QVSaveGameData(false), -2);
    ASSERT_EQ(gameBoxes->boxes.size(), 1u);
    EXPECT_EQ(gameBoxes->boxes[0].text, "SaveGameData File Error: FILE_CHARACTERS");
    EXPECT_EQ(ReadDisk(Live("VEXMORMazeItems.VXD")), mazeItems) << "the files after it are not touched";
    EXPECT_EQ(ReadDisk(Live("VEXMORDungeon.VXD")), dungeon);
    EXPECT_TRUE(vx::Flags().SaveNeeded) << "the next save tries again";
}

TEST_F(GameSaveTest, ASystemThatIsNotLoadedIsNeverSavedOverItsFiles) {
    vx::Flags().SystemLoaded = false;
    const auto store = ReadDisk(Live("VEXMORStore.VXD"));
    // Emptying the stock in memory makes a wrong save visible: if it ran, the store file would
    // lose its contents. The refusal returns 0, so it does not count as an error.
    vx::Tables().StoreStock.clear();
    EXPECT_EQ(vx::QVSaveGameData(true, true), 0);
    EXPECT_EQ(ReadDisk(Live("VEXMORStore.VXD")), store);
}

// ---- backup and restore -------------------------------------------------------------------

class BackupTest : public GameSaveTest {
  protected:
    void SetUp() override {
        GameSaveTest::SetUp();
        // Every one of the 28 live files, with contents of its own.
        for (std::size_t i = 0; i < vx::kBackupFiles.size(); ++i)
            if (!fs::exists(Live(vx::kBackupFiles[i])))
                WriteDisk(Live(vx::kBackupFiles[i]), Bytes(10 + i, static_cast<std::uint8_t>(i)));
        // Kept in the order of kBackupFiles, so original[i] belongs to kBackupFiles[i]. Filler
        // file i holds 10 + i bytes of value i, so two fillers swapped by a restore would not
        // compare equal.
        for (const char* name : vx::kBackupFiles)
            original.push_back(ReadDisk(Live(name)));
    }
    // Ends in a slash because the backup calls and the tests append subfolder names such as
    // AutoBackup/ directly.
    std::string Folder() const { return SystemFolder() + "Vexmor/"; }
    std::vector<Bytes> original;
};

TEST_F(BackupTest, AnAutomaticBackupAndRestoreRoundTripAllTwentyEightFiles) {
    ASSERT_TRUE(vx::BackupRestoreGameFiles(true, Folder(), true));
    EXPECT_TRUE(gameBoxes->boxes.empty()) << "an automatic backup asks and tells nothing";
    for (const char* name : vx::kBackupFiles)
        EXPECT_TRUE(fs::exists(Folder() + "AutoBackup/" + vx::QVBackupFileName(name))) << name;
    const std::string stamp = vx::ReadSetting("LastAutoBackup");
    EXPECT_FALSE(stamp.empty());
    // Overwriting the live files first means that matching bytes afterwards can only come from the
    // backup set.
    for (const char* name : vx::kBackupFiles)
        WriteDisk(Live(name), Bytes{1, 2, 3});
    // A restore asks before it copies: the answer 6 lets it go on, while 7 in the declined test
    // below stops it.
    gameBoxes->answers = {6};
    ASSERT_TRUE(vx::BackupRestoreGameFiles(false, Folder(), true));
    for (std::size_t i = 0; i < vx::kBackupFiles.size(); ++i)
        EXPECT_EQ(ReadDisk(Live(vx::kBackupFiles[i])), original[i]) << vx::kBackupFiles[i];
}

TEST_F(BackupTest, AMissingLiveFileIsSkippedNeverMadeEmpty) {
    fs::remove(Live("VEXMORGuildLogs.VXD"));
    // A missing live file does not fail the call, and no .BAK appears for it.
    ASSERT_TRUE(vx::BackupRestoreGameFiles(true, Folder(), true));
    EXPECT_FALSE(fs::exists(Live("VEXMORGuildLogs.VXD")));
    EXPECT_FALSE(fs::exists(Folder() + "AutoBackup/VEXMORGuildLogs.BAK"));
}

TEST_F(BackupTest, AFailedCopyFailsTheWholeCallAndKeepsTheLastDate) {
    vx::WriteSetting("LastAutoBackup", "before");
    // A folder already holds the name of the copy, so the file cannot be written there. The date
    // setting must keep its old value, or it would vouch for an incomplete set.
    fs::create_directories(Folder() + "AutoBackup/VEXMORStore.BAK"); // a copy that cannot be made
    EXPECT_FALSE(vx::BackupRestoreGameFiles(true, Folder(), true));
    EXPECT_EQ(vx::ReadSetting("LastAutoBackup"), "before");
}

TEST_F(BackupTest, ARestoreWithoutASetOrDeclinedChangesNothing) {
    // Without the third argument the call uses the Backup folder, which has no set yet. The
    // automatic set made next lies in AutoBackup, so the later refusal comes from the answer and
    // not from missing files.
    EXPECT_FALSE(vx::BackupRestoreGameFiles(false, Folder()));
    ASSERT_EQ(gameBoxes->boxes.size(), 1u);
    EXPECT_EQ(gameBoxes->boxes[0].text, "Backup files not found in " + Folder() + "Backup!");
    ASSERT_TRUE(vx::BackupRestoreGameFiles(true, Folder(), true));
    WriteDisk(Live("VEXMORStore.VXD"), Bytes{9});
    gameBoxes->answers = {7};
    EXPECT_FALSE(vx::BackupRestoreGameFiles(false, Folder(), true));
    EXPECT_EQ(ReadDisk(Live("VEXMORStore.VXD")), Bytes{9});
}

TEST_F(BackupTest, AManualBackupSavesFirstAndUnloads) {
    // A cleared flag afterwards shows that the manual backup ran a save. It records its date under
    // LastBackup, apart from the automatic LastAutoBackup.
    vx::Flags().SaveNeeded = true;
    ASSERT_TRUE(vx::BackupRestoreGameFiles(true, Folder()));
    EXPECT_FALSE(vx::Flags().SaveNeeded);
    EXPECT_FALSE(vx::ReadSetting("LastBackup").empty());
    ASSERT_FALSE(gameBoxes->boxes.empty());
    EXPECT_EQ(gameBoxes->boxes.back().text, "Backup of Game files successful!");
    EXPECT_EQ(gameBoxes->boxes.back().title, "Backup Game Files");
}

} // namespace
} // namespace vxtest
