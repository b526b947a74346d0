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

std::u16string Decimal(std::int32_t value) {
    const std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
}

// The outgoing message: the code and each field joined by the separator.
std::u16string Join(MessageCode code, std::initializer_list<std::u16string_view> fields) {
    std::u16string text = Decimal(CodeNumber(code));
    for (const std::u16string_view field : fields) {
        text += kFieldSeparator;
        text += field;
    }
    return text;
}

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
    const std::u16string sender = Decimal(message.sender);
    std::u16string out;
    std::int32_t amount = 0;
    std::string record;
    switch (message.Code()) {
    case MessageCode::GiveGold:
        amount = fields.Number(2, 1, kMostAmount);
        out = Join(MessageCode::GiveGold, {sender, fields.Units(2)});
        record = "Gave " + std::to_string(amount) + " Gold";
        break;
    case MessageCode::GiveItem: {
        const std::vector<std::uint8_t> entry = fields.Block(2, kInventoryEntryMemorySize);
        const auto itemId = static_cast<std::int16_t>(entry[6] | (entry[7] << 8));
        const int index = FindItemIndex(itemId);
        if (index < 0) throw MessageRefused("an item that does not exist");
        out = Join(MessageCode::GiveItem, {sender, BytesToUnits(entry)});
        record = "Gave Item " + RulesData().ItemTable[static_cast<std::size_t>(index)].Name;
        break;
    }
    case MessageCode::RaiseCharacter:
        fields.RequireFields(3);
        out = Join(MessageCode::RaiseCharacter, {sender, fields.Units(2)});
        break;
    case MessageCode::PickUpCharacter:
        out = Join(MessageCode::PickUpCharacter, {sender});
        for (std::size_t field = 2; field < fields.FieldCount(); ++field) {
            out += kFieldSeparator;
            out += fields.Units(field);
        }
        break;
    default: // CastSpell: two fields, and the separator after them that the clients expect
        fields.RequireFields(4);
        out = Join(MessageCode::CastSpell, {sender, fields.Units(2), fields.Units(3)});
        out += kFieldSeparator;
        break;
    }
    if (!record.empty()) RecordTransfer(message.sender, target, record);
    OpenRequestFor(message.sender, target, message.code, amount);
    SendToConnection(target, std::u16string_view(out));
}

void RelayAnswer(ClientMessage& message) {
    MessageReader& fields = message.fields;
    const std::int32_t requester = RelayTarget(message);
    ExpireRequests();
    const auto request = OpenRequestOf(requester, message.sender, message.code - 1);
    const std::u16string sender = Decimal(message.sender);
    std::u16string out;
    if (message.Code() == MessageCode::GiveGoldAnswer) {
        fields.RequireFields(4);
        if (fields.Number(3, 0, kMostAmount) > request->amount)
            throw MessageRefused("more gold than was asked");
        out = Join(MessageCode::GiveGoldAnswer, {fields.Units(2), fields.Units(3), sender});
    } else {
        fields.RequireFields(3);
        out = Join(message.Code(), {fields.Units(2), sender});
    }
    NetState().requests.erase(request);
    SendToConnection(requester, std::u16string_view(out));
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
