// The breath and the acid spit of an acting monster: a breath strikes the member and every
// living companion within its reach, an acid spit one of them drawn at random.
#include <cmath>
#include <string>

#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/main_loop.hpp"
#include "client/monsters/group_state.hpp"
#include "client/monsters/monster_figures.hpp"
#include "client/monsters/monster_names.hpp"
#include "client/monsters/monster_queries.hpp"
#include "client/monsters/monster_turn_steps.hpp"
#include "client/rules/abilities.hpp"
#include "client/rules/companions.hpp"
#include "client/rules/damage_messages.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_services.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/strings.hpp"

namespace vx {
namespace {

constexpr int kBreathSound = 28, kAcidSound = 50;
constexpr int kDeathColour = 8;
constexpr int kAcidReach = 2, kBreathReach = 3; // monGetRadius kinds
// These index Resistances, whose numbering differs from SpecialAttackKind: acid is 10 here but 5
// there.
constexpr std::size_t kFire = 0, kCold = 1, kAcid = 10;
constexpr float kPause = 0.25f;
const std::string kQuote = "\"";

// Round(damage - damage x (resistance x 0.01)).
int Resisted(int damage, int resistance) {
    // CInt rounds a half to the even number: damage 25 at resistance 50 leaves 12.5 and so 12.
    return vb::CInt(damage - damage * (resistance * 0.01));
}

// 50 percent; `high` when the member's level lies above the monster's by more than a quarter,
// `low` when it lies below by more than a quarter.
int ChanceAgainst(int level, int memberLevel, int high, int low) {
    // The bounds keep their fractions: at level 10 a member of 13 gives `high` (above 12.5), one
    // of 7 gives `low` (below 7.5), and 8 to 12 stay at 50.
    const double p = level;
    int chance = 50;
    if (memberLevel > p + p / 4) chance = high;
    if (p - p / 4 > memberLevel) chance = low;
    return chance;
}

// Floor(Rnd x 100): 0 to 99.
int Percent() {
    return static_cast<int>(std::floor(vb::Rnd() * 100.0f));
}

// `v` must be above 0, for its logarithm is taken. With v 24, best level 20 and divisor 20 the
// result is floor(62.08 - 1 + 1) = 62.
int PowerOf(double v, int bestLevel, double levelDivisor) {
    return static_cast<int>(std::floor((vb::Log(v) + v / 15) / vb::Log(1.08) - bestLevel / levelDivisor + 1));
}

// Floor((Rnd x Power + 1) / 2): the draw of a breath's or a spit's damage.
double DamageRoll(int power) {
    // Power 62 gives 0 to 31; a draw of 0.5 gives (31 + 1) / 2 = 16.
    const float scaled = vb::Rnd() * static_cast<float>(power);
    return std::floor((static_cast<double>(scaled) + 1) / 2);
}

void CountSpecial(AttackReport& report, int kind, int damage) {
    report.SpecialAmounts[static_cast<std::size_t>(kind)] =
        vb::LngAdd(report.SpecialAmounts[static_cast<std::size_t>(kind)], damage);
    Count16(report.SpecialMonsters[static_cast<std::size_t>(kind)], 1);
}

void RefreshActiveHits() {
    MainPanes().RefreshStats(false, 7);
}

std::string QuotedName(int character) {
    return kQuote + vb::RTrim(Party().Member(character).Name) + kQuote;
}

// Strength, reach and the chance roll are tested in that order, so a monster without a breath
// draws no random number. Goes also covers no breath at all, which leaves turn.damage as it was;
// EndsTurn means the sub-group emptied or the member died.
TurnStep Breath(MonsterTurn& turn, const MonsterRecord& kind) {
    const float fire = kind.SpecialAttack[kSpecialBreatheFire];
    const float cold = kind.SpecialAttack[kSpecialBreatheCold];
    if (!(fire > 0 || cold > 0)) return TurnStep::Goes;
    if (monGetNumMonstersInRange(turn.subGroup, monGetRadius(kBreathReach)) < 1) return TurnStep::Goes;
    const int best = qvcharGetMaxGuildLevel(turn.character);
    if (Percent() >= ChanceAgainst(kind.Level, best, 80, 20)) return TurnStep::Goes;

    // Level 10 gives 10 x ln 11 = 23.98, so 24. Level 1 gives 0.69, rounded to 1, which keeps the
    // logarithm in PowerOf defined.
    const int v = vb::CInt(kind.Level * vb::Log(kind.Level + 1.0));
    const int power = PowerOf(v, best, 20);
    // Fire sets the strength when the kind has both. Power 62 and a roll of 16 give (16 + 15.5) x
    // 0.35 = 11.03, so 11 at strength 1.
    const float strength = fire > 0 ? fire : cold;
    int damage = vb::CInt((DamageRoll(power) + power / 4.0) * 0.7 / 2 * strength);

    // The member comes last, and `damage` carries on from slot to slot: 40 against a companion's
    // resistance of 25 becomes 30, and a member with 50 then takes 15.
    for (int slot = 0; slot <= 3; ++slot) {
        CompanionEntry& companion = TurnCompanion(turn.character, slot);
        if (!CompanionLiving(companion)) continue;
        if (monGetNumMonstersInRange(turn.subGroup, monGetRadius(kBreathReach), slot, turn.character) <= 0)
            continue;
        const MonsterRecord companionKind = MonsterKind(companion.MonsterType);
        // A companion's resistance cuts the breath for everyone struck after it.
        const int resistance = fire > 0 ? companionKind.Resistances[kFire] : companionKind.Resistances[kCold];
        if (resistance > 0) damage = Resisted(damage, resistance);
        companion.Hits = vb::IntSub(companion.Hits, vb::CInt(static_cast<double>(damage)));
        CountSpecial(turn.Report(slot + 1), kSpecialBreatheFire, damage);
        // A companion left with no hits has fallen, also at exactly 0.
        if (companion.Hits < 1) CompanionFell(turn, companion);
    }
    qvcharShowCompanions(turn.character);

    const CharacterRecord& c = Party().Member(turn.character);
    if (fire > 0 && c.Resistances[kFire] > 0)
        damage = Resisted(damage, c.Resistances[kFire]);
    else if (cold > 0 && c.Resistances[kCold] > 0)
        damage = Resisted(damage, c.Resistances[kCold]);
    turn.damage = damage;
    if (damage < 1) return TurnStep::Goes;

    if (PartySoundRule(turn)) TurnSound(kBreathSound);
    if (turn.character == Party().ActiveCharacter) qvWait(kPause);
    // Server messages run on during the pause and can empty the slot, so it is read again before
    // the member's loss is counted or applied. Companions were struck before the pause and keep
    // their loss.
    if (GroupSlot(turn.group, turn.subGroup).KindIndex == -1) return TurnStep::EndsTurn;
    CountSpecial(turn.Report(0), kSpecialBreatheFire, damage);
    qvcharApplyDamage(turn.character, vb::CInt(static_cast<double>(damage)));
    if (Party().Member(turn.character).Hits < 1) {
        const std::string name = monGetMonsterName(turn.character, 1, GroupSlot(turn.group, turn.subGroup));
        LogMessage(Party().UpperBound() == 0
                       ? "You were killed by the breath attack of a " + name + "."
                       : QuotedName(turn.character) + " was killed by the breath attack of a " + name + ".");
        MemberKilled(turn, true);
        return TurnStep::EndsTurn;
    }
    RefreshActiveHits();
    return TurnStep::Goes;
}

// The target is drawn before the chance roll, so a spit that fails has still used those draws and
// set turn.target. Swapping the two would shift the random sequence.
TurnStep Acid(MonsterTurn& turn, const MonsterRecord& kind) {
    const float acid = kind.SpecialAttack[kSpecialSpitAcid];
    if (!(acid > 0)) return TurnStep::Goes;
    if (monGetNumMonstersInRange(turn.subGroup, monGetRadius(kAcidReach)) < 1) return TurnStep::Goes;
    const int chance = ChanceAgainst(kind.Level, CurrentGuildLevel(turn.character), 90, 10);

    // The member and each slot in use are equally likely, also a slot whose companion fell.
    int target = -1;
    // A draw of 1 to 4 that names an unused slot is made again, while 0 is accepted at once. With
    // all four slots free the member is taken without a draw.
    while (target == -1) {
        if (qvcharFreeCompanionSlots(turn.character) < 4) {
            target = static_cast<int>(std::floor(vb::Rnd() * 5.0f));
            if (target > 0 && TurnCompanion(turn.character, target - 1).MonsterType == -1) target = -1;
        } else {
            target = 0;
        }
    }
    turn.target = target;
    if (Percent() >= chance) return TurnStep::Goes;

    // Adding 1 keeps the logarithm defined at level 0. Level 10 against best level 20 gives
    // floor(40.69 - 2 + 1) = 39; a roll of 10 then gives (10 + 19.5) x 0.7 = 20.65, so 21 at
    // strength 1.
    const int power = PowerOf(kind.Level + 1.0, qvcharGetMaxGuildLevel(turn.character), 10);
    int damage = vb::CInt((DamageRoll(power) + power / 2.0) * 0.7 * acid);

    if (target > 0) {
        const int slot = target - 1;
        // A companion out of reach loses nothing, and the member is not struck in its place;
        // turn.damage then holds the amount before any resistance.
        if (monGetNumMonstersInRange(turn.subGroup, monGetRadius(kAcidReach), slot, turn.character) > 0) {
            CompanionEntry& companion = TurnCompanion(turn.character, slot);
            const int resistance = MonsterKind(companion.MonsterType).Resistances[kAcid];
            if (resistance > 0) damage = Resisted(damage, resistance);
            CountSpecial(turn.Report(target), kSpecialSpitAcid, damage);
            companion.Hits = vb::IntSub(companion.Hits, vb::CInt(static_cast<double>(damage)));
            if (companion.Hits < 1) CompanionFell(turn, companion);
        }
        turn.damage = damage;
        return TurnStep::Goes;
    }

    const CharacterRecord& c = Party().Member(turn.character);
    if (c.Resistances[kAcid] > 0) damage = Resisted(damage, c.Resistances[kAcid]);
    turn.damage = damage;
    if (damage < 1) return TurnStep::Goes;

    if (PartySoundRule(turn)) TurnSound(kAcidSound);
    if (turn.character == Party().ActiveCharacter) qvWait(kPause);
    if (GroupSlot(turn.group, turn.subGroup).KindIndex == -1) return TurnStep::EndsTurn;
    CountSpecial(turn.Report(0), kSpecialSpitAcid, damage);
    qvcharApplyDamage(turn.character, vb::CInt(static_cast<double>(damage)));
    if (Party().Member(turn.character).Hits < 1) {
        const std::string name = monGetMonsterName(turn.character, 1, GroupSlot(turn.group, turn.subGroup));
        if (turn.character == Party().ActiveCharacter)
            LogMessage("You were killed by the acidic attack of a " + name + ".");
        else
            DungeonScreen().AddCombatMessage(QuotedName(turn.character) +
                                                 " was killed by the acidic attack of a " + name + ".",
                                             kDeathColour);
        MemberKilled(turn, false);
        return TurnStep::EndsTurn;
    }
    RefreshActiveHits();
    return TurnStep::Goes;
}

} // namespace

// The kind is copied once for both attacks, so a change of the slot during the breath's pause does
// not alter the acid's figures. One call can do both, and the spit's damage then replaces the
// breath's in turn.damage.
TurnStep MonsterBreathAndAcid(MonsterTurn& turn) {
    const MonsterRecord kind = MonsterKind(GroupSlot(turn.group, turn.subGroup).KindIndex);
    if (Breath(turn, kind) == TurnStep::EndsTurn) return TurnStep::EndsTurn;
    return Acid(turn, kind);
}

} // namespace vx
