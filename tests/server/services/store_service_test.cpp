// The shared stores' trades: a trade table from three logged-in players' point of view (what
// each receives and in what order, the stock afterwards, the recorded text and the data
// manager's refresh), and the stock lists.
#include "server/records/board_records.hpp"
#include "server/services/store_service.hpp"
#include "tests/server/net/net_fixture.hpp"
#include "tests/support/param_name.hpp"

#include "client/data/game_tables.hpp"
#include "client/foundation/message_units.hpp"
#include "client/rules/record_forms.hpp"
#include "client/rules/rules_tables.hpp"

#include <ostream>
#include <vector>

namespace store_service_test {

using namespace vx::server;
using vx::StoreStockEntry;

// Every send in the order made, over the fixture's socket.
class OrderedSockets : public ServerControl {
  public:
    explicit OrderedSockets(vxtest::SocketStandIn& inner) : inner_(inner) {}
    bool Connected(int id) override { return inner_.Connected(id); }
    // The id is noted before the send is passed on, so the order holds attempts, whatever the
    // inner socket answers.
    bool Send(int id, const std::vector<std::uint8_t>& bytes) override {
        order.push_back(id);
        return inner_.Send(id, bytes);
    }
    void Close(int id) override { inner_.Close(id); }
    std::string RemoteAddress(int id) override { return inner_.RemoteAddress(id); }
    void PauseReading(int id, bool on) override { inner_.PauseReading(id, on); }
    std::vector<int> order;

  private:
    // Held by reference: the wrapped socket has to outlive this object. The fixture meets that
    // because the socket belongs to its base class.
    vxtest::SocketStandIn& inner_;
};

// Stands in for the data manager's window and keeps the kinds it was told to refresh: 0 for the
// item store, 1 for the companion store.
class RecordingDataManager : public DataManagerWindow {
  public:
    void UpdateStore(int kind) override { updates.push_back(kind); }
    std::vector<int> updates;
};

// The entry's memory bytes as UTF-16 units, two bytes to a unit: seven 16-bit numbers give seven
// units. Notices and lists carry entries in this form.
std::u16string Units(const StoreStockEntry& entry) {
    return vx::BytesToUnits(vx::ToMemoryBytes(entry));
}

// The connection that trades in the table's cases, sales included. It is Ann's, the first one that
// SetUp logs in.
constexpr int kBuyer = 1;

// Three logged-in players on connections 1 to 3 and two small stores whose rows each set up one
// edge: a last piece, a full count, a bought-out kind, a row out of range. The case table relies
// on these exact numbers, so a changed row here changes expected entries there.
class StoreTest : public vxtest::NetTest {
  protected:
    void SetUp() override {
        NetTest::SetUp();
        InstallStoreHandler();
        int id = 1;
        for (const char* name : {"Ann", "Bea", "Cid"}) {
            Connect(id);
            LogIn(id, name);
            ServerUser(id)->QVUID = std::string("ID-") + name;
            ++id;
        }
        Options().RecordTransactions = -1;

        // Item kinds 0 to 4 (row 2 kept out of the store), a stock table two rows longer.
        auto& rules = vx::RulesData();
        rules.ItemCount = 5;
        rules.ItemTable.assign(6, vx::ItemRecord{});
        const char* items[] = {"Nothing", "Dagger", "Black Blade", "Shield", "Helm"};
        for (std::size_t row = 0; row < 5; ++row)
            rules.ItemTable[row].Name = items[row];
        // The mark that keeps row 2 out of the store: a sale of this kind is told and recorded,
        // but its count stays at 3.
        rules.ItemTable[2].Cursed = 1;
        auto& tables = vx::Tables();
        tables.StoreStock.assign(7, StoreStockEntry{});
        tables.StoreStock[1] = {1, 101, {1, 0, 0, 0, 0}};
        tables.StoreStock[2] = {2, 102, {3, 0, 0, 0, 0}};
        // Nine pieces is the most an item count reaches through a sale, so variant 0 is full here,
        // while variant 1 holds one last piece to buy.
        tables.StoreStock[3] = {3, 103, {9, 1, 0, 0, 0}};
        // An index of -1 marks a kind that is bought out. A later sale puts the row number back.
        tables.StoreStock[4] = {-1, 104, {0, 0, 0, 0, 0}};
        // Row 6 has a piece in stock although the item kinds end at 4. A purchase there can
        // therefore fail on the row alone and not on an empty count.
        tables.StoreStock[6] = {6, 106, {1, 0, 0, 0, 0}};

        // Monster kinds 0 to 4, names padded as the table keeps them; a stock table one row
        // shorter.
        tables.monsters.MonsterCount = 5;
        tables.monsters.MonsterTable.assign(6, vx::MonsterTableEntry{});
        const char* monsters[] = {"Nobody", "Wolf", "Bat", "Imp", "Troll"};
        for (std::size_t row = 0; row < 5; ++row)
            tables.monsters.MonsterTable[row].Name = std::string(monsters[row]) + "    ";
        // Monster kind 4 exists but has no stock row, so a trade in row 4 tests the bound of the
        // stock table rather than that of the monster table.
        tables.CompanionStoreStock.assign(4, StoreStockEntry{});
        // 32767 is the largest 16-bit count; one more sale of variant 3 would overflow it.
        tables.CompanionStoreStock[1] = {1, 7, {1, 0, 0, 32767, 0}};
        tables.CompanionStoreStock[2] = {-1, 8, {0, 0, 0, 0, 0}};
        tables.CompanionStoreStock[3] = {3, 9, {0, 0, 1, 0, 0}};
        // The logins above may have sent messages of their own. Both records are emptied so that
        // the tests see nothing but what their own dispatches send.
        ClearSent();
        ordered.order.clear();
    }

    OrderedSockets ordered{socket};
    vx::ScopedService<ServerControl> orderedSlot{ordered};
    RecordingDataManager manager;
    vx::ScopedService<DataManagerWindow> managerSlot{manager};
};

enum class Answer {
    Notice,   // the changed entry to everybody, the trader last
    Refused,  // (29, 2) to the trader; nothing else
    Reported, // (29, 2) to the trader and the refusal in the status list
    Unread,   // the dispatcher refuses the fields; nothing is sent
};

// One trade and what must come of it. The payload's fields are the sub-code (32 items, 35
// companions), the row, 0 for a purchase or another number for a sale, the variant from 0 to 3,
// and the quantity, which has to be 1.
struct TradeCase {
    std::string name;
    std::string payload; // after "29~!:"
    Answer answer;
    int row = 0;             // the entry traded; Notice only
    StoreStockEntry after{}; // that entry afterwards
    std::string recorded;    // the transfer's description
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TradeCase. Failures then show the case's name.
void PrintTo(const TradeCase& c, std::ostream* out) {
    *out << c.name;
}

// Variants 0 to 3 are recorded as (u), (g), (n) and (e). For example, "32~!:3~!:0~!:1~!:1" buys
// variant 1 of row 3: {9, 1, 0, 0, 0} becomes {9, 0, 0, 0, 0} and the text ends in "((g))". The
// index stays 3 because nine pieces of variant 0 are left. An item's sale is recorded without a
// blank before the brackets, unlike the other three texts.
const TradeCase kTradeCases[] = {
    {"ItemBought",
     "32~!:3~!:0~!:1~!:1",
     Answer::Notice,
     3,
     {3, 103, {9, 0, 0, 0, 0}},
     "Purchased the item Shield ((g))"},
    {"LastPieceBoughtEndsTheKind",
     "32~!:1~!:0~!:0~!:1",
     Answer::Notice,
     1,
     {-1, 101, {0, 0, 0, 0, 0}},
     "Purchased the item Dagger ((u))"},
    {"ItemSold",
     "32~!:1~!:1~!:2~!:1",
     Answer::Notice,
     1,
     {1, 101, {1, 0, 1, 0, 0}},
     "Sold the item Dagger((n))"},
    {"SaleBringsBackABoughtOutKind",
     "32~!:4~!:5~!:3~!:1",
     Answer::Notice,
     4,
     {4, 104, {0, 0, 0, 1, 0}},
     "Sold the item Helm((e))"},
    {"SaleOverNineLeavesTheCount",
     "32~!:3~!:1~!:0~!:1",
     Answer::Notice,
     3,
     {3, 103, {9, 1, 0, 0, 0}},
     "Sold the item Shield((u))"},
    {"ExcludedKindSoldLeavesTheCount",
     "32~!:2~!:1~!:0~!:1",
     Answer::Notice,
     2,
     {2, 102, {3, 0, 0, 0, 0}},
     "Sold the item Black Blade((u))"},
    {"CompanionBought",
     "35~!:3~!:0~!:2~!:1",
     Answer::Notice,
     3,
     {-1, 9, {0, 0, 0, 0, 0}},
     "Purchased the monster Imp ((n))"},
    {"CompanionBoughtOthersLeft",
     "35~!:1~!:0~!:0~!:1",
     Answer::Notice,
     1,
     {1, 7, {0, 0, 0, 32767, 0}},
     "Purchased the monster Wolf ((u))"},
    {"CompanionSoldToABoughtOutKind",
     "35~!:2~!:1~!:1~!:1",
     Answer::Notice,
     2,
     {2, 8, {0, 1, 0, 0, 0}},
     "Sold the monster Bat ((g))"},
    {"CompanionCountStaysAnInteger",
     "35~!:1~!:1~!:3~!:1",
     Answer::Notice,
     1,
     {1, 7, {1, 0, 0, 32767, 0}},
     "Sold the monster Wolf ((e))"},
    {"StockIndexZero", "32~!:0~!:0~!:0~!:1", Answer::Refused, 0, {}, ""},
    {"NegativeStockIndex", "35~!:-3~!:1~!:0~!:1", Answer::Refused, 0, {}, ""},
    {"PurchaseFromAnEmptyCount", "32~!:1~!:0~!:1~!:1", Answer::Refused, 0, {}, ""},
    {"CompanionFromAnEmptyCount", "35~!:2~!:0~!:0~!:1", Answer::Refused, 0, {}, ""},
    {"RowBeyondTheItemKinds", "32~!:6~!:0~!:0~!:1", Answer::Reported, 0, {}, ""},
    {"RowBeyondTheCompanionStock", "35~!:4~!:1~!:0~!:1", Answer::Reported, 0, {}, ""},
    {"VariantFour", "32~!:1~!:0~!:4~!:1", Answer::Reported, 0, {}, ""},
    {"NegativeVariant", "35~!:1~!:1~!:-1~!:1", Answer::Reported, 0, {}, ""},
    {"QuantityTwo", "32~!:1~!:1~!:0~!:2", Answer::Reported, 0, {}, ""},
    {"QuantityZero", "35~!:1~!:0~!:0~!:0", Answer::Reported, 0, {}, ""},
    {"QuantityMissing", "32~!:1~!:0~!:0", Answer::Unread, 0, {}, ""},
    {"IndexNoNumber", "32~!:one~!:0~!:0~!:1", Answer::Unread, 0, {}, ""},
};

class StoreTrades : public StoreTest, public testing::WithParamInterface<TradeCase> {};

TEST_P(StoreTrades, ChangeTellAndRecordOrRefuseWithNothingChanged) {
    const TradeCase& c = GetParam();
    const bool items = c.payload.starts_with("32");
    // Copies taken before the dispatch. A refused trade is compared with the untouched copy, a
    // served one with the copy in which just the traded row is replaced.
    std::vector<StoreStockEntry> expected =
        items ? vx::Tables().StoreStock : vx::Tables().CompanionStoreStock;
    // The store that is not traded in, which has to come out unchanged in all cases.
    const std::vector<StoreStockEntry> other =
        items ? vx::Tables().CompanionStoreStock : vx::Tables().StoreStock;
    if (c.answer == Answer::Notice) expected[static_cast<std::size_t>(c.row)] = c.after;

    const MessageOutcome outcome = Dispatch(kBuyer, "29~!:" + c.payload);

    EXPECT_EQ(items ? vx::Tables().StoreStock : vx::Tables().CompanionStoreStock, expected);
    EXPECT_EQ(items ? vx::Tables().CompanionStoreStock : vx::Tables().StoreStock, other);
    const auto& recorded = BoardRecords().RecordedTransfers;
    if (c.answer == Answer::Notice) {
        EXPECT_EQ(outcome, MessageOutcome::Served);
        // An item notice is sub-code 31 and ends in an extra field "1"; a companion notice is 34
        // and ends with the entry. The text is built in wide units because the entry's raw bytes
        // need not be readable characters.
        const std::u16string notice =
            vxtest::Wide("29~!:" + std::string(items ? "31" : "34") + "~!:" + std::to_string(c.row) + "~!:") +
            Units(c.after) + (items ? u"~!:1" : u"");
        for (const int id : {1, 2, 3})
            EXPECT_EQ(SentUnits(id), std::vector<std::u16string>{notice}) << "connection " << id;
        EXPECT_EQ(ordered.order, (std::vector<int>{2, 3, kBuyer})) << "the trader hears last";
        ASSERT_EQ(recorded.Count(), 1);
        EXPECT_EQ(recorded.Item(1).Description, c.recorded);
        EXPECT_EQ(recorded.Item(1).SourceName, "Ann");
        EXPECT_EQ(recorded.Item(1).DestName, "STORE");
        // One refresh for one trade, with the kind of the store that changed.
        EXPECT_EQ(manager.updates, std::vector<int>{items ? 0 : 1});
        return;
    }
    EXPECT_EQ(recorded.Count(), 0);
    EXPECT_TRUE(manager.updates.empty());
    EXPECT_TRUE(Sent(2).empty());
    EXPECT_TRUE(Sent(3).empty());
    // A plain refusal is a normal answer, so the dispatcher counts the message as served. A field
    // out of range or unreadable makes the message itself refused, and that also puts a line in
    // the status list.
    EXPECT_EQ(outcome, c.answer == Answer::Refused ? MessageOutcome::Served : MessageOutcome::Refused);
    EXPECT_EQ(Logged("Message 29 of "), c.answer != Answer::Refused);
    if (c.answer == Answer::Unread)
        EXPECT_TRUE(Sent(kBuyer).empty());
    else
        EXPECT_EQ(Sent(kBuyer), std::vector<std::string>{"29~!:2"});
}
INSTANTIATE_TEST_SUITE_P(Store, StoreTrades, testing::ValuesIn(kTradeCases), vxtest::ParamName());

TEST_F(StoreTest, TwoBuyersOfTheLastPieceTheSecondIsRefused) {
    ASSERT_EQ(Dispatch(1, "29~!:32~!:1~!:0~!:0~!:1"), MessageOutcome::Served);
    // Drops the first purchase's notices, so that what is left for connections 1 and 2 comes from
    // the second purchase.
    ClearSent();
    ASSERT_EQ(Dispatch(2, "29~!:32~!:1~!:0~!:0~!:1"), MessageOutcome::Served);
    EXPECT_EQ(Sent(2), std::vector<std::string>{"29~!:2"});
    EXPECT_TRUE(Sent(1).empty());
    EXPECT_EQ(vx::Tables().StoreStock[1], (StoreStockEntry{-1, 101, {0, 0, 0, 0, 0}}));
    EXPECT_EQ(BoardRecords().RecordedTransfers.Count(), 1);
}

TEST_F(StoreTest, WithRecordingOffATradeIsStillTold) {
    // Overrides the -1 from SetUp. The notice and the stock change must not depend on whether the
    // transfer is recorded.
    Options().RecordTransactions = 0;
    ASSERT_EQ(Dispatch(kBuyer, "29~!:35~!:2~!:1~!:0~!:1"), MessageOutcome::Served);
    EXPECT_EQ(BoardRecords().RecordedTransfers.Count(), 0);
    EXPECT_EQ(SentUnits(2).size(), 1u);
    EXPECT_EQ(SentUnits(kBuyer).size(), 1u);
    EXPECT_EQ(vx::Tables().CompanionStoreStock[2], (StoreStockEntry{2, 8, {1, 0, 0, 0, 0}}));
}

TEST_F(StoreTest, AStockListGoesToTheAskerWithEveryEntry) {
    // A store of 120 item kinds: 120 entries of 14 bytes.
    auto& stock = vx::Tables().StoreStock;
    // ItemCount stays at 5 here, so the list has to follow the length of the stock table and not
    // the number of item kinds.
    stock.assign(120, StoreStockEntry{});
    for (std::size_t row = 0; row < stock.size(); ++row)
        stock[row] = {static_cast<std::int16_t>(row), static_cast<std::int16_t>(row + 100), {1, 2, 3, 4, 5}};
    std::u16string entries;
    for (const StoreStockEntry& entry : stock)
        entries += Units(entry);
    // 120 entries of 7 units make 840 units, or 1680 bytes. This guards the size of the entry, on
    // which the wire form depends.
    ASSERT_EQ(entries.size() * 2, 1680u);

    ASSERT_EQ(Dispatch(2, "29~!:30"), MessageOutcome::Served);
    // One message carries the whole list: the sub-code repeated, the number of entries, then the
    // entries end to end.
    EXPECT_EQ(SentUnits(2), std::vector<std::u16string>{u"29~!:30~!:120~!:" + entries});

    std::u16string companions;
    for (const StoreStockEntry& entry : vx::Tables().CompanionStoreStock)
        companions += Units(entry);
    ASSERT_EQ(Dispatch(3, "29~!:33"), MessageOutcome::Served);
    // The four rows include the blank row 0 and the bought-out row 2; neither is skipped.
    EXPECT_EQ(SentUnits(3), std::vector<std::u16string>{u"29~!:33~!:4~!:" + companions});
    EXPECT_TRUE(SentUnits(1).empty());
    EXPECT_TRUE(manager.updates.empty());
}

// 31 and 2 are sub-codes the server itself sends, and 99 appears in no trade or list. When a
// client sends them they count as served, yet nobody gets an answer.
TEST_F(StoreTest, ASubCodeOfAnAnswerIsIgnored) {
    for (const char* payload : {"29~!:31~!:1~!:x", "29~!:2", "29~!:99"})
        EXPECT_EQ(Dispatch(kBuyer, payload), MessageOutcome::Served) << payload;
    EXPECT_TRUE(ordered.order.empty());
}

} // namespace store_service_test
