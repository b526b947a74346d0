// Saving and backup of the server files: the writers' order and failure texts, "not available"
// said once, the pending lists, the backup's space check (equal is enough), the restore's
// refusals, every file not copied named as a failure, and no save after a restore.
#include "server/shell/server_loop.hpp"
#include "server/shell/server_saving.hpp"
#include "server/shell/server_shutdown.hpp"
#include "tests/server/shell/server_fakes.hpp"
#include "tests/server/shell/shell_fixture.hpp"
#include "tests/support/param_name.hpp"

#include "client/data/data_paths.hpp"
#include "client/foundation/settings.hpp"
#include "platform/vbrt/temporary_files.hpp"

#include <algorithm>

#include <unistd.h>

namespace {

using namespace vx::server;
using Strings = std::vector<std::string>;
namespace fs = std::filesystem;

// Saving, backup, restore and shutdown work here on real files below the test's own folder, while
// the connection, the master listing and the free disk space are fakes with answers the test sets.
// The Saving fixture points the data folders there and opens the status window, so a test can
// check files, box prompts and process lines together. It does not install the record recorder:
// tests that need it add ScopedRecords, and the others run with records that are not available.
// RunState links the steps, since a restore sets RestoredFiles and a later shutdown then writes
// nothing.
class FixedSpace : public BackupSpace {
  public:
    // Ample for the small files written here, so only the tests about space ever meet the check.
    std::optional<std::int64_t> free = 1'000'000;
    std::optional<std::int64_t> FreeBytes(const std::string&) override { return free; }
};

class Saving : public vxtest::ServerShellTest {
  protected:
    void SetUp() override {
        // The base fixture goes first, because the paths below are built from its dir.
        ServerShellTest::SetUp();
        vx::Folders() = vx::DataFolders{(dir / "System").string() + "/", "Vexmor/"};
        fs::create_directories(Live());
        // Open from the start, so "not available" lines are listed at once and can be counted.
        OpenStatusWindow();
    }
    fs::path Live() const { return dir / "System" / "Vexmor"; }
    fs::path Saved() const { return Live() / "Backup"; }
    // The closing slash is part of the value: callers and expected prompts add "Backup" straight
    // after it.
    std::string LiveFolder() const { return Live().string() + "/"; }
    void Write(const fs::path& path, const std::string& text) {
        // Makes the parent folders too, so a test can write into Backup/Server without preparing
        // it.
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    int NotAvailableLines() const {
        return static_cast<int>(
            std::count_if(ProcessLines().begin(), ProcessLines().end(),
                          [](const std::string& l) { return l.find("not available") != std::string::npos; }));
    }
    vxtest::ServerCalls log;
    vxtest::RecordingControl control{log};
    vxtest::RecordingRecords records{log};
    vxtest::RecordingMaster master{log};
    FixedSpace space;
    vx::ScopedService<ServerControl> controlSlot{control};
    vx::ScopedService<MasterServerListing> masterSlot{master};
    vx::ScopedService<BackupSpace> spaceSlot{space};
};

TEST_F(Saving, TheWritersRunInTheirOrder) {
    Strings names;
    // The order of this table is also the order of the names in the failure box, so moving a row
    // changes what the next test expects.
    for (const SaveRow& row : SaveRows())
        names.push_back(row.name);
    EXPECT_EQ(names, (Strings{"server dungeon", "Users", "banned Users", "Bounties", "Server Messages",
                              "Guild Log", "Guild Masters", "Store", "CStore", "Guild Spell", "library",
                              "Messages", "Transactions"}));
}

TEST_F(Saving, EveryFailureGoesIntoOneBoxInTableOrder) {
    vxtest::ScopedRecords recordsSlot{records};
    records.result = WriteResult::Failed;
    // Without something pending both appends would be skipped, and their names would be missing
    // from the box.
    records.messagesPending = records.transfersPending = true;
    // A folder where the guild masters file belongs: nothing can replace it.
    fs::create_directories(Live() / "VEXMORGuildMasters.QRN" / "held");
    EXPECT_FALSE(SaveServerData());
    ASSERT_EQ(boxes.asked.size(), 1u);
    const std::string& text = boxes.asked[0].prompt;
    EXPECT_EQ(boxes.asked[0].title, "ERROR!");
    // Nine of the thirteen rows fail: the eight answered by the recorder, and Guild Masters, whose
    // path is taken by a folder that is not empty. Store, CStore, Guild Spell and library do not
    // go through the recorder and are not looked for.
    const Strings expected = {"server dungeon", "Users",           "banned Users",
                              "Bounties",       "Server Messages", "Guild Log",
                              "Guild Masters",  "Messages",        "Transactions"};
    std::size_t at = 0;
    for (const std::string& word : expected) {
        // The search goes on from the last hit, so a name that is present but out of order is not
        // found. "write the Users" cannot match inside "write the banned Users".
        const std::size_t found = text.find("write the " + word + " file!  ", at);
        ASSERT_NE(found, std::string::npos) << word << " in " << text;
        at = found;
    }
    EXPECT_TRUE(text.rfind("An error occurred attempting to write the server dungeon file!  ", 0) == 0);
    EXPECT_TRUE(records.messagesPending) << "failed lines wait for the next save";
    EXPECT_TRUE(records.transfersPending) << "failed transfers wait for the next save";
}

TEST_F(Saving, NothingPendingSkipsTheAppends) {
    vxtest::ScopedRecords recordsSlot{records};
    SaveServerData();
    EXPECT_EQ(std::count(log.calls.begin(), log.calls.end(), "write Messages"), 0);
    EXPECT_EQ(std::count(log.calls.begin(), log.calls.end(), "write Transactions"), 0);
    // Shows that the save did run, so the two zero counts above mean skipped appends and not a
    // save that never started.
    EXPECT_EQ(log.calls.front(), "write server dungeon");
}

TEST_F(Saving, RecordsThisProgramDoesNotKeepAreNotAvailableOnceNotInABoxEachMinute) {
    SaveServerData();
    const int first = NotAvailableLines();
    // The guild masters are kept here; the other six are not.
    EXPECT_EQ(first, 6);
    // The second save must add no lines, since a running server saves again and again.
    SaveServerData();
    EXPECT_EQ(NotAvailableLines(), first);
    for (const auto& box : boxes.asked)
        EXPECT_EQ(box.prompt.find("server dungeon"), std::string::npos) << box.prompt;
}

// The backup's space check: the need is the listed files' sizes together.
struct SpaceCase {
    std::string name;
    std::int64_t spare; // free bytes beyond the need
    bool goesAhead;
};

class BackupSpaceCheck : public Saving, public testing::WithParamInterface<SpaceCase> {};

TEST_P(BackupSpaceCheck, EqualIsEnough) {
    Write(Live() / "VEXMORStore.QRN", std::string(100, 's'));
    Write(Live() / "VEXMORUsers.QRN", std::string(50, 'u'));
    Write(dir / "program" / kServerDataFileName, std::string(30, 'd'));
    // The need is 100 + 50 + 30 = 180 bytes. The cases offer 180, 181 and 179, and only 179 is
    // refused; the refusal's text gives both numbers.
    space.free = 180 + GetParam().spare;
    // Made before the call because a successful backup leaves the LastServerBackup setting, which
    // is read back below.
    CreateClientKey();
    EXPECT_EQ(BackupRestoreServerFiles(true, LiveFolder()), GetParam().goesAhead);
    ASSERT_EQ(boxes.asked.size(), 1u);
    if (GetParam().goesAhead) {
        EXPECT_EQ(boxes.asked[0].prompt, "Backup of Server Data files successful!");
        EXPECT_EQ(vxtest::ReadFile(Saved() / "VEXMORStore.QRN"), std::string(100, 's'));
        // This file lives in the program folder and not with the data, and the backup keeps it
        // apart in a Server folder of its own.
        EXPECT_EQ(vxtest::ReadFile(Saved() / "Server" / kServerDataFileName), std::string(30, 'd'));
        for (const std::string& name : BackupFileNames())
            EXPECT_TRUE(fs::exists(Saved() / name)) << name << ": missing ones are made empty and copied";
        EXPECT_FALSE(vx::ReadSetting("LastServerBackup").empty());
    } else {
        EXPECT_EQ(boxes.asked[0].prompt,
                  "There is not enough free space on " + LiveFolder() +
                      "Backup/ to backup the current data files.\rFree up some disk space!."
                      "\rNeed: 180\rAvailable: 179");
        // The check comes before the first copy, so a refusal leaves no partial backup behind.
        EXPECT_FALSE(fs::exists(Saved() / "VEXMORStore.QRN"));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BackupSpaceCheck,
                         testing::ValuesIn(std::vector<SpaceCase>{
                             {"equal", 0, true}, {"one_more", 1, true}, {"one_less", -1, false}}),
                         vxtest::ParamName{});

TEST_F(Saving, ABackupStopsAListeningServerFirst) {
    control.listening = true;
    CreateClientKey();
    EXPECT_TRUE(BackupRestoreServerFiles(true, LiveFolder()));
    // A successful backup does not start the server listening again; it stays stopped.
    EXPECT_FALSE(control.listening);
}

TEST_F(Saving, ARestoreWithoutABackupIsRefusedAndChangesNothing) {
    Write(Live() / "VEXMORUsers.QRN", "live");
    EXPECT_FALSE(BackupRestoreServerFiles(false, LiveFolder()));
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].prompt, "Backup files not found in " + LiveFolder() + "Backup!");
    EXPECT_EQ(boxes.asked[0].title, "Restore Files");
    // The test never made this folder: even a refused restore leaves an empty Backup folder
    // behind.
    EXPECT_TRUE(fs::is_directory(Saved()));
    EXPECT_EQ(vxtest::ReadFile(Live() / "VEXMORUsers.QRN"), "live");
    // Nothing was replaced, so later saves must go on as usual.
    EXPECT_FALSE(RunState().RestoredFiles);
}

TEST_F(Saving, ARestoreTheAdministratorDeclinesChangesNothing) {
    Write(Saved() / "VEXMORStore.QRN", "saved");
    Write(Live() / "VEXMORStore.QRN", "live");
    control.listening = true;
    boxes.answer = forms::vbNo;
    EXPECT_FALSE(BackupRestoreServerFiles(false, LiveFolder()));
    EXPECT_EQ(boxes.asked.back().title, "Overwrite Files?");
    EXPECT_EQ(vxtest::ReadFile(Live() / "VEXMORStore.QRN"), "live");
    // The question comes before the server is stopped, so answering No leaves it listening.
    EXPECT_TRUE(control.listening);
}

TEST_F(Saving, ARestoreNamesEveryFileItCouldNotCopyAndFails) {
    Write(Saved() / "VEXMORStore.QRN", "saved store");
    Write(Saved() / "Server" / kServerDataFileName, "saved settings");
    boxes.answer = forms::vbYes;
    // Only two files are in the backup. They are copied all the same, but a restore with files
    // missing answers false.
    EXPECT_FALSE(BackupRestoreServerFiles(false, LiveFolder()));
    EXPECT_EQ(vxtest::ReadFile(Live() / "VEXMORStore.QRN"), "saved store");
    EXPECT_EQ(vxtest::ReadFile(dir / "program" / kServerDataFileName), "saved settings");
    const std::string& report = boxes.asked.back().prompt;
    EXPECT_EQ(report.find("successful"), std::string::npos);
    EXPECT_NE(report.find("VEXMORCStore.QRN"), std::string::npos);
    EXPECT_NE(report.find("VEXMORGuildLogs.QRN"), std::string::npos);
    EXPECT_EQ(report.find("VEXMORStore.QRN,"), std::string::npos) << "the copied file is not named";
    // Set even though the restore failed as a whole: some files were replaced, and a save from
    // memory would write over them.
    EXPECT_TRUE(RunState().RestoredFiles);
}

TEST_F(Saving, AfterARestoreTheServerEndsWithoutSavingOverTheRestoredFiles) {
    // With every listed file in the backup, the restore can succeed in full.
    for (const std::string& name : BackupFileNames())
        Write(Saved() / name, "saved " + name);
    boxes.answer = forms::vbYes;
    CreateClientKey();
    vxtest::ScopedRecords recordsSlot{records};
    ASSERT_TRUE(BackupRestoreServerFiles(false, LiveFolder()));
    EXPECT_EQ(boxes.asked.back().prompt, "Restore of Server Data files successful!");
    EXPECT_EQ(std::count(log.calls.begin(), log.calls.end(), "files restored"), 1)
        << "no journal of the replaced files is replayed over the copies";
    // Emptied so that what is counted next comes from the shutdown alone.
    log.calls.clear();
    ShutdownServer();
    // The recorder's writers all log a line that begins with "write", so this prefix catches any
    // of them.
    EXPECT_EQ(std::count_if(log.calls.begin(), log.calls.end(),
                            [](const std::string& call) { return call.rfind("write", 0) == 0; }),
              0);
    // The store is not written through the recorder, so the log could not show it being
    // overwritten; the file itself has to be read.
    EXPECT_EQ(vxtest::ReadFile(Live() / "VEXMORStore.QRN"), "saved VEXMORStore.QRN");
}

TEST_F(Saving, ClosingTheMainWindowAsksThenShutsDownAndEndsTheLoop) {
    vxtest::ScopedRecords recordsSlot{records};
    control.listening = true;
    // Used in turn: No for the first attempt to close, Yes for the second.
    boxes.answers = {forms::vbNo, forms::vbYes};
    // Even the system's own shutdown asks first, and No leaves the server running and the loop
    // going.
    EXPECT_FALSE(CloseMainWindow(UnloadMode::SystemShutdown));
    EXPECT_FALSE(RunState().QuitRequested);
    EXPECT_TRUE(control.listening);
    EXPECT_TRUE(CloseMainWindow(UnloadMode::SystemShutdown));
    EXPECT_EQ(boxes.asked.back().prompt, "Are you sure you want to close the server?");
    EXPECT_TRUE(RunState().QuitRequested);
    EXPECT_FALSE(control.listening);
    // Closing saves as well: the records are written before the server ends.
    EXPECT_NE(std::find(log.calls.begin(), log.calls.end(), "write server dungeon"), log.calls.end());
}

} // namespace

namespace {

struct IntervalCase {
    const char* name;
    const char* setting;
    int interval;
};

// The least accepted value is 100, so 99 falls back to kSaveIntervalMs and 100 is taken. Blanks
// around the number are allowed, but the whole text must be a number: "300ms" gives the default
// and not 300.
const IntervalCase kIntervals[] = {
    {"Unset", "", kSaveIntervalMs},
    {"AQuarterSecond", "250", 250},
    {"BlanksAround", " 500 ", 500},
    {"UnderTheLeast", "99", kSaveIntervalMs},
    {"TheLeast", "100", 100},
    {"Negative", "-1000", kSaveIntervalMs},
    {"NotANumber", "soon", kSaveIntervalMs},
    {"ANumberAndMore", "300ms", kSaveIntervalMs},
};

class SaveInterval : public Saving, public testing::WithParamInterface<IntervalCase> {};

TEST_P(SaveInterval, ComesFromTheSettingWhenItIsAWholeNumberNotTooSmall) {
    CreateClientKey();
    // An empty entry writes nothing, so that case tests a setting that does not exist and not one
    // that is blank.
    if (*GetParam().setting) {
        // Stops the test if the write fails. Otherwise the cases that expect the default would
        // pass without their value ever being read.
        ASSERT_TRUE(vx::WriteSetting("ServerSaveIntervalMs", GetParam().setting));
    }
    EXPECT_EQ(SaveIntervalMs(), GetParam().interval);
}

INSTANTIATE_TEST_SUITE_P(Saving, SaveInterval, testing::ValuesIn(kIntervals), vxtest::ParamName());

TEST_F(Saving, TheTemporaryFilesOfAStoppedSaveGoAtStartButNotALiveWritersOrTheFiles) {
    const fs::path program = vx::server::Folders().program;
    // Leftovers have a dot, the file's name, another dot and six characters. They are looked for
    // in the data folder and in the program folder.
    const std::vector<fs::path> stale = {Live() / ".VEXMORStore.QRN.a1B2c3",
                                         Live() / ".VEXMORUsers.QRN.zzZZ00",
                                         program / ".VEXMORBounties.QRN.Qw3rty"};
    for (const fs::path& left : stale)
        Write(left, "half a save");
    Write(Live() / "VEXMORStore.QRN", "the store");
    // Has neither the leading dot nor the random ending, so it must survive although it lies
    // beside a leftover of the same file.
    Write(program / "VEXMORBounties.QRN.journal", "journal");
    std::string live;
    // Returns an open descriptor and puts the new file's name into live. The descriptor stays open
    // until the checks are done, since that is what sets this file apart from the stale ones.
    const int held = vb::CreateTemporaryBeside((Live() / "VEXMORLibrary.QRN").string(), live);
    ASSERT_GE(held, 0);
    RemoveSaveLeftovers();
    for (const fs::path& left : stale)
        EXPECT_FALSE(fs::exists(left)) << left;
    EXPECT_TRUE(fs::exists(live)) << "a writer still fills it";
    EXPECT_TRUE(fs::exists(Live() / "VEXMORStore.QRN"));
    EXPECT_TRUE(fs::exists(program / "VEXMORBounties.QRN.journal"));
    ::close(held);
}

} // namespace
