/*
 * Handles three notices about a player: companions gained or lost, the character record asked for
 * by the viewer, and the readiness status. Companion and status changes go into the sender's user
 * record, and companion changes are passed on to the other logged-in clients. The character record
 * works as a request and its answer: RequestCharacterData notes whom it asked, and only that
 * connection's reply is taken, stored and shown.
 */
#include "server/dungeon/player_state_service.hpp"

#include "server/net/client_dispatch.hpp"
#include "server/net/server_connections.hpp"

#include "client/foundation/game_state.hpp"
#include "client/foundation/message_units.hpp"
#include "client/protocol/client_messages.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/monster_record.hpp"

#include <optional>
#include <string>

namespace vx {
VX_DEFINE_SERVICE(server::CharacterViewWindow, server::CharacterViewWindow)
} // namespace vx

namespace vx::server {
namespace {

std::int16_t IntegerAt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    // Low byte first: 0x2C, 0x01 gives 300, and 0xFF, 0xFF gives -1. The caller must make sure
    // that two bytes are there.
    return static_cast<std::int16_t>(bytes[at] | (bytes[at + 1] << 8));
}

clsUserInfo& Requester(const ClientMessage& message) {
    clsUserInfo* user = ServerUser(message.sender);
    if (!user) throw MessageRefused("a sender without a user");
    return *user;
}

// 43/5 adds a companion under a slot (its image: kind, hits, maximum hits), 43/6 removes
// one; either is told to every other client. The slot is one of the character record's.
void ProcessCompanionMessage(ClientMessage& message) {
    MessageReader& fields = message.fields;
    const std::int32_t subCode = fields.Number(1);
    if (subCode != 5 && subCode != 6) return;
    std::optional<msg::CompanionAppearedReport> appeared;
    if (subCode == 5) appeared = msg::Read<msg::CompanionAppearedReport>(fields);
    const std::int32_t named = appeared ? appeared->slot : msg::Read<msg::CompanionGoneReport>(fields).slot;
    // The slot is checked against the table before it is narrowed to 16 bits and used as a key.
    const auto slot =
        static_cast<std::int16_t>(fields.InTable(2, named, static_cast<std::size_t>(kCompanionSlots)));
    const std::string key = std::to_string(slot);
    clsUserInfo& user = Requester(message);
    if (appeared) {
        const std::vector<std::uint8_t>& image = appeared->image.bytes;
        const std::int16_t kind = IntegerAt(image, 0);
        // The kind is checked before the record is touched, so a refused companion changes nothing
        // and is not passed on.
        if (kind < 0 || kind >= MonsterCount())
            throw MessageRefused("a companion of a kind not in the monster table");
        clsCompanion companion;
        companion.SetCompType(kind);
        companion.SetHits(IntegerAt(image, 2));
        companion.MaxHits = IntegerAt(image, 4);
        companion.Index = slot;
        // A companion already in this slot is replaced.
        user.Companions[key] = companion;
        Send(ToLoggedIn(message.sender), msg::CompanionAppeared{message.sender, slot, {image}});
    } else {
        // An empty slot is no error: nothing is erased and the others are still told.
        user.Companions.erase(key);
        Send(ToLoggedIn(message.sender), msg::CompanionGone{message.sender, slot});
    }
}

// The record the viewer asked for, from the connection it asked.
void ProcessCharacterData(ClientMessage& message) {
    auto& viewed = ViewedCharacter();
    // Zero means that no request is open. It is tested by itself so that it can never match a
    // sender.
    if (viewed.asked == 0 || viewed.asked != message.sender)
        throw MessageRefused("a character record nobody asked this connection for");
    MessageReader& fields = message.fields;
    const std::vector<std::uint8_t> bytes = msg::Read<msg::CharacterData>(fields).record.bytes;
    if (fields.FieldCount() != 2) fields.Fail(2, "fields after the record");
    CharacterRecord record;
    try {
        // Decoded into a local record first, so a failure halfway cannot leave the viewed one half
        // written.
        record = CharacterFromMemoryBytes(bytes, RecordContext{"message", "character record", 0});
    } catch (const DataError& error) {
        fields.Fail(1, error.what());
    }
    viewed.record = std::move(record);
    viewed.connection = message.sender;
    // Closes the request: a second record from the same connection is refused until it is asked
    // again.
    viewed.asked = 0;
    // Comes last, so the window finds the new record and its connection already in place.
    Service<CharacterViewWindow>().UpdateCharacterData();
}

// 1 while the user enters the dungeon, 2 once it is ready.
void ProcessActionStatus(ClientMessage& message) {
    const std::int32_t status = msg::Read<msg::ActionStatus>(message.fields).status.value;
    // A sender without a user record is passed over quietly here, where a companion notice would
    // be refused.
    if (clsUserInfo* user = ServerUser(message.sender)) user->SetActionStatus(status);
}

} // namespace

ViewedCharacterState& ViewedCharacter() {
    static ViewedCharacterState state;
    return state;
}

void ResetViewedCharacter() {
    ViewedCharacter() = ViewedCharacterState{};
}

bool RequestCharacterData(std::int32_t id) {
    if (!Send(ToConnection(id), msg::CharacterRequest{})) return false;
    // Noted only once the request has gone out; a failed send leaves an earlier open request as it
    // was. A new request replaces the earlier one, whose late answer is then refused.
    ViewedCharacter().asked = id;
    return true;
}

void InstallPlayerStateHandlers() {
    InstallMessageHandler(MessageCode::Companion, ProcessCompanionMessage);
    InstallMessageHandler(MessageCode::CharacterData, ProcessCharacterData);
    InstallMessageHandler(MessageCode::ActionStatus, ProcessActionStatus);
}

} // namespace vx::server

namespace vx {
VX_GAME_STATE_PART(Session, App, "server viewed character", server::ResetViewedCharacter)
} // namespace vx
