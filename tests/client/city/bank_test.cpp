// The bank's rules: the status line and its wealth record, deposits and withdrawals with
// Shift and typed amounts, an item's information, items put into the bank and swapped, and
// the transfer from another character's account.
#include "client/city/bank.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/stored_characters.hpp"
#include "tests/client/city/bank_morgue_fixture.hpp"

namespace {

using vxtest::BankMorgueFixture;

// Runs the bank's rules against the scripted fixture and compares gold, item entries, messages and
// recorded calls with what is expected. Each test sets up the leader's gold or slots, queues
// answers where a question will be asked, calls one rule and then reads the results. Recorded
// calls, log lines and reports pile up during a test, so table-driven loops clear what they
// compare before each case. The transfer tests build on the same helpers and add a second party
// member and a stored character outside the party.
class BankTest : public BankMorgueFixture {
  protected:
    static vx::InventoryEntry& Bank(int slot) {
        return Leader().BankItems.at(static_cast<std::size_t>(slot));
    }
    static vx::InventoryEntry& Pack(int slot) {
        return Leader().Inventory.at(static_cast<std::size_t>(slot));
    }
    // Gives each slot its own row, so a swapped entry can be recognised: FillBank(10) puts row 17
    // in slot 7. `kind` must be at least 1, or slot 0 would get row 0 and count as free.
    static void FillBank(int kind) {
        for (int slot = 0; slot < vx::kBankSlotsUsed; ++slot)
            Bank(slot).TableIndex = static_cast<std::int16_t>(kind + slot);
    }
};

// Slots holding row 0 count as free; every refresh checks the wealth record.
TEST_F(BankTest, StatusLineCountsFreeSlotsAndChecksTheWealthRecord) {
    // Of the 40 slots in use, 0 and 39 hold items, while slot 5 holds row 0 and stays free: 40 - 2
    // = 38.
    SetGold(5, 1234567);
    Bank(0).TableIndex = 3;
    Bank(5).TableIndex = 0;
    Bank(39).TableIndex = 1;
    Bank(40).TableIndex = 7; // never shown nor counted
    EXPECT_EQ(vx::BankStatusLine(), "You have 1,234,567 gold and 38 free Bank slots available.");
    EXPECT_EQ(services.Calls("HallCheck"), std::vector<std::string>{"HallCheck 8 0 1234567"});
    FillBank(1);
    EXPECT_EQ(vx::BankStatusLine(), "You have 1,234,567 gold and 0 free Bank slots available.");
    // The calls were not cleared in between, so the second status line has added exactly one more
    // check.
    EXPECT_EQ(services.Calls("HallCheck").size(), 2u);
}

TEST_F(BankTest, GoldMovesByShiftOrByATypedAmountWithinWhatIsThere) {
    using vx::BankGoldMove;
    struct Case {
        BankGoldMove move;
        // Only the value 1, Shift by itself, skips the input box; 3 is Shift with Ctrl and still
        // asks.
        int shift;
        const char* typed; // nullptr: no box expected
        std::int64_t gold, bank;
        std::int64_t goldAfter, bankAfter;
        const char* message; // "" none
    };
    const auto D = BankGoldMove::Deposit, W = BankGoldMove::Withdraw;
    // The limits are tried from both sides: 100 of 100 moves, 101 is refused. Eleven digits fail
    // on length, while 9999999999 has the permitted ten and fails on its value. "2.5" rounds to 2,
    // which leaves 98 on hand and 7 in the bank.
    const Case cases[] = {
        {D, 1, nullptr, 100, 5, 0, 105, ""}, // Shift alone: all gold on hand
        {D, 1, nullptr, 0, 5, 0, 5, ""},     // also none
        {D, 3, "40", 100, 5, 60, 45, ""},    // Shift and Ctrl: the box asks
        {D, 0, "", 100, 5, 100, 5, ""},      // cancelled
        {D, 0, "100", 100, 5, 0, 105, ""},   // all of it
        {D, 0, "101", 100, 5, 100, 5, "Not enough gold!"},
        {D, 0, "0", 100, 5, 100, 5, ""},
        {D, 0, "-5", 100, 5, 100, 5, ""},
        {D, 0, "2.5", 100, 5, 98, 7, ""}, // halves to even
        {D, 0, "12345678901", 100, 5, 100, 5, "Too many digits!  Maximum is 10!"},
        {D, 0, "9999999999", 100, 5, 100, 5,
         "That is more gold than anyone can count!  Maximum is 2,147,483,647!"},
        {D, 0, "lots", 100, 5, 100, 5, "\"lots\" is not an amount of gold!"},
        {W, 1, nullptr, 100, 50, 150, 0, ""},
        {W, 0, "50", 100, 50, 150, 0, ""},
        {W, 0, "51", 100, 50, 100, 50, "Not enough gold in the bank!"},
        {W, 0, "x1", 100, 50, 100, 50, "\"x1\" is not an amount of gold!"},
    };
    for (const auto& k : cases) {
        const std::string label =
            std::string(k.move == D ? "deposit " : "withdraw ") + (k.typed ? k.typed : "shift");
        // Both amounts are set afresh, so no case depends on what an earlier one moved.
        SetGold(k.gold, k.bank);
        services.calls.clear();
        services.log.clear();
        // Without typed text nothing is queued; the check below then makes sure that no box was
        // opened.
        if (k.typed) services.inputs = {k.typed};
        vx::MoveBankGold(k.move, k.shift);
        EXPECT_EQ(Gold(), k.goldAfter) << label;
        EXPECT_EQ(BankGold(), k.bankAfter) << label;
        const auto boxes = services.Calls("InputBox");
        if (k.typed) {
            // An assertion rather than an expectation, because the next line reads the first
            // element.
            ASSERT_EQ(boxes.size(), 1u) << label;
            // The box offers the whole available amount as its default: gold on hand for a
            // deposit, the bank's balance for a withdrawal.
            EXPECT_EQ(boxes[0],
                      k.move == D
                          ? "InputBox Deposit gold: Deposit how much? [" + std::to_string(k.gold) + "]"
                          : "InputBox Withdraw gold: Withdraw how much? [" + std::to_string(k.bank) + "]")
                << label;
        } else {
            EXPECT_TRUE(boxes.empty()) << label;
        }
        EXPECT_EQ(services.log, std::string(k.message).empty() ? std::vector<std::string>{}
                                                               : std::vector<std::string>{k.message})
            << label;
        // The gold line is redrawn whatever happened.
        EXPECT_EQ(services.Calls("RefreshStats"), std::vector<std::string>{"RefreshStats 0 10"}) << label;
    }
    // Reports are not cleared in the loop, so this covers all the cases: refused amounts give the
    // player a message and no error report.
    EXPECT_TRUE(reports_.empty()) << testing::PrintToString(reports_);
}

TEST_F(BankTest, InformationDescribesAFilledSlotOnly) {
    // Starting from a fresh entry leaves the remaining fields at their defaults, which supply the
    // zeros at the end of the expected line.
    Bank(4) = vx::InventoryEntry{};
    Bank(4).TableIndex = 6;
    Bank(4).Alignment = 2;
    Bank(4).IDLevel = 1;
    Bank(5).TableIndex = 0;
    EXPECT_TRUE(vx::ShowBankItemInfo(4));
    // After the leading 1 come the row 6, the alignment 2 and the identification level 1.
    EXPECT_EQ(services.Calls("SetInfo"), std::vector<std::string>{"SetInfo 1 6 2 1 0 0"});
    EXPECT_EQ(environment.sections, std::vector<std::string>{"0 3"});
    // Slot 5 holds row 0 and slot 6 still has the -1 from SetUp; both count as empty.
    for (const int slot : {5, 6})
        EXPECT_FALSE(vx::ShowBankItemInfo(slot)) << slot;
    // Still the single call from slot 4, so the refused slots sent nothing to the information
    // window.
    EXPECT_EQ(services.Calls("SetInfo").size(), 1u);
}

TEST_F(BankTest, InventoryItemsGoIntoTheBankUnlessEquippedOrThereIsNoRoom) {
    struct Case {
        const char* label;
        bool equipped;
        bool full;
        // -1 leaves the choice of slot to the bank.
        int namedSlot;
        bool placed;
        int bankSlot; // where the item lands
        const char* message;
    };
    // Slot 0 is taken and slot 1 holds row 0, so an unnamed item lands in slot 1. A full bank
    // refuses an item only when no slot is named; dropped on slot 7, it changes places with row
    // 17.
    const Case cases[] = {
        {"first free slot, row 0 counting as free", false, false, -1, true, 1, ""},
        {"named slot", false, false, 9, true, 9, ""},
        {"equipped", true, false, -1, false, -1, "Item must be unequipped to place in bank!"},
        {"bank full", false, true, -1, false, -1, "Not enough room in the bank for your characters Item!"},
        {"bank full, dropped on a slot: swapped", false, true, 7, true, 7, ""},
    };
    for (const auto& k : cases) {
        // The comma joins two assignments into one loop body: each entry is cleared entirely, then
        // marked empty.
        for (auto& entry : Leader().BankItems)
            entry = vx::InventoryEntry{}, entry.TableIndex = -1;
        Bank(0).TableIndex = 3;
        Bank(1).TableIndex = 0;
        // Comes after the two single slots because it overwrites them.
        if (k.full) FillBank(10);
        Pack(2) = vx::InventoryEntry{};
        Pack(2).TableIndex = 5;
        Pack(2).Equipped = k.equipped ? 1 : 0;
        // A copy taken before the call, since the call changes the slot. Refused cases have
        // bankSlot -1, which must not be used as an index.
        const vx::InventoryEntry before = k.bankSlot >= 0 ? Bank(k.bankSlot) : vx::InventoryEntry{};
        services.log.clear();
        EXPECT_EQ(vx::PutItemInBank(2, k.namedSlot), k.placed) << k.label;
        if (k.placed) {
            EXPECT_EQ(Bank(k.bankSlot).TableIndex, 5) << k.label;
            // Compares the whole entry, so a swap that carried over only the row would fail.
            EXPECT_EQ(Pack(2), before) << k.label; // what the slot held goes the other way
        } else {
            EXPECT_EQ(Pack(2).TableIndex, 5) << k.label;
        }
        EXPECT_EQ(services.log, std::string(k.message).empty() ? std::vector<std::string>{}
                                                               : std::vector<std::string>{k.message})
            << k.label;
    }
    EXPECT_TRUE(reports_.empty()) << testing::PrintToString(reports_);
}

TEST_F(BankTest, BankSlotsSwapAndASlotOntoItselfStays) {
    Bank(2).TableIndex = 4;
    Bank(5).TableIndex = 6;
    // Returns false and redraws nothing: the final check finds only the two redraws of the real
    // swap, in argument order.
    EXPECT_FALSE(vx::SwapBankSlots(2, 2));
    EXPECT_EQ(Bank(2).TableIndex, 4);
    EXPECT_TRUE(vx::SwapBankSlots(2, 5));
    EXPECT_EQ(Bank(2).TableIndex, 6);
    EXPECT_EQ(Bank(5).TableIndex, 4);
    EXPECT_EQ(services.Calls("ShowBankItem"), (std::vector<std::string>{"ShowBankItem 2", "ShowBankItem 5"}));
}

// Puts three accounts in play: the leader with 10 gold in the bank, a party member with 300, and a
// stored character outside the party with 500.
class TransferTest : public BankTest {
  protected:
    void SetUp() override {
        // Must run first, so that the leader takes party index 0 and save slot 1 and the new
        // member follows at index 1 and slot 2.
        BankTest::SetUp();
        // A second party member (its stored record at slot 2) and a stored character outside.
        vx::CharacterRecord member = Character("Bela");
        member.BankGold = 300 * 10000;
        ASSERT_EQ(SaveNew(member), 0);
        AddUser("2", 2, 1);
        vx::CharacterRecord outsider = Character("Cato");
        outsider.BankGold = 500 * 10000;
        // The slot is kept because the tests use its number as the answer that picks this
        // character.
        outsiderSlot = StoreOutsider(outsider);
        SetGold(0, 10);
    }
    int outsiderSlot = 0;
};

TEST_F(TransferTest, GoldComesFromAMemberInMemoryOrFromAStoredCharacterWrittenBack) {
    // Answers are used in order: first the key of the user to take from, then the amount.
    services.promptAnswers = {"2", "100"};
    EXPECT_TRUE(vx::TransferFunds());
    // 10 + 100 = 110 for the leader, while the member drops from 300 to 200 in memory only.
    EXPECT_EQ(BankGold(), 110);
    EXPECT_EQ(vx::Party().Member(1).BankGold, 200 * 10000);
    EXPECT_EQ(Stored(2).BankGold, 300 * 10000); // the member's stored record waits for its save
    EXPECT_EQ(services.prompts,
              (std::vector<std::string>{"LOADCHAR Transfer Funds: Transfer from whose Account?",
                                        "INQUERY Transfer Funds: Transfer how much Gold?"}));
    EXPECT_EQ(services.calls.back(), "Box 64 Transfer Funds: Transfer Complete!");

    // Takes the entire account, the largest amount allowed: 110 + 500 = 610. With no party copy to
    // change, the stored record itself must show 0.
    services.promptAnswers = {std::to_string(outsiderSlot), "500"};
    EXPECT_TRUE(vx::TransferFunds());
    EXPECT_EQ(BankGold(), 610);
    EXPECT_EQ(Stored(outsiderSlot).BankGold, 0);
    // One redraw for each of the two transfers, as the calls were never cleared.
    EXPECT_EQ(services.Calls("RefreshBankGold").size(), 2u);
    EXPECT_TRUE(reports_.empty()) << testing::PrintToString(reports_);
}

TEST_F(TransferTest, RefusalsMoveNoGold) {
    struct Case {
        const char* label;
        bool multiplayerGame;
        // "OUT" stands for the outsider's slot number, which is known only once the test runs.
        std::vector<std::string> answers;
        // Text beginning with "Box" is compared with the last recorded call, other text with the
        // complete log. An empty string means that no message is checked.
        const char* said; // the last box or log line
        bool reported;
    };
    // 501 is one more than the outsider's 500. Key 77 belongs to no user entry and is the one case
    // that ends in an error report.
    const Case cases[] = {
        {"internet play", true, {}, "Account Transfer is not available in Multiplayer Mode!", false},
        {"nobody chosen", false, {"-1"}, "", false},
        {"the dialog closed", false, {""}, "", false},
        {"from oneself", false, {"1"}, "Box 48 Transfer Funds: You cannot transfer to yourself!", false},
        {"more than the account",
         false,
         {"OUT", "501"},
         "Box 48 Transfer Funds: Not enough gold in account!",
         false},
        {"nothing typed", false, {"OUT", "abc"}, "", false},
        {"zero", false, {"OUT", "0"}, "", false},
        {"beyond 32 bits",
         false,
         {"OUT", "99999999999"},
         "That is more gold than anyone can count!  Maximum is 2,147,483,647!",
         false},
        {"no such entry", false, {"77"}, "", true},
    };
    for (const auto& k : cases) {
        services.multiplayerGame = k.multiplayerGame;
        services.promptAnswers.clear();
        for (const auto& a : k.answers)
            services.promptAnswers.push_back(a == "OUT" ? std::to_string(outsiderSlot) : a);
        services.calls.clear();
        services.log.clear();
        // Cleared for each case, because the last check of the loop asks whether this case alone
        // produced a report.
        reports_.clear();
        EXPECT_FALSE(vx::TransferFunds()) << k.label;
        // All three accounts are checked after each refusal, so gold taken from one side without
        // reaching the other would show up too.
        EXPECT_EQ(BankGold(), 10) << k.label;
        EXPECT_EQ(Stored(outsiderSlot).BankGold, 500 * 10000) << k.label;
        EXPECT_EQ(vx::Party().Member(1).BankGold, 300 * 10000) << k.label;
        const std::string said = std::string(k.said);
        if (said.rfind("Box", 0) == 0) {
            ASSERT_FALSE(services.calls.empty()) << k.label;
            EXPECT_EQ(services.calls.back(), said) << k.label;
        } else if (!said.empty()) {
            EXPECT_EQ(services.log, std::vector<std::string>{said}) << k.label;
        }
        EXPECT_EQ(!reports_.empty(), k.reported) << k.label;
    }
}

} // namespace
