/*
 * Runs the item store and the companion store through one set of functions: a Store value picks
 * the stock table and the message numbers, and the code branches only where the goods differ. A
 * trade is checked, its text composed and one count changed; then it is recorded if the option is
 * on, shown in the data manager and sent out. The stock lives in the shared tables and is changed
 * in place, so a list asked for later already shows the trade.
 */
#include "server/services/store_service.hpp"

#include "server/net/recording.hpp"
#include "server/net/server_connections.hpp"
#include "server/services/record_services.hpp"
#include "server/shell/server_settings.hpp"

#include "client/data/game_tables.hpp"
#include "client/foundation/message_units.hpp"
#include "client/protocol/client_messages.hpp"
#include "client/rules/game_vocabulary.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/record_forms.hpp"
#include "client/rules/rules_tables.hpp"
#include "client/rules/table_lookups.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/vbrt/text_codec.hpp"

#include <algorithm>
#include <limits>
#include <string>
#include <tuple>

namespace vx {
VX_DEFINE_SERVICE(server::DataManagerWindow, server::DataManagerWindow)
} // namespace vx

namespace vx::server {
namespace {

// The number in a message's first field. The trade numbers come in, the notice numbers go out, and
// a list number serves both the request and its answer.
constexpr std::int32_t kItemList = 30, kItemNotice = 31, kItemTrade = 32;
constexpr std::int32_t kCompanionList = 33, kCompanionNotice = 34, kCompanionTrade = 35;
// The variants a trade may name: those the transfer texts have a mark for.
constexpr std::int32_t kTradedVariants =
    static_cast<std::int32_t>(std::tuple_size_v<decltype(AlignmentMarks)>);

// A view of one store for the length of a message. The stock is a reference into the shared
// tables, so a change made through it, even from a const Store, changes the stock every player
// trades with.
struct Store {
    StoreGoods goods;
    std::vector<StoreStockEntry>& stock;
    std::int32_t listSub;
    std::int32_t noticeSub;
};

Store StoreOf(StoreGoods goods) {
    if (goods == StoreGoods::Item) return Store{goods, Tables().StoreStock, kItemList, kItemNotice};
    return Store{goods, Tables().CompanionStoreStock, kCompanionList, kCompanionNotice};
}

// Stock rows that may be traded: inside the stock table and the kind table whose names the
// records use. Row 0 never trades.
std::int32_t TradedRows(const Store& store) {
    const std::int32_t kinds =
        store.goods == StoreGoods::Item
            ? std::min<std::int32_t>(RulesData().ItemCount,
                                     static_cast<std::int32_t>(RulesData().ItemTable.size()))
            : MonsterCount();
    // The smaller bound wins: with 200 kinds and 150 stock entries, rows 1 to 149 trade.
    return std::min<std::int32_t>(kinds, static_cast<std::int32_t>(store.stock.size()));
}

// The row must already be inside the kind table; Trade checks it against TradedRows before asking
// for the name.
std::string KindName(const Store& store, std::int32_t row) {
    if (store.goods == StoreGoods::Item) return ItemKind(row).Name;
    return vb::RTrim(MonsterKind(row).Name);
}

// Sends every entry, row 0 and empty ones included, so that the position in the list is the stock
// index a trade names.
void SendList(std::int32_t target, const Store& store) {
    msg::StockList list{store.listSub, {}};
    for (const StoreStockEntry& entry : store.stock)
        list.entries.records.push_back({ToMemoryBytes(entry)});
    Send(ToConnection(target), list);
}

void Refuse(std::int32_t requester) {
    Send(ToConnection(requester), msg::TradeRefused{});
}

// Applies a sale to the entry's count: the item store holds at most nine of a variant and
// takes no kind marked out of it; no count passes the Integer range.
void Sell(const Store& store, StoreStockEntry& entry, std::int16_t& count, std::int32_t row) {
    if (store.goods == StoreGoods::Item) {
        // Leaving the count alone is not a refusal: Trade goes on to record the sale and send the
        // entry as it stands.
        if (count >= kMostItemsHeld || ItemKind(row).Cursed != 0) return;
        ++count;
        // Buy leaves an emptied entry with the kind -1; the first piece sold back gives it its row
        // number again.
        if (entry.Kind < 1) entry.Kind = static_cast<std::int16_t>(row);
        return;
    }
    if (count < std::numeric_limits<std::int16_t>::max()) ++count;
    if (entry.Kind == -1) entry.Kind = static_cast<std::int16_t>(row);
}

// The count must be above 0, which Trade has checked. The kind is cleared only when no variant is
// left: amounts 1, 0, 0, 0 end as an empty entry, while 1, 0, 2, 0 keep their kind.
void Buy(StoreStockEntry& entry, std::int16_t& count) {
    --count;
    if (std::all_of(entry.Amount.begin(), entry.Amount.end(), [](std::int16_t held) { return held == 0; }))
        entry.Kind = -1;
}

void Trade(ClientMessage& message, const Store& store) {
    const auto trade = msg::Read<msg::StoreTrade>(message.fields);
    const std::int32_t row = trade.index;
    // Seen from the player: above 0 sells to the store and raises the count, while 0 or less buys
    // from it.
    const bool sold = trade.direction > 0;
    const std::int32_t variant = trade.variant;
    const std::int32_t quantity = trade.quantity;
    // A row of 0 or below is refused without a report, unlike the claims further down.
    if (row <= 0) {
        Refuse(message.sender);
        return;
    }
    // No client sends these: answered like any refusal, and reported.
    if (row >= TradedRows(store) || variant < 0 || variant >= kTradedVariants || quantity != 1) {
        // The answer goes out before the throw, because the exception leaves the handler at once
        // and RunRecordService passes it on.
        Refuse(message.sender);
        throw MessageRefused("a store trade outside its tables, variants or quantity");
    }
    // Both are references into the shared stock, so the notice built from the entry below carries
    // the changed count.
    StoreStockEntry& entry = store.stock[static_cast<std::size_t>(row)];
    std::int16_t& count = entry.Amount[static_cast<std::size_t>(variant)];
    // The buyer's screen may show a piece another player has just bought.
    if (!sold && count <= 0) {
        Refuse(message.sender);
        return;
    }
    // Composed before the stock changes: if a name cannot be made, the count is still untouched.
    const std::string text = StoreTradeText(store.goods, sold, KindName(store, row), variant);
    if (sold)
        Sell(store, entry, count, row);
    else
        Buy(entry, count);

    if (Options().RecordTransactions != 0) monRecordTransaction(message.sender, kStoreConnection, text);
    // The window is told only after the change, so that a refresh finds the new count.
    Service<DataManagerWindow>().UpdateStore(store.goods == StoreGoods::Item ? 0 : 1);
    msg::StockChanged notice{store.noticeSub, row, {ToMemoryBytes(entry)}, {}};
    // The item store's notice ends in 1.
    if (store.goods == StoreGoods::Item) notice.item = msg::Truth{1};
    Send(ToLoggedIn(message.sender), notice);
    Send(ToConnection(message.sender), notice);
}

} // namespace

void ProcessStoreMessage(ClientMessage& message) {
    RunRecordService("modServerMessages:ProcessStoreMessage", [&] {
        switch (message.fields.Number(1)) {
        case kItemList:
            SendList(message.sender, StoreOf(StoreGoods::Item));
            break;
        case kCompanionList:
            SendList(message.sender, StoreOf(StoreGoods::Monster));
            break;
        case kItemTrade:
            Trade(message, StoreOf(StoreGoods::Item));
            break;
        case kCompanionTrade:
            Trade(message, StoreOf(StoreGoods::Monster));
            break;
        // Other numbers, the notice numbers among them, are dropped without an answer.
        default:
            break;
        }
    });
}

void InstallStoreHandler() {
    InstallMessageHandler(MessageCode::Store, ProcessStoreMessage);
}

} // namespace vx::server
