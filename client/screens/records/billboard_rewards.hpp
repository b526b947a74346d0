// Settling the random bounties at the billboard: turning in what a bounty asks for, offering
// claimed kills for collection, paying rewards and deleting bounties. Every question holds the
// bounty generator back, and a bounty is found again by its number after each answer, so an
// answer always acts on the bounty that was asked about.
#pragma once

#include <cstdint>
#include <string>

namespace vx::screens {

// The table index of the bounty numbered `number`; -1 when it is no longer posted.
int BountyIndexOfNumber(std::int32_t number);
// "You have" for a party of one, else the character's name in double quotes and " has".
std::string RewardWho(int character);
// The inventory slot a character gives up for an item bounty (an unequipped copy first,
// else the first equipped one), or -1.
int TurnInItemSlot(int character, std::int16_t itemNumber);
// The companion slot given up for a live-monster bounty (dead ones skipped and logged), or -1.
int TurnInCompanionSlot(int character, std::int16_t monsterId);

// modTurnInBounty for the bounty at `index`, by the active character: true when the reward
// was paid (the list needs reloading). Nothing is given up when the reward cannot be received.
bool modTurnInBounty(int index);
// modCheckBounty: offers each bounty claimed by a party character; true when one was paid.
bool modCheckBounty();
// modRewardCharacter: pays the bounty at `index` to `character`, removes it and writes the
// file. False when a companion reward finds no free slot (nothing changes) and after an error.
bool modRewardCharacter(int index, int character);
// modDeleteBounty: the long question, then removal and writing; true when it was removed.
bool modDeleteBounty(int index);

} // namespace vx::screens
