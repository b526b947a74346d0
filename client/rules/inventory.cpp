/*
 * Moves item entries into, out of and between a member's inventory and bank, and keeps the quick
 * buffers, panes and shop screens in step. Creation runs from qvcharCreateItem through
 * MakeItemEntry to qvcharAddItem, which asks qvcharGetFreeItemSlot for a place. A slot is empty
 * when its TableIndex is -1, and quick buffers hold inventory slot numbers, so they must be
 * rewritten whenever an item moves. Where a function answers with a slot or flag from inside
 * RunReported, the result lives outside the body, so an early return gives its starting value.
 */
#include "client/rules/inventory.hpp"

#include <array>

#include "client/data/small_record_files.hpp"
#include "client/data/system_identity.hpp"
#include "client/data/world_records_link.hpp"
#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/maze_hooks.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/foundation/sound_services.hpp"
#include "client/rules/character_texts.hpp"
#include "client/rules/equipping.hpp"
#include "client/rules/item_checks.hpp"
#include "client/rules/item_identification.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/rules_tables.hpp"
#include "client/rules/table_lookups.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/strings.hpp"

namespace vx {
namespace {

constexpr const char* kModule = "QVMainModule";
constexpr int kQuickBuffersSearched = 10; // buffers 0 to 9 follow the items

// The reference points into the member's own record, so writing through it changes the member
// directly. A slot outside 0 to kUsableSlots - 1 raises a subscript error.
InventoryEntry& InventorySlot(CharacterRecord& c, int slot) {
    if (slot < 0 || slot >= kUsableSlots) vb::Raise(vb::ErrSubscript);
    return c.Inventory[static_cast<std::size_t>(slot)];
}

// Takes the plain bank number, so callers decode first: a destination code by -code - 2, a swap
// code by -code - 1.
InventoryEntry& BankSlot(CharacterRecord& c, int bankSlot) {
    if (bankSlot < 0 || bankSlot >= kUsableSlots) vb::Raise(vb::ErrSubscript);
    return c.BankItems[static_cast<std::size_t>(bankSlot)];
}

// A place in swap code: an inventory slot, or a bank slot -(b + 1).
InventoryEntry& SwapPlace(CharacterRecord& c, int place) {
    // Swap code -1 gives bank slot 0 and -3 gives bank slot 2.
    return place >= 0 ? InventorySlot(c, place) : BankSlot(c, -place - 1);
}

// Searches upward, so the lowest-numbered buffer wins when several name the same slot; -1 means
// none does.
int FirstBufferHolding(const CharacterRecord& c, int slot) {
    for (int k = 0; k < kQuickBuffersSearched; ++k)
        if (c.QuickBuffers[static_cast<std::size_t>(k)] == slot) return k;
    return -1;
}

// An alignment variant from the kind's mask: a draw of 0 to 3 until its bit is set. A mask
// with none of bits 0 to 3 would never end the drawing; it gives the unaligned variant.
std::int16_t DrawAlignment(std::int32_t mask) {
    // Also catches a negative mask (bit 31 set), which gives variant 0 without a draw.
    if (mask <= 1) return 0;
    if ((mask & 0xF) == 0) return 0;
    for (;;) {
        // With mask 6 (bits 1 and 2), draws of 0 and 3 are thrown away, so variants 1 and 2 come
        // up equally often.
        const auto v = static_cast<int>(vb::Int(vb::Rnd() * 4));
        if (MaskBitSet(mask, v)) return static_cast<std::int16_t>(v);
    }
}

// Varies the kind's charges by up to about half, up or down. For 5 charges and r = 0.9, the spread
// is Int(2.25) = 2, giving 3 when the coin is 1 and 7 when it is 0. Kinds with 0 or 1 charge use
// no draws.
std::int16_t DrawCharges(std::int16_t kindCharges) {
    if (kindCharges <= 0) return 0;
    if (kindCharges == 1) return 1;
    const double c = kindCharges;
    const double coin = vb::Int(2 * vb::Rnd());
    const double r = vb::Rnd();
    const double spread = vb::Int(r * c / 2);
    return coin == 1 ? vb::CInt(c - spread) : vb::CInt(spread + c);
}

// The text goes to the combat messages when the dungeon screen is activated, else to the message
// log; the sounds play in both cases.
void AnnounceAttached(int index, const CharacterRecord& c) {
    const bool active = index == Party().ActiveCharacter;
    const std::string name = "\"" + vb::RTrim(c.Name) + "\"";
    if (DungeonScreen().Activated()) {
        DungeonScreen().AddCombatMessage(active ? "An item you found has attached itself to you!!"
                                                : "A found item has attached itself to " + name + "!!",
                                         8);
    } else {
        LogMessage(active ? "A cursed item has attached itself to you!!"
                          : "A cursed item has attached itself to " + name + "!!");
    }
    Service<SoundServices>().VXSPlayWaveObject(61);
    Service<SoundServices>().VXSPlayWaveObject(63, c.Sex);
}

} // namespace

InventoryEntry MakeItemEntry(int index, int tableIndex, int idLevel) {
    const auto& kind = ItemKind(tableIndex);
    InventoryEntry e;
    e.TableIndex = static_cast<std::int16_t>(tableIndex);
    e.Alignment = DrawAlignment(kind.AlignmentMask);
    e.Charges = DrawCharges(kind.Charges);
    // Level 0 is a real level (completely identified), so only a negative idLevel falls back to
    // the member's own skill.
    e.IDLevel = idLevel >= 0 ? static_cast<std::int16_t>(idLevel) : qvcharItemIDLevel(index, tableIndex);
    e.ItemID = kind.ItemID;
    e.Cursed = kind.Cursed;
    return e;
}

int qvcharAddItem(int index, int tableIndex, InventoryEntry entry) {
    int slot = -1;
    RunReported(kModule, "qvcharAddItem", [&] {
        if (tableIndex <= 0) return;
        // This comes before the curse test below, so a freshly made entry passes through the same
        // alignment and ID steps as one handed in.
        if (entry.TableIndex == -1) entry = MakeItemEntry(index, tableIndex);
        if (entry.Cursed != 0) entry.Alignment = 0;
        // Replaces whatever ID the caller's entry carried.
        entry.UniqueID = GetQVGUID(true);
        const int chosen = qvcharGetFreeItemSlot(index, entry);
        // Leaves before anything is stored or the item index is written, so a declined item
        // changes nothing in the record.
        if (chosen == -1) return;
        auto& c = Party().Member(index);
        const auto& kind = ItemKind(tableIndex);
        if (chosen >= 0) {
            InventorySlot(c, chosen) = entry;
            slot = chosen;
            MainPanes().ShowItem(index, chosen);
            // A kind with Cursed 2 equips itself as soon as it lands in the inventory; one sent to
            // the bank does not. The entry must already be stored, because qvcharEquipItem is
            // given only the slot.
            if (kind.Cursed == 2) {
                qvcharEquipItem(index, chosen);
                AnnounceAttached(index, c);
            }
        } else {
            // Destination code -2 is bank slot 0 and -5 is bank slot 3.
            BankSlot(c, -chosen - 2) = entry;
            slot = chosen;
        }
        // Marks a one-of-a-kind item as taken; qvcharRemoveItem writes 0 again when the item is
        // not kept.
        if (kind.Uniqueness() == -1) qvWriteItemIndex(kind.ItemID, -1);
        qvcharShowFreeSlots(index);
    });
    return slot;
}

int qvcharGetFreeItemSlot(int index, const InventoryEntry& entry) {
    auto& c = Party().Member(index);
    for (int s = 0; s < kUsableSlots; ++s)
        if (c.Inventory[static_cast<std::size_t>(s)].TableIndex == -1) return s;
    // Only a full inventory gets here. The name is built at the entry's own identification level,
    // so the dialog shows no more than the member knows.
    const std::string name =
        qvcharGetItemName(entry.TableIndex, entry.IDLevel, entry.Alignment, entry.Charges);
    return Dialogs().GetDestinationSlot(index, name);
}

void qvcharRemoveItem(int index, int slot, bool keep) {
    RunReported(kModule, "qvcharRemoveItem", [&] {
        auto& c = Party().Member(index);
        auto& e = InventorySlot(c, slot);
        // An item in use goes through qvcharEquipItem while the entry still names its kind; once
        // the fields below are cleared, the kind is lost.
        if (e.Equipped == 1) qvcharEquipItem(index, slot, e.Cursed != 0);
        // An empty slot has no kind that could return to the world.
        if (!keep && e.TableIndex >= 0 && ItemKind(e.TableIndex).Uniqueness() == -1) {
            qvWriteItemIndex(e.ItemID, 0);
            std::array<int, 3> place{};
            // CheckMazeItem fills the three numbers of the place, and only when it answers true is
            // the item put there. A failed placement is reported, but the slot is emptied all the
            // same.
            if (MazeRules().CheckMazeItem(e.ItemID, place) &&
                !MazeRules().AddItemObjectToMaze(e.TableIndex, place[0], place[1], place[2]))
                ReportError("Error Adding Item to " + std::to_string(place[0]) + "," +
                            std::to_string(place[1]) + "," + std::to_string(place[2]) + "!");
        }
        e.Equipped = 0;
        e.IDLevel = 0;
        // This value marks the slot as empty. Alignment, Cursed and UniqueID keep their old
        // contents until another entry is stored here.
        e.TableIndex = -1;
        e.ItemID = -1;
        e.Charges = 0;
        MainPanes().ShowItem(index, slot);
        // Without this the buffer would point at whatever item next lands in the slot.
        if (const int k = FirstBufferHolding(c, slot); k >= 0) {
            c.QuickBuffers[static_cast<std::size_t>(k)] = -1;
            MainPanes().ShowBuffer(k);
        }
        if (index == Party().ShownCharacter) MainPanes().UpdateBuffers();
        qvcharShowFreeSlots(index);
        if (MainPanes().SelectedItem() == slot) MainPanes().ClearSelectedItem();
        ShopScreens().RefreshItemStore();
    });
}

bool qvcharSwapItems(int index, int a, int b) {
    bool done = false;
    RunReported(kModule, "qvcharSwapItems", [&] {
        const int trade = Party().TradeSlot;
        // The test for 0 or more matters: a TradeSlot of -1 would otherwise match bank slot 0,
        // whose swap code is also -1.
        if (trade >= 0 && (trade == a || trade == b)) {
            LogMessage("Cannot swap an item that's in the trade process!");
            return;
        }
        auto& c = Party().Member(index);
        auto& first = SwapPlace(c, a);
        auto& second = SwapPlace(c, b);
        if (a >= 0 && b >= 0) {
            // Both buffers are looked up before either is written. With slot 3 in buffer 1 and
            // slot 7 in buffer 0, swapping 3 and 7 sets buffer 0 to 3 and buffer 1 to 7, so each
            // follows its item. Searching for 3 after the first write would find buffer 0 by
            // mistake.
            const int ka = FirstBufferHolding(c, a);
            const int kb = FirstBufferHolding(c, b);
            if (kb >= 0) c.QuickBuffers[static_cast<std::size_t>(kb)] = static_cast<std::int16_t>(a);
            if (ka >= 0) c.QuickBuffers[static_cast<std::size_t>(ka)] = static_cast<std::int16_t>(b);
        } else if (a >= 0 || b >= 0) {
            // One place is in the bank, which buffers cannot name, so the buffer of the inventory
            // slot is released and the item arriving there does not inherit it.
            if (const int k = FirstBufferHolding(c, a >= 0 ? a : b); k >= 0)
                c.QuickBuffers[static_cast<std::size_t>(k)] = -1;
        }
        std::swap(first, second);
        for (const int place : {a, b}) {
            if (place >= 0)
                MainPanes().ShowItem(index, place);
            else
                ShopScreens().ShowBankItem(-place - 1);
        }
        MainPanes().UpdateBuffers();
        ShopScreens().ClearItemStoreSelection();
        ShopScreens().RefreshItemStore();
        done = true;
    });
    return done;
}

int qvcharCreateItem(int index, int itemId, int idLevel) {
    int slot = -1;
    RunReported(kModule, "qvcharCreateItem", [&] {
        const int t = FindItemIndex(static_cast<std::int16_t>(itemId));
        if (t < 0) vb::Raise(vb::ErrSubscript, "No item kind has the item ID " + std::to_string(itemId));
        // The entry is built here, not left to qvcharAddItem, because that function would use the
        // member's own identification level instead of idLevel.
        const InventoryEntry entry = MakeItemEntry(index, t, idLevel);
        slot = qvcharAddItem(index, t, entry);
        if (slot == -1) return;
        Service<WorldRecordsLink>().RecordItemInLibrary(index, t, idLevel, -2, true);
        if (slot <= -2)
            ShopScreens().UpdateBankItems();
        else
            MainPanes().ShowItem(index, slot);
    });
    return slot;
}

int qvcharParseItemSlot(const std::string& text) {
    int result = -1;
    RunReported(kModule, "qvcharParseItemSlot", [&] {
        if (text.empty()) {
            result = 0;
            return;
        }
        // Val reads the leading number, so "12abc" gives 12, and text without a number gives 0,
        // which is then tested like any other slot. The empty text above gets its 0 untested.
        const int n = vb::CInt(vb::Val(text));
        if (n < 0 || n >= kUsableSlots) return;
        const auto& e = Party().Member(Party().ActiveCharacter).Inventory[static_cast<std::size_t>(n)];
        if (e.TableIndex >= 1 && !ItemKind(e.TableIndex).Name.empty()) result = n;
    });
    return result;
}

void qvcharShowFreeSlots(int index) {
    RunReported(kModule, "qvcharShowFreeSlots", [&] {
        const auto& c = Party().Member(index);
        int n = 0;
        for (int s = 0; s < kUsableSlots; ++s)
            if (c.Inventory[static_cast<std::size_t>(s)].TableIndex <= 0) ++n;
        // The wording depends on the size of the party, not on who is active: an upper bound of 0
        // is a party of one.
        if (Party().UpperBound() == 0)
            LogMessage("You have " + std::to_string(n) + " free slots left.");
        else
            LogMessage(vb::Trim(c.Name) + " has " + std::to_string(n) + " free slots left.");
    });
}

} // namespace vx
