// Teleport moves of the whole party: a teleport or displacement typed relative to the
// facing, a follower's move to where its multiplayer party leader teleported, and the
// character editor's move to typed coordinates; with every outcome (refused, moved, killed
// in rock, inside a solid object, high above the city) and the death of the whole party.
// The leader's message 47/10 goes out and comes in here too.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "client/spells/casting_checks.hpp"

namespace vx {

// Results of qvcharTeleport: nothing moved (or the old place was put back), the whole party
// died, the party moved.
inline constexpr std::int16_t kTeleportNothing = 0, kTeleportPartyDied = 1, kTeleportMoved = -1;

// A party position: column, row, level.
struct PartyPlace {
    std::int16_t column = 0, row = 0, level = 0;
    bool operator==(const PartyPlace&) const = default;
};

// Moves the party (party entry 0). `kind`: "TELEPORT" or "DISPLACEMENT" (offsets right,
// forward, down within `reach`), "EDITTELEPORT" (column, row, level; reach not read) or
// "REMOTETP" (any case; entry 0 already holds the leader's position, `coordinates` is any
// non-empty text). `followerOrigin`: for "REMOTETP", the follower's own place before the
// leader's was stored, put back at an anti-teleport destination (nothing is put back without
// it). Errors are reported and give kTeleportNothing.
std::int16_t qvcharTeleport(const std::string& kind, const std::string& coordinates, const SpellReach& reach,
                            const PartyPlace* followerOrigin = nullptr);

// Every member dies with `deadState` (8 in rock, 1 otherwise) after the figures are brought
// to the party's place; the dead are handled as the death rules say.
void PartyDeath(int deadState);

// Message 47/10 with party entry 0's column, row and level (the other members of a
// multiplayer party follow); sent through the users link. Nothing to send without a position.
void SendLeaderTeleport();
// The six bytes of a position as the message carries them: three little-endian Integers.
std::vector<std::uint8_t> PartyPlaceBytes(const PartyPlace& place);
// The position in six such bytes; nothing for any other length.
std::optional<PartyPlace> PartyPlaceFromBytes(const std::vector<std::uint8_t>& bytes);

// The multiplayer client's handler of message 47/10: `senderKey` is the user key that sent
// it, `position` the message's raw position field. The follower moves only when the local
// player is in a party of more than one, is not its leader, the sender is the leader and the
// position (six bytes) lies inside the dungeon; then it prints "Party Leader has teleported
// the party!", stores the position in party entry 0 and teleports with "REMOTETP", its own
// place kept for an anti-teleport put-back; a party that dies on arrival hears whom to blame.
// True when the move ran (whatever its outcome),
// false when refused (nothing changed).
bool ProcessLeaderTeleport(const std::string& senderKey, const std::vector<std::uint8_t>& position);

} // namespace vx
