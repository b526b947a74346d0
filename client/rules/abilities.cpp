/*
 * Turns a character's guild levels and attributes into ability values, skill percentages and a few
 * smaller figures. qvcharGetAbility rates the guilds the character has a level in through
 * AbilityValue, keeps the best and leaves that guild, its factor and its level in the shared
 * results. qvcharGetSkill reads the factor and level straight after that call, recomputes most
 * kinds through SkillFormula and places the outcome between the low and high ends of the same
 * formula. No other ability call may come between those two steps, since it would overwrite the
 * shared results. Some functions report runtime errors and return a fallback, while the range,
 * spell level and last two formulas let them pass to the caller.
 */
#include "client/rules/abilities.hpp"

#include <algorithm>
#include <cstddef>

#include "client/foundation/error_report.hpp"
#include "client/foundation/game_state.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rule_reports.hpp"
#include "client/rules/rules_environment.hpp"
#include "client/rules/table_lookups.hpp"
#include "platform/vbrt/conversions.hpp"

namespace vx {
namespace {

constexpr const char* kModule = "QVMainModule2";

AbilityResults& Results() {
    static AbilityResults results;
    return results;
}

// Attribute plus its modifier, summed as Integers.
std::int16_t Effective(const CharacterRecord& c, std::size_t i) {
    return vb::IntAdd(c.Attributes.at(i), c.AttributeModifiers.at(i));
}

float ToSingle(double v) {
    return vb::CSng(v);
}

// Wisdom / 4 + Dexterity / 2, the attribute part of Thieving.
float ThievingAttributes(const CharacterRecord& c) {
    return ToSingle(Effective(c, 2) / 4.0 + Effective(c, 5) / 2.0);
}

// Exp(Log(L + 1) / Log(15)), the level growth of Thieving and Language.
double LevelGrowth(int level) {
    // Growth slows with level: level 1 gives about 1.29, level 14 exactly e (about 2.72) and level
    // 999 about 12.8.
    return vb::Exp(vb::Log(level + 1.0) / vb::Log(15.0));
}

// The dungeon term: Log(M) x 4 x (Log(dungeon level + 1) x 1.25) x 1.25.
float DungeonTerm(double monsterLevelLog, std::int16_t mazeLevel) {
    // Maze level 0 makes the second logarithm Log(1) = 0, and a monster of level 1 does the same
    // to the first, so in either case the term vanishes.
    return ToSingle(monsterLevelLog * 4 * (vb::Log(vb::IntAdd(mazeLevel, 1)) * 1.25) * 1.25);
}

// P0: the dungeon term of level 1 with Log(2) for the monster, as the skill range uses it.
float SkillDungeonTerm() {
    return ToSingle(vb::Log(2.0) * 4 * (vb::Log(2.0) * 1.25) * 1.25);
}

float Clamp(float v, float low, float high) {
    if (v < low) return low;
    if (v > high) return high;
    return v;
}

// The skill formula of kinds 0 to 6 for a factor, a guild level and the kind's attribute
// term (Thieving: Wisdom/4 + Dexterity/2; Perception: Wisdom + modifier/4; Language:
// Wisdom/10 + Intelligence/10).
float SkillFormula(int kind, double f, int level, double attributes) {
    switch (kind) {
    case kThieving:
        return ToSingle((f / 10 * 14) * (LevelGrowth(level) + 4.5) + attributes - SkillDungeonTerm() * 1.5);
    case kBackstabbing:
    case kCriticalHit:
    case kMultipleSwings:
        // Both logarithms have 1 added inside, so level 0 or factor 0 gives 0 instead of failing.
        // Factor 3 at level 999 gives Log(2) x 100 x Log(4) / 3, about 32.
        return ToSingle(vb::Log(level / 999.0 + 1) * 100 * vb::Log(f + 1) / 3);
    case kFighting:
        return ToSingle(f * f * (vb::Log(level + 100.0) / 1.75 - 2.3) / 2 + 0.6);
    case kPerception:
        return ToSingle((vb::Log(level + 1.0) / vb::Log(1.25) + f) * (f * 0.3) + attributes);
    default: // Language
        return ToSingle((f / 10 * 7) * (LevelGrowth(level) + 4.5) + attributes);
    }
}

float AbilityValue(const CharacterRecord& c, int kind, float f, int level, bool outOfDungeon) {
    switch (kind) {
    case kThieving: {
        const float s = ThievingAttributes(c);
        const double reach = (4.5 + LevelGrowth(level)) * (f / 10.0 * 14);
        // Only this branch looks at a real monster and holds Thieving between 5 and 98. A tougher
        // monster or a deeper level raises p, and one and a half times p is taken off.
        if (!outOfDungeon && c.CellGroup >= 0 && c.MazeLevel >= 1) {
            const int group = Party().Member(0).CellGroup;
            const int id = Environment().GroupMonsterID(group);
            const int monsterLevel = MonsterFields(MonsterRowOfId(id)).Level;
            const float p = DungeonTerm(vb::Log(monsterLevel), c.MazeLevel);
            return Clamp(ToSingle(s + reach - p * 1.5), 5, 98);
        }
        // The fixed Log(2) replaces the monster, but the character's maze level still counts: on
        // level 1 p is about 3.0 and costs about 4.5 points. This result is not clamped, so it can
        // fall below 5 or even below 0.
        const float p = DungeonTerm(vb::Log(2.0), c.MazeLevel);
        return ToSingle(s + reach - p * 1.5);
    }
    case kBackstabbing:
    case kCriticalHit:
    case kMultipleSwings:
        return ToSingle(static_cast<double>(f) * level);
    case kFighting:
        return ToSingle((vb::Log(level + 100.0) / 1.75 - 2.3) * f * f / 2 + 0.6);
    case kPerception: {
        // Uses Log(level) where the skill formula uses Log(level + 1), so level 1 adds nothing
        // here. The caller skips levels below 1, which keeps the logarithm defined.
        float v = ToSingle((f + vb::Log(level) / vb::Log(1.25)) * (f * 0.3) +
                           (c.Attributes[2] + c.AttributeModifiers[2] / 4.0));
        // Each maze level costs two points before the clamp to 5 to 90, so level 10 takes off 20.
        v = ToSingle(v - static_cast<double>(vb::IntMul(c.MazeLevel, 2)));
        return Clamp(v, 5, 90);
    }
    case kLanguage:
        return SkillFormula(kLanguage, f, level, Effective(c, 2) / 10.0 + Effective(c, 1) / 10.0);
    default:
        return f; // Breathing and Sight
    }
}

float FactorOf(const GuildRecord& guild, int kind) {
    // The kind is checked before the cast to an unsigned index, where a negative number would turn
    // into a huge one.
    if (kind < 0 || kind >= static_cast<int>(guild.AbilityFactor.size())) vb::Raise(vb::ErrSubscript);
    return guild.AbilityFactor[static_cast<std::size_t>(kind)];
}

const GuildEntry& GuildOf(const CharacterRecord& c, int guild) {
    if (guild < 0 || guild >= kGuildSlots) vb::Raise(vb::ErrSubscript);
    return c.Guilds[static_cast<std::size_t>(guild)];
}

} // namespace

AbilityResults& AbilityState() {
    return Results();
}

void ResetAbilityState() {
    Results() = AbilityResults{};
}
VX_GAME_STATE_PART(Party, Rules, "ability results", ResetAbilityState)

float qvcharGetAbility(int index, int kind, bool outOfDungeon) {
    auto& results = Results();
    results.BestAbilityFactor = 0;
    results.BestAbilityLevel = 0;
    float best = 0;
    try {
        const auto& c = Party().Member(index);
        for (int g = 0; g < GuildCount(); ++g) {
            const std::int16_t level = GuildOf(c, g).Level;
            if (level < 1) continue;
            const float f = FactorOf(GuildRow(g), kind);
            const float v = AbilityValue(c, kind, f, level, outOfDungeon);
            // The strict comparison from a start of 0 means that a tie keeps the guild with the
            // lower number, and a value of 0 or less never wins. In that case the factor and level
            // stay 0.
            if (v > best) {
                best = v;
                results.BestAbilityGuild = static_cast<std::int16_t>(g);
                results.BestAbilityFactor = f;
                results.BestAbilityLevel = level;
            }
        }
    } catch (const vb::RuntimeError& err) {
        // The try block encloses the whole loop, so an error ends the search but the best value
        // found before it is still returned, and the shared results still match it.
        ReportRuleError(err, kModule, "qvcharGetAbility");
    }
    return best;
}

std::int16_t qvcharGetSkill(int index, int kind) {
    try {
        // Asked as out of the dungeon, so that monsters near the party do not change which guild
        // counts as best for Thieving.
        const float a = qvcharGetAbility(index, kind, true);
        const float f = Results().BestAbilityFactor;
        const int level = Results().BestAbilityLevel;
        const auto& c = Party().Member(index);
        // Language, Breathing and Sight keep the ability value as it is. The other kinds are
        // recomputed from the winning guild's factor and level, which removes the maze level from
        // Thieving and Perception and puts the value on the same scale as the range below.
        float x = a;
        if (kind == kThieving)
            x = SkillFormula(kind, f, level, ThievingAttributes(c));
        else if (kind == kPerception)
            x = SkillFormula(kind, f, level, c.AttributeModifiers[2] / 4.0 + c.Attributes[2]);
        else if (kind >= kBackstabbing && kind <= kFighting)
            x = SkillFormula(kind, f, level, 0);
        // The percentage is the position within the range: Sight runs from 0 to 10, so a factor of
        // 7 gives (7 - 0) / (10 - 0) x 100 = 70.
        const float low = qvcharGetSkillLow(kind);
        const float high = qvcharGetSkillHigh(kind);
        // A system whose guilds give a kind no factor has no range: 0, reported once.
        const std::int16_t skill =
            vb::CInt(vb::Div(static_cast<double>(x) - low, static_cast<double>(high) - low) * 100);
        // A value under the low end would give a negative percentage and counts as 0.
        return std::max<std::int16_t>(skill, 0);
    } catch (const vb::RuntimeError& err) {
        ReportRuleError(err, kModule, "qvcharGetSkill");
        return 0;
    }
}

// The skill range is the skill formula at the least and the most a character can bring:
// level 1 and the first guild's factor (fixed factors and attributes for Thieving and
// Language), level 999 and the largest factor.
float qvcharGetSkillLow(int kind) {
    // Read before the switch, so a kind outside the factor table raises an error even where the
    // factor itself is not used.
    const float f0 = FactorOf(GuildRow(0), kind);
    switch (kind) {
    case kThieving:
        // Works out at about 37.5; the matching high end is about 241, so a Thieving value near
        // 139 is a skill of 50.
        return SkillFormula(kind, 5, 1, 2 / 4.0 + 2 / 2.0);
    case kPerception:
        return SkillFormula(kind, f0, 1, 8 / 4.0);
    case kLanguage:
        return SkillFormula(kind, 1, 1, 2 / 10.0 + 2 / 10.0);
    case kBreathing:
    case kSight:
        return 0;
    default:
        return kind >= kBackstabbing && kind <= kFighting ? SkillFormula(kind, f0, 1, 0) : 0;
    }
}

float qvcharGetSkillHigh(int kind) {
    float fmax = 0;
    for (int g = 0; g < GuildCount(); ++g)
        fmax = std::max(fmax, FactorOf(GuildRow(g), kind));
    switch (kind) {
    case kThieving:
        return SkillFormula(kind, 9, 999, 30 / 4.0 + 40 / 2.0);
    case kPerception:
        return SkillFormula(kind, fmax, 998, 60 / 4.0); // Log(999) where the others reach Log(1000)
    case kLanguage:
        return SkillFormula(kind, 10, 999, 30 / 10.0 + 30 / 10.0);
    case kBreathing:
    case kSight:
        return 10;
    default:
        return kind >= kBackstabbing && kind <= kFighting ? SkillFormula(kind, fmax, 999, 0) : 0;
    }
}

std::int16_t GetBestSpellGuildLevel(int index, int spellRow) {
    const auto& c = Party().Member(index);
    const auto& spell = SpellRow(spellRow);
    // Bounded by both counts, because the spell row has a fixed number of guild columns that need
    // not equal the number of guilds loaded.
    const int guilds = std::min(GuildCount(), static_cast<int>(SpellTableEntry::kGuildCount));
    std::int16_t best = 0;
    for (int g = 0; g < guilds; ++g) {
        const std::int16_t level = GuildOf(c, g).Level;
        // Only the sign of the spell's guild level is tested, to see whether the guild teaches it;
        // the level itself is not compared with the character's.
        if (spell.GuildLevel(static_cast<std::size_t>(g)) <= 0 || level <= 0) continue;
        // Half the guild level, with odd levels rounded up: levels 1 and 2 give 1, 3 and 4 give 2,
        // 5 gives 3.
        const auto s = static_cast<std::int16_t>(vb::Int(level / 2.0 + 0.5));
        if (s > best) {
            best = s;
            Results().BestSpellGuild = static_cast<std::int16_t>(g);
        }
    }
    return best;
}

std::int16_t qvcharGetSpellFromIndex(int spellNumber) {
    try {
        // Searches from the first row, so the lowest row wins if two spells share a number. An
        // error ends the search and also leads to -1.
        for (int row = 0; row < SpellCount(); ++row)
            if (SpellNumber(SpellRow(row)) == spellNumber) return static_cast<std::int16_t>(row);
    } catch (const vb::RuntimeError& err) {
        ReportRuleErrorOnce("Error '" + err.description() +
                            "' occurred in MAINMOD2:qvcharGetSpellFromIndex!");
    }
    return -1;
}

std::int16_t qvcharGetMaxGuildLevel(int index) {
    std::int16_t best = 0;
    try {
        const auto& c = Party().Member(index);
        for (int g = 0; g < GuildCount(); ++g)
            best = std::max(best, GuildOf(c, g).Level);
    } catch (const vb::RuntimeError& err) {
        ReportRuleError(err, kModule, "qvcharGetMaxGuildLevel");
    }
    return best;
}

float qvcharGetIDSkill(int index) {
    try {
        // This call handles its own errors and then returns the best level so far, so a failure at
        // the first guild ends here as a skill of 0.
        const int level = qvcharGetMaxGuildLevel(index);
        if (level == 0) return 0;
        const auto& c = Party().Member(index);
        const auto sum =
            vb::IntAdd(vb::IntAdd(vb::IntAdd(c.Attributes[1], c.Attributes[2]), c.AttributeModifiers[1]),
                       c.AttributeModifiers[2]);
        const float s = sum;
        // Level 5 makes the logarithm Log(2), so a sum of 30 gives 15 x 0.693, about 10.4.
        return ToSingle(s / 2.0 * vb::Log(vb::IntAdd(static_cast<std::int16_t>(level), 5) / 10.0 + 1));
    } catch (const vb::RuntimeError& err) {
        ReportRuleErrorOnce("Error '" + err.description() + "' occurred in (" + ProgramTitle() +
                            ")modMainModule2:qvcharGetIDSkill.");
        return 0;
    }
}

std::int16_t qvcharBaseValue(const CharacterRecord& record) {
    // Five points for each point of the two attributes, modifiers left out: 16 and 14 give 80 + 70
    // = 150.
    return vb::CInt(vb::IntMul(record.Attributes[2], 10) / 2.0 + vb::IntMul(record.Attributes[1], 10) / 2.0);
}

std::int16_t qvcharLogValue(int index) {
    const float p = Party().Member(index).Conditions[6];
    // The logarithm needs a positive number. Above that, 1 gives 0 and 10 gives 2.303 squared x 3,
    // rounded to 16.
    if (p <= 0) return 0;
    const double l = vb::Log(p);
    return vb::CInt(l * l * 3);
}

} // namespace vx
