/*
 * Checks that the character file is created when missing and that an existing one is brought to
 * the current layout. A test builds plain data with CharacterData, seals it into the system
 * folder, runs the function and compares what unseals afterwards. From sysFixCharacterFile, 0
 * means there was no file, -1 that it was resealed or packed, and -2 that it was refused, with the
 * reason in reports_.
 */
#include "client/data/character_file_setup.hpp"

#include "tests/client/data/data_fixture.hpp"

#include <gmock/gmock.h>

namespace {

using testing::HasSubstr;
using vxtest::ByteBuilder;
using vxtest::Bytes;

// Not zero, because a file stored with owner 0 opens with any owner and would prove nothing about
// the stamp.
constexpr std::int32_t kOwner = 0x13572468;

// Names are padded with spaces and cut if longer than the field. The fill byte covers the rest, so
// giving each record its own value makes a mixed-up or partly copied record show in a comparison.
Bytes Record(const std::string& name, std::uint8_t fill) {
    Bytes r(vx::kCharacterFileRecordSize, fill);
    r[0] = 1;
    r[1] = 0;
    for (std::size_t i = 0; i < vx::kCharacterNameLength; ++i)
        r[vx::kCharacterNameOffset + i] = i < name.size() ? static_cast<std::uint8_t>(name[i]) : ' ';
    return r;
}

// A character file's data: version, count, the slot table, then the records at the
// positions the slots name (negative slots point at deleted records).
Bytes CharacterData(const std::string& version, std::int16_t count, const std::vector<std::int32_t>& slots,
                    const std::vector<Bytes>& records) {
    ByteBuilder b;
    b.Counted(version).I(count);
    // The whole table is written however few slots are given, so the records begin at the same
    // position in each file.
    for (std::size_t i = 0; i < static_cast<std::size_t>(vx::kCharacterSlots); ++i)
        b.L(i < slots.size() ? slots[i] : 0);
    for (const auto& r : records)
        b.bytes.insert(b.bytes.end(), r.begin(), r.end());
    return b.bytes;
}

// Positions count from 1. Before record 0 come 12 header bytes, 8 for a counted six-character
// version, 2 for the count and 4000 for the slots, 4022 in all, so it sits at 4023. A version of
// another length would shift this.
std::int32_t RecordPosition(std::size_t k) {
    return static_cast<std::int32_t>(4023 + k * vx::kCharacterFileRecordSize);
}

class CharacterFileSetupTest : public vxtest::DataFixture {
  protected:
    void SetUp() override {
        // The base set-up resets the game state, so the owner value is set after it.
        DataFixture::SetUp();
        vx::System().SystemOwnerValue = kOwner;
    }
};

TEST_F(CharacterFileSetupTest, NewFileIsTheEmptySlotTable) {
    ASSERT_EQ(vx::sysCreateCharacterFile(), 0);
    EXPECT_EQ(ReadDisk(Path(vx::kCharactersFile)).size(), 4022u);
    const auto data = Unseal(vx::kCharactersFile, kOwner);
    ASSERT_TRUE(data);
    EXPECT_EQ(*data, ByteBuilder{}.Counted("1.00v3").I(0).Zeros(4000).bytes);
    EXPECT_TRUE(OpensOnlyWithOwner(vx::kCharactersFile, kOwner));
}

TEST_F(CharacterFileSetupTest, ExistingFileIsLeftAlone) {
    // Long enough to be a sealed file; a shorter one counts as missing (see the durability tests).
    const Bytes existing(20, 7);
    WriteDisk(Path(vx::kCharactersFile), existing);
    // The result is 0 here as for a newly created file, so only the bytes on disk show which case
    // ran.
    ASSERT_EQ(vx::sysCreateCharacterFile(), 0);
    EXPECT_EQ(ReadDisk(Path(vx::kCharactersFile)), existing);
}

TEST_F(CharacterFileSetupTest, NoFileNothingToFix) {
    EXPECT_EQ(vx::sysFixCharacterFile(), 0);
    EXPECT_FALSE(Exists(vx::kCharactersFile));
}

TEST_F(CharacterFileSetupTest, CurrentFileIsOnlyResealed) {
    const auto data = CharacterData("1.00v3", 1, {4023}, {Record("Aria", 7)});
    // Stored with owner 0, the file opens for this installation, and the fix then has to add the
    // owner without changing the data.
    Seal(vx::kCharactersFile, data, 0);
    EXPECT_EQ(vx::sysFixCharacterFile(), -1);
    EXPECT_EQ(Unseal(vx::kCharactersFile, kOwner), data);
    EXPECT_TRUE(OpensOnlyWithOwner(vx::kCharactersFile, kOwner)) << "stamped with this installation";
}

TEST_F(CharacterFileSetupTest, OldFilePacksItsNamedRecords) {
    const auto blank = Record("", 1);
    const auto bram = Record("Bram", 2), cyd = Record("Cyd", 3), dana = Record("Dana", 4),
               gone = Record("Gone", 5);
    // Slots: never used, a blank name, a deleted record, then three named ones.
    const auto old = CharacterData(
        "1.00r2", 3,
        {0, RecordPosition(0), -RecordPosition(1), RecordPosition(2), RecordPosition(3), RecordPosition(4)},
        {blank, gone, bram, cyd, dana});
    Seal(vx::kCharactersFile, old, kOwner);
    // Stale content must neither stop the run nor end up in the packed file.
    WriteDisk(Path(vx::kCharactersTempFile), {9, 9, 9}); // left by an interrupted run

    EXPECT_EQ(vx::sysFixCharacterFile(), -1);
    const auto data = Unseal(vx::kCharactersFile, kOwner);
    ASSERT_TRUE(data);
    // Bram moves from record 2 to record 0 and from the fourth slot to the first; Cyd and Dana
    // follow in order.
    EXPECT_EQ(*data, CharacterData("1.00v3", 3, {RecordPosition(0), RecordPosition(1), RecordPosition(2)},
                                   {bram, cyd, dana}));
    EXPECT_FALSE(Exists(vx::kCharactersTempFile));
    EXPECT_TRUE(OpensOnlyWithOwner(vx::kCharactersFile, kOwner));
}

TEST_F(CharacterFileSetupTest, CountBeyondTheNamedRecordsIsKept) {
    // A name of NUL bytes counts as blank, like one of spaces, so no record is copied, yet the
    // count of 2 is carried over rather than recomputed.
    Bytes nul(vx::kCharacterFileRecordSize, 0);
    Seal(vx::kCharactersFile, CharacterData("1.00r2", 2, {RecordPosition(0)}, {nul}), kOwner);
    EXPECT_EQ(vx::sysFixCharacterFile(), -1);
    EXPECT_EQ(Unseal(vx::kCharactersFile, kOwner), CharacterData("1.00v3", 2, {}, {}));
}

TEST_F(CharacterFileSetupTest, CopyingStopsAtTheCount) {
    // Both slots name a record, but the count of 1 ends the copying after the first, so Two is
    // dropped.
    Seal(vx::kCharactersFile,
         CharacterData("1.00r2", 1, {RecordPosition(0), RecordPosition(1)},
                       {Record("One", 1), Record("Two", 2)}),
         kOwner);
    EXPECT_EQ(vx::sysFixCharacterFile(), -1);
    EXPECT_EQ(Unseal(vx::kCharactersFile, kOwner),
              CharacterData("1.00v3", 1, {RecordPosition(0)}, {Record("One", 1)}));
}

TEST_F(CharacterFileSetupTest, ForeignFileIsRefusedAndLeftAsItWas) {
    Seal(vx::kCharactersFile, CharacterData("1.00r2", 0, {}, {}), 0x0BADBAD0);
    const auto before = ReadDisk(Path(vx::kCharactersFile));
    EXPECT_EQ(vx::sysFixCharacterFile(), -2);
    EXPECT_EQ(reports_, std::vector<std::string>{"QVCharGetList Decryption Failure!"});
    EXPECT_EQ(ReadDisk(Path(vx::kCharactersFile)), before);
}

TEST_F(CharacterFileSetupTest, SlotPointingOutsideTheFileIsRefused) {
    // Starting 10 bytes late, a whole record would run 10 bytes past the end of the file. The
    // message numbers slots from 1, so index 0 is reported as slot 1.
    Seal(vx::kCharactersFile, CharacterData("1.00r2", 1, {RecordPosition(0) + 10}, {Record("Edge", 1)}),
         kOwner);
    const auto before = ReadDisk(Path(vx::kCharactersFile));
    EXPECT_EQ(vx::sysFixCharacterFile(), -2);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_THAT(reports_[0], HasSubstr("slot 1 points at position 4033, outside the file's records"));
    EXPECT_THAT(reports_[0], HasSubstr("modQVSystem:sysFixCharacterFile!"));
    EXPECT_EQ(ReadDisk(Path(vx::kCharactersFile)), before);
}

TEST_F(CharacterFileSetupTest, TruncatedSlotTableIsRefused) {
    // The table breaks off after one slot, so the header cannot be read in full.
    Seal(vx::kCharactersFile, ByteBuilder{}.Counted("1.00r2").I(1).L(4023).bytes, kOwner);
    EXPECT_EQ(vx::sysFixCharacterFile(), -2);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_THAT(reports_[0], HasSubstr("VEXMORCharacters.VXD: record 'header'"));
}

} // namespace
