/*
 * Moves gold and items between party members and between players, pays for purchases and works out
 * a guild's gold figure. A local gift is finished in one call. A gift to another player takes
 * three steps: the giver's side sends a request and remembers it, the receiver's side checks it,
 * stores it and answers, and the giver's side settles on that answer. Until then gold is already
 * deducted and listed in PendingGoldGifts, while an item stays in its slot, marked by TradeSlot
 * and TradeTarget. Gifts from other players go to member 0.
 */
#include "client/rules/gold_and_gifts.hpp"

#include <algorithm>
#include <cmath>

#include "client/data/world_records_link.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/utilities.hpp"
#include "client/protocol/client_messages.hpp"
#include "client/rules/character_texts.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/inventory.hpp"
#include "client/rules/item_checks.hpp"
#include "client/rules/item_identification.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/rules_tables.hpp"
#include "client/rules/table_lookups.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/strings.hpp"

namespace vx {
namespace {

constexpr const char* kModule = "QVMainModule";
// The answers travel as text. The giver's side compares only with this one, so any other status
// counts as a refusal, not just "12".
constexpr const char* kStatusDone = "11";
constexpr const char* kStatusRefused = "12";

// Widened to 64 bits before multiplying, since a Long's worth of gold times the scale does not fit
// in 32 bits: 250 gold becomes 2,500,000.
std::int64_t AsCurrency(std::int32_t gold) {
    return static_cast<std::int64_t>(gold) * vb::kCurrencyScale;
}

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// Looks at the usable slots only and returns the lowest empty one, or -1 when all are taken.
// Callers test for -1 before they change anything.
int FirstFreeSlot(const CharacterRecord& c) {
    for (int s = 0; s < kUsableSlots; ++s)
        if (c.Inventory[static_cast<std::size_t>(s)].TableIndex == -1) return s;
    return -1;
}

void RefreshStats(bool force, int part) {
    MainPanes().RefreshStats(force, part);
}

// Copies a given entry into the receiver's free slot and lets the receiver identify it
// better; `announce` gets the new name when it did.
void Receive(int target, int freeSlot, InventoryEntry entry, const std::string& announcePrefix) {
    auto& t = Party().Member(target);
    // This field follows the receiver: it is taken from the receiver's slot 0 in place of the
    // value that came with the item.
    entry.Reserved13 = t.Inventory[0].Reserved13;
    // A lower level means better identified, so 0 cannot improve and skips the lookup. An item at
    // 3 given to someone who reaches 1 becomes 1, and is announced and recorded in the library;
    // one who reaches only 3 changes nothing.
    if (entry.IDLevel != 0) {
        const std::int16_t level = qvcharItemIDLevel(target, entry.TableIndex);
        if (level < entry.IDLevel) {
            entry.IDLevel = level;
            LogMessage(announcePrefix +
                       qvcharGetItemName(entry.TableIndex, entry.IDLevel, entry.Alignment, entry.Charges));
            Service<WorldRecordsLink>().RecordItemInLibrary(target, entry.TableIndex, level, -1, false);
        }
    }
    t.Inventory[static_cast<std::size_t>(freeSlot)] = entry;
}

void ShowIfShown(int target, int slot) {
    if (target != Party().ShownCharacter) return;
    MainPanes().ShowItem(target, slot);
}

// The name a received message gives its sender.
std::string SenderName(const std::string& key) {
    // The presence test comes first because GameUser raises an error for an unknown key; a sender
    // who is not in the game still gets a readable name.
    return HasGameUser(key) ? Quoted(GameUser(key).CharName) : "A player";
}

// The answer to a gold offer names the amount as the offer gave it; none when it gave none.
void AnswerGold(const std::string& senderKey, const char* status, const std::string& amount) {
    std::optional<std::string> named;
    if (!amount.empty()) named = amount;
    LinkToServer().Send(msg::GiveGoldReply{senderKey, status, named});
}

// An entry from another player, made consistent with the local tables.
void Sanitise(InventoryEntry& e, int tableIndex) {
    // The sender's index refers to its own table, so it is replaced by the row found here; the
    // item also arrives unequipped, whatever the entry says.
    e.TableIndex = static_cast<std::int16_t>(tableIndex);
    e.Equipped = 0;
    e.Alignment = std::clamp<std::int16_t>(e.Alignment, 0, 3);
    // An identification level out of range falls to 3, the least identified, even when it was
    // below 0. Receive can still lower it by the receiver's own skill.
    if (e.IDLevel < 0 || e.IDLevel > 3) e.IDLevel = 3;
    const std::int16_t kindCharges = ItemKind(tableIndex).Charges;
    // The limit comes from the local item kind: a kind with 0 charges allows 0, with 1 allows 1,
    // with 5 allows 7 and with 10 allows 15.
    const int most = kindCharges <= 0 ? 0 : kindCharges == 1 ? 1 : kindCharges + kindCharges / 2;
    e.Charges = static_cast<std::int16_t>(std::clamp<int>(e.Charges, 0, most));
}

} // namespace

// Adds up a rounded amount for each level in the current guild, then applies the guild's factor.
// If an error is raised on the way, the result stays 0.
std::int32_t qvcharGetGold(int index) {
    std::int32_t gold = 0;
    RunReported(kModule, "qvcharGetGold", [&] {
        const auto& c = Party().Member(index);
        // The guild number indexes the record's guild array, so it is checked before either
        // lookup.
        if (c.CurrentGuild < 0 || c.CurrentGuild >= kGuildSlots) vb::Raise(vb::ErrSubscript);
        const double level = c.Guilds[static_cast<std::size_t>(c.CurrentGuild)].Level;
        const double factor = GuildRow(c.CurrentGuild).GoldFactor;
        double a = 0;
        for (int i = 1; i <= level; ++i) {
            // Gives the odd numbers 1, 3, 5 and so on. The level cancels out in the next line, so
            // each pass adds 1.1 times the step, and at level 0 the loop and its division never
            // run.
            const double step = vb::CLng(i / 2.0 + i / 2.0 + (i - 1));
            // The sum is rounded in every pass, and that rounding is part of the result. At level
            // 2 it goes from 1.1 to 1, then from 4.3 to 4; a single formula would carry 4.4
            // onward.
            a = vb::CLng((level / 2) * step * 2.2 / level + a);
        }
        // Half of the base plus the guild's share of it: a base of 4 with factor 20 gives (4 + 4)
        // / 2 = 4.
        gold = vb::CLng((factor / 20 * a + a) / 2);
    });
    return gold;
}

// Pays from the carried gold first and takes only the remainder from the bank. For a price of 120
// with 50 carried and 100 banked, nothing is left in hand and 30 in the bank. If both together
// fall short, it returns false and changes neither.
bool qvcharBuy(std::int32_t price) {
    bool paid = false;
    RunReported(kModule, "qvcharBuy", [&] {
        auto& c = Party().Member(Party().ActiveCharacter);
        const std::int64_t p = AsCurrency(price);
        if (p <= c.Gold) {
            c.Gold = vb::CurSub(c.Gold, p);
        } else {
            if (vb::CurAdd(c.Gold, c.BankGold) < p) return;
            // Worked out before the carried gold is cleared; afterwards the bank would be charged
            // the full price.
            const std::int64_t rest = vb::CurSub(p, c.Gold);
            c.Gold = 0;
            c.BankGold = vb::CurSub(c.BankGold, rest);
        }
        paid = true;
        RefreshStats(false, 10);
    });
    return paid;
}

// Gives gold, an item or both in one call. Slots from 0 up are the inventory, -1 means no item,
// and -2 and below are bank slots. The gold part runs first and is not undone when the item part
// is then refused.
void qvcharGiveItemGold(int giver, const GiveTarget& target, const std::string& targetName, int slot,
                        std::int32_t gold) {
    RunReported(kModule, "qvcharGiveItemGold", [&] {
        auto& party = Party();
        const auto* remoteKey = std::get_if<std::string>(&target);
        const int local = remoteKey == nullptr ? std::get<int>(target) : -1;
        if (gold > 0) {
            auto& g = party.Member(giver);
            // More than the giver holds is refused; the original let the gold go negative.
            if (AsCurrency(gold) > g.Gold) {
                LogMessage("You cannot give more gold than you have!");
                return;
            }
            // The request goes out before the books change, so an exception from the send leaves
            // the giver's gold and the pending list as they were.
            if (remoteKey != nullptr) {
                LinkToServer().Send(msg::GiveGoldRequest{*remoteKey, gold});
                // Held back until the answer: a refused gift comes back, a lost one is not paid twice.
                g.Gold = vb::CurSub(g.Gold, AsCurrency(gold));
                party.PendingGoldGifts.push_back({*remoteKey, gold});
                LogMessage("Give of " + FormatNumberText(AsCurrency(gold), false) + " gold to " +
                           Quoted(targetName) + " Initiated.  Waiting for Respone!");
            } else {
                // Both names may refer to the same member; the subtraction then works on the
                // raised amount and the gold ends unchanged.
                auto& t = party.Member(local);
                t.Gold = vb::CurAdd(t.Gold, AsCurrency(gold));
                g.Gold = vb::CurSub(g.Gold, AsCurrency(gold));
            }
            RefreshStats(true, 50);
        }
        bool itemHandled = false;
        if (slot >= 0 && slot < kUsableSlots) {
            auto& g = party.Member(giver);
            const InventoryEntry entry = g.Inventory[static_cast<std::size_t>(slot)];
            // An empty slot gives nothing, and no give is announced for it.
            if (entry.TableIndex >= 0) {
                // An item on offer stays in its slot until the answer comes, so this stops the
                // same slot from being given again meanwhile.
                if (slot == party.TradeSlot) {
                    LogMessage("Cannot give items in trade mode!");
                    return;
                }
                // The helper answers true for an ordinary item, so the refusal is on false.
                if (!qvcharIsNotGuildCoded(entry.TableIndex)) {
                    LogMessage("Cannot give Guild-Issued Items!");
                    return;
                }
                if (entry.Equipped == 1) {
                    LogMessage("Cannot give equipped items!");
                    return;
                }
                if (remoteKey != nullptr) {
                    // Remembered before the request is sent: ProcessGiveItemSub accepts an answer
                    // only when the slot is set and the responder is this target.
                    party.TradeSlot = static_cast<std::int16_t>(slot);
                    party.TradeTarget = *remoteKey;
                    LinkToServer().Send(
                        msg::GiveItemRequest{*remoteKey, {InventoryEntryToMemoryBytes(entry)}});
                } else {
                    // The room is found before anything moves, so a full receiver leaves the
                    // giver's item in place.
                    const int free = FirstFreeSlot(party.Member(local));
                    if (free < 0) {
                        AskMessageBox(Quoted(targetName) + " has no free slots!", 64, "Give Item");
                        return;
                    }
                    // The receiver gets its copy first and the giver's slot is emptied after it;
                    // an error in between leaves the giver still holding the item.
                    Receive(local, free, entry, Quoted(targetName) + " identified the given item as: ");
                    qvcharRemoveItem(giver, slot, true);
                    ShowIfShown(local, free);
                }
                itemHandled = true;
            }
        } else if (slot <= -2) {
            // Undoes the slot coding: -2 is bank slot 0 and -5 is bank slot 3.
            const int bank = -slot - 2;
            auto& g = party.Member(giver);
            if (bank >= kUsableSlots) vb::Raise(vb::ErrSubscript);
            auto& banked = g.BankItems[static_cast<std::size_t>(bank)];
            if (banked.TableIndex >= 0) {
                if (!qvcharIsNotGuildCoded(banked.TableIndex)) {
                    LogMessage("Cannot give Guild-Issued Items!");
                    return;
                }
                // A bank item only moves within the local party.
                if (remoteKey != nullptr)
                    vb::Raise(vb::ErrInvalidCall, "A bank item cannot be given to another player");
                const int free = FirstFreeSlot(party.Member(local));
                if (free < 0) {
                    AskMessageBox(vb::RTrim(party.Member(local).Name) + " has no free slots!", 64, "SORRY!");
                    return;
                }
                Receive(local, free, banked, Quoted(targetName) + " identified the given item as: ");
                // The index alone marks the bank slot as empty. Receive took the entry by value,
                // so the stored copy keeps its own index.
                banked.TableIndex = -1;
                ShopScreens().RefreshBankScreen();
                ShowIfShown(local, free);
                itemHandled = true;
            }
        }
        // The refusals above return early and never reach these lines. For another player only the
        // item is announced here, as the gold part has already logged its own message.
        if (remoteKey != nullptr) {
            if (itemHandled)
                LogMessage("Give of Item to " + Quoted(targetName) + " Initiated.  Waiting for response.");
        } else {
            LogMessage("Give to " + Quoted(targetName) + " completed!");
        }
    });
}

void ProcessGiveGold(const std::string& senderKey, const std::string& amountText) {
    RunReported(kModule, "ProcessGiveGold", [&] {
        // Val reads the number at the start of the text and gives 0 when there is none. So "40" is
        // accepted, while "0", "2.5" and "-3" are refused, with the text sent back as it came.
        const double value = vb::Val(amountText);
        // Only a whole, positive amount within a Long is gold; anything else is refused so
        // that the giver gets it back.
        if (!(value > 0) || value != std::floor(value) || value > 2147483647.0) {
            AnswerGold(senderKey, kStatusRefused, amountText);
            return;
        }
        const auto amount = static_cast<std::int32_t>(value);
        auto& leader = Party().Member(0);
        // The gold is credited before the answer is sent, so an error while adding it cannot be
        // followed by a "done". An unknown sender only goes without the message; the gold still
        // counts.
        leader.Gold = vb::CurAdd(leader.Gold, AsCurrency(amount));
        RefreshStats(true, 10);
        if (HasGameUser(senderKey))
            LogMessage("You have received " + FormatNumberText(AsCurrency(amount), false) + " gold from " +
                       Quoted(GameUser(senderKey).CharName) + "!");
        AnswerGold(senderKey, kStatusDone, std::to_string(amount));
    });
}

// Settles the earliest open gift to the responder, since new gifts are added at the end and the
// search starts at the front. With 50 and then 20 pending for one player, the first answer settles
// the 50. A status other than done puts the amount back.
void ProcessGiveGoldSub(const std::string& status, const std::string& responder) {
    RunReported(kModule, "ProcessGiveGoldSub", [&] {
        auto& pending = Party().PendingGoldGifts;
        // Only the player a gift went to can close it; the amount is the one held back here,
        // never the one the answer echoes.
        const auto gift = std::find_if(pending.begin(), pending.end(),
                                       [&](const PartyState::GoldGift& g) { return g.target == responder; });
        if (gift == pending.end()) {
            LogNotice("A gold answer (" + status + ") from player " + responder +
                      " matches no gift sent to it; ignored.");
            return;
        }
        // Copied out first, because erasing the entry ends the use of the iterator.
        const std::int32_t amount = gift->amount;
        pending.erase(gift);
        if (status == kStatusDone) {
            LogMessage("Give of " + FormatNumberText(AsCurrency(amount), false) + " gold complete!");
        } else {
            auto& leader = Party().Member(0);
            leader.Gold = vb::CurAdd(leader.Gold, AsCurrency(amount));
            LogMessage("An invalid response was received giving gold!");
        }
        RefreshStats(true, 10);
    });
}

// Every path that returns early sends a refusal, so the giver's side can end its offer; the "done"
// is sent only once the item is stored.
void ProcessGiveItem(const std::string& senderKey, std::span<const std::uint8_t> entryBytes) {
    RunReported(kModule, "ProcessGiveItem", [&] {
        const std::string sender = SenderName(senderKey);
        // Decoding needs a full entry, so shorter data is refused before any of it is read.
        if (entryBytes.size() < kInventoryEntryMemorySize) {
            LinkToServer().Send(msg::GiveItemReply{senderKey, kStatusRefused});
            return;
        }
        InventoryEntry entry = InventoryEntryFromMemoryBytes(entryBytes);
        // The item is looked up by its ID because positions in the sender's table mean nothing
        // here.
        const int t = FindItemIndex(entry.ItemID);
        if (t < 0) {
            LogMessage(sender + " attempted to give you an item, but it doesn't exist in your database! (" +
                       std::to_string(entry.ItemID) + ")");
            LinkToServer().Send(msg::GiveItemReply{senderKey, kStatusRefused});
            return;
        }
        const int free = FirstFreeSlot(Party().Member(0));
        if (free < 0) {
            LogMessage(sender + " attempted to give you an item, but you have no room!");
            LinkToServer().Send(msg::GiveItemReply{senderKey, kStatusRefused});
            return;
        }
        // Must precede the naming and storing below, which use the entry's index, level, alignment
        // and charges.
        Sanitise(entry, t);
        // Names the item as the giver had identified it; Receive may follow with a second message
        // under a better name.
        LogMessage("You have received a " +
                   qvcharGetItemName(entry.TableIndex, entry.IDLevel, entry.Alignment, entry.Charges) +
                   " from " + sender + "!");
        Receive(0, free, entry, "You identified the given item as: ");
        ShowIfShown(0, free);
        LinkToServer().Send(msg::GiveItemReply{senderKey, kStatusDone});
    });
}

void ProcessGiveItemSub(const std::string& status, const std::string& responder) {
    auto& party = Party();
    // An answer is dropped when no item is on offer or when it comes from someone other than the
    // offer's target.
    if (party.TradeSlot < 0 || party.TradeTarget != responder) {
        LogNotice("An item answer (" + status + ") from player " + responder +
                  " matches no item given to it; ignored.");
        return;
    }
    RunReported(kModule, "ProcessGiveItemSub", [&] {
        if (status == kStatusDone) {
            LogMessage("Give of Item complete!");
            // Only now does the item leave the inventory. A refusal therefore has nothing to give
            // back and just logs its message.
            qvcharRemoveItem(0, party.TradeSlot, true);
            RefreshStats(true, 10);
        } else {
            LogMessage("An invalid response was received giving an item!");
        }
    });
    // Cleared for either status and only after the removal has used the slot; a repeated answer
    // then finds no offer, and the slot can be given again.
    party.TradeSlot = -1;
    party.TradeTarget.clear();
}

} // namespace vx
