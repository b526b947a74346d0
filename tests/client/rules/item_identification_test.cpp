/*
 * Tests how well a character recognises an item and how that shows on screen. An identification
 * level from 0, fully known, to 3, barely known, is derived from the member's skill and the need
 * of the item kind. The level decides the text that names the item, and that text becomes the tool
 * tip or label of a grid slot. The fixture adds three kinds after the existing row 0, and a
 * recording grid takes the window's place, so that whole call sequences can be compared.
 */
#include "client/rules/item_identification.hpp"

#include "tests/client/rules/game_rules_fixture.hpp"
#include "tests/support/param_name.hpp"

namespace rulestest {
namespace {

class ItemIdentificationTest : public GameRulesTest {
  protected:
    void SetUp() override {
        GameRulesTest::SetUp();
        MakeParty(1);
        auto& data = vx::Tables().data;
        data.ItemClassTable = {{"Blades", 0}, {"Wands", 1}, {}};
        data.ItemCategoryTable = {{"Arms", 2}, {"Magic Items", 1}, {}};
        vx::ItemRecord wand;
        wand.Name = "Wand";
        wand.Class = 1;
        wand.Charges = 5;
        wand.Cursed = 1;
        // Extras[4] is the picture number. Wand and staff share 3 while the ring has 4, so the
        // picture tests can tell reuse from a reload. The grid keeps the number less one, so 3 is
        // stored as 2.
        wand.Extras[4] = 3;
        // The order of the AddItem calls matters, because the name cases use literal rows: 1 for
        // the wand and 2 for the staff.
        wand_ = AddItem(wand);
        vx::ItemRecord staff;
        staff.Name = "Staff";
        staff.Class = 0;
        staff.Extras[4] = 3;
        staff_ = AddItem(staff);
        vx::ItemRecord ring;
        ring.Name = "Ring";
        ring.Extras[4] = 4;
        ring_ = AddItem(ring);
    }
    int wand_ = 0, staff_ = 0, ring_ = 0;
};

TEST_F(ItemIdentificationTest, LevelNames) {
    EXPECT_EQ(vx::qvcharIDLevelName(0), "Completely Identified");
    EXPECT_EQ(vx::qvcharIDLevelName(1), "Mostly identified");
    EXPECT_EQ(vx::qvcharIDLevelName(2), "Partially identified");
    EXPECT_EQ(vx::qvcharIDLevelName(3), "Barely identified");
    // Numbers outside 0 to 3 fall back to the text of level 3, whereas qvcharGetItemName calls
    // such an item unidentified.
    EXPECT_EQ(vx::qvcharIDLevelName(7), "Barely identified");
    EXPECT_EQ(vx::qvcharIDLevelName(-1), "Barely identified");
}

struct NameCase {
    std::string name;
    int row; // 1 wand (5 charges, cursed), 2 staff (no charges)
    int idLevel, alignment, charges;
    std::string expected;
};

class ItemNameTest : public ItemIdentificationTest, public testing::WithParamInterface<NameCase> {};

TEST_P(ItemNameTest, Name) {
    const auto& p = GetParam();
    EXPECT_EQ(vx::qvcharGetItemName(p.row, p.idLevel, p.alignment, p.charges), p.expected);
    EXPECT_TRUE(reports_.empty());
}

// At level 0 the text is built in the order name, alignment mark, charges, curse. A count of 0 is
// shown for the wand, whose kind has charges, but hidden for the staff; 12 is shown even for the
// staff, and -1 is hidden for the wand. From level 1 on the extras vanish, and the text coarsens
// from name to class to general class.
INSTANTIATE_TEST_SUITE_P(
    Names, ItemNameTest,
    testing::Values(NameCase{"CursedGoodWandWithCharges", 1, 0, 1, 3, "Wand (g) [3] (cursed)"},
                    NameCase{"NeutralMark", 1, 0, 2, 1, "Wand (n) [1] (cursed)"},
                    NameCase{"EvilMark", 1, 0, 3, 1, "Wand (e) [1] (cursed)"},
                    NameCase{"ChargesZeroOfAChargedKindShown", 1, 0, 0, 0, "Wand [0] (cursed)"},
                    NameCase{"ChargesMinusOneHidden", 1, 0, 0, -1, "Wand (cursed)"},
                    NameCase{"UnchargedKindZeroHidden", 2, 0, 0, 0, "Staff"},
                    NameCase{"UnchargedKindWithCharges", 2, 0, 1, 12, "Staff (g) [12]"},
                    NameCase{"MostlyOnlyTheName", 1, 1, 1, 3, "Wand"},
                    NameCase{"PartiallyTheClass", 1, 2, 1, 3, "Wands"},
                    NameCase{"BarelyTheGeneralClass", 1, 3, 1, 3, "Magic Items"},
                    NameCase{"BarelyStaff", 2, 3, 0, 0, "Arms"},
                    NameCase{"OtherLevelUnidentified", 1, 7, 1, 3, "Unidentified Item"},
                    NameCase{"NegativeLevelUnidentified", 1, -1, 1, 3, "Unidentified Item"},
                    NameCase{"RowZeroAlwaysItsName", 0, 3, 1, 3, "Fist"},
                    NameCase{"EmptySlot", -1, 0, 0, 0, ""}),
    vxtest::ParamName());

TEST_F(ItemIdentificationTest, BadMarkIsReported) {
    // Marks run from 0 to 3, so 4 fails. The answer is then an empty text, the same as for an
    // empty slot, and the report list is what tells them apart.
    EXPECT_EQ(vx::qvcharGetItemName(wand_, 0, 4, 0), "");
    EXPECT_EQ(vx::qvcharGetItemName(-2, 0, 0, 0), "");
    EXPECT_EQ(reports_,
              std::vector<std::string>{
                  "Error 'Subscript out of range' occurred in (VEXMOR)QVMainModule3:qvcharGetItemName!"});
}

// The need of a kind with damage modifier 0, level base 4 and level 31:
// CInt(0.3 x Log(5) x 31 + 25) = CInt(39.97) = 40. The member's skill is S/2 x Log(2)
// (best guild level 5), S the sum of Intelligence, Wisdom and their modifiers.
struct IDLevelCase {
    std::string name;
    std::int16_t attributeSum;
    std::int16_t expected;
};

class ItemIDLevelTest : public ItemIdentificationTest, public testing::WithParamInterface<IDLevelCase> {};

TEST_P(ItemIDLevelTest, Level) {
    const auto& p = GetParam();
    // The skill depends on the best guild level, so there must be a guild for level 5 to count in.
    AddGuild();
    auto& c = Member(0);
    c.Guilds[0].Level = 5;
    // Integer halving drops the remainder, so the second attribute takes the rest: 75 splits into
    // 37 and 38.
    c.Attributes[1] = static_cast<std::int16_t>(p.attributeSum / 2);
    c.Attributes[2] = static_cast<std::int16_t>(p.attributeSum - p.attributeSum / 2);
    vx::ItemRecord kind;
    kind.GuildLevelBase = 4;
    kind.Level = 31;
    EXPECT_EQ(vx::qvcharItemIDLevel(0, AddItem(kind)), p.expected);
}

// The level follows from the skill less the need of 40. About 15 or more short gives 3, from there
// to about 15 over gives 2, then 1, and about 25 over gives 0. The sums sit close to these steps:
// 24.95 is 15.05 short and gives 3, while 25.99 is 14.01 short and gives 2.
INSTANTIATE_TEST_SUITE_P(Skills, ItemIDLevelTest,
                         testing::Values(IDLevelCase{"Skill25", 72, 3},   // 24.95
                                         IDLevelCase{"Skill26", 75, 2},   // 25.99
                                         IDLevelCase{"Skill40", 115, 2},  // 39.86
                                         IDLevelCase{"Skill54", 156, 2},  // 54.07
                                         IDLevelCase{"Skill55", 159, 1},  // 55.11
                                         IDLevelCase{"Skill64", 185, 1},  // 64.12
                                         IDLevelCase{"Skill65", 188, 0}), // 65.16
                         vxtest::ParamName());

TEST_F(ItemIdentificationTest, LevelZeroKindNeedsTwentyFive) {
    vx::ItemRecord kind;
    // The logarithm is multiplied by the kind's level, so at level 0 the base of 9 and the
    // modifier of 3 drop out and the constant 25 remains.
    kind.GuildLevelBase = 9;
    kind.DamageModifier = 3;
    const int row = AddItem(kind);
    EXPECT_EQ(vx::qvcharItemIDLevel(0, row), 3) << "no skill: 25 short";
    AddGuild();
    Member(0).Guilds[0].Level = 5;
    Member(0).Attributes[1] = 36; // skill 12.48: 12.5 short
    EXPECT_EQ(vx::qvcharItemIDLevel(0, row), 2);
}

TEST_F(ItemIdentificationTest, KindWithoutALogarithmIsBarelyKnown) {
    vx::ItemRecord kind;
    // This modifier leaves the logarithm without a positive argument. The failure is answered with
    // 3, the least knowledge, and two calls leave one report.
    kind.DamageModifier = -1;
    kind.Level = 3;
    const int row = AddItem(kind);
    EXPECT_EQ(vx::qvcharItemIDLevel(0, row), 3);
    EXPECT_EQ(vx::qvcharItemIDLevel(0, row), 3);
    EXPECT_EQ(reports_.size(), 1u);
    // A row outside the table is not turned into a level: the error reaches the caller.
    EXPECT_THROW(vx::qvcharItemIDLevel(0, 99), vb::RuntimeError);
}

// Records what the grid is told, one line a call.
class FakeGrid : public vx::ItemGridWindow {
  public:
    explicit FakeGrid(bool bank, int top = 0, int visible = 8) : bank_(bank), top_(top), visible_(visible) {
        // -1 stands for no picture number. Both lists have one entry for each visible position,
        // and at() throws for a position outside them.
        pics.assign(static_cast<std::size_t>(visible), -1);
        hasPicture.assign(static_cast<std::size_t>(visible), false);
    }
    // Queries are not recorded, so the call list holds changes to the grid alone.
    bool IsBank() const override { return bank_; }
    int TopItemIndex() override { return top_; }
    int NumItemsVisible() override { return visible_; }
    int ItemPics(int p) override { return pics.at(static_cast<std::size_t>(p)); }
    void SetItemPics(int p, int v) override {
        pics.at(static_cast<std::size_t>(p)) = v;
        calls.push_back("SetItemPics " + std::to_string(p) + " " + std::to_string(v));
    }
    bool HasPicture(int p) override { return hasPicture.at(static_cast<std::size_t>(p)); }
    void ClearPicture(int p) override {
        hasPicture.at(static_cast<std::size_t>(p)) = false;
        calls.push_back("ClearPicture " + std::to_string(p));
    }
    bool LoadPicture(int p, const std::string& file) override {
        // Loading sets the picture flag but not the stored number. The code under test must call
        // SetItemPics as well, or the next draw would find a different number and load again.
        hasPicture.at(static_cast<std::size_t>(p)) = true;
        calls.push_back("LoadPicture " + std::to_string(p) + " " + file);
        return true;
    }
    void SetTag(int p, const std::string& tag) override {
        calls.push_back("Tag " + std::to_string(p) + " " + tag);
    }
    void SetBorderStyle(int p, int style) override {
        calls.push_back("Border " + std::to_string(p) + " " + std::to_string(style));
    }
    void SetVisible(int p, bool v) override {
        calls.push_back("Visible " + std::to_string(p) + " " + std::to_string(v));
    }
    void SetToolTip(int p, const std::string& text) override {
        calls.push_back("ToolTip " + std::to_string(p) + " " + text);
    }
    void SetSelectedItemLabel(const std::string& caption) override { calls.push_back("Label " + caption); }

    std::vector<std::string> calls;
    std::vector<int> pics;
    std::vector<bool> hasPicture;

  private:
    bool bank_;
    int top_, visible_;
};

TEST_F(ItemIdentificationTest, ShowInventorySlot) {
    auto& entry = Member(0).Inventory[2];
    entry.TableIndex = static_cast<std::int16_t>(wand_);
    entry.IDLevel = 0;
    entry.Alignment = 1;
    entry.Charges = 3;
    entry.Equipped = 1;
    FakeGrid grid(false);
    vx::qvcharShowItem(0, grid, 2);
    // The tag is INVIS while the slot is rebuilt and becomes ITEM once it is visible again. Slots
    // are shown counted from 1, hence the 3 for slot 2, and the border follows the Equipped value.
    EXPECT_EQ(grid.calls, (std::vector<std::string>{"Tag 2 INVIS", "Border 2 1", "LoadPicture 2 Wand.bmp",
                                                    "SetItemPics 2 2", "Visible 2 1", "Tag 2 ITEM",
                                                    "ToolTip 2 3. Wand (g) [3] (cursed)"}));
    EXPECT_EQ(env_.calls, std::vector<std::string>{"RefreshItemStoreInfo"});
}

TEST_F(ItemIdentificationTest, SamePictureNumberIsNotReloaded) {
    auto& c = Member(0);
    c.Inventory[0].TableIndex = static_cast<std::int16_t>(wand_);
    c.Inventory[0].IDLevel = 3;
    FakeGrid grid(false);
    vx::qvcharShowItem(0, grid, 0);
    // Clearing the calls leaves the stored number 2 and the picture flag in place, and the second
    // draw compares against those.
    grid.calls.clear();
    c.Inventory[0].TableIndex = static_cast<std::int16_t>(staff_); // picture 3 as well
    vx::qvcharShowItem(0, grid, 0);
    EXPECT_EQ(grid.calls, (std::vector<std::string>{"Tag 0 INVIS", "Border 0 0", "Visible 0 1", "Tag 0 ITEM",
                                                    "ToolTip 0 1. Arms"}));
    c.Inventory[0].TableIndex = static_cast<std::int16_t>(ring_);
    grid.calls.clear();
    vx::qvcharShowItem(0, grid, 0);
    // A load comes right after the Tag and Border calls, at index 2. The ring's 3 differs from the
    // stored 2, so its picture is loaded.
    EXPECT_EQ(grid.calls.at(2), "LoadPicture 0 Ring.bmp");
    // A control that lost its picture is loaded again.
    grid.hasPicture[0] = false;
    // The stored number still matches here, so the missing picture alone forces the load.
    grid.calls.clear();
    vx::qvcharShowItem(0, grid, 0);
    EXPECT_EQ(grid.calls.at(2), "LoadPicture 0 Ring.bmp");
}

TEST_F(ItemIdentificationTest, EmptyingABankSlotClearsItsGridPosition) {
    Member(0).BankItems[12].TableIndex = -1;
    FakeGrid grid(true, 10, 6);
    // The position is the slot less the top index, 12 - 10 = 2. It is prepared as if an item had
    // been drawn there, so that there is a picture to clear.
    grid.pics[2] = 2;
    grid.hasPicture[2] = true;
    vx::qvcharShowItem(0, grid, 12);
    EXPECT_EQ(grid.calls,
              (std::vector<std::string>{"Tag 2 INVIS", "Border 2 0", "ClearPicture 2", "SetItemPics 2 -1",
                                        "Visible 2 1", "Tag 2 BANK", "ToolTip 2 13. "}));
}

TEST_F(ItemIdentificationTest, NothingOutsideTheGridOrForAnotherCharacter) {
    MakeParty(2);
    FakeGrid grid(true, 10, 6);
    // With top 10 and six positions the grid shows slots 10 to 15, so 9 and 16 are just outside
    // and 15 is the last one inside.
    vx::qvcharShowItem(0, grid, 9);
    vx::qvcharShowItem(0, grid, 16);
    vx::qvcharShowItem(1, grid, 12); // not the shown character
    EXPECT_TRUE(grid.calls.empty());
    vx::qvcharShowItem(0, grid, 15);
    EXPECT_FALSE(grid.calls.empty());
}

TEST_F(ItemIdentificationTest, BadEntryKeepsTheInvisibleTag) {
    // Row 55 does not exist, so drawing stops after the border and the final tag is not reached.
    Member(0).Inventory[1].TableIndex = 55;
    FakeGrid grid(false);
    vx::qvcharShowItem(0, grid, 1);
    EXPECT_EQ(grid.calls, (std::vector<std::string>{"Tag 1 INVIS", "Border 1 0"}));
    EXPECT_EQ(reports_.size(), 1u);
}

TEST_F(ItemIdentificationTest, SelectedItemLabel) {
    auto& c = Member(0);
    c.Inventory[4].TableIndex = static_cast<std::int16_t>(staff_);
    c.Inventory[4].IDLevel = 1;
    // The same slot number holds different items in the two lists, and the grid's IsBank decides
    // which list is read.
    c.BankItems[4].TableIndex = static_cast<std::int16_t>(wand_);
    c.BankItems[4].IDLevel = 2;
    c.Inventory[5].TableIndex = -1;
    FakeGrid main(false);
    FakeGrid bank(true);
    vx::qvcharSelectItem(0, main, 4);
    vx::qvcharSelectItem(0, bank, 4);
    vx::qvcharSelectItem(0, main, 5);
    // -1 means no selection and blanks the label. Another negative slot is treated as an empty
    // one, so -3 + 1 is printed as -2.
    vx::qvcharSelectItem(0, main, -1);
    vx::qvcharSelectItem(0, main, -3);
    EXPECT_EQ(main.calls, (std::vector<std::string>{"Label 5. Staff", "Label 6. (empty)", "Label ",
                                                    "Label -2. (empty)"}));
    EXPECT_EQ(bank.calls, std::vector<std::string>{"Label 5. Wands"});
}

} // namespace
} // namespace rulestest
