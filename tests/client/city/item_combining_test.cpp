/*
 * Checks how carried items of one kind are marked and their charges poured into a single item. The
 * fixture prepares two wand kinds that share a class, a sword of another class, an empty list and
 * a recorder for redrawn slots. Some tests go through Command, where naming a marked slot again
 * starts the combining; others fill the list by hand and call modCombineItems, which lets them
 * reach mixtures that marking would refuse. The first slot in the list is the base that receives
 * the charges, and the store's log and message boxes tell what became of the others.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/city/item_combining.hpp"
#include "client/rules/party_windows.hpp"
#include "tests/client/city/city_fixture.hpp"
#include "tests/support/param_name.hpp"

namespace {

using namespace vx::item_store;

// Rows of the item table; the slots under test store them as TableIndex.
constexpr int kWand = 2, kOtherWand = 3, kSword = 4;

// Records the slots the main window redraws.
class RedrawnSlots : public vx::PartyPanes {
  public:
    std::vector<int> slots;
    void ShowItem(int, int slot) override { slots.push_back(slot); }
};

class Combining : public vxtest::CityFixture {
  protected:
    void SetUp() override {
        CityFixture::SetUp();
        // Both wands share class 23 on purpose: a mismatch between them then gets past the class
        // check and is reported as a difference of type.
        for (int kind : {kWand, kOtherWand}) {
            Item(kind).Class = 23;
            Item(kind).Charges = 10;
        }
        Item(kSword).Class = 1;
        ResetCombineList(list);
    }
    // Marks the slot or, if it is already marked, combines; the callback only counts how often a
    // refresh was asked for.
    CombineStep Command(int slot) {
        return MarkOrCombine(list, slot, [this] { ++refreshes; });
    }

    CombineList list;
    int refreshes = 0;
    RedrawnSlots screens;
    // Declared after screens, so it is destroyed before the recorder it refers to.
    vx::ScopedService<vx::PartyPanes> panesSlot{screens};
};

// Slot 3 is marked first and so becomes the base, although slot 0 comes earlier in the pack.
// Naming slot 0 a second time triggers the combining and does not add it twice: 6 + 4 + 3 = 13.
TEST_F(Combining, PoursMarkedItemsIntoTheBase) {
    Carry(0, kWand, 1, 4);
    Carry(3, kWand, 1, 6);
    Carry(7, kWand, 1, 3);
    EXPECT_EQ(Command(3), CombineStep::Marked);
    EXPECT_EQ(Command(0), CombineStep::Marked);
    EXPECT_EQ(Command(7), CombineStep::Marked);
    EXPECT_EQ(Command(0), CombineStep::Combined);
    EXPECT_EQ(Slot(3).Charges, 13);
    EXPECT_EQ(Slot(0).TableIndex, -1);
    EXPECT_EQ(Slot(0).ItemID, -1);
    EXPECT_EQ(Slot(7).TableIndex, -1);
    // Messages count items from 1, so slot 3 is Item #4.
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"STORE: Item #1 combined to Item #4.",
                                                     "STORE: Item #8 combined to Item #4."}));
    // Emptied slots are redrawn in the order they were marked, and the base last, once its total
    // is final.
    EXPECT_EQ(screens.slots, (std::vector<int>{0, 7, 3}));
    EXPECT_TRUE(CombineListEmpty(list));
    EXPECT_EQ(refreshes, 1);
}

struct MismatchCase {
    std::string name;
    int kind;
    int alignment;
    std::string message;
};

class CombiningMismatch : public Combining, public testing::WithParamInterface<MismatchCase> {};

// A mismatch skips only its own item: slot 1 keeps its 5 charges while slot 2 still adds its 2 to
// the base, giving 4 + 2 = 6.
TEST_P(CombiningMismatch, IsReportedAndTheOthersStillCombine) {
    Carry(0, kWand, 1, 4);
    Carry(1, GetParam().kind, GetParam().alignment, 5);
    Carry(2, kWand, 1, 2);
    // Filled by hand because Command would refuse the sword before it got into the list.
    list = {0, 1, 2};
    modCombineItems(list, nullptr);
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"STORE: Item #2 " + GetParam().message,
                                                     "STORE: Item #3 combined to Item #1."}));
    EXPECT_EQ(Slot(0).Charges, 6);
    EXPECT_EQ(Slot(1).TableIndex, GetParam().kind);
    EXPECT_EQ(Slot(1).Charges, 5);
    EXPECT_TRUE(CombineListEmpty(list));
}

INSTANTIATE_TEST_SUITE_P(Combining, CombiningMismatch,
                         testing::ValuesIn(std::vector<MismatchCase>{
                             {"OtherClass", kSword, 1, "is not compatible class."},
                             {"OtherKind", kOtherWand, 1, "is not of the same type."},
                             {"OtherAlignment", kWand, 2, "is not compatible Alignment."},
                         }),
                         vxtest::ParamName{});

TEST_F(Combining, OneUnidentifiedItemStopsEverything) {
    Carry(0, kWand, 0, 4);
    // The last argument leaves this wand short of full identification. Unlike a mismatch, that
    // stops the whole run: no charge moves, yet the marks are still cleared.
    Carry(1, kWand, 0, 5, 2);
    list = {0, 1};
    modCombineItems(list, nullptr);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0],
              (vxtest::RecordingMessageBoxes::Box{"Item #2 Not Completely Identified!", 48, "SORRY!"}));
    EXPECT_EQ(Slot(0).Charges, 4);
    EXPECT_EQ(Slot(1).Charges, 5);
    EXPECT_TRUE(CombineListEmpty(list));
}

// Repeating the only marked slot reports Combined, but there is nothing to pour: no log line, no
// refresh and no lost charges. For the player this works as taking the mark back.
TEST_F(Combining, TheSameItemTwiceTakesTheMarkAway) {
    Carry(4, kWand, 0, 4);
    EXPECT_EQ(Command(4), CombineStep::Marked);
    EXPECT_EQ(Command(4), CombineStep::Combined);
    EXPECT_TRUE(CombineListEmpty(list));
    EXPECT_EQ(Slot(4).Charges, 4);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(refreshes, 0);
}

TEST_F(Combining, UncombinableItemIsNotMarked) {
    Carry(4, kSword, 0, 0);
    EXPECT_EQ(Command(4), CombineStep::NotCombinable);
    EXPECT_TRUE(CombineListEmpty(list));
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"This item type cannot be combined!"});
}

// Both items are of the same kind, so it is the base's class alone that is refused, with a box
// instead of a log line.
TEST_F(Combining, BaseOfAnotherClassIsRefused) {
    Carry(0, kSword, 0, 1);
    Carry(1, kSword, 0, 1);
    list = {0, 1};
    modCombineItems(list, nullptr);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0],
              (vxtest::RecordingMessageBoxes::Box{"Item Class cannot be Combined!", 64, "Sorry!"}));
    EXPECT_EQ(Slot(1).TableIndex, kSword);
    EXPECT_TRUE(CombineListEmpty(list));
}

TEST_F(Combining, EmptiedSlotIsPassedOver) {
    Carry(0, kWand, 0, 4);
    Carry(2, kWand, 0, 3);
    // The empty slot is skipped without a log line or an error report, and slot 2 still reaches
    // the base: 4 + 3 = 7.
    list = {0, 1, 2}; // slot 1 was sold after it was marked
    modCombineItems(list, nullptr);
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"STORE: Item #3 combined to Item #1."});
    EXPECT_EQ(Slot(0).Charges, 7);
    EXPECT_TRUE(errors.reports.empty());
}

// 30000 + 3000 = 33000 would pass 32767, the largest signed 16-bit value, so that item is left
// whole, not poured in part. The run goes on, and the next 5 still fit: 30005.
TEST_F(Combining, ChargesBeyondSixteenBitsAreLeftWhole) {
    Carry(0, kWand, 0, 30000);
    Carry(1, kWand, 0, 3000);
    Carry(2, kWand, 0, 5);
    list = {0, 1, 2};
    modCombineItems(list, nullptr);
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"STORE: Item #2 holds too many charges to combine.",
                                                     "STORE: Item #3 combined to Item #1."}));
    EXPECT_EQ(Slot(0).Charges, 30005);
    EXPECT_EQ(Slot(1).TableIndex, kWand);
    EXPECT_EQ(Slot(1).Charges, 3000);
    EXPECT_TRUE(errors.reports.empty());
}

TEST_F(Combining, InfoLineNamesMarkedItemsStillHeld) {
    Item(kWand).Name = "Wand";
    Item(kOtherWand).Name = "Rod";
    Carry(0, kWand, 0, 4);
    Carry(2, kOtherWand, 0, 10);
    EXPECT_EQ(modUpdateCombineInfo(list, "Cost: 5"), "Cost: 5");
    // Slot 1 is empty and leaves no gap or stray comma in the line.
    list = {0, 1, 2};
    EXPECT_EQ(modUpdateCombineInfo(list, "Cost: 5"), "Cost: 5\r\nWand [4],Rod [10]");
    // With no marked item still held, not even the line break is added.
    list = {1};
    EXPECT_EQ(modUpdateCombineInfo(list, "Cost: 5"), "Cost: 5");
}

} // namespace
