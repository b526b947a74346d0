/*
 * Sorts one typed line by its opening characters, in either case, into a command, a message to
 * send or a refusal with its reason. For messages it cuts off the command mark, and for whisper
 * and ignore it also splits off a name and looks up its connection. Nothing is sent or shown here
 * and no state is kept: the caller acts on the returned action.
 */
#include "client/screens/main/chat_line.hpp"

#include "client/protocol/message_framing.hpp"
#include "platform/vbrt/strings.hpp"

namespace vx::screens {
namespace {

ChatLine Refusal(std::string text) {
    ChatLine line;
    line.action = ChatLine::Action::Refuse;
    line.text = std::move(text);
    return line;
}

// If `text` is shorter than `start`, substr returns all of it and the comparison fails, so no
// length test is needed.
bool StartsWithNoCase(const std::string& text, const std::string& start) {
    return vb::UCase(text.substr(0, start.size())) == vb::UCase(start);
}

} // namespace

ChatLine ParseChatLine(const std::string& typed, const ChatContext& context) {
    ChatLine result;
    if (typed.empty()) return result;
    const std::string start = vb::UCase(typed.substr(0, 2));
    if (start == "/?") {
        result.action = ChatLine::Action::Help;
        return result;
    }
    // Only two characters are compared, so a longer line such as "/get up" also lands here, and
    // the whole line is passed on in upper case.
    if (start == "/G" || start == "/C") {
        result.action = ChatLine::Action::GameInfo;
        result.text = vb::UCase(typed);
        return result;
    }
    // A line without a known mark stays Say and keeps its full text, slash and outer blanks
    // included. `command` is the number of characters to cut: 2 for the one-letter marks, 3 for
    // "/ME".
    ChatKind kind = ChatKind::Say;
    std::size_t command = 2;
    if (start == "/W") {
        kind = ChatKind::Whisper;
    } else if (start == "/P") {
        if (context.partyMembers <= 1) return Refusal("SendMessage: No party!");
        kind = ChatKind::Party;
    } else if (start == "/A") {
        kind = ChatKind::Area;
    } else if (start == "/I") {
        kind = ChatKind::Ignore;
    } else if (vb::UCase(typed.substr(0, 3)) == "/ME") {
        kind = ChatKind::Action;
        command = 3;
    }
    std::string text = typed;
    if (kind != ChatKind::Say) text = vb::Trim(typed.substr(command));
    std::int32_t target = -1;
    if (kind == ChatKind::Whisper || kind == ChatKind::Ignore) {
        // The name runs to the first blank from the third character on, or to the end; a
        // blank among the first two characters does not end it.
        std::string name;
        bool found = false;
        // `i` is the length of the name being tried. "bob hello" stops at i = 4 with name "bob"
        // and text "hello"; "a b hi" also stops at 4, giving "a b" and "hi". A text under three
        // characters skips the loop and is refused as having no name.
        for (std::size_t i = 3; i <= text.size(); ++i) {
            if (text[i - 1] == ' ' || i == text.size()) {
                name = vb::Trim(text.substr(0, i));
                text = vb::Trim(text.substr(i));
                found = true;
                break;
            }
        }
        if (found && vb::UCase(name) == vb::UCase(vb::Trim(context.ownName)))
            return Refusal("SendMessage: You cannot select yourself!");
        if (!found || name.empty()) return Refusal("SendMessage: Error -- no name defined!");
        if (HoldsMessageMark(name)) return Refusal("SendMessage: Message contains reserved characters!");
        bool matched = false;
        // The typed name may be just the start of a character's name, and the first match in list
        // order wins: "wa" picks "Warden" if it stands before "Walker".
        for (const auto& user : context.users)
            if (StartsWithNoCase(user.charName, name)) {
                target = user.connectionId;
                matched = true;
                break;
            }
        if (!matched) return Refusal("SendMessage: Player '" + name + "' not found!");
    }
    if (HoldsMessageMark(text)) return Refusal("SendMessage: Message contains reserved characters!");
    result.action = ChatLine::Action::Send;
    result.kind = kind;
    // Stays -1 for the kinds that do not name a player.
    result.target = target;
    result.text = text;
    return result;
}

} // namespace vx::screens
