/*
 * Turns the tallies of one monster turn against a party member into at most three coloured text
 * lines and sends them to the combat log. AttackReportLines reads the report in a fixed order:
 * breath, spit and spells first, then the melee blows, then the special effects. A line is added
 * only when its section produced text, so an empty report gives no lines. PieceLine joins the
 * comma-separated parts of the second and third lines, and monProcessAttackString shows the result
 * and reports errors.
 */
#include "client/monsters/attack_report_text.hpp"

#include <algorithm>

#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/utilities.hpp"
#include "client/monsters/monster_names.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rule_reports.hpp"
#include "client/rules/table_lookups.hpp"
#include "platform/vbrt/strings.hpp"

namespace vx {
namespace {

// FormatNumberText is handed the gold amount multiplied by this scale, so a theft of 25 gold goes
// in as 250000.
constexpr std::int64_t kCurrencyScale = 10000;

// A line of pieces ending in ", "; with two or more, " and " goes before the last one.
class PieceLine {
  public:
    // Each piece must end in ", ", because Join and Finished cut the last two characters without
    // looking at them. The start of the newest piece is remembered as the place for " and ".
    void Add(const std::string& piece) {
        insertAt_ = text_.size();
        text_ += piece;
        ++pieces_;
    }
    // Joins the damage total to the last piece without counting a new one.
    void Join(const std::string& tail) {
        // With no piece there is nothing to attach the total to, and erasing two characters before
        // the start would throw. The tail must itself end in ", " to replace the ending removed
        // here.
        if (text_.empty()) return;
        text_.erase(text_.size() - 2);
        text_ += tail;
    }
    int Pieces() const { return pieces_; }
    bool Empty() const { return text_.empty(); }
    // The pieces joined, without the last ", ".
    std::string Finished() const {
        // Works on a copy, so the line can still grow afterwards. Callers test Empty() first.
        std::string text = text_;
        if (pieces_ >= 2) text.insert(insertAt_, " and ");
        return text.substr(0, text.size() - 2);
    }

  private:
    std::string text_;
    std::size_t insertAt_ = 0;
    int pieces_ = 0;
};

std::string N(long value) {
    return std::to_string(value);
}

// Only counts above 1 take the plural.
std::string Times(int count) {
    return N(count) + " time" + (count > 1 ? "s" : "");
}

} // namespace

std::vector<ReportLine> AttackReportLines(int character, const AttackReport& report,
                                          const MonsInfo& groupBefore) {
    const auto name = [&](int count) { return monGetMonsterName(character, count, groupBefore); };
    // M, A and T read the three parallel tallies of one kind of special: how many monsters did it,
    // the amount it did, and how many blows carried it.
    const auto M = [&](int k) {
        return static_cast<int>(report.SpecialMonsters[static_cast<std::size_t>(k)]);
    };
    const auto A = [&](int k) {
        return static_cast<long>(report.SpecialAmounts[static_cast<std::size_t>(k)]);
    };
    const auto T = [&](int k) { return static_cast<int>(report.SpecialBlows[static_cast<std::size_t>(k)]); };

    // An upper bound of 0 means a lone character, who is addressed as "You"; otherwise the member
    // is named in quotes.
    const bool party = Party().UpperBound() != 0;
    const std::string quoted = "\"" + vb::RTrim(Party().Member(character).Name) + "\"";
    const std::string subject = party ? quoted + " was" : "You were";
    std::vector<ReportLine> lines;

    // These are whole sentences, not comma pieces, so they are simply appended with two blanks
    // after each.
    std::string first;
    if (A(kSpecialBreatheFire) > 0)
        first += subject + " Breathed on by " + N(M(kSpecialBreatheFire)) + " " +
                 name(M(kSpecialBreatheFire)) + " for " + N(A(kSpecialBreatheFire)) + " damage!  ";
    if (A(kSpecialBreatheCold) > 0)
        first += subject + " Breathed on by " + N(M(kSpecialBreatheCold)) + " " +
                 name(M(kSpecialBreatheCold)) + " for " + N(A(kSpecialBreatheCold)) + " damage!  ";
    if (A(kSpecialSpitAcid) > 0)
        first += subject + " Spit on by " + N(M(kSpecialSpitAcid)) + " " + name(M(kSpecialSpitAcid)) +
                 " for " + N(A(kSpecialSpitAcid)) + " damage!  ";
    // The spell sentence depends on damage: spells that did none are not mentioned, even when
    // their counts are set.
    if (report.SpellDamage > 0) {
        // Only the loaded spells: a tally slot beyond them names nothing.
        const int spells = std::min<int>(SpellCount(), static_cast<int>(report.SpellCounts.size()));
        std::string list;
        for (int s = 0; s < spells; ++s) {
            if (report.SpellCounts[static_cast<std::size_t>(s)] <= 0) continue;
            if (!list.empty()) list += " and ";
            list += "\"" + SpellRow(s).Name + "\"";
        }
        const int casters = report.SpellsCast;
        first += party ? quoted + " had " + N(casters) + " " + name(casters) + " cast " + list +
                             " on them for " + N(report.SpellDamage) + " damage!  "
                       : "You had " + N(casters) + " " + name(casters) + " cast " + list + " on you for " +
                             N(report.SpellDamage) + " damage!  ";
    }
    if (!first.empty()) lines.push_back({first, 1});

    PieceLine melee;
    int meleeColour = 2;
    // Critical hits, backstabs and beheadings are listed only when the turn did melee damage;
    // without it, this line can hold nothing but the misses and keeps colour 2.
    if (report.MeleeDamage >= 1) {
        if (M(kSpecialCriticalHit) >= 1)
            melee.Add("Critically hit by " + N(M(kSpecialCriticalHit)) + " " + name(M(kSpecialCriticalHit)) +
                      " " + Times(T(kSpecialCriticalHit)) + ", ");
        if (M(kSpecialBackstab) >= 1)
            melee.Add("Backstabbed by " + N(M(kSpecialBackstab)) + " " + name(M(kSpecialBackstab)) + " " +
                      Times(T(kSpecialBackstab)) + ", ");
        if (M(kSpecialBehead) > 0)
            melee.Add("Beheaded by " + N(M(kSpecialBehead)) + " " + name(M(kSpecialBehead)) + " " +
                      Times(T(kSpecialBehead)) + ", ");
        // The total ends in ", " like any piece, so it can close either a joined or an added one.
        const std::string total = " for a total of " + N(report.MeleeDamage) + " damage, ";
        // When no monster is counted as hitting normally, the total goes onto the last special
        // blow: "Backstabbed by 1 orc 1 time, " with 12 damage becomes "Backstabbed by 1 orc 1
        // time for a total of 12 damage, ".
        if (report.MonstersHit < 1)
            melee.Join(total);
        else
            melee.Add("hit by " + N(report.MonstersHit) + " attacking " + name(report.MonstersHit) + " " +
                      Times(report.BlowsLanded) + total);
        meleeColour = 1;
    }
    // Misses are added after the total, so they come last whether or not anything hit.
    if (report.MonstersMissed > 0)
        melee.Add("missed by " + N(report.MonstersMissed) + " attacking " + name(report.MonstersMissed) +
                  ", ");
    if (!melee.Empty()) lines.push_back({subject + " " + melee.Finished() + ".", meleeColour});

    PieceLine special;
    if (A(kSpecialElectrocute) >= 1)
        special.Add("Electrocuted by " + N(M(kSpecialElectrocute)) + " " + name(M(kSpecialElectrocute)) +
                    " for " + N(A(kSpecialElectrocute)) + " damage, ");
    if (A(kSpecialAge) >= 1)
        special.Add("Aged by " + N(M(kSpecialAge)) + " " + name(M(kSpecialAge)) + " by " + N(A(kSpecialAge)) +
                    " days, ");
    // For effects without a figure in the text: the amount decides whether the piece appears, but
    // the number printed is that of the monsters.
    const auto plain = [&](int k, const char* words) {
        if (A(k) > 0) special.Add(words + N(M(k)) + " " + name(M(k)) + ", ");
    };
    plain(kSpecialDrain, "Drained by ");
    plain(kSpecialStone, "turned to stone by ");
    plain(kSpecialPoison, "Poisoned by ");
    plain(kSpecialDisease, "Diseased by ");
    plain(kSpecialParalyze, "Paralyzed by ");
    // Items stolen show only beside gold: only a gold theft counts its monster.
    if (M(kSpecialSteal) > 0)
        special.Add("Pickpocketed by " + N(M(kSpecialSteal)) + " " + name(M(kSpecialSteal)) + " for " +
                    FormatNumberText(std::int64_t{A(kSpecialSteal)} * kCurrencyScale, false) + " gold, " +
                    (report.ItemsStolen > 0 ? " and " + N(report.ItemsStolen) + " item(s), " : ""));
    // Gated by the number of monsters, not by the amount, unlike the effects above.
    if (M(kSpecialDestroyItem) > 0)
        special.Add("slime attacked by " + N(M(kSpecialDestroyItem)) + " " + name(M(kSpecialDestroyItem)) +
                    " and lost " + N(A(kSpecialDestroyItem)) + " item(s), ");
    if (!special.Empty())
        lines.push_back({subject + (melee.Pieces() == 1 ? " " : " also ") + special.Finished() + ".", 1});
    return lines;
}

void monProcessAttackString(int character, const AttackReport& report, const MonsInfo& groupBefore) {
    // The whole vector is built before the first message is shown, so an error while building
    // shows no line at all.
    try {
        for (const ReportLine& line : AttackReportLines(character, report, groupBefore))
            DungeonScreen().AddCombatMessage(line.text, line.colour);
    } catch (const std::exception& error) {
        ReportRuleErrorOnce("Error '" + AsRuntimeError(error).description() +
                            "' occurred in MONSMOD:monProcessAttackString!");
    }
}

} // namespace vx
