// The Server Data Manager: the store and confinement lines with the kinds' indexes, the guild
// log and guild master lines with their ids, the storyline texts read from the story index
// file's image (which is never written back) and its reset through the secured layer, the news
// and its caption, and the resets each after its question.
#include "server/console/frm_data_manager.hpp"
#include "server/records/board_records.hpp"
#include "server/shell/frm_main.hpp"
#include "server/shell/server_world_files.hpp"
#include "tests/server/console/console_data_fixture.hpp"
#include "tests/support/param_name.hpp"

#include "client/data/base_data_files.hpp"
#include "client/data/secured_io.hpp"
#include "client/records/story_news.hpp"
#include "platform/forms/input.hpp"
#include "platform/vbrt/dates.hpp"

#include <filesystem>
#include <fstream>

namespace frm_data_manager_test {

using namespace vx::server;
using console_data_fixture::ListItemData;
using console_data_fixture::ListTexts;
using Strings = std::vector<std::string>;
using Ids = std::vector<std::int32_t>;

// Builds one stock row from a kind and its five amounts, leaving the entry's other fields at their
// defaults. In the case tables a bare {} stands for an empty row, so a row built here can be put
// at the index its kind names.
vx::StoreStockEntry Stock(std::int16_t kind, std::array<std::int16_t, 5> amounts) {
    vx::StoreStockEntry entry;
    entry.Kind = kind;
    entry.Amount = amounts;
    return entry;
}

// Tests fall into two orders. Data put in the tables or records before Opened() is picked up by
// the fill that happens on opening. Data added afterwards stays unseen until the test calls the
// matching update method, or clicks a button that refreshes the list.
class DataManager : public console_data_fixture::ConsoleDataTest {
  protected:
    static FrmDataManager& Opened() {
        OpenDataManagerWindow();
        return DataManagerForm();
    }
    std::filesystem::path StoryFile() const { return SystemFile(vx::kServerStoryIndexFile); }
    // Seals the current mission and the further indexes into the story file. A failed ASSERT in a
    // helper leaves the helper but not the calling test, so a failed write shows up as this
    // failure followed by those of the test itself.
    void WriteStory(std::int16_t current, std::vector<std::int16_t> done) const {
        ASSERT_EQ(vx::WriteSecuredFile(StoryFile().string(),
                                       vx::WriteStoryIndexData({current, std::move(done)}),
                                       vx::SealKey{0, vx::System().SystemOwnerValue, false}),
                  vx::kDone);
    }
    // Adds straight to the guild log records under the id in decimal text, without refreshing the
    // window. Time, character and user are fixed, so the expected lines differ just in guild name
    // and text.
    static void AddLogEntry(std::int32_t id, std::int16_t guild, const std::string& text) {
        vx::clsGuildLogEntry entry;
        entry.EntryID = id;
        entry.Guild = guild;
        entry.Time = "3/14/2026 3:09:26 PM";
        entry.CharName = "Ysolde";
        entry.UserName = "ann";
        entry.LogEntry = text;
        BoardRecords().GuildLogEntries.Add(entry, std::to_string(id));
    }
    // Stores a master in the server's collection without refreshing the window. The user and the
    // date are the same for each call, which leaves guild, name, level and experience as the parts
    // that vary in the expected lines.
    static void AddMaster(std::int16_t guild, const std::string& name, std::int16_t level,
                          std::int32_t experience) {
        vx::clsGuildMaster master;
        master.Guild = guild;
        master.CharName = name;
        master.UserName = "bo";
        master.Level = level;
        master.Experience = experience;
        master.Time = "3/1/2026";
        ServerGuildMasters().Put(master);
    }
};

// The lines and ids run in parallel: ids[i] is the item data expected on lines[i]. The stock is
// put in the table that belongs to the kind, and the same kind then picks the list to read.
struct StoreCase {
    const char* name;
    int kind;
    std::vector<vx::StoreStockEntry> stock;
    Strings lines;
    Ids ids;
};

// Store lines show four of the five amounts, so {99, 0, 0, 0, 7} reads 99/0/0/0; confinement lines
// show three, so {1, 2, 3, 4, 5} reads 1/2/3. Amounts of zero do not hide a line, as with Wolf
// (0/0/0). A row of kind 0 is passed over without a gap: in the third case Dagger and Rope become
// neighbours and keep the ids 1 and 3.
const StoreCase kStoreCases[] = {
    {"StoreNone", FrmDataManager::kStore, {vx::StoreStockEntry{}}, {}, {}},
    {"StoreOne", FrmDataManager::kStore, {{}, Stock(1, {99, 0, 0, 0, 7})}, {"Dagger (99/0/0/0)"}, {1}},
    {"StoreManyKindZeroNeverListed",
     FrmDataManager::kStore,
     {Stock(0, {1, 1, 1, 1, 1}), Stock(1, {5, 0, 0, 0, 0}), Stock(0, {9, 9, 9, 9, 9}),
      Stock(3, {0, 1, 1, 1, 0})},
     {"Dagger (5/0/0/0)", "Rope (0/1/1/1)"},
     {1, 3}},
    {"ConfinementThreeCountsShown",
     FrmDataManager::kConfinement,
     {Stock(-1, {3, 3, 3, 3, 3}), Stock(1, {0, 0, 0, 4, 2}), Stock(2, {1, 2, 3, 4, 5})},
     {"Wolf (0/0/0)", "Bear (1/2/3)"},
     {1, 2}},
};

class StoreLines : public DataManager, public testing::WithParamInterface<StoreCase> {};

TEST_P(StoreLines, NameEachKindOnSaleWithItsCounts) {
    const StoreCase& c = GetParam();
    (c.kind == FrmDataManager::kStore ? vx::Tables().StoreStock : vx::Tables().CompanionStoreStock) = c.stock;
    FrmDataManager& window = Opened();
    EXPECT_EQ(ListTexts(window.StoreList(c.kind)), c.lines);
    EXPECT_EQ(ListItemData(window.StoreList(c.kind)), c.ids);
    // The update methods answer -1 when they run through and 0 when they stop on an error, as the
    // next test shows for kind 5. The list itself was compared above, after the fill made by
    // opening.
    EXPECT_EQ(window.UpdateStore(c.kind), -1);
}

INSTANTIATE_TEST_SUITE_P(Console, StoreLines, testing::ValuesIn(kStoreCases), vxtest::ParamName{});

TEST_F(DataManager, AStockKindBeyondTheTableIsReportedWithTheLinesBeforeIt) {
    // Kind 5 has no name in the table, while the rows at 2 to 4 are empty and give no line. The
    // fill thus gets past Dagger before it fails, which shows that lines already added are kept.
    vx::Tables().StoreStock = {{}, Stock(1, {1, 0, 0, 0, 0}), {}, {}, {}, Stock(5, {1, 0, 0, 0, 0})};
    FrmDataManager& window = Opened();
    EXPECT_EQ(ListTexts(window.lstStore), (Strings{"Dagger (1/0/0/0)"}));
    EXPECT_EQ(window.UpdateStore(FrmDataManager::kStore), 0);
    // One report comes from the fill on opening and the second from the direct call above, so an
    // error while opening neither stops the window nor goes unlogged.
    EXPECT_EQ(LoggedCount(")frmDataManager:UpdateStore!"), 2);
}

TEST_F(DataManager, TheStoreSlotRefreshesOnlyWhileTheWindowIsLoaded) {
    ConsoleDataManagerWindow slot;
    vx::Tables().StoreStock = {{}, Stock(1, {1, 0, 0, 0, 0})};
    // Called before anything has opened the window. The slot must return without loading it, or a
    // change of stock would bring up the console window by itself.
    slot.UpdateStore(FrmDataManager::kStore);
    EXPECT_FALSE(DataManagerLoaded());
    FrmDataManager& window = Opened();
    vx::Tables().StoreStock[1].Amount[0] = 0;
    // Both tables are changed before one list is refreshed. If the slot ignored its kind and
    // filled both, Wolf would already appear in the confinement list at the check below.
    vx::Tables().CompanionStoreStock = {{}, Stock(2, {1, 1, 1, 0, 0})};
    slot.UpdateStore(FrmDataManager::kStore);
    EXPECT_EQ(ListTexts(window.lstStore), (Strings{"Dagger (0/0/0/0)"}));
    EXPECT_TRUE(ListTexts(window.lstConfinement).empty()) << "only the list asked for";
    slot.UpdateStore(FrmDataManager::kConfinement);
    EXPECT_EQ(ListTexts(window.lstConfinement), (Strings{"Wolf (1/1/1)"}));
}

// The file is the one a Yes must create and a No must leave missing, so each button is run with
// both answers against the same question and title.
struct ResetCase {
    const char* name;
    int kind;
    int answer;
    const char* question;
    const char* title;
    const char* file;
};

const ResetCase kResetCases[] = {
    {"StoreYes", FrmDataManager::kStore, forms::vbYes, "Are you sure you want to reset the store inventory?",
     "Reset Store", vx::kStoreServerFile},
    {"StoreNo", FrmDataManager::kStore, forms::vbNo, "Are you sure you want to reset the store inventory?",
     "Reset Store", vx::kStoreServerFile},
    {"ConfinementYes", FrmDataManager::kConfinement, forms::vbYes,
     "Are you sure you want to reset the confinement inventory?", "Reset Confinement",
     vx::kCompanionStoreServerFile},
    {"ConfinementNo", FrmDataManager::kConfinement, forms::vbNo,
     "Are you sure you want to reset the confinement inventory?", "Reset Confinement",
     vx::kCompanionStoreServerFile},
};

class StoreReset : public DataManager, public testing::WithParamInterface<ResetCase> {};

TEST_P(StoreReset, AsksFirstThenRecreatesTheStockAndItsFile) {
    const ResetCase& c = GetParam();
    vx::Tables().StoreStock = {{}, Stock(1, {3, 0, 0, 0, 0})};
    vx::Tables().CompanionStoreStock = {{}, Stock(1, {3, 0, 0, 0, 0})};
    FrmDataManager& window = Opened();
    // One answer is queued, for the question. The "Dataset reset!" notice that follows a Yes is
    // counted among the boxes asked, hence two boxes after Yes and one after No.
    boxes.answers = {c.answer};
    (c.kind == FrmDataManager::kStore ? window.cmdResetStore : window.cmdResetConfinement).RaiseClick();
    const bool yes = c.answer == forms::vbYes;
    ASSERT_EQ(boxes.asked.size(), yes ? 2u : 1u);
    EXPECT_EQ(boxes.asked[0].prompt, c.question);
    EXPECT_EQ(boxes.asked[0].title, c.title);
    // The low four bits of a message box's button value hold the button set; icon and default
    // button lie above them. The mask therefore checks for Yes and No whatever icon the question
    // carries.
    EXPECT_EQ(boxes.asked[0].buttons & 0xF, forms::vbYesNo);
    if (yes) {
        EXPECT_EQ(boxes.asked[1].prompt, "Dataset reset!");
        EXPECT_EQ(boxes.asked[1].title, "Reset Data");
    }
    // The fixture's kinds are none a store starts with: a reset empties the list.
    EXPECT_EQ(window.StoreList(c.kind).ListCount(), yes ? 0 : 1);
    // The other list is found as 1 - kind, which relies on the two kind constants being 0 and 1.
    // Its single line must survive, since each reset touches its own stock alone.
    EXPECT_EQ(window.StoreList(1 - c.kind).ListCount(), 1);
    EXPECT_EQ(std::filesystem::exists(SystemFile(c.file)), yes);
}

INSTANTIATE_TEST_SUITE_P(Console, StoreReset, testing::ValuesIn(kResetCases), vxtest::ParamName{});

TEST_F(DataManager, GuildLogLinesCarryTheirEntryIds) {
    FrmDataManager& window = Opened();
    EXPECT_EQ(ListTexts(window.lstLogEntries), (Strings{"<NONE>"}));
    // The placeholder line carries -1 as its item data, which no entry in these tests has as an
    // id. It goes away with the first real entry, as the check after the update shows.
    EXPECT_EQ(ListItemData(window.lstLogEntries), (Ids{-1}));
    AddLogEntry(7, 1, "rose to level 3");
    EXPECT_EQ(window.UpdateGuildLogs(), -1);
    EXPECT_EQ(ListTexts(window.lstLogEntries),
              (Strings{"3/14/2026 3:09:26 PM - Wizard (Ysolde/ann) rose to level 3"}));
    AddLogEntry(9, 0, "died");
    // The text of 200 characters must come through uncut, both in the line and in the tip. The ids
    // 7, 9 and 12 have gaps, so the item data cannot pass by being the line's position.
    AddLogEntry(12, 2, std::string(200, 'x'));
    window.UpdateGuildLogs();
    EXPECT_EQ(ListItemData(window.lstLogEntries), (Ids{7, 9, 12}));
    EXPECT_EQ(window.lstLogEntries.List(2),
              "3/14/2026 3:09:26 PM - Thief (Ysolde/ann) " + std::string(200, 'x'));
    // A click shows the whole line as the list's tip.
    window.lstLogEntries.SetListIndex(2);
    EXPECT_EQ(window.lstLogEntries.ToolTipText(), window.lstLogEntries.List(2));
}

TEST_F(DataManager, AGuildBeyondTheTableEndsTheLogList) {
    AddLogEntry(1, 0, "first");
    // Guilds 0 to 2 have names here, so 3 is the first without one. The fill stops at this entry
    // instead of skipping it, and the valid third entry is not reached; the line for the first
    // stays.
    AddLogEntry(2, 3, "of no guild");
    AddLogEntry(3, 1, "never listed");
    FrmDataManager& window = Opened();
    EXPECT_EQ(ListItemData(window.lstLogEntries), (Ids{1}));
    EXPECT_EQ(window.UpdateGuildLogs(), 0);
    EXPECT_EQ(LoggedCount(")frmDataManager:UpdateGuildLogs!"), 2);
}

struct ClearCase {
    const char* name;
    int answer;
    Strings lines;
};

const ClearCase kClearCases[] = {
    {"Yes", forms::vbYes, {"<NONE>"}},
    {"No", forms::vbNo, {"3/14/2026 3:09:26 PM - Fighter (Ysolde/ann) died"}},
};

class ClearLogs : public DataManager, public testing::WithParamInterface<ClearCase> {};

TEST_P(ClearLogs, AsksThenRefreshesTheList) {
    FrmDataManager& window = Opened();
    // Added after opening and without an update, so the list still shows <NONE> when the button is
    // clicked. The No case then expects the entry's line, which proves that the list is refreshed
    // after either answer.
    AddLogEntry(4, 0, "died");
    boxes.answers = {GetParam().answer};
    window.cmdClearLogs.RaiseClick();
    // Unlike the stock resets, clearing the logs shows no notice afterwards: the question is the
    // one box for Yes as well as for No.
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].prompt, "Are you sure you want to clear the guild logs?");
    EXPECT_EQ(boxes.asked[0].title, "Delete Guild Logs");
    EXPECT_EQ(ListTexts(window.lstLogEntries), GetParam().lines);
    EXPECT_EQ(BoardRecords().GuildLogEntries.Count(), GetParam().answer == forms::vbYes ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Console, ClearLogs, testing::ValuesIn(kClearCases), vxtest::ParamName{});

TEST_F(DataManager, GuildMasterLinesCarryTheirGuilds) {
    EXPECT_EQ(ListTexts(Opened().lstGuildMasters), (Strings{"<NONE>"}));
    // The blanks around the name are cut in the line but not in the record given to the store.
    // Guild 2 is added before guild 0 and listed first, so the lines are not sorted by guild.
    AddMaster(2, "  Krag  ", 12, 340000);
    AddMaster(0, "Ulric", 1, 0);
    FrmDataManager& window = DataManagerForm();
    EXPECT_EQ(window.UpdateGuildMasters(), -1);
    EXPECT_EQ(ListTexts(window.lstGuildMasters),
              (Strings{"3/1/2026 - Thief (Krag/bo) Level 12, Experience 340000",
                       "3/1/2026 - Fighter (Ulric/bo) Level 1, Experience 0"}));
    EXPECT_EQ(ListItemData(window.lstGuildMasters), (Ids{2, 0}));
}

// The current mission and the further indexes are written for file state 2 alone; in the other two
// states they are ignored. resetEnabled is the expected state of the hidden reset button.
struct StoryCase {
    const char* name;
    int file; // 0 none, 1 empty, 2 sealed with the index below
    std::int16_t current;
    std::vector<std::int16_t> done;
    std::string text;
    bool resetEnabled;
};

// Must stay above kStoryCases. Both are built at run time in the order they are defined in this
// file, and the texts in the table are joined from this string.
const std::string kHeading = "\r\nADDITIONAL STORY INDEXES\r\n";

// Further indexes of zero or less are dropped and the rest keep their order: {0, 7, -1, 2} reads
// "7, 2". The heading appears even with nothing under it. A current mission of -1 turns the reset
// off, whereas a missing or empty file leaves it on.
const StoryCase kStoryCases[] = {
    {"NoFile", 0, 0, {}, "NO STORYLINE DATA YET", true},
    {"EmptyFile", 1, 0, {}, "NO STORYLINE DATA YET", true},
    {"NoneActive", 2, -1, {}, "Current Main Storyline not activated yet!\r\n" + kHeading, false},
    {"CurrentWithFurtherIndexes",
     2,
     1,
     {3, 5},
     "Current Main Storyline: guard the north road\r\n" + kHeading + "3, 5",
     true},
    {"LastMission",
     2,
     2,
     {0, 7, -1, 2},
     "Current Main Storyline: face the last king\r\n" + kHeading + "7, 2",
     true},
};

class StorylineText : public DataManager, public testing::WithParamInterface<StoryCase> {};

TEST_P(StorylineText, IsReadFromTheFilesImageWhichStaysAsItWas) {
    const StoryCase& c = GetParam();
    if (c.file == 1) std::ofstream(StoryFile()).close();
    if (c.file == 2) WriteStory(c.current, c.done);
    const bool existed = std::filesystem::exists(StoryFile());
    // The raw bytes are kept and compared after opening. Sealing the same index again and writing
    // it back would count as a change if a single byte came out different.
    const std::string before = existed ? vxtest::ReadFile(StoryFile()) : "";
    FrmDataManager& window = Opened();
    EXPECT_EQ(window.txtStoryline.Text(), c.text);
    EXPECT_FALSE(window.cmdStoryline.Visible());
    EXPECT_EQ(window.cmdStoryline.Enabled(), c.resetEnabled);
    ASSERT_EQ(std::filesystem::exists(StoryFile()), existed) << "the display makes no file";
    if (existed) {
        EXPECT_EQ(vxtest::ReadFile(StoryFile()), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Console, StorylineText, testing::ValuesIn(kStoryCases), vxtest::ParamName{});

TEST_F(DataManager, AStorylineBeyondTheMissionsIsReportedAndTheTextKept) {
    WriteStory(1, {});
    FrmDataManager& window = Opened();
    const std::string shown = window.txtStoryline.Text();
    // Mission 2 is the last with a text, so 3 is out of range. The window was opened on a valid
    // index first, which gives the failed refresh an earlier text to keep and makes this the one
    // logged error.
    WriteStory(3, {4});
    const std::string sealed = vxtest::ReadFile(StoryFile());
    window.modUpdateStorylineInfo();
    EXPECT_EQ(window.txtStoryline.Text(), shown);
    EXPECT_EQ(LoggedCount(")frmDataManager:modUpdateStorylineInfo!"), 1);
    EXPECT_EQ(vxtest::ReadFile(StoryFile()), sealed);
}

TEST_F(DataManager, AStoryFileThatIsNotSealedIsReportedAndLeftAlone) {
    {
        // The inner block closes the stream, so the bytes are on disk before the window opens and
        // reads them.
        std::ofstream out(StoryFile(), std::ios::binary);
        out << std::string(20, 'Z');
    }
    FrmDataManager& window = Opened();
    EXPECT_EQ(window.txtStoryline.Text(), "");
    EXPECT_EQ(LoggedCount("Decrypt Error modUpdateStorylineInfo!"), 1);
    // The reset fails at the same decrypt step and logs under the same name, which brings the
    // count to 2. It answers 0 and must not replace the unreadable file with a fresh index.
    EXPECT_EQ(window.modResetStoryline(), 0);
    EXPECT_EQ(LoggedCount("Decrypt Error modUpdateStorylineInfo!"), 2);
    EXPECT_EQ(vxtest::ReadFile(StoryFile()), std::string(20, 'Z'));
}

TEST_F(DataManager, TheStorylineResetEndsTheCurrentMissionAndKeepsTheRest) {
    WriteStory(2, {3, 5});
    FrmDataManager& window = Opened();
    ASSERT_TRUE(window.cmdStoryline.Enabled());
    window.cmdStoryline.RaiseClick();
    EXPECT_EQ(window.txtStoryline.Text(),
              "Current Main Storyline not activated yet!\r\n" + kHeading + "3, 5");
    EXPECT_FALSE(window.cmdStoryline.Enabled());
    vx::StoryIndexData read;
    // The file is read back from disk rather than judged by the window's text, so the test fails
    // if the reset changed the display alone. The callback decodes the bytes into read, which is
    // checked after the call.
    ASSERT_EQ(vx::ReadSecuredFile(
                  StoryFile().string(),
                  [&](std::span<const std::uint8_t> data) { read = vx::ReadStoryIndexData(data); },
                  vx::SealKey{vx::System().SystemOwnerValue, vx::System().SystemOwnerValue, false}),
              vx::kDone);
    EXPECT_EQ(read.Current, -1);
    EXPECT_EQ(read.Done, (std::vector<std::int16_t>{3, 5}));
}

TEST_F(DataManager, TheStorylineResetWithoutAFileWritesNone) {
    FrmDataManager& window = Opened();
    // With no file there is nothing to end, and that counts as success: the answer is -1, the same
    // as for a reset that wrote.
    EXPECT_EQ(window.modResetStoryline(), -1);
    EXPECT_FALSE(std::filesystem::exists(StoryFile()));
    EXPECT_EQ(window.txtStoryline.Text(), "NO STORYLINE DATA YET");
}

TEST_F(DataManager, TheNewsAndItsCount) {
    FrmDataManager& window = Opened();
    EXPECT_EQ(window.txtNews.Text(), "");
    EXPECT_EQ(window.fraNews.Caption(), "There are 0 news entries.");
    // The clock is set before each entry because the entry takes its day from it. The age is
    // worked out when the text is built: on the 14th, the entry of the 12th reads 2 days ago and
    // the second one Today. A blank line follows each entry, the last included.
    vb::SetClock(vb::DateSerial(2026, 3, 12) + vb::TimeSerial(9, 0, 0));
    AppendServerNewsEntry("A dragon was slain.");
    vb::SetClock(vb::DateSerial(2026, 3, 14) + vb::TimeSerial(9, 0, 0));
    AppendServerNewsEntry("The well is found.");
    EXPECT_EQ(window.modUpdateNewsInfo(), -1);
    EXPECT_EQ(window.txtNews.Text(),
              "(2 days ago) A dragon was slain.\r\n\r\n(Today) The well is found.\r\n\r\n");
    EXPECT_EQ(window.fraNews.Caption(), "There are 2 news entries.");
}

TEST_F(DataManager, OpensInsideTheMainWindowAndExitCloses) {
    // Each panel gets data before opening, so the screenshot below shows the window filled.
    vx::Tables().StoreStock = {{}, Stock(1, {99, 0, 0, 0, 0}), Stock(2, {0, 1, 1, 1, 0})};
    vx::Tables().CompanionStoreStock = {{}, Stock(1, {2, 1, 0, 0, 0})};
    AddLogEntry(1, 0, "died");
    AddMaster(1, "Mira", 30, 99000);
    WriteStory(1, {3, 5});
    AppendServerNewsEntry("The well is found.");
    FrmDataManager& window = Opened();
    EXPECT_EQ(window.Caption(), "Server Data Manager");
    EXPECT_EQ(window.MdiParent(), &MainWindow());
    // A single & in a caption marks an access key; doubled, it is drawn as one plain ampersand.
    EXPECT_EQ(window.fraStore.Caption(), "Store && Confinement");
    EXPECT_EQ(window.fraGuilds.Caption(), "Guilds");
    EXPECT_TRUE(std::filesystem::exists(forms::input::SaveScreenshot(window, "server_data_manager")));
    window.cmdExit.RaiseClick();
    EXPECT_FALSE(DataManagerLoaded());
    // Exit closes the child window alone. The main window that holds it is still loaded and is
    // unloaded here.
    UnloadMainWindow();
}

} // namespace frm_data_manager_test
