// Companions: creatures bound to a character (slots 0 to 3 of its Companions), binding a
// charmed or joining creature, the free slots, the name a companion goes by, the portraits
// of the shown character's companions and removing a companion.
#pragma once

#include <cstdint>
#include <string>

#include "client/rules/character_record.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/rules_environment.hpp"

namespace vx {

inline constexpr int kUsedCompanionSlots = 4;

// The companion the main window's information pane shows, and the slot it was copied from.
struct CompanionDetailState {
    CompanionEntry entry{};
    std::int16_t slot = -1;
    std::int16_t character = -1; // the party member it belongs to
};
CompanionDetailState& CompanionDetail();
void ResetCompanionDetail();

// Binds one creature of the sub-group into the character's first free slot: `hits` its
// current hits, `spell` the charm spell's row (above 0) or the bind level itself. True.
bool qvcharCharmMonster(int index, const MonsterSubGroup& subGroup, int hits, int spell);
// A companion made from the monster kind at `row` of the table: the kind's hits, alignment,
// attack and defence, bound at `bindLevel` and not identified. Its name is the caller's.
void FillCompanionFromKind(CompanionEntry& companion, std::int16_t row, const MonsterRecord& kind,
                           std::int16_t bindLevel);
// Empty slots among 0 to 3.
int qvcharFreeCompanionSlots(int index);
// "Companion #n" for an unnamed companion, else its name in double quotes; empty for slot -1.
std::string qvcharGetCompName(int index, int slot);
// Redraws the companion portraits when `index` is the shown character.
void qvcharShowCompanions(int index);
// Removes the companion in `slot`. True (false after a reported error).
bool qvcharRemoveComp(int index, int slot);

} // namespace vx
