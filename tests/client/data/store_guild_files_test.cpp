/*
 * Creates, writes and reads the files for the item store, the companion store, the guild spells
 * and the guild masters. Tests fill the shared tables, call a creator or qvWriteDataFile, then
 * unseal the file and compare its bytes and the tables left in memory. The stores keep one spare
 * entry beyond their kinds in memory and do not write it. Who writes matters too: the program role
 * selects the file names, and some writers stamp the system owner value while others leave owner
 * 0.
 */
#include "client/data/store_guild_files.hpp"

#include "client/data/base_data_files.hpp"
#include "client/data/system_identity.hpp"
#include "tests/client/data/data_fixture.hpp"
#include "tests/client/data/table_samples.hpp"
#include "tests/support/param_name.hpp"

#include <gmock/gmock.h>

namespace {

using testing::HasSubstr;
using vxtest::ByteBuilder;
using vxtest::Bytes;

// Reads stock entries back from unsealed store data, for the item store and the companion store
// alike, as both have the same header and entry layout.
class StoreFileTest : public vxtest::DataFixture {
  protected:
    // The stock entries of a store file as written.
    static std::vector<vx::StoreStockEntry> Entries(const Bytes& data, std::size_t count) {
        vx::RecordReader reader(data, {"store", "entry", 0});
        // Skips the store header: 8 bytes for the counted version text and two 16-bit numbers, the
        // second being the count of kinds.
        reader.Skip(12);
        std::vector<vx::StoreStockEntry> entries(count);
        for (auto& e : entries)
            Transfer(reader, e);
        // Fails if the file holds more entries than asked for, for example a written spare entry.
        EXPECT_TRUE(reader.AtEnd());
        return entries;
    }
};

// One item kind and the stock entry that a new store must give it.
struct FirstStockCase {
    std::string name;
    vx::ItemTableEntry item;
    vx::StoreStockEntry expected; // Kind 1 stands for "on sale at its own index"
};
void PrintTo(const FirstStockCase& c, std::ostream* os) {
    *os << c.name;
}

class FirstStockTest : public StoreFileTest, public testing::WithParamInterface<FirstStockCase> {};

TEST_P(FirstStockTest, FollowsTheStoreRules) {
    const auto& c = GetParam();
    // Kind 0 is never listed by the store, so the case's kind sits at index 1.
    vx::Tables().items = vxtest::Items({vxtest::Item("Filler", 100, 5, 0), c.item});
    ASSERT_EQ(vx::qvCreateStoreFile(), 0);
    // The table and the file are compared separately, since both are filled by the same call and
    // the game goes on using the table.
    EXPECT_EQ(vx::Tables().StoreStock.at(1), c.expected);
    const auto data = Unseal(vx::kStoreFile);
    ASSERT_TRUE(data);
    EXPECT_EQ(Entries(*data, 2)[1], c.expected);
}

// Unaligned items of level 1 sell 99 up to a price of 350, and those of level 0 sell 5 from a
// price of 1. Aligned items of both levels get one piece in each of the three middle amounts.
// Cursed and level 2 items stay out, which shows as an entry of zeros.
INSTANTIATE_TEST_SUITE_P(
    Items, FirstStockTest,
    testing::ValuesIn(std::vector<FirstStockCase>{
        {"UnalignedLevelOneAt350", vxtest::Item("A", 7, 350, 1, 1), {1, 7, {99, 0, 0, 0, 0}}},
        {"UnalignedLevelOneAt351", vxtest::Item("A", 7, 351, 1, 1), {0, 0, {}}},
        {"LevelZeroPricedZero", vxtest::Item("A", 7, 0, 0, 0), {0, 0, {}}},
        {"LevelZeroPricedOne", vxtest::Item("A", 7, 1, 0, 0), {1, 7, {5, 0, 0, 0, 0}}},
        {"CursedNever", vxtest::Item("A", 7, 10, 1, 1, 1), {0, 0, {}}},
        {"LevelTwoNever", vxtest::Item("A", 7, 10, 2, 1), {0, 0, {}}},
        {"AlignedComesOnePerAlignment", vxtest::Item("A", 7, 10, 1, 2), {1, 7, {0, 1, 1, 1, 0}}},
        {"AlignedLevelZero", vxtest::Item("A", 7, 10, 0, 15), {1, 7, {0, 1, 1, 1, 0}}},
    }),
    vxtest::ParamName());

TEST_F(StoreFileTest, StoreFileLayoutAndOwner) {
    vx::System().SystemOwnerValue = 0x0BADF00D;
    vx::Tables().items = vxtest::Items({vxtest::Item("Torch", 3, 2, 0)}, 41);
    ASSERT_EQ(vx::qvCreateStoreFile(), 0);
    // The seal header, the store header and one entry of 14 bytes: kind, number and five amounts
    // of 2 bytes each.
    EXPECT_EQ(ReadDisk(Path(vx::kStoreFile)).size(), 12u + 12 + 14);
    const auto data = Unseal(vx::kStoreFile, 0x0BADF00D);
    ASSERT_TRUE(data);
    // 41 is passed through from the item table, 1 is the count of kinds, and the entry is kind 0,
    // number 3 and amount 5 with four zero amounts.
    EXPECT_EQ(*data, ByteBuilder{}.Counted("1.00v3").I(41).I(1).I(0).I(3).I(5).Zeros(8).bytes)
        << "item kind 0 on sale keeps Kind 0";
    EXPECT_TRUE(OpensOnlyWithOwner(vx::kStoreFile, 0x0BADF00D)) << "the creator stamps the owner value";
    EXPECT_EQ(vx::Tables().StoreStock.size(), 2u) << "the kinds and a spare entry";
}

// The item store draws no random numbers, unlike the companion store, so equal tables must give
// equal data.
TEST_F(StoreFileTest, CreatingTwiceGivesTheSameStore) {
    vx::Tables().items = vxtest::Items({vxtest::Item("A", 1, 10, 1), vxtest::Item("B", 2, 10, 1, 6)});
    ASSERT_EQ(vx::qvCreateStoreFile(), 0);
    const auto first = Unseal(vx::kStoreFile);
    ASSERT_EQ(vx::qvCreateStoreFile(), 0);
    EXPECT_EQ(Unseal(vx::kStoreFile), first);
}

TEST_F(StoreFileTest, NegativeItemCountFailsWithTheStoreReport) {
    vx::Tables().items.ItemCount = -1;
    EXPECT_EQ(vx::qvCreateStoreFile(), -1);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_EQ(reports_[0],
              "Error 'item count -1 is negative' occurred in (VEXMOR)modMainModule:qvCreateStoreFile!'");
    // The count is refused before a file is made, so a failed creation leaves nothing behind.
    EXPECT_FALSE(Exists(vx::kStoreFile));
}

TEST_F(StoreFileTest, CompanionStoreOffersCommonKindsOneOrTwo) {
    // The monsters test both limits, grade 3 against 4 and frequency 2 against 3. The last
    // argument is the alignment, which picks the amount to fill.
    vx::Tables().monsters = vxtest::Monsters({
        vxtest::Monster("Rat", 10, 1, 9, 0),
        vxtest::Monster("Dragon", 11, 4, 50, 1),
        vxtest::Monster("Rare", 12, 3, 2, 2),
        vxtest::Monster("Imp", 13, 3, 3, 3),
        vxtest::Monster("Wisp", 14, 0, 99, 4),
    });
    // Three draws are enough because kinds not offered do not draw. The amounts fit 1 + Int(2 *
    // r): 0.49 gives 1, while 0.5 and 0.99 give 2.
    vb::ScriptRandom({0.49f, 0.5f, 0.99f});
    ASSERT_EQ(vx::qvCreateCStoreFile(), 0);
    const auto& stock = vx::Tables().CompanionStoreStock;
    ASSERT_EQ(stock.size(), 6u);
    EXPECT_EQ(stock[0], (vx::StoreStockEntry{0, 10, {1, 0, 0, 0, 0}}));
    // Here a kind not offered is marked with Kind -1. The item store leaves Kind 0 instead, which
    // is also the index of its first kind.
    EXPECT_EQ(stock[1], (vx::StoreStockEntry{-1, 0, {}})) << "grade 4 is not offered";
    EXPECT_EQ(stock[2], (vx::StoreStockEntry{-1, 0, {}})) << "frequency 2 is not offered";
    EXPECT_EQ(stock[3], (vx::StoreStockEntry{3, 13, {0, 0, 0, 2, 0}}));
    EXPECT_EQ(stock[4], (vx::StoreStockEntry{4, 14, {0, 0, 0, 0, 2}}))
        << "alignment 4 fills the fifth amount";
    const auto data = Unseal(vx::kCompanionStoreFile);
    ASSERT_TRUE(data);
    // The sixth entry is the spare one. It exists in memory alone, so it is cut off before
    // comparing.
    EXPECT_EQ(Entries(*data, 5), std::vector<vx::StoreStockEntry>(stock.begin(), stock.end() - 1));
}

TEST_F(StoreFileTest, CompanionStoreDrawsAnewEachTime) {
    std::vector<vx::MonsterTableEntry> kinds;
    // With 40 kinds and two possible amounts, two stores alike by chance are about one in 2 to the
    // power of 40.
    for (std::int16_t i = 0; i < 40; ++i)
        kinds.push_back(vxtest::Monster("M", i, 1, 5, 0));
    vx::Tables().monsters = vxtest::Monsters(kinds);
    ASSERT_EQ(vx::qvCreateCStoreFile(), 0);
    const auto first = Unseal(vx::kCompanionStoreFile);
    ASSERT_EQ(vx::qvCreateCStoreFile(), 0);
    EXPECT_NE(Unseal(vx::kCompanionStoreFile), first);
    const auto& stock = vx::Tables().CompanionStoreStock;
    // The i + 1 stops the loop before the spare entry, which has no kind of its own.
    for (std::size_t i = 0; i + 1 < stock.size(); ++i) {
        EXPECT_EQ(stock[i].Kind, static_cast<std::int16_t>(i));
        EXPECT_TRUE(stock[i].Amount[0] == 1 || stock[i].Amount[0] == 2);
    }
}

TEST_F(StoreFileTest, AlignmentBeyondFourFailsAndWritesNothing) {
    // The amounts have indexes 0 to 4, so alignment 5 is out of range. The error comes before the
    // file is made.
    vx::Tables().monsters = vxtest::Monsters({vxtest::Monster("Odd", 1, 1, 5, 5)});
    EXPECT_EQ(vx::qvCreateCStoreFile(), -1);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_EQ(reports_[0],
              "Error 'Subscript out of range' occurred in (VEXMOR)modMainModule:qvCreateCStoreFile!");
    EXPECT_FALSE(Exists(vx::kCompanionStoreFile));
}

TEST_F(StoreFileTest, WrittenStoreReadsBackWithAZeroSpare) {
    vx::Tables().items = vxtest::Items({vxtest::Item("A", 1, 1, 0), vxtest::Item("B", 2, 1, 0)}, 5);
    // The third entry is the spare one. It is filled with nines so that the test can tell whether
    // it was written or made anew on reading.
    vx::Tables().StoreStock = {{0, 1, {1, 2, 3, 4, 5}}, {1, 2, {6, 7, 8, 9, 10}}, {9, 9, {9, 9, 9, 9, 9}}};
    vx::System().SystemOwnerValue = 0x4321;
    ASSERT_EQ(vx::qvWriteDataFile(vx::kStoreFile), 0);
    // qvWriteDataFile stores owner 0 although the system has a value, so any expected owner opens
    // the file. A store made by qvCreateStoreFile carries the system value instead.
    EXPECT_TRUE(Unseal(vx::kStoreFile, 0x1234).has_value()) << "a written store carries owner 0";
    const auto written = vx::Tables().StoreStock;
    // Emptied so that the entries checked below can have come from the file alone.
    vx::Tables().StoreStock.clear();
    ASSERT_EQ(vx::qvReadDataFile(vx::kStoreFile), 0);
    const auto& read = vx::Tables().StoreStock;
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0], written[0]);
    EXPECT_EQ(read[1], written[1]);
    EXPECT_EQ(read[2], vx::StoreStockEntry{}) << "the spare entry is not written";
}

TEST_F(StoreFileTest, NoItemsWriteTheHeaderAlone) {
    vx::Tables().items = vxtest::Items({}, 3);
    ASSERT_EQ(vx::qvWriteDataFile(vx::kStoreFile), 0);
    // Twelve bytes remain: the version text, the 3 from the item table and a count of 0.
    EXPECT_EQ(Unseal(vx::kStoreFile), ByteBuilder{}.Counted("1.00v3").I(3).I(0).bytes);
}

// The item count decides how many entries are written, so StoreStock must have at least that many.
// It is checked before the old file is replaced.
TEST_F(StoreFileTest, StockSmallerThanTheCountFailsAndKeepsTheOldFile) {
    vx::Tables().items = vxtest::Items({vxtest::Item("A", 1, 1, 0)});
    vx::Tables().StoreStock = {{0, 1, {}}};
    // One entry for one kind is enough here: writing does not require the spare entry.
    ASSERT_EQ(vx::qvWriteDataFile(vx::kStoreFile), 0);
    const auto before = ReadDisk(Path(vx::kStoreFile));
    vx::Tables().items = vxtest::Items({vxtest::Item("A", 1, 1, 0), vxtest::Item("B", 2, 1, 0)});
    EXPECT_EQ(vx::qvWriteDataFile(vx::kStoreFile), -1);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_THAT(reports_[0],
                HasSubstr("smaller than the count 2' occurred in (VEXMOR)MAINSHD:qvWriteDataFile!"));
    EXPECT_EQ(ReadDisk(Path(vx::kStoreFile)), before);
}

TEST_F(StoreFileTest, ClientStoreWriteIsRefusedWhileConnected) {
    vx::Flags().Connected = true;
    vx::Tables().items = vxtest::Items({vxtest::Item("A", 1, 1, 0)});
    // The refusal goes to the log and not to the error reporter, and the caller gets -1.
    EXPECT_EQ(vx::qvWriteDataFile(vx::kStoreFile), -1);
    EXPECT_EQ(services_.log.Texts(),
              std::vector<std::string>{"ERROR - Store write while connected! - PLEASE REPORT!"});
    EXPECT_FALSE(Exists(vx::kStoreFile));

    EXPECT_EQ(vx::qvWriteDataFile(vx::kCompanionStoreFile), 0) << "no warning for the companion store";
    EXPECT_EQ(services_.log.Texts().size(), 1u);
}

TEST_F(StoreFileTest, OtherNamesWriteNothing) {
    // qvWriteDataFile returns 0 for a name it does not write, so a 0 does not prove that a file
    // was made.
    EXPECT_EQ(vx::qvWriteDataFile(vx::kItemsFile), 0);
    EXPECT_TRUE(std::filesystem::is_empty(SystemDir()));
}

TEST_F(StoreFileTest, ServerFormWritesAndReadsTheServerNames) {
    // The role changes the names under which the same functions write. The checks below make sure
    // that the client names stay unused.
    vx::SetProgramRole(vx::ProgramRole::Server);
    vx::Flags().Connected = true; // the server never refuses its own store
    vx::Tables().items = vxtest::Items({vxtest::Item("A", 1, 1, 0), vxtest::Item("B", 2, 10, 1)});
    vx::Tables().monsters = vxtest::Monsters({vxtest::Monster("Rat", 10, 1, 9, 2)});
    vx::Tables().spells = vxtest::Spells({vxtest::Spell("Light", 3)});
    vx::Tables().data.GuildCount = 2;
    ASSERT_EQ(vx::qvCreateStoreFile(), 0);
    ASSERT_EQ(vx::qvCreateCStoreFile(), 0);
    ASSERT_EQ(vx::CreateGuildSpellFile(), 0);
    EXPECT_TRUE(Exists(vx::kStoreServerFile));
    EXPECT_TRUE(Exists(vx::kCompanionStoreServerFile));
    EXPECT_TRUE(Exists(vx::kGuildSpellsServerFile));
    EXPECT_FALSE(Exists(vx::kStoreFile));
    EXPECT_FALSE(Exists(vx::kCompanionStoreFile));
    EXPECT_FALSE(Exists(vx::kGuildSpellsFile));

    // Changed after creation, so that reading back 42 proves the second write reached the server
    // file.
    vx::Tables().StoreStock[1].Amount[0] = 42;
    ASSERT_EQ(vx::qvWriteDataFile(vx::StoreFileName()), 0);
    EXPECT_TRUE(services_.log.Texts().empty());
    vx::Tables().StoreStock.clear();
    // Spoils the level in memory. The read must bring back 4, which is the base 3 of this spell
    // plus guild index 1.
    vx::Tables().spells.SpellTable[0].SetGuildLevel(1, 0);
    ASSERT_EQ(vx::qvReadDataFile(vx::kStoreServerFile), 0);
    ASSERT_EQ(vx::qvReadDataFile(vx::kCompanionStoreServerFile), 0);
    ASSERT_EQ(vx::qvReadDataFile(vx::kGuildSpellsServerFile), 0);
    EXPECT_EQ(vx::Tables().StoreStock[1].Amount[0], 42);
    EXPECT_EQ(vx::Tables().CompanionStoreStock[0].Number, 10);
    EXPECT_EQ(vx::Tables().spells.SpellTable[0].GuildLevel(1), 4);
}

// Three spells with different bases and four guilds, so that a mix-up of spell and guild order
// changes the bytes.
class GuildSpellsFileTest : public vxtest::DataFixture {
  protected:
    void SetUp() override {
        DataFixture::SetUp();
        vx::Tables().spells =
            vxtest::Spells({vxtest::Spell("A", 1), vxtest::Spell("B", 20), vxtest::Spell("C", 5)});
        vx::Tables().data.GuildCount = 4;
        vx::System().SystemOwnerValue = 0x00C0FFEE;
    }
};

TEST_F(GuildSpellsFileTest, HoldsTenPlusFourBytesPerSpellAndGuild) {
    ASSERT_EQ(vx::modIpdateGSFile(), 0);
    const auto data = Unseal(vx::kGuildSpellsFile, 0x00C0FFEE);
    ASSERT_TRUE(data);
    // 8 bytes of version text and a 2-byte spell count, then 4 bytes for each of the 3 * 4 pairs
    // of spell and guild: 58 in all.
    EXPECT_EQ(data->size(), 10u + 4 * 3 * 4);
    ByteBuilder expected;
    expected.Counted("1.00v3").I(3);
    // Spells form the outer loop and guilds the inner one. The sample spell has base + g as its
    // first number and the negative of that as its second, so spell B at guild 2 gives 22 and -22.
    for (std::int16_t base : {1, 20, 5})
        for (std::int16_t g = 0; g < 4; ++g)
            expected.I(static_cast<std::int16_t>(base + g)).I(static_cast<std::int16_t>(-base - g));
    EXPECT_EQ(*data, expected.bytes);
    EXPECT_TRUE(OpensOnlyWithOwner(vx::kGuildSpellsFile, 0x00C0FFEE));
}

TEST_F(GuildSpellsFileTest, CreatedFileDiffersOnlyInItsOwner) {
    ASSERT_EQ(vx::modIpdateGSFile(), 0);
    // Unsealed with the system value, because modIpdateGSFile stamps it as the owner.
    const auto updated = Unseal(vx::kGuildSpellsFile, 0x00C0FFEE);
    ASSERT_EQ(vx::CreateGuildSpellFile(), 0);
    EXPECT_EQ(Unseal(vx::kGuildSpellsFile, 0x12345678), updated) << "owner 0 opens with any value";
    EXPECT_EQ(services_.loadingLabel.labels, std::vector<std::string>{"Creating Guild Spell File..."});
}

TEST_F(GuildSpellsFileTest, MoreThanSixteenGuildsFail) {
    // 16 guilds is the limit for this file. Both writers check it and return -1 before a file is
    // made.
    vx::Tables().data.GuildCount = 17;
    EXPECT_EQ(vx::modIpdateGSFile(), -1);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_EQ(
        reports_[0],
        "Error 'guild count 17 above 16 in the guild spells file' occurred in FRMCTYG:modIpdateGSFile!");
    EXPECT_EQ(vx::CreateGuildSpellFile(), -1);
    EXPECT_FALSE(Exists(vx::kGuildSpellsFile));
}

class GuildMastersFileTest : public vxtest::DataFixture {
  protected:
    // Unseals the masters file, checks its size and version text and returns the records. The size
    // is 8 bytes of version text plus 32 per guild, 30 for the name and 2 for the level.
    std::vector<vx::GuildMasterRecord> ReadBack(std::int16_t guilds) {
        const auto data = Unseal(vx::kGuildMastersFile);
        EXPECT_TRUE(data);
        // EXPECT_TRUE does not stop the function, so this return keeps it from using data that is
        // not there. Callers then get an empty list.
        if (!data) return {};
        EXPECT_EQ(data->size(), 8u + 32u * static_cast<std::size_t>(guilds));
        vx::RecordReader reader(*data, {"masters", "", 0});
        std::string version;
        reader.CountedText(version);
        EXPECT_EQ(version, "1.00v3");
        std::vector<vx::GuildMasterRecord> masters(static_cast<std::size_t>(guilds));
        for (auto& m : masters)
            Transfer(reader, m);
        return masters;
    }
    // The name must not be longer than 30 characters. Otherwise the unsigned difference wraps
    // round and the string constructor throws.
    static std::string Padded(const std::string& name) { return name + std::string(30 - name.size(), ' '); }
};

TEST_F(GuildMastersFileTest, TwelveGuildsGetTheDefaultMasters) {
    vx::Tables().data.GuildCount = 12;
    ASSERT_EQ(vx::qvCreateGMFile(0), 0);
    const auto masters = ReadBack(12);
    // Stops the test if reading back failed, since the loop below indexes twelve records.
    ASSERT_EQ(masters.size(), 12u);
    // The twelve masters of a new file, as the server's records name them too.
    const char* const names[12] = {
        "Wulfmoore",     "Borin Hollowstave", "Ysa",         "Teiran", "Hobb",   "Edwyth",
        "Silentstrider", "Bram the Grey Oak", "Ravenmantle", "Guldur", "Thalos", "Lucky Pim Dorn"};
    const std::int16_t levels[12] = {64, 56, 62, 48, 67, 77, 56, 54, 52, 61, 48, 65};
    for (std::size_t g = 0; g < 12; ++g) {
        EXPECT_EQ(masters[g].Name, Padded(names[g]));
        EXPECT_EQ(masters[g].Level, levels[g]);
        // Guards the index into the log. The exact number of lines is checked after the loop.
        ASSERT_LT(g, services_.records.guildLog.size());
        EXPECT_EQ(services_.records.guildLog[g].guild, static_cast<int>(g));
        EXPECT_EQ(services_.records.guildLog[g].characterIndex, 0);
        // The log shows the name without the blanks that pad it in the file.
        EXPECT_EQ(services_.records.guildLog[g].text,
                  "\"" + std::string(names[g]) + "\" was appointed GuildMaster.");
    }
    EXPECT_EQ(services_.records.guildLog.size(), 12u);
    EXPECT_EQ(services_.loadingLabel.labels, std::vector<std::string>{"Creating GM File..."});
}

TEST_F(GuildMastersFileTest, FewerGuildsStillLoad) {
    vx::Tables().data.GuildCount = 5;
    ASSERT_EQ(vx::qvCreateGMFile(0), 0);
    EXPECT_EQ(ReadBack(5).size(), 5u);
    EXPECT_EQ(services_.records.guildLog.size(), 5u);
    // Reads with the program's own reader as well, which has to accept a file with fewer than
    // twelve masters.
    ASSERT_EQ(vx::qvReadDataFile(vx::kGuildMastersFile), 0);
    EXPECT_EQ(vx::Tables().GuildMasterTable[4].Name, Padded(vx::kDefaultGuildMasters[4].name));
}

TEST_F(GuildMastersFileTest, GuildsBeyondTwelveKeepFreeSlots) {
    // The defaults cover indexes 0 to 11, so the masters at 12 and 13 have no name to take and
    // stay filled with NUL.
    vx::Tables().data.GuildCount = 14;
    ASSERT_EQ(vx::qvCreateGMFile(0), 0);
    const auto masters = ReadBack(14);
    EXPECT_EQ(masters[13].Name, std::string(30, '\0'));
    EXPECT_EQ(masters[13].Level, 0);
    // The line is logged for a free slot too. The NUL characters are not trimmed, so all 30 end up
    // in the text.
    EXPECT_EQ(services_.records.guildLog[13].text,
              "\"" + std::string(30, '\0') + "\" was appointed GuildMaster.");
}

TEST_F(GuildMastersFileTest, KeepExistingRefillsOnlyFreeSlots) {
    vx::Tables().data.GuildCount = 12;
    ASSERT_EQ(vx::qvCreateGMFile(0), 0);
    auto& table = vx::Tables().GuildMasterTable;
    table[2].Name = Padded("Player Hero");
    table[2].Level = 90;
    // A name of blanks counts as free, so this slot is refilled although its level is 99. The
    // default level 77 replaces that as well.
    table[5].Name = std::string(30, ' '); // the deleted master's slot, blanked
    table[5].Level = 99;
    services_.records.guildLog.clear();
    // -1 keeps the masters that are in the table in memory, and 0 overwrites them all with the
    // defaults.
    ASSERT_EQ(vx::qvCreateGMFile(-1), 0);
    const auto masters = ReadBack(12);
    EXPECT_EQ(masters[2].Name, Padded("Player Hero"));
    EXPECT_EQ(masters[2].Level, 90);
    EXPECT_EQ(masters[5].Name, Padded(vx::kDefaultGuildMasters[5].name));
    EXPECT_EQ(masters[5].Level, 77);
    EXPECT_EQ(services_.records.guildLog.size(), 12u) << "every guild gets its line";

    // The table still holds Player Hero at this point, so this shows that 0 ignores what is there.
    ASSERT_EQ(vx::qvCreateGMFile(0), 0);
    EXPECT_EQ(ReadBack(12)[2].Name, Padded(vx::kDefaultGuildMasters[2].name)) << "keep 0 starts afresh";
}

TEST(GuildMasterRecordTest, FreeSlots) {
    vx::GuildMasterRecord m;
    EXPECT_TRUE(m.IsFree()) << "NUL-filled";
    m.Name = "";
    EXPECT_TRUE(m.IsFree());
    m.Name = std::string(30, ' ');
    EXPECT_TRUE(m.IsFree());
    // Text behind the first NUL does not count, and what stands before it is blank, so the slot is
    // free despite the x.
    m.Name = "   " + std::string(1, '\0') + "x";
    EXPECT_TRUE(m.IsFree());
    // Leading blanks alone do not make a slot free when a name follows them.
    m.Name = "  Ann";
    EXPECT_FALSE(m.IsFree());
}

} // namespace
