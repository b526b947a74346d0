#include "server/services/chat_service.hpp"

#include "server/net/recording.hpp"
#include "server/net/server_connections.hpp"
#include "server/services/record_services.hpp"
#include "server/shell/server_logs.hpp"
#include "server/shell/server_settings.hpp"

#include "platform/vbrt/strings.hpp"

#include <optional>

namespace vx::server {
namespace {

// A text field relayed to other players: refused over the cap.
std::string CappedText(const MessageReader& fields, std::size_t field) {
    if (fields.Units(field).size() > kChatTextLimit)
        throw MessageRefused("a text over " + std::to_string(kChatTextLimit) + " characters");
    return fields.Text(field);
}

// The logged-in user whose key is the field exactly as received; none otherwise.
std::optional<std::int32_t> NamedUser(const MessageReader& fields, std::size_t field) {
    const auto id = StrictNumber(fields.Units(field));
    if (!id || std::to_string(*id) != fields.Text(field) || !IsLoggedIn(*id) || !ServerUser(*id))
        return std::nullopt;
    return id;
}

void Log(const clsUserInfo& sender, const std::string& composed) {
    std::string text = " (" + sender.Name + ") " + composed;
    AddServerMessage(text);
}

// Kind 5: the target's character name goes on the sender's list, or off it again.
std::string ToggleIgnore(clsUserInfo& sender, std::int32_t target) {
    const std::string& name = ServerUser(target)->CharName;
    std::string notice;
    if (sender.IgnoreList.erase(name) != 0) {
        notice = "You have been removed from " + sender.CharName + "'s Ignore list!";
    } else {
        sender.IgnoreList.emplace(name, name);
        notice = "You have been added to " + sender.CharName + "'s Ignore list!";
    }
    Send(ToConnection(target), msg::Chat{ChatKind::Ignore, notice});
    return notice;
}

// A line to one player, unless that player ignores the sender's character.
std::string SayPrivately(const clsUserInfo& sender, std::int32_t senderId, std::int32_t target, ChatKind kind,
                         const std::string& line) {
    const clsUserInfo& listener = *ServerUser(target);
    if (listener.IgnoreList.count(sender.CharName) != 0) {
        const std::string notice = listener.CharName + " has you on their Ignore list!";
        Send(ToConnection(senderId), msg::Chat{ChatKind::Whisper, notice});
        return notice;
    }
    Send(ToConnection(target), msg::Chat{kind, line});
    return line;
}

} // namespace

std::string ChatLineText(const clsUserInfo& speaker, ChatKind kind, const std::string& text) {
    const bool named =
        !speaker.CharName.empty() && speaker.CharName.front() != '\0' && !vb::Trim(speaker.CharName).empty();
    const std::string name = vb::Trim(named ? speaker.CharName : "<" + speaker.Name + ">");
    if (kind == ChatKind::Action) return name + " " + text;
    return name + " -- \"" + text + "\"";
}

void ProcessChatMessage(ClientMessage& message) {
    const MessageReader& fields = message.fields;
    clsUserInfo* sender = ServerUser(message.sender);
    if (!sender) return;
    fields.RequireFields(3);
    const std::int32_t kindNumber = fields.LenientNumber(2);
    // The kinds the clients show; any other would be refused by every receiver.
    if (kindNumber < 0 || kindNumber > static_cast<std::int32_t>(ChatKind::Ignore))
        throw MessageRefused("a chat kind the clients do not show");
    const auto kind = static_cast<ChatKind>(kindNumber);

    if (kind == ChatKind::Ignore) {
        std::string notice;
        if (const auto target = NamedUser(fields, 1)) notice = ToggleIgnore(*sender, *target);
        Log(*sender, notice);
        return;
    }
    fields.RequireFields(4);
    const std::string line = ChatLineText(*sender, kind, CappedText(fields, 3));
    std::string composed = line;
    if (fields.LenientNumber(1) > 0) {
        if (const auto target = NamedUser(fields, 1))
            composed = SayPrivately(*sender, message.sender, *target, kind, line);
    } else {
        if (Options().RecordMessages != 0) RecordMessage(message.sender, line);
        Send(kind == ChatKind::Area ? ToGroup(sender->Group()) : ToLoggedIn(), msg::Chat{kind, line});
    }
    Log(*sender, composed);
}

void ProcessTavernChatMessage(ClientMessage& message) {
    RunRecordService("modClientMessages:ProcessTavernChatMessage", [&] {
        const MessageReader& fields = message.fields;
        fields.RequireFields(2);
        const std::string sub = fields.Text(1);
        if (sub != "45" && sub != "46") return;
        fields.RequireFields(3);
        const std::int32_t group = fields.LenientNumber(2);
        msg::TavernNotice notice{sub, CappedText(fields, 2), message.sender, {}};
        // The other group travels only when it is the last field.
        if (fields.FieldCount() == 4) notice.note = CappedText(fields, 3);
        Send(ToGroup(group), notice);
    });
}

void InstallChatHandlers() {
    InstallMessageHandler(MessageCode::Chat, ProcessChatMessage);
    InstallMessageHandler(MessageCode::TavernNotice, ProcessTavernChatMessage);
    InstallMessageHandler(MessageCode::Sound, ProcessPlaySoundMessage);
}

} // namespace vx::server
