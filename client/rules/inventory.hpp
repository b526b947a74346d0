// Inventory slots: adding, creating, removing and swapping items between inventory and
// bank, and the free room. Two codes for a bank slot b coexist: a destination (what
// qvcharAddItem and qvcharGetFreeItemSlot return) is -(b + 2), -1 meaning no slot; a swap
// code (what qvcharSwapItems takes) is -(b + 1).
#pragma once

#include <string>

#include "client/rules/item_record.hpp"

namespace vx {

// A bank slot's destination code and swap code.
constexpr int BankDestination(int bankSlot) {
    return -(bankSlot + 2);
}
constexpr int BankSwapCode(int bankSlot) {
    return -(bankSlot + 1);
}

// Makes a new entry of the item kind at row `tableIndex` for the member: its alignment
// variant and charges drawn, its identification level the member's (or `idLevel` when 0
// or more).
InventoryEntry MakeItemEntry(int index, int tableIndex, int idLevel = -1);
// Adds one item of kind `tableIndex`: `entry` as it is, or a new entry when its TableIndex
// is -1. The inventory slot, a bank destination code, or -1 when nothing was added.
int qvcharAddItem(int index, int tableIndex, InventoryEntry entry);
// The slot for a new item: the first empty inventory slot, else the "No more room!" choice.
int qvcharGetFreeItemSlot(int index, const InventoryEntry& entry);
// Empties an inventory slot. With `keep` the item goes on existing elsewhere, so a
// one-of-a-kind item does not return to the maze.
void qvcharRemoveItem(int index, int slot, bool keep = false);
// Exchanges two places, each an inventory slot or a bank slot in swap code.
bool qvcharSwapItems(int index, int a, int b);
// Makes an item of the kind with that ItemID at `idLevel` and adds it.
int qvcharCreateItem(int index, int itemId, int idLevel);
// A typed slot number of the active character: 0 for an empty text, the slot when it
// holds a named item, else -1.
int qvcharParseItemSlot(const std::string& text);
// Writes the number of free inventory slots to the message log.
void qvcharShowFreeSlots(int index);

} // namespace vx
