/*
 * Buys, sells, identifies and binds companions for the active character. The entry points take
 * their subject from the CompanionSelection, where -1 means nothing is chosen, and run in a
 * reporting wrapper that leaves the result false on an early refusal. Buying and selling also
 * change the shared stock table, which counts a kind by row and alignment. Screen updates come
 * last and their order matters: the selection is cleared before the info callback, so the callback
 * sees the new state. A true result can also mean that there was nothing to do or that the player
 * declined.
 */
#include "client/city/companion_deals.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "client/city/companion_prices.hpp"
#include "client/city/store_stock.hpp"
#include "client/data/game_tables.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/foundation/ui_codes.hpp"
#include "client/foundation/utilities.hpp"
#include "client/records/library_recording.hpp"
#include "client/rules/companions.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/gold_and_gifts.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/users_link.hpp"
#include "platform/vbrt/conversions.hpp"

namespace vx::companion_store {
namespace {

constexpr const char* kModule = "frmCityConfinement";
constexpr int kStoreSlots = 4; // the store fills companion slots 0 to 3
// Limits the count for one kind in one alignment. At 9 a further sale still pays the player but
// leaves the stock unchanged.
constexpr int kMostHeld = 9;
constexpr int kStatGoldPart = 10;
constexpr std::size_t kNameWidth = 15;

// A kind of tier 0 is never used up: buying or selling one leaves the count as it is.
std::uint8_t TierOf(const MonsterRecord& kind) {
    return kind.EncounterLevel;
}

constexpr int kStockChange = 35; // a companion bought from the stock or sold to it

void RefreshStatGold() {
    MainPanes().RefreshStats(false, kStatGoldPart);
}

// A MonsterType of -1 marks an empty slot. The answer is -1 when slots 0 to 3 are taken, even if
// the record has room beyond them.
int FirstFreeSlot(const CharacterRecord& c) {
    for (int slot = 0; slot < kStoreSlots; ++slot)
        if (c.Companions[static_cast<std::size_t>(slot)].MonsterType == -1) return slot;
    return -1;
}

constexpr int kStatPane = 0, kMiscSection = 3;
// The leading 4 is what MiscPaneShowsCompanion looks for in the pane's call tag, so the two must
// change together.
constexpr std::array<std::int16_t, 6> kCompanionInfoTag{4, 0, 0, 0, 0, 0};

// The misc pane is on top and its call tag names a companion.
bool MiscPaneShowsCompanion() {
    if (MainWindow().ActiveStatButton() != kMiscSection) return false;
    const std::string tag = MainPanes().StatPaneCallTag();
    // The empty test must come first, since front() on an empty string is undefined.
    return !tag.empty() && tag.front() == '4';
}

// The pane works on a copy, so later changes to the companion do not show by themselves;
// modBindComp updates the copy for that reason. Overwriting MonsterID here leaves the character's
// own entry alone. The copy is filled before the pane is told to show it.
void ShowInMiscPane(const CompanionEntry& companion, int slot) {
    CompanionDetailState& shown = CompanionDetail();
    shown.entry = companion;
    shown.entry.MonsterID = static_cast<std::int16_t>(slot); // the pane finds the slot there
    shown.slot = static_cast<std::int16_t>(slot);
    shown.character = Party().ActiveCharacter;
    MainPanes().qvcharSetInfo(kCompanionInfoTag);
    MainWindow().ActivateDataSection(kStatPane, kMiscSection);
}

// A caller may leave a callback unset; calling an empty std::function would throw.
void Call(const std::function<void()>& step) {
    if (step) step();
}

} // namespace

bool modBuyComp(CompanionSelection& selection, const CompanionRefresh& refresh) {
    bool result = false;
    RunReported(kModule, "modBuyComp", [&] {
        CharacterRecord& c = ActiveCharacterRecord();
        const int slot = FirstFreeSlot(c);
        if (slot < 0) {
            AskMessageBox("No more room for companions!", kExclamation, "Buy Companion");
            return;
        }
        // Row and alignment are copied out so that the whole purchase uses the same values, even
        // if a callback changes the selection.
        const std::int16_t kindRow = selection.SelectedStoreComp;
        const std::int16_t alignment = selection.SelectedAlignment;
        const std::int32_t price = modItemCost(alignment, kindRow);
        // A price that could not be worked out (reported, answer 0) is no price: no sale.
        if (price <= 0) return;
        // Carried and banked gold count together: 200 carried and 300 banked pass for a price of
        // 500. The price is widened to currency before scaling to avoid a 32-bit overflow.
        if (vb::CurAdd(c.Gold, c.BankGold) < static_cast<vb::Currency>(price) * vb::kCurrencyScale) {
            AskMessageBox("Not enough gold!", kExclamation, "Buy Companion");
            return;
        }
        TellServerOfStockChange(kStockChange, kindRow, false, alignment);
        if (!qvcharBuy(price)) {
            AskMessageBox("Not enough gold!", kExclamation, "Buy Companion");
            return;
        }
        const MonsterRecord kind = MonsterKind(kindRow);
        CompanionEntry& companion = c.Companions[static_cast<std::size_t>(slot)];
        companion.Name = std::string(kNameWidth, ' ');
        // The last argument is the tier plus 5, held to at most 10: tier 3 gives 8, and tier 7
        // gives 10 instead of 12.
        FillCompanionFromKind(companion, kindRow, kind,
                              static_cast<std::int16_t>(std::min(TierOf(kind) + 5, 10)));
        companion.Alignment = alignment; // as bought, not the kind's
        // Called after the alignment is set, so the entry handed over describes the companion as
        // bought.
        AddUserCompanion(std::to_string(c.UserKey), companion, slot);
        auto& stock = Tables().CompanionStoreStock;
        if (TierOf(kind) != 0) {
            std::int16_t& held = StockCount(stock, kindRow, alignment);
            held = vb::IntSub(held, 1);
        }
        StoreStockEntry& listed = StockEntry(stock, kindRow);
        // The row is taken off the list when no alignment has stock left. If this alignment drops
        // to 0 while another still holds 2, the row stays.
        if (!HeldInAnyAlignment(listed)) {
            listed.Kind = -1;
            listed.Number = 0;
        }
        Call(refresh.list);
        qvcharShowCompanions(Party().ActiveCharacter);
        LogMessage("Companion #" + std::to_string(slot + 1) + " is now your " + kind.Name + ".");
        // Selling the last one clears the selection before the info callback runs, so the callback
        // does not find a kind that is no longer in stock.
        if (StockCount(stock, kindRow, alignment) < 1) selection.SelectedStoreComp = -1;
        Call(refresh.info);
        result = true;
    });
    return result;
}

// With no slot selected nothing is sold, but the list is still refreshed and the result is true.
bool modSellComp(CompanionSelection& selection, const CompanionRefresh& refresh) {
    bool result = false;
    RunReported(kModule, "modSellComp", [&] {
        const int slot = selection.SelectedCharacterSlot;
        if (slot != -1) {
            // A copy, because the slot is emptied by qvcharRemoveComp further down while the
            // details are still needed for the stock, the records and LastSoldCompID.
            const CompanionEntry companion = ActiveCompanionSlot(slot);
            const MonsterRecord kind = MonsterKind(companion.MonsterType);
            TellServerOfStockChange(kStockChange, companion.MonsterType, true, companion.Alignment);
            // The value is worked out from the slot number, so this has to happen while the
            // companion is still in its slot.
            const std::int32_t value = modSellCompValue(static_cast<std::int16_t>(slot));
            LogMessage("CONFINEMENT: Thanks for the " + kind.Name + "!  Here's " + std::to_string(value) +
                       " gold.");
            CharacterRecord& c = ActiveCharacterRecord();
            c.Gold = vb::CurAdd(c.Gold, static_cast<vb::Currency>(value) * vb::kCurrencyScale);
            auto& stock = Tables().CompanionStoreStock;
            std::int16_t& held = StockCount(stock, companion.MonsterType, companion.Alignment);
            if (held < kMostHeld && TierOf(kind) != 0) {
                held = vb::IntAdd(held, 1);
                // Buying the last one sets the row's Kind to -1, so a sale must fill in Kind and
                // Number again for the row to be listed. A count of 8 goes to 9 here; a count of 9
                // skips this block.
                StoreStockEntry& listed = StockEntry(stock, companion.MonsterType);
                listed.Kind = companion.MonsterType;
                listed.Number = kind.ID;
            }
            RecordCompanionKnowledge(Party().ActiveCharacter, companion.MonsterType, 0);
            selection.LastSoldCompID = companion.MonsterID;
            qvcharRemoveComp(Party().ActiveCharacter, slot);
            RefreshStatGold();
            selection.SelectedCharacterSlot = -1;
            Call(refresh.info);
        }
        Call(refresh.list);
        result = true;
    });
    return result;
}

bool modIDComp(CompanionSelection& selection, const CompanionRefresh& refresh) {
    bool result = false;
    RetryOrReport(kModule, "modIDComp", [&] {
        // The wrapper may run this block again after an error, so the result is reset at the start
        // of each attempt.
        result = false;
        const int slot = selection.SelectedCharacterSlot;
        if (slot == -1) {
            result = true;
            return;
        }
        CompanionEntry& companion = ActiveCompanionSlot(slot);
        const std::int32_t price = modIDCompCost(static_cast<std::int16_t>(slot));
        if (!qvcharBuy(price)) {
            AskMessageBox("Not enough gold!", kExclamation, "Identify Companion");
            return;
        }
        // Changed after the payment has succeeded, so a refused payment leaves the companion as it
        // was. A lower level means better known: 3 becomes 2, and the new level is what goes into
        // the records.
        companion.IDLevel = vb::IntSub(companion.IDLevel, 1);
        RecordCompanionKnowledge(Party().ActiveCharacter, companion.MonsterType, companion.IDLevel);
        ShowInMiscPane(companion, slot);
        qvcharShowCompanions(Party().ActiveCharacter);
        Call(refresh.info);
        result = true;
    });
    return result;
}

bool modBindComp(CompanionSelection& selection) {
    bool result = false;
    RunReported(kModule, "modBindComp", [&] {
        const int slot = selection.SelectedCharacterSlot;
        if (slot == -1) {
            result = true;
            return;
        }
        CompanionEntry& companion = ActiveCompanionSlot(slot);
        // A selected slot that holds no companion ends with false and no message, unlike the case
        // above with no selection, which counts as done.
        if (companion.MonsterType == -1) return;
        // A negative answer means there is no higher binding to offer for the present level.
        const int level = NextBindLevel(companion.BindLevel);
        if (level < 0) {
            AskMessageBox("Companion is already bound to or beyond our abilities!", kExclamation,
                          "Bind Companion");
            return;
        }
        // A level of 0 or below marks a companion that joined freely, and the question then opens
        // with a sentence about converting it.
        const std::string opening =
            companion.BindLevel <= 0
                ? "Since the companion joined you free of will, we will have to convert it.  "
                : "";
        const vb::Currency price = modBindCompCost(static_cast<std::int16_t>(slot));
        const std::string question = opening + "Cost to bind companion to a binding level of " +
                                     std::to_string(level) + " is " + FormatNumberText(price, false) +
                                     ".  Do you wish to pay?";
        if (AskMessageBox(question, kYesNoExclamation, "Bind Companion") != kYes) {
            result = true;
            return;
        }
        // The price is currency up to here, and qvcharBuy takes whole gold, so it is converted to
        // a 32-bit number. A price beyond that range raises an error before anything is paid or
        // bound.
        if (!qvcharBuy(vb::CLng(vb::CurToDouble(price)))) {
            AskMessageBox("Not enough gold!", kExclamation, "Bind Companion");
            return;
        }
        companion.BindLevel = static_cast<std::int16_t>(level);
        CompanionDetailState& shown = CompanionDetail();
        // The pane's copy is updated if it is on top and shows this very slot of this very
        // character; otherwise the new level would be written onto another companion's details.
        if (MiscPaneShowsCompanion() && shown.slot == slot && shown.character == Party().ActiveCharacter)
            shown.entry.BindLevel = static_cast<std::int16_t>(level);
        qvcharShowCompanions(Party().ActiveCharacter);
        RefreshStatGold();
        result = true;
    });
    return result;
}

} // namespace vx::companion_store
