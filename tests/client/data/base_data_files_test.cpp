/*
 * Checks how the base data files are written to bytes and read back into the shared tables. Most
 * tests build data with a Write function or byte by byte, seal it under the file's name, call
 * qvReadDataFile and look at the tables. That call returns 0 on success, -1 with a report when the
 * contents are damaged, and -2 without a report when the file fails its check; refused files leave
 * the tables alone. Store, guild spell and guild master data depend on counts loaded earlier, so
 * those tables must be filled first.
 */
#include "client/data/base_data_files.hpp"

#include "tests/client/data/data_fixture.hpp"
#include "tests/client/data/table_samples.hpp"
#include "tests/support/param_name.hpp"

#include <gmock/gmock.h>

namespace {

using testing::HasSubstr;
using vxtest::ByteBuilder;
using vxtest::Bytes;

class BaseDataFileTest : public vxtest::DataFixture {};

// The name's length is written twice, once before the record and once as part of it. After the
// name come 304 bytes of numbers, here the 5 in the first two and 302 zeros. Before the items
// stand the version text, the stamp 9 and the count 1.
TEST_F(BaseDataFileTest, ItemsFileGoldenBytesShowTheLengthPrefix) {
    vx::ItemTableEntry item;
    item.Name = "Axe";
    item.SetIntegerAt(0, 5);
    const auto data = vx::WriteItemsData(vxtest::Items({item}, 9));
    auto expected = ByteBuilder{}.Counted("1.00v3").I(9).I(1).I(3).Counted("Axe").I(5).Zeros(302).bytes;
    EXPECT_EQ(data, expected);
}

// The table gets one blank entry beyond the count, so two items give a size of 3. Byte 303 is the
// last of the numeric part, so its value shows that the record was read to its end.
TEST_F(BaseDataFileTest, ItemsReadWithTheirSpareEntry) {
    Seal(vx::kItemsFile, vx::WriteItemsData(vxtest::Items(
                             {vxtest::Item("Dagger", 1, 20, 1), vxtest::Item("Robe", 2, 0, 0, 14, -1)}, 31)));
    ASSERT_EQ(vx::qvReadDataFile(vx::kItemsFile), 0);
    const auto& t = vx::Tables().items;
    EXPECT_EQ(t.ItemFileStamp, 31);
    EXPECT_EQ(t.ItemCount, 2);
    ASSERT_EQ(t.ItemTable.size(), 3u);
    EXPECT_EQ(t.ItemTable[0].Name, "Dagger");
    EXPECT_EQ(t.ItemTable[0].Price(), 20);
    EXPECT_EQ(t.ItemTable[0].ByteAt(303), 0xA5);
    EXPECT_EQ(t.ItemTable[1].Number(), 2);
    EXPECT_EQ(t.ItemTable[1].AlignmentMask(), 14);
    EXPECT_EQ(t.ItemTable[1].Cursed(), -1);
    EXPECT_EQ(t.ItemTable[2].Name, "");
    EXPECT_TRUE(reports_.empty());
}

// The stock table is as long as the item table with its spare entry, so the items have to be read
// before the store.
TEST_F(BaseDataFileTest, NoItemsLeaveOneEmptyEntryAndASingleStoreSlot) {
    Seal(vx::kItemsFile, vx::WriteItemsData(vxtest::Items({})));
    Seal(vx::kStoreFile, vx::WriteStockData({}, 0, 0));
    ASSERT_EQ(vx::qvReadDataFile(vx::kItemsFile), 0);
    ASSERT_EQ(vx::qvReadDataFile(vx::kStoreFile), 0);
    EXPECT_EQ(vx::Tables().items.ItemTable.size(), 1u);
    EXPECT_EQ(vx::Tables().StoreStock.size(), 1u);
}

// The sample spell made with 40 holds 40 plus the guild number as level and the negative of that
// as value: 55 for guild 15 and -43 for guild 3.
TEST_F(BaseDataFileTest, SpellsReadWithTheirSpareEntry) {
    Seal(vx::kSpellsFile,
         vx::WriteSpellsData(vxtest::Spells({vxtest::Spell("Light", 1), vxtest::Spell("Fire", 40)})));
    ASSERT_EQ(vx::qvReadDataFile(vx::kSpellsFile), 0);
    const auto& t = vx::Tables().spells;
    EXPECT_EQ(t.SpellCount, 2);
    ASSERT_EQ(t.SpellTable.size(), 3u);
    EXPECT_EQ(t.SpellTable[1].Name, "Fire");
    EXPECT_EQ(t.SpellTable[1].GuildLevel(15), 55);
    EXPECT_EQ(t.SpellTable[1].GuildValue(3), -43);
}

// The integer list and the treasure tables have counts of their own and get no spare entry when
// filled, unlike the monster table, which holds 3 entries for 2 monsters.
TEST_F(BaseDataFileTest, MonstersReadWithTheirTreasureTables) {
    auto tables = vxtest::Monsters({vxtest::Monster("Rat", 10, 1, 9), vxtest::Monster("Orc", 11, 2, 5, 3)});
    tables.MonsterIntegerList = {7, -7, 70};
    tables.TreasureStringTable = {{4, "G100", 2, 1}};
    tables.TreasureLinkTable = {{0, 0, 1, 0}, {9, 1, 0, 9}};
    tables.TreasureClauseTable = {}; // stored as a count of 0
    Seal(vx::kMonstersFile, vx::WriteMonstersData(tables));
    ASSERT_EQ(vx::qvReadDataFile(vx::kMonstersFile), 0);
    const auto& t = vx::Tables().monsters;
    EXPECT_EQ(t.MonsterFileStamp, 88);
    EXPECT_EQ(t.MonsterCount, 2);
    ASSERT_EQ(t.MonsterTable.size(), 3u);
    EXPECT_EQ(t.MonsterTable[1].Alignment(), 3);
    EXPECT_EQ(t.MonsterTable[1].ByteAt(331), 0x5A);
    EXPECT_EQ(t.MonsterIntegerList, (std::vector<std::int16_t>{7, -7, 70}));
    ASSERT_EQ(t.TreasureStringTable.size(), 1u);
    EXPECT_EQ(t.TreasureStringTable[0].Text, "G100");
    EXPECT_EQ(t.TreasureLinkTable[1].Clause, 1);
    ASSERT_EQ(t.TreasureClauseTable.size(), 1u) << "a count of 0 keeps one empty entry";
    EXPECT_EQ(t.TreasureClauseTable[0].Text, "");
}

// Builds tables whose sizes follow the rules of the file: races, classes and categories have one
// entry more than their count, even for a count of 0, while guilds have exactly as many as
// counted.
vx::CoreTables SampleCore() {
    vx::CoreTables t;
    t.RaceCount = 2;
    t.GuildCount = 1;
    t.RaceTable.resize(3);
    t.RaceTable[0].Name = "Human";
    t.RaceTable[1].Name = "Elf";
    t.RaceTable[1].SetIntegerAt(60, 7);
    t.GuildTable.resize(1);
    t.GuildTable[0].Name = "Fighter";
    t.StartingItemTable = {{0, 12, 3}};
    t.SeerSpellTable = {{4, 250, 2, "Cure"}, {5, 900, 4, ""}};
    t.ParticleDefTable.resize(1);
    t.ParticleDefTable[0].Name = "Spark";
    t.ParticleDefTable[0].Kind = 2;
    t.ParticleDefTable[0].Param[20] = 12.5f;
    t.ParticleDefTable[0].Tag = "TAG";
    t.ParticleDefTable[0].Curve[5][3] = -1.0f;
    t.MasterParticleTable = {{"Fireball", "FIRE", 0, 0, 0}};
    t.ParticleLinkTable = {{0, 1, 2, {3, 4, 5}, -1, 6}};
    t.ItemClassCount = 1;
    t.ItemClassTable = {{"Sword", 0}, {}};
    t.ItemCategoryCount = 1;
    t.ItemCategoryTable = {{"Weapon", 0}, {}};
    t.MonsterClassCount = 0;
    t.MonsterClassTable = {{}};
    t.MonsterCategoryCount = 2;
    t.MonsterCategoryTable = {{"Beast", 0}, {"Undead", 0}, {}};
    return t;
}

// Particle texts have a fixed length on file and come back padded with blanks: Spark to 42
// characters and FIRE to 8. The handle table is not in the sample, yet it is sized along with the
// particle definitions. The floats 12.5 and -1.0 are exact in binary, so they can be compared for
// equality.
TEST_F(BaseDataFileTest, DataFileReadsEveryTable) {
    Seal(vx::kDataFile, vx::WriteCoreData(SampleCore()));
    ASSERT_EQ(vx::qvReadDataFile(vx::kDataFile), 0);
    const auto& t = vx::Tables().data;
    ASSERT_EQ(t.RaceTable.size(), 3u) << "one spare race";
    EXPECT_EQ(t.RaceTable[1].IntegerAt(60), 7);
    ASSERT_EQ(t.GuildTable.size(), 1u);
    EXPECT_EQ(t.GuildTable[0].Name, "Fighter");
    EXPECT_EQ(t.StartingItemTable.size(), 1u) << "a bound of 0 holds one entry";
    ASSERT_EQ(t.SeerSpellTable.size(), 2u);
    EXPECT_EQ(t.SeerSpellTable[1].Cost, 900);
    ASSERT_EQ(t.ParticleDefTable.size(), 1u);
    EXPECT_EQ(t.ParticleHandleTable.size(), 1u);
    EXPECT_EQ(t.ParticleDefTable[0].Name, "Spark" + std::string(37, ' '));
    EXPECT_EQ(t.ParticleDefTable[0].Param[20], 12.5f);
    EXPECT_EQ(t.ParticleDefTable[0].Curve[5][3], -1.0f);
    EXPECT_EQ(t.MasterParticleTable[0].Id, "FIRE    ");
    EXPECT_EQ(t.ParticleLinkTable[0].NextLink, -1);
    EXPECT_EQ(t.ItemClassTable.size(), 2u);
    EXPECT_EQ(t.MonsterClassTable.size(), 1u);
    ASSERT_EQ(t.MonsterCategoryTable.size(), 3u);
    EXPECT_EQ(t.MonsterCategoryTable[1].Name, "Undead");
}

TEST_F(BaseDataFileTest, FixedRecordsHaveTheirOnFileSizes) {
    vx::ParticleDefRecord particle;
    vx::MasterParticleRecord master;
    vx::ParticleLinkRecord link;
    vx::StoreStockEntry stock;
    vx::GuildMasterRecord gm;
    vx::TreasureLinkRecord treasureLink;
    vx::StartingItemRecord start;
    // Runs the same Transfer function that moves a record to or from a file, but only to add up
    // its bytes. A field added to a Transfer without its size constant would show here.
    auto size = [](auto& r) { return vx::RecordSize(r, [](auto& io, auto& x) { Transfer(io, x); }); };
    EXPECT_EQ(size(particle), vx::kParticleDefSize);
    EXPECT_EQ(size(master), vx::kMasterParticleSize);
    EXPECT_EQ(size(link), vx::kParticleLinkSize);
    EXPECT_EQ(size(stock), vx::kStoreStockEntrySize);
    EXPECT_EQ(size(gm), vx::kGuildMasterSize);
    EXPECT_EQ(size(treasureLink), vx::kTreasureLinkSize);
    EXPECT_EQ(size(start), vx::kStartingItemSize);
    vx::ItemTableEntry item;
    item.Name = "Sword";
    // 306 is the 2-byte name length plus 304 bytes of numbers; the five letters of Sword come on
    // top.
    EXPECT_EQ(size(item), 306u + 5);
}

// The four text lengths 1, 5, 0 and 4 stand together, followed by the texts without any separator
// and then the seven values. A reader therefore needs all lengths before it can split the texts.
// The ambient entry instead keeps its text behind its own length. 0x40800000 is the bit pattern of
// the float 4.0.
TEST_F(BaseDataFileTest, SoundDataKeepsTheLengthsBeforeTheTexts) {
    vx::SoundTables t;
    t.SoundCount = 1;
    t.SoundDefTable = {{"T", "a.wav", "", "DOOR", {1, 2, 3, 4, 5, 6, 10}}};
    t.AmbientSoundCount = 1;
    t.AmbientSoundTable = {{0, "wind", 1, 2, 4.0f}};
    const auto data = vx::WriteSoundData(t);
    auto expected = ByteBuilder{}.Counted("1.00v3").I(1).I(1).I(1).I(5).I(0).I(4).T("Ta.wavDOOR");
    for (int v : {1, 2, 3, 4, 5, 6, 10})
        expected.I(static_cast<std::int16_t>(v));
    expected.I(4).I(0).Counted("wind").I(1).I(2).L(0x40800000);
    EXPECT_EQ(data, expected.bytes);

    Seal(vx::kSoundDataFile, data);
    ASSERT_EQ(vx::qvReadDataFile(vx::kSoundDataFile), 0);
    const auto& read = vx::Tables().sound;
    ASSERT_EQ(read.SoundDefTable.size(), 1u);
    EXPECT_EQ(read.SoundDefTable[0].PlayId, "DOOR");
    EXPECT_EQ(read.SoundDefTable[0].Value[6], 10);
    EXPECT_EQ(read.AmbientSoundTable[0].Interval, 4.0f);
}

// This file may be absent: the read succeeds with a default title, where a missing items file
// gives -2.
TEST_F(BaseDataFileTest, GuildTitlesMissingGiveAdventurer) {
    ASSERT_EQ(vx::qvReadDataFile(vx::kGuildTitlesFile), 0);
    ASSERT_EQ(vx::Tables().GuildTitleTable.size(), 1u);
    EXPECT_EQ(vx::Tables().GuildTitleTable[0].Title, "Adventurer");
    EXPECT_FALSE(Exists(vx::kGuildTitlesFile)) << "no file is made";
}

// The default title is for a missing file only; a file with a count of 0 gives a blank entry.
TEST_F(BaseDataFileTest, GuildTitlesWithoutEntriesGiveOneEmptyEntry) {
    Seal(vx::kGuildTitlesFile, ByteBuilder{}.I(0).bytes);
    ASSERT_EQ(vx::qvReadDataFile(vx::kGuildTitlesFile), 0);
    ASSERT_EQ(vx::Tables().GuildTitleTable.size(), 1u);
    EXPECT_EQ(vx::Tables().GuildTitleTable[0].Title, "");
}

// The count stands at the very start, so a reader that expects a version text first would take the
// count for a text length.
TEST_F(BaseDataFileTest, GuildTitlesHaveNoVersionText) {
    const auto data = vx::WriteGuildTitlesData({{0, 1, "Squire"}, {0, 5, "Knight"}});
    EXPECT_EQ(data, ByteBuilder{}.I(2).I(0).I(1).Counted("Squire").I(0).I(5).Counted("Knight").bytes);
    Seal(vx::kGuildTitlesFile, data);
    ASSERT_EQ(vx::qvReadDataFile(vx::kGuildTitlesFile), 0);
    EXPECT_EQ(vx::Tables().GuildTitleTable[1].Title, "Knight");
}

// Guild spell data is written into spells that are already loaded and is laid out by the guild
// count, so SetUp provides both before a file is read.
class GuildSpellsReadTest : public BaseDataFileTest {
  protected:
    void SetUp() override {
        BaseDataFileTest::SetUp();
        vx::Tables().spells = vxtest::Spells({vxtest::Spell("A", 1), vxtest::Spell("B", 20)});
        vx::Tables().data.GuildCount = 2;
    }
    // A guild spells file for `spells` spells whose values are 100 + i*10 + g and -(that).
    static Bytes File(std::int16_t spells, std::int16_t guilds) {
        ByteBuilder b;
        b.Counted("1.00v3").I(spells);
        for (std::int16_t i = 0; i < spells; ++i)
            for (std::int16_t g = 0; g < guilds; ++g)
                b.I(static_cast<std::int16_t>(100 + 10 * i + g))
                    .I(static_cast<std::int16_t>(-(100 + 10 * i + g)));
        return b.bytes;
    }
};

// With one spell in the file and two loaded, the whole file is ignored without an error. Even the
// first spell keeps its 1 instead of taking 100.
TEST_F(GuildSpellsReadTest, FileForFewerSpellsChangesNothing) {
    Seal(vx::kGuildSpellsFile, File(1, 2));
    ASSERT_EQ(vx::qvReadDataFile(vx::kGuildSpellsFile), 0);
    EXPECT_EQ(vx::Tables().spells.SpellTable[0].GuildLevel(0), 1);
}

// The first two of three spells are used. Spell 0 takes 101 for guild 1, and spell 1 takes -110 as
// value for guild 0. The third would put 120 into the spare entry, which must stay 0.
TEST_F(GuildSpellsReadTest, FileForMoreSpellsSetsTheLoadedOnes) {
    Seal(vx::kGuildSpellsFile, File(3, 2));
    ASSERT_EQ(vx::qvReadDataFile(vx::kGuildSpellsFile), 0);
    const auto& spells = vx::Tables().spells.SpellTable;
    EXPECT_EQ(spells[0].GuildLevel(1), 101);
    EXPECT_EQ(spells[1].GuildValue(0), -110);
    EXPECT_EQ(spells[1].GuildLevel(2), 22) << "guilds beyond the count keep their values";
    EXPECT_EQ(spells[2].GuildLevel(0), 0) << "the spare entry is not read";
}

// A spell has room for 16 guilds. The count is refused before any value is stored, so the first
// level is still 1.
TEST_F(GuildSpellsReadTest, MoreThanSixteenGuildsIsRefused) {
    vx::Tables().data.GuildCount = 17;
    Seal(vx::kGuildSpellsFile, File(2, 17));
    EXPECT_EQ(vx::qvReadDataFile(vx::kGuildSpellsFile), -1);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_THAT(reports_[0], HasSubstr("guild count 17 above 16"));
    EXPECT_EQ(vx::Tables().spells.SpellTable[0].GuildLevel(0), 1);
}

// Three items make a stock table of four entries. The file fills the first, and the others are
// zero rather than left over from before.
TEST_F(BaseDataFileTest, StoreWithFewerEntriesLeavesTheRestZero) {
    vx::Tables().items =
        vxtest::Items({vxtest::Item("A", 1, 1, 0), vxtest::Item("B", 2, 1, 0), vxtest::Item("C", 3, 1, 0)});
    Seal(vx::kStoreFile, vx::WriteStockData({{1, 2, {3, 4, 5, 6, 7}}}, 77, 1));
    ASSERT_EQ(vx::qvReadDataFile(vx::kStoreFile), 0);
    const auto& stock = vx::Tables().StoreStock;
    ASSERT_EQ(stock.size(), 4u);
    EXPECT_EQ(stock[0], (vx::StoreStockEntry{1, 2, {3, 4, 5, 6, 7}}));
    EXPECT_EQ(stock[1], vx::StoreStockEntry{});
    EXPECT_EQ(stock[3], vx::StoreStockEntry{});
}

// One item and its spare entry allow at most 2 stock entries, so 3 are refused. The table is given
// a recognisable entry first, so that a partial read would be noticed.
TEST_F(BaseDataFileTest, StoreWithMoreEntriesThanKindsIsRefused) {
    vx::Tables().items = vxtest::Items({vxtest::Item("A", 1, 1, 0)});
    vx::Tables().StoreStock = {{5, 5, {}}};
    Seal(vx::kStoreFile, vx::WriteStockData(std::vector<vx::StoreStockEntry>(3), 0, 3));
    const auto before = ReadDisk(Path(vx::kStoreFile));
    EXPECT_EQ(vx::qvReadDataFile(vx::kStoreFile), -1);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_THAT(reports_[0], HasSubstr("Error 'VEXMORStore.VXD: record 'header'"));
    EXPECT_THAT(reports_[0], HasSubstr("stock entry count 3 out of range 0..2"));
    EXPECT_THAT(reports_[0], HasSubstr("' occurred in (VEXMOR)QVMainShared:qvReadDataFile!"));
    EXPECT_EQ(vx::Tables().StoreStock.size(), 1u) << "the table is unchanged";
    EXPECT_EQ(vx::Tables().StoreStock[0].Kind, 5);
    EXPECT_EQ(ReadDisk(Path(vx::kStoreFile)), before) << "the file stays sealed as it was";
}

// The number of masters comes from the guild count in the loaded data, which has to be 2 before
// the read. Names are padded to 30 characters.
TEST_F(BaseDataFileTest, GuildMastersReadByTheGuildCount) {
    vx::Tables().data.GuildCount = 2;
    std::vector<vx::GuildMasterRecord> masters(2);
    masters[0].Name = "Alpha";
    masters[0].Level = 9;
    masters[1].Name = "Beta";
    Seal(vx::kGuildMastersFile, vx::WriteGuildMastersData(masters, 2));
    ASSERT_EQ(vx::qvReadDataFile(vx::kGuildMastersFile), 0);
    ASSERT_EQ(vx::Tables().GuildMasterTable.size(), 2u);
    EXPECT_EQ(vx::Tables().GuildMasterTable[0].Name, "Alpha" + std::string(25, ' '));
    EXPECT_EQ(vx::Tables().GuildMasterTable[0].Level, 9);
}

// An unknown name gives 0, the same as a successful read, so the result alone does not prove that
// something was loaded. A name in the wrong case counts as unknown.
TEST_F(BaseDataFileTest, UnknownNameTouchesNoFile) {
    EXPECT_EQ(vx::qvReadDataFile("VEXMORNothing.VXD"), 0);
    EXPECT_EQ(vx::qvReadDataFile("vexmoritems.vxd"), 0) << "names are compared exactly";
    EXPECT_TRUE(std::filesystem::is_empty(SystemDir()));
}

// Reading also writes: a file sealed for owner 0x1234 can be opened with 0x4321 afterwards, which
// failed before the read.
TEST_F(BaseDataFileTest, ReadingStampsTheFileForAnyInstallation) {
    Seal(vx::kSpellsFile, vx::WriteSpellsData(vxtest::Spells({})), 0x1234);
    EXPECT_FALSE(Unseal(vx::kSpellsFile, 0x4321).has_value());
    ASSERT_EQ(vx::qvReadDataFile(vx::kSpellsFile), 0);
    EXPECT_TRUE(Unseal(vx::kSpellsFile, 0x4321).has_value());
}

TEST_F(BaseDataFileTest, RefusedFileLeavesTablesAndGivesMinusTwo) {
    vx::Tables().items = vxtest::Items({vxtest::Item("Kept", 1, 1, 0)});
    EXPECT_EQ(vx::qvReadDataFile(vx::kItemsFile), -2) << "a missing file fails its check";
    EXPECT_FALSE(Exists(vx::kItemsFile)) << "the check leaves no empty file behind";
    // The other header is active only while the file is sealed. It is put back before the read, so
    // the file then belongs to a different system than the one loaded.
    vx::SetLoadedSystemHeader(vxtest::TestHeader("OTHER-SYSTEM"));
    Seal(vx::kItemsFile, vx::WriteItemsData(vxtest::Items({})));
    vx::SetLoadedSystemHeader(vxtest::TestHeader());
    EXPECT_EQ(vx::qvReadDataFile(vx::kItemsFile), -2);
    EXPECT_EQ(vx::Tables().items.ItemTable[0].Name, "Kept");
    // Unlike damaged contents, a failed check adds no report; the caller learns of it only through
    // -2.
    EXPECT_TRUE(reports_.empty());
}

// A damaged or hostile file is refused with a report naming it; nothing is read.
struct DamageCase {
    std::string name;
    std::string file;
    Bytes data;
    std::string message;
};
// GoogleTest finds this function through the namespace of the type and uses it when it prints a
// parameter. Without it, failures would show the data bytes instead of the name.
void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

// The header takes 12 bytes: 8 for the version text with its length, 2 for the stamp and 2 for the
// count. Keeping 5 cuts the version, 11 leaves one byte of the count, and 200 leaves 188 bytes,
// too few for an item of at least 306.
Bytes TruncatedItems(std::size_t keep) {
    auto data = vx::WriteItemsData(vxtest::Items({vxtest::Item("Dagger", 1, 20, 1)}));
    data.resize(keep);
    return data;
}

// Counts are checked against what the rest of the file could hold at the smallest record size. 400
// bytes hold one item, so 32767 is refused with the range 0..1, and 12 bytes hold two titles of at
// least 6 bytes. The spell file fails at its count for that reason, before the name length of
// 30000 is reached. A sound text has its length checked directly. Negative counts, bounds and
// lengths are refused as well.
std::vector<DamageCase> DamageCases() {
    std::vector<DamageCase> cases = {
        {"ItemsCutInTheVersion", vx::kItemsFile, TruncatedItems(5), "text length 6 out of range 0..3"},
        {"ItemsCutInTheCount", vx::kItemsFile, TruncatedItems(11), "needs 2 bytes, 1 left"},
        {"ItemsCutInARecord", vx::kItemsFile, TruncatedItems(200), "item count 1 out of range 0..0"},
        {"ItemsCountBeyondTheFile", vx::kItemsFile,
         ByteBuilder{}.Counted("1.00v3").I(0).I(32767).Zeros(400).bytes,
         "item count 32767 out of range 0..1"},
        {"NegativeItemCount", vx::kItemsFile, ByteBuilder{}.Counted("1.00v3").I(0).I(-3).bytes,
         "item count -3 is negative"},
        {"NegativeVersionLength", vx::kItemsFile, ByteBuilder{}.I(-1).bytes, "text length -1 out of range"},
        {"HugeDataBound", vx::kDataFile,
         ByteBuilder{}.Counted("1.00v3").Zeros(12).L(0x7FFFFFFE).L(0).L(0).L(0).L(0).bytes,
         "starting item bound"},
        {"NegativeDataBound", vx::kDataFile,
         ByteBuilder{}.Counted("1.00v3").Zeros(12).L(0).L(-2).L(0).L(0).L(0).bytes,
         "seer spell bound -2 is negative"},
        {"NameLongerThanTheFile", vx::kSpellsFile,
         ByteBuilder{}.Counted("1.00v3").I(1).I(5).I(30000).T("abc").bytes,
         "spell count 1 out of range 0..0"},
        {"MonsterListCountBeyondTheFile", vx::kMonstersFile,
         ByteBuilder{}.Counted("1.00v3").I(0).I(0).I(20000).I(1).bytes,
         "integer list count 20000 out of range"},
        {"SoundTextLongerThanTheFile", vx::kSoundDataFile,
         ByteBuilder{}.Counted("1.00v3").I(1).I(0).I(9000).I(0).I(0).I(0).Zeros(14).bytes,
         "needs 9000 bytes"},
        {"TitlesCountBeyondTheFile", vx::kGuildTitlesFile, ByteBuilder{}.I(500).Zeros(12).bytes,
         "title count 500 out of range 0..2"},
    };
    return cases;
}

class DamagedBaseFileTest : public BaseDataFileTest, public testing::WithParamInterface<DamageCase> {};

// Beyond the result and the single report, a refusal must leave the sealed file byte for byte as
// it was, the item table at its size and file number 1 closed.
TEST_P(DamagedBaseFileTest, IsRefusedCleanly) {
    const auto& c = GetParam();
    Seal(c.file, c.data);
    const auto sealed = ReadDisk(Path(c.file));
    const auto before = vx::Tables().items.ItemTable.size();
    EXPECT_EQ(vx::qvReadDataFile(c.file), -1);
    // Stops the test here on a wrong count, since the lines below read the first report.
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_THAT(reports_[0], HasSubstr(c.file));
    EXPECT_THAT(reports_[0], HasSubstr(c.message));
    EXPECT_THAT(reports_[0], HasSubstr("QVMainShared:qvReadDataFile!"));
    EXPECT_EQ(ReadDisk(Path(c.file)), sealed) << "the file stays sealed and unchanged";
    EXPECT_FALSE(vb::IsFileOpen(1));
    EXPECT_EQ(vx::Tables().items.ItemTable.size(), before);
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedBaseFileTest, testing::ValuesIn(DamageCases()), vxtest::ParamName());

} // namespace
