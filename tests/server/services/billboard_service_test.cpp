// The billboard's messages as requests and answers: every sub-code, refusals, installation ids
// only for their own installation, withdrawals by poster, addressee, sender and anyone else, and
// an unknown bounty answered (27, 2).
#include "tests/server/services/services_fixture.hpp"

#include "client/rules/rules_tables.hpp"
#include "platform/vbrt/clock_random.hpp"

namespace billboard_service_test {

using namespace vx::server;
using Strings = std::vector<std::string>;

// Drives the billboard by dispatching raw request texts as one of three connections and reading
// what each connection was sent. SetUp stocks the shared billboard with one bounty and three
// personal messages; the exchange table then gives, row by row, a request, its exact answers and
// the counts left behind. Fields are joined by ~!: and start with the code 27 and a sub-code. This
// constant matches the time the tests' clock gives, so it fits both the stocked records and newly
// posted ones.
constexpr const char* kNow = "3/14/2026 3:09:26 PM";

class BillboardService : public vxtest::ServicesTest {
  protected:
    void SetUp() override {
        ServicesTest::SetUp();
        auto& items = vx::RulesData();
        // One item, with id 7, is counted as present, so a bounty naming 7 is accepted and one
        // naming 8 is refused.
        items.ItemTable.assign(2, vx::ItemRecord{});
        items.ItemTable[0].ItemID = 7;
        items.ItemCount = 1;
        auto& board = BillboardRecords();
        clsBounty bounty;
        bounty.SourceMessage = "Need a sword";
        bounty.WantedValue = 7;
        bounty.Offered = vx::BountyGoods::Gold;
        bounty.OfferedValue = 500;
        bounty.EMailAddress = "ann@example.org";
        bounty.BountyID = 100;
        bounty.SourceUserName = "Ann";
        bounty.SourceCharName = "Ann's hero";
        bounty.QVUID = "ID-Ann";
        bounty.Time = kNow;
        // The key is the id as text, and a withdrawal looks it up as sent: 0100 does not find the
        // bounty under 100.
        board.Bounties.Add(bounty, "100");
        board.PersonalMessages.Add(Personal(200, "Ann", "Bea", "Hi Bea"), "200");
        board.PersonalMessages.Add(Personal(201, "", "Bea", "From the admin"), "201");
        board.PersonalMessages.Add(Personal(202, "Bea", "Cid", "Hi Cid"), "202");
    }
    static clsPrivateMessage Personal(std::int32_t id, const std::string& from, const std::string& to,
                                      const std::string& text) {
        clsPrivateMessage p;
        p.DestCharName = to + "'s hero";
        p.DestUsername = to;
        p.DestCharQVUID = "ID-" + to;
        p.Message.MessageID = id;
        p.Message.Message = text;
        // An empty from makes an administrator's message without a sender id. No player matches as
        // its sender, so message 201 can be deleted by Bea, its addressee, but not by Ann.
        p.Message.UserName = from.empty() ? "#SERVER ADMINISTRATOR#" : from;
        p.Message.CharacterName = from.empty() ? "" : from + "'s hero";
        p.Message.QVUID = from.empty() ? "" : "ID-" + from;
        p.Message.Time = kNow;
        return p;
    }
};

// The default counts are what SetUp leaves behind, so a row gives its own only when the request
// adds or removes something.
struct Exchange {
    const char* name;
    int sender;
    std::string request;
    Strings answers;
    // What the billboard holds after: bounties, server messages, personal messages.
    std::int64_t bounties = 1;
    std::int64_t serverMessages = 0;
    std::int64_t personalMessages = 3;
};

class BillboardExchanges : public BillboardService, public testing::WithParamInterface<Exchange> {};

TEST_P(BillboardExchanges, AnswerTheSenderAlone) {
    const Exchange& x = GetParam();
    Dispatch(x.sender, x.request);
    EXPECT_EQ(Sent(x.sender), x.answers);
    for (int other = 1; other <= 3; ++other)
        if (other != x.sender) {
            EXPECT_EQ(Sent(other), Strings{}) << "connection " << other;
        }
    EXPECT_EQ(BillboardRecords().Bounties.Count(), x.bounties);
    EXPECT_EQ(BillboardRecords().ServerMessages.Count(), x.serverMessages);
    EXPECT_EQ(BillboardRecords().PersonalMessages.Count(), x.personalMessages);
}

// The expected text is split where the poster's installation id goes. Joined directly, the two
// parts leave an empty field there, which is what Bea gets; Ann gets ID-Ann between them.
const std::string kAnnsBounty = std::string("~!:ann@example.org~!:");
const std::string kAnnsBountyRest =
    "~!:1~!:500~!:Ann's hero~!:Need a sword~!:Ann~!:3/14/2026 3:09:26 PM~!:0~!:7~!:";
// These strings must stand above the table that uses them, because dynamic initialization within a
// file runs in order of definition.
const std::string kLong = std::string(kBillboardTextCap + 1, 'x');

// After sub-code 23 come the wanted kind and value, the offered kind and value, the text and an
// optional contact; kind 0 is an item and 1 is gold. So 0, 7, 1, 50 asks for item 7 and offers 50
// gold. A malformed post gets no answer, while a refused personal message gets 27, 26, 2 and an
// unknown bounty, or one posted by someone else, gets 27, 2.
const Exchange kExchanges[] = {
    {"BountiesWithoutThePostersIdForOthers", 2, "27~!:21", {"27~!:22~!:100" + kAnnsBounty + kAnnsBountyRest}},
    {"BountiesWithThePostersIdForThePoster",
     1,
     "27~!:21",
     {"27~!:22~!:100" + kAnnsBounty + "ID-Ann" + kAnnsBountyRest}},
    {"PostABounty", 2, "27~!:23~!:0~!:7~!:1~!:50~!:Want it", {"27~!:1"}, 2},
    {"PostABountyWithAContact", 2, "27~!:23~!:1~!:50~!:0~!:7~!:Want gold~!:bea@example.org", {"27~!:1"}, 2},
    {"ABountyWithTooFewFields", 2, "27~!:23~!:0~!:7~!:1~!:50", {}},
    {"ABountyForAnItemNoTableHolds", 2, "27~!:23~!:0~!:8~!:1~!:50~!:x", {}},
    {"ABountyOfAThirdKind", 2, "27~!:23~!:2~!:7~!:1~!:50~!:x", {}},
    {"ABountyForNoGold", 2, "27~!:23~!:0~!:7~!:1~!:0~!:x", {}},
    {"ABountyForGoldBeyondALong", 2, "27~!:23~!:0~!:7~!:1~!:99999999999~!:x", {}},
    {"ABountyOverItsCap", 2, "27~!:23~!:0~!:7~!:1~!:50~!:" + kLong, {}},
    {"MessagesForTheAddresseeOnly",
     2,
     "27~!:24",
     {"27~!:25~!:Ann's hero~!:~!:Hi Bea~!:3/14/2026 3:09:26 PM~!:Ann~!:200~!:",
      "27~!:25~!:~!:~!:From the admin~!:3/14/2026 3:09:26 PM~!:#SERVER ADMINISTRATOR#~!:201~!:"}},
    {"NoMessagesForAnn", 1, "27~!:24", {}},
    {"APersonalMessageByCharacterName", 1, "27~!:26~!:bea's HERO~!:~!:~!:Hello", {"27~!:26~!:1"}, 1, 0, 4},
    {"APersonalMessageByCharacterAndUserName",
     1,
     "27~!:26~!:Bea's hero~!:bea~!:~!:Hello",
     {"27~!:26~!:1"},
     1,
     0,
     4},
    {"APersonalMessageToAWrongUser", 1, "27~!:26~!:Bea's hero~!:Ann~!:~!:Hello", {"27~!:26~!:2"}},
    {"APersonalMessageToNoOne", 1, "27~!:26~!:Nobody~!:~!:~!:Hello", {"27~!:26~!:2"}},
    {"APersonalMessageToABlankId", 1, "27~!:26~!:Nobody~!:~!:   ~!:Hello", {"27~!:26~!:2"}},
    {"APersonalMessageWithTooFewFields", 1, "27~!:26~!:Bea's hero", {"27~!:26~!:2"}},
    {"APersonalMessageOverItsCap", 1, "27~!:26~!:Bea's hero~!:~!:~!:" + kLong, {"27~!:26~!:2"}},
    {"AMessageToTheAdministrator", 3, "27~!:27~!:Hello admin", {"27~!:1"}, 1, 1},
    {"AMessageToTheAdministratorOverItsCap", 3, "27~!:27~!:" + kLong, {}},
    {"APosterWithdrawsTheirBounty", 1, "27~!:28~!:100", {"27~!:1"}, 0},
    {"AnotherCannotWithdrawIt", 2, "27~!:28~!:100", {"27~!:2"}},
    {"AnUnknownBountyIsAnswered", 1, "27~!:28~!:999", {"27~!:2"}},
    {"AWithdrawalOfNoNumber", 1, "27~!:28~!:one", {}},
    {"AWithdrawalKeepsTheIdAsSent", 1, "27~!:28~!:0100", {"27~!:2"}},
    {"TheAddresseeDeletesAMessage", 2, "27~!:29~!:200", {"27~!:1"}, 1, 0, 2},
    {"TheSenderDeletesAMessage", 1, "27~!:29~!:200", {"27~!:1"}, 1, 0, 2},
    {"AnotherCannotDeleteIt", 3, "27~!:29~!:200", {"27~!:2"}},
    {"TheAdministratorsMessageIsTheAddressees", 2, "27~!:29~!:201", {"27~!:1"}, 1, 0, 2},
    {"NotAnyonesToDelete", 1, "27~!:29~!:201", {"27~!:2"}},
    {"AnUnknownMessageIsAnswered", 1, "27~!:29~!:999", {"27~!:2"}},
    {"AnotherSubCodeIsIgnored", 1, "27~!:99", {}},
};
INSTANTIATE_TEST_SUITE_P(Requests, BillboardExchanges, testing::ValuesIn(kExchanges),
                         [](const auto& test) { return test.param.name; });

TEST_F(BillboardService, AnEmptyBillboardSendsNothing) {
    // An empty list has no end marker, so the client hears nothing back.
    BillboardRecords().Bounties = {};
    Dispatch(1, "27~!:21");
    EXPECT_EQ(Sent(1), Strings{});
}

TEST_F(BillboardService, APostedBountyTakesThePostersRecordAndValuesRoundedHalfToEven) {
    // The scripted random number fixes the new bounty's id, which is why it can be fetched under a
    // known key below.
    vb::ScriptRandom({0.25F});
    Dispatch(2, "27~!:23~!:1~!:12.5~!:1~!:13.5~!:Gold for gold");
    ASSERT_EQ(BillboardRecords().Bounties.Count(), 2);
    const clsBounty& posted = BillboardRecords().Bounties.Item("391613358");
    // Halves go to the even neighbour: 12.5 becomes 12 and 13.5 becomes 14, where rounding up
    // would give 13 and 14.
    EXPECT_EQ(posted.WantedValue, 12);
    EXPECT_EQ(posted.OfferedValue, 14);
    EXPECT_EQ(posted.EMailAddress, "");
    EXPECT_EQ(posted.SourceMessage, "Gold for gold");
    EXPECT_EQ(posted.QVUID, "ID-Bea");
    EXPECT_EQ(posted.SourceCharName, "Bea's hero");
    EXPECT_EQ(posted.Time, kNow);
}

TEST_F(BillboardService, ADailyLimitRefusesTheNextPost) {
    Settings().Billboard.MessagePostsPerDay = 1;
    // Messages to the administrator and personal messages draw on one daily count, so the first
    // uses up the limit of 1 and the second is refused.
    Dispatch(1, "27~!:27~!:one");
    Dispatch(1, "27~!:26~!:Bea's hero~!:~!:~!:two");
    EXPECT_EQ(Sent(1), (Strings{"27~!:1", "27~!:26~!:2"}));
    EXPECT_TRUE(Logged("not recorded: the day's posts used up"));
}

TEST_F(BillboardService, APlayerWithoutAnIdPostsNothing) {
    // Ownership of a post rests on the installation id, so without one both kinds are dropped with
    // no answer.
    ServerUser(3)->QVUID = "";
    Dispatch(3, "27~!:27~!:hello");
    Dispatch(3, "27~!:23~!:0~!:7~!:1~!:50~!:x");
    EXPECT_EQ(Sent(3), Strings{});
    EXPECT_EQ(BillboardRecords().ServerMessages.Count(), 0);
}

} // namespace billboard_service_test
