/*
 * Checks how items enter, leave and move within a character's inventory and bank. qvcharAddItem
 * takes a table row and an entry, completes the entry by random draws if it is fresh, places it
 * and returns the slot, or -2 for the bank and -1 for no placement. Removing and swapping must
 * keep the quick buffers, which hold slot numbers, in step with the slots. Random numbers come
 * from a script, so the order and number of draws are part of what is tested. The display calls
 * are compared in order as well.
 */
#include "client/rules/inventory.hpp"
#include "client/rules/party_windows.hpp"

#include "client/rules/equipping.hpp"
#include "client/rules/item_identification.hpp"
#include "tests/client/rules/party_fixture.hpp"
#include "tests/support/param_name.hpp"
#include "tests/support/service_fakes.hpp"

namespace rulestest {
namespace {

class InventoryTest : public PartyRulesTest {
  protected:
    void SetUp() override {
        PartyRulesTest::SetUp();
        MakeUsableParty(1);
    }
    // A TableIndex of -1 marks an entry that is still to be rolled. An entry that already carries
    // its row is taken as prepared and keeps its own values.
    static vx::InventoryEntry Fresh() {
        vx::InventoryEntry e;
        e.TableIndex = -1;
        return e;
    }
    // Leaves no usable slot free, which forces the next add to ask for a destination.
    static void FillInventory(int index, int row) {
        for (int s = 0; s < vx::kUsableSlots; ++s)
            Give(index, s, row);
    }
};

// The kind's settings, the draws to feed in, and the alignment, charges and number of draws
// expected from them.
struct DrawCase {
    std::string name;
    std::int32_t mask;
    std::int16_t cursed;
    std::int16_t charges;
    std::vector<float> draws;
    std::int16_t alignment;
    std::int16_t expectedCharges;
    std::size_t drawsUsed;
};

class AddItemDraws : public InventoryTest, public testing::WithParamInterface<DrawCase> {};

// The draws are shared by one sequence, so an extra or missing draw for the alignment would shift
// those for the coin and the charges.
TEST_P(AddItemDraws, DrawsAlignmentThenCoinThenCharges) {
    const auto& p = GetParam();
    auto kind = Kind("Wand");
    kind.AlignmentMask = p.mask;
    kind.Cursed = p.cursed;
    kind.Charges = p.charges;
    const int row = AddItem(kind);
    auto script = p.draws;
    script.push_back(0.125f); // the first draw the procedure must not take
    vb::ScriptRandom(script);

    const int slot = vx::qvcharAddItem(0, row, Fresh());
    ASSERT_EQ(slot, 0);
    const auto& e = Member(0).Inventory[0];
    EXPECT_EQ(e.TableIndex, row);
    EXPECT_EQ(e.ItemID, kind.ItemID);
    EXPECT_EQ(e.Alignment, p.alignment);
    EXPECT_EQ(e.Charges, p.expectedCharges);
    EXPECT_EQ(e.Cursed, p.cursed);
    EXPECT_EQ(e.UniqueID.size(), 22u);
    // Skips scripted draws that the case doesn't count as used; in the cases below the counts
    // match, so it skips none. The next number must then be the marker 0.125: if the procedure
    // took too few draws, a leftover would appear here instead.
    for (std::size_t i = p.drawsUsed; i < p.draws.size(); ++i)
        (void)vb::Rnd();
    EXPECT_EQ(vb::Rnd(), 0.125f);
}

// The low four mask bits allow alignments 0 to 3, and a draw that picks one not allowed is
// repeated. Mask 9 allows 0 and 3: 0.3 picks 1, 0.6 picks 2, and 0.8 picks 3, which is kept. A
// cursed kind still spends its draw and then becomes 0. For 10 charges the first draw is the coin
// and the second the amount: 0.7 and 0.5 take 2 away, 0.2 and 0.99 add 4.
INSTANTIATE_TEST_SUITE_P(Draws, AddItemDraws,
                         testing::ValuesIn(std::vector<DrawCase>{
                             {"UnalignedKindDrawsNothing", 1, 0, 0, {}, 0, 0, 0},
                             {"GoodOnlyMask", 2, 0, 0, {0.3f}, 1, 0, 1},
                             {"UnalignedOrEvilRedraws", 9, 0, 0, {0.3f, 0.6f, 0.8f}, 3, 0, 3},
                             {"MaskWithoutVariantBitsGivesUnaligned", 16, 0, 0, {}, 0, 0, 0},
                             {"CursedKindIsUnaligned", 14, 1, 0, {0.3f}, 0, 0, 1},
                             {"OneChargeNeedsNoDraw", 1, 0, 1, {}, 0, 1, 0},
                             {"CoinOneTakesAway", 1, 0, 10, {0.7f, 0.5f}, 0, 8, 2},
                             {"CoinZeroAdds", 1, 0, 10, {0.2f, 0.99f}, 0, 14, 2},
                         }),
                         vxtest::ParamName());

TEST_F(InventoryTest, APreparedEntryIsKeptAndTheKindsFlagsApply) {
    auto kind = Kind("Relic");
    kind.Extras[3] = -1; // one of a kind
    const int row = AddItem(kind);
    vx::InventoryEntry prepared;
    prepared.TableIndex = static_cast<std::int16_t>(row);
    // Differs from the kind's own ID on purpose, to show that a prepared entry is not overwritten
    // from the table.
    prepared.ItemID = 5;
    prepared.Alignment = 2;
    prepared.Cursed = 1;
    prepared.IDLevel = 3;
    EXPECT_EQ(vx::qvcharAddItem(0, row, prepared), 0);
    const auto& e = Member(0).Inventory[0];
    EXPECT_EQ(e.ItemID, 5);
    // The alignment is the one prepared value that changes, from 2 to 0, because the entry is
    // cursed.
    EXPECT_EQ(e.Alignment, 0); // a cursed entry is unaligned
    EXPECT_EQ(e.IDLevel, 3);
    EXPECT_EQ(party_.log.back(), "You have 39 free slots left.");
    EXPECT_TRUE(reports_.empty()); // the found-items index took the ID
}

// Row 0 stands for no item, so the add fails with -1 before it logs or places anything.
TEST_F(InventoryTest, NoRowAddsNothing) {
    EXPECT_EQ(vx::qvcharAddItem(0, 0, Fresh()), -1);
    EXPECT_TRUE(party_.log.empty());
}

TEST_F(InventoryTest, AFullInventoryAsksAndMayPlaceInTheBank) {
    const int stone = AddItem(Kind("Stone"));
    const int gem = AddItem(Kind("Gem"));
    FillInventory(0, stone);
    // Sets the answer that the destination dialog will give. The result -2 then tells the caller
    // that the item went to the bank and that there is no inventory slot to use.
    party_.destination = vx::BankDestination(0);
    EXPECT_EQ(vx::qvcharAddItem(0, gem, Fresh()), -2);
    EXPECT_EQ(Member(0).BankItems[0].TableIndex, gem);
    // The inventory did not change, so no slot of it may be redrawn.
    EXPECT_EQ(std::count_if(party_.calls.begin(), party_.calls.end(),
                            [](const std::string& c) { return c.rfind("ShowItem", 0) == 0; }),
              0);
    EXPECT_EQ(party_.calls.front(),
              "GetDestinationSlot 0 " + vx::qvcharGetItemName(gem, Member(0).BankItems[0].IDLevel, 0, 0));

    // A cancelled dialog gives -1, and the whole bank is compared to be sure that the earlier gem
    // was neither moved nor doubled.
    party_.destination = -1;
    const auto bank = Member(0).BankItems;
    EXPECT_EQ(vx::qvcharAddItem(0, gem, Fresh()), -1);
    EXPECT_EQ(Member(0).BankItems, bank);
}

// A missing dialog service ends in -1 and one report, not in an exception that reaches the caller.
TEST_F(InventoryTest, WithoutTheDestinationDialogAFullInventoryFailsVisibly) {
    const int stone = AddItem(Kind("Stone"));
    FillInventory(0, stone);
    vx::InstallService<vx::ChoiceDialogs>(nullptr);
    EXPECT_EQ(vx::qvcharAddItem(0, stone, Fresh()), -1);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_NE(reports_[0].find("not available"), std::string::npos);
}

// Where the party is and who finds the item, with the message expected and whether it belongs in
// the dungeon's text or in the log.
struct AttachCase {
    std::string name;
    bool dungeon;
    int character;
    std::string message;
    bool combatText;
};

class SelfEquipping : public InventoryTest, public testing::WithParamInterface<AttachCase> {};

TEST_P(SelfEquipping, ACursedFindAttachesItselfWithItsMessageAndSounds) {
    const auto& p = GetParam();
    MakeUsableParty(2);
    // Gives the second member another sound variant, so that the sound of the wrong character
    // would be noticed.
    Member(1).Sex = 1;
    dungeon_.activated = p.dungeon;
    auto kind = Kind("Clinging Band");
    // With this value the item equips itself as soon as it is added; the test never calls
    // qvcharEquipItem.
    kind.Cursed = 2;
    const int row = AddItem(kind);
    vb::ScriptRandom({});
    const int slot = vx::qvcharAddItem(p.character, row, Fresh());
    ASSERT_EQ(slot, 0);
    EXPECT_EQ(Member(p.character).Inventory[0].Equipped, 1);
    // In an activated dungeon the message is the single line of the dungeon's text; otherwise that
    // text stays empty and the log gets the message.
    if (p.combatText) {
        EXPECT_EQ(dungeon_.lines, std::vector<std::string>{p.message});
    } else {
        EXPECT_TRUE(dungeon_.lines.empty());
        EXPECT_NE(std::find(party_.log.begin(), party_.log.end(), p.message), party_.log.end());
    }
    const int variant = Member(p.character).Sex;
    // Two sounds play in this order: the first has no variant, given as -1, and the second takes
    // the character's Sex as its variant.
    EXPECT_EQ(sounds_.ObjectSounds(), (std::vector<std::pair<int, int>>{{61, -1}, {63, variant}}));
}

INSTANTIATE_TEST_SUITE_P(
    Messages, SelfEquipping,
    testing::ValuesIn(std::vector<AttachCase>{
        {"DungeonActive", true, 0, "An item you found has attached itself to you!!", true},
        {"DungeonOther", true, 1, "A found item has attached itself to \"Bela\"!!", true},
        {"CityActive", false, 0, "A cursed item has attached itself to you!!", false},
        {"CityOther", false, 1, "A cursed item has attached itself to \"Bela\"!!", false},
    }),
    vxtest::ParamName());

TEST_F(InventoryTest, RemovingClearsTheFirstBufferHoldingTheSlotOnly) {
    const int row = AddItem(Kind("Potion"));
    Give(0, 3, row);
    auto& c = Member(0);
    // Two buffers hold the same slot. The search stops at the first, so buffer 2 is cleared and
    // buffer 5 still holds 3.
    c.QuickBuffers[2] = 3;
    c.QuickBuffers[5] = 3;
    party_.selectedItem = 3;
    vx::qvcharRemoveItem(0, 3);
    const auto& e = c.Inventory[3];
    EXPECT_EQ(e.TableIndex, -1);
    EXPECT_EQ(e.ItemID, -1);
    EXPECT_EQ(c.QuickBuffers[2], -1);
    EXPECT_EQ(c.QuickBuffers[5], 3);
    // ShowBuffer names the cleared buffer, and ClearSelectedItem follows because the removed slot
    // was the selected one.
    EXPECT_EQ(party_.calls, (std::vector<std::string>{"ShowItem 0 3", "ShowBuffer 2", "UpdateBuffers",
                                                      "ClearSelectedItem", "RefreshItemStore"}));
}

TEST_F(InventoryTest, RemovingAnEquippedCursedItemForcesItOff) {
    auto kind = Kind("Cursed Ring");
    kind.Cursed = 1;
    const int row = AddItem(kind);
    // A reference to the slot itself, so it shows the equipped state first and the emptied slot
    // after the removal.
    auto& e = Give(0, 0, row);
    vx::qvcharEquipItem(0, 0);
    ASSERT_EQ(e.Cursed, 1);
    vx::qvcharRemoveItem(0, 0);
    // The class entry returns to 0, so no equipped item is left pointing at an empty slot,
    // although the item was cursed.
    EXPECT_EQ(Member(0).EquippedByClass[1], 0);
    EXPECT_EQ(e.TableIndex, -1);
}

TEST_F(InventoryTest, AOneOfAKindItemGoesBackToItsHomeUnlessKept) {
    auto kind = Kind("Crown");
    kind.Extras[3] = -1;
    const int row = AddItem(kind);
    maze_.homes[kind.ItemID] = {3, 4, 5};

    Give(0, 0, row);
    // The third argument keeps the item out of the maze, so its home is not even checked.
    vx::qvcharRemoveItem(0, 0, true);
    EXPECT_EQ(std::count_if(party_.calls.begin(), party_.calls.end(),
                            [](const std::string& c) { return c.rfind("CheckMazeItem", 0) == 0; }),
              0);

    // The first removal emptied the slot, so the item is given again for the second path.
    Give(0, 0, row);
    maze_.addSucceeds = false;
    vx::qvcharRemoveItem(0, 0);
    EXPECT_NE(std::find(party_.calls.begin(), party_.calls.end(),
                        Join({"AddItemObjectToMaze", std::to_string(row), "3", "4", "5"})),
              party_.calls.end());
    // When the maze can't take the item back, the failure is reported with its home position.
    EXPECT_EQ(reports_, std::vector<std::string>{"Error Adding Item to 3,4,5!"});
}

// A buffer can hold only inventory slots, so the one that pointed at slot 3 is emptied when its
// item goes to the bank; it does not pass to the helm that arrives. The buffer for slot 7 is not
// involved and stays.
TEST_F(InventoryTest, SwappingWithTheBankDropsTheBufferOfTheInventorySlot) {
    const int a = AddItem(Kind("Shield"));
    const int b = AddItem(Kind("Helm"));
    Give(0, 3, a);
    Member(0).BankItems[0].TableIndex = static_cast<std::int16_t>(b);
    Member(0).QuickBuffers[2] = 3;
    Member(0).QuickBuffers[4] = 7;
    EXPECT_TRUE(vx::qvcharSwapItems(0, 3, vx::BankSwapCode(0)));
    EXPECT_EQ(Member(0).Inventory[3].TableIndex, b);
    EXPECT_EQ(Member(0).BankItems[0].TableIndex, a);
    EXPECT_EQ(Member(0).QuickBuffers[2], -1);
    EXPECT_EQ(Member(0).QuickBuffers[4], 7);
    EXPECT_EQ(party_.calls, (std::vector<std::string>{"ShowItem 0 3", "ShowBankItem 0", "UpdateBuffers",
                                                      "ClearItemStoreSelection", "RefreshItemStore"}));
}

// Here both places are inventory slots, so the buffers follow their items: the one holding 7 now
// holds 3, and the one holding 3 now holds 7. This also works with slot 7 empty.
TEST_F(InventoryTest, SwappingInventorySlotsExchangesTheirBuffers) {
    const int a = AddItem(Kind("Shield"));
    Give(0, 3, a);
    auto& c = Member(0);
    c.QuickBuffers[1] = 7;
    c.QuickBuffers[6] = 3;
    EXPECT_TRUE(vx::qvcharSwapItems(0, 3, 7));
    EXPECT_EQ(c.Inventory[7].TableIndex, a);
    EXPECT_EQ(c.QuickBuffers[1], 3);
    EXPECT_EQ(c.QuickBuffers[6], 7);
}

TEST_F(InventoryTest, AnItemInTradeCannotBeSwapped) {
    vx::Party().TradeSlot = 5;
    // The slot in trade is the second argument, so both sides of the swap have to be tested
    // against it.
    EXPECT_FALSE(vx::qvcharSwapItems(0, 6, 5));
    EXPECT_EQ(party_.log, std::vector<std::string>{"Cannot swap an item that's in the trade process!"});
    vx::Party().TradeSlot = -1;
    // Once the trade is over the same two slots swap, even though both are empty.
    EXPECT_TRUE(vx::qvcharSwapItems(0, 5, 6));
}

TEST_F(InventoryTest, CreatingAnItemRecordsItInTheLibrary) {
    const int row = AddItem(Kind("Scroll"));
    // The item is named by its ItemID, not by its row, and the given level of 1 is kept as the
    // identification level.
    const int slot = vx::qvcharCreateItem(0, vx::ItemKind(row).ItemID, 1);
    EXPECT_EQ(slot, 0);
    EXPECT_EQ(Member(0).Inventory[0].IDLevel, 1);
    EXPECT_EQ(data_.records.libraryRecords,
              (std::vector<vxtest::RecordingWorldRecords::LibraryRecord>{{0, row, 1, -2, true}}));

    // An ID without a kind gives -1 and one report.
    EXPECT_EQ(vx::qvcharCreateItem(0, 9999, 1), -1);
    EXPECT_EQ(reports_.size(), 1u);
}

TEST_F(InventoryTest, ParsingATypedSlot) {
    const int row = AddItem(Kind("Lamp"));
    // Only slots 0, 2 and 4 hold items, so a number that parses well can still be refused because
    // its slot is empty.
    for (const int s : {0, 2, 4})
        Give(0, s, row);
    const std::vector<std::pair<std::string, int>> cases{
        {"", 0}, {"abc", 0}, {"2.5", 2}, {"3.5", 4}, {"3", -1}, {"40", -1}, {"-1", -1},
    };
    // Text that isn't a number counts as 0. Halves round to the even neighbour, so 2.5 gives 2 and
    // 3.5 gives 4. The slot must then be in range and hold an item: 3 is empty, and 40 and -1 lie
    // outside, so they give -1.
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(vx::qvcharParseItemSlot(text), expected) << '"' << text << '"';
}

TEST_F(InventoryTest, FreeSlotsAreCountedForTheCharacter) {
    MakeUsableParty(2);
    Give(1, 0, AddItem(Kind("Lamp")));
    vx::qvcharShowFreeSlots(1);
    // One of 40 usable slots is taken, which leaves 39. The second member is addressed by name,
    // where the lone member earlier was "You".
    EXPECT_EQ(party_.log.back(), "Bela has 39 free slots left.");
}

} // namespace
} // namespace rulestest
