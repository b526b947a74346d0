// The recorders: what a transfer and a chat line keep of their connections' users, the line a
// transfer puts in the main window's list, and a missing user recorded as unknown and reported
// while recording stays on.
#include "server/net/recording.hpp"
#include "server/records/board_records.hpp"

#include "tests/server/net/net_fixture.hpp"
#include "tests/support/param_name.hpp"

namespace recording_test {

using namespace vx::server;

// One call of monRecordTransaction with its three arguments, the result it must return, and the
// record and list line it must leave behind.
struct TransferCase {
    std::string name;
    std::int32_t source;
    std::int32_t dest;
    std::string description;
    // The expected return value. Its opposite decides whether an error must have been logged.
    bool known;
    clsTransaction recorded; // Time left empty: it is the clock's
    // Looked up behind " -- " inside the list entry, so whatever stands before that mark is not
    // compared.
    std::string listLine;
};

// Connections 2 and 3 are the users the fixture logs in, and 9 never connects, so a row with 9 has
// a missing side. The store is no connection either, yet it counts as known: it is recorded as
// STORE with an empty QVUID.
const TransferCase kTransferCases[] = {
    {"GoldGift", 2, 3, "Gave 50 Gold", true,
     clsTransaction{"Bea", "QV-2", "Cal", "QV-3", "Gave 50 Gold", "", "Bea's hero", "Cal's hero"},
     "Bea's hero Gave 50 Gold to Cal's hero"},
    {"StorePurchase", 2, kStoreConnection, "Purchased the item Sword ((u))", true,
     clsTransaction{"Bea", "QV-2", "STORE", "", "Purchased the item Sword ((u))", "", "Bea's hero", "STORE"},
     "Bea's hero Purchased the item Sword ((u)) to STORE"},
    {"ReceiverGone", 2, 9, "Gave 5 Gold", false,
     clsTransaction{"Bea", "QV-2", "<unknown>", "", "Gave 5 Gold", "", "Bea's hero", "<unknown>"},
     "Bea's hero Gave 5 Gold to <unknown>"},
    {"GiverGone", 9, 3, "Gave Item Sword", false,
     clsTransaction{"<unknown>", "", "Cal", "QV-3", "Gave Item Sword", "", "<unknown>", "Cal's hero"},
     "<unknown> Gave Item Sword to Cal's hero"},
};

class Recording : public vxtest::NetTest {
  protected:
    void SetUp() override {
        NetTest::SetUp();
        for (const int id : {2, 3}) {
            // Connect must come first, because it creates the user record that the next line
            // dereferences.
            Connect(id);
            ServerUser(id)->QVUID = "QV-" + std::to_string(id);
        }
        LogIn(2, "Bea");
        LogIn(3, "Cal");
        // Minus one is Visual Basic's True. The tests compare with exactly this value afterwards
        // to show that a failed recording left the switch alone.
        Options().RecordTransactions = -1;
        Options().RecordMessages = -1;
    }
    bool ErrorReported() const { return Logged("ERROR: "); }
};

class TransferRecording : public Recording, public testing::WithParamInterface<TransferCase> {};

TEST_P(TransferRecording, KeepsBothSidesNamesAndListsTheTransfer) {
    const TransferCase& c = GetParam();
    EXPECT_EQ(monRecordTransaction(c.source, c.dest, c.description), c.known);
    auto& recorded = BoardRecords().RecordedTransfers;
    ASSERT_EQ(recorded.Count(), 1) << "a transfer is recorded even with a side unknown";
    // A copy, so that its time can be checked against the clock and then cleared. What remains
    // compares with the table's record in a single equality, and the stored record keeps its time.
    clsTransaction t = recorded.Item(1);
    EXPECT_EQ(t.Time, RecordTimeNow());
    t.Time.clear();
    EXPECT_EQ(t, c.recorded);
    // Stops here on an empty list, since front() below would be undefined.
    ASSERT_FALSE(vx::server::Logs().messages.empty());
    EXPECT_NE(vx::server::Logs().messages.front().find(" -- " + c.listLine), std::string::npos)
        << vx::server::Logs().messages.front();
    EXPECT_EQ(ErrorReported(), !c.known);
    EXPECT_EQ(Options().RecordTransactions, -1) << "recording never switches itself off";
}
INSTANTIATE_TEST_SUITE_P(Recording, TransferRecording, testing::ValuesIn(kTransferCases),
                         vxtest::ParamName());

TEST_F(Recording, AChatLineKeepsItsSpeakersNamesAndAGoneSpeakerIsRecordedUnknown) {
    // A name of two characters, the first a null. Handling it as a C string would cut it to
    // nothing, so this shows that the length is carried along.
    ServerUser(3)->CharName = std::string(1, '\0') + "x";
    EXPECT_TRUE(RecordMessage(2, "Bea's hero -- \"hello\""));
    EXPECT_TRUE(RecordMessage(3, "<Cal> waves"));
    // Checked before the third call, so that the error found afterwards belongs to the missing
    // speaker 9 and not to one of the first two lines.
    EXPECT_FALSE(ErrorReported());
    EXPECT_FALSE(RecordMessage(9, "gone -- \"?\""));
    EXPECT_TRUE(ErrorReported());
    EXPECT_EQ(Options().RecordMessages, -1);
    auto& lines = BoardRecords().MonitoredMessages;
    ASSERT_EQ(lines.Count(), 3);
    const vx::clsBaseMessage& bea = lines.Item(1);
    EXPECT_EQ(bea.UserName, "Bea");
    EXPECT_EQ(bea.CharacterName, "Bea's hero");
    EXPECT_EQ(bea.QVUID, "QV-2");
    EXPECT_EQ(bea.Message, "Bea's hero -- \"hello\"");
    EXPECT_EQ(bea.Time, RecordTimeNow());
    EXPECT_EQ(bea.MessageID, 0);
    EXPECT_EQ(lines.Item(2).CharacterName, std::string(1, '\0') + "x") << "the record's value, unchanged";
    EXPECT_EQ(lines.Item(3).UserName, "<unknown>");
    EXPECT_EQ(lines.Item(3).QVUID, "");
}

TEST_F(Recording, AfterAnUnknownSideTheNextGiftIsRecordedAsUsual) {
    EXPECT_FALSE(monRecordTransaction(2, 9, "Gave 1 Gold"));
    EXPECT_TRUE(monRecordTransaction(2, 3, "Gave 2 Gold"));
    // Both calls count, the one that returned false as well, so the complete gift is item 2.
    ASSERT_EQ(BoardRecords().RecordedTransfers.Count(), 2);
    EXPECT_EQ(BoardRecords().RecordedTransfers.Item(2).DestName, "Cal");
}

struct StoreTextCase {
    std::string name;
    StoreGoods goods;
    bool sold;
    int column;
    std::string text;
};

// Each pairing of goods and direction appears once, each with another column, so four rows cover
// the four wordings and the four marks: 0 gives (u), 1 (g), 2 (n) and 3 (e).
const StoreTextCase kStoreTextCases[] = {
    {"ItemBought", StoreGoods::Item, false, 0, "Purchased the item Sword ((u))"},
    {"ItemSoldHasNoBlank", StoreGoods::Item, true, 1, "Sold the item Sword((g))"},
    {"MonsterBought", StoreGoods::Monster, false, 2, "Purchased the monster Sword ((n))"},
    {"MonsterSold", StoreGoods::Monster, true, 3, "Sold the monster Sword ((e))"},
};

class StoreTexts : public testing::TestWithParam<StoreTextCase> {};

TEST_P(StoreTexts, NameTheTradeAndTheColumnsMark) {
    const StoreTextCase& c = GetParam();
    EXPECT_EQ(StoreTradeText(c.goods, c.sold, "Sword", c.column), c.text);
}
INSTANTIATE_TEST_SUITE_P(Recording, StoreTexts, testing::ValuesIn(kStoreTextCases), vxtest::ParamName());

TEST(StoreTextColumns, OutsideTheFourAreRefused) {
    // The columns run from 0 to 3, so 4 and -1 are the nearest values outside on either side.
    EXPECT_THROW(StoreTradeText(StoreGoods::Item, false, "Sword", 4), vb::RuntimeError);
    EXPECT_THROW(StoreTradeText(StoreGoods::Monster, true, "Sword", -1), vb::RuntimeError);
}

} // namespace recording_test
