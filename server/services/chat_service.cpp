/*
 * Relays chat lines, ignore-list changes and tavern notices between logged-in users. A chat
 * message is first checked for its kind; an ignore request then ends early, while the other kinds
 * are composed into one finished line for one player, a group or all. The log gets what came of
 * it: the line, or the notice that replaced it. The ignore lists live in the user records and are
 * consulted here only for lines to one player.
 */
#include "server/services/chat_service.hpp"

#include "server/net/recording.hpp"
#include "server/net/server_connections.hpp"
#include "server/services/record_services.hpp"
#include "server/shell/server_logs.hpp"
#include "server/shell/server_settings.hpp"

#include "client/protocol/client_messages.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/vbrt/text_codec.hpp"

#include <optional>

namespace vx::server {
namespace {

// A text relayed to other players: refused over the cap.
const std::string& CappedText(const std::string& text) {
    if (text.size() > kChatTextLimit)
        throw MessageRefused("a text over " + std::to_string(kChatTextLimit) + " characters");
    return text;
}

// The logged-in user whose key is the target exactly as received; none otherwise.
std::optional<std::int32_t> NamedUser(const std::string& target) {
    // Printing the number back must give the same text: a target like "07", even if read as 7,
    // prints as "7" and names nobody.
    const auto id = StrictNumber(vb::Cp1252ToUtf16(target));
    if (!id || std::to_string(*id) != target || !IsLoggedIn(*id) || !ServerUser(*id)) return std::nullopt;
    return id;
}

void Log(const clsUserInfo& sender, const std::string& composed) {
    std::string text = " (" + sender.Name + ") " + composed;
    AddServerMessage(text);
}

// Kind 5: the target's character name goes on the sender's list, or off it again.
std::string ToggleIgnore(clsUserInfo& sender, std::int32_t target) {
    // The target must come from NamedUser, since its user is dereferenced unchecked. The list
    // holds character names, not connections. The notice goes to the target, not to the player who
    // toggled.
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
    // An ignored sender gets the notice as a whisper, whatever kind was sent, and returning it
    // lets the log show the notice instead of the line.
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
    // A name of spaces only, or one starting with a NUL, counts as no character, and the user name
    // in angle brackets stands in for it.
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
    const auto request = msg::Read<msg::ChatRequest>(message.fields);
    // The kinds the clients show; any other would be refused by every receiver.
    if (request.kind.number < 0 || request.kind.number > static_cast<std::int32_t>(ChatKind::Ignore))
        throw MessageRefused("a chat kind the clients do not show");
    const ChatKind kind = request.kind.value();

    // Handled before the field count is checked, so an ignore request need not carry a text. A
    // target that names nobody changes no list and is logged with an empty notice.
    if (kind == ChatKind::Ignore) {
        std::string notice;
        if (const auto target = NamedUser(request.target)) notice = ToggleIgnore(*sender, *target);
        Log(*sender, notice);
        return;
    }
    fields.RequireFields(4);
    const std::string line = ChatLineText(*sender, kind, CappedText(request.text.text));
    // A target that reads as no number is 0: the line goes to all.
    const auto targetNumber = LenientNumber(vb::Cp1252ToUtf16(request.target));
    if (!targetNumber) fields.Fail(1, "number out of range");
    std::string composed = line;
    // A positive target that names no logged-in user reaches nobody, yet the line is still logged.
    // Only the other branch, for lines to a group or to all, can pass the line to RecordMessage.
    if (*targetNumber > 0) {
        if (const auto target = NamedUser(request.target))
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
        const auto report = msg::Read<msg::TavernNoticeReport>(message.fields);
        // The kind is compared as text, so only exactly 45 or 46 goes on; any other is dropped
        // without an error.
        if (report.kind.units != u"45" && report.kind.units != u"46") return;
        if (!report.group) fields.Fail(2, "no group");
        const auto group = LenientNumber(report.group->units);
        if (!group) fields.Fail(2, "number out of range");
        // The group number only picks the receivers; the notice carries the group's text, which is
        // why that text is capped too.
        msg::TavernNotice notice{vb::Utf16ToCp1252(report.kind.units),
                                 CappedText(vb::Utf16ToCp1252(report.group->units)),
                                 message.sender,
                                 {}};
        // The other group travels only when it is the last field.
        if (report.note && fields.FieldCount() == 4) notice.note = CappedText(*report.note);
        Send(ToGroup(*group), notice);
    });
}

void InstallChatHandlers() {
    InstallMessageHandler(MessageCode::Chat, ProcessChatMessage);
    InstallMessageHandler(MessageCode::TavernNotice, ProcessTavernChatMessage);
    InstallMessageHandler(MessageCode::Sound, ProcessPlaySoundMessage);
}

} // namespace vx::server
