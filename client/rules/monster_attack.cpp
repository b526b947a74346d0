/*
 * Lets up to four monster sub-groups of a cell group strike the party in turn. For each one with
 * monsters left, a weighted roll picks a member, the mode decides whether the blow lands, and the
 * member's hits are then checked for death. Party and monster state is read again between blows,
 * because one blow can change what the next one meets.
 */
#include "client/rules/monster_attack.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "client/foundation/error_report.hpp"
#include "client/rules/death.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rule_reports.hpp"
#include "client/rules/rules_environment.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/table_lookups.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/conversions.hpp"

namespace vx {
namespace {

constexpr int kDexterity = 5;

// Int(Rnd x 100) + 1: a whole number from 1 to 100.
int RollD100() {
    return static_cast<int>(std::floor(vb::Rnd() * 100.0F)) + 1;
}

// Each member weighs half the one before it, halves rounded to even: 100, 50, 25, 12, 6 ...
int NextWeight(int weight) {
    return vb::CInt(weight / 2.0);
}

float TotalWeight(int upperBound) {
    float total = 0;
    int weight = 100;
    for (int i = 0; i <= upperBound; ++i) {
        total += static_cast<float>(weight);
        weight = NextWeight(weight);
    }
    return total;
}

// Walks the members until their summed share of the total reaches the roll. With three members the
// weights 100, 50 and 25 total 175, so rolls 1 to 57 pick member 0, 58 to 85 member 1 and 86 to
// 100 member 2.
int PickTarget(int roll, float total, int upperBound) {
    int t = 0;
    int weight = 100;
    float cumulative = 100;
    while (cumulative / total * 100.0F < static_cast<float>(roll)) {
        // Past the last member the sum stops growing at the total, which ends the walk.
        if (t >= upperBound) break;
        ++t;
        weight = NextWeight(weight);
        cumulative += static_cast<float>(weight);
    }
    return std::clamp(t, 0, std::max(upperBound, 0));
}

// The chance of a sub-group's blow in a Dexterity contest with member t.
int ContestChance(int t, int cellGroup, int subGroup, int mode) {
    const auto& c = Party().Member(t);
    const int d = c.Attributes[kDexterity] + c.AttributeModifiers[kDexterity];
    const auto s = Environment().MonsInfo(monGetSlotIndex(cellGroup, subGroup));
    const int m = MonsterFields(s.TypeIndex).CombatValues[kDexterity];
    // Each point of Dexterity difference is worth 5: a monster with 12 against a member with 15
    // gets 35.
    int chance = (m - d) * 5 + 50;
    if (chance < 5) chance = 5;
    // Only mode 2 is capped, which leaves the member a small chance; in mode 1 a lead of 11 gives
    // 105, a certain strike.
    if (mode == 2 && chance > 98) chance = 98;
    return chance;
}

void Attack(int cellGroup, int mode) {
    auto& party = Party();
    if (party.Member(0).CellGroup == -1) return;
    const float total = TotalWeight(party.UpperBound());
    const int g0 = party.Member(0).CellGroup;
    auto& environment = Environment();
    for (int s = 0; s < 4; ++s) {
        const int slot = monGetSlotIndex(cellGroup, s);
        if (environment.MonsInfo(slot).MonsterCount <= 0) continue;
        const int roll = RollD100();
        int t = 0;
        if (mode >= 0 && mode <= 2) t = PickTarget(roll, total, party.UpperBound());
        bool strikes = false;
        if (mode == 0) {
            // An earlier sub-group's blow may have led to the party leaving, so the strike needs
            // member 0 to be in the starting cell group still.
            strikes = party.Member(0).CellGroup == g0;
        } else if (mode == 1 || mode == 2) {
            const int chance = ContestChance(t, cellGroup, s, mode);
            // The comparison is strict, so a chance of 35 strikes on 1 to 34, and the floor of 5
            // on 1 to 4.
            strikes = RollD100() < chance;
        }
        if (strikes && environment.MonsInfo(slot).MonsterCount > 0)
            environment.monMonsterAttack(t, s, cellGroup);
        // Checked even when no blow was struck, so a member already at 0 hits is handed over too.
        if (party.Member(t).Hits <= 0) {
            qvcharIsDead(t);
            // With upper bound 0 after the death rules have run, the remaining sub-groups do not
            // strike.
            if (party.UpperBound() == 0) return;
        } else if (party.UpperBound() > 0) {
            MainPanes().UpdatePartyInfo();
        }
    }
}

} // namespace

int MonsterTargetForRoll(int roll, int upperBound) {
    return PickTarget(roll, TotalWeight(upperBound), upperBound);
}

void qvmulMonsterAttack(int cellGroup, int mode) {
    try {
        Attack(cellGroup, mode);
    } catch (const std::exception& error) {
        // The same data fail the same way on every turn: reported once, never retried.
        const vb::RuntimeError err = AsRuntimeError(error);
        ReportRuleErrorOnce("Error '" + err.description() + "' in (" + ProgramTitle() +
                            ")modMultiData:qvmulMonsterAttack");
    }
}

} // namespace vx
