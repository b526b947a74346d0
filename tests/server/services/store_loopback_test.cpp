// The shared store end to end: the server's real socket on the loopback and two players; one
// player's trade reaches both and the other's stock list holds it, and the slower of two buyers
// of the last piece is refused. Every wait is bounded.
#include "server/records/board_records.hpp"
#include "server/services/store_service.hpp"
#include "server/shell/server_settings.hpp"
#include "tests/server/net/wire_fixture.hpp"

#include "client/data/game_tables.hpp"
#include "client/foundation/message_units.hpp"
#include "client/rules/record_forms.hpp"
#include "client/rules/rules_tables.hpp"

namespace store_loopback_test {

using vx::StoreStockEntry;
using vxproto::ProtocolClient;

// The entry as it travels: its memory bytes packed two to a UTF-16 unit, so an expected field can
// be compared whole.
std::u16string Units(const StoreStockEntry& entry) {
    return vx::BytesToUnits(vx::ToMemoryBytes(entry));
}

class StoreOverTheWire : public vxtest::ServerOverTheWire {
  protected:
    void SetUp() override {
        ServerOverTheWire::SetUp();
        vx::server::InstallStoreHandler();
        // Recording has to be on (-1), or the transfers that both tests count would stay at 0.
        vx::server::Options().RecordTransactions = -1;
        auto& rules = vx::RulesData();
        rules.ItemCount = 3;
        rules.ItemTable.assign(4, vx::ItemRecord{});
        rules.ItemTable[1].Name = "Dagger";
        rules.ItemTable[2].Name = "Shield";
        vx::Tables().StoreStock.assign(3, StoreStockEntry{});
        // Row 2 starts with a single piece, of variant 1. Row 1 stays blank, so Ann's sale has to
        // fill in its index as well as its count.
        vx::Tables().StoreStock[2] = {2, 102, {0, 1, 0, 0, 0}};
    }
};

TEST_F(StoreOverTheWire, OnePlayersSaleIsSeenByAnother) {
    ProtocolClient ann = Client();
    ProtocolClient bea = Client();
    ASSERT_TRUE(LogIn(ann, "ID-ANN", "Ann", "a"));
    ASSERT_TRUE(LogIn(bea, "ID-BEA", "Bea", "b"));

    // An item trade (32) in row 1: 1 for a sale, variant 3, quantity 1. The blank row becomes
    // index 1 with one piece at position 3.
    ann.SendFields({u"29", u"32", u"1", u"1", u"3", u"1"});
    const StoreStockEntry sold{1, 0, {0, 0, 0, 1, 0}};
    for (ProtocolClient* peer : {&bea, &ann}) {
        const auto notice = Await(*peer, 29);
        ASSERT_TRUE(notice);
        EXPECT_EQ(notice->fields, (std::vector<std::u16string>{u"29", u"31", u"1", Units(sold), u"1"}));
    }

    bea.SendFields({u"29", u"30"});
    const auto list = Await(bea, 29);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->Text(1), "30");
    EXPECT_EQ(list->Text(2), "3");
    ASSERT_EQ(list->fields.size(), 4u);
    // The entries follow one another in row order without a separator, and the blank row 0 is sent
    // too, hence the count of 3.
    EXPECT_EQ(list->fields[3], Units(StoreStockEntry{}) + Units(sold) + Units(vx::Tables().StoreStock[2]));
    ASSERT_EQ(vx::server::BoardRecords().RecordedTransfers.Count(), 1);
    EXPECT_EQ(vx::server::BoardRecords().RecordedTransfers.Item(1).Description, "Sold the item Dagger((e))");
}

TEST_F(StoreOverTheWire, TheSecondBuyerOfTheLastPieceIsRefused) {
    ProtocolClient ann = Client();
    ProtocolClient bea = Client();
    ASSERT_TRUE(LogIn(ann, "ID-ANN", "Ann", "a"));
    ASSERT_TRUE(LogIn(bea, "ID-BEA", "Bea", "b"));

    // Both screens showed the piece; Ann's purchase is served first.
    ann.SendFields({u"29", u"32", u"2", u"0", u"1", u"1"});
    // Two connections have no order between them, so this wait makes sure Ann's purchase is
    // applied before Bea asks. It also takes the notice off Bea's connection, which leaves the
    // refusal as her next message 29.
    ASSERT_TRUE(Await(bea, 29));
    bea.SendFields({u"29", u"32", u"2", u"0", u"1", u"1"});
    const auto refusal = Await(bea, 29);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->fields, (std::vector<std::u16string>{u"29", u"2"}));
    const auto bought = Await(ann, 29);
    ASSERT_TRUE(bought);
    // With the last piece gone the index turns to -1, while the second number, 102, is kept.
    EXPECT_EQ(bought->fields[3], Units(StoreStockEntry{-1, 102, {0, 0, 0, 0, 0}}));
    EXPECT_EQ(vx::server::BoardRecords().RecordedTransfers.Count(), 1);
}

} // namespace store_loopback_test
