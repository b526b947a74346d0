// The city bank's rules on the active character's account and its 40 bank slots: the
// status line, moving gold in and out, the item information, putting inventory items into
// the bank, swapping bank slots, and the transfer from another stored character's account.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "client/rules/character_record.hpp"

namespace vx {

inline constexpr int kBankSlotsUsed = 40;
// The hall of records' "wealthiest character".
inline constexpr int kWealthiestRecord = 8;

// A bank slot is free when it holds no item kind above row 0 (placing, counting and dragging
// all test it the same way).
bool BankSlotFree(const InventoryEntry& entry);
// Free slots among 0 to 39.
int BankFreeSlots(const CharacterRecord& c);
// modShowBankStatus's text for the active character; the wealth record is checked each time.
std::string BankStatusLine();

// A typed amount of gold: the whole number, or a message in the log and nothing. More than
// 10 characters, no number, or beyond 32 bits are each refused with their own message.
std::optional<std::int32_t> ParseGoldAmount(const std::string& answer);

enum class BankGoldMove { Deposit, Withdraw };
// A deposit or withdrawal: Shift alone moves all of it; otherwise the amount is asked. True
// when gold moved.
bool MoveBankGold(BankGoldMove move, int shift);

// The item of bank slot `slot` described in the stat panel's misc section; false for an
// empty slot.
bool ShowBankItemInfo(int slot);

// GrabItemFromChar: the active character's inventory slot `charSlot` into bank slot
// `bankSlot` (-1: the first free one), whatever that slot held going the other way. False
// when refused (equipped item, bank full).
bool PutItemInBank(int charSlot, int bankSlot = -1);
// Two bank slots exchanged; false when they are the same slot.
bool SwapBankSlots(int from, int to);

// Moves gold from another stored character's account into the active character's: a party
// member changes in memory, a stored character is written back. Single play only.
bool TransferFunds();

} // namespace vx
