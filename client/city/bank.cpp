/*
 * Moves gold and items between the active character and that character's bank, and moves gold in
 * from another stored character's account. Account values are 64-bit scaled currency, while typed
 * amounts are whole 32-bit gold, so AsCurrency converts before a comparison or a sum. The moving
 * functions do their work in a block handed to RunReported and set their result inside it, so a
 * refusal that returns early leaves the result false. Items change place through qvcharSwapItems,
 * with BankSwapCode marking a position as a bank slot. Input boxes let events run, so the active
 * character is looked up again after them.
 */
#include "client/city/bank.hpp"

#include <cmath>

#include "client/city/store_stock.hpp"
#include "client/data/world_records_link.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/foundation/ui_codes.hpp"
#include "client/foundation/utilities.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/inventory.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/stored_characters.hpp"
#include "client/rules/users_link.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

constexpr const char* kModule = "frmCityBank";
// Compared for equality with the whole shift mask, so Shift held together with another modifier
// leads to the question instead of moving everything.
constexpr int kShiftOnly = 1;
// Counts characters, not just digits: 2147483647 fits in 10, while the same amount typed with
// commas is 13 long and is refused.
constexpr int kMaxDigits = 10;
constexpr int kGoldLine = 10;
constexpr int kItemInfo = 1, kStatPane = 0, kMiscSection = 3;

// Widened to 64 bits before the multiplication, because a large amount times the scale would
// overflow 32 bits.
std::int64_t AsCurrency(std::int32_t gold) {
    return static_cast<std::int64_t>(gold) * vb::kCurrencyScale;
}

void RefreshGoldLine() {
    MainPanes().RefreshStats(false, kGoldLine);
}

std::string AskPrompt(const std::string& title, const std::string& question, const std::string& keyword) {
    return Dialogs().InteractPrompt(title, question, "", keyword);
}

// Returns a reference into the record, so a change through it changes the character. The upper
// bound is the size of BankItems, not kBankSlotsUsed.
InventoryEntry& BankEntry(CharacterRecord& c, int slot) {
    if (slot < 0 || slot >= static_cast<int>(c.BankItems.size())) vb::Raise(vb::ErrSubscript);
    return c.BankItems[static_cast<std::size_t>(slot)];
}

// A whole number of gold that does not fit 32 bits.
void TooMuchGold() {
    LogMessage("That is more gold than anyone can count!  Maximum is 2,147,483,647!");
}

} // namespace

bool BankSlotFree(const InventoryEntry& entry) {
    return entry.TableIndex <= 0;
}

// Indexes without a range check, so BankItems must have at least 40 entries. With 3 slots taken
// the answer is 37.
int BankFreeSlots(const CharacterRecord& c) {
    int used = 0;
    for (int slot = 0; slot < kBankSlotsUsed; ++slot)
        if (!BankSlotFree(c.BankItems[static_cast<std::size_t>(slot)])) ++used;
    return kBankSlotsUsed - used;
}

std::string BankStatusLine() {
    const int active = Party().ActiveCharacter;
    const CharacterRecord& c = Party().Member(active);
    std::string text = "You have " + FormatNumberText(c.BankGold, false) + " gold and " +
                       std::to_string(BankFreeSlots(c)) + " free Bank slots available.";
    // The wealth check is given the account balance alone; gold the character carries is not part
    // of it.
    StoryRecords().qvhalCheckRecord(kWealthiestRecord, active, c.BankGold);
    return text;
}

// Zero and negative numbers come back as ordinary results, so the caller has to refuse them, as
// MoveBankGold does. 2147483648 passes the length test with its 10 characters and is caught as an
// overflow in the conversion.
std::optional<std::int32_t> ParseGoldAmount(const std::string& answer) {
    if (static_cast<int>(answer.size()) > kMaxDigits) {
        LogMessage("Too many digits!  Maximum is 10!");
        return std::nullopt;
    }
    // A typed text that is no number, or too big a one, is told and moves nothing.
    try {
        return vb::CLng(answer);
    } catch (const vb::RuntimeError& error) {
        if (error.number() == vb::ErrOverflow) {
            TooMuchGold();
        } else {
            LogMessage("\"" + answer + "\" is not an amount of gold!");
        }
        return std::nullopt;
    }
}

bool MoveBankGold(BankGoldMove move, int shift) {
    bool moved = false;
    const bool deposit = move == BankGoldMove::Deposit;
    RunReported(kModule, "imgCommand_MouseDown", [&] {
        if (shift == kShiftOnly) {
            CharacterRecord& c = ActiveCharacterRecord();
            if (deposit) {
                // The sum is stored before the other side is cleared, so if the addition raises an
                // error both balances are still as they were.
                c.BankGold = vb::CurAdd(c.BankGold, c.Gold);
                c.Gold = 0;
            } else {
                c.Gold = vb::CurAdd(c.Gold, c.BankGold);
                c.BankGold = 0;
            }
            moved = true;
            return;
        }
        // Used for the suggested amount in the box, which is the full balance on the side the gold
        // would leave.
        const CharacterRecord& asked = ActiveCharacterRecord();
        const std::string answer =
            deposit ? qvInputBox("Deposit gold", "Deposit how much?", vb::CurrencyText(asked.Gold))
                    : qvInputBox("Withdraw gold", "Withdraw how much?", vb::CurrencyText(asked.BankGold));
        if (answer.empty()) return;
        const auto amount = ParseGoldAmount(answer);
        if (!amount || *amount <= 0) return;
        // The box pumps events: the character active when it closes is the one served.
        CharacterRecord& c = ActiveCharacterRecord();
        // References to the two balances let one piece of code serve both directions. Withdrawing
        // 30 with 100 carried and 50 banked makes the bank the source, leaving 130 carried and 20
        // banked.
        std::int64_t& from = deposit ? c.Gold : c.BankGold;
        std::int64_t& to = deposit ? c.BankGold : c.Gold;
        if (AsCurrency(*amount) > from) {
            LogMessage(deposit ? "Not enough gold!" : "Not enough gold in the bank!");
            return;
        }
        // The credit comes first because it is the step that can overflow; an error there leaves
        // both balances untouched. The debit cannot go below zero, since the amount was compared
        // with the source above.
        to = vb::CurAdd(to, AsCurrency(*amount));
        from = vb::CurSub(from, AsCurrency(*amount));
        moved = true;
    });
    // Stands outside the block, so the gold line is redrawn after a refused or cancelled move too.
    RefreshGoldLine();
    return moved;
}

// Runs without RunReported, so the subscript error for a slot out of range reaches the caller.
bool ShowBankItemInfo(int slot) {
    const InventoryEntry& entry = BankEntry(ActiveCharacterRecord(), slot);
    if (BankSlotFree(entry)) return false;
    MainPanes().qvcharSetInfo({kItemInfo, entry.TableIndex, entry.Alignment, entry.IDLevel, 0, 0});
    MainWindow().ActivateDataSection(kStatPane, kMiscSection);
    return true;
}

bool PutItemInBank(int charSlot, int bankSlot) {
    bool placed = false;
    RunReported(kModule, "GrabItemFromChar", [&] {
        const int active = Party().ActiveCharacter;
        CharacterRecord& c = Party().Member(active);
        if (ActiveInventorySlot(charSlot).Equipped != 0) {
            LogMessage("Item must be unequipped to place in bank!");
            return;
        }
        if (bankSlot == -1) {
            // The loop stops as soon as bankSlot is set, which gives the lowest free slot: with 0
            // and 1 taken it becomes 2. If it is still -1 afterwards, the bank is full.
            for (int slot = 0; slot < kBankSlotsUsed && bankSlot == -1; ++slot)
                if (BankSlotFree(c.BankItems[static_cast<std::size_t>(slot)])) bankSlot = slot;
            if (bankSlot == -1) {
                LogMessage("Not enough room in the bank for your characters Item!");
                return;
            }
        }
        // Called for its range check alone and the entry is ignored: a bad slot raises an error
        // here, before it is turned into a swap code.
        BankEntry(c, bankSlot);
        placed = qvcharSwapItems(active, charSlot, BankSwapCode(bankSlot));
    });
    return placed;
}

bool SwapBankSlots(int from, int to) {
    if (from == to) return false;
    bool swapped = false;
    RunReported(kModule, "lblItem_DragDrop", [&] {
        // Both positions are coded as bank slots; PutItemInBank passes its inventory slot uncoded,
        // and that difference tells the swap which store is meant.
        swapped = qvcharSwapItems(Party().ActiveCharacter, BankSwapCode(from), BankSwapCode(to));
    });
    return swapped;
}

bool TransferFunds() {
    bool moved = false;
    RunReported(kModule, "imgCommand_Click", [&] {
        // Another stored character's account is this player's own only in single play.
        if (Users().MultiplayerGame()) {
            LogMessage("Account Transfer is not available in Multiplayer Mode!");
            return;
        }
        const std::string chosen = AskPrompt("Transfer Funds", "Transfer from whose Account?", "LOADCHAR");
        if (chosen.empty()) return;
        const std::int16_t index = vb::CInt(vb::Val(chosen));
        if (index == -1) return;
        const clsUserInfo& user = GameUser(index);
        CharacterRecord stored;
        if (QVReadCharacter(user.SaveIndex, stored) != 0)
            vb::Raise(vb::ErrDeviceIo, "The stored character could not be read");
        if (vb::RTrim(stored.Name) == vb::RTrim(ActiveCharacterRecord().Name)) {
            qvMessageBox("You cannot transfer to yourself!", kExclamation, "Transfer Funds");
            return;
        }
        // A character who is in the party is debited in memory, because the record in play is the
        // current one and the copy read from file may be behind it. The pointer also decides below
        // whether a file has to be written.
        CharacterRecord* source = &stored;
        for (auto& member : Party().PartyCharacters) {
            if (vb::Trim(member.Name) == vb::Trim(stored.Name)) {
                source = &member;
                break;
            }
        }
        const std::string typed = AskPrompt("Transfer Funds", "Transfer how much Gold?", "INQUERY");
        // Kept as a double until the range is checked, because converting a value beyond 32 bits
        // to an integer is undefined. Halves round to the even number in the default rounding
        // mode, so 2.5 becomes 2 and 0.5 becomes 0, which is refused below.
        const double value = std::nearbyint(vb::Val(typed));
        if (value > 2147483647.0) {
            TooMuchGold();
            return;
        }
        if (value < 1) return;
        const auto amount = static_cast<std::int32_t>(value);
        if (AsCurrency(amount) > source->BankGold) {
            qvMessageBox("Not enough gold in account!", kExclamation, "Transfer Funds");
            return;
        }
        source->BankGold = vb::CurSub(source->BankGold, AsCurrency(amount));
        // The stored account is written before the gold is credited, so a failed write
        // creates no gold.
        if (source == &stored && QVWriteCharacter(user.SaveIndex, stored) != 0)
            vb::Raise(vb::ErrDeviceIo, "The stored character could not be written");
        // Looked up after the prompts have closed, so the credit goes to the character who is
        // active now.
        CharacterRecord& active = ActiveCharacterRecord();
        active.BankGold = vb::CurAdd(active.BankGold, AsCurrency(amount));
        moved = true;
        ShopScreens().RefreshBankGold();
        qvMessageBox("Transfer Complete!", kInformation, "Transfer Funds");
    });
    return moved;
}

} // namespace vx
