/*
 * Turns connection ids into the names kept in the transfer and chat records. An id without a user
 * does not stop a record: it is stored with the unknown party, then reported as a server error,
 * and the caller gets false. StoreTradeText words a store trade, ready to be passed as a
 * transfer's description.
 */
#include "server/net/recording.hpp"

#include "server/net/server_connections.hpp"
#include "server/records/board_records.hpp"
#include "server/shell/server_logs.hpp"

#include "client/rules/game_vocabulary.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx::server {
namespace {

// The side's names; an id without a user is unknown and clears `known`.
RecordParty PartyOf(std::int32_t id, bool& known) {
    if (const clsUserInfo* user = ServerUser(id)) return RecordParty{user->Name, user->CharName, user->QVUID};
    // The flag is cleared here but not set for a known user, so callers must start it as true.
    known = false;
    return UnknownParty();
}

void ReportUnknown(const std::string& what, std::int32_t id, const std::string& place) {
    ReportServerError(what + ": connection " + std::to_string(id) + " has no user, in (VEXMOR Server)" +
                      place + "!");
}

} // namespace

std::string StoreTradeText(StoreGoods goods, bool sold, const std::string& name, int column) {
    // Checked before the column is used as an index; one outside the marks raises an error.
    if (column < 0 || column >= static_cast<int>(AlignmentMarks.size())) vb::Raise(vb::ErrInvalidCall);
    const std::string mark(AlignmentMarks[static_cast<std::size_t>(column)]);
    if (goods == StoreGoods::Item)
        return sold ? "Sold the item " + name + "(" + mark + ")"
                    : "Purchased the item " + name + " (" + mark + ")";
    return (sold ? "Sold the monster " : "Purchased the monster ") + name + " (" + mark + ")";
}

bool monRecordTransaction(std::int32_t source, std::int32_t dest, const std::string& description) {
    bool sourceKnown = true, destKnown = true;
    const RecordParty from = PartyOf(source, sourceKnown);
    // The store is tested first because it has no user to find, so it does not count as unknown.
    // This holds for the receiver; the giver is looked up as a user.
    const RecordParty to = dest == kStoreConnection ? StoreParty() : PartyOf(dest, destKnown);
    // Stored before the reports, so an unknown side does not lose the transfer.
    RecordTransfer(from, to, description);
    constexpr const char* place = "modMonitoring:monRecordTransaction";
    if (!sourceKnown) ReportUnknown("A transfer was recorded with an unknown giver", source, place);
    if (!destKnown) ReportUnknown("A transfer was recorded with an unknown receiver", dest, place);
    return sourceKnown && destKnown;
}

bool RecordMessage(std::int32_t connectionId, const std::string& line) {
    bool known = true;
    RecordChatLine(PartyOf(connectionId, known), line);
    // Tested after the call above, whose argument sets the flag.
    if (!known)
        ReportUnknown("A chat line was recorded with an unknown speaker", connectionId,
                      "modMonitoring:RecordMessage");
    return known;
}

} // namespace vx::server
