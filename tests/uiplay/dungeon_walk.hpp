// The pieces the dungeon stages share: where the party stands, what the view and the automap
// pane show, the ways read off the levels as the player drew them, and the keys of a fight's
// round.
#pragma once

#include "client/monsters/group_state.hpp"
#include "tests/uiplay/ui_player.hpp"

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace vxui {

enum Facing { North = 1, East = 2, South = 3, West = 4 };

struct Spot {
    int column, row, level, facing;
    bool operator==(const Spot&) const = default;
};

// Where the leader stands and faces.
Spot Here();
std::string Text(const Spot& s);
// How a failed check shows a place.
void PrintTo(const Spot& s, std::ostream* out);

// A line of the view's combat text holds `text`.
bool ViewHas(const std::string& text);
// The last line of the view's combat text holds `text`.
bool LastLineSays(const std::string& text);
// A label of the main window begins with `text` (the automap pane's place and level lines).
bool AutomapSays(const std::string& text);

// The sides (N, E, S, W) of the shortest way on a level (1 or 2) between two cells through open
// sides and doors, never over the stairwell's cell nor, on the first level, onto the square that
// leads to the city; empty when there is none.
std::string Way(int fromColumn, int fromRow, int toColumn, int toRow, int level = 1);
int SideFacing(char side);
// The arrow that turns the party from `facing` to `wanted` (none when it faces that way).
void TurnTo(Player& p, int& facing, int wanted);
// The arrows that take the party along a way read off the map: each letter a side to go
// (N, E, S, W); the party turns to it by the left, right or back arrow and steps with the up
// arrow. `facing` is where the party faces when the keys begin, and after them.
void Walk(Player& p, int& facing, const std::string& sides);

// A cell of a level: its column and row (row 1 at the south).
struct Cell {
    int column, row;
};
// The party walked to a cell of its level, leg after leg, each step on the way from the cell it
// stands in: the game may refuse a step (a group blocks it, a member is held), and a fight or a
// square may turn or move the party, so the user walks on from where the party stands; a hostile
// group that holds the party at a leg's start is fought off first. `facing` is where the party
// faces after it.
void WalkTo(Player& p, int& facing, const Cell& to, const std::string& what);
// The group of the party's area, when it has monsters, is fought where the party stands as on a
// walk: round after round with the fight key (which turns a peaceful group hostile), walking up to
// figures out of reach.
void FightTheGroupHere(Player& p);
// The facing (1 north, 2 east, 3 south, 4 west) that steps from one cell to its neighbour.
int FacingTowards(const Cell& from, const Cell& to);
// The party turned by the arrows to `facing`.
void Face(Player& p, int facing);
// The party stepped by the arrows through each of `cells` in turn, each a neighbour of the one
// before (the first a neighbour of the party's cell).
void WalkAlong(Player& p, const std::vector<Cell>& cells);
// From the first level's stairs at (1,1), or a cell beside them, up into the city.
void LeaveByTheStairs(Player& p);

// The members of `before` who fell since (a fight the play could not avoid can kill): each picked
// up with P by a living member not yet carrying one, as a player brings the dead home, in the cell
// where it fell (walked back to when a fight walked the party on since).
void CarryTheFallen(Player& p, const std::vector<std::string>& before);
// The names of the party's members, in order.
std::vector<std::string> MemberNames();
// The names of the party's members and of the characters they carry.
std::vector<std::string> MembersAndCarried();
// In the city: every one of the play's characters missing from the party raised at the morgue
// for gold and asked with A until it rejoins.
void RaiseTheFallen(Player& p);

// The party walks up to the nearest figure of its group it sees, as far as the group's area
// goes, and faces it; the steps walked.
std::size_t Approach(Player& p);
// Every member but `skip` given the order key `order` ('F' fight, 'D' defend), each made the
// active one with Alt and its digit.
void OrderRound(Player& p, int order, int skip = -1);
// The combat timer ticks a round, and the user watches it.
void PlayRound(Player& p, const std::string& what);
// The group's container, when one waits unopened, walked to and opened with O by the thief
// (the fourth member); the treasure as it was before.
vx::TreasureInfo OpenGroupChest(Player& p, int group);

} // namespace vxui
