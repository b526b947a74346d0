/*
 * Works out how well a member knows an item and shows items accordingly. qvcharItemIDLevel
 * compares the member's skill with what the kind demands and gives a level from 0 (fully known) to
 * 3 (barely known). qvcharGetItemName turns that level into a text that reveals less as the number
 * rises, and the grid functions use it for tooltips and the selected item's label.
 */
#include "client/rules/item_identification.hpp"

#include "client/foundation/city_hooks.hpp"
#include "client/rules/abilities.hpp"
#include "client/rules/game_vocabulary.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rule_reports.hpp"
#include "client/rules/table_lookups.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/strings.hpp"

namespace vx {
namespace {

constexpr const char* kModule = "QVMainModule3";

// The same slot number can mean either list, so the window's IsBank must be passed along; a slot
// outside the chosen list raises a subscript error.
const InventoryEntry& EntryOf(const CharacterRecord& c, bool bank, int slot) {
    const auto& entries = bank ? c.BankItems : c.Inventory;
    if (slot < 0 || slot >= static_cast<int>(entries.size())) vb::Raise(vb::ErrSubscript);
    return entries[static_cast<std::size_t>(slot)];
}

std::string NameOf(const InventoryEntry& entry) {
    return qvcharGetItemName(entry.TableIndex, entry.IDLevel, entry.Alignment, entry.Charges);
}

// Slots count from 0 but are shown from 1, so slot 0 reads "1. ".
std::string SlotNumber(int slot) {
    return vb::CStr(static_cast<std::int32_t>(slot + 1)) + ". ";
}

} // namespace

std::int16_t qvcharItemIDLevel(int index, int tableIndex) {
    const std::int16_t skill = vb::CInt(qvcharGetIDSkill(index));
    const auto& item = ItemKind(tableIndex);
    std::int16_t need = 25;
    try {
        // The need never depends on the member. With a damage modifier and level base of 0, both
        // logarithms are 0 and the need is 25 at any item level.
        need = vb::CInt((vb::Log(item.DamageModifier + 1.0) + 0.3) * vb::Log(item.GuildLevelBase + 1.0) *
                            item.Level +
                        25);
    } catch (const vb::RuntimeError& err) {
        // A damage modifier or level base of -1 or below has no logarithm: such a kind is
        // barely known to anyone.
        ReportRuleError(err, kModule, "qvcharItemIDLevel");
        return 3;
    }
    const int d = need - skill;
    // For a need of 25, a skill of 10 or less gives 3, 11 to 39 gives 2, 40 to 49 gives 1, and 50
    // or more gives 0.
    if (d > 0) return d < 15 ? 2 : 3;
    if (-d >= 25) return 0;
    if (-d >= 15) return 1;
    return 2;
}

std::string qvcharIDLevelName(int level) {
    switch (level) {
    case 0:
        return "Completely Identified";
    case 1:
        return "Mostly identified";
    case 2:
        return "Partially identified";
    default:
        return "Barely identified";
    }
}

std::string qvcharGetItemName(int tableIndex, int idLevel, int alignment, int charges) {
    try {
        if (tableIndex == -1) return {};
        const auto& item = ItemKind(tableIndex);
        // Row 0 shows its plain name at every identification level, so this must come before the
        // switch.
        if (tableIndex == 0) return item.Name;
        switch (idLevel) {
        case 0: {
            std::string name = item.Name;
            if (alignment > 0) {
                if (alignment >= static_cast<int>(AlignmentMarks.size())) vb::Raise(vb::ErrSubscript);
                name += " " + std::string(AlignmentMarks[static_cast<std::size_t>(alignment)]);
            }
            // A count of 0 is shown as [0] only when the kind normally has charges, which tells a
            // spent item from one that never had any. Str puts a blank before a positive number,
            // hence the LTrim.
            if (charges > 0 || (charges == 0 && item.Charges >= 1))
                name += " [" + vb::LTrim(vb::Str(static_cast<std::int32_t>(charges))) + "]";
            if (item.Cursed != 0) name += " (cursed)";
            return name;
        }
        case 1:
            return item.Name;
        case 2:
            return ItemClassName(item.Class);
        case 3:
            return GeneralClassName(GeneralClassOf(item.Class));
        default:
            return "Unidentified Item";
        }
    } catch (const vb::RuntimeError& err) {
        ReportRuleError(err, kModule, "qvcharGetItemName");
        return {};
    }
}

void qvcharShowItem(int index, ItemGridWindow& window, int slot) {
    try {
        if (index != Party().ShownCharacter) return;
        const int top = window.TopItemIndex();
        // With the top at 8 and 4 items visible, slots 8 to 11 are drawn, and slot 10 goes into
        // cell 2. Slots scrolled out of view need no work.
        if (slot < top || slot > top + window.NumItemsVisible() - 1) return;
        const int p = slot - top;
        const auto& entry = EntryOf(Party().Member(index), window.IsBank(), slot);
        // The cell keeps this tag until its picture is settled; an error on the way leaves it so,
        // since the final tag is set only further down.
        window.SetTag(p, "INVIS");
        window.SetBorderStyle(p, entry.Equipped == 1 ? 1 : 0);
        if (entry.TableIndex == -1) {
            window.ClearPicture(p);
            window.SetItemPics(p, -1);
        } else {
            const auto& item = ItemKind(entry.TableIndex);
            // ItemPics holds the picture number less 1, with -1 for an empty cell, so picture 7 is
            // stored as 6. The bitmap is loaded again only when the number differs or the cell has
            // no picture.
            if (item.Picture() != window.ItemPics(p) + 1 || !window.HasPicture(p)) {
                window.LoadPicture(p, item.Name + ".bmp");
                window.SetItemPics(p, item.Picture() - 1);
            }
        }
        window.SetVisible(p, true);
        window.SetTag(p, window.IsBank() ? "BANK" : "ITEM");
        window.SetToolTip(p, SlotNumber(slot) + NameOf(entry));
        CityScreen().RefreshItemStoreInfo();
    } catch (const vb::RuntimeError& err) {
        ReportRuleError(err, kModule, "qvcharShowItem");
    }
}

void qvcharSelectItem(int index, ItemGridWindow& window, int slot) {
    try {
        if (slot == -1) {
            window.SetSelectedItemLabel("");
            return;
        }
        // Negative slots must be answered here, because EntryOf would raise an error for them.
        if (slot < 0) {
            window.SetSelectedItemLabel(SlotNumber(slot) + "(empty)");
            return;
        }
        const auto& entry = EntryOf(Party().Member(index), window.IsBank(), slot);
        window.SetSelectedItemLabel(SlotNumber(slot) + (entry.TableIndex == -1 ? "(empty)" : NameOf(entry)));
    } catch (const vb::RuntimeError& err) {
        ReportRuleError(err, kModule, "qvcharSelectItem");
    }
}

} // namespace vx
