/*
 * Carries out the store's four deals on the active character: buying, selling, identifying and
 * lifting a curse. Each checks its refusals first, then moves gold, item and stock together, and
 * last redraws what changed. Buying and selling update the local stock table and tell the server
 * of the change. The screen's selection is passed in and cleared once it no longer points at
 * something to deal in. IDLevel counts down to 0, which means fully identified.
 */
#include "client/city/store_deals.hpp"

#include <string>
#include <vector>

#include "client/city/store_prices.hpp"
#include "client/city/store_stock.hpp"
#include "client/data/game_tables.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/ui_codes.hpp"
#include "client/foundation/utilities.hpp"
#include "client/records/library_recording.hpp"
#include "client/rules/equipping.hpp"
#include "client/rules/gold_and_gifts.hpp"
#include "client/rules/inventory.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/table_lookups.hpp"
#include "client/rules/users_link.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/winapi/windows.hpp"

namespace vx::item_store {
namespace {

constexpr const char* kModule = "frmCityStore";
constexpr int kStatGoldPart = 10, kWholeStatPanel = 50;
constexpr int kMostHeld = 9;
constexpr int kNoMonster = -1;

// Either callback may be unset and is then skipped.
void Run(const DealRefresh& refresh, bool store, bool info) {
    if (info && refresh.info) refresh.info();
    if (store && refresh.store) refresh.store();
}

void RedrawSlot(int slot) {
    MainPanes().ShowItem(Party().ActiveCharacter, slot);
}

void RefreshStatPanel(int part) {
    MainPanes().RefreshStats(false, part);
}

// The sub-code of an item bought from the stock or sold to it.
constexpr int kStockChange = 32;

void RecordKnown(int kind, int idLevel) {
    qvhalRecordItemInLibrary(Party().ActiveCharacter, kind, idLevel, kNoMonster, false);
}

// Gold and bank are held in scaled currency units while a price is whole gold, so the price is
// widened first and then scaled.
bool PurseHolds(std::int32_t price) {
    const CharacterRecord& c = ActiveCharacterRecord();
    return vb::CurAdd(c.Gold, c.BankGold) >= static_cast<vb::Currency>(price) * vb::kCurrencyScale;
}

// The step writes its answer through `result`, a local of the calling method that starts as false.
// Any early return in a step therefore answers false unless it sets true first.
template <class Step> bool Deal(const char* procedure, bool& result, Step&& step) {
    RunReported(kModule, procedure, std::forward<Step>(step));
    return result;
}

} // namespace

bool modBuyItem(StoreSelection& selection, const DealRefresh& refresh) {
    bool result = false;
    return Deal("modBuyItem", result, [&] {
        const int item = selection.SelectedStoreItem;
        const int alignment = selection.SelectedAlignment;
        const ItemRecord& kind = ItemKind(item);
        const std::int32_t price =
            modItemCost(static_cast<std::int16_t>(alignment), static_cast<std::int16_t>(item));
        // A price that could not be worked out (reported, answer 0) is no price: no sale.
        if (price <= 0) return;
        // Checked before the item is handed over, because the payment comes only after a place is
        // found.
        if (!PurseHolds(price)) {
            AskMessageBox("Not enough gold!", kExclamation, "Purchase " + kind.Name);
            return;
        }
        InventoryEntry entry;
        entry.TableIndex = static_cast<std::int16_t>(item);
        entry.ItemID = kind.ItemID;
        entry.Alignment = static_cast<std::int16_t>(alignment);
        entry.Charges = kind.Charges;
        entry.IDLevel = 0; // the store tells what it sells
        // The answer is a slot from 0 up, -1 when no place was found, or a bank place below -1.
        // Nothing is charged and the stock stays as it is on -1.
        const int place = qvcharAddItem(Party().ActiveCharacter, item, entry);
        if (place != -1) {
            // The purse was checked, so the payment cannot fall short now.
            qvcharBuy(price);
            TellServerOfStockChange(kStockChange, item, false, alignment);
            auto& stock = Tables().StoreStock;
            // Level-1 kinds in alignment 0 are the store's staples and never run out.
            if (!(kind.Level == 1 && alignment <= 0)) {
                std::int16_t& held = StockCount(stock, item, alignment);
                held = vb::IntSub(held, 1);
                StoreStockEntry& listed = StockEntry(stock, item);
                // The last one in any alignment is gone, so the position is blanked and the
                // browser's class and item lists pass over it.
                if (!HeldInAnyAlignment(listed)) {
                    listed.Kind = 0;
                    listed.Number = 0;
                }
            }
            if (place >= 0) {
                LogMessage("Slot #" + std::to_string(place + 1) + " now contains your " + kind.Name + ".");
            } else {
                // Bank places start at -2, which is shown as Bank Slot #1; -3 is #2.
                LogMessage("Bank Slot #" + std::to_string(-place - 1) + " now contains your " + kind.Name +
                           ".");
                ShopScreens().UpdateBankItems();
            }
            // The selection survives while this alignment still has stock, so the same item can be
            // bought again.
            if (StockCount(stock, item, alignment) < 1) selection.SelectedStoreItem = -1;
        }
        Run(refresh, true, true);
        result = true;
    });
}

bool modSellItem(StoreSelection& selection, const DealRefresh& refresh) {
    bool result = false;
    return Deal("modSellItem", result, [&] {
        const int slot = selection.SelectedCharacterSlot;
        // With nothing selected, the sale only refreshes the screen and answers true.
        if (slot < 0) {
            Run(refresh, true, true);
            result = true;
            return;
        }
        InventoryEntry& entry = ActiveInventorySlot(slot);
        const int item = entry.TableIndex;
        const ItemRecord& kind = ItemKind(item);
        // An item offered in a trade must stay in its slot until the trade is over.
        if (Party().TradeSlot >= 0 && slot == Party().TradeSlot) {
            LogMessage("Cannot sell an item that's in the trade process!");
            return;
        }
        if (kind.GuildInterest == -1) {
            LogMessage("We have been instructed by the guilds not to take these types of items...");
            return;
        }
        // Both conditions are needed: a cursed item that is not worn passes this check.
        if (entry.Equipped == 1 && entry.Cursed != 0) {
            AskMessageBox("Item is Equipped and Cursed!", kExclamation, "Sell Item");
            return;
        }
        // Takes the worn item off before it is valued and removed.
        if (entry.Equipped == 1) qvcharEquipItem(Party().ActiveCharacter, slot);
        const std::int32_t value = modSellItemValue(static_cast<std::int16_t>(slot));
        LogMessage("STORE: Thanks for the " + kind.Name + "!  Here's " + std::to_string(value) + " gold.");
        CharacterRecord& c = ActiveCharacterRecord();
        // The sale is paid into gold on hand, never into the bank.
        c.Gold = vb::CurAdd(c.Gold, static_cast<vb::Currency>(value) * vb::kCurrencyScale);

        bool leaves = true;
        bool intoStock = true;
        // For a kind of 10 charges, an item with 7 leaves but is not stocked, one with 10 leaves
        // and is stocked, and one with 25 stays with 15 while one full item is stocked.
        if (kind.Charges >= 1 && IsChargedClass(kind.Class)) {
            if (entry.Charges < kind.Charges) {
                intoStock = false; // a partly used item is discarded
            } else if (entry.Charges > kind.Charges) {
                leaves = false; // a combined item: one full item goes, the rest stays
                entry.Charges = vb::IntSub(entry.Charges, kind.Charges);
            }
        }
        // Buying never lowers the count of these staples, so selling one does not raise it.
        if (kind.Level == 1 && entry.Alignment == 0) intoStock = false;
        auto& stock = Tables().StoreStock;
        // The seller is paid either way; this decides only whether the store keeps the item.
        // Cursed kinds are not kept, and each alignment stops at 9.
        if (intoStock && kind.Cursed == 0 && StockCount(stock, item, entry.Alignment) < kMostHeld) {
            std::int16_t& held = StockCount(stock, item, entry.Alignment);
            held = vb::IntAdd(held, 1);
            StoreStockEntry& listed = StockEntry(stock, item);
            // Written again because buying the last one blanked the position.
            listed.Kind = static_cast<std::int16_t>(item);
            listed.Number = kind.ItemID;
            TellServerOfStockChange(kStockChange, item, true, entry.Alignment);
        }
        entry.IDLevel = 0;
        RecordKnown(item, 0);
        // Read before the removal below, since `entry` refers to the slot itself.
        selection.LastSoldItemNumber = entry.ItemID;
        if (leaves) qvcharRemoveItem(Party().ActiveCharacter, slot, true);
        RedrawSlot(slot);
        RefreshStatPanel(kStatGoldPart);
        // A combined item that still has charges stays selected, ready for another sale.
        if (leaves) selection.SelectedCharacterSlot = -1;
        Run(refresh, true, true);
        result = true;
    });
}

bool modIDItem(StoreSelection& selection, const DealRefresh& refresh) {
    bool result = false;
    return Deal("modIDItem", result, [&] {
        const int slot = selection.SelectedCharacterSlot;
        if (slot < 0) {
            result = true;
            return;
        }
        InventoryEntry& entry = ActiveInventorySlot(slot);
        // Already fully identified, so nothing is charged.
        if (entry.IDLevel <= 0) return;
        const std::int32_t price = modIDItemCost(static_cast<std::int16_t>(slot));
        if (!qvcharBuy(price)) {
            AskMessageBox("Not enough gold!", kExclamation, "Identify Item");
            return;
        }
        // One payment lowers the level by one, so an item at level 2 needs two. The price was
        // worked out from the slot before this change.
        entry.IDLevel = vb::IntSub(entry.IDLevel, 1);
        RecordKnown(entry.TableIndex, entry.IDLevel);
        RedrawSlot(slot);
        Run(refresh, false, true);
        result = true;
    });
}

// Works on the slot it is given rather than on the selection, and only on an item that is both
// cursed and worn.
bool modUncurseItem(std::int16_t slot) {
    bool result = false;
    RunReported(" " + std::string(kModule), "modUncurseItem", [&] {
        InventoryEntry& entry = ActiveInventorySlot(slot);
        if (entry.Cursed == 0) {
            LogMessage("Item is not cursed!");
            return;
        }
        if (entry.Equipped != 1) {
            LogMessage("Item isn't equipped!");
            return;
        }
        MessageBeep(0);
        const std::int32_t price = modUncurseItemCost(entry.TableIndex);
        const std::string question =
            "Cost to uncurse item will be " +
            FormatNumberText(static_cast<vb::Currency>(price) * vb::kCurrencyScale, false) +
            ".  Do you wish to pay?";
        if (AskMessageBox(question, kYesNoQuestion, "Uncurse Item") == kNo) return;
        if (!qvcharBuy(price)) {
            AskMessageBox("Not Enough Gold!", kExclamation, "Uncurse Item");
            return;
        }
        const int item = entry.TableIndex;
        // Saved before the item is forced off, since that clears the curse on the entry.
        const std::int16_t curse = entry.Cursed;
        // Taking it off by force lifts the item's curse; an item of a cursed kind keeps it,
        // only the wearer is freed of it.
        qvcharEquipItem(Party().ActiveCharacter, slot, true);
        entry.IDLevel = 0;
        RecordKnown(item, 0);
        RedrawSlot(slot);
        // Drawn once more below so that the slot shows the final curse.
        entry.Cursed = ItemKind(item).Cursed == 0 ? std::int16_t{0} : curse;
        RefreshStatPanel(kWholeStatPanel);
        RedrawSlot(slot);
        LogMessage("Item has been separated from you.");
        result = true;
    });
    return result;
}

} // namespace vx::item_store
