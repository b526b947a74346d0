/*
 * Picks a spell for a monster kind by narrowing down in steps: a random class among those marked
 * in its record, then the spells of that class within the level band, then a roll against the
 * kind's spell chance, then one candidate at random. Any step that fails leaves the answer at -1.
 * The order of the random draws is part of the behaviour, so moving a step changes later results.
 */
#include "client/monsters/monster_spell_choice.hpp"

#include <cmath>
#include <vector>

#include "client/foundation/error_report.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/table_lookups.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

constexpr int kSpellClasses = 23;
constexpr int kMaxClassDraws = 1000;
// Integers of a spell record after its name.
constexpr std::size_t kClassAt = 2, kLevelAt = 4, kAmountAt = 16, kAmountPerLevelAt = 18;

} // namespace

// Level 20 gives a top of 5 and a bottom of 5 - 3.33 = 1.67, rounded to 2. Level 3 gives 0 for
// both, raised to 1.
SpellLevelBand MonsterSpellBand(int level) {
    SpellLevelBand band;
    band.top = static_cast<int>(std::floor(level / 4.0));
    band.bottom = vb::CInt(level / 4.0 - level / 6.0);
    if (band.top < 1) band.top = 1;
    if (band.bottom < 1) band.bottom = 1;
    return band;
}

int monCastSpell(int kind) {
    int result = -1;
    // An error answers "no spell": 0 would name the first spell of the table.
    RunReported("modMonsters", "monCastSpell", [&] {
        result = -1;
        const MonsterRecord k = MonsterKind(kind);
        int spellClass = 0;
        // Draws until a marked class turns up; the limit keeps a kind with no marked class from
        // looping forever.
        for (int draws = 1;; ++draws) {
            spellClass = static_cast<int>(std::floor(vb::Rnd() * static_cast<float>(kSpellClasses)));
            if (k.SpellClasses[static_cast<std::size_t>(spellClass)] > 0) break;
            if (draws > kMaxClassDraws) return;
        }
        const SpellLevelBand band = MonsterSpellBand(k.Level);
        std::vector<int> candidates;
        const int spells = SpellCount();
        for (int row = 0; row < spells; ++row) {
            const SpellTableEntry& spell = SpellRow(row);
            const int level = spell.IntegerAt(kLevelAt);
            if (spell.IntegerAt(kClassAt) == spellClass && level >= band.bottom && level <= band.top)
                candidates.push_back(row);
        }
        if (candidates.empty()) return;
        // Rolled after the candidates are known, so an empty list uses up no draw here. A chance
        // of 100 never fails.
        if (vb::Rnd() * 100.0f > static_cast<float>(k.SpellChance)) return;
        const auto pick =
            static_cast<std::size_t>(std::floor(vb::Rnd() * static_cast<float>(candidates.size())));
        const int chosen = candidates.at(pick);
        const SpellTableEntry& spell = SpellRow(chosen);
        // A pick without both amounts above 0 means no spell this time; no other candidate is
        // tried.
        if (spell.IntegerAt(kAmountAt) <= 0 || spell.IntegerAt(kAmountPerLevelAt) <= 0) return;
        result = chosen;
    });
    return result;
}

} // namespace vx
