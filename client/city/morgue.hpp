// The city morgue's rules: raising a dead companion of the active character, a stored
// character of this player (a pending raise written on its record) or another player's
// character (through the server), and hiring rescuers who search the maze for a character.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vx {

inline constexpr const char* kMorgueRaiseTip =
    "Click here to raise a dead character currently in the Morgue.";
// The raise kind a morgue raise leaves on a stored character.
inline constexpr int kMorgueRaiseKind = 23;
// The spell effect of a rescue.
inline constexpr int kRescueEffect = 15;

// A companion's raise: maximum hits x 2.34 x its kind's home level, to the nearest gold.
std::int32_t CompanionRaiseCost(int maxHits, int homeLevel);
// The kind's level + 75, at most 98.
int CompanionRaiseChance(int monsterLevel);
// The price of the companion in the active character's slot; nullopt when it holds no dead
// companion.
std::optional<std::int32_t> CompanionRaiseCostOf(int slot);

// modUpdateRaiseInfo: the active character's first dead companion and the raise button's
// tool tip naming it and its price.
struct CompanionRaiseOffer {
    int slot = -1;
    std::int32_t cost = 0;
    std::string toolTip;
};
std::optional<CompanionRaiseOffer> FirstDeadCompanionOffer();

// What a raise command did to the raise button's tool tip.
enum class RaiseOutcome { Nothing, CompanionHandled };
// The raise button: asks whom to raise and raises a companion, a stored character or
// another player's character.
RaiseOutcome MorgueRaise();
// Raising the active character's dead companion in `slot` (0 to 3) after asking.
RaiseOutcome RaiseCompanion(int slot);

// The rescuers' fee for a search on `level`: Log(level + 1) x 372.52 x level, to the nearest gold.
std::int32_t RescueCost(int level);
// Whether a character at (x, z) on `level` is found by a search at (searchX, searchZ) on
// `searchLevel`: 7 cells either way on the same level.
bool RescuersFind(int searchX, int searchZ, int searchLevel, int x, int z, int level);
// The rescue button: asks whom and where, takes the fee and reports what the rescuers found.
void HireRescuers();

} // namespace vx
