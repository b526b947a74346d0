/*
 * Checks requests and answers between two logged-in clients and passes them on, with
 * NetState().requests as the memory that joins them. A request handler reads its message, has the
 * target and the sender's open count checked, appends an entry and sends. An answer handler finds
 * the entry with the two ids swapped, removes it and sends back to the requester. A check that
 * fails throws MessageRefused before an entry is added or used up.
 */
#include "server/net/relays.hpp"

#include "server/net/client_dispatch.hpp"
#include "server/net/recording.hpp"
#include "server/net/server_connections.hpp"
#include "server/net/transport_limits.hpp"
#include "server/shell/server_settings.hpp"

#include "client/protocol/client_messages.hpp"
#include "client/rules/item_record.hpp"
#include "client/rules/rules_tables.hpp"
#include "platform/vbrt/clock_random.hpp"

#include <algorithm>
#include <limits>
#include <type_traits>

namespace vx::server {
namespace {

// No timer runs this: RequestTarget and AnsweredRequest call it before they look at the list. With
// requestSeconds at 30, a request opened at 100 still stands at 130 and is gone just after.
void ExpireRequests() {
    const double oldest = vb::MonotonicSeconds() - static_cast<double>(Limits().requestSeconds);
    auto& requests = NetState().requests;
    std::erase_if(requests, [&](const OpenRequest& request) { return request.opened < oldest; });
}

// The target named by field 1: a logged-in connection other than the sender.
std::int32_t RelayTarget(const ClientMessage& message, std::int32_t target) {
    // The range leaves out 0 and kStoreConnection (-1), and its top is the largest id that fits
    // the 16-bit ConnectionID.
    message.fields.InRange(1, target, 1, std::numeric_limits<std::int16_t>::max());
    if (target == message.sender) throw MessageRefused("a relay to its own sender");
    // Also refuses an id without a connection, for which IsLoggedIn is false.
    if (!IsLoggedIn(target)) throw MessageRefused("its target is not logged in");
    return target;
}

std::int32_t RelayTarget(const ClientMessage& message, const std::string& key) {
    return RelayTarget(message, msg::KeyNumber(message.fields, 1, key));
}

void RequireRoomForRequest(std::int32_t requester) {
    const auto& requests = NetState().requests;
    const auto open = std::count_if(requests.begin(), requests.end(), [&](const OpenRequest& request) {
        return request.requester == requester;
    });
    // Counted before the new request is added, hence >=: with a limit of 4, a requester with three
    // open may add a fourth, but not a fifth.
    if (static_cast<std::size_t>(open) >= Limits().openRequests)
        throw MessageRefused("too many open requests");
}

// The target of a request, which may open one more.
template <class Key> std::int32_t RequestTarget(const ClientMessage& message, const Key& key) {
    const std::int32_t target = RelayTarget(message, key);
    // Must precede the count, or requests past their time would still use up the sender's
    // allowance.
    ExpireRequests();
    RequireRoomForRequest(message.sender);
    return target;
}

void RecordTransfer(std::int32_t sender, std::int32_t target, const std::string& text) {
    // The result is ignored, so an unknown side does not stop the relay.
    if (Options().RecordTransactions != 0) monRecordTransaction(sender, target, text);
}

// Opens the request for its answer and passes it on; a gift is recorded first.
template <class Passed>
void PassRequest(const ClientMessage& message, std::int32_t target, const Passed& passed,
                 std::int32_t amount = 0, const std::string& record = {}) {
    if (!record.empty()) RecordTransfer(message.sender, target, record);
    // Appending keeps the list oldest first, which AnsweredRequest relies on. The code is kept as
    // the kind to match the answer against.
    NetState().requests.push_back(
        OpenRequest{message.sender, target, message.code, vb::MonotonicSeconds(), amount});
    Send(ToConnection(target), passed);
}

void GiveGold(ClientMessage& message) {
    const auto request = msg::Read<msg::GiveGoldRequest>(message.fields);
    const std::int32_t target = RequestTarget(message, request.target);
    const std::int32_t amount = request.amount.value.value;
    PassRequest(message, target, msg::GiveGold{message.sender, request.amount.units}, amount,
                "Gave " + std::to_string(amount) + " Gold");
}

// GiveItem reads bytes 6 and 7 of the entry with no length check of its own, so the field must
// stay a record of this size.
static_assert(std::is_same_v<decltype(msg::GiveItemRequest::entry), msg::Record<kInventoryEntryMemorySize>>);

void GiveItem(ClientMessage& message) {
    const auto request = msg::Read<msg::GiveItemRequest>(message.fields);
    const std::int32_t target = RequestTarget(message, request.target);
    const std::vector<std::uint8_t>& entry = request.entry.bytes;
    // The item number is stored low byte first and signed: 0x2C, 0x01 gives 300.
    const int index = FindItemIndex(static_cast<std::int16_t>(entry[6] | (entry[7] << 8)));
    // Refused before PassRequest, so no request opens and the table is never indexed with a
    // negative number.
    if (index < 0) throw MessageRefused("an item that does not exist");
    PassRequest(message, target, msg::GiveItem{message.sender, request.entry}, 0,
                "Gave Item " + RulesData().ItemTable[static_cast<std::size_t>(index)].Name);
}

void Raise(ClientMessage& message) {
    const auto request = msg::Read<msg::RaiseRequest>(message.fields);
    // RequestTarget runs while the arguments are built, so its refusal comes before PassRequest
    // does anything.
    PassRequest(message, RequestTarget(message, request.target),
                msg::RaiseCharacter{message.sender, request.value.units});
}

// Every field after the target passes on as it came, the place cut at a separator too.
void PickUp(ClientMessage& message) {
    const auto request = msg::Read<msg::PickUpCharacter>(message.fields);
    PassRequest(message, RequestTarget(message, request.player),
                msg::PickUpCharacter{message.sender, request.fields});
}

// Spell and value pass on, with the separator after them that the clients expect; a flag
// after them stays behind.
void CastSpell(ClientMessage& message) {
    const auto request = msg::Read<msg::CastSpellRequest>(message.fields);
    PassRequest(message, RequestTarget(message, request.target),
                msg::CastSpell{message.sender, request.spell.units, request.value.units});
}

// The oldest open request of the answered kind from the named requester to the sender, which
// the answer uses up; refused when there is none.
std::vector<OpenRequest>::iterator AnsweredRequest(const ClientMessage& message, std::int32_t requester) {
    // The iterator returned holds only until the list next changes, so callers erase through it
    // before they send.
    ExpireRequests();
    auto& requests = NetState().requests;
    const auto found = std::find_if(requests.begin(), requests.end(), [&](const OpenRequest& request) {
        // The roles are swapped and an answer's code is its request's plus one: when 9 answers 5
        // with code 13, the entry sought has requester 5, target 9 and kind 12.
        return request.requester == requester && request.target == message.sender &&
               request.kind == message.code - 1;
    });
    if (found == requests.end()) throw MessageRefused("no open request it answers");
    return found;
}

void GiveGoldAnswer(ClientMessage& message) {
    const auto reply = msg::Read<msg::GiveGoldReply>(message.fields);
    const std::int32_t requester = RelayTarget(message, reply.target);
    const auto request = AnsweredRequest(message, requester);
    // The answer passes on the amount it takes, never more than was asked.
    if (!reply.amount) message.fields.Fail(3, "no amount");
    // Checked before the erase: if 500 was asked, an answer of 600 is refused and the request
    // stays open for another, while 200 passes.
    if (reply.amount->value.value > request->amount) throw MessageRefused("more gold than was asked");
    // Erased before the send, since a failing send may end a connection, and ForgetRequests would
    // then change the list under the iterator.
    NetState().requests.erase(request);
    Send(ToConnection(requester),
         msg::GiveGoldAnswer{reply.status.units, reply.amount->units, message.sender});
}

// An answer with its status alone: the item's, the raise's, the pick-up's and the spell's.
template <class Reply, msg::PassedOn Reply::*Status> void PassAnswer(ClientMessage& message) {
    // Status picks the member to pass on, as some replies call it status and others result. The
    // match uses message.code but the send uses Reply::kCode, so each Reply must be installed
    // under its own code.
    const auto reply = msg::Read<Reply>(message.fields);
    const std::int32_t requester = RelayTarget(message, reply.target);
    NetState().requests.erase(AnsweredRequest(message, requester));
    Send(ToConnection(requester), msg::RelayAnswer{Reply::kCode, (reply.*Status).units, message.sender});
}

} // namespace

void InstallRelayHandlers() {
    InstallMessageHandler(MessageCode::GiveGold, GiveGold);
    InstallMessageHandler(MessageCode::GiveItem, GiveItem);
    InstallMessageHandler(MessageCode::RaiseCharacter, Raise);
    InstallMessageHandler(MessageCode::PickUpCharacter, PickUp);
    InstallMessageHandler(MessageCode::CastSpell, CastSpell);
    InstallMessageHandler(MessageCode::GiveGoldAnswer, GiveGoldAnswer);
    InstallMessageHandler(MessageCode::GiveItemAnswer,
                          PassAnswer<msg::GiveItemReply, &msg::GiveItemReply::status>);
    InstallMessageHandler(MessageCode::RaiseAnswer, PassAnswer<msg::RaiseReply, &msg::RaiseReply::status>);
    InstallMessageHandler(MessageCode::PickUpAnswer, PassAnswer<msg::PickUpReply, &msg::PickUpReply::result>);
    InstallMessageHandler(MessageCode::SpellAnswer, PassAnswer<msg::SpellReply, &msg::SpellReply::result>);
}

// TerminateConnection calls this because ids are given out again: a leftover entry could otherwise
// be answered by, or sent back to, a later connection with the same id.
void ForgetRequests(std::int32_t id) {
    std::erase_if(NetState().requests, [&](const OpenRequest& request) {
        return request.requester == id || request.target == id;
    });
}

} // namespace vx::server
