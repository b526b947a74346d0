// A monster's blow on a party character or one of its companions, after its ordinary
// damage: electrocution, aging, draining, stoning, poison, disease, paralysis, a destroyed
// item and theft, each counted in the turn's report. Random numbers come from vb::Rnd in
// the fixed order of the steps.
#pragma once

#include <cstdint>
#include <string>

#include "client/monsters/monster_combat_services.hpp"
#include "client/rules/monster_record.hpp"

namespace vx {

// One blow as the steps see it.
struct MonsterBlow {
    int character = 0;      // the party member struck (or whose companion was struck)
    int callerSubGroup = 0; // the sub-group as the group's turn holds it; turns the figures
    AttackReports* reports = nullptr;
    int subGroup = 0; // 0 to 3 of `group`
    int target = 0;   // 0 the character, k its companion in slot k - 1
    int* damage = nullptr;
    int group = 0;
    MonsterRecord kind; // the sub-group's monster kind, read once at the start

    AttackReport& Tally() const;
    // The sub-group's record, read afresh (a server message may change it during a pause).
    MonsInfo& SubGroup() const;
    // The monster's singular name as the character knows it.
    std::string MonsterName() const;
    float Special(int k) const { return kind.SpecialAttack[static_cast<std::size_t>(k)]; }
};

// The party sound rule: a sound plays unless "NoPartyFX" is on and the character is not the
// active one.
bool PartySoundPlays(int character);
// The short pause of the steps, only for the active character.
void ShortPause(int character);
// A d100 roll: Int(Rnd x 100) + 1.
int PercentRoll();
// The character's name without its trailing blanks, between double quotes.
std::string QuotedName(int character);
// Reports a data fault that a guard replaced, once for the whole run.
void ReportGuardedFault(int errorNumber, const char* procedure);

// The special attacks of one blow; `damage` is the blow's damage (0 a miss) and becomes the
// electrocution damage when the monster electrocutes. True when every step ran; false when
// the character died of electrocution, the sub-group emptied, a robbed character had no
// target, or an error was reported.
bool monMonsterAttack2(int character, int callerSubGroup, AttackReports& reports, int subGroup, int target,
                       int& damage, int group);

} // namespace vx
