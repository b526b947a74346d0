// The recorders of what players do, with the names their connection records hold: transfers
// (gifts between players, store trades) and the chat lines said to all or to a group. Recording
// never switches itself off: a side whose connection has no user is recorded as "<unknown>" and
// the failure is reported.
#pragma once

#include <cstdint>
#include <string>

namespace vx::server {

// The store's side of a trade.
inline constexpr std::int32_t kStoreConnection = -1;

enum class StoreGoods { Item, Monster };
// A store trade's description: "Purchased the item <name> (<mark>)", "Sold the item <name>(<mark>)"
// (no blank there), "Purchased the monster ..." or "Sold the monster ...", the mark the stock
// column's alignment mark with its own parentheses. A column outside 0..3 is refused (Invalid
// procedure call).
std::string StoreTradeText(StoreGoods goods, bool sold, const std::string& name, int column);

// monRecordTransaction: true when both sides were known.
bool monRecordTransaction(std::int32_t source, std::int32_t dest, const std::string& description);
// RecordMessage: true when the speaker was known.
bool RecordMessage(std::int32_t connectionId, const std::string& line);

} // namespace vx::server
