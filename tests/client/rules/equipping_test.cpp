/*
 * Checks how items are put on, taken off and dropped when the character no longer qualifies for
 * them. A test makes item kinds, gives them to slots of a member and then mostly calls
 * qvcharEquipItem, which toggles: called on a slot whose item is off it puts the item on, called
 * again it tries to take it off. Results are read from the character record and from the message
 * log, the call journal and the error reports that the fixture collects. Alignment decides both
 * how much of an item's modifiers counts and whether the item sticks, so the relation function has
 * a test of its own.
 */
#include "client/rules/equipping.hpp"

#include "client/rules/item_identification.hpp"
#include "tests/client/rules/party_fixture.hpp"
#include "tests/support/param_name.hpp"

namespace rulestest {
namespace {

// Starts with a party of one because the messages then speak to "You"; a test that expects the
// character's name in the text makes a party of two.
class EquippingTest : public PartyRulesTest {
  protected:
    void SetUp() override {
        PartyRulesTest::SetUp();
        MakeUsableParty(1);
    }
    // Copies the lines logged after a remembered log size, so a test can compare just what one
    // call added. The argument must not exceed the present size, or the start iterator would lie
    // past the end.
    std::vector<std::string> LogSince(std::size_t from) const {
        return {fake_log().begin() + static_cast<long>(from), fake_log().end()};
    }
    const std::vector<std::string>& fake_log() const { return party_.log; }
};

// One pairing of item and character alignment. Marks run one above alignments, with 0 for
// unaligned: mark 2 against alignment 1 is a match, mark 3 against alignment 0 is two steps apart.
// A match adds the modifiers whole, one step adds half rounded down (3 gives 1, -3 gives -2), two
// steps add them negated and make the item stick.
struct RelationCase {
    std::string name;
    int mark;                          // the slot's alignment mark
    int alignment;                     // the character's
    std::array<std::int16_t, 2> added; // what equipping adds for modifiers 3 and -3
    bool stuck;
    float levitate; // the item's Levitate 2 counts only when it is of no or the own alignment
};

class EquipRoundTrip : public EquippingTest, public testing::WithParamInterface<RelationCase> {};

// The modifiers start at 1 and 2 instead of 0, so the test shows that equipping adds to what is
// there and that unequipping subtracts the same amount. With a neighbouring item they go from 1
// and 2 to 2 and 0, then back.
TEST_P(EquipRoundTrip, EquipThenUnequipRestoresTheModifiers) {
    const auto& p = GetParam();
    auto ring = Kind("Ring");
    ring.StatModifiers = {3, -3, 0, 0, 0, 0, 0};
    ring.Specials[0] = 2;
    const int row = AddItem(ring);
    auto& c = Member(0);
    c.Alignment = static_cast<std::int16_t>(p.alignment);
    c.AttributeModifiers = {1, 2, 0, 0, 0, 0, 0};
    // A copy, not a reference: c changes in place during both calls, and the comparison needs the
    // values from before them.
    const auto before = c.AttributeModifiers;
    Give(0, 0, row).Alignment = static_cast<std::int16_t>(p.mark);

    vx::qvcharEquipItem(0, 0);
    EXPECT_EQ(c.Inventory[0].Equipped, 1);
    EXPECT_EQ(c.AttributeModifiers[0], before[0] + p.added[0]);
    EXPECT_EQ(c.AttributeModifiers[1], before[1] + p.added[1]);
    // Cursed in the slot is the sticking state while worn. The kind itself is not cursed here, so
    // a nonzero value comes from the alignment alone.
    EXPECT_EQ(c.Inventory[0].Cursed != 0, p.stuck);
    EXPECT_EQ(c.EquippedByClass[1], 1);
    EXPECT_EQ(c.Specials[0], p.levitate);
    // The item's special 0 shows up as condition 3 as well, and both must follow the item on and
    // off.
    EXPECT_EQ(c.Conditions[3], p.levitate);

    vx::qvcharEquipItem(0, 0, p.stuck); // a stuck item only comes off by force
    EXPECT_EQ(c.Inventory[0].Equipped, 0);
    EXPECT_EQ(c.AttributeModifiers, before);
    EXPECT_EQ(c.Inventory[0].Cursed, 0);
    EXPECT_EQ(c.EquippedByClass[1], 0);
    EXPECT_EQ(c.Specials[0], 0.0f) << "the specials are rebuilt without the item";
    EXPECT_EQ(c.Conditions[3], 0.0f);
    EXPECT_TRUE(reports_.empty());
}

INSTANTIATE_TEST_SUITE_P(Relations, EquipRoundTrip,
                         testing::ValuesIn(std::vector<RelationCase>{
                             {"Unaligned", 0, 2, {3, -3}, false, 2},
                             {"OwnAlignment", 2, 1, {3, -3}, false, 2},
                             {"GoodItemNeutralCharacter", 1, 1, {1, -2}, false, 0},
                             {"NeutralItemGoodCharacter", 2, 0, {1, -2}, false, 0},
                             {"EvilItemNeutralCharacter", 3, 1, {1, -2}, false, 0},
                             {"GoodItemEvilCharacter", 1, 2, {-3, 3}, true, 0},
                             {"EvilItemGoodCharacter", 3, 0, {-3, 3}, true, 0},
                         }),
                         vxtest::ParamName());

// The first argument is the item's mark, the second the character's alignment. Mark 2 stands for
// alignment 1, so alignments 0 and 2 are both one step from it, while mark 1 stands for 0 and is
// two steps from 2.
TEST(ItemAlignmentRelation, FollowsTheDistanceOfTheAlignments) {
    using R = vx::AlignmentRelation;
    EXPECT_EQ(vx::ItemAlignmentRelation(0, 2), R::Matching);
    EXPECT_EQ(vx::ItemAlignmentRelation(2, 1), R::Matching);
    EXPECT_EQ(vx::ItemAlignmentRelation(2, 0), R::Neighbouring);
    EXPECT_EQ(vx::ItemAlignmentRelation(2, 2), R::Neighbouring);
    EXPECT_EQ(vx::ItemAlignmentRelation(1, 2), R::Opposite);
}

// Given with 2 as its last argument the cursed ring goes on without a question; the next test
// gives 0 and does get a box.
TEST_F(EquippingTest, AnUnidentifiedCursedItemAsksNothingAndSticksUntilForced) {
    auto ring = Kind("Cursed Ring");
    ring.Cursed = 1;
    const int row = AddItem(ring);
    Give(0, 4, row, 2);
    vx::qvcharEquipItem(0, 4);
    auto& e = Member(0).Inventory[4];
    EXPECT_EQ(e.Equipped, 1);
    EXPECT_EQ(e.Cursed, 1);
    // The rfind from position 0 is a prefix test: no journal entry may begin with "Box".
    EXPECT_TRUE(std::none_of(party_.calls.begin(), party_.calls.end(),
                             [](const std::string& c) { return c.rfind("Box", 0) == 0; }));

    const auto logged = party_.log.size();
    vx::qvcharEquipItem(0, 4);
    EXPECT_EQ(e.Equipped, 1);
    EXPECT_EQ(LogSince(logged), std::vector<std::string>{"Cannot unequip!  Item is cursed!"});

    // The forced call takes the ring off and also clears the slot's sticking state, although the
    // kind stays cursed.
    vx::qvcharEquipItem(0, 4, true);
    EXPECT_EQ(e.Equipped, 0);
    EXPECT_EQ(e.Cursed, 0);
}

// The same slot is tried with two answers: after 7 the item stays off, after 6 it goes on. Once on
// it sticks like a cursed item, but the refusal names the alignment as its reason.
TEST_F(EquippingTest, AnIdentifiedOppositeItemAsksAndSticksByAlignment) {
    const int row = AddItem(Kind("Holy Ring"));
    Member(0).Alignment = 2;
    auto& e = Give(0, 1, row, 0);
    e.Alignment = 1;

    party_.boxAnswer = 7;
    vx::qvcharEquipItem(0, 1);
    EXPECT_EQ(e.Equipped, 0);
    // Stops the test here if nothing was journalled, since back() on an empty vector is undefined.
    ASSERT_FALSE(party_.calls.empty());
    EXPECT_EQ(party_.calls.back(),
              "Box 36 Equip Item?: This item is not of your alignment!  Are you sure you want to Equip it?");

    party_.boxAnswer = 6;
    vx::qvcharEquipItem(0, 1);
    EXPECT_EQ(e.Equipped, 1);
    EXPECT_EQ(e.Cursed, 1);
    vx::qvcharEquipItem(0, 1);
    EXPECT_EQ(e.Equipped, 1);
    EXPECT_EQ(party_.log.back(), "Cannot unequip!  Item is attached due to alignment!");
}

// WieldedItem holds item table rows, with -1 for a free place. Taking off the sword frees place 0
// and leaves the dagger in place 1, so the axe must go into place 0 and the pair is not shifted.
TEST_F(EquippingTest, WieldedItemsFillTheFirstFreeReference) {
    vx::Tables().data.ItemCategoryTable[0].Parent = -1;
    const int sword = AddItem(Kind("Sword", 0));
    const int dagger = AddItem(Kind("Dagger", 0));
    const int axe = AddItem(Kind("Axe", 0));
    Give(0, 0, sword);
    Give(0, 1, dagger);
    Give(0, 2, axe);
    auto& c = Member(0);
    vx::qvcharEquipItem(0, 0);
    vx::qvcharEquipItem(0, 1);
    EXPECT_EQ(c.WieldedItem, (std::array<std::int16_t, 2>{static_cast<std::int16_t>(sword),
                                                          static_cast<std::int16_t>(dagger)}));
    vx::qvcharEquipItem(0, 0);
    EXPECT_EQ(c.WieldedItem[0], -1);
    vx::qvcharEquipItem(0, 2);
    EXPECT_EQ(c.WieldedItem[0], axe);
    EXPECT_EQ(c.HandsInUse, 0); // the kinds take no hands
}

// The amulet needs 10 in stat 0 and the ring takes 2 away. The fixture's default must therefore
// satisfy 10 before the ring and fall short of it afterwards.
TEST_F(EquippingTest, LoweringAStatUnequipsTheItemsThatNeedIt) {
    auto amulet = Kind("Amulet");
    amulet.StatRequirements[0] = 10;
    const int needsStrength = AddItem(amulet);
    auto curse = Kind("Heavy Ring");
    curse.StatModifiers[0] = -2;
    const int weakening = AddItem(curse);
    Give(0, 0, needsStrength, 0);
    Give(0, 1, weakening, 2);
    vx::qvcharEquipItem(0, 0);
    ASSERT_EQ(Member(0).Inventory[0].Equipped, 1);

    const auto logged = party_.log.size();
    vx::qvcharEquipItem(0, 1);
    EXPECT_EQ(Member(0).Inventory[0].Equipped, 0);
    EXPECT_EQ(Member(0).Inventory[1].Equipped, 1);
    const auto lines = LogSince(logged);
    // Exactly two lines, in this order: the item that was lost, then the explanation. The size is
    // asserted first because both lines are indexed below.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "You can no longer use your " + vx::qvcharGetItemName(needsStrength, 0, 0, 0) + "!");
    EXPECT_EQ(lines[1].rfind("Equipping that item lowered one or more of your stats", 0), 0u);
}

// The worn and stuck state is written straight into the slot, because the check is under test and
// not the equipping. The item fails its requirement of 12 but cannot come off, and the check still
// answers true and logs the refusal before the loss.
TEST_F(EquippingTest, AFailingStuckItemStaysAndIsStillReported) {
    MakeUsableParty(2);
    auto ring = Kind("Cursed Ring");
    ring.Cursed = 1;
    ring.StatRequirements[0] = 12;
    const int row = AddItem(ring);
    auto& e = Give(0, 3, row, 2);
    e.Equipped = 1;
    e.Cursed = 1;
    EXPECT_TRUE(vx::qvcharCheckItems(0, true));
    EXPECT_EQ(e.Equipped, 1);
    const auto& log = party_.log;
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], "Cannot unequip!  Item is cursed!");
    EXPECT_EQ(log.back(), "\"Arin\" can no longer use their " + vx::qvcharGetItemName(row, 2, 0, 0) + "!");
}

TEST_F(EquippingTest, CheckingWithNothingEquippedAnswersFalseSilently) {
    Give(0, 0, AddItem(Kind("Ring")));
    EXPECT_FALSE(vx::qvcharCheckItems(0, true));
    EXPECT_TRUE(party_.log.empty());
}

// Compares the whole call journal, so the order and the number of refreshes are part of what is
// fixed here. Of the ratings 13 and 12, the ring gives 3 and 2, which leaves 10 for each.
TEST_F(EquippingTest, EquippingRebuildsSpecialsAndRatingsAndRefreshesThePanes) {
    party_.inPlay = true;
    Member(0).Conditions[2] = 5; // paralysed: ratings without the attributes
    Member(0).Attributes[0] = 14;
    auto ring = Kind("Ring");
    ring.AttackBonus = 3;
    ring.DefenceBonus = 2;
    ring.Specials[1] = 4;     // Invisible
    ring.Resistances[0] = 30; // above the race's none
    Give(0, 6, AddItem(ring));
    vx::qvcharEquipItem(0, 6);
    EXPECT_EQ(Member(0).Specials[1], 4.0f);
    EXPECT_EQ(Member(0).Conditions[4], 4.0f);
    EXPECT_EQ(Member(0).Resistances[0], 30);
    EXPECT_FLOAT_EQ(Member(0).Attack, 13.0f);
    EXPECT_FLOAT_EQ(Member(0).Defence, 12.0f);
    // The rebuilt specials refresh their pane and the active character's sight, then the item's.
    EXPECT_EQ(party_.calls,
              (std::vector<std::string>{"RefreshStats 1 12", "QVSetCharSight 0", "QVSetHeightOffset 0",
                                        "ShowItem 0 6", "RefreshStats 0 8", "RefreshStats 0 11",
                                        "RefreshStats 0 12"}));
}

// Three slots are tried: an item whose category has parent 0, an empty slot and an index out of
// range. Each must return without a call to the services and without an error report.
TEST_F(EquippingTest, SlotsThatCannotBeEquippedAreLeftAlone) {
    vx::Tables().data.ItemCategoryTable[1].Parent = 0;
    const int row = AddItem(Kind("Stone"));
    Give(0, 0, row);
    vx::qvcharEquipItem(0, 0);
    vx::qvcharEquipItem(0, 1);  // empty
    vx::qvcharEquipItem(0, 40); // outside the slots
    EXPECT_EQ(Member(0).Inventory[0].Equipped, 0);
    EXPECT_TRUE(party_.calls.empty());
    EXPECT_TRUE(reports_.empty());
}

} // namespace
} // namespace rulestest
