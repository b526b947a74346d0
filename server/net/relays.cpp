#include "server/net/relays.hpp"

#include "server/net/client_dispatch.hpp"
#include "server/net/recording.hpp"
#include "server/net/server_connections.hpp"
#include "server/net/transport_limits.hpp"
#include "server/shell/server_settings.hpp"

#include "client/rules/item_record.hpp"
#include "client/rules/rules_tables.hpp"
#include "platform/vbrt/clock_random.hpp"

#include <algorithm>
#include <limits>

namespace vx::server {
namespace {

constexpr std::int32_t kMostAmount = std::numeric_limits<std::int32_t>::max();

void ExpireRequests() {
    const double oldest = vb::MonotonicSeconds() - static_cast<double>(Limits().requestSeconds);
    auto& requests = NetState().requests;
    std::erase_if(requests, [&](const OpenRequest& request) { return request.opened < oldest; });
}

// The target named by field 1: a logged-in connection other than the sender.
std::int32_t RelayTarget(ClientMessage& message) {
    const std::int32_t target = message.fields.Number(1, 1, std::numeric_limits<std::int16_t>::max());
    if (target == message.sender) throw MessageRefused("a relay to its own sender");
    if (!IsLoggedIn(target)) throw MessageRefused("its target is not logged in");
    return target;
}

void RequireRoomForRequest(std::int32_t requester) {
    const auto& requests = NetState().requests;
    const auto open = std::count_if(requests.begin(), requests.end(), [&](const OpenRequest& request) {
        return request.requester == requester;
    });
    if (static_cast<std::size_t>(open) >= Limits().openRequests)
        throw MessageRefused("too many open requests");
}

void OpenRequestFor(std::int32_t requester, std::int32_t target, std::int32_t kind, std::int32_t amount = 0) {
    NetState().requests.push_back(OpenRequest{requester, target, kind, vb::MonotonicSeconds(), amount});
}

// The oldest open request of `kind` from `requester` to `answerer`; refused when there is none.
std::vector<OpenRequest>::iterator OpenRequestOf(std::int32_t requester, std::int32_t answerer,
                                                 std::int32_t kind) {
    auto& requests = NetState().requests;
    const auto found = std::find_if(requests.begin(), requests.end(), [&](const OpenRequest& request) {
        return request.requester == requester && request.target == answerer && request.kind == kind;
    });
    if (found == requests.end()) throw MessageRefused("no open request it answers");
    return found;
}

void RecordTransfer(std::int32_t sender, std::int32_t target, const std::string& text) {
    if (Options().RecordTransactions != 0) monRecordTransaction(sender, target, text);
}

void RelayRequest(ClientMessage& message) {
    MessageReader& fields = message.fields;
    const std::int32_t target = RelayTarget(message);
    ExpireRequests();
    RequireRoomForRequest(message.sender);
    const std::int32_t sender = message.sender;
    std::u16string out;
    std::int32_t amount = 0;
    std::string record;
    switch (message.Code()) {
    case MessageCode::GiveGold:
        amount = fields.Number(2, 1, kMostAmount);
        out = msg::Payload(msg::GiveGold{sender, msg::Units(fields.Units(2))});
        record = "Gave " + std::to_string(amount) + " Gold";
        break;
    case MessageCode::GiveItem: {
        const std::vector<std::uint8_t> entry = fields.Block(2, kInventoryEntryMemorySize);
        const auto itemId = static_cast<std::int16_t>(entry[6] | (entry[7] << 8));
        const int index = FindItemIndex(itemId);
        if (index < 0) throw MessageRefused("an item that does not exist");
        out = msg::Payload(msg::GiveItem{sender, {entry}});
        record = "Gave Item " + RulesData().ItemTable[static_cast<std::size_t>(index)].Name;
        break;
    }
    case MessageCode::RaiseCharacter:
        fields.RequireFields(3);
        out = msg::Payload(msg::RaiseCharacter{sender, msg::Units(fields.Units(2))});
        break;
    case MessageCode::PickUpCharacter: {
        msg::PickUpCharacter pickUp{sender, {}};
        for (std::size_t field = 2; field < fields.FieldCount(); ++field)
            pickUp.fields.emplace_back(fields.Units(field));
        out = msg::Payload(pickUp);
        break;
    }
    default: // CastSpell: two fields, and the separator after them that the clients expect
        fields.RequireFields(4);
        out = msg::Payload(msg::CastSpell{sender, msg::Units(fields.Units(2)), msg::Units(fields.Units(3))});
        break;
    }
    if (!record.empty()) RecordTransfer(message.sender, target, record);
    OpenRequestFor(message.sender, target, message.code, amount);
    SendPayload(ToConnection(target), out);
}

void RelayAnswer(ClientMessage& message) {
    MessageReader& fields = message.fields;
    const std::int32_t requester = RelayTarget(message);
    ExpireRequests();
    const auto request = OpenRequestOf(requester, message.sender, message.code - 1);
    std::u16string out;
    if (message.Code() == MessageCode::GiveGoldAnswer) {
        fields.RequireFields(4);
        if (fields.Number(3, 0, kMostAmount) > request->amount)
            throw MessageRefused("more gold than was asked");
        out = msg::Payload(
            msg::GiveGoldAnswer{msg::Units(fields.Units(2)), msg::Units(fields.Units(3)), message.sender});
    } else {
        fields.RequireFields(3);
        out = msg::Payload(msg::RelayAnswer{message.Code(), msg::Units(fields.Units(2)), message.sender});
    }
    NetState().requests.erase(request);
    SendPayload(ToConnection(requester), out);
}

} // namespace

void InstallRelayHandlers() {
    for (const MessageCode code : {MessageCode::GiveGold, MessageCode::GiveItem, MessageCode::RaiseCharacter,
                                   MessageCode::PickUpCharacter, MessageCode::CastSpell})
        InstallMessageHandler(code, RelayRequest);
    for (const MessageCode code :
         {MessageCode::GiveGoldAnswer, MessageCode::GiveItemAnswer, MessageCode::RaiseAnswer,
          MessageCode::PickUpAnswer, MessageCode::SpellAnswer})
        InstallMessageHandler(code, RelayAnswer);
}

void ForgetRequests(std::int32_t id) {
    std::erase_if(NetState().requests, [&](const OpenRequest& request) {
        return request.requester == id || request.target == id;
    });
}

} // namespace vx::server
