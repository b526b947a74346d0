// Guild masters and crests: the hall's master line, a new master recorded in the table and
// rewritten in place in its file, and the crest given only to a master with room for it.
#include <gtest/gtest.h>

#include <fstream>

#include "client/city/guild_masters.hpp"
#include "client/data/base_data_files.hpp"
#include "client/data/secured_io.hpp"
#include "client/data/store_guild_files.hpp"
#include "tests/client/city/guild_fixture.hpp"
#include "tests/support/param_name.hpp"

namespace {

using namespace vx::guild;

// The table row of the crest kind. A crest is recognised by its item number, kFirstCrestNumber,
// which SetUp gives to this row.
constexpr int kCrest = 3;

// Provides a crest kind for the Mage's guild and a freshly written masters file. SetMaster changes
// the table in memory alone, so MastersOnFile shows what the code under test wrote.
class GuildMasters : public vxtest::GuildFixture {
  protected:
    void SetUp() override {
        GuildFixture::SetUp();
        Item(kCrest).ItemID = kFirstCrestNumber; // the Mage's crest
        Item(kCrest).Name = "Mage Crest";
        Item(kCrest).Charges = 3;
        // A new master is rewritten in place, so the file has to exist before SetGuildMaster runs.
        ASSERT_EQ(vx::qvCreateGMFile(0), 0);
        hooks.guildLog.clear();
    }
    static void SetMaster(int guild, const std::string& name, int level) {
        auto& master = vx::Tables().GuildMasterTable.at(static_cast<std::size_t>(guild));
        master.Name = name;
        // Names are held padded with blanks to 30 characters. A longer name would be cut.
        master.Name.resize(30, ' ');
        master.Level = static_cast<std::int16_t>(level);
    }
    // The masters as the file holds them now.
    static std::vector<vx::GuildMasterRecord> MastersOnFile() {
        std::vector<vx::GuildMasterRecord> masters;
        // Reads the file from disk again instead of trusting the table: three records, with the
        // version text read and dropped.
        const int result = vx::ReadSecuredFile(vx::sysGetFileName(vx::kGuildMastersFile), [&](auto data) {
            vx::RecordReader reader = vx::DataReader(data, "masters");
            std::string version;
            vx::TransferGuildMastersFile(reader, masters, 3, version);
        });
        // An EXPECT, since the ASSERT macros return without a value and cannot stand in a function
        // that returns one.
        EXPECT_EQ(result, 0);
        return masters;
    }
};

struct LineCase {
    const char* name;
    const char* master;
    int masterLevel;
    int level;
    const char* line;
};
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}
class MasterLines : public GuildMasters, public testing::WithParamInterface<LineCase> {};
TEST_P(MasterLines, ByNameAndLevel) {
    const auto& c = GetParam();
    SetMaster(kMage, c.master, c.masterLevel);
    Entry(kMage).Level = static_cast<std::int16_t>(c.level);
    EXPECT_EQ(MasterLine(kMage), c.line);
}
// The line for oneself needs both the name and the same level; Aldo at 11 reads about himself as
// about anyone else. The blanks around Berit are trimmed away, while the leading blanks in two of
// the expected lines belong to the text.
INSTANTIATE_TEST_SUITE_P(Cases, MasterLines,
                         testing::ValuesIn(std::vector<LineCase>{
                             {"SelfAtTheSameLevel", "Aldo", 12, 12, " You are the GuildMaster"},
                             {"SelfAtAnotherLevel", "Aldo", 12, 11, "Guildmaster is Aldo at Level 12"},
                             {"Another", "  Berit ", 30, 12, "Guildmaster is Berit at Level 30"},
                             {"Nobody", "", 0, 12, " There is no GuildMaster"},
                         }),
                         vxtest::ParamName());

TEST_F(GuildMasters, ReachingTheMastersLevelIsNotEnough) {
    SetMaster(kMage, "Berit", 12);
    Entry(kMage).Level = 12;
    // The result 0 reports no error; it does not say that a master was made.
    EXPECT_EQ(SetGuildMaster(hall), 0);
    EXPECT_EQ(vx::TrimmedName(vx::Tables().GuildMasterTable[0].Name), "Berit");
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(Slot(0).TableIndex, -1) << "no crest without the mastery";
}

TEST_F(GuildMasters, OneLevelMoreMakesANewMasterWithItsCrest) {
    SetMaster(kMage, "Berit", 12);
    // 13 against 12 is the smallest lead that counts.
    Entry(kMage).Level = 13;
    EXPECT_EQ(SetGuildMaster(hall), 0);
    const auto& master = vx::Tables().GuildMasterTable[0];
    // 4 letters and 26 blanks keep the stored name at its 30 characters.
    EXPECT_EQ(master.Name, std::string("Aldo") + std::string(26, ' '));
    EXPECT_EQ(master.Level, 13);
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].title, "Congratulations!") << "the crest comes first";
    EXPECT_EQ(boxes.boxes[1], (vxtest::RecordingMessageBoxes::Box{
                                  "Congratulations!\rYou are now the new Guildmaster!", 48, "GuildMaster"}));
    EXPECT_EQ(hooks.LogTexts(),
              (std::vector<std::string>{
                  "\"Aldo\" was awarded the 'Mage Crest' for achieving the rank of new Guildmaster.",
                  "\"Aldo\" became the new GuildMaster."}));
    EXPECT_EQ(Slot(0).TableIndex, kCrest);
    EXPECT_EQ(Slot(0).ItemID, kFirstCrestNumber);
    // The charges come from the crest kind, which SetUp gave 3.
    EXPECT_EQ(Slot(0).Charges, 3);
    EXPECT_EQ(Slot(0).IDLevel, 0);
    EXPECT_FALSE(Slot(0).UniqueID.empty()) << "the crest is a whole new item";
    EXPECT_EQ(hall.calls, std::vector<std::string>{"table"});
    // Read back to show that the first record was replaced and its neighbours were left alone.
    const auto onFile = MastersOnFile();
    ASSERT_EQ(onFile.size(), 3u);
    EXPECT_EQ(onFile[0].Name, master.Name);
    EXPECT_EQ(onFile[0].Level, 13);
    EXPECT_EQ(onFile[1].Name, vx::Tables().GuildMasterTable[1].Name) << "other records stay";
}

TEST_F(GuildMasters, TheMasterRisingOnlyRaisesTheLevel) {
    SetMaster(kMage, "Aldo", 13);
    // The crest is already carried, so no second one is given and no box appears.
    Carry(5, kCrest);
    Entry(kMage).Level = 14;
    EXPECT_EQ(SetGuildMaster(hall), 0);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_TRUE(hooks.guildLog.empty());
    EXPECT_EQ(MastersOnFile()[0].Level, 14);
}

TEST_F(GuildMasters, FullInventoryGetsTheCrestNextTime) {
    SetMaster(kMage, "Berit", 2);
    // Fills all 40 slots, so there is no place for the crest. The mastery does not depend on it
    // and is still granted.
    for (int s = 0; s < 40; ++s)
        Carry(s, 1);
    Entry(kMage).Level = 3;
    SetGuildMaster(hall);
    ASSERT_FALSE(boxes.boxes.empty());
    EXPECT_EQ(boxes.boxes[0].title, "Sorry!");
    EXPECT_EQ(hooks.LogTexts(), std::vector<std::string>{"\"Aldo\" became the new GuildMaster."})
        << "the award line only when the crest is given";
    // One free slot and one more level: Aldo is the master by now, so the single new log line is
    // the award of the crest.
    Slot(7).TableIndex = -1;
    hooks.guildLog.clear();
    Entry(kMage).Level = 4;
    SetGuildMaster(hall);
    EXPECT_EQ(Slot(7).TableIndex, kCrest);
    EXPECT_EQ(hooks.LogTexts().size(), 1u);
}

TEST_F(GuildMasters, CrestInTheBankIsHeldAndOldBankEntriesAreRepaired) {
    // Carry builds a proper item, which is copied to the bank before its slot is emptied.
    Character().BankItems[0] = Carry(0, kCrest);
    Slot(0).TableIndex = -1;
    Character().BankItems[0].ItemID = -1; // an entry that lost its number
    Character().BankItems[1] = Carry(1, 2);
    Slot(1).TableIndex = -1;
    // The row and the number disagree here, and the number wins: 102 leads back to row 2.
    Character().BankItems[1].TableIndex = 5; // kind 5 is not the kind of number 102
    Character().BankItems[2].TableIndex = 0;
    Character().BankItems[2].ItemID = 55;
    // The bank is repaired before the crest is looked for. Entry 0 has its number back by then,
    // counts as a held crest and prevents a second one.
    AwardCrest(0, kMage);
    EXPECT_EQ(Character().BankItems[0].ItemID, kFirstCrestNumber) << "the kind's number, never a row";
    EXPECT_EQ(Character().BankItems[1].TableIndex, 2);
    EXPECT_EQ(Character().BankItems[2].ItemID, 55) << "row 0 is not looked at";
    // Items are counted from 1 in these messages, so they mean entries 0 and 1.
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"BANK ITEM SORTER: Remapping Item #1",
                                                     "BANK ITEM SORTER: Remapping Item #2"}));
    EXPECT_EQ(Slot(0).TableIndex, -1) << "no second crest";
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(GuildMasters, NoCrestKindGivesNothingSilently) {
    // No kind has the crest's number any more, and the award ends without a box or a log line.
    Item(kCrest).ItemID = 5;
    AwardCrest(0, kMage);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_TRUE(hooks.guildLog.empty());
}

TEST_F(GuildMasters, InternetCharacterChangesTheTableButNotTheFile) {
    // Marks an Internet character, whose mastery must not reach the local file; the file keeps the
    // level it was created with.
    Character().MultiplayerCharacter = 1;
    SetMaster(kMage, "Berit", 2);
    Entry(kMage).Level = 3;
    EXPECT_EQ(SetGuildMaster(hall), 0);
    EXPECT_EQ(vx::Tables().GuildMasterTable[0].Level, 3);
    EXPECT_NE(MastersOnFile()[0].Level, 3);
}

TEST_F(GuildMasters, DamagedFileIsReportedAndTheTableKeepsTheMaster) {
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // SetGuildMaster opens the file.
    std::ofstream(vx::sysGetFileName(vx::kGuildMastersFile), std::ios::binary | std::ios::trunc)
        << "garbage here";
    SetMaster(kMage, "Berit", 2);
    Entry(kMage).Level = 3;
    // The table is changed before the file is touched, so the failure shows in the result while
    // the new master stays in memory.
    EXPECT_EQ(SetGuildMaster(hall), -2);
    EXPECT_EQ(vx::Tables().GuildMasterTable[0].Level, 3);
}

} // namespace
