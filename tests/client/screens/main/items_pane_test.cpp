// The items and buffers panes: the hidden redraw and its mark, the picture cache, the
// pending item spell, bank drops, the buffer texts and pictures, and the call tag.
#include "client/screens/main/items_pane.hpp"
#include "client/screens/main/message_log.hpp"
#include "client/screens/main/party_screens.hpp"
#include "client/screens/main/quick_buffers.hpp"
#include "tests/client/screens/main/main_window_fixture.hpp"
#include "tests/support/param_name.hpp"

namespace {

using vxtest::MainWindowTest;

// Gives the panes a small item table and two spells. Each test then fills just the slots and
// buffers it needs.
class ItemsPaneTest : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        auto& items = vx::RulesData();
        items.ItemTable.assign(3, vx::ItemRecord{});
        items.ItemTable[0].Name = "Fist";
        items.ItemTable[1].Name = "Long Sword";
        // The first test reads 6 for this row from the picture cache, one less than the number
        // stored here.
        items.ItemTable[1].Extras[4] = 7;
        items.ItemCount = 2;
        SetSpells({Spell("Flame Dart"), Spell("Mend")});
    }
    static vx::SpellRecord Spell(const std::string& name) {
        vx::SpellRecord spell;
        spell.Name = name;
        return spell;
    }
    // Writes only the row and the Equipped flag and leaves the rest of the entry as it was.
    static void Carry(int slot, int row, bool equipped = false) {
        auto& entry = Member(0).Inventory[static_cast<std::size_t>(slot)];
        entry.TableIndex = static_cast<std::int16_t>(row);
        entry.Equipped = equipped ? 1 : 0;
    }
    vx::screens::ItemsPane& Items() { return Panes().items; }
};

// A redraw asked for while the pane is hidden is put off: it leaves a tag on the section's button,
// and switching to the section draws and clears the tag.
TEST_F(ItemsPaneTest, ShowAllItemsWhileHiddenMarksTheButtonAndTheSwitchDrawsOnce) {
    Carry(0, 1);
    main->QVActivateDataSection(1, 0);
    Items().ShowAllItems();
    EXPECT_EQ(main->imgItemSelection[2].Tag(), vx::screens::kItemsChangedTag);
    // No picture has been loaded yet, which proves that the hidden call did not draw.
    EXPECT_TRUE(renderer.loaded.empty());
    main->QVActivateDataSection(1, 2);
    EXPECT_EQ(main->imgItemSelection[2].Tag(), "");
    EXPECT_EQ(renderer.loaded, std::vector<std::string>{"Long Sword.bmp"});
    EXPECT_EQ(Items().imgItem[0].Tag(), "ITEM");
    EXPECT_EQ(Items().ItemPics(0), 6);
    // A redraw of the same kind keeps the picture.
    Items().UpdateItems();
    // Still the one load from the switch, since the slot's cached picture number has not changed.
    EXPECT_EQ(renderer.loaded.size(), 1u);
}

TEST_F(ItemsPaneTest, ThePictureCacheRefusesPositionsOutsideItsForty) {
    Items().SetItemPics(39, 4);
    EXPECT_EQ(Items().ItemPics(39), 4);
    // A position that was never set reads -1, so it differs from a picture number of 0.
    EXPECT_EQ(Items().ItemPics(10), -1);
    EXPECT_THROW(Items().ItemPics(40), vb::RuntimeError);
    EXPECT_THROW(Items().SetItemPics(-1, 0), vb::RuntimeError);
}

// Selecting a slot passes it to the pending spell. The pending state ends only when the spell
// reports success, so the player can pick again after a miss.
TEST_F(ItemsPaneTest, APendingSpellThatFindsNothingStaysPending) {
    Carry(3, 1);
    Items().modEnableSelection(2, 5);
    Items().SetSelectedItem(3);
    // The three numbers are the selection type, the chosen slot and the second argument of
    // modEnableSelection.
    EXPECT_EQ(casting.spellsOnItems, std::vector<std::string>{"2 3 5"});
    EXPECT_EQ(Items().SelectionType(), 2);
    casting.spellOnItem = true;
    Items().SetSelectedItem(3);
    EXPECT_EQ(Items().SelectionType(), 0);
    // The caption counts from 1, so slot 3 reads "4.".
    EXPECT_EQ(Items().lblSelectedItem.Caption(), "4. Long Sword");
}

TEST_F(ItemsPaneTest, SelectingNothingShowsItAndKeepsTheSelectionMode) {
    Items().modEnableSelection(1, 2);
    // Here -1 means no slot. It must not be handed to the pending spell as a target, so the mode
    // stays at 1.
    Items().SetSelectedItem(-1);
    EXPECT_EQ(Items().SelectedItem(), -1);
    EXPECT_EQ(Items().lblSelectedItem.Caption(), "");
    EXPECT_TRUE(casting.spellsOnItems.empty());
    EXPECT_EQ(Items().SelectionType(), 1);
}

TEST_F(ItemsPaneTest, ABankItemDroppedOnAnEquippedItemLeavesBoth) {
    Carry(2, 1, true);
    Member(0).BankItems[0].TableIndex = 2;
    // The first argument is the bank slot, the second the picture dropped on. The Equipped check
    // comes before the swap, so both rows stay in place.
    Items().GrabItemFromBank(0, 2);
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"Source item on character is Equipped!"});
    EXPECT_EQ(Member(0).Inventory[2].TableIndex, 1);
    EXPECT_EQ(Member(0).BankItems[0].TableIndex, 2);
}

TEST_F(ItemsPaneTest, ABankItemDroppedOnAPictureSwapsWithThatSlot) {
    Carry(4, 1);
    // Row 0 is a real item, so this is a swap of two items and not a move out of an empty bank
    // slot.
    Member(0).BankItems[1].TableIndex = 0;
    Items().SetTopItemIndex(0);
    Items().GrabItemFromBank(1, 4);
    EXPECT_EQ(Member(0).Inventory[4].TableIndex, 0);
    EXPECT_EQ(Member(0).BankItems[1].TableIndex, 1);
    EXPECT_TRUE(log.Texts().empty());
}

TEST_F(ItemsPaneTest, ADropOutsideTheInventoryIsReportedAndSwapsNothing) {
    Items().SetTopItemIndex(38);
    // The slot is first slot plus picture, 38 + 9 = 47, beyond the last slot 39. The error ends up
    // in the reports and does not escape to the caller.
    Items().GrabItemFromBank(0, 9);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("frmMain:GrabItemFromBank!"), std::string::npos);
}

TEST_F(ItemsPaneTest, CallTagJoinsTheSixNumbers) {
    EXPECT_EQ(vx::screens::CallTagText({4, 0, 0, 0, 0, 0}), "4|0|0|0|0|0");
    EXPECT_EQ(vx::screens::CallTagText({5, 12, -1, 0, 0, 3}), "5|12|-1|0|0|3");
    vx::screens::GameMessageLog messages;
    vx::screens::MainWindowScreens screens(*main, messages);
    screens.qvcharSetInfo({5, 12, 0, 0, 0, 0});
    EXPECT_EQ(screens.StatPaneCallTag(), "5|12|0|0|0|0");
}

struct BufferText {
    std::string name;
    int value;
    std::string text;
    // Reading the text can also write: a buffer pointing at a slot without a usable item is reset
    // to -1.
    int storedAfter;
};
class BufferStrings : public ItemsPaneTest, public testing::WithParamInterface<BufferText> {};
TEST_P(BufferStrings, ReadAsTheBuffersPaneShowsThem) {
    Carry(2, 1);
    Carry(5, 0);
    // The value is both stored and passed in, so the last check can tell whether the call cleared
    // the stored one.
    Member(0).QuickBuffers[0] = static_cast<std::int16_t>(GetParam().value);
    EXPECT_EQ(vx::screens::mdcharGetBufferString(0, GetParam().value), GetParam().text);
    EXPECT_EQ(Member(0).QuickBuffers[0], GetParam().storedAfter);
}
// Slot 2 holds the sword, slot 5 row 0 and slot 7 nothing; the last two both read as nothing and
// are cleared. 41 is spell row 41 - 40 = 1, "Mend". The value -3 gives an empty text but stays
// stored.
INSTANTIATE_TEST_SUITE_P(Values, BufferStrings,
                         testing::Values(BufferText{"Empty", -1, "(Nothing) ", -1},
                                         BufferText{"KnownSword", 2, "Item #3. Long Sword ", 2},
                                         BufferText{"FirstItemKindReadsAsNothing", 5, "(Nothing) ", -1},
                                         BufferText{"EmptySlotIsCleared", 7, "(Nothing) ", -1},
                                         BufferText{"SpellWithoutCost", 41, "\"Mend\" (? SP)", 41},
                                         BufferText{"OtherNegativeIsAnError", -3, "", -3}),
                         vxtest::ParamName());

// 45 means spell row 5, while the table has two. Unlike a buffer of an empty slot, it keeps its
// value.
TEST_F(ItemsPaneTest, ABufferPastTheSpellTableShowsNothingAndKeepsItsValue) {
    Member(0).QuickBuffers[4] = 45;
    Items().ShowBuffer(4);
    EXPECT_TRUE(Items().imgBuffer[4].GetPicture().IsNothing());
    EXPECT_EQ(Items().imgBuffer[4].ToolTipText(), "5. (Nothing) ");
    EXPECT_EQ(Member(0).QuickBuffers[4], 45);
}

// Drawing has the same side effect as reading the text: the stale slot number 7 is replaced by -1.
TEST_F(ItemsPaneTest, DrawingABufferOfAnEmptySlotClearsIt) {
    Member(0).QuickBuffers[1] = 7;
    Items().ShowBuffer(1);
    EXPECT_EQ(Member(0).QuickBuffers[1], -1);
    EXPECT_TRUE(Items().imgBuffer[1].GetPicture().IsNothing());
    EXPECT_EQ(Items().imgBuffer[1].ToolTipText(), "2. (Nothing) ");
}

TEST_F(ItemsPaneTest, BuffersShowTheItemPictureOrTheRune) {
    Carry(2, 1);
    Member(0).QuickBuffers[0] = 2;
    Member(0).QuickBuffers[1] = 40;
    Items().UpdateBuffers();
    // Loads follow the buffer order. The item uses its own name and the spell, 40 or row 0, its
    // name after "Rune".
    EXPECT_EQ(renderer.loaded, (std::vector<std::string>{"Long Sword.bmp", "Rune Flame Dart.bmp"}));
    EXPECT_FALSE(Items().imgBuffer[0].GetPicture().IsNothing());
    EXPECT_EQ(Items().imgBuffer[0].ToolTipText(), "1. Item #3. Long Sword ");
    Items().SelectBuffer(2);
    // The caption of a blank buffer has no space at the end, whereas its tool tip does.
    EXPECT_EQ(Items().lblSelectedBuffer.Caption(), "3. (Nothing)");
    Items().SelectBuffer(0);
    EXPECT_EQ(Items().lblSelectedBuffer.Caption(), "1. Item #3. Long Sword ");
}

} // namespace
