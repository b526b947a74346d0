// The messages the client answers or shows itself: the server's ping, the questions for the
// installation's identifier and the character record, the notices and boxes of the
// connection, chat lines, and the relays of gifts and spells between players.
#include <algorithm>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "client/data/system_identity.hpp"
#include "client/foundation/client_hooks.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/language_filter.hpp"
#include "client/foundation/message_log_hooks.hpp"
#include "client/foundation/multiplayer_window_link.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/net/client_session.hpp"
#include "client/net/connection_state.hpp"
#include "client/net/player_identity.hpp"
#include "client/net/server_handlers.hpp"
#include "client/net/server_info.hpp"
#include "client/protocol/chat_kind.hpp"
#include "client/protocol/client_messages.hpp"
#include "client/protocol/messages.hpp"
#include "client/protocol/server_link.hpp"
#include "client/rules/character_record.hpp"
#include "client/rules/gold_and_gifts.hpp"
#include "client/rules/party_state.hpp"
#include "client/spells/remote_spells.hpp"
#include "platform/vbrt/text_codec.hpp"

namespace vx {

static_assert(
    std::is_same_v<decltype(msg::ServerInfo::info), std::optional<msg::RecordOrField<kServerInfoWireSize>>>);

namespace {

constexpr std::int32_t Rgb(int r, int g, int b) {
    return r | (g << 8) | (b << 16);
}

constexpr char kCR = '\r';
constexpr int kOkOnly = 0;

// A text another player or the server wrote, as the player asked to see such texts.
std::string Filtered(const std::string& text) {
    return modCheckLanguage(text);
}

} // namespace

void AnswerPing(MessageReader&) {
    LinkToServer().Send(msg::Ping{});
}

void AnswerSystemIdentifier(MessageReader&) {
    LinkToServer().Send(msg::InstallationId{GetQVGUID()});
}

void AnswerCharacterRecord(MessageReader&) {
    LinkToServer().Send(msg::CharacterData{{CharacterToMemoryBytes(Party().Member(0))}});
}

void ShowServerDisconnection(MessageReader&) {
    ShowGameMessage("Disconnection received from Server!");
}

void ShowBannedBox(MessageReader& message) {
    const auto banned = msg::Read<msg::Banned>(message);
    std::string text = "You have been BANNED from the server!";
    if (banned.reason)
        text += std::string(1, kCR) + "The following reason was given: " + kCR + Filtered(*banned.reason);
    qvMessageBox(text, kOkOnly, "BANNED!");
}

void ShowWelcomeBox(MessageReader& message) {
    const std::string text = Filtered(msg::Read<msg::Welcome>(message).text);
    qvMessageBox(text, kOkOnly, "WELCOME!");
}

void ProcessServerInfo(MessageReader& message) {
    // Only an answer with its record counts; a short record is copied as far as it arrived.
    const auto sent = msg::Read<msg::ServerInfo>(message).info;
    if (!sent) return;
    ServerInfo& current = NetState().CurrentServerInfo;
    std::vector<std::uint8_t> image = ServerInfoWireImage(current);
    const std::size_t arrived = std::min(sent->bytes.size(), image.size());
    std::copy_n(sent->bytes.begin(), arrived, image.begin());
    // The address is the one this client dialled, whatever the server reports.
    const std::string dialled = current.Address;
    current = ServerInfoFromWire(image);
    current.Address = dialled;
    // The selected address book entry takes the server's name until a server that knows its
    // own connect address has named one.
    AddressBookState& book = AddressBookData();
    if (!book.ServerEntryNamed) {
        if (book.SelectedAddressIndex >= 0 && book.SelectedAddressIndex < book.AddressBookCount) {
            auto& name = book.AddressBook[static_cast<std::size_t>(book.SelectedAddressIndex)].Name;
            const bool renamed = name != current.ServerName;
            name = current.ServerName;
            // A logged-in player keeps the entry under the server's own name.
            if (renamed && NetState().mpClientState == kLoggedIn) WriteMultiDataFile();
        }
        if (!current.ConnectAddress.empty() && current.ConnectAddress.front() != '\0')
            book.ServerEntryNamed = true;
        MultiplayerWindowView().UpdateAddressList();
    }
    UpdateServerInfo();
}

void UpdateUserCount(MessageReader& message) {
    const std::int16_t users = msg::Read<msg::UserCount>(message).count;
    NetState().CurrentServerInfo.NumUsers = users;
    NetState().mpUserCount = users;
    UpdateServerInfo();
}

void ProcessGameMessage(MessageReader& message) {
    const auto chat = msg::Read<msg::Chat>(message);
    const ChatKind kind = chat.kind;
    std::string text = chat.line;
    std::int32_t colour = Rgb(255, 0, 0);
    switch (kind) {
    case ChatKind::Say:
        colour = Rgb(0, 255, 0);
        break;
    case ChatKind::Whisper:
        colour = Rgb(255, 255, 0);
        break;
    case ChatKind::Area:
        colour = Rgb(0, 255, 255);
        break;
    case ChatKind::Action:
        colour = Rgb(255, 0, 255);
        break;
    case ChatKind::Party:
        colour = Rgb(255, 255, 255);
        break;
    case ChatKind::Ignore:
        colour = Rgb(0, 0, 255);
        text = "You've been placed on Ignore!: " + text;
        break;
    default:
        break;
    }
    // A line to the players of a monster group is not shown while the character stands in
    // none.
    if (kind == ChatKind::Area && Party().Member(0).CellGroup < -1) return;
    ShowGameMessage(text, colour);
}

void ShowGameMessage(const std::string& text, std::int32_t rgb) {
    const std::string shown = Filtered(text);
    if (Flags().InGame) {
        MessageLog().qvcharMessage(shown, rgb);
        return;
    }
    // Before play the lines belong in the multiplayer window's list; while it is not loaded
    // they are lost.
    MultiplayerWindowView().AddMessage(shown);
}

void RelayGiveGold(MessageReader& message) {
    const auto gift = msg::Read<msg::GiveGold>(message);
    ProcessGiveGold(std::to_string(gift.from), vb::Utf16ToCp1252(gift.amount));
}

void RelayGiveItem(MessageReader& message) {
    // The entry is taken by its length: its bytes may hold the separator.
    const auto gift = msg::Read<msg::GiveItem>(message);
    ProcessGiveItem(std::to_string(gift.from), gift.entry.bytes);
}

void RelayCastSpell(MessageReader& message) {
    const auto cast = msg::Read<msg::CastSpell>(message);
    ProcessCastSpellMessage(
        {std::to_string(cast.from), vb::Utf16ToCp1252(cast.spell), vb::Utf16ToCp1252(cast.value)});
}

void RelayCastSpellSub(MessageReader& message) {
    ProcessCastSpellSub({vb::Utf16ToCp1252(msg::Read<msg::RelayAnswer>(message).status)});
}

} // namespace vx
