/*
 * Works out the experience a guild level needs, adds awards up to a stored pin, and closes kill
 * quests. The requirement comes from a level formula with guild and race factors, raised by a
 * penalty for levels held in other guilds. Awards are compared with it before and after adding, so
 * that a message marks the crossing. Amounts are Currency, whole numbers scaled by 10,000, and a
 * Long has to pass through FromLong before it meets one.
 */
#include "client/rules/experience.hpp"

#include <array>
#include <cstddef>
#include <string>

#include "client/rules/character_texts.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rule_reports.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/table_lookups.hpp"
#include "platform/vbrt/conversions.hpp"

namespace vx {
namespace {

constexpr const char* kModule = "QVMainModule2";
using Currency = std::int64_t;

Currency FromLong(std::int32_t v) {
    return static_cast<Currency>(v) * vb::kCurrencyScale;
}

GuildEntry& GuildOf(CharacterRecord& c, int guild) {
    if (guild < 0 || guild >= kGuildSlots) vb::Raise(vb::ErrSubscript);
    return c.Guilds[static_cast<std::size_t>(guild)];
}

// One line about the member: the text for a lone character, or the quoted name and `rest`.
void TellAbout(const CharacterRecord& c, const std::string& alone, const std::string& rest) {
    LogMessage(Party().UpperBound() == 0 ? alone : QuotedName(c.Name) + rest);
}

std::int32_t ExperienceFor(int index, std::optional<int> guild) {
    auto& c = Party().Member(index);
    const int g = guild.value_or(c.CurrentGuild);
    const std::int16_t level = GuildOf(c, g).Level;
    const double factor = GuildRow(g).ExperienceFactor;
    const float race = vb::CSng(RaceRow(c.Race).ExperienceFactor + 1.0);
    if (level <= 0) return 0;
    const std::int16_t twice = vb::IntMul(level, 2);
    // Level 1 with guild factor 1 and race factor 0: a is 2, x is 83.3333, the sum 425.3333 and a
    // tenth of it 42.5333. Growth is 0 + 0.3 + 0.04, which gives 14.4613, and without other guilds
    // the result is 14. Level 2 gives 46.
    const Currency a = vb::CCur(static_cast<double>(static_cast<float>(twice)) * factor);
    const Currency b = FromLong(twice - 1);
    const Currency x = vb::CCur(vb::CurToDouble(a) / 12 * 500 * level);
    const Currency sum = vb::CurSub(vb::CurAdd(x, b * 344), FromLong(2));
    const Currency cc = vb::CCur(vb::CurToDouble(sum) / 10);
    // A race factor of -1 or below has no logarithm, and 0 divides by Log(1): guarded.
    const double growth = vb::Div(vb::Log(race), vb::Log(race + 1.0)) + 1 - 0.7 + race / 25.0;
    Currency e = vb::CCur(vb::CurToDouble(cc) * growth);
    const float penalty = qvcharGetPenalty(index, g);
    // The penalty is a share of the base: 0.5 makes the requirement half as large again.
    e = vb::CurAdd(e, vb::CCur(vb::CurToDouble(e) * penalty));
    return vb::CLng(vb::CurToDouble(e));
}

} // namespace

void qvcharAddExperience(int index, std::int32_t& amount) {
    auto& party = Party();
    auto& c = party.Member(index);
    const Currency pin = FromLong(c.PinnedExperience);
    // Both states are taken before the award; without them each later award would repeat its
    // message.
    const bool wasPinned = c.Experience >= pin;
    const bool hadEnough = c.Experience >= FromLong(qvcharGetExp(index));
    // A party of four has UpperBound 3, so 1000 becomes 880. The caller gets this figure back even
    // when the pin cuts the gain.
    amount = vb::CLng((1 - party.UpperBound() * 2 * 0.02) * amount);
    c.Experience = vb::CurAdd(c.Experience, FromLong(amount));
    bool pinned = false;
    if (c.Experience >= pin) {
        c.Experience = pin;
        pinned = true;
        if (!wasPinned) TellAbout(c, "You are now pinned.", " is now pinned.");
    }
    if (!pinned && !hadEnough && c.Experience >= FromLong(qvcharGetExp(index)))
        TellAbout(c, "You now have enough experience to make a level.",
                  " now has enough experience to make a level.");
    MainPanes().RefreshStats(false, 9);
}

std::int32_t qvcharGetExp(int index, std::optional<int> guild) {
    try {
        return ExperienceFor(index, guild);
    } catch (const vb::RuntimeError& err) {
        ReportRuleError(err, kModule, "qvcharGetExp");
        return 0;
    }
}

std::int32_t qvcharExpToNext(int index) {
    auto& c = Party().Member(index);
    auto& entry = GuildOf(c, c.CurrentGuild);
    // qvcharGetExp reads the level from the entry, so it is raised for that one call and must be
    // put back. Rule errors come back from the call as 0 and do not skip the restoring line. With
    // guild factor 1, race factor 0 and no other guild, level 1 gives 46 - 1 = 45.
    entry.Level = vb::IntAdd(entry.Level, 1);
    const std::int32_t next = qvcharGetExp(index);
    entry.Level = vb::IntSub(entry.Level, 1);
    return vb::LngSub(next, 1);
}

float qvcharGetPenalty(int index, int guild) {
    try {
        auto& c = Party().Member(index);
        std::array<float, 9> m{};
        float attack = 0;
        float defence = 0;
        float weight = 0;
        int others = 0;
        const auto raise = [](float& maximum, double value) {
            const float v = vb::CSng(value);
            if (v > maximum) maximum = v;
        };
        for (int h = 0; h < GuildCount(); ++h) {
            if (h == guild) continue;
            const auto& entry = GuildOf(c, h);
            if (entry.Level < 1) continue;
            // The level weighs the factors: at 333 a factor of 3 counts as 1. The other guilds do
            // not add up, as each measure keeps the highest value found.
            const double f = entry.Level / 999.0;
            const auto& row = GuildRow(h);
            for (std::size_t k = 0; k < m.size(); ++k)
                raise(m[k], f * row.AbilityFactor[k]);
            raise(attack, f * entry.GuildAttack);
            raise(defence, f * entry.GuildDefence);
            raise(weight, f * row.PenaltyWeight);
            ++others;
        }
        if (others == 0) return 0;
        const double f0 = GuildOf(c, guild).Level / 999.0;
        const auto& own = GuildRow(guild);
        // What the judged guild gives by itself is taken off, but not below 0, so a surplus in one
        // measure cannot offset another.
        const auto lower = [](float& value, double share) {
            value = vb::CSng(value - share);
            if (value < 0) value = 0;
        };
        for (std::size_t k = 0; k < m.size(); ++k)
            lower(m[k], f0 * own.AbilityFactor[k]);
        lower(attack, f0 * own.AttackStep);
        lower(defence, f0 * own.DefenceStep);
        lower(weight, f0 * own.PenaltyWeight);
        m[4] = vb::CSng(m[4] * 10.0);
        float sum = 0;
        for (const float v : m)
            sum = vb::CSng(static_cast<double>(sum) + v);
        for (const float v : {attack, defence, weight})
            sum = vb::CSng(static_cast<double>(sum) + v);
        float t = vb::CSng(sum / 20.0);
        // A sum of 10 gives 0.5, and 40 gives 2, held at 1.5. With another guild the penalty is at
        // least 0.01, unlike the 0 returned above.
        if (t < 0.01f) t = 0.01f;
        if (t > 1.5f) t = 1.5f;
        return t;
    } catch (const vb::RuntimeError& err) {
        ReportRuleError(err, kModule, "qvcharGetPenalty");
        return 0;
    }
}

void qvcharCheckQuest(int monsterRow) {
    try {
        const std::int16_t id = MonsterFields(monsterRow).ID;
        auto& party = Party();
        for (int i = 0; i <= party.UpperBound(); ++i) {
            auto& c = party.Member(i);
            auto& entry = GuildOf(c, c.CurrentGuild);
            if (entry.QuestKind != 1 || entry.QuestDone != 0 || entry.QuestTarget != id) continue;
            c.Statistics[3] = vb::CurAdd(c.Statistics[3], FromLong(1));
            TellAbout(c, "You have completed your quest!", " completed " + qvcharHisHer(i) + " quest!");
            // The test above looks for 0, so a further kill of the same kind does not count the
            // quest twice.
            entry.QuestDone = -1;
        }
    } catch (const vb::RuntimeError& err) {
        ReportRuleError(err, kModule, "qvcharCheckQuest");
    }
}

} // namespace vx
