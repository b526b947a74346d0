/*
 * Applies the recurring harm and recovery of poison, disease, paralysis and old age to one party
 * member. Ailments only changes conditions and hits, so hits can stand below 1 until DeathCheck
 * turns that into a death. NaturalDeath is separate and depends on age against the race's life
 * span, not on hits. Draw(n) supplies the chance as a whole number from 0 to n - 1.
 */
#include "client/rules/ailments_and_death.hpp"

#include "client/foundation/sound_services.hpp"
#include "client/rules/death.hpp"
#include "client/rules/heartbeat_common.hpp"
#include "client/rules/rules_environment.hpp"
#include "client/rules/rules_tables.hpp"

#include <cmath>

namespace vx::heartbeat {
namespace {

constexpr std::size_t kConstitution = 3;
constexpr std::size_t kDiseaseResistance = 4;
constexpr std::size_t kPoisonResistance = 5;
constexpr std::size_t kParalysisResistance = 8;
// With constitution 10 and no resistance the best roll against poison 6 is 199 - 24 = 175, which
// does not exceed this, so poison that strong cannot ease.
constexpr int kPoisonRecovery = 175;
// By the same sum even disease 1 reaches only 199 - 4 = 195, so recovery needs better constitution
// or some resistance.
constexpr int kDiseaseRecovery = 195;
// Below this share of its life span a member does not die of age.
constexpr float kOldAgeShare = 98;

// Int (Rnd x 200) + (Con - 10) x 2, raised by the resistance, less four times the ailment.
int RecoveryRoll(int member, int resistance, float ailment) {
    // A draw of 190 with constitution 14 gives 198; resistance 10 raises it to 218, and an ailment
    // of 3 lowers it to 206.
    double roll = Draw(200) + (Constitution(member) - 10) * 2;
    if (resistance > 0) roll = std::nearbyint(roll + roll * resistance / 100.0);
    return static_cast<int>(std::nearbyint(roll - ailment * 4.0));
}

void Recovered(CharacterRecord& c, float left) {
    // The sound marks a full cure; a step that leaves some of the ailment only redraws the icons.
    if (left == 0) Service<SoundServices>().VXSPlayWaveObject(kRecoveredSound, Voice(c));
    RedrawStat(kStatusIconsField);
}

void Poison(int member) {
    CharacterRecord& c = Party().Member(member);
    float& p = c.Conditions[kPoisoned];
    if (!(p > 0)) return;
    const int roll = RecoveryRoll(member, c.Resistances[kPoisonResistance], p);
    if (roll > kPoisonRecovery) {
        p -= 1;
        Recovered(c, p);
    } else {
        // Each call either eases the poison by one or costs two hits per point of it, never both:
        // poison 3 costs 6 hits.
        c.Hits = RoundedInteger(c.Hits - p * 2.0);
    }
}

void Disease(int member) {
    CharacterRecord& c = Party().Member(member);
    float& q = c.Conditions[kDiseased];
    if (q == 0) return;
    const int roll = RecoveryRoll(member, c.Resistances[kDiseaseResistance], q);
    // A negative disease never recovers and its size is added to the hits.
    if (q > 0 && roll > kDiseaseRecovery) {
        q -= 1;
        Recovered(c, q);
    } else {
        c.Hits = RoundedInteger(c.Hits - static_cast<double>(q));
    }
}

int GuildLevel(const CharacterRecord& c) {
    const int guild = c.CurrentGuild;
    const int level = guild >= 0 && guild < kGuildSlots ? c.Guilds[static_cast<std::size_t>(guild)].Level : 0;
    // The logarithm needs a level; a member without one counts as a beginner.
    return std::max(level, 1);
}

void Paralysis(int member) {
    CharacterRecord& c = Party().Member(member);
    const float held = c.Conditions[kParalyzed];
    if (!(held > 0)) return;
    const float chance =
        ParalysisChance(held, GuildLevel(c), Constitution(member), c.Resistances[kParalysisResistance]);
    RulesEnvironment& environment = Environment();
    // The chance is that of staying held, so a higher roll frees. Being limited to 5 to 90, it
    // lets 95 to 10 rolls in 100 succeed. A group lookup of -1 for the leader's cell frees the
    // member whatever the roll.
    const bool freed = Draw(100) + 1 > chance || environment.monGetGroup(Party().Member(0).CellGroup) == -1;
    if (!freed) return;
    Service<SoundServices>().VXSPlayWaveObject(kRecoveredSound, Voice(c));
    environment.monParalyzeCharacter(member, 1, 0);
    CombatLine(ActiveOrNamed(member, "You are no longer paralyzed!", " is no longer paralyzed!"),
               kLightBlueLine);
    RedrawStat(kStatusIconsField);
}

} // namespace

int Constitution(int member) {
    const CharacterRecord& c = Party().Member(member);
    return c.Attributes[kConstitution] + c.AttributeModifiers[kConstitution];
}

float ParalysisChance(float paralyzed, int guildLevel, int constitution, int resistance) {
    // Needs a value above 0 for the logarithm, which Paralysis checks first. Paralysis 10 gives
    // Log(6) / Log(1.02), about 90.5.
    const float hold = static_cast<float>(std::log(paralyzed / 2.0 + paralyzed / 10.0) / std::log(1.02));
    const double g = std::max(guildLevel, 1);
    // Guild level 10, constitution 14 and resistance 10 give about 6.8 + 21 + 10 = 37.8, which
    // leaves a chance of about 52.7 against that hold of 90.5.
    const float resist = static_cast<float>((std::log(g) + g / 10.0) / std::log(1.05) / 10.0 +
                                            constitution * 1.5 + resistance);
    return std::clamp(hold - resist, 5.0f, 90.0f);
}

float LifeShare(int member) {
    const CharacterRecord& c = Party().Member(member);
    const auto& races = RulesData().RaceTable;
    // An unknown race gives 0, which is under the old age threshold, so such a member does not die
    // of age.
    if (c.Race < 0 || static_cast<std::size_t>(c.Race) >= races.size()) return 0;
    const int span = races[static_cast<std::size_t>(c.Race)].Field60;
    // A race without a life span lets its members live on.
    if (span <= 0) return 0;
    // A percentage: 25550 days are 70 years, and against a life span of 80 that is 87.5.
    return static_cast<float>(c.AgeDays / 365.0 / span * 100.0);
}

void Ailments(int member) {
    Poison(member);
    Disease(member);
    Paralysis(member);
}

void NaturalDeath(int member) {
    const float share = LifeShare(member);
    // At exactly the threshold the odds' logarithm has no value: no death yet.
    if (!(share > kOldAgeShare)) return;
    // A share of 99 gives 5 + Log(1) = 5, so draws 0 to 4 kill, five in a hundred; at 108 the
    // limit is about 7.3 and eight draws do. Barely above 98 the logarithm is so negative that no
    // draw can kill.
    if (!(5.0 + std::log(share - kOldAgeShare) > Draw(100))) return;
    qvcharSetDead(member, kDeathDead);
    LogMessage(ActiveOrNamed(member, "You have died of natural causes.", " has died of natural causes."));
}

bool DeathCheck(int member) {
    // The hits field is redrawn on both paths, since poison and disease change the hits without
    // redrawing them.
    if (Party().Member(member).Hits < 1) {
        qvcharSetDead(member, kDeathDead);
        qvcharIsDead(member);
        RedrawStat(kHitsField);
        return true;
    }
    RedrawStat(kHitsField);
    return false;
}

} // namespace vx::heartbeat
