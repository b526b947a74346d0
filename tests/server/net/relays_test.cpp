// The relays between players: what reaches the target for each code, every check that refuses
// one, the pairing of answers with open requests, their expiry and their bound, and the record
// of a gift.
#include "server/net/relays.hpp"
#include "server/records/board_records.hpp"

#include "client/rules/item_record.hpp"
#include "client/rules/rules_tables.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "tests/server/net/net_fixture.hpp"
#include "tests/support/param_name.hpp"

namespace {

using namespace vx::server;
using vxtest::Narrow;
using vxtest::Wide;
using Strings = std::vector<std::string>;

constexpr std::int16_t kSword = 7;

// A 62-byte inventory entry of the item kind `itemId`, as units.
std::u16string Entry(std::int16_t itemId) {
    // The kind goes into bytes 6 and 7, low byte first: 7 becomes 0x07 and 0x00. The remaining
    // bytes keep the filler 0x41.
    std::vector<std::uint8_t> bytes(vx::kInventoryEntryMemorySize, 0x41);
    bytes[6] = static_cast<std::uint8_t>(itemId & 0xFF);
    bytes[7] = static_cast<std::uint8_t>((itemId >> 8) & 0xFF);
    return vx::BytesToUnits(bytes);
}

// The recorded transfers as "giver>receiver: description".
Strings Recorded() {
    Strings records;
    for (const clsTransaction& t : BoardRecords().RecordedTransfers)
        records.push_back(t.SourceName + ">" + t.DestName + ": " + t.Description);
    return records;
}

// Connections 2 and 3 are logged in and trade with each other. Connection 1 is connected but not
// logged in, which makes it both a bystander and a target that must be refused.
class Relays : public vxtest::NetTest {
  protected:
    void SetUp() override {
        NetTest::SetUp();
        vx::ItemRecord sword;
        sword.ItemID = kSword;
        sword.Name = "Short Sword";
        // The table holds one record more than ItemCount admits, so the sword is the one kind that
        // exists and an entry of kind 8 is refused.
        vx::RulesData().ItemTable = {sword, vx::ItemRecord{}};
        vx::RulesData().ItemCount = 1;
        Connect(1);
        Connect(2);
        Connect(3);
        LogIn(2, "Bea");
        LogIn(3, "Cal");
        // Connecting and logging in may send messages of their own. Dropping them lets a test
        // compare everything a connection received with an exact list.
        ClearSent();
        ResetBoardRecords();
    }
    void TearDown() override {
        // The records are reached through a free function and not held by the fixture, so they are
        // emptied here as well, or the next test could find them.
        ResetBoardRecords();
        NetTest::TearDown();
    }
    // Hands the payload over as if `sender` had sent it and returns the outcome directly, so these
    // tests need no pass over the receive queue.
    MessageOutcome Relay(int sender, std::u16string_view payload) { return DispatchUnits(sender, payload); }
};

struct RewriteCase {
    const char* name;
    std::u16string request;  // from 3 to 2, opened first; empty: none
    std::u16string received; // from 2
    std::u16string sent;     // what 3 receives last
};

// A request keeps its shape and has the target's id replaced by the sender's: 12 with 3 and 50,
// sent by 2, arrives as 12 with 2 and 50. An answer loses its first field and gets the sender's id
// at the end: 13 with 3, 1 and 50 arrives as 13 with 1, 50 and 2. Code 24 passes two fields and
// ends in a separator, whatever follows them.
const RewriteCase kRewriteCases[] = {
    {"Gold", u"", u"12~!:3~!:50", u"12~!:2~!:50"},
    {"Item", u"", u"14~!:3~!:" + Entry(kSword), u"14~!:2~!:" + Entry(kSword)},
    {"Raise", u"", u"16~!:3~!:4", u"16~!:2~!:4"},
    {"PickUp", u"", u"18~!:3~!:a~!:b~!:c", u"18~!:2~!:a~!:b~!:c"},
    {"PickUpWithoutFields", u"", u"18~!:3", u"18~!:2"},
    {"SpellKeepsTwoFields", u"", u"24~!:3~!:a~!:b~!:c", u"24~!:2~!:a~!:b~!:"},
    {"SpellLeavesTheWholePartyFlagBehind", u"", u"24~!:3~!:12~!:3~!:True", u"24~!:2~!:12~!:3~!:"},
    // A field the server checks passes on as it was written all the same.
    {"GoldAsWritten", u"", u"12~!:3~!:050", u"12~!:2~!:050"},
    {"GoldAnswerAsWritten", u"12~!:2~!:50", u"13~!:3~!:x~!:050", u"13~!:x~!:050~!:2"},
    {"GoldAnswer", u"12~!:2~!:50", u"13~!:3~!:1~!:50", u"13~!:1~!:50~!:2"},
    {"GoldAnswerOfLess", u"12~!:2~!:50", u"13~!:3~!:2~!:0", u"13~!:2~!:0~!:2"},
    {"ItemAnswer", u"14~!:2~!:" + Entry(kSword), u"15~!:3~!:1", u"15~!:1~!:2"},
    {"RaiseAnswer", u"16~!:2~!:0", u"17~!:3~!:1~!:x", u"17~!:1~!:2"},
    {"PickUpAnswer", u"18~!:2", u"19~!:3~!:1", u"19~!:1~!:2"},
    {"SpellAnswer", u"24~!:2~!:a~!:b", u"25~!:3~!:1", u"25~!:1~!:2"},
};

class Rewrite : public Relays, public testing::WithParamInterface<RewriteCase> {};

TEST_P(Rewrite, TheTargetReceivesTheSendersIdInItsPlace) {
    const RewriteCase& c = GetParam();
    // An answer is served only while a request from its target is open, so the answer rows open
    // one first. That request goes to 2 and does not disturb what 3 receives.
    if (!c.request.empty()) {
        ASSERT_EQ(Relay(3, c.request), MessageOutcome::Served);
    }
    EXPECT_EQ(Relay(2, c.received), MessageOutcome::Served);
    // Guards back() on an empty list, which would be undefined.
    ASSERT_FALSE(Sent(3).empty());
    EXPECT_EQ(Sent(3).back(), Narrow(c.sent));
    EXPECT_TRUE(Sent(1).empty());
}
INSTANTIATE_TEST_SUITE_P(Relays, Rewrite, testing::ValuesIn(kRewriteCases), vxtest::ParamName());

struct RefusalCase {
    const char* name;
    std::u16string request;  // from 3 to 2 first; empty: none
    std::u16string received; // from 2
    const char* reason;
};

// The reasons also show the order of the checks: fields first, then the target, then the open
// request. That is why the answer sent to 1 fails on the log-in and not on the pairing. The target
// 32771 lies above 32767, the largest signed 16-bit number. The two item rows of wrong length are
// off by a single unit each way.
const RefusalCase kRefusalCases[] = {
    {"ToItsSender", u"", u"16~!:2~!:1", "a relay to its own sender"},
    {"ToAConnectionNotLoggedIn", u"", u"16~!:1~!:1", "its target is not logged in"},
    {"ToNoConnection", u"", u"16~!:9~!:1", "its target is not logged in"},
    {"TargetNoNumber", u"", u"16~!:3x~!:1", "field 1 cannot be read"},
    {"TargetWithBlanks", u"", u"16~!: 3~!:1", "field 1 cannot be read"},
    {"TargetZero", u"", u"16~!:0~!:1", "field 1 cannot be read"},
    {"TargetBeyondSixteenBits", u"", u"16~!:32771~!:1", "field 1 cannot be read"},
    // Every field is read before the target is looked at.
    {"NoGoldToItsSender", u"", u"12~!:2~!:0", "field 2 cannot be read"},
    {"NoGold", u"", u"12~!:3~!:0", "field 2 cannot be read"},
    {"NegativeGold", u"", u"12~!:3~!:-5", "field 2 cannot be read"},
    {"GoldNoNumber", u"", u"12~!:3~!:5.5", "field 2 cannot be read"},
    {"GoldMissing", u"", u"12~!:3", "field 2 cannot be read"},
    {"ItemOfNoKind", u"", u"14~!:3~!:" + Entry(8), "an item that does not exist"},
    {"ItemShort", u"", u"14~!:3~!:" + Entry(kSword).substr(1), "field 2 cannot be read"},
    {"ItemLong", u"", u"14~!:3~!:" + Entry(kSword) + u"x", "field 2 cannot be read"},
    {"RaiseWithoutField", u"", u"16~!:3", "field 2 cannot be read"},
    {"SpellWithOneField", u"", u"24~!:3~!:a", "field 3 cannot be read"},
    {"AnswerWithoutRequest", u"", u"13~!:3~!:1~!:5", "no open request it answers"},
    {"AnswerOfAnotherKind", u"16~!:2~!:1", u"13~!:3~!:1~!:5", "no open request it answers"},
    {"AnswerToAnotherRequester", u"16~!:2~!:1", u"17~!:1~!:1", "its target is not logged in"},
    {"MoreGoldThanAsked", u"12~!:2~!:50", u"13~!:3~!:1~!:51", "more gold than was asked"},
    {"GoldAnswerNoNumber", u"12~!:2~!:50", u"13~!:3~!:1~!:lots", "field 3 cannot be read"},
    {"GoldAnswerWithoutAmount", u"12~!:2~!:50", u"13~!:3~!:1", "field 3 cannot be read"},
    {"GoldAnswerOfLessThanNone", u"12~!:2~!:50", u"13~!:3~!:1~!:-1", "field 3 cannot be read"},
    {"AnswerWithoutStatus", u"16~!:2~!:1", u"17~!:3", "field 2 cannot be read"},
    {"AnswerTargetNoNumber", u"18~!:2", u"19~!:3x~!:1", "field 1 cannot be read"},
};

class Refusal : public Relays, public testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusal, NothingIsRelayedRecordedOrUsedUp) {
    const RefusalCase& c = GetParam();
    // Recording is on, so an empty record list comes from the refusal and not from the switch.
    Options().RecordTransactions = -1;
    if (!c.request.empty()) {
        ASSERT_EQ(Relay(3, c.request), MessageOutcome::Served);
    }
    // Counted after the request was opened: a refused answer must leave it open, and a refused
    // request must not add one.
    const auto requests = NetState().requests.size();
    // Without this the request's own relay to 2 would still be in socket.sent, which has to be
    // empty below for every connection, the sender included.
    ClearSent();
    ResetBoardRecords();
    EXPECT_EQ(Relay(2, c.received), MessageOutcome::Refused);
    EXPECT_TRUE(socket.sent.empty());
    EXPECT_TRUE(Recorded().empty());
    EXPECT_EQ(NetState().requests.size(), requests);
    const std::string line = Lines().back();
    EXPECT_NE(line.find(std::string("refused: ") + c.reason), std::string::npos) << line;
}
INSTANTIATE_TEST_SUITE_P(Relays, Refusal, testing::ValuesIn(kRefusalCases), vxtest::ParamName());

TEST_F(Relays, EachAnswerUsesOneRequest) {
    // The two requests differ in their last field, but an answer names only the requester. Either
    // answer therefore pairs with either request, and 3 receives the same text twice.
    ASSERT_EQ(Relay(3, u"16~!:2~!:0"), MessageOutcome::Served);
    ASSERT_EQ(Relay(3, u"16~!:2~!:1"), MessageOutcome::Served);
    EXPECT_EQ(Relay(2, u"17~!:3~!:1"), MessageOutcome::Served);
    EXPECT_EQ(Relay(2, u"17~!:3~!:1"), MessageOutcome::Served);
    EXPECT_EQ(Relay(2, u"17~!:3~!:1"), MessageOutcome::Refused) << "two asked, two answered";
    EXPECT_EQ(Sent(3), (Strings{"17~!:1~!:2", "17~!:1~!:2"}));
}

TEST_F(Relays, OnlyTheAskedConnectionAnswers) {
    ASSERT_EQ(Relay(3, u"16~!:2~!:0"), MessageOutcome::Served);
    // Logged in, so that a missing log-in is ruled out as the reason for the refusal. The answer
    // from 2 afterwards shows that the refused one did not use up the request.
    LogIn(1, "Ada");
    EXPECT_EQ(Relay(1, u"17~!:3~!:1"), MessageOutcome::Refused);
    EXPECT_EQ(Relay(2, u"17~!:3~!:1"), MessageOutcome::Served);
}

TEST_F(Relays, OpenRequestsExpire) {
    ASSERT_EQ(Relay(3, u"12~!:2~!:10"), MessageOutcome::Served);
    // With a lifetime of L seconds, the request of 10 is opened at 0 and that of 20 at L - 1.
    // After the next advance the clock stands at L + 1: the first is past its lifetime and the
    // second is two seconds old.
    vb::AdvanceClock(static_cast<double>(Limits().requestSeconds) - 1);
    ASSERT_EQ(Relay(3, u"12~!:2~!:20"), MessageOutcome::Served);
    vb::AdvanceClock(2);
    // Had the request of 10 still been open, the answer would pair with it and ask too much.
    EXPECT_EQ(Relay(2, u"13~!:3~!:1~!:15"), MessageOutcome::Served);
    EXPECT_EQ(Relay(2, u"13~!:3~!:1~!:1"), MessageOutcome::Refused) << "none is left open";
}

TEST_F(Relays, ARequesterHoldsOnlySoManyOpenRequests) {
    Limits().openRequests = 3;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Relay(3, u"16~!:2~!:0"), MessageOutcome::Served);
    EXPECT_EQ(Relay(3, u"16~!:2~!:0"), MessageOutcome::Refused);
    EXPECT_NE(Lines().back().find("too many open requests"), std::string::npos);
    // The bound counts by requester and not by target or in total: 3 has used up its three places
    // while 2 can still ask.
    EXPECT_EQ(Relay(2, u"16~!:3~!:0"), MessageOutcome::Served) << "another requester has its own";
    EXPECT_EQ(Relay(2, u"17~!:3~!:1"), MessageOutcome::Served);
    EXPECT_EQ(Relay(3, u"16~!:2~!:0"), MessageOutcome::Served) << "an answer frees one";
}

TEST_F(Relays, AnEndedConnectionTakesItsRequestsAlong) {
    // One request made by 3 and one made to 3, so both directions have to be removed when it ends.
    ASSERT_EQ(Relay(3, u"16~!:2~!:0"), MessageOutcome::Served);
    ASSERT_EQ(Relay(2, u"18~!:3"), MessageOutcome::Served);
    TerminateConnection(3);
    EXPECT_TRUE(NetState().requests.empty());
}

TEST_F(Relays, GiftsAreRecordedWhileRecordingIsOn) {
    // The same gift is sent with recording off and then on. Both are relayed, but only the second
    // is recorded.
    EXPECT_EQ(Relay(2, u"12~!:3~!:50"), MessageOutcome::Served);
    EXPECT_TRUE(Recorded().empty());
    Options().RecordTransactions = -1;
    EXPECT_EQ(Relay(2, u"12~!:3~!:50"), MessageOutcome::Served);
    EXPECT_EQ(Relay(2, u"14~!:3~!:" + Entry(kSword)), MessageOutcome::Served);
    // Served like the gifts but absent from the records below, since a relay of code 16 gives
    // nothing away.
    EXPECT_EQ(Relay(2, u"16~!:3~!:1"), MessageOutcome::Served);
    EXPECT_EQ(Recorded(), (Strings{"Bea>Cal: Gave 50 Gold", "Bea>Cal: Gave Item Short Sword"}));
}

TEST_F(Relays, AnItemEntryHoldingTheSeparatorPassesWhole) {
    std::vector<std::uint8_t> bytes = vx::UnitsToBytes(Entry(kSword));
    const std::vector<std::uint8_t> separator = vx::UnitsToBytes(vx::kFieldSeparator);
    // Offset 20 lies behind the kind in bytes 6 and 7, so the entry still names the sword.
    // Splitting the message at each separator would cut the entry here, so its field has to be
    // taken as the whole rest.
    std::copy(separator.begin(), separator.end(), bytes.begin() + 20);
    const std::u16string entry = vx::BytesToUnits(bytes);
    EXPECT_EQ(Relay(2, u"14~!:3~!:" + entry), MessageOutcome::Served);
    EXPECT_EQ(Sent(3), Strings{Narrow(u"14~!:2~!:" + entry)});
}

} // namespace
