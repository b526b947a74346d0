/*
 * Covers the small data files: the item index, the multi-player watch file, the default sketches,
 * the first news story and the first bounties. The first three are real files in the test folder,
 * sealed and unsealed through the fixture, while news and bounties go to recording services whose
 * calls are counted. Most functions return 0 on success and a negative number on failure, and the
 * failures shown leave one report.
 */
#include "client/data/small_record_files.hpp"

#include "client/data/info_files.hpp"
#include "tests/client/data/data_fixture.hpp"

#include <gmock/gmock.h>

namespace {

using testing::HasSubstr;
using vxtest::ByteBuilder;
using vxtest::Bytes;

class SmallFileTest : public vxtest::DataFixture {};

// The index is a list of 16-bit numbers, low byte first. -1 appends a number even if it is already
// there, and 0 overwrites the first match with zero, so the file does not shrink.
TEST_F(SmallFileTest, ItemIndexAddsAndRemovesInPlace) {
    ASSERT_EQ(vx::qvWriteItemIndex(7, -1), 0);
    ASSERT_EQ(vx::qvWriteItemIndex(7, -1), 0);
    EXPECT_EQ(Unseal(vx::kItemIndexFile), (Bytes{7, 0, 7, 0}));
    ASSERT_EQ(vx::qvWriteItemIndex(7, 0), 0);
    EXPECT_EQ(Unseal(vx::kItemIndexFile), (Bytes{0, 0, 7, 0}));
    // Number 9 is not in the list, so removing it succeeds and changes nothing.
    ASSERT_EQ(vx::qvWriteItemIndex(9, 0), 0);
    EXPECT_EQ(Unseal(vx::kItemIndexFile), (Bytes{0, 0, 7, 0}));
    ASSERT_EQ(vx::qvWriteItemIndex(-300, -1), 0);
    // -300 is FED4 in 16 bits, stored as D4 FE. It goes to the end, and the zeroed slot at the
    // front is not used again.
    EXPECT_EQ(Unseal(vx::kItemIndexFile), (Bytes{0, 0, 7, 0, 0xD4, 0xFE}));
}

TEST_F(SmallFileTest, RemovingFromAMissingIndexMakesAnEmptyFile) {
    ASSERT_EQ(vx::qvWriteItemIndex(3, 0), 0);
    ASSERT_TRUE(Exists(vx::kItemIndexFile));
    // The file has no bytes at all, not even the 12-byte seal header, since empty data cannot be
    // sealed.
    EXPECT_TRUE(ReadDisk(Path(vx::kItemIndexFile)).empty());
}

TEST_F(SmallFileTest, ItemIndexIsNotKeptWhileConnected) {
    vx::Flags().Connected = true;
    // Returns 0 as if the work were done, so callers cannot tell from the result that nothing was
    // kept.
    EXPECT_EQ(vx::qvWriteItemIndex(3, -1), 0);
    EXPECT_EQ(vx::qvWriteItemIndex(3, 0), 0);
    EXPECT_FALSE(Exists(vx::kItemIndexFile));
}

TEST_F(SmallFileTest, UnreadableItemIndexIsReported) {
    WriteDisk(Path(vx::kItemIndexFile), Bytes(20, 0x55));
    // -2 stands for a file that cannot be unsealed. It is left as it was and not replaced by a new
    // one.
    EXPECT_EQ(vx::qvWriteItemIndex(3, -1), -2);
    EXPECT_EQ(reports_, std::vector<std::string>{"Decryption error in qvWriteItemIndex!"});
    EXPECT_EQ(ReadDisk(Path(vx::kItemIndexFile)), Bytes(20, 0x55));
}

TEST_F(SmallFileTest, WatchFileIsAFreshSixteenByteFile) {
    vx::System().SystemOwnerValue = 0x2468ACE0;
    WriteDisk(Path(vx::kMultiConfigFile), Bytes(100, 1));
    ASSERT_EQ(vx::qvCreateMPWatcherFile(), 0);
    // 12 header bytes plus 4 data bytes. Nothing of the old 100 bytes remains.
    EXPECT_EQ(ReadDisk(Path(vx::kMultiConfigFile)).size(), 16u);
    EXPECT_EQ(Unseal(vx::kMultiConfigFile, 0x2468ACE0), (Bytes{0, 0, 0, 0}));
    // Unsealing with the right owner would also succeed if owner 0 were stored, so this check is
    // needed to prove the stamp.
    EXPECT_TRUE(OpensOnlyWithOwner(vx::kMultiConfigFile, 0x2468ACE0));
}

TEST_F(SmallFileTest, SketchesReadInFileOrder) {
    std::vector<vx::DefaultSketchRecord> sketches;
    for (std::int16_t i = 0; i < 5; ++i)
        sketches.push_back(
            {"face" + std::to_string(i) + ".bmp", "note", i, static_cast<std::int16_t>(i % 2), 3});
    const auto data = vx::WriteSketchData(sketches);
    // The 19 bytes are the 2-byte count, a 2-byte length with the 9 letters of face0.bmp, and a
    // 2-byte length with the 4 letters of note.
    EXPECT_EQ(Bytes(data.begin(), data.begin() + 19),
              ByteBuilder{}.I(5).Counted("face0.bmp").Counted("note").bytes);
    Seal(vx::kSketchDataFile, data);
    ASSERT_EQ(vx::LoadDefaultSketches(), 0);
    const auto& table = vx::Tables().DefaultSketchTable;
    ASSERT_EQ(table.size(), 5u);
    EXPECT_EQ(table[4].BitmapName, "face4.bmp");
    EXPECT_EQ(table[4].Race, 4);
    EXPECT_EQ(table[3].Sex, 1);
    EXPECT_EQ(table[2].Value, 3);
}

TEST_F(SmallFileTest, NoSketchesLeaveOneEmptyEntry) {
    Seal(vx::kSketchDataFile, ByteBuilder{}.I(0).bytes);
    ASSERT_EQ(vx::LoadDefaultSketches(), 0);
    EXPECT_EQ(vx::Tables().DefaultSketchTable.size(), 1u);
    // A missing file is no error either and gives the same single entry.
    std::filesystem::remove(Path(vx::kSketchDataFile));
    ASSERT_EQ(vx::LoadDefaultSketches(), 0);
    EXPECT_EQ(vx::Tables().DefaultSketchTable.size(), 1u);
}

TEST_F(SmallFileTest, HostileSketchCountIsRefused) {
    // After the count just three bytes follow, too few for even the two text lengths of one
    // sketch. The upper limit is therefore 0, and 30000 is refused before the table grows.
    Seal(vx::kSketchDataFile, ByteBuilder{}.I(30000).Counted("a").bytes);
    EXPECT_EQ(vx::LoadDefaultSketches(), -1);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_THAT(reports_[0], HasSubstr("sketch count 30000 out of range 0..0"));
    EXPECT_THAT(reports_[0], HasSubstr("frmLanguages:LoadDefaultSketches!"));
    EXPECT_EQ(vx::Tables().DefaultSketchTable.size(), 1u);
}

TEST_F(SmallFileTest, NewsStartsWithStoryTextZero) {
    Seal(vx::kInfoStoryFile, vx::WriteInfoFileData({"The realm awakens.", "later"}));
    vx::qvCreateNewsFile();
    // Just the first text becomes news. The second one stays in the story file.
    EXPECT_EQ(services_.records.news, std::vector<std::string>{"The realm awakens."});
}

TEST_F(SmallFileTest, SingleTemplateGivesTwoBounties) {
    services_.records.bountyRecordsAvailable = true;
    vx::BountyTemplate only;
    only = {3, 12, 0, 1, 44, 0, 0, 0};
    services_.records.bountyTemplates = {only};
    vx::CreateBountyFile();
    EXPECT_EQ(services_.records.bountyResets, 1);
    // Two bounties are made even when one template exists, so the same one is used twice, with one
    // file write for each.
    EXPECT_EQ(services_.records.bountiesAdded, (std::vector<vx::BountyTemplate>{only, only}));
    EXPECT_EQ(services_.records.bountyFileWrites, 2);
}

TEST_F(SmallFileTest, TwoTemplatesInOrder) {
    services_.records.bountyRecordsAvailable = true;
    vx::BountyTemplate a, b;
    a.Level = 1;
    b.Level = 2;
    services_.records.bountyTemplates = {a, b};
    vx::CreateBountyFile();
    EXPECT_EQ(services_.records.bountiesAdded, (std::vector<vx::BountyTemplate>{a, b}));
}

TEST_F(SmallFileTest, UnreadableBountyDataMakesNoBounty) {
    vx::CreateBountyFile(); // the recorder's templates are "not available"
    // The reset still happens, so the old bounties are gone even when no new ones can be made.
    EXPECT_EQ(services_.records.bountyResets, 1);
    EXPECT_TRUE(services_.records.bountiesAdded.empty());
    EXPECT_EQ(services_.records.bountyFileWrites, 0);
}

} // namespace
