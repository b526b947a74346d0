/*
 * Checks how bounties are kept: one shared table with a running counter, saved to a sealed file
 * and filled from templates whose numbers are listed in an index once they are posted. The tests
 * set that shared state directly, then compare the unsealed bytes or the table read back, and look
 * in reports_ for the errors the file functions reported. New entries go to the head, so index 0
 * is the newest. Saving is a separate step: adding or completing a bounty changes memory, and the
 * write call has to follow.
 */
#include "client/data/info_files.hpp"
#include "client/data/quest_files.hpp"
#include "client/data/small_record_files.hpp"
#include "client/records/bounty_files.hpp"
#include "client/records/records_service.hpp"
#include "client/rules/rules_tables.hpp"
#include "tests/client/records/records_fixture.hpp"
#include "tests/support/param_name.hpp"

#include <gmock/gmock.h>

namespace {

using testing::HasSubstr;
using vxtest::ByteBuilder;
using vxtest::Bytes;

// Gold is held in ten-thousandths, so 250 gold is stored as 2,500,000. Number is left alone here,
// because qvAddBountyEntry assigns it; a test that bypasses that call sets it by hand.
vx::BountyRecord Bounty(std::int16_t wanted, std::string text, std::string claimedBy = "") {
    vx::BountyRecord b;
    b.Level = 3;
    b.WantedKind = vx::kWantedKill;
    b.WantedId = wanted;
    b.OfferedKind = vx::kOfferedGold;
    b.OfferedId = 0;
    b.Gold = 250 * 10000;
    b.Text = std::move(text);
    b.ClaimedBy = std::move(claimedBy);
    return b;
}

class BountyFilesTest : public vxtest::RecordsFixture {
  protected:
    std::vector<vx::BountyRecord>& Table() { return vx::Bounties().BountyTable; }
};

// The empty table is not written as an entry. The file is the four-byte counter, which is kept
// although no bounty is left, and a two-byte count of 0.
TEST_F(BountyFilesTest, AnEmptyTableIsWrittenAsTheCounterAndNoEntries) {
    vx::Bounties().BountyCounter = 7;
    ASSERT_EQ(vx::qvWriteBountyFile(), 0);
    EXPECT_EQ(Unseal(vx::kGameBountiesFile), ByteBuilder{}.L(7).I(0).bytes);
}

TEST_F(BountyFilesTest, AnEntryOnFileIsItsMarkAndItsFieldsInOrder) {
    vx::BountyRecord b = Bounty(12, "Hunt", "Bo");
    b.Number = 9;
    vx::Bounties().BountyTable = {b};
    vx::Bounties().BountyCounter = 9;
    ASSERT_EQ(vx::qvWriteBountyFile(), 0);
    // The amount is spelled out byte by byte, lowest first, as eight bytes. Shifting by 8 * i
    // brings byte i to the bottom and the cast drops the rest.
    Bytes gold;
    for (int i = 0; i < 8; ++i)
        gold.push_back(static_cast<std::uint8_t>((std::int64_t{250} * 10000) >> (8 * i)));
    // The counter 9, the count 1 and the entry's mark 52 come first. Then follow level 3, the
    // wanted kind and id, and the offered kind and id, each in two bytes.
    auto expected = ByteBuilder{}.L(9).I(1).I(52).I(3).I(1).I(12).I(2).I(0).bytes;
    expected.insert(expected.end(), gold.begin(), gold.end());
    // Each text is preceded by its length, and the bounty's number comes after both texts,
    // followed by 22 zero bytes. A reader therefore has to walk the texts to find the number.
    const auto rest = ByteBuilder{}.Counted("Hunt").Counted("Bo").L(9).Zeros(22).bytes;
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(Unseal(vx::kGameBountiesFile), expected);
}

TEST_F(BountyFilesTest, ABountyTakesItsMarkFortyEightBytesAndItsTexts) {
    vx::Bounties().BountyTable = {Bounty(1, std::string(300, 'x'))};
    // The sum is the counter (4), the count (2), the mark (2) and the entry. The entry is 48 fixed
    // bytes, including the two text lengths, plus 300 characters of text and an empty claimer.
    EXPECT_EQ(vx::BountyFileData(vx::Bounties()).size(), 4u + 2u + 2u + 348u);
}

TEST_F(BountyFilesTest, TheTableAndCounterComeBackFromTheFile) {
    vx::BountyRecord first = Bounty(5, "Kill the rat", "Ayla' companion");
    vx::BountyRecord second = Bounty(6, "");
    vx::qvAddBountyEntry(first);
    vx::qvAddBountyEntry(second);
    // This is a copy, not a reference. The reset below clears the shared state, and comparing
    // against a reference would compare the table with itself.
    const auto written = vx::Bounties();
    ASSERT_EQ(vx::qvWriteBountyFile(), 0);
    vx::ResetBountyState();
    ASSERT_EQ(vx::qvReadBountyFile(), 0);
    EXPECT_EQ(vx::Bounties().BountyTable, written.BountyTable);
    EXPECT_EQ(vx::Bounties().BountyCounter, 2);
    EXPECT_TRUE(reports_.empty());
}

class EmptyCounts : public BountyFilesTest, public testing::WithParamInterface<std::int16_t> {};

// A count of zero or below means no entries, and no error is reported for a negative one. The old
// table is replaced by a single marker entry, not by an empty vector, while the counter is still
// taken from the file.
TEST_P(EmptyCounts, ReadAsTheEmptyMarker) {
    Seal(vx::kGameBountiesFile, ByteBuilder{}.L(4).I(GetParam()).bytes);
    vx::Bounties().BountyTable = {Bounty(1, "old")};
    ASSERT_EQ(vx::qvReadBountyFile(), 0);
    ASSERT_EQ(Table().size(), 1u);
    EXPECT_EQ(Table()[0], vx::BountyState::EmptyBountyTableEntry());
    EXPECT_EQ(vx::Bounties().BountyCounter, 4);
}
INSTANTIATE_TEST_SUITE_P(BountyFile, EmptyCounts, testing::Values<std::int16_t>(0, -1, -32768));

struct DamagedBountyFile {
    std::string name;
    Bytes data;
    std::string message;
};

class DamagedBountyFiles : public BountyFilesTest, public testing::WithParamInterface<DamagedBountyFile> {};

// The reader must finish checking the whole file before it touches the shared state. If it filled
// the table as it went, the second case would fail after the counter and the count had already
// been accepted.
TEST_P(DamagedBountyFiles, AreRefusedAndChangeNothing) {
    Seal(vx::kGameBountiesFile, GetParam().data);
    vx::Bounties().BountyTable = {Bounty(1, "kept")};
    vx::Bounties().BountyCounter = 11;
    const auto before = vx::Bounties();
    EXPECT_EQ(vx::qvReadBountyFile(), -2);
    EXPECT_EQ(vx::Bounties().BountyTable, before.BountyTable);
    EXPECT_EQ(vx::Bounties().BountyCounter, 11);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_THAT(reports_[0], HasSubstr(GetParam().message));
    EXPECT_THAT(reports_[0], HasSubstr("modVEXMORRecordsShared:qvReadBountyFile!"));
}
// The first file claims 400 entries but has room for one. In the second, the text length of 900
// sits 18 bytes into the entry and only 34 bytes follow it. The third has two bytes where the
// counter needs four.
INSTANTIATE_TEST_SUITE_P(
    BountyFile, DamagedBountyFiles,
    testing::Values(DamagedBountyFile{"CountBeyondTheFile", ByteBuilder{}.L(1).I(400).I(52).Zeros(48).bytes,
                                      "bounty count 400 out of range"},
                    DamagedBountyFile{"TextBeyondTheFile",
                                      ByteBuilder{}.L(1).I(1).I(52).Zeros(18).I(900).Zeros(34).bytes,
                                      "bounty 0"},
                    DamagedBountyFile{"NoCounter", ByteBuilder{}.I(0).bytes, "header"}),
    vxtest::ParamName{});

TEST_F(BountyFilesTest, AFileThatDoesNotUnsealChangesNothing) {
    WritePlain(vx::kGameBountiesFile, Bytes(40, 0x5A));
    vx::Bounties().BountyTable = {Bounty(1, "kept")};
    EXPECT_EQ(vx::qvReadBountyFile(), -2);
    EXPECT_EQ(Table()[0].Text, "kept");
}

// The marker is overwritten instead of being pushed down, so the table stays at one entry. The
// number comes from the counter, 5 + 1 = 6, and is also written back into the caller's record.
TEST_F(BountyFilesTest, AddingToTheEmptyMarkerReplacesItAndStillCounts) {
    vx::Bounties().BountyCounter = 5;
    vx::BountyRecord entry = Bounty(1, "a");
    vx::qvAddBountyEntry(entry);
    EXPECT_EQ(entry.Number, 6);
    ASSERT_EQ(Table().size(), 1u);
    EXPECT_EQ(Table()[0], entry);
}

TEST_F(BountyFilesTest, ANewBountyGoesToTheHead) {
    vx::BountyRecord a = Bounty(1, "a"), b = Bounty(2, "b");
    vx::qvAddBountyEntry(a);
    vx::qvAddBountyEntry(b);
    ASSERT_EQ(Table().size(), 2u);
    EXPECT_EQ(Table()[0].Number, 2);
    EXPECT_EQ(Table()[1].Number, 1);
}

class RemovalOutside : public BountyFilesTest, public testing::WithParamInterface<int> {};

TEST_P(RemovalOutside, ChangesNothing) {
    vx::BountyRecord a = Bounty(1, "a"), b = Bounty(2, "b");
    vx::qvAddBountyEntry(a);
    vx::qvAddBountyEntry(b);
    const auto before = Table();
    EXPECT_FALSE(vx::qvRemoveBountyEntry(GetParam()));
    EXPECT_EQ(Table(), before);
}
// With two entries the valid indexes are 0 and 1, so 2 is the first one past the end and -1 the
// first one before the start.
INSTANTIATE_TEST_SUITE_P(BountyTable, RemovalOutside, testing::Values(-1, 2, 100));

// The last entry is not erased; its wanted kind is set to none and the other fields stay, as the
// text "a" shows. Emptiness therefore has to be judged by the kind, and the writer then stores a
// count of 0 with the counter still at 1.
TEST_F(BountyFilesTest, RemovingTheOnlyEntryLeavesItAsTheEmptyMarker) {
    vx::BountyRecord a = Bounty(1, "a");
    vx::qvAddBountyEntry(a);
    EXPECT_TRUE(vx::qvRemoveBountyEntry(0));
    ASSERT_EQ(Table().size(), 1u);
    EXPECT_EQ(Table()[0].WantedKind, vx::kBountyNone);
    EXPECT_EQ(Table()[0].Text, "a");
    EXPECT_TRUE(vx::Bounties().Empty());
    ASSERT_EQ(vx::qvWriteBountyFile(), 0);
    EXPECT_EQ(Unseal(vx::kGameBountiesFile), ByteBuilder{}.L(1).I(0).bytes);
}

// Bounties 1 and 2 are posted and number 2, at the head, is removed. The next one still gets 3, so
// a number once given out is not given to another bounty.
TEST_F(BountyFilesTest, RemovingNeverLowersTheCounter) {
    vx::BountyRecord a = Bounty(1, "a"), b = Bounty(2, "b"), c = Bounty(3, "c");
    vx::qvAddBountyEntry(a);
    vx::qvAddBountyEntry(b);
    EXPECT_TRUE(vx::qvRemoveBountyEntry(0));
    vx::qvAddBountyEntry(c);
    EXPECT_EQ(c.Number, 3);
    ASSERT_EQ(Table().size(), 2u);
    EXPECT_EQ(Table()[1].Number, 1);
}

TEST_F(BountyFilesTest, ACompletedBountyNamesItsClaimerInMemory) {
    vx::BountyRecord a = Bounty(1, "a"), b = Bounty(2, "b");
    vx::qvAddBountyEntry(a);
    vx::qvAddBountyEntry(b);
    // Index 1 is the older bounty, because b was added later and stands at the head. The call
    // takes a position in the table, not a bounty number.
    vx::records::CompleteBounty(1, "Ayla");
    EXPECT_EQ(vx::records::BountyTable()[1].ClaimedBy, "Ayla");
    EXPECT_EQ(vx::records::BountyTable()[0].ClaimedBy, "");
    EXPECT_FALSE(Exists(vx::kGameBountiesFile));
}

// ---- templates ------------------------------------------------------------------------------

class BountyTemplateTest : public BountyFilesTest {
  protected:
    void SetUp() override {
        BountyFilesTest::SetUp();
        // Template i gets level i + 1, wanted item 40 + i and (i + 1) x 1000 gold, so the tests
        // can tell from one value which template a bounty came from.
        for (std::int16_t i = 0; i < 3; ++i)
            templates_.push_back({static_cast<std::int16_t>(i + 1), 0, i, vx::kWantedItem,
                                  static_cast<std::int16_t>(40 + i), vx::kOfferedGold, 0,
                                  (i + 1) * 1000 * 10000LL});
        Seal(vx::kBountyDataFile, vx::WriteBountyData(templates_));
        Seal("VEXMORInfoQuest.VXD",
             vx::WriteInfoFileData({"Bring the lamp", "Bring the key", "Bring the ring"}));
    }
    std::vector<vx::BountyTemplate> templates_;
};

TEST_F(BountyTemplateTest, TemplatesAreReadAtTheirOffsets) {
    for (int i = 0; i < 3; ++i) {
        vx::BountyTemplate read;
        ASSERT_EQ(vx::qvReadBountyEntry(i, read), 0);
        EXPECT_EQ(read, templates_[static_cast<std::size_t>(i)]) << "template " << i;
    }
}

// The templates are 0 to 2, so 3 is past the end. The call still returns 0 and leaves the record
// untouched, which means that a result of 0 does not prove a template was read.
TEST_F(BountyTemplateTest, AnIndexBeyondTheTemplatesLeavesTheTemplateAsItWas) {
    vx::BountyTemplate read = templates_[1];
    EXPECT_EQ(vx::qvReadBountyEntry(3, read), 0);
    EXPECT_EQ(read, templates_[1]);
}

TEST_F(BountyTemplateTest, AnOffsetOutsideTheFileIsRefused) {
    // The file is ten bytes long: a count of one and two long values, 19 and 2000, both of which
    // point beyond it.
    Seal(vx::kBountyDataFile, ByteBuilder{}.I(1).L(19).L(2000).bytes);
    vx::BountyTemplate read = templates_[0];
    EXPECT_EQ(vx::qvReadBountyEntry(0, read), -2);
    EXPECT_EQ(read, templates_[0]);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_THAT(reports_[0], HasSubstr("' occurred in HALL:qvReadBountyEntry!"));
}

TEST_F(BountyTemplateTest, ABountyFromATemplateTakesItsFieldsAndQuestText) {
    const vx::BountyRecord b = vx::BountyFromTemplate(templates_[2]);
    EXPECT_EQ(b.Level, 3);
    EXPECT_EQ(b.WantedKind, vx::kWantedItem);
    EXPECT_EQ(b.WantedId, 42);
    EXPECT_EQ(b.OfferedKind, vx::kOfferedGold);
    EXPECT_EQ(b.Gold, 3000 * 10000LL);
    EXPECT_EQ(b.Text, "Bring the ring");
    EXPECT_EQ(b.ClaimedBy, "");
    EXPECT_EQ(b.Number, 0);
}

TEST_F(BountyTemplateTest, ATemplateIsPostedOncePerWorld) {
    // This follows the order a caller has to keep: check the index, read the template, add the
    // bounty, write the table, and list the number last. A number in the index is refused from
    // then on, so listing it first could lose a template whose bounty was not saved.
    auto post = [](int number) {
        if (vx::records::CheckBountyIndex(number)) return false;
        vx::BountyTemplate templ;
        if (vx::records::ReadBountyTemplate(number, templ) != 0) return false;
        vx::records::AddBountyFromTemplate(templ);
        EXPECT_EQ(vx::records::WriteBountyFile(), 0);
        vx::records::WriteBountyIndex(number);
        return true;
    };
    EXPECT_TRUE(post(1));
    EXPECT_FALSE(post(1));
    EXPECT_TRUE(post(2));
    EXPECT_EQ(ReadPlain(vx::kBountyIndexFile), ByteBuilder{}.I(1).I(2).bytes);
    ASSERT_EQ(vx::qvReadBountyFile(), 0);
    ASSERT_EQ(Table().size(), 2u);
    // Template 2 was posted after template 1 and so stands at the head after reading back.
    EXPECT_EQ(Table()[0].Text, "Bring the ring");
    EXPECT_EQ(Table()[1].Text, "Bring the key");
}

// The bounty members of the world's records, as the records service forwards them.
TEST_F(BountyTemplateTest, ANewWorldsBountyFileHoldsTheFirstTwoTemplates) {
    vx::RecordsService records;
    // The slot is declared after the service it points to, so it is destroyed first and does not
    // outlive the service.
    vx::ScopedService<vx::WorldRecordsLink> slot{records};
    vx::CreateBountyFile();
    ASSERT_EQ(vx::qvReadBountyFile(), 0);
    ASSERT_EQ(Table().size(), 2u);
    // Templates 0 and 1 are posted in that order, which puts item 41 before item 40. Their numbers
    // are not listed in an index, unlike those of templates posted later.
    EXPECT_EQ(Table()[0].WantedId, 41);
    EXPECT_EQ(Table()[1].WantedId, 40);
    EXPECT_FALSE(Exists(vx::kBountyIndexFile));
}

// ---- indexes --------------------------------------------------------------------------------

TEST_F(BountyFilesTest, AMissingBountyIndexListsNothingAndIsLeftEmpty) {
    EXPECT_FALSE(vx::qvCheckBountyIndex(0));
    ASSERT_TRUE(Exists(vx::kBountyIndexFile));
    EXPECT_TRUE(ReadPlain(vx::kBountyIndexFile).empty());
}

// Numbers in the index take two bytes each. Three bytes are one whole number and a stray 7, and
// appending to that would shift the numbers written afterwards, so the file is left as it was.
TEST_F(BountyFilesTest, ADamagedBountyIndexIsRefusedAndNotExtended) {
    WritePlain(vx::kBountyIndexFile, Bytes{1, 0, 7});
    vx::qvWriteBountyIndex(4);
    EXPECT_EQ(ReadPlain(vx::kBountyIndexFile), (Bytes{1, 0, 7}));
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_THAT(reports_[0], HasSubstr("odd number of bytes"));
    EXPECT_THAT(reports_[0], HasSubstr("' occurred in HALL:qvWriteBountyIndex!"));
}

struct ItemIndexCase {
    std::string name;
    bool connected;
    std::int16_t carried; // item number in member 0's pack, 0 none
    std::int16_t asked;
    bool found;
};

class ItemIndex : public BountyFilesTest, public testing::WithParamInterface<ItemIndexCase> {};

// Which source counts depends on the connection. Without one the sealed index decides and the pack
// is ignored, so a carried 77 is not found; with one the first member's pack decides and the
// listed 30 is not found.
TEST_P(ItemIndex, CountsWhatTheIndexOrTheFirstMemberHolds) {
    const auto& c = GetParam();
    Seal(vx::kItemIndexFile, ByteBuilder{}.I(30).I(31).bytes);
    auto& items = vx::RulesData().ItemTable;
    items.assign(3, vx::ItemRecord{});
    items[1].ItemID = 31;
    items[2].ItemID = 77;
    vx::Party().PartyCharacters.resize(2);
    // A slot holds a row of the item table, not an item number, and row 0 is a real row, so the
    // slots are set to -1 to carry nothing.
    for (auto& entry : vx::Party().PartyCharacters[0].Inventory)
        entry.TableIndex = -1;
    // Item 31 is in row 1 and item 77 in row 2. Slot 40 is used so that a search which stopped
    // after the first few slots would miss it.
    if (c.carried != 0) vx::Party().PartyCharacters[0].Inventory[40].TableIndex = c.carried == 31 ? 1 : 2;
    vx::Party().PartyCharacters[1].Inventory[0].TableIndex = 2; // another member's never counts
    users_.connected = c.connected;
    EXPECT_EQ(vx::qvCheckItemIndex(c.asked), c.found);
}
INSTANTIATE_TEST_SUITE_P(BountyFiles, ItemIndex,
                         testing::Values(ItemIndexCase{"LocalListed", false, 0, 30, true},
                                         ItemIndexCase{"LocalNotListed", false, 77, 77, false},
                                         ItemIndexCase{"ConnectedCarried", true, 77, 77, true},
                                         ItemIndexCase{"ConnectedListedButNotCarried", true, 0, 30, false},
                                         ItemIndexCase{"ConnectedCarriedBySomeoneElse", true, 31, 77, false}),
                         vxtest::ParamName{});

TEST_F(BountyFilesTest, AnEmptyOrMissingItemIndexListsNothing) {
    EXPECT_FALSE(vx::qvCheckItemIndex(5));
    WritePlain(vx::kItemIndexFile, {});
    EXPECT_FALSE(vx::qvCheckItemIndex(5));
    EXPECT_TRUE(reports_.empty());
}

// The second argument says whether the item is being listed (-1) or taken off (0). Taking 13 off
// must leave 12 in place.
TEST_F(BountyFilesTest, TheFoundItemsIndexReadsWhatItsWriterKept) {
    ASSERT_EQ(vx::qvWriteItemIndex(12, -1), 0);
    ASSERT_EQ(vx::qvWriteItemIndex(13, -1), 0);
    EXPECT_TRUE(vx::qvCheckItemIndex(13));
    ASSERT_EQ(vx::qvWriteItemIndex(13, 0), 0);
    EXPECT_FALSE(vx::qvCheckItemIndex(13));
    EXPECT_TRUE(vx::qvCheckItemIndex(12));
}

} // namespace
