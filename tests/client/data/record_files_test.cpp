/*
 * Creates the hall of records and library files in a test folder, unseals what reached the disk
 * and compares it with the expected defaults. The library tests start from item and monster tables
 * filled by SetUp, because the creator picks its entries from those tables, and they check both
 * the tables in memory and the written bytes. Files are read back with the record reader and the
 * Transfer functions, so a changed record layout shows up as wrong sizes or shifted fields.
 */
#include "client/data/record_files.hpp"

#include "tests/client/data/data_fixture.hpp"
#include "tests/client/data/table_samples.hpp"

#include <gmock/gmock.h>

namespace {

using vxtest::Bytes;

class RecordFileTest : public vxtest::DataFixture {};

TEST_F(RecordFileTest, HallHoldsThirteenDefaultRecords) {
    ASSERT_EQ(vx::qvCreateHallFile(), 0);
    // 558 is the 12-byte seal header plus 13 records of 42 bytes: 8 for the value, 30 for the
    // holder and 4 for the date.
    EXPECT_EQ(ReadDisk(Path(vx::kHallOfRecordsFile)).size(), 558u);
    EXPECT_EQ(services_.loadingLabel.labels, std::vector<std::string>{"Creating Hall File..."});
    const auto data = Unseal(vx::kHallOfRecordsFile);
    ASSERT_TRUE(data);
    // No version text stands before the records, so category 7 starts at byte 7 * 42 = 294.
    vx::RecordReader reader(std::span<const std::uint8_t>(*data).subspan(7 * vx::kHallRecordSize),
                            {"hall", "category 7", 0});
    vx::HallRecord record;
    Transfer(reader, record);
    // Values are whole numbers scaled by 10000, as in a Visual Basic Currency. 1322451 becomes
    // 13224510000, which no longer fits 32 bits.
    EXPECT_EQ(record.Value, 1322451LL * 10000);
    EXPECT_EQ(record.Holder, std::string(vx::kFirstRecordHolders[0]) +
                                 std::string(30 - std::string(vx::kFirstRecordHolders[0]).size(), ' '));
    EXPECT_EQ(record.Date, 0);
}

TEST_F(RecordFileTest, HallDefaultsFollowTheCategoryTable) {
    const auto hall = vx::DefaultHallRecords();
    ASSERT_EQ(hall.size(), 13u);
    const std::int64_t values[13] = {14, 15, 18, 14, 15, 17, 1, 1322451, 5466, 17, 6, 15, 0};
    // Holder numbers count from 1, hence the - 1 below: category 7 has holder 1 and finds
    // kFirstRecordHolders[0].
    const int holders[13] = {1, 2, 3, 4, 5, 6, 1, 1, 6, 7, 8, 6, 9};
    for (std::size_t c = 0; c < 13; ++c) {
        EXPECT_EQ(hall[c].Value, values[c] * 10000) << c;
        EXPECT_EQ(vx::TrimTrailingBlanks(hall[c].Holder), vx::kFirstRecordHolders[holders[c] - 1]) << c;
        EXPECT_EQ(hall[c].Date, 0);
    }
}

class LibraryTest : public RecordFileTest {
  protected:
    void SetUp() override {
        RecordFileTest::SetUp();
        // The kinds sit on the edges of the rules: price 350 against 351, price 0 against 1, and a
        // cursed item that would otherwise qualify. The monsters do the same for grade 3 against 4
        // and frequency 2 against 3.
        vx::Tables().items = vxtest::Items({
            vxtest::Item("At350", 10, 350, 1),
            vxtest::Item("At351", 11, 351, 1),
            vxtest::Item("Free", 12, 0, 0),
            vxtest::Item("Penny", 13, 1, 0),
            vxtest::Item("Cursed", 14, 5, 1, 1, 1),
        });
        vx::Tables().monsters = vxtest::Monsters({
            vxtest::Monster("Grade4", 20, 4, 99),
            vxtest::Monster("Rare", 21, 3, 2),
            vxtest::Monster("Common", 22, 3, 3),
            vxtest::Monster("Rat", 23, 0, 50),
        });
    }
};

TEST_F(LibraryTest, CommonKindsAreFullyKnown) {
    ASSERT_EQ(vx::qvCreateLibraryFile(), 0);
    EXPECT_EQ(services_.loadingLabel.labels, std::vector<std::string>{"Creating Library File..."});
    const auto& items = vx::Tables().ItemLibrary;
    const auto& monsters = vx::Tables().MonsterLibrary;
    ASSERT_EQ(items.size(), 5u);
    ASSERT_EQ(monsters.size(), 4u);
    // Knowledge 4 marks an entry that was made, -1 a kind that was left out.
    const std::int16_t itemKnowledge[5] = {4, -1, -1, 4, -1};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(items[i].Knowledge, itemKnowledge[i]) << i;
    const std::int16_t monsterKnowledge[4] = {-1, -1, 4, 4};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(monsters[i].Knowledge, monsterKnowledge[i]) << i;
    EXPECT_EQ((vx::Tables().LibraryEntryCounts), (std::array<std::int16_t, 2>{2, 2}));

    const auto today = static_cast<std::int32_t>(vb::Now());
    EXPECT_EQ(items[3].Id, 13);
    EXPECT_EQ(items[3].Count, 10000);
    EXPECT_EQ(items[3].Source, -1);
    EXPECT_EQ(items[3].Place, "1       ");
    EXPECT_EQ(items[3].Recorder, std::string(30, ' '));
    EXPECT_EQ(monsters[2].Id, 22);
    EXPECT_EQ(monsters[2].Place, "?       ");
    for (const auto* entry : {&items[0], &items[3], &monsters[2], &monsters[3]}) {
        EXPECT_GE(entry->Date, today - 6);
        EXPECT_LE(entry->Date, today - 2);
    }
    for (const auto* entry : {&monsters[2], &monsters[3]}) {
        EXPECT_GE(entry->Count, 10000);
        EXPECT_LE(entry->Count, 50000);
    }
    EXPECT_EQ(items[1].Recorder, std::string(30, '\0')) << "an entry not made stays zero";
}

TEST_F(LibraryTest, DrawsCountThenDateForEachMonster) {
    // Monsters draw before items, and items draw just a date because their count is fixed. The
    // results fit 10000 * (1 + Int(5 * r)) and today - 2 - Int(5 * r): 0.5 gives 30000, 0.99 gives
    // today - 6.
    vb::ScriptRandom({0.99f, 0.0f, 0.5f, 0.99f, 0.2f, 0.4f});
    ASSERT_EQ(vx::qvCreateLibraryFile(), 0);
    const auto today = static_cast<std::int32_t>(vb::Now());
    const auto& monsters = vx::Tables().MonsterLibrary;
    EXPECT_EQ(monsters[2].Count, 50000);
    EXPECT_EQ(monsters[2].Date, today - 2);
    EXPECT_EQ(monsters[3].Count, 30000);
    EXPECT_EQ(monsters[3].Date, today - 6);
    EXPECT_EQ(vx::Tables().ItemLibrary[0].Date, today - 3);
    EXPECT_EQ(vx::Tables().ItemLibrary[3].Date, today - 4);
}

TEST_F(LibraryTest, WrittenFileHoldsItemsThenMonsters) {
    ASSERT_EQ(vx::qvCreateLibraryFile(), 0);
    const auto data = Unseal(vx::kLibraryFile);
    ASSERT_TRUE(data);
    // Five items and four monsters make nine records, because kinds without an entry are written
    // too.
    EXPECT_EQ(data->size(), 8u + 9 * vx::kLibraryRecordSize);
    vx::RecordReader reader(*data, {"library", "", 12});
    std::vector<vx::LibraryRecord> items, monsters;
    std::array<std::int16_t, 2> counts{};
    vx::TransferLibraryFile(reader, items, monsters, counts);
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(counts, (std::array<std::int16_t, 2>{2, 2}));
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0].Id, 10);
    ASSERT_EQ(monsters.size(), 4u);
    EXPECT_EQ(monsters[3].Id, 23);
}

TEST_F(LibraryTest, LibraryRecordIsFiftyEightBytes) {
    vx::LibraryRecord r;
    vx::HallRecord h;
    // The size is measured by running Transfer, so a field added there without adjusting the
    // constant fails here.
    EXPECT_EQ(vx::RecordSize(r, [](auto& io, auto& x) { Transfer(io, x); }), vx::kLibraryRecordSize);
    EXPECT_EQ(vx::RecordSize(h, [](auto& io, auto& x) { Transfer(io, x); }), vx::kHallRecordSize);
}

} // namespace
