/*
 * Applies a guild level change to the active character. SetNewAD moves the attack and defence
 * share held in one guild's entry and lets the character's own ratings follow only as far as the
 * largest share over the guilds changes. GetNewSpellsLearned compares the spells known through
 * current guild levels with those a new level would open, and announces the difference. Both work
 * on the shared character record, so their order relative to storing a new level matters.
 */
#include "client/city/guild_rewards.hpp"

#include <algorithm>
#include <vector>

#include "client/city/guild_common.hpp"
#include "client/foundation/error_report.hpp"
#include "client/rules/game_vocabulary.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/spell_record.hpp"
#include "client/rules/table_lookups.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx::guild {
namespace {

std::string SingleText(float v) {
    return vb::CStr(v);
}

} // namespace

void SetNewAD(int guild, int mode) {
    CharacterRecord& c = Active();
    const GuildRecord& step = GuildRow(guild);
    float maxA = 0, maxD = 0;
    for (int j = 0; j < GuildCount(); ++j) {
        // When lowering, this guild is left out, so the maxima are the best the other guilds give.
        // When raising, its old share counts as well.
        if (mode == kLowerStep && j == guild) continue;
        maxA = std::max(maxA, Entry(c, j).GuildAttack);
        maxD = std::max(maxD, Entry(c, j).GuildDefence);
    }
    GuildEntry& e = Entry(c, guild);
    if (mode == kRaiseStep) {
        e.GuildAttack += step.AttackStep;
        e.GuildDefence += step.DefenceStep;
        const float oldA = c.Attack, oldD = c.Defence;
        // Only the part above the old maximum reaches the rating. With a share of 6 here, 7
        // elsewhere and a step of 2, the share becomes 8 and the rating gains 1.
        if (e.GuildAttack > maxA) c.Attack += e.GuildAttack - maxA;
        if (e.GuildDefence > maxD) c.Defence += e.GuildDefence - maxD;
        if (c.Attack < oldA || c.Defence < oldD) {
            ReportError("Error 'Invalid A/D Raise!' occurred in FRMCTYG:modSetNewAD!");
            LogMessage("Please note the following and Report ASAP!");
            LogMessage("Old A/D - " + SingleText(oldA) + "/" + SingleText(oldD) + ", New A/D - " +
                       SingleText(c.Attack) + "/" + SingleText(c.Defence));
            LogMessage("Main A/D - " + SingleText(maxA) + "/" + SingleText(maxD) + ", Guild A/D - " +
                       SingleText(e.GuildAttack) + "/" + SingleText(e.GuildDefence));
        }
        return;
    }
    if (mode != kLowerStep) return;
    // Must run before the share itself is cut. A share of 8 against 7 elsewhere with a step of 2
    // costs the rating 1, the exact reverse of the raise.
    if (e.GuildAttack > maxA) c.Attack -= std::min(e.GuildAttack - maxA, step.AttackStep);
    e.GuildAttack -= step.AttackStep;
    if (e.GuildDefence > maxD) c.Defence -= std::min(e.GuildDefence - maxD, step.DefenceStep);
    e.GuildDefence -= step.DefenceStep;
}

bool KnowsSpellAt(int level, int need) {
    // A need of 0 or less means the guild does not teach the spell. Need 5 is reached at level 9
    // (4.5 + 0.5), not at level 8.
    return level > 0 && need > 0 && level / 2.0 + 0.5 >= need;
}

void GetNewSpellsLearned(int guild, int level) {
    try {
        CharacterRecord& c = Active();
        const int spells = SpellCount();
        std::vector<bool> known(static_cast<std::size_t>(std::max(spells, 0)), false);
        // Reads the levels now stored in the entries, so call this before `level` is stored for
        // `guild`; afterwards the new spells would count as known and go unannounced.
        for (int s = 0; s < spells; ++s) {
            const SpellTableEntry& spell = SpellRow(s);
            for (int j = 0; j < GuildCount(); ++j)
                if (KnowsSpellAt(Entry(c, j).Level, spell.GuildLevel(static_cast<std::size_t>(j))))
                    known[static_cast<std::size_t>(s)] = true;
        }
        bool first = true;
        for (int s = 0; s < spells; ++s) {
            const SpellRecord spell = SpellAt(s);
            const int need = spell.GuildLevel.at(static_cast<std::size_t>(guild));
            if (known[static_cast<std::size_t>(s)] || need <= 0 || level / 2.0 + 0.5 < need) continue;
            if (first) LogMessage("Your spell knowledge has increased!");
            first = false;
            const auto cls = static_cast<std::size_t>(spell.Class);
            // A negative class turns into a huge unsigned number, so this one test covers both
            // ends and leaves the name blank.
            const std::string className =
                cls < SpellClassNames.size() ? std::string(SpellClassNames[cls]) : "";
            LogMessage("Of the " + className + " class, you learned " + Quoted(spell.Name));
            known[static_cast<std::size_t>(s)] = true;
        }
        RefreshSpellClasses();
    } catch (const std::exception& error) {
        ReportError("Error '" + AsRuntimeError(error).description() +
                    "' occurred in FRMCITYGUILD:modGetNewSpellsLearned!");
    }
}

} // namespace vx::guild
