// Keeping a multiplayer party together: the watch that tells the leader who is missing (and
// drops who stays away) and tells a member where its leader is, the kick it uses, and the
// members' side of the leader's steps (message 47/9).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vx {

// Seconds a member may stay out of the leader's area before it is dropped, and the step at
// which the leader hurries it.
inline constexpr int kPartyWaitLimit = 15;
inline constexpr int kPartyHurryStep = 3;
// The dungeon window's text area of the party line.
inline constexpr int kPartyTextArea = 3;

// CheckPartyLocation: -1 when the party has more than one member and a leader (a report was
// made), else 0. Waiting times run on the monotonic clock, so midnight drops no one.
int CheckPartyLocation();
// KickPlayerFromParty: tells the server, takes the member out of the party and makes this
// client a party of its own when it is left alone; -1, 0 while not connected.
int KickPlayerFromParty(const std::string& memberKey);
// The members' side of the leader's step (message 47/9: the leader's column, row and level in
// six bytes, and its facing). A member one open step from the leader's new cell (where the
// leader left, or at its side) steps after it and ends facing its way; a member on the cell
// above or below comes along up or down. The cell's rules run as for the member's own step.
// True when the member moved; nothing happens for the leader, a lone player, a member out of
// the dungeon or dead, or one that was not with the leader.
bool FollowLeaderStep(const std::vector<std::uint8_t>& place, int facing);
// Connected, in a party of more than one that another player leads.
bool LedByAnotherPlayer();
// The direction word of the leader from this character's offset to it (dx, dz = own place
// minus the leader's), in the step rules' senses: a higher column lies East, a higher row
// North. Empty on the same cell.
std::string LeaderDirectionWord(int dx, int dz);

} // namespace vx
