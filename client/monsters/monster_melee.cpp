// An acting monster's blows: only with a figure of its sub-group within reach of the member,
// on the member or a companion in reach, each blow's multiplier raised or cut by
// invisibility, a chest being opened, special hits and the size difference.
#include <cmath>
#include <string>

#include "client/monsters/combat_rolls.hpp"
#include "client/monsters/group_state.hpp"
#include "client/monsters/monster_figures.hpp"
#include "client/monsters/monster_queries.hpp"
#include "client/monsters/monster_turn_steps.hpp"
#include "client/presentation/sound_setup.hpp"
#include "client/presentation/view_bridge.hpp"
#include "client/rules/abilities.hpp"
#include "client/rules/companions.hpp"
#include "client/rules/damage_messages.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/table_lookups.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

constexpr int kMeleeReach = 0;                           // monGetRadius kind
constexpr std::size_t kSeeInvisible = 0, kInvisible = 1; // special defences of a kind
constexpr std::size_t kInvisibleStatus = 4;
constexpr int kCriticalSound = 71, kBackstabSound = 70, kBothSound = 55, kBeheadSound = 46, kScreamSound = 35;

// Tuning of one special hit. The divisor scales the attacker's level, so a larger one makes the
// chance grow more slowly; minimum and maximum are percentages; step is what the hit adds to the
// blow's multiplier. The kind doubles as a bit number in the blow's flags and as an index into the
// attack and report arrays.
struct SpecialHit {
    int kind;
    double divisor, minimum, maximum;
    float step;
};
// In the order they are rolled.
constexpr SpecialHit kSpecialHits[] = {
    {kSpecialCriticalHit, 650, 2, 50, 2.0f},
    {kSpecialBackstab, 500, 4, 75, 1.0f},
    {kSpecialBehead, 750, 1, 50, 1.0f},
};

bool HasBit(std::int32_t flags, int bit) {
    return (flags & (1 << bit)) != 0;
}

// The chance of a special hit, held between its minimum and maximum.
float SpecialChance(const MonsterRecord& kind, const SpecialHit& hit, int defenderLevel) {
    // The attacker's two levels raise the chance and the defender's level lowers it, all through
    // natural logarithms. For a critical hit with encounter level 1, level 650 and a weight of 1,
    // ln 2 * ln 2 * 100 gives about 48, which stands against a defender of level 0. A defender of
    // level 999 takes off about 69, and the negative result is raised to the minimum of 2.
    float chance =
        static_cast<float>(vb::Log(kind.EncounterLevel + 1.0) * vb::Log(kind.Level / hit.divisor + 1) * 100 *
                               kind.SpecialAttack[static_cast<std::size_t>(hit.kind)] -
                           vb::Log(defenderLevel / 999.0 + 1) * 100);
    if (chance < hit.minimum) chance = static_cast<float>(hit.minimum);
    if (chance > hit.maximum) chance = static_cast<float>(hit.maximum);
    return chance;
}

// Target 0 is the member, 1 to 4 the companion in slot target - 1. The reference leads to the live
// hits, so a read after the damage sees what is left.
std::int16_t& TargetHits(MonsterTurn& turn) {
    if (turn.target == 0) return Party().Member(turn.character).Hits;
    return TurnCompanion(turn.character, turn.target - 1).Hits;
}

// The member, or with companions in reach one of them: the member keeps a share of
// 100 / (companions in reach + 1) percent, else a living companion is drawn.
int ChooseTarget(const MonsterTurn& turn) {
    int inReach = 0;
    for (int slot = 0; slot <= 3; ++slot)
        if (CompanionLiving(TurnCompanion(turn.character, slot)) &&
            monGetNumMonstersInRange(turn.subGroup, monGetRadius(kMeleeReach), slot, turn.character) > 0)
            ++inReach;
    if (inReach == 0) return 0;
    // The roll runs from 1 to 100 and must lie below the share. One companion in reach gives 50,
    // so rolls 1 to 49 keep the member; four give 20, so rolls 1 to 19 do.
    if (100.0 / (inReach + 1) > std::floor(vb::Rnd() * 100.0f) + 1) return 0;
    // Draws slots until a living companion comes up. The loop ends because an inReach above 0 has
    // shown that at least one lives.
    for (;;) {
        const int target = static_cast<int>(std::floor(vb::Rnd() * 4.0f)) + 1;
        if (CompanionLiving(TurnCompanion(turn.character, target - 1))) return target;
    }
}

void SpecialHitSound(const MonsterTurn& turn, std::int32_t flags) {
    const bool critical = HasBit(flags, kSpecialCriticalHit), backstab = HasBit(flags, kSpecialBackstab);
    // Tested first, so a critical hit with a backstab plays the shared sound even when the
    // beheading bit is set as well.
    if (critical && backstab) {
        TurnSound(kBothSound);
    } else if (HasBit(flags, kSpecialBehead)) {
        TurnSound(kBeheadSound);
        TurnSound(kBothSound);
        TurnSound(kScreamSound, Party().Member(turn.character).Sex);
    } else if (critical) {
        TurnSound(kCriticalSound);
    } else if (backstab) {
        TurnSound(kBackstabSound);
    }
}

// One blow; false when the target has no hits left after it.
bool Blow(MonsterTurn& turn, const MonsterRecord& kind) {
    const int attackerSize = TurnKindSize(kind.Size);
    // The effects add to and subtract from this one value and do not compound: an unseen defender
    // with a chest being opened gives 1 - 0.5 + 0.75 = 1.25.
    float multiplier = 1.0f;
    std::int32_t flags = 0;
    CharacterRecord& c = Party().Member(turn.character);

    int defence = 0, defenderLevel = 0, defenderSize = 0;
    float defenderHealth = 0;
    if (turn.target == 0) {
        if (c.Conditions[kInvisibleStatus] == -1 && kind.Specials[kSeeInvisible] == 0) multiplier -= 0.5f;
    } else {
        const MonsterRecord companionKind =
            MonsterKind(TurnCompanion(turn.character, turn.target - 1).MonsterType);
        if (companionKind.Specials[kInvisible] > 0 && kind.Specials[kSeeInvisible] == 0) multiplier -= 0.5f;
        defenderLevel = companionKind.Level;
        defenderSize = TurnKindSize(companionKind.Size);
    }
    // Looked up by the member even when a companion is the target, so the bonus covers both. A
    // member past the end of the list gets none.
    const auto& chestRounds = Party().ChestRounds;
    if (static_cast<std::size_t>(turn.character) < chestRounds.size() &&
        chestRounds[static_cast<std::size_t>(turn.character)] > 0)
        multiplier += 0.75f;
    if (turn.target == 0) {
        defence = vb::CInt(qvcharLogValue(turn.character) + static_cast<double>(c.Defence));
        // Health goes into the hit roll as a percentage: 30 of 40 hits is 75.
        defenderHealth = static_cast<float>(vb::Div(c.Hits, c.MaxHits) * 100);
        defenderLevel = CurrentGuildLevel(turn.character);
        defenderSize = RaceRow(c.Race).Size;
    } else {
        const CompanionEntry& companion = TurnCompanion(turn.character, turn.target - 1);
        defence = companion.Defence;
        defenderHealth = static_cast<float>(vb::Div(companion.Hits, companion.MaxHits) * 100);
    }

    for (const SpecialHit& hit : kSpecialHits) {
        // The special hits roll independently, so one blow can carry several; all three together
        // add 2 + 1 + 1 to the multiplier. A kind without a weight for one is passed over before a
        // random number is drawn.
        if (!(kind.SpecialAttack[static_cast<std::size_t>(hit.kind)] > 0)) continue;
        const float chance = SpecialChance(kind, hit, defenderLevel);
        const int roll = static_cast<int>(std::floor(vb::Rnd() * 100.0f)) + 1;
        if (roll <= chance) {
            multiplier += hit.step;
            flags |= 1 << hit.kind;
        }
    }
    // Each point of size difference is worth a tenth: size 5 against size 3 gains 0.2, size 3
    // against size 5 loses 0.2.
    if (defenderSize < attackerSize)
        multiplier += std::abs(defenderSize - attackerSize) / 10.0f;
    else if (defenderSize > attackerSize)
        multiplier -= std::abs(defenderSize - attackerSize) / 10.0f;

    // A beheading deals exactly the hits the target has left, so the multiplier and the hit roll
    // play no part in it.
    if (HasBit(flags, kSpecialBehead))
        turn.damage = TargetHits(turn);
    else
        turn.damage = monRollHit(turn.attack, vb::CInt(static_cast<double>(defence)), kind.Level,
                                 kind.Stats[0], multiplier, turn.attackerHealth, defenderHealth);

    const std::int16_t front = GroupSlot(turn.group, turn.subGroup).KindIndex;
    // Remembering the sub-group in the turn keeps the attack sound from repeating with each
    // further blow of the same sub-group.
    if (turn.lastSoundSubGroup != turn.subGroup) {
        musPlayMonsterAttackSound(front);
        turn.lastSoundSubGroup = turn.subGroup;
    }
    if (turn.damage > 0) {
        AttackReport& report = turn.Report(turn.target);
        report.MeleeDamage = vb::LngAdd(report.MeleeDamage, turn.damage);
        bool special = false;
        // A special blow counts once under each kind it carries and stays out of BlowsLanded.
        // MonsterMelee relies on this split when it compares the reports.
        for (const SpecialHit& hit : kSpecialHits)
            if (HasBit(flags, hit.kind)) {
                Count16(report.SpecialBlows[static_cast<std::size_t>(hit.kind)], 1);
                special = true;
            }
        if (!special) Count16(report.BlowsLanded, 1);
        const int particle = GetParticleDefIndex("BLOOD1");
        if (turn.target == 0) {
            const float share = static_cast<float>(vb::Div(turn.damage, c.MaxHits));
            qvcharApplyDamage(turn.character, vb::CInt(static_cast<double>(turn.damage)));
            monShowBloodSplats(particle, MemberFigureOf(turn.character), std::nullopt, share);
        } else {
            CompanionEntry& companion = TurnCompanion(turn.character, turn.target - 1);
            const float share = static_cast<float>(vb::Div(turn.damage, companion.MaxHits));
            companion.Hits = vb::IntSub(companion.Hits, vb::CInt(static_cast<double>(turn.damage)));
            monShowBloodSplats(particle, CompanionFigureOf(turn.character, turn.target - 1), std::nullopt,
                               share);
        }
        MainPanes().RefreshStats(false, 7);
        // The condition reads the member's running total in report 0, not this blow's damage, so a
        // member who has taken no melee damage hears nothing when a companion is struck.
        if (PartySoundRule(turn) && turn.Report(0).MeleeDamage > 0) SpecialHitSound(turn, flags);
    }
    if (turn.Report(0).MeleeDamage > 0 && PartySoundRule(turn)) musPlayMonsterHitSound(front);
    // The call gets copies of the turn's numbers, so a change it made to these arguments would not
    // reach the turn.
    int character = turn.character, sub = turn.subGroup, index = turn.subGroup, target = turn.target,
        damage = turn.damage, group = turn.group;
    MonsterCombat().monMonsterAttack2(character, sub, turn.reports, index, target, damage, group);
    return TargetHits(turn) > 0;
}

} // namespace

bool MonsterMelee(MonsterTurn& turn) {
    // Reach is tested before anything is written, so a false result leaves the turn's target and
    // reports as they were.
    if (monGetNearestMonsterID(turn.group, turn.subGroup, turn.nearest, monGetRadius(kMeleeReach),
                               turn.position) == -1)
        return false;
    turn.target = ChooseTarget(turn);
    // The reports add up over several blows, so a copy from before this monster's first blow is
    // needed to tell its own share: 2 critical blows before and 4 after count as one more monster
    // with a critical hit.
    const AttackReport before = turn.Report(turn.target);
    const MonsterRecord kind = MonsterKind(GroupSlot(turn.group, turn.subGroup).KindIndex);
    // The target was drawn once and holds for all the blows; the rest are dropped as soon as it
    // has no hits left.
    for (int blow = 1; blow <= turn.blows; ++blow)
        if (!Blow(turn, kind)) break;

    if (turn.target > 0) {
        CompanionEntry& companion = TurnCompanion(turn.character, turn.target - 1);
        // Handled after the last blow, so a fallen companion is dealt with once however many blows
        // it took.
        if (companion.Hits < 1) CompanionFell(turn, companion);
        qvcharShowCompanions(turn.character);
    }

    AttackReport& report = turn.Report(turn.target);
    bool newSpecial = false;
    for (int special = 0; special < kSpecialAttackSlots; ++special) {
        const auto k = static_cast<std::size_t>(special);
        if (report.SpecialBlows[k] - before.SpecialBlows[k] > 0) {
            Count16(report.SpecialMonsters[k], 1);
            if (special == kSpecialCriticalHit || special == kSpecialBackstab || special == kSpecialBehead)
                newSpecial = true;
        }
    }
    // A monster whose blows carried a critical hit, backstab or beheading counts only there; one
    // that cast this action and missed with every blow counts nowhere.
    if (report.BlowsLanded > before.BlowsLanded || newSpecial) {
        if (!newSpecial) Count16(report.MonstersHit, 1);
    } else if (turn.spell == -1) {
        Count16(report.MonstersMissed, 1);
    }
    return true;
}

} // namespace vx
