/*
 * Carries a use of an inventory item from its checks through its spell, its charge and its lasting
 * effect, and refills guild items. A use passes the checks first, then casts the spell or stores
 * it as a combat order, then spends a charge, and only then applies the effect chosen by UseCode.
 * An early return at any stage skips all later ones, so a stored order spends no charge here.
 * Party state is shared through Party(), and the windows are refreshed as values change.
 */
#include "client/rules/item_use.hpp"

#include <cstdlib>
#include <string>

#include "client/data/world_records_link.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/foundation/sound_services.hpp"
#include "client/rules/abilities.hpp"
#include "client/rules/attack_defence.hpp"
#include "client/rules/character_texts.hpp"
#include "client/rules/combat_orders.hpp"
#include "client/rules/combat_round.hpp"
#include "client/rules/damage_messages.hpp"
#include "client/rules/equipping.hpp"
#include "client/rules/game_time.hpp"
#include "client/rules/inventory.hpp"
#include "client/rules/item_checks.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_environment.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/table_lookups.hpp"
#include "platform/vbrt/strings.hpp"

namespace vx {
namespace {

constexpr int kUseSound = 4;

void RefreshStats(int part) {
    MainPanes().RefreshStats(false, part);
}

// Classes that work only while equipped: weapons, armour and worn things.
bool MustBeEquipped(int itemClass) {
    // Together with UsedUpWithLastCharge this splits classes 1 to 34 with no overlap; a class
    // outside that range is in neither set.
    return (itemClass >= 1 && itemClass <= 22) || itemClass == 29 || (itemClass >= 32 && itemClass <= 34);
}

// Consumables vanish with their last charge.
bool UsedUpWithLastCharge(int itemClass) {
    return (itemClass >= 23 && itemClass <= 28) || itemClass == 30 || itemClass == 31;
}

// Applies the kind's first six stat modifiers for good, within the limits of the member's race. A
// reversed use turns gains into losses, while negative modifiers lower the stat either way.
void ChangeStats(int index, const ItemRecord& k, bool reversed) {
    qvcharSetAD(index, 0);
    auto& c = Party().Member(index);
    const auto& race = RaceRow(c.Race);
    for (int i = 0; i < 6; ++i) {
        const int m = k.StatModifiers[static_cast<std::size_t>(i)];
        if (m == 0) continue;
        auto& stat = c.Attributes[static_cast<std::size_t>(i)];
        const int minimum = race.StatMinimum[static_cast<std::size_t>(i)];
        if (m > 0 && reversed) {
            // A loss that would pass the race minimum stops there without a message: with minimum
            // 8, a stat of 9 and a modifier of 3 end at 8.
            if (stat - m < minimum)
                stat = static_cast<std::int16_t>(minimum);
            else {
                stat = static_cast<std::int16_t>(stat - m);
                qvcharStatRaiseMessage(index, i, -m);
            }
        } else {
            // Items may lift a stat up to 5 above the race maximum. With a maximum of 18 the cap
            // is 23, so 22 plus 3 becomes 23 and no raise message is shown.
            const int cap = race.StatMaximum[static_cast<std::size_t>(i)] + 5;
            if (stat + m > cap) {
                stat = static_cast<std::int16_t>(cap);
            } else {
                stat = static_cast<std::int16_t>(stat + m);
                qvcharStatRaiseMessage(index, i, m);
            }
            StoryRecords().qvhalCheckRecord(i, index, stat);
        }
        // The branch above also takes negative modifiers, which have no lower limit there, so the
        // race minimum is enforced here.
        if (stat < minimum) stat = static_cast<std::int16_t>(minimum);
    }
    qvcharSetAD(index, 2);
    // Runs after all the stats are final, since the item check has to see the new values.
    qvcharCheckItems(index, true);
    if (k.Class == 25) qvcharAddAge(false, index, 28, 0);
    MainPanes().ShowSpellsFromTop();
}

// Step 5 of a use: the item's spell, as a combat order or cast now. True when the use
// goes on (spell cast now, or no such spell); false when it ends here.
bool UseItemSpell(int& index, int slot, const ItemRecord& k, int align) {
    // The index is taken by reference because a spell cast now can leave a smaller party, and the
    // caller goes on with the corrected index.
    auto& party = Party();
    auto& c = party.Member(index);
    // Item alignment is stored one higher than the character's, 0 meaning unaligned: a member of
    // alignment 1 can cast only from items marked 2 or 0.
    if (align > 0 && align != c.Alignment + 1) {
        LogMessage("Nothing Happens.");
        return false;
    }
    if (MustBeEquipped(k.Class) && c.Inventory[static_cast<std::size_t>(slot)].Equipped == 0) {
        LogMessage("Item must be Equipped to use!");
        return false;
    }
    const int row = qvcharGetSpellFromIndex(k.CastSpell);
    // A CastSpell value without a row in the spell table does not stop the use; the charge and the
    // UseCode effect still follow.
    if (row == -1) return true;
    SpellRuleServices& spells = SpellRules();
    const int cellGroup = party.Member(0).CellGroup;
    // A combat spell is not cast here. It is stored as the member's next action, and the false
    // result ends the use whether or not the cast check passed.
    if (SpellBecomesCombatOrder(cellGroup, row)) {
        if (SpellRules().qvcharCheckCastItem(index, row, false)) {
            auto& environment = Environment();
            environment.SetSubGroupHostile(monGetSlotIndex(cellGroup, 0), 1);
            qvmulLoadFight(cellGroup, -1);
            auto& order = party.CombatActions.at(static_cast<std::size_t>(index));
            order.Action = 0;
            // The 1000 offset is added to the spell's row, so row 12 is stored as 1012. ItemSlot
            // keeps which item the order came from.
            order.Spell = static_cast<std::int16_t>(row + 1000);
            order.ItemSlot = static_cast<std::int16_t>(slot);
            environment.monShowMood();
            environment.monShowCursor();
            if (InMultiplayerMode()) qvmulInitiateCombatRound(cellGroup);
        }
        return false;
    }
    if (!SpellRules().qvcharCheckCastItem(index, row, false)) return false;
    // A kind with SpellLevel 0 passes -1 instead of a level. A failed cast ends the use before any
    // charge is spent.
    if (!spells.qvcharCastSpell(index, row, k.SpellLevel == 0 ? -1 : k.SpellLevel, cellGroup)) return false;
    if (index > party.UpperBound()) index = party.UpperBound();
    return true;
}

} // namespace

void qvcharUseItem(int index, int slot) {
    try {
        auto& party = Party();
        if (party.Member(index).DeathState > 0 || slot < 0 || slot >= kInventorySlots) return;
        // The entry is copied, not referenced, because spending the last charge may remove the
        // item from this slot while its alignment and table row are still needed.
        const auto entry = party.Member(index).Inventory[static_cast<std::size_t>(slot)];
        if (entry.TableIndex < 0) return;
        const ItemRecord k = ItemKind(entry.TableIndex); // the kind as read before any removal
        const int align = entry.Alignment;
        if (k.UseCode < 0) return;
        if (qvcharUseGlyph(index, slot)) return;
        // Only kinds that define charges can run out; a kind with 0 charges is not limited by this
        // test.
        if (k.Charges > 0 && entry.Charges < 1) {
            LogMessage("\"" + vb::RTrim(party.Member(index).Name) + "\", the Item is out of charges!");
            return;
        }
        if (!qvcharCheckItem(index, entry.TableIndex, true, true)) return;
        if (k.CastSpell >= 0 && !UseItemSpell(index, slot, k, align)) return;
        // The charge goes before the alignment is compared, so a charged item that ends in
        // "Nothing Happens." below still loses one.
        qvcharSubtractItemUse(index, slot);
        bool reversed = false;
        if (align >= 1) {
            // Undoes the +1 of the stored alignment and measures the distance: a mark of 3 used by
            // a member of alignment 0 gives 2 and reverses the effect, distance 1 does nothing,
            // and 0 works normally.
            const int d = std::abs(party.Member(index).Alignment - (align - 1));
            if (d == 1) {
                LogMessage("Nothing Happens.");
                return;
            }
            reversed = d == 2;
        }
        if (k.UseCode < 1) return;
        if (qvcharIsNotGuildCoded(entry.TableIndex)) Service<SoundServices>().VXSPlayWaveObject(kUseSound);
        // Looked up only now, as the cast above may have changed both the party and the index.
        auto& c = party.Member(index);
        switch (k.UseCode) {
        case 1:
            ChangeStats(index, k, reversed);
            break;
        case 11:
        case 12:
            if (!reversed) {
                c.SpellPoints = static_cast<std::int16_t>(c.SpellPoints + (k.UseCode == 11 ? 50 : 200));
                RefreshStats(5);
            }
            break;
        case 13:
        case 14:
            if (!reversed) {
                const float age = c.AgeDays - (k.UseCode == 13 ? 365.0F : 3650.0F);
                // Exactly 5840 days still counts as a full step: 6205 less 365 is accepted, while
                // 6000 less 365 gives 5635 and is set to 5840 with the other message.
                if (age >= static_cast<float>(kYoungestAgeDays)) {
                    c.AgeDays = age;
                    LogMessage(k.UseCode == 13 ? "You are now one year younger."
                                               : "You are now ten years younger.");
                } else {
                    c.AgeDays = static_cast<float>(kYoungestAgeDays);
                    LogMessage("You cannot get any younger.");
                }
                RefreshStats(4);
            }
            // Stat modifiers apply even when the use is reversed, although the age change is then
            // skipped.
            ChangeStats(index, k, reversed);
            break;
        default:
            break;
        }
        RefreshStats(50);
    } catch (const std::exception& error) {
        ReportError("Error '" + AsRuntimeError(error).description() +
                    "' Occurred in MAINMOD2:qvcharUseItem.  Please Report.");
    }
}

void qvcharSubtractItemUse(int index, int slot) {
    RunReported("QVMainModule2", "qvcharSubtractItemUse", [&] {
        auto& party = Party();
        auto& e = party.Member(index).Inventory.at(static_cast<std::size_t>(slot));
        // An entry without charges is left as it is, so the count never goes below zero here and
        // uncharged items are not removed.
        if (e.Charges < 1) return;
        --e.Charges;
        // Only consumable classes leave the inventory at zero; other items stay in their slot,
        // empty, and are redrawn.
        if (e.Charges == 0 && e.TableIndex >= 0 && UsedUpWithLastCharge(ItemKind(e.TableIndex).Class)) {
            qvcharRemoveItem(index, slot);
        } else {
            MainPanes().ShowItem(index, slot);
        }
        if (index == party.ShownCharacter) MainPanes().UpdateBuffers();
    });
}

void qvcharRechargeGuildItem(int index) {
    RunReported("QVMainModule2", "qvcharRechargeGuildItem", [&] {
        auto& party = Party();
        auto& c = party.Member(index);
        bool recharged = false;
        for (int slot = 0; slot < 40; ++slot) {
            auto& e = c.Inventory[static_cast<std::size_t>(slot)];
            // Skips empty slots, table row 0 and items that are not guild coded.
            if (e.TableIndex < 1 || qvcharIsNotGuildCoded(e.TableIndex)) continue;
            const auto& k = ItemKind(e.TableIndex);
            // Only raises charges: 3 of 10 becomes 10, while an entry above its kind's number
            // keeps it. One message covers all refilled items.
            if (e.Charges < k.Charges) {
                e.Charges = k.Charges;
                recharged = true;
                MainPanes().ShowItem(index, slot);
            }
        }
        if (!recharged) return;
        LogMessage(party.UpperBound() == 0
                       ? "Your Guild Item(s) were recharged when you entered the city."
                       : "\"" + vb::RTrim(c.Name) +
                             "\" had their Guild Item(s) recharged when they entered the city.");
    });
}

} // namespace vx
