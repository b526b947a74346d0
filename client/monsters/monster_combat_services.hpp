// The monster-combat operations the group's combat turn calls: a blow's special attacks
// and a kind's spell choice. The monster services install the game's; the default raises
// "not available" at each, so a turn fails visibly instead of passing over a blow. Tests
// install a recording fake.
#pragma once

#include <array>
#include <cstdint>

#include "client/foundation/service_slot.hpp"
#include "client/monsters/group_records.hpp"

namespace vx {

// Special attack kinds: the index of a kind's special-attack strengths and of the
// per-kind arrays of an AttackReport.
enum SpecialAttackKind : int {
    kSpecialPoison = 0,
    kSpecialDisease = 1,
    kSpecialParalyze = 2,
    kSpecialBreatheFire = 3,
    kSpecialBreatheCold = 4,
    kSpecialSpitAcid = 5,
    kSpecialElectrocute = 6,
    kSpecialDrain = 7,
    kSpecialStone = 8,
    kSpecialAge = 9,
    kSpecialCriticalHit = 10,
    kSpecialBackstab = 11,
    kSpecialDestroyItem = 12,
    kSpecialSteal = 13,
    kSpecialBehead = 14,
};
inline constexpr int kSpecialAttackSlots = 16; // index 15 is never used
inline constexpr int kReportSpellSlots = 301;

// What one sub-group's turn did to one being (the character or one of its companions).
struct AttackReport {
    std::int16_t MonstersHit = 0;    // monsters whose blows landed without a special hit
    std::int16_t MonstersMissed = 0; // monsters that struck, missed and cast nothing
    std::int16_t BlowsLanded = 0;    // blows that landed without a special hit
    std::int32_t MeleeDamage = 0;
    std::int32_t SpellDamage = 0;
    std::array<std::int16_t, kReportSpellSlots> SpellCounts{}; // by spell number
    std::int16_t SpellsCast = 0;
    std::array<std::int32_t, kSpecialAttackSlots> SpecialAmounts{}; // damage, days, items, gold
    std::array<std::int16_t, kSpecialAttackSlots> SpecialMonsters{};
    std::array<std::int16_t, kSpecialAttackSlots> SpecialBlows{};
    std::int16_t ItemsStolen = 0;

    bool operator==(const AttackReport&) const = default;
};

// The turn's table: (sub-group 0..4, target 0..4); target 0 the character, k the
// companion in slot k - 1.
using AttackReports = std::array<std::array<AttackReport, 5>, 5>;

class MonsterCombatServices {
  public:
    virtual ~MonsterCombatServices() = default;
    // The further special attacks of one blow (also after a miss, damage 0) on `target`,
    // counted in reports[subGroupIndex][target]. The being's hits are current afterwards.
    virtual bool monMonsterAttack2(int& character, int& subGroup, AttackReports& reports, int& subGroupIndex,
                                   int& target, int& damage, int& group);
    // The spell a monster of the kind casts now; -1 for none.
    virtual int monCastSpell(int kind);
    // The short pause of a blow's effects: server messages and frames go on, window input
    // waits. Tests replace it so that they never sleep.
    virtual void CombatPause(float seconds);
};

VX_DECLARE_SERVICE(MonsterCombatServices);

inline MonsterCombatServices& MonsterCombat() {
    return Service<MonsterCombatServices>();
}

} // namespace vx
