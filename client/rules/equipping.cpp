/*
 * Turns an item on or off for a party member and keeps in step what depends on it: hands, class
 * counts, wielded rows, stat modifiers, attack and defence. qvcharEquipItem picks Equip or Unequip
 * by the entry's flag and then runs qvcharCheckItems, which calls qvcharEquipItem back for an item
 * that fails its test. Each such call takes off one item or stops at a stuck one, so the recursion
 * ends. Equip and Unequip mirror each other, and a change to one needs its counterpart in the
 * other.
 */
#include "client/rules/equipping.hpp"

#include <cstdlib>
#include <string>

#include "client/data/world_records_link.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/rules/attack_defence.hpp"
#include "client/rules/character_texts.hpp"
#include "client/rules/item_checks.hpp"
#include "client/rules/item_identification.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/powers_and_timers.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/table_lookups.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/strings.hpp"

namespace vx {
namespace {

constexpr const char* kModule = "QVMainModule";

std::int16_t& EquippedCount(CharacterRecord& c, int general) {
    if (general < 0 || general >= static_cast<int>(c.EquippedByClass.size())) vb::Raise(vb::ErrSubscript);
    return c.EquippedByClass[static_cast<std::size_t>(general)];
}

// What equipping adds to one stat modifier (unequipping takes the same back).
std::int16_t StatShare(AlignmentRelation relation, std::int16_t value) {
    // A table value of 5 gives 5, 2 or -5 for the three relations. A negative half goes further
    // down, -5 to -3, because Int rounds towards minus infinity.
    switch (relation) {
    case AlignmentRelation::Matching:
        return value;
    case AlignmentRelation::Neighbouring:
        return static_cast<std::int16_t>(vb::Int(value / 2.0));
    case AlignmentRelation::Opposite:
        return vb::IntSub(0, value);
    }
    return 0;
}

int RatingsMode(const CharacterRecord& c) {
    return c.Conditions[2] > 0 ? 1 : 2;
}

// Better identification of the active character's items with the modifiers just gained.
void Reidentify() {
    const int active = Party().ActiveCharacter;
    auto& a = Party().Member(active);
    for (int s = 0; s < kUsableSlots; ++s) {
        auto& e = a.Inventory[static_cast<std::size_t>(s)];
        if (e.TableIndex <= 0) continue;
        const std::int16_t level = qvcharItemIDLevel(active, e.TableIndex);
        // A lower level is better knowledge here, with 0 the level at which Equip warns of curse
        // and alignment. A result that is no better leaves the entry alone, so nothing learned is
        // lost.
        if (level >= e.IDLevel) continue;
        e.IDLevel = level;
        LogMessage("With the equipped item modifiers, you have identified Item #" + std::to_string(s + 1) +
                   " as: " + qvcharGetItemName(e.TableIndex, e.IDLevel, e.Alignment, e.Charges));
        MainPanes().ShowItem(active, s);
        Service<WorldRecordsLink>().RecordItemInLibrary(active, e.TableIndex, level, -1, false);
    }
}

// Unequips; false when the item is stuck (nothing changed).
bool Unequip(int index, CharacterRecord& c, InventoryEntry& e, const ItemRecord& kind, bool force) {
    // The entry's mark decides whether the item is stuck. The kind's mark just picks the text,
    // since an item of opposite alignment sticks without being cursed by kind.
    if (e.Cursed != 0 && !force) {
        LogMessage(kind.Cursed != 0 ? "Cannot unequip!  Item is cursed!"
                                    : "Cannot unequip!  Item is attached due to alignment!");
        return false;
    }
    if (e.Cursed != 0) e.Cursed = 0;
    e.Equipped = 0;
    qvcharGetSpecial(index);
    c.HandsInUse = vb::IntSub(c.HandsInUse, kind.Hands);
    const int general = GeneralClassOf(kind.Class);
    auto& count = EquippedCount(c, general);
    count = vb::IntSub(count, 1);
    if (general == 0) {
        // With two items of the same kind both places hold the same row, so clearing the first
        // still leaves the right one.
        if (c.WieldedItem[0] == e.TableIndex)
            c.WieldedItem[0] = -1;
        else
            c.WieldedItem[1] = -1;
    }
    // The share is worked out afresh, not remembered, so it cancels what Equip added as long as
    // both alignments and the table row have stayed the same.
    const auto relation = ItemAlignmentRelation(e.Alignment, c.Alignment);
    for (std::size_t i = 0; i <= 5; ++i)
        c.AttributeModifiers[i] =
            vb::IntSub(c.AttributeModifiers[i], StatShare(relation, kind.StatModifiers[i]));
    qvcharSetAD(index, RatingsMode(c));
    return true;
}

// Equips; false when refused (the refusal or the player's No ends it).
bool Equip(int index, CharacterRecord& c, InventoryEntry& e, const ItemRecord& kind) {
    if (!qvcharCheckItem(index, e.TableIndex, true, false)) return false;
    if (kind.Cursed != 0) e.Cursed = kind.Cursed;
    const auto relation = ItemAlignmentRelation(e.Alignment, c.Alignment);
    // At other levels the player does not yet know the item, so it goes on without a warning.
    if (e.IDLevel == 0) {
        std::string question;
        if (kind.Cursed == 0 && relation != AlignmentRelation::Matching)
            question = "This item is not of your alignment!  Are you sure you want to Equip it?";
        else if (kind.Cursed == 1)
            question = "This item is cursed!  Are you sure you want to Equip it?";
        // 36 is the Yes/No box with the question icon, and 7 is the No button.
        if (!question.empty() && AskMessageBox(question, 36, "Equip Item?") == 7) return false;
    }
    if (relation == AlignmentRelation::Opposite) e.Cursed = 1;
    e.Equipped = 1;
    qvcharGetSpecial(index);
    c.HandsInUse = vb::IntAdd(c.HandsInUse, kind.Hands);
    const int general = GeneralClassOf(kind.Class);
    auto& count = EquippedCount(c, general);
    count = vb::IntAdd(count, 1);
    if (general == 0) {
        if (c.WieldedItem[0] > 0)
            c.WieldedItem[1] = e.TableIndex;
        else
            c.WieldedItem[0] = e.TableIndex;
    }
    for (std::size_t i = 0; i <= 5; ++i)
        c.AttributeModifiers[i] =
            vb::IntAdd(c.AttributeModifiers[i], StatShare(relation, kind.StatModifiers[i]));
    qvcharSetAD(index, RatingsMode(c));
    Reidentify();
    return true;
}

} // namespace

// A mark is the alignment plus 1, with 0 for none. Mark 1 against alignment 1 differs by 1 and is
// neighbouring; against alignment 2 it differs by 2 and is opposite.
AlignmentRelation ItemAlignmentRelation(int mark, int alignment) {
    if (mark == 0 || mark == alignment + 1) return AlignmentRelation::Matching;
    return std::abs(alignment - (mark - 1)) == 1 ? AlignmentRelation::Neighbouring
                                                 : AlignmentRelation::Opposite;
}

void qvcharEquipItem(int index, int slot, bool force) {
    RunReported(kModule, "qvcharEquipItem", [&] {
        if (slot < 0 || slot >= kUsableSlots) return;
        auto& c = Party().Member(index);
        auto& e = c.Inventory[static_cast<std::size_t>(slot)];
        if (e.TableIndex < 0) return;
        const auto& kind = ItemKind(e.TableIndex);
        if (GeneralClassMaxEquipped(GeneralClassOf(kind.Class)) == 0) return;
        if (e.Equipped == 1) {
            if (!Unequip(index, c, e, kind, force)) return;
        } else if (e.Equipped == 0) {
            if (!Equip(index, c, e, kind)) return;
        }
        // The recheck stands first in the condition so that it runs whether or not this item is
        // stuck: changed modifiers can put other items, or this one, out of reach.
        if (qvcharCheckItems(index, true) && e.Cursed == 0)
            LogMessage(
                "Equipping that item lowered one or more of your stats so that one or more items (possibly "
                "the same one you were equipping) could not be used.  Higher stats are required for you to "
                "keep the item(s) equipped...");
        if (MainPanes().InPlay()) {
            MainPanes().ShowItem(index, slot);
            MainPanes().RefreshStats(false, 8);
            MainPanes().RefreshStats(false, 11);
            MainPanes().RefreshStats(false, 12);
        }
        if (MainWindow().ActiveStatButton() == 1) MainWindow().ActivateDataSection(0, 1);
    });
}

bool qvcharCheckItems(int index, bool showMessages) {
    bool failed = false;
    RunReported(kModule, "qvcharCheckItems", [&] {
        for (int s = 0; s < kUsableSlots; ++s) {
            const auto& e = Party().Member(index).Inventory[static_cast<std::size_t>(s)];
            // The flag is read anew for each slot, because an earlier removal may already have
            // taken this item off in its own recheck.
            if (e.Equipped != 1) continue;
            if (qvcharCheckItem(index, e.TableIndex, false, true)) continue;
            failed = true;
            // The item is equipped, so the toggle removes it, and the recheck inside handles what
            // that loss brings down before this loop goes on. A stuck item returns before that
            // recheck; otherwise it would fail again without end.
            qvcharEquipItem(index, s);
            if (!showMessages) continue;
            const auto& after = Party().Member(index);
            const auto& item = after.Inventory[static_cast<std::size_t>(s)];
            const std::string name =
                qvcharGetItemName(item.TableIndex, item.IDLevel, item.Alignment, item.Charges);
            if (Party().UpperBound() > 0)
                LogMessage(QuotedName(after.Name) + " can no longer use their " + name + "!");
            else
                LogMessage("You can no longer use your " + name + "!");
        }
    });
    return failed;
}

} // namespace vx
