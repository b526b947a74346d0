// The player's state as this client tells the server: its record, the change list since the
// last look, and each move of its figure.
#include <limits>
#include <string>
#include <vector>

#include "client/foundation/error_report.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/renderer_bridge.hpp"
#include "client/net/client_link.hpp"
#include "client/net/connection_state.hpp"
#include "client/net/user_info.hpp"
#include "client/protocol/client_messages.hpp"
#include "client/rules/abilities.hpp"
#include "client/rules/character_record.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/users_link.hpp"
#include "platform/tcp/tcp_client.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

std::string RemoteAddress() {
    const tcp::TcpClient* control = ClientControl();
    if (!control) return ":0";
    return control->RemoteHost() + ":" + std::to_string(control->RemotePort());
}

// The carry partner's connection id by its leading digits: 0 while a pick-up request is open
// ("*" first), -1 with no carry relation.
std::int16_t CarriedPartner() {
    // CarryLinkKey is shared game state, read anew for each record, so the record shows the carry
    // as it stands at that moment.
    const std::string& key = GameUsersData().CarryLinkKey;
    if (key.empty()) return -1;
    // Val gives a Double, so the range is tested before the cast, which is undefined for a value
    // an Integer cannot hold. A key of "12" gives 12; "40000" raises the overflow error.
    const double id = vb::Val(key);
    if (id < std::numeric_limits<std::int16_t>::min() || id > std::numeric_limits<std::int16_t>::max())
        vb::Raise(vb::ErrOverflow);
    return static_cast<std::int16_t>(id);
}

void PutInteger(std::vector<std::uint8_t>& out, std::int16_t v) {
    // Low byte first: 300 (hex 012C) goes out as 2C 01, and -1 as FF FF.
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((static_cast<std::uint16_t>(v) >> 8) & 0xFF));
}

} // namespace

// Built afresh from party member 0 at each call. It can raise, so SendUserInfo calls it inside its
// reported block.
UserRecord OwnUserRecord() {
    const CharacterRecord& c = Party().Member(0);
    UserRecord r;
    // Flags travel as -1 for true and 0 for false; the Automap entries below follow the same rule.
    r.InGame = Flags().InGame ? -1 : 0;
    AssignFixed(r.Name, NetState().mpPlayerName, 30);
    AssignFixed(r.CharName, TrimmedName(c.Name), 30);
    AssignFixed(r.Address, RemoteAddress(), 128);
    r.Guild = c.CurrentGuild;
    r.Hits = c.Hits;
    r.MaxHits = c.MaxHits;
    // With a negative guild the level keeps the default of a new record.
    if (c.CurrentGuild >= 0) {
        // A guild beyond the record's entries fails here, as the record holds no such guild.
        if (c.CurrentGuild >= static_cast<std::int16_t>(c.Guilds.size())) vb::Raise(vb::ErrSubscript);
        r.Level = c.Guilds[static_cast<std::size_t>(c.CurrentGuild)].Level;
    }
    // The record's Y is the maze level and its Z is MazeZ. SendPlayerMovement uses another order:
    // X, Z, level.
    r.LocationX = c.MazeX;
    r.LocationY = c.MazeLevel;
    r.LocationZ = c.MazeZ;
    r.Group = c.CellGroup;
    r.Alignment = c.Alignment;
    r.Dead = c.DeathState;
    r.Sex = c.Sex;
    r.Race = c.Race;
    r.Sketch = c.Sketch;
    r.SpellPoints = c.SpellPoints;
    r.MaxSpellPoints = qvcharBaseValue(c);
    // The record's own array sets the bound, so Conditions must have at least as many entries.
    for (std::size_t i = 0; i < r.Special.size(); ++i)
        r.Special[i] = c.Conditions[i];
    r.Carried = CarriedPartner();
    for (std::size_t i = 0; i < r.Automap.size(); ++i)
        r.Automap[i] = c.Disoriented[i] != 0 ? -1 : 0;
    return r;
}

void SendUserInfo(bool wholeRecord) {
    if (!Users().MultiplayerMode()) return;
    RunReported(")modClientMessage", "SendUserInfo", [&] {
        const UserRecord record = OwnUserRecord();
        // The whole record goes out without touching LastSentUserRecord, so the next change list
        // is still measured from the last look.
        if (wholeRecord) {
            LinkToServer().Send(msg::OwnUserRecord{{UserRecordBytes(record)}});
            return;
        }
        // A reference into the connection state: the assignment at the end is what moves the
        // comparison point on.
        UserRecord& last = NetState().LastSentUserRecord;
        const std::string list = UserChangeList(record, last);
        if (!list.empty()) LinkToServer().Send(msg::OwnUserChanges{list});
        // Only once the list went out: a list that failed is sent again with the next.
        last = record;
    });
}

// True only when the move went out. Without multiplayer the camera is still set, but the result is
// false.
bool SendPlayerMovement(int character, int moveCode, bool noPosition) {
    bool sent = false;
    RunReported("modVEXMORClient", "SendPlayerMovement", [&] {
        PartyState& party = Party();
        if (Users().MultiplayerMode()) {
            std::vector<std::uint8_t> place;
            if (noPosition) {
                // Six zero bytes, the length of the three Integers below, so the field has the
                // same size either way.
                place.assign(6, 0);
            } else {
                const CharacterRecord& c = party.Member(character);
                PutInteger(place, c.MazeX);
                PutInteger(place, c.MazeZ);
                PutInteger(place, c.MazeLevel);
            }
            // The facing is party member 0's, even when the place comes from another character.
            LinkToServer().Send(msg::OwnMove{moveCode, {std::move(place)}, party.Member(0).Facing});
            sent = true;
        }
        Service<RendererBridge>().SetCameraView();
    });
    return sent;
}

} // namespace vx
