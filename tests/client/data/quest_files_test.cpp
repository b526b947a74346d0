/*
 * Checks the loaders of storylines, quests and bounty templates, which read sealed files into the
 * shared tables of vx::Tables(). A test seals a file, runs a loader, then looks at its return
 * code, the table and the reports. Many files are laid out by hand, so that a reader and a writer
 * sharing the same mistake cannot agree unnoticed. Tests that expect a table to be kept or cleared
 * fill it before the load.
 */
#include "client/data/quest_files.hpp"

#include "tests/client/data/data_fixture.hpp"

#include <gmock/gmock.h>

namespace {

using testing::HasSubstr;
using vxtest::ByteBuilder;
using vxtest::Bytes;

// Derives the number fields from n so that a mix-up between them shows: n = 2 gives CompleteText
// 2, NewsText 3, StoryIndex -2 and AssignText 4. An odd n leaves StartItem and Requirements empty,
// which covers texts of length 0.
vx::StoryRecord Mission(std::int16_t n, const std::string& text) {
    vx::StoryRecord r;
    r.Spare1 = 100;
    r.CompleteText = n;
    r.NewsText = static_cast<std::int16_t>(n + 1);
    r.StoryIndex = static_cast<std::int16_t>(-n);
    r.AssignText = static_cast<std::int16_t>(n + 2);
    r.MissionText = text;
    r.StartItem = n % 2 ? "" : "12";
    r.Requirements = n % 2 ? "" : "ITEM12,INDEX3";
    r.Reward = "G500";
    return r;
}

// Lays out a mission without using the writer under test: nine Integers, 18 bytes, then four texts
// that each follow a Long length. The literal zeros stand for Integers that Mission does not set.
ByteBuilder& MissionBytes(ByteBuilder& b, const vx::StoryRecord& r) {
    b.I(r.Spare1).I(r.CompleteText).I(r.NewsText).I(0).I(0).I(0).I(r.StoryIndex).I(r.AssignText).I(0);
    for (const auto* t : {&r.MissionText, &r.StartItem, &r.Requirements, &r.Reward})
        b.L(static_cast<std::int32_t>(t->size())).T(*t);
    return b;
}

class QuestFileTest : public vxtest::DataFixture {};

TEST_F(QuestFileTest, StorylineFollowsItsOffsetTable) {
    const auto first = Mission(1, "Slay the rats"), second = Mission(2, "Find the key");
    ByteBuilder b;
    // The count and two offsets take 10 bytes, so the first stored mission is at position 11. The
    // mission stored there takes 65 bytes (18 of Integers, 16 of lengths, 31 of text), which puts
    // mission 0 at 76.
    b.I(2);
    ByteBuilder secondBytes, firstBytes;
    MissionBytes(secondBytes, second);
    MissionBytes(firstBytes, first);
    // Mission 1 is stored before mission 0.
    b.L(11 + static_cast<std::int32_t>(secondBytes.bytes.size())).L(11);
    b.T(std::string(secondBytes.bytes.begin(), secondBytes.bytes.end()))
        .T(std::string(firstBytes.bytes.begin(), firstBytes.bytes.end()));
    Seal(vx::kStorylineFile, b.bytes);
    ASSERT_EQ(vx::sysLoadStorylineInfo(), 0);
    const auto& table = vx::Tables().StoryTable;
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].MissionText, "Slay the rats");
    EXPECT_EQ(table[0].StoryIndex, -1);
    EXPECT_EQ(table[1].MissionText, "Find the key");
    EXPECT_EQ(table[1].Requirements, "ITEM12,INDEX3");
    EXPECT_EQ(table[0].StartItem, "") << "an empty text is a Long 0";
    EXPECT_EQ(table[0].Requirements, "");
}

TEST_F(QuestFileTest, StorylineWriterRoundTrips) {
    const std::vector<vx::StoryRecord> missions = {Mission(1, "a"), Mission(2, "bb"), Mission(3, "")};
    Seal(vx::kStorylineFile, vx::WriteStorylineData(missions));
    ASSERT_EQ(vx::sysLoadStorylineInfo(), 0);
    ASSERT_EQ(vx::Tables().StoryTable.size(), 3u);
    EXPECT_EQ(vx::Tables().StoryTable[1].MissionText, "bb");
    // Mission(3) sets AssignText to 3 + 2.
    EXPECT_EQ(vx::Tables().StoryTable[2].AssignText, 5);
}

TEST_F(QuestFileTest, MissingStorylineFails) {
    // Two old rows go in and one blank row comes out, so a missing file resets the table instead
    // of keeping stale missions.
    vx::Tables().StoryTable = {Mission(1, "old"), Mission(2, "old")};
    EXPECT_EQ(vx::sysLoadStorylineInfo(), -1);
    ASSERT_EQ(vx::Tables().StoryTable.size(), 1u);
    EXPECT_EQ(vx::Tables().StoryTable[0].MissionText, "");
}

TEST_F(QuestFileTest, StorylineOffsetOutsideTheFileIsRefused) {
    // Positions start at 1, so 0 points before the data. The report adds 12, giving position 12.
    Seal(vx::kStorylineFile, ByteBuilder{}.I(1).L(0).Zeros(40).bytes);
    vx::Tables().StoryTable = {Mission(1, "kept")};
    EXPECT_EQ(vx::sysLoadStorylineInfo(), -1);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_THAT(reports_[0], HasSubstr("record 'mission 0' at position 12: outside the file's data"));
    EXPECT_THAT(reports_[0], HasSubstr("modVEXMORSystem:sysLoadStorylineInfo!"));
    // A refused file leaves the table as it was, unlike a missing one.
    EXPECT_EQ(vx::Tables().StoryTable[0].MissionText, "kept");
}

TEST_F(QuestFileTest, StorylineTextLongerThanTheFileIsRefused) {
    ByteBuilder b;
    // Position 7 is just behind the 6-byte header. The 18 zeros pass as the nine Integers, so the
    // huge length of the first text is what fails, with 20 bytes behind it.
    b.I(1).L(7).Zeros(18).L(0x7FFFFFFF).Zeros(20);
    Seal(vx::kStorylineFile, b.bytes);
    EXPECT_EQ(vx::sysLoadStorylineInfo(), -1);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_THAT(reports_[0], HasSubstr("mission 0"));
}

TEST_F(QuestFileTest, QuestsAreReadFromTheOffsetTheyName) {
    std::vector<vx::QuestRecord> quests(2);
    // The values follow the declaration order of QuestRecord, so a reordered field would break the
    // checks on the names below.
    quests[0] = {3, 10, 1, 1, 77, 4, 2, 500, 5, 1000, 6};
    quests[1].Gold = -1;
    ByteBuilder b;
    // The two Integers and the Long take 8 bytes. With 4 bytes of filler the quests start at
    // position 13, not at 9, so a loader that ignored the stored position would read zeros first.
    b.I(-123).I(2).L(13).Zeros(4); // the quests start 4 bytes after the header
    // The writer appends to the builder's own bytes, so the quests land right behind the filler.
    vx::RecordWriter w(b.bytes);
    for (auto& q : quests)
        Transfer(w, q);
    Seal(vx::kQuestDataFile, b.bytes);
    ASSERT_EQ(vx::sysLoadQuestInfo(), 0);
    const auto& table = vx::Tables().QuestTable;
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].Target, 77);
    EXPECT_EQ(table[0].NeedsStory, 1);
    EXPECT_EQ(table[0].Gold, 1000);
    EXPECT_EQ(table[0].StoryIndex, 6);
    EXPECT_EQ(table[1].Gold, -1);
}

TEST_F(QuestFileTest, QuestRecordIsTwentyTwoBytes) {
    vx::QuestRecord q;
    vx::BountyTemplate t;
    // Measures the size by running the same Transfer that reads and writes the record, so a field
    // added there without changing the size constant is caught.
    EXPECT_EQ(vx::RecordSize(q, [](auto& io, auto& r) { Transfer(io, r); }), vx::kQuestRecordSize);
    EXPECT_EQ(vx::RecordSize(t, [](auto& io, auto& r) { Transfer(io, r); }), vx::kBountyTemplateSize);
}

TEST_F(QuestFileTest, MissingQuestFileFailsItsCheck) {
    // Both loaders return -2 for a missing file, where the storyline loader returns -1, and
    // neither creates the file.
    EXPECT_EQ(vx::sysLoadQuestInfo(), -2);
    EXPECT_EQ(vx::sysLoadBountyInfo(), -2);
    EXPECT_FALSE(Exists(vx::kQuestDataFile));
    EXPECT_FALSE(Exists(vx::kBountyDataFile));
}

TEST_F(QuestFileTest, QuestCountBeyondTheFileIsRefused) {
    // The 22 bytes behind the header hold one quest, hence the range 0..1 in the message.
    Seal(vx::kQuestDataFile, ByteBuilder{}.I(0).I(1000).L(9).Zeros(22).bytes);
    EXPECT_EQ(vx::sysLoadQuestInfo(), -1);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_THAT(reports_[0], HasSubstr("quest count 1000 out of range 0..1"));
}

TEST_F(QuestFileTest, BountyTemplatesReadFromTheirPosition) {
    std::vector<vx::BountyTemplate> templates(3);
    for (std::size_t i = 0; i < templates.size(); ++i) {
        const auto level = static_cast<std::int16_t>(i);
        // Gold whose raw value fills both halves: the low half i * 1000, the high half -1.
        const std::int64_t gold = static_cast<std::int64_t>(~std::uint64_t{0xFFFFFFFF} | (i * 1000));
        // For i = 1 the raw gold is -4294966296. A reader that kept just the low 32 bits would
        // give 1000 and fail the comparison.
        templates[i] = {level, 20, 0, 1, 2, 3, 4, gold};
    }
    const auto data = vx::WriteBountyData(templates);
    // The count and four Longs take 18 bytes, so template 0 is at 19, and the others follow at
    // steps of 22 bytes. The first Long, 31, is 12 more than 19.
    EXPECT_EQ(Bytes(data.begin(), data.begin() + 18), ByteBuilder{}.I(3).L(31).L(19).L(41).L(63).bytes);
    Seal(vx::kBountyDataFile, data);
    ASSERT_EQ(vx::sysLoadBountyInfo(), 0);
    EXPECT_EQ(vx::Tables().BountyTemplateTable, templates);
}

TEST_F(QuestFileTest, BountyFileWithoutTemplatesLeavesTheTable) {
    // A count of 0 is a success that keeps the four rows, so the loader does not clear the table.
    vx::Tables().BountyTemplateTable.resize(4);
    Seal(vx::kBountyDataFile, ByteBuilder{}.I(0).bytes);
    const auto before = ReadDisk(Path(vx::kBountyDataFile));
    ASSERT_EQ(vx::sysLoadBountyInfo(), 0);
    EXPECT_EQ(vx::Tables().BountyTemplateTable.size(), 4u);
    EXPECT_TRUE(Unseal(vx::kBountyDataFile).has_value()) << "sealed on disk";
    EXPECT_EQ(ReadDisk(Path(vx::kBountyDataFile)).size(), before.size());
}

TEST_F(QuestFileTest, BountyPositionInsideTheHeaderIsRefused) {
    // The Long after the count is the position the refusal names, and it appears in the message
    // unchanged, without the 12 added for storylines.
    Seal(vx::kBountyDataFile, ByteBuilder{}.I(1).L(5).Zeros(30).bytes);
    EXPECT_EQ(vx::sysLoadBountyInfo(), -1);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_THAT(reports_[0], HasSubstr("template 0' at position 5"));
}

} // namespace
