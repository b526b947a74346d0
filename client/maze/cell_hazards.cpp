/*
 * Works out what one heartbeat in the party's cell costs or gives a member. Both hazards follow
 * one pattern: a chance that grows with the maze level decides whether PickItem may take
 * something, then hits are lost whether or not an item went, and a member left below 1 hit dies at
 * once. CellModifierEffects instead keeps its changes within limits and leaves death to others.
 * The cell is read through CellHas and CellValue, so the party's modifier list must be current.
 */
#include "client/maze/cell_hazards.hpp"

#include "client/foundation/sound_services.hpp"
#include "client/rules/abilities.hpp"
#include "client/rules/companions.hpp"
#include "client/rules/death.hpp"
#include "client/rules/heartbeat_common.hpp"
#include "client/rules/inventory.hpp"
#include "client/rules/item_checks.hpp"
#include "client/rules/rules_tables.hpp"

#include <algorithm>

namespace vx::heartbeat {
namespace {

// Slots 1 to 39 can be lost; slot 0 is never picked.
constexpr int kLosableSlots = 39;
// An item never survives lava more surely than this.
constexpr int kBestSurvival = 98;

// The slot a hazard picks and the item table row it holds, or -1 when the try finds nothing
// that can be lost (an empty slot or a guild-issued item).
struct Pick {
    int slot = 0;
    int row = -1;
};

// One slot is drawn with no second try, so a fuller inventory makes a loss likelier. Table row 0
// counts as an empty slot.
Pick PickItem(const CharacterRecord& c) {
    Pick pick;
    pick.slot = Draw(kLosableSlots) + 1;
    const int row = c.Inventory[static_cast<std::size_t>(pick.slot)].TableIndex;
    if (row > 0 && qvcharIsNotGuildCoded(row)) pick.row = row;
    return pick;
}

const ItemRecord& ItemAt(int row) {
    return RulesData().ItemTable.at(static_cast<std::size_t>(row));
}

void LogLoss(int member, const std::string& hazard, const ItemRecord& item) {
    const std::string what = hazard + ": " + vb::RTrim(item.Name) + " Destroyed!";
    LogMessage(member == Party().ActiveCharacter ? what : QuotedMemberName(member) + ": " + what);
}

void DieOfWounds(int member) {
    qvcharSetDead(member, kDeathDead);
    qvcharIsDead(member);
}

} // namespace

bool QuicksandHazard(int member) {
    CharacterRecord& c = Party().Member(member);
    if (c.Conditions[kLevitating] != 0 || !CellHas(ModQuickSand)) return false;
    CombatLine(AloneOrNamed(member, "You are Sinking!", " is Sinking!"), kRedLine);
    // The chance grows by 4 points a level: 20 on level 5, and 100 from level 25 on.
    if (c.MazeLevel / 25.0 * 100.0 > Draw(100)) {
        const Pick pick = PickItem(c);
        if (pick.row > 0) {
            LogLoss(member, "QUICKSAND", ItemAt(pick.row));
            Service<SoundServices>().VXSPlayWaveObject(kItemLostSound);
            qvcharRemoveItem(member, pick.slot);
        }
    }
    // The loss equals the maze level, so 12 hits on level 5 become 7.
    c.Hits = RoundedInteger(static_cast<double>(c.Hits) - c.MazeLevel);
    RedrawStat(kHitsField);
    if (c.Hits >= 1) return false;
    DieOfWounds(member);
    return true;
}

void LavaHazard(int member) {
    CharacterRecord& c = Party().Member(member);
    if (!CellHas(ModLava)) return;
    CombatLine(AloneOrNamed(member, "You are getting Fried!", " is getting Fried!"), kRedLine);
    auto& sound = Service<SoundServices>();
    sound.VXSPlayWaveObject(kLavaSound);
    sound.VXSPlayWaveObject(kBurnCrySound, Voice(c));
    // The divisor lowers both the item chance and the burn. On level 6 the chance is 6 / 15 / 2 *
    // 100 = 20, or 10 for a levitating member.
    const double divisor = c.Conditions[kLevitating] > 0 ? 4.0 : 2.0;
    if (c.MazeLevel / 15.0 / divisor * 100.0 > Draw(100)) {
        const Pick pick = PickItem(c);
        if (pick.row > 0) {
            const ItemRecord& item = ItemAt(pick.row);
            // A base of 20 with a modifier of 1.5 gives 30, so the item is lost in about 70 of 100
            // draws; 60 with 2.0 gives 120, cut to 98.
            const double survival =
                std::min(std::nearbyint(static_cast<double>(item.GuildLevelBase) * item.DamageModifier),
                         static_cast<double>(kBestSurvival));
            if (vb::Rnd() * 100.0f > survival) {
                LogLoss(member, "LAVA", item);
                sound.VXSPlayWaveObject(kLavaSound);
                sound.qvQueueWave(kItemLostSound);
                qvcharRemoveItem(member, pick.slot);
            }
        }
    }
    // A fire resistance above 100 turns the burn into healing.
    const double burn = c.MazeLevel * 5.0 / divisor * (100 - c.Resistances[0]) * 0.01;
    // On level 6 without levitation the full burn is 15; a resistance of 40 leaves 9, and one of
    // 120 gives -3, which adds 3 hits.
    c.Hits = RoundedInteger(c.Hits - burn);
    RedrawStat(kHitsField);
    if (c.Hits < 1) DieOfWounds(member);
}

// Healing runs before draining, so on a cell with both, the limit applies first: 48 of 50 hits,
// healed by 5 and drained by 3, end at 47. A member or companion at 0 hits is not healed.
void CellModifierEffects(int member) {
    CharacterRecord& c = Party().Member(member);
    if (CellHas(ModRegenHits)) {
        const int v = CellValue(ModRegenHits);
        if (c.Hits > 0) c.Hits = RoundedInteger(std::min(c.Hits + v, static_cast<int>(c.MaxHits)));
        for (CompanionEntry& companion : c.Companions)
            if (companion.Hits > 0)
                companion.Hits =
                    RoundedInteger(std::min(companion.Hits + v, static_cast<int>(companion.MaxHits)));
        qvcharShowCompanions(member);
        RedrawStat(kHitsField);
    }
    if (CellHas(ModRegenSpells) && c.Hits > 0) {
        const int most = qvcharBaseValue(c);
        c.SpellPoints = RoundedInteger(std::min(c.SpellPoints + CellValue(ModRegenSpells), most));
        RedrawStat(kSpellPointsField);
    }
    if (CellHas(ModDrainHits) && c.Hits > 0) {
        // Draining stops at 0: the death check of the next heartbeat takes such a member.
        c.Hits = RoundedInteger(std::max(c.Hits - CellValue(ModDrainHits), 0));
        RedrawStat(kHitsField);
    }
    // Hits are tested again after their own drain, so a member just drained to 0 keeps its spell
    // points.
    if (CellHas(ModDrainSpells) && c.Hits > 0) {
        c.SpellPoints = RoundedInteger(std::max(c.SpellPoints - CellValue(ModDrainSpells), 0));
        RedrawStat(kSpellPointsField);
    }
}

} // namespace vx::heartbeat
