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

// monRecordTransaction: true when both sides were known.
bool monRecordTransaction(std::int32_t source, std::int32_t dest, const std::string& description);
// RecordMessage: true when the speaker was known.
bool RecordMessage(std::int32_t connectionId, const std::string& line);

} // namespace vx::server
