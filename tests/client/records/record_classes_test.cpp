// The record classes: new objects hold nothing, and the billboard's texts of a bounty and a
// message.
#include "client/records/record_classes.hpp"
#include "client/records/record_replies.hpp"
#include "client/rules/rules_tables.hpp"
#include "tests/client/foundation/foundation_fixture.hpp"

#include <gtest/gtest.h>

namespace vxtest {
namespace {

// Checks the default state of the record classes, the billboard and message texts built from them,
// and the reset of the shared reply store. SetUp loads a small item table because a bounty names
// its goods by ItemID, which the text function must turn into a name. The text cases start from
// the same basic bounty and change a few fields, so a differing text points to the changed field.
class RecordClasses : public FoundationTest {
  protected:
    void SetUp() override {
        FoundationTest::SetUp();
        auto& items = vx::RulesData();
        items.ItemTable.assign(3, vx::ItemRecord{});
        items.ItemCount = 2;
        items.ItemTable[0].Name = "Long Sword";
        items.ItemTable[0].ItemID = 12;
        items.ItemTable[1].Name = "Ruby Ring";
        items.ItemTable[1].ItemID = 40;
    }

    // The starting point wants 500 Gold and offers ItemID 12, the Long Sword in row 0. The offered
    // value is an ID, not a row number.
    static vx::clsBounty Bounty() {
        vx::clsBounty bounty;
        bounty.Time = "1/2/2003 10:00:00";
        bounty.SourceCharName = "Ann";
        bounty.SourceUserName = "ann1";
        bounty.Wanted = vx::BountyGoods::Gold;
        bounty.WantedValue = 500;
        bounty.Offered = vx::BountyGoods::Item;
        bounty.OfferedValue = 12;
        return bounty;
    }
};

TEST_F(RecordClasses, NewObjectsHoldEmptyTextsAndZeros) {
    const vx::clsPrivateMessage message;
    EXPECT_EQ(message.Message.MessageID, 0);
    EXPECT_TRUE(message.Message.Message.empty());
    const vx::clsBounty bounty;
    EXPECT_EQ(bounty.Wanted, vx::BountyGoods::Item);
    EXPECT_EQ(bounty.BountyID, 0);
    EXPECT_FALSE(vx::clsStoryInfo{}.Exists);
    EXPECT_EQ(vx::clsGuildMaster{}.Experience, 0);
    EXPECT_EQ(vx::clsNewsInfo{}.NewsIndex, 0);
    EXPECT_EQ(vx::clsGuildLogEntry{}.EntryID, 0);
}

// change edits a fresh bounty in place, so no case sees another's edits.
struct BountyCase {
    const char* name;
    std::function<void(vx::clsBounty&)> change;
    std::string expected;
};

// Must stay above kBountyCases: both are built at start-up in the order they are defined, and the
// table copies this text into its expected strings.
const std::string kHead = "1/2/2003 10:00:00\r\nAnn (ann1) is seeking ";

const std::vector<BountyCase> kBountyCases = {
    {"gold for an item", [](vx::clsBounty&) {},
     kHead + "500 Gold\r\nIn return, they are offering Long Sword"},
    {"an item for gold",
     [](vx::clsBounty& b) {
         b.Wanted = vx::BountyGoods::Item;
         b.WantedValue = 40;
         b.Offered = vx::BountyGoods::Gold;
         b.OfferedValue = 75;
     },
     kHead + "Ruby Ring\r\nIn return, they are offering 75 Gold"},
    {"an unknown kind", [](vx::clsBounty& b) { b.Wanted = static_cast<vx::BountyGoods>(2); },
     kHead + "<UNKNOWN>\r\nIn return, they are offering Long Sword"},
    {"a comment kept as stored, an address",
     [](vx::clsBounty& b) {
         // Blanks around a real comment are kept, while the case below shows that a text of
         // nothing but blanks drops its whole section, heading included.
         b.SourceMessage = " quick ";
         b.EMailAddress = "a@b.c";
     },
     kHead + "500 Gold\r\nIn return, they are offering Long Sword\r\n\r\nAdditional Comments: \r\n quick "
             "\r\n\r\nEmail Address: a@b.c"},
    {"a comment and an address of blanks are left out",
     [](vx::clsBounty& b) {
         b.SourceMessage = "   ";
         b.EMailAddress = " ";
     },
     kHead + "500 Gold\r\nIn return, they are offering Long Sword"},
};

TEST_F(RecordClasses, DescribesABountyAsTheBillboardShowsIt) {
    for (const auto& c : kBountyCases) {
        SCOPED_TRACE(c.name);
        vx::clsBounty bounty = Bounty();
        c.change(bounty);
        EXPECT_EQ(vx::modmpGetBountyInfo(bounty), c.expected);
    }
    EXPECT_TRUE(reports.empty());
}

TEST_F(RecordClasses, ABountyOnAnItemNoTableHoldsIsReportedAndDescribedAsNothing) {
    vx::clsBounty bounty = Bounty();
    // No row has ItemID 99. The wanted gold could still be described, but the result must be
    // empty, not half a text.
    bounty.OfferedValue = 99;
    EXPECT_EQ(vx::modmpGetBountyInfo(bounty), "");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find(")frmServerBillboard:modmpGetBountyInfo!"), std::string::npos) << reports[0];
    // rfind with start 0 matches at the very beginning or not at all, so this is a prefix check.
    EXPECT_EQ(reports[0].rfind("Error '", 0), 0u);
}

TEST_F(RecordClasses, AMessageReadsSentOnFromThenItsTextUntrimmed) {
    vx::clsBaseMessage message;
    message.CharacterName = "Ann";
    message.UserName = "ann1";
    message.Message = " hello ";
    // With no time set the heading still appears and breaks off after "Sent on ".
    EXPECT_EQ(vx::modmpGetMessageString(message), "Sent on \r\nFrom Ann (ann1)\r\n\r\n hello ");
    message.Time = "today";
    // 8 characters of "Sent on ", 5 of "today" and 2 of line break make the 15 compared.
    EXPECT_EQ(vx::modmpGetMessageString(message).substr(0, 15), "Sent on today\r\n");
}

TEST_F(RecordClasses, TheRepliesStartEmptyAndAreResetWithTheSession) {
    auto& replies = vx::RecordReplies();
    // Every field checked below first gets a value unlike its reset value, so a field the reset
    // missed would show.
    replies.HallReplyCategory = vx::kReplyWaiting;
    replies.BillboardBounties["7"].BountyID = 7;
    replies.MonsterLibraryReply.resize(2);
    replies.CurrentStoryReply = 4;
    replies.NewsCountReply = 9;
    replies.StoryInfoCache["4"].Exists = true;
    replies.NewsInfoCache["2"].NewsString = "news";
    vx::ResetStateObject(vx::GameStateObject::Session);
    // Read through the reference taken before the reset, so the store must be cleared in place.
    // Resting values differ by field: 0 here, -2 for the story and -1 for the news count.
    EXPECT_EQ(replies.HallReplyCategory, 0);
    EXPECT_EQ(replies.CurrentStoryReply, -2) << "no answer carries the open mark";
    EXPECT_EQ(replies.NewsCountReply, -1);
    EXPECT_TRUE(replies.StoryInfoCache.empty());
    EXPECT_TRUE(replies.NewsInfoCache.empty());
    EXPECT_TRUE(replies.BillboardBounties.empty());
    EXPECT_TRUE(replies.MonsterLibraryReply.empty());
}

} // namespace
} // namespace vxtest
