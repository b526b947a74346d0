/*
 * Rebuilds a character's effective specials, resistances, abilities and granted conditions from
 * separate race, item and spell layers, and handles breath time. qvcharGetSpecial is the centre:
 * it restores the base values, has the item layer rebuilt from the equipped slots, then lays the
 * spell layer over both. qvcharResetSpecial empties the layers first and ends in the same rebuild.
 * All of them work in place on the party's character record, and each public function catches
 * runtime errors itself and reports them, so callers see none.
 */
#include "client/rules/powers_and_timers.hpp"

#include <array>
#include <cstddef>

#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/foundation/maze_hooks.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rule_reports.hpp"
#include "client/rules/rules_environment.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/rules_tables.hpp"
#include "client/rules/table_lookups.hpp"
#include "platform/vbrt/conversions.hpp"

namespace vx {
namespace {

constexpr const char* kModule = "QVMainModule2";
constexpr std::size_t kSpecialCount = 16;    // Levitate .. SpellStrike
constexpr std::size_t kResistanceCount = 11; // Fire .. Acid
constexpr std::size_t kAbilityCount = 9;     // Thieving .. Sight

// Conditions 3 to 8 that specials grant, by special: Levitate, Invisible, Protect,
// See Invisible, Modify Hits, Modify Spells.
struct Grant {
    std::size_t special;
    std::size_t condition;
};
// Pairs are {special, condition} and not in step: special 2 feeds condition 6 while special 3
// feeds condition 5.
constexpr std::array<Grant, 6> kGrants = {{{0, 3}, {1, 4}, {2, 6}, {3, 5}, {13, 7}, {14, 8}}};

void RebuildItemLayers(int index) {
    auto& c = Party().Member(index);
    for (std::size_t i = 0; i < kResistanceCount; ++i)
        c.ItemResistances[i] = 0;
    for (std::size_t j = 0; j < kSpecialCount; ++j)
        c.ItemSpecials[j] = 0;
    // Must run before the slot loop, which compares each item's resistance with the base value in
    // c.Resistances.
    qvcharGNR(index);
    bool resistanceSeen = false;
    for (std::size_t slot = 0; slot < static_cast<std::size_t>(kUsableSlots); ++slot) {
        const auto& entry = c.Inventory[slot];
        if (entry.Equipped != 1) continue;
        // The entry's alignment is stored one higher than the character's, leaving 0 for an item
        // without one: a character of alignment 2 gets the powers of entries marked 0 or 3.
        if (entry.Alignment != 0 && entry.Alignment != c.Alignment + 1) continue;
        const auto& item = ItemKind(entry.TableIndex);
        // A later slot replaces an earlier one's special whatever the sizes, whereas the
        // resistances below keep the largest.
        for (std::size_t j = 0; j < kSpecialCount; ++j)
            if (item.Specials[j] > 0) c.ItemSpecials[j] = item.Specials[j];
        for (std::size_t i = 0; i < kResistanceCount; ++i) {
            const std::int16_t value = item.Resistances[i];
            if (value <= 0) continue;
            resistanceSeen = true;
            // Stays 0 unless an item beats the base. With base 10 and items of 8, 25 and 15, the
            // layer ends at 25; with the 8 alone it stays 0 and the base holds.
            if (value > c.Resistances[i] && value > c.ItemResistances[i]) c.ItemResistances[i] = value;
        }
    }
    // The layers are complete by now; what follows only refreshes the display.
    if (!MainPanes().InPlay()) return;
    if (resistanceSeen) {
        if (MainWindow().ActiveStatButton() == 1) MainWindow().ActivateDataSection(0, 1);
    }
    MainPanes().RefreshStats(true, 12);
}

} // namespace

void qvcharEquipItemSpecial(int index) {
    try {
        // An error is reported and swallowed here, so qvcharGetSpecial carries on with whatever
        // the layers hold at that point.
        RebuildItemLayers(index);
    } catch (const vb::RuntimeError& err) {
        ReportRuleError(err, kModule, "qvcharEquipItemSpecial");
    }
}

void qvcharGetSpecial(int index) {
    try {
        qvcharGNR(index);
        qvcharEquipItemSpecial(index);
        auto& c = Party().Member(index);
        // Light is only raised here, so a spell weaker than the present level changes nothing.
        if (c.LightLevel < c.SpellLight) c.LightLevel = c.SpellLight;
        // Cleared before the grants are applied, so a condition drops to 0 once neither an item
        // nor a spell supplies its special any more.
        for (std::size_t k = 3; k <= 8; ++k)
            c.Conditions[k] = 0;
        for (std::size_t j = 0; j < kSpecialCount; ++j) {
            c.Specials[j] = 0;
            if (c.ItemSpecials[j] > c.Specials[j]) c.Specials[j] = c.ItemSpecials[j];
            if (c.SpellSpecials[j] > c.Specials[j]) c.Specials[j] = c.SpellSpecials[j];
        }
        for (const Grant& grant : kGrants) {
            const float value = c.Specials[grant.special];
            if (value > 0 && c.Conditions[grant.condition] < value) c.Conditions[grant.condition] = value;
        }
        for (std::size_t i = 0; i < kResistanceCount; ++i) {
            // An item value above 0 already beat the base, so it can replace it outright; the
            // spell value then wins only if larger. Base 10, item 25 and spell 20 give 25, and a
            // spell of 30 gives 30.
            if (c.ItemResistances[i] > 0) c.Resistances[i] = c.ItemResistances[i];
            if (c.SpellResistances[i] > c.Resistances[i]) c.Resistances[i] = c.SpellResistances[i];
        }
        for (std::size_t i = 0; i < kAbilityCount; ++i)
            if (c.SpellAbilities[i] > c.Abilities[i]) c.Abilities[i] = c.SpellAbilities[i];
        // Uses the cell group of member 0, whichever member was rebuilt.
        if (Hooks().monNumMonsters() > 0) Environment().monShowMonsters(Party().Member(0).CellGroup);
        // Sight and height offset are set for the active character only; rebuilding another member
        // leaves them alone.
        if (index == Party().ActiveCharacter) {
            MazeRules().QVSetCharSight(index);
            MazeRules().QVSetHeightOffset(index);
        }
    } catch (const vb::RuntimeError& err) {
        ReportRuleError(err, kModule, "qvcharGetSpecial");
    }
}

void qvcharResetSpecial(int index) {
    try {
        auto& c = Party().Member(index);
        // Has to come before the loop below, which zeroes condition 2 and with it the test for
        // this call.
        if (c.Conditions[2] != 0) Environment().monParalyzeCharacter(index, 1, 0);
        c.SpellLight = 0;
        for (std::size_t i = 0; i <= 8; ++i) {
            c.Conditions[i] = 0;
            c.SpellSpecials[i] = 0;
        }
        for (std::size_t i = 0; i <= 8; ++i)
            c.SpellAbilities[i] = 0;
        for (std::size_t i = 0; i < kResistanceCount; ++i) {
            c.ItemResistances[i] = 0;
            c.SpellResistances[i] = 0;
            c.Reserved8352[i] = 0;
        }
        for (std::size_t i = 0; i < kSpecialCount; ++i) {
            c.ItemSpecials[i] = 0;
            c.SpellSpecials[i] = 0;
            c.Reserved8700[i] = 0;
        }
        // The equipped items are read again here, so their specials, resistances and granted
        // conditions return; what stays gone is the spell layer.
        qvcharGetSpecial(index);
        if (DungeonScreen().Loaded()) DungeonScreen().SetBreathGaugeTag(c.AbilityTimers[7]);
    } catch (const vb::RuntimeError& err) {
        ReportRuleError(err, kModule, "qvcharResetSpecial");
    }
}

float QVGetBreathingTime(int index, const CompanionBreath* companion) {
    try {
        if (companion == nullptr) return vb::CSng(Party().Member(index).Abilities[7] * 10.0);
        // Tested before the lookup because a negative row means no monster kind. A kind of level
        // 10 gives 2.5 ticks, as the division is not a whole-number one.
        if (companion->CompType() < 0) return 0;
        return vb::CSng(MonsterFields(companion->CompType()).Level / 4.0);
    } catch (const vb::RuntimeError& err) {
        ReportRuleError(err, kModule, "QVGetBreathingTime");
        return 0;
    }
}

bool QVSetAbilitiesTime(int index, int ability, float value, CompanionBreath* companion) {
    try {
        // With a companion, neither `index` nor `ability` is looked at, so they need not be valid.
        if (companion != nullptr) {
            companion->SetBreathing(value);
            return true;
        }
        auto& timers = Party().Member(index).AbilityTimers;
        // The array's own indexing checks nothing, so a bad ability is raised here, then caught
        // below and returned as false.
        if (ability < 0 || ability >= static_cast<int>(timers.size())) vb::Raise(vb::ErrSubscript);
        timers[static_cast<std::size_t>(ability)] = value;
        return true;
    } catch (const vb::RuntimeError& err) {
        ReportRuleError(err, kModule, "QVSetAbilitiesTime");
        return false;
    }
}

} // namespace vx
