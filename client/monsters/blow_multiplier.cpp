/*
 * Computes the damage multiplier of one swing, then the extra effects of the item once the swing
 * has hit, and finally the words that describe them. BlowMultiplier clears the flags and must run
 * first; ApplySpecialHits adds its bits to the same flags and changes the damage in place;
 * SpecialHitWords turns the finished flags into text. Ability levels come through the shared
 * AbilityState(), which is read right after each qvcharGetAbility call because the next call
 * replaces it.
 */
#include "client/monsters/blow_multiplier.hpp"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "client/rules/abilities.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/table_lookups.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

constexpr std::size_t kCriticalPower = 4, kBackstabPower = 5, kStonePower = 11, kBeheadPower = 12;
constexpr std::size_t kInvisible = 1;
constexpr std::size_t kSeeInvisible = 5;
constexpr std::size_t kStoneResistance = 7;
constexpr std::size_t kConstitution = 3;

// A whole number from 0 to 99. Compared with "< chance", a chance of 3.24 succeeds on 0 to 3,
// which is 4 draws in 100.
int Percent() {
    return static_cast<int>(std::floor(vb::Rnd() * 100.0f));
}

// Ln(level / 999 + 1) x 100: how much a level of up to 999 weighs in a chance.
double LevelWeight(double level) {
    // Level 0 weighs 0, level 100 about 9.5 and level 999 about 69.3, so each further level adds
    // less.
    return vb::Log(level / 999.0 + 1.0) * 100.0;
}

struct SpecialChance {
    AbilityKind ability;
    double divisor;    // of the guild part
    double itemBase;   // Ln(10) or Ln(100)
    std::size_t power; // the item's special
    float floor;
    float ceiling;
    int bit;
    float bonus; // added to the multiplier
};

// The critical hit or backstab of one swing: true when it happens (one draw).
bool RollSpecial(int attacker, const ItemRecord& item, const MonsterRecord& target,
                 const SpecialChance& rule) {
    qvcharGetAbility(attacker, rule.ability, false);
    const double level = AbilityState().BestAbilityLevel;
    const double rate = AbilityState().BestAbilityFactor;
    // Attacker against target, then halved. For a critical hit with level 999 and factor 1 against
    // a level 100 target: 69.3 x 0.693 / 3 = 16.0, less 9.5 is 6.5, halved 3.24.
    float c = static_cast<float>(LevelWeight(level) * vb::Log(rate + 1.0) / rule.divisor);
    c = static_cast<float>(c - LevelWeight(target.Level));
    c = c / 2;
    const float s = item.Specials[rule.power];
    if (s > 0) {
        // The item's special adds its part times its strength, and the chance is raised to at
        // least one full part. An item of level 9 has a critical part of 2.303 x 2.303 = 5.3, so a
        // chance of -5 with strength 0.1 becomes 5.3, not -4.5.
        const double itemPart = vb::Log(item.Level + 1.0) * rule.itemBase;
        c = static_cast<float>(c + itemPart * s);
        if (itemPart > c) c = static_cast<float>(itemPart);
    }
    // The floor needs the ability or an item power. Without either, the chance is 0 or less
    // against a target of level 0 or more and the roll fails, though the draw is still made.
    if (c < rule.floor && (s > 0 || level > 0)) c = rule.floor;
    if (c > rule.ceiling) c = rule.ceiling;
    return static_cast<float>(Percent()) < c;
}

struct ElementRow {
    std::size_t power;
    std::size_t resistance;
    int bit;
};
// The row order matters: each element works on the damage left by the one before.
constexpr ElementRow kElements[] = {
    {6, 0, kHitBurn}, {7, 1, kHitFreeze}, {8, 5, kHitPoison}, {9, 10, kHitAcid}, {10, 2, kHitElectrocute},
};

void SetHitBit(std::int32_t& flags, int bit) {
    flags |= std::int32_t{1} << bit;
}

} // namespace

float BlowMultiplier(int attacker, const ItemRecord& item, const MonsterRecord& target, std::int32_t& flags) {
    float f = qvcharGetAbility(attacker, kFighting, false) * item.DamageModifier;
    flags = 0;
    static const SpecialChance kCritical{kCriticalHit, 3.0, std::log(10.0), kCriticalPower, 1, 50,
                                         kHitCritical, 5};
    static const SpecialChance kBackstab{kBackstabbing, 2.0, std::log(100.0), kBackstabPower, 2, 75,
                                         kHitBackstab,  2};
    // Both rolls are made on every swing, the critical hit first, and both bonuses can apply,
    // adding 7 in total.
    for (const SpecialChance* rule : {&kCritical, &kBackstab}) {
        if (RollSpecial(attacker, item, target, *rule)) {
            SetHitBit(flags, rule->bit);
            f += rule->bonus;
        }
    }
    const CharacterRecord& c = Party().Member(attacker);
    // The bonuses are already in the multiplier here, so they are halved too: 2 + 5 = 7 becomes
    // 3.5. A target two sizes larger than the attacker's race then takes off 0.2, leaving 3.3.
    if (target.Specials[kInvisible] > 0 && c.Conditions[kSeeInvisible] == 0) f = f - f / 2;
    const int raceSize = RaceRow(c.Race).Size;
    const int d = std::abs(raceSize - static_cast<int>(target.Size));
    if (raceSize < target.Size)
        f = static_cast<float>(f - d / 10.0);
    else if (target.Size < raceSize)
        f = static_cast<float>(f + d / 10.0);
    // Checked before the index is used; the error leaves the function after the draws are made and
    // the flags set.
    if (target.LikeType < 0 || static_cast<std::size_t>(target.LikeType) >= item.KindMultipliers.size())
        vb::Raise(vb::ErrSubscript);
    const float factor = item.KindMultipliers[static_cast<std::size_t>(target.LikeType)];
    if (factor != 1) f = f * factor;
    return f;
}

void ApplySpecialHits(int attacker, const ItemRecord& item, const MonsterRecord& target, int frontHits,
                      int& damage, std::int32_t& flags) {
    for (const ElementRow& row : kElements) {
        const float s = item.Specials[row.power];
        const int resistance = target.Resistances[row.resistance];
        // Full resistance skips the element altogether, without a bit, so the combat line does not
        // mention it.
        if (s <= 0 || resistance >= 100) continue;
        const float factor = static_cast<float>((100 - resistance) / 100.0);
        // With damage 20, resistance 50, item level 6 and strength 1: 2 x 0.5 x 2 = 2 more, giving
        // 22 for the next element to build on.
        damage = vb::CInt((damage / 10.0) * factor * (item.Level / 3.0) * s + damage);
        SetHitBit(flags, row.bit);
    }
    const float stone = item.Specials[kStonePower];
    // The roll of 1 to 100 must exceed the resistance: 30 lets 70 in 100 through, and 100 blocks
    // it. Without the power nothing is drawn.
    if (stone > 0 && Percent() + 1 > target.Resistances[kStoneResistance]) {
        // A Constitution of 0 or below has no logarithm: it counts as 1.
        int con = target.Stats[kConstitution];
        if (con <= 0) con = 1;
        const int roll = Percent() + 1;
        // This is the chance to withstand stoning. Constitution 10 gives 10 x 2.51 = 25.1; an item
        // of level 5 with strength 1 takes off 5, so a roll of 21 or more stones.
        float chance =
            static_cast<float>(con * (vb::Log(con) / vb::Log(2.5)) - item.Level * static_cast<double>(stone));
        // Rolls of 96 to 100 succeed even against the highest Constitution.
        if (chance > 95) chance = 95;
        if (static_cast<float>(roll) > chance) {
            SetHitBit(flags, kHitStone);
            // Replaces the damage, element additions included, with just enough to finish the
            // front monster.
            damage = frontHits;
        }
    }
    const float behead = item.Specials[kBeheadPower];
    if (behead > 0) {
        // Asked again because the critical and backstab rolls have since put other abilities into
        // AbilityState().
        qvcharGetAbility(attacker, kFighting, false);
        const double level = AbilityState().BestAbilityLevel;
        // Not halved, unlike RollSpecial. Level 999, item level 9 and strength 1 give 69.3 x 2.303
        // / 3 = 53.2; a level 100 target lowers that to 43.7.
        float chance = static_cast<float>(LevelWeight(level) * vb::Log(item.Level + 1.0) / 3.0 * behead);
        chance = static_cast<float>(chance - LevelWeight(target.Level));
        if (chance < 1) chance = 1;
        if (chance > 50) chance = 50;
        if (static_cast<float>(Percent()) < chance) {
            SetHitBit(flags, kHitBehead);
            damage = frontHits;
        }
    }
}

std::vector<SpecialHitWord> SpecialHitWords(std::int32_t flags) {
    std::vector<SpecialHitWord> words;
    const bool backstab = HasHitBit(flags, kHitBackstab), critical = HasHitBit(flags, kHitCritical);
    // Both events together give one word instead of two. These words carry no sound here; the
    // swing plays its own for them.
    if (backstab && critical)
        words.push_back({"Severed, ", 0, false});
    else if (backstab)
        words.push_back({"Backstabbed, ", 0, false});
    else if (critical)
        words.push_back({"Critically hit, ", 0, false});
    static const struct {
        int bit;
        const char* word;
        int sound;
        bool queuesSecond;
    } kWords[] = {
        {kHitBurn, "Burned, ", 72, false},
        {kHitFreeze, "Froze, ", 72, false},
        {kHitPoison, "Poisoned, ", 73, false},
        {kHitAcid, "Melted, ", 74, false},
        {kHitElectrocute, "Electrocuted, ", 75, false},
        {kHitStone, "Stoned, ", 76, false},
        {kHitBehead, "Beheaded, ", 55, true},
    };
    for (const auto& w : kWords)
        if (HasHitBit(flags, w.bit)) words.push_back({w.word, w.sound, w.queuesSecond});
    return words;
}

} // namespace vx
