/*
 * Computes the numbers behind combat: weapon hits, monsters' special attacks, spell damage and the
 * stats of a freshly rolled monster. The roll functions return damage for the caller to apply and
 * use 0 for a miss, immunity or failure alike; only monGetANewMonster writes a result into a group
 * slot. Inputs come from the party, the groups and the monster and spell tables. Several
 * parameters are codes whose sign selects a side or a mode, and two are passed by reference and
 * rewritten to plain indexes.
 */
#include "client/monsters/combat_rolls.hpp"

#include <algorithm>
#include <cmath>

#include "client/data/game_tables.hpp"
#include "client/foundation/error_report.hpp"
#include "client/rules/abilities.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/spell_record.hpp"
#include "client/rules/table_lookups.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

constexpr int kCharmClass = 7;
constexpr int kFirstDrainClass = 18, kLastDrainClass = 20;
constexpr int kFirstCategorySpell = 75, kLastCategorySpell = 99, kKillSpell = 100;
// These two index Specials, the next line indexes SpecialAttack and the last one Resistances, so
// kBreatheFire and kFire are not interchangeable.
constexpr std::size_t kAllMagicResistant = 2, kCharmResistant = 3;
constexpr std::size_t kBreatheFire = 3, kBreatheCold = 4, kSpitAcid = 5, kElectrocute = 6;
constexpr std::size_t kFire = 0, kCold = 1, kElectrical = 2, kAcid = 10;

double Floor(double v) {
    return std::floor(v);
}

// Rounds an intermediate value to single precision. Dropping it could move a value across a whole
// number just before a Floor and change the damage by one.
float AsSingle(double v) {
    return static_cast<float>(v);
}

int LeaderGroup() {
    return Party().Member(0).CellGroup;
}

std::int16_t Resistance(const std::array<std::int16_t, 12>& resistances, int kind) {
    if (kind < 0 || kind >= static_cast<int>(resistances.size())) vb::Raise(vb::ErrSubscript);
    return resistances[static_cast<std::size_t>(kind)];
}

// Returns the live entry in the party. A slot outside the array raises an error, which
// monGetSpellHits turns into a result of 0.
CompanionEntry& Companion(int character, int slot) {
    auto& companions = Party().Member(character).Companions;
    if (slot < 0 || slot >= static_cast<int>(companions.size())) vb::Raise(vb::ErrSubscript);
    return companions[static_cast<std::size_t>(slot)];
}

// (hits / maximum hits x 100) / 200 + 0.5; a being without maximum hits counts as unhurt.
float HealthFactor(int hits, int maxHits) {
    if (maxHits == 0) return 1.0f;
    // 30 of 40 hits gives 0.875, full health gives 1, and a being with no hits left still counts
    // half.
    return AsSingle(vb::Div(hits, maxHits) * 100 / 200 + 0.5);
}

} // namespace

// Health is given in percent, so a being at 100 fights at full value and one near 0 at half. The
// function works out a hit chance, then the damage, and makes the hit roll last; a result of 0 can
// mean a miss or a blow that was fully absorbed.
std::int16_t monRollHit(std::int16_t attack, std::int16_t defence, std::int16_t level, std::int16_t damage,
                        float multiplier, float attackerHealth, float defenderHealth) {
    const double attackFactor = attackerHealth / 200.0 + 0.5;
    const std::int16_t effectiveAttack = vb::CInt(attackFactor * attack);
    const std::int16_t effectiveDefence = vb::CInt((defenderHealth / 200.0 + 0.5) * defence);
    // Equal values give 0.5. Attack 60 against an effective defence of 30 gives 30 * 0.5 / 60 +
    // 0.5 = 0.75, and the reverse gives 0.25. The separate cases for zero keep the last formula
    // from dividing by zero.
    double p = 0;
    if (effectiveAttack == 0 && effectiveDefence == 0)
        p = 0.5;
    else if (effectiveAttack > effectiveDefence)
        p = (effectiveAttack - effectiveDefence) * 0.5 / effectiveAttack + 0.5;
    else if (effectiveDefence == 0)
        p = effectiveAttack * 0.5 + 0.5;
    else
        p = 0.5 - (effectiveDefence - effectiveAttack) * 0.5 / effectiveDefence;
    float hitChance = AsSingle(p * 100);
    // The limits leave some luck on both sides: at 2 only a roll of 1 hits, and at 98 rolls of 98
    // to 100 still miss.
    hitChance = std::clamp(hitChance, 2.0f, 98.0f);
    if (multiplier <= 0) multiplier = 0.1f;
    std::int16_t effectiveDamage = vb::CInt(attackFactor * damage);
    if (effectiveDamage < 1) effectiveDamage = 1;
    const double lnDamage = vb::Log(effectiveDamage);
    // Flattens large damage values: 30 has a logarithm of 3.40, so 30 - 1.00 * 2.25 * 3.40 is
    // about 22.3, giving a base of 23.
    const std::int32_t base = vb::CInt(effectiveDamage - (lnDamage - 2.4) * 2.25 * lnDamage) + 1;
    // Dampens large multipliers: 3 becomes 3 - 1.21 = 1.79. At 1 or below the value is used as it
    // is.
    if (multiplier > 1) multiplier = AsSingle(multiplier - std::pow(vb::Log(multiplier), 2));
    const float levelTerm = AsSingle((vb::Log(level + 5.0) + 1) / vb::Log(1.2));
    const float baseTerm = AsSingle(base / 30.0);
    // For base 23 this runs from 0.8 to 2.4. With 1.6, level 5 and multiplier 1 the next line
    // gives 0.767 * 18.1 * 1.6, so 22.
    const float spreadTerm = AsSingle(Floor(vb::Rnd() * ((base + 10) / 2.0) + (base + 10) / 4.0) / 10);
    std::int16_t d = vb::CInt(Floor(static_cast<double>(baseTerm) * levelTerm * spreadTerm * multiplier));
    // Half the lead of defence over attack, in steps of 4. Defence 100 against attack 60 gives 5
    // and a cut of 1 to 6. Attack 60 against defence 30 gives -4 and a cut of -3 to 0, which adds
    // to the damage instead.
    const float gap = AsSingle(Floor((effectiveDefence - effectiveAttack) / 2.0 / 4));
    const float cut = AsSingle(gap - Floor((gap + 1) * static_cast<double>(vb::Rnd())) + 1);
    const int uncut = static_cast<int>(Floor(vb::Rnd() * 1000.0)) + 1;
    if (uncut > 1) d = vb::CInt(d - static_cast<double>(cut)); // one roll in a thousand keeps it uncut
    if (d < 1) d = 0;
    const int roll = static_cast<int>(Floor(vb::Rnd() * 100.0)) + 1;
    if (roll >= hitChance) d = 0;
    return d;
}

float monGetLevelFactor(const MonsInfo& group) {
    const MonsterRecord kind = MonsterKind(group.KindIndex);
    // Level 10 with encounter level 2 gives 2.30 * 3 = 6.9; level 1 gives 0 whatever the encounter
    // level.
    return AsSingle(vb::Log(kind.Level) * (kind.EncounterLevel + 1));
}

bool monHasSpells(int kind) {
    const MonsterRecord record = MonsterKind(kind);
    // Only the first 23 spell classes are considered, and one with a level above 0 is enough.
    return std::any_of(record.SpellClasses.begin(), record.SpellClasses.begin() + 23,
                       [](std::int16_t level) { return level > 0; });
}

// Damage of a breath, acid or shock attack by the monster kind `attacker`. A negative `defender`
// names a party member, -1 being member 0 and -2 member 1; it is replaced by that index for the
// caller. Zero or more is a monster kind and stays as it is.
std::int16_t monGetSpecialHits(int attackKind, int attacker, int& defender) {
    try {
        const std::array<std::int16_t, 12>* resistances = nullptr;
        // Declared outside the branches because `resistances` may point into it for the rest of
        // the function.
        MonsterRecord defendingKind;
        int defenderLevel = 0;
        if (defender < 0) {
            defender = std::abs(defender + 1);
            defenderLevel = qvcharGetMaxGuildLevel(defender);
            resistances = &Party().Member(defender).Resistances;
        } else {
            defendingKind = MonsterKind(defender);
            defenderLevel = defendingKind.Level;
            resistances = &defendingKind.Resistances;
        }
        // Comes after the decoding, so `defender` is already rewritten even when the attack kind
        // yields 0.
        if (attackKind != kSpecialBreath && attackKind != kSpecialAcid && attackKind != kSpecialShock)
            return 0;
        const MonsterRecord kind = MonsterKind(attacker);
        const int l = kind.Level;
        // Attacker level 10 gives (2.40 + 0.73) / 0.077 = 40.7; a defender of level 20 takes off 2
        // and 1 is added, so g is 39. A draw of 0.5 then makes r 10.
        const std::int16_t g =
            vb::CInt(Floor((vb::Log(l + 1.0) + (l + 1) / 15.0) / vb::Log(1.08) - defenderLevel / 10.0 + 1));
        const double r = Floor((vb::Rnd() * static_cast<float>(g) + 1) / 2.0);
        const auto& attacks = kind.SpecialAttack;
        std::int16_t base = 0;
        int resistance = 0;
        double strength = 1;
        if (attackKind == kSpecialBreath) {
            // With r = 10 and g = 39 this is 19.75 * 0.7 = 13.8, so 14. Fire is tried first, and
            // cold counts only if the kind has no fire breath or the defender no resistance to
            // fire.
            base = vb::CInt((r + g / 4.0) * 0.7);
            if (attacks[kBreatheFire] > 0 && (*resistances)[kFire] > 0) {
                resistance = (*resistances)[kFire];
                strength = attacks[kBreatheFire];
            } else if (attacks[kBreatheCold] > 0 && (*resistances)[kCold] > 0) {
                resistance = (*resistances)[kCold];
                strength = attacks[kBreatheCold];
            }
        } else {
            const bool acid = attackKind == kSpecialAcid;
            base = vb::CInt((r + g / 2.0) * 0.7 * attacks[acid ? kSpitAcid : kElectrocute]);
            const std::int16_t own = (*resistances)[acid ? kAcid : kElectrical];
            if (own > 0) resistance = own;
        }
        std::int16_t result = base;
        // Resistance works at half its value: with strength 1, a resistance of 40 turns 14 into 14
        // - 2.8 = 11.2, so 11.
        if (resistance > 0) result = vb::CInt(base - base * (resistance / 2.0 * 0.01) * strength);
        // A resistance strong enough to turn the damage negative stops it; it never heals.
        return std::max<std::int16_t>(result, 0);
    } catch (const std::exception& error) {
        LogMessage("Error " + AsRuntimeError(error).description() + " occurred in MONSMOD:monGetSpecialHits");
        return 0;
    }
}

// Damage of a spell for each pairing of caster and target. A negative `spell` asks for an estimate
// and is made positive for the caller, so passing the same variable again gives a rolled value.
// `source` is a monster's sub-group from 0 up, or a negative code for the party's side.
// `levelOrTarget` is a casting level when a member casts, but the target's index when a companion
// attacks another party.
std::int16_t monGetSpellHits(int character, int& spell, int source, int companionSlot, int levelOrTarget) {
    // Must be noted before the sign is removed, as nothing else remembers that an estimate was
    // wanted.
    const bool expected = spell < 0;
    if (expected) spell = -spell;
    std::int16_t result = 0;
    const bool done = RetryOrReport("modVEXMORMonsters", "monGetSpellHits", [&] {
        const SpellRecord row = SpellAt(spell);
        const int spellClass = row.Class;
        const int damageBase = row.Power;
        const int damagePerTen = row.ExtraPower;
        const int effect = row.EffectCode;
        const int resistanceKind = row.ResistanceKind;
        const bool partyCasts = source == kPartyCasts && companionSlot == -1;
        const bool monsterCasts = source >= 0;

        double level = 0;
        float health = 1.0f;
        if (partyCasts) {
            const CharacterRecord& caster = Party().Member(character);
            // 0 takes the best guild level for the spell; a negative value takes half the current
            // guild's level, rounded up, so 7 gives 4; a positive value is used as it is and
            // ignores the caster's health.
            if (levelOrTarget == 0) {
                level = GetBestSpellGuildLevel(character, spell);
            } else if (levelOrTarget < 0) {
                if (caster.CurrentGuild < 0 || caster.CurrentGuild >= kGuildSlots)
                    vb::Raise(vb::ErrSubscript);
                level = Floor(caster.Guilds[static_cast<std::size_t>(caster.CurrentGuild)].Level / 2.0 + 0.5);
            } else {
                level = levelOrTarget;
            }
            if (levelOrTarget <= 0) health = HealthFactor(caster.Hits, caster.MaxHits);
        } else if (!monsterCasts) {
            const CompanionEntry& caster = Companion(character, companionSlot);
            level = Floor(MonsterKind(caster.MonsterType).Level / 6.0);
            health = HealthFactor(caster.Hits, caster.MaxHits);
        } else {
            const MonsInfo& caster = GroupSlot(LeaderGroup(), source);
            level = Floor(MonsterKind(caster.KindIndex).Level / 4.0);
            health = HealthFactor(caster.Hits, caster.MaxHits);
        }
        // The lower limit of 1 also protects the division by power squared below. Level 10 at
        // health 0.875 gives 8.75, so 9.
        const int power = std::clamp<int>(vb::CInt(level * health), 1, 255);
        const float powerTerm = AsSingle(vb::Log(power + 1.0) / vb::Log(5));
        // Power 9 with a base of 10 gives 10 * 1.43 + 10 = 24.3. With 5 for every ten points of
        // power the next line adds 4, making 28.3.
        float raw = AsSingle(damageBase * static_cast<double>(powerTerm) + damageBase);
        raw = AsSingle(Floor(power / 10.0 * damagePerTen) + raw);
        const double spread = raw - (power - 1.0) / (static_cast<double>(power) * power);
        // The estimate takes off a fixed quarter of the spread, 7 of 28.2, and gives 21. It
        // returns here, before resistances, immunities and the kill rule.
        if (expected) {
            const float cut = AsSingle(Floor(spread / 2 / 2));
            result = vb::CInt(Floor(static_cast<double>(raw) - cut));
            return;
        }
        // The rolled cut for the same spell is 1 to 15, so the damage lies between 13 and 27.
        const float cut = AsSingle(Floor(spread * vb::Rnd() / 2) + 1);
        std::int16_t damage = vb::CInt(Floor(static_cast<double>(raw) - cut));

        // The kind of the sub-group the character targets, for the party's side.
        const auto targetedKind = [&] {
            const MonsInfo& target = GroupSlot(
                LeaderGroup(), Party().CombatActions.at(static_cast<std::size_t>(character)).TargetGroup);
            return MonsterKind(target.KindIndex);
        };
        // A negative resistance kind means nothing resists the spell. Otherwise the order of the
        // tests decides whose resistance counts: monster casters first, then the party's attack on
        // a group, then attacks on a character, with companions as the remaining target.
        if (resistanceKind >= 0) {
            std::int16_t r = 0;
            if (monsterCasts && companionSlot == -1)
                r = Resistance(Party().Member(character).Resistances, resistanceKind);
            else if (monsterCasts)
                r = Resistance(MonsterKind(Companion(character, companionSlot).MonsterType).Resistances,
                               resistanceKind);
            else if (source == kPartyCasts)
                r = Resistance(targetedKind().Resistances, resistanceKind);
            else if (source == kCompanionAtCharacter)
                r = Resistance(Party().Member(levelOrTarget).Resistances, resistanceKind);
            else
                r = Resistance(
                    MonsterKind(Companion(levelOrTarget, std::abs(source + 3)).MonsterType).Resistances,
                    resistanceKind);
            // Drain spells meet only half the resistance: 60 turns 21 damage into 14.7, so 15,
            // where another class would leave 8.
            const double divisor = spellClass >= kFirstDrainClass && spellClass <= kLastDrainClass ? 2 : 1;
            damage = vb::CInt((1 - r / divisor / 100) * damage);
        }
        if (damage < 1) damage = 0;

        if (source == kPartyCasts) {
            const MonsterRecord kind = targetedKind();
            if (companionSlot == -1 && spellClass == kCharmClass && kind.Specials[kCharmResistant] > 0)
                damage = 0;
            if (kind.Specials[kAllMagicResistant] > 0) damage = 0;
            // These effects work on one parent class only: effect 75 needs parent 0 and effect 80
            // needs parent 5. Other targets take nothing.
            if (effect >= kFirstCategorySpell && effect <= kLastCategorySpell) {
                const auto& likeTypes = Tables().data.MonsterClassTable;
                if (kind.LikeType < 0 || static_cast<std::size_t>(kind.LikeType) >= likeTypes.size())
                    vb::Raise(vb::ErrSubscript);
                if (likeTypes[static_cast<std::size_t>(kind.LikeType)].Parent != effect - kFirstCategorySpell)
                    damage = 0;
            }
        } else if (source <= -3) {
            const int slot = std::abs(source + 3);
            if (MonsterKind(Companion(levelOrTarget, slot).MonsterType).Specials[kAllMagicResistant] > 0)
                damage = 0;
        } else if (monsterCasts && companionSlot >= 0) {
            // A monster's spell at a companion: the companion's own kind decides its immunity.
            if (MonsterKind(Companion(character, companionSlot).MonsterType).Specials[kAllMagicResistant] > 0)
                damage = 0;
        }

        if (monsterCasts && effect == kKillSpell) {
            const int hits = companionSlot == -1 ? Party().Member(character).Hits
                                                 : Companion(character, companionSlot).Hits;
            // Against 30 hits a result of 25 becomes 0, while 30 stands. The check comes last so
            // that it sees the damage left after resistance and immunity.
            if (hits - damage > 0) damage = 0; // a kill spell counts only when it kills
        }
        result = damage;
    });
    return done ? result : std::int16_t{0};
}

void monGetANewMonster(int sub) {
    int group = -1;
    // Finding the group is reported separately, and a failure returns before the -1 could be used
    // as a group.
    if (!RunReported("modVEXMORMonsters", "monGetANewMonster", [&] { group = LeaderGroup(); })) return;
    monGetANewMonster(sub, group);
}

// Rolls fresh stats into a sub-group's slot from its kind; a slot with a count below 1 is left
// untouched.
void monGetANewMonster(int sub, int group) {
    RetryOrReport("modVEXMORMonsters", "monGetANewMonster", [&] {
        MonsInfo& m = GroupSlot(group, sub);
        if (m.Count < 1) return;
        const std::int16_t k = m.KindIndex;
        const MonsterRecord kind = MonsterKind(k);
        m.Attack = kind.AvgAttack;
        m.Defence = kind.AvgDefence;
        m.Hits = kind.BaseHits;
        const bool up = Floor(vb::Rnd() * 2.0) != 0;
        // Base hits of 40 give a spread of 1 to 10, so the monster gets 30 to 39 or 41 to 50 hits.
        // The spread is never 0, so a base of 1 can fall to 0, which is why the limit below is
        // needed.
        const std::int16_t spread = vb::IntAdd(vb::CInt(Floor(vb::Rnd() * (kind.BaseHits * 0.5) / 2)), 1);
        m.Hits = up ? vb::IntAdd(m.Hits, spread) : vb::IntSub(m.Hits, spread);
        if (m.Hits < 1) m.Hits = 1;
        // Set after the limit, so the monster starts unhurt and its maximum is never 0.
        m.MaxHits = m.Hits;
        m.KindIndex = k;
    });
}

} // namespace vx
