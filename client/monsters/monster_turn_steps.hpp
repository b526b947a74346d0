// The state of one monster sub-group's turn that each acting monster's breath and acid,
// spells and melee share, and the helpers they have in common.
#pragma once

#include <cstddef>
#include <cstdint>

#include "client/monsters/group_records.hpp"
#include "client/monsters/monster_combat_services.hpp"
#include "client/presentation/monster_view.hpp"
#include "client/rules/character_record.hpp"

namespace vx {

// The state of one turn that the monster's breath, spells and melee share.
struct MonsterTurn {
    int character = 0;
    int subGroup = 0;
    int group = 0;
    ViewPoint position{};
    // Taken once before the first monster acts.
    std::int16_t attack = 0;
    float attackerHealth = 0;
    std::int16_t level = 0;
    std::int16_t strength = 0;
    std::int16_t blows = 1;
    MonsInfo groupBefore{};
    // Of the acting monster and the turn so far.
    int damage = 0;
    int spell = -1;
    int lastSoundSubGroup = -1;
    int target = 0;
    std::int32_t nearest = 0; // the figure the last shown spell came from; 0 before any
    int particlesShown = 0;
    AttackReports reports{};

    AttackReport& Report(int being) {
        return reports[static_cast<std::size_t>(subGroup)][static_cast<std::size_t>(being)];
    }
};

// The outcome of one part of a monster's action.
enum class TurnStep { Goes, EndsTurn };

// The steps of one acting monster (separate files), in their order.
TurnStep MonsterBreathAndAcid(MonsterTurn& turn);
void MonsterCastsInCombat(MonsterTurn& turn);
// True when the monster's figure was within reach and it struck.
bool MonsterMelee(MonsterTurn& turn);

// Helpers the steps share.
// A kind's size on the size scale, at most "Huge".
int TurnKindSize(int size);
// The party sound rule: party effects are on, or the member is the active character.
bool PartySoundRule(const MonsterTurn& turn);
// Sound n with its options absent, or with a variant.
void TurnSound(int sound, int variant = 0);
// The member's companion in slot 0 to 3, and whether it is living.
CompanionEntry& TurnCompanion(int character, int slot);
bool CompanionLiving(const CompanionEntry& companion);
// The figure of the member, and of its companion in `slot` (by the slot's key).
std::int32_t MemberFigureOf(int character);
std::int32_t CompanionFigureOf(int character, int slot);
// The member's renderer point.
ViewPoint MemberPoint(int character);
// The member's level in its current guild.
std::int16_t CurrentGuildLevel(int character);
// Adds to a report counter; Overflow beyond an Integer.
void Count16(std::int16_t& counter, int amount);
// A companion that fell: its kind's hurt sound under the party sound rule, 0 hits, and the
// member's carried bodies settled again.
void CompanionFell(MonsterTurn& turn, CompanionEntry& companion);
// The member's death by a monster of the sub-group: the library, then dead; `libraryFirst`
// false gives the other order.
void MemberKilled(MonsterTurn& turn, bool libraryFirst);

} // namespace vx
