/*
 * Checks how the attack and defence ratings are put together and at which level a guild next
 * raises them. The fixture gives one member neutral attributes and adds two guilds; each test
 * changes one source of the ratings, runs the rating rule in a mode and reads the two results from
 * the member. The modes differ in what they add: attributes alone, everything, or everything but
 * the attributes. A shared busy flag keeps the rating rule from being entered twice, and errors
 * end it early with a report.
 */
#include "client/rules/attack_defence.hpp"

#include "tests/client/rules/game_rules_fixture.hpp"
#include "tests/support/param_name.hpp"

namespace rulestest {
namespace {

class AttackDefenceTest : public GameRulesTest {
  protected:
    void SetUp() override {
        GameRulesTest::SetUp();
        // A value of 10 lies in the neutral band of each attribute that counts, so terms seen in a
        // test come only from what the test changes.
        MakeParty(1).Attributes = {10, 10, 10, 10, 10, 10};
        AddGuild();
        AddGuild();
    }
    // Equips an item kind with these bonuses in `slot` with alignment mark `mark`.
    static void Equip(int slot, std::int16_t attack, std::int16_t defence, std::int16_t mark) {
        vx::ItemRecord item;
        item.AttackBonus = attack;
        item.DefenceBonus = defence;
        auto& entry = Member(0).Inventory[static_cast<std::size_t>(slot)];
        // Each call adds a new item kind, so slots never share bonuses, and the slot refers to the
        // kind by its table row.
        entry.TableIndex = static_cast<std::int16_t>(AddItem(item));
        entry.Alignment = mark;
        entry.Equipped = 1;
    }
    static std::pair<float, float> Ratings(int mode) {
        // The results are valid only after a successful call, because a refused one leaves the old
        // ratings in place.
        EXPECT_TRUE(vx::qvcharSetAD(0, mode));
        return {Member(0).Attack, Member(0).Defence};
    }
};

TEST_F(AttackDefenceTest, NeutralBandsGiveTheBaseOnly) {
    // The base of 10 belongs to the other two modes; attributes alone start from 0.
    EXPECT_EQ(Ratings(vx::kAttributesOnly), std::make_pair(0.0f, 0.0f));
    EXPECT_EQ(Ratings(vx::kFullRatings), std::make_pair(10.0f, 10.0f));
    EXPECT_EQ(Ratings(vx::kParalysed), std::make_pair(10.0f, 10.0f));
}

struct AttributeCase {
    std::string name;
    std::size_t attribute;
    std::int16_t value;
    std::int16_t modifier;
    // The attribute term alone, without the base of 10.
    float expected;
};

class AttributeTermTest : public AttackDefenceTest, public testing::WithParamInterface<AttributeCase> {};

TEST_P(AttributeTermTest, AddsToBoth) {
    const auto& p = GetParam();
    Member(0).Attributes[p.attribute] = p.value;
    Member(0).AttributeModifiers[p.attribute] = p.modifier;
    EXPECT_EQ(Ratings(vx::kAttributesOnly), std::make_pair(p.expected, p.expected));
    EXPECT_EQ(Ratings(vx::kFullRatings), std::make_pair(p.expected + 10, p.expected + 10));
    // The paralysed mode leaves out the attribute term, so even a strong attribute changes
    // nothing.
    EXPECT_EQ(Ratings(vx::kParalysed), std::make_pair(10.0f, 10.0f));
}

// Strength and Dexterity fit two points for each step above 12 or below 8, and Intelligence and
// Wisdom one point for each step above 14 or below 8. The modifier is added before the band is
// applied: Strength 11 + 3 = 14 gives 4.
INSTANTIATE_TEST_SUITE_P(
    Attributes, AttributeTermTest,
    testing::Values(AttributeCase{"Strength15", 0, 15, 0, 6}, AttributeCase{"Strength5", 0, 5, 0, -6},
                    AttributeCase{"StrengthWithModifier", 0, 11, 3, 4},
                    AttributeCase{"Strength8IsNeutral", 0, 8, 0, 0},
                    AttributeCase{"Intelligence14IsNeutral", 1, 14, 0, 0},
                    AttributeCase{"Intelligence15", 1, 15, 0, 1}, AttributeCase{"Intelligence7", 1, 7, 0, -1},
                    AttributeCase{"Wisdom20", 2, 20, 0, 6}, AttributeCase{"Wisdom3", 2, 3, 0, -5},
                    AttributeCase{"Dexterity13", 5, 13, 0, 2}, AttributeCase{"Dexterity7", 5, 7, 0, -2},
                    AttributeCase{"Constitution18Counts0", 3, 18, 0, 0},
                    AttributeCase{"Charisma3Counts0", 4, 3, 0, 0}),
    vxtest::ParamName());

struct AlignmentCase {
    std::string name;
    std::int16_t characterAlignment;
    // One higher than the matching character alignment: 1 good, 2 neutral, 3 evil. 0 means no
    // mark, and a comparison without this shift would take a good item for a neutral one.
    std::int16_t mark;
    std::int16_t attackBonus, defenceBonus;
    // Includes the base of 10, so an attack bonus of 5 reads 15 in full, 12 when halved (2.5 to 2)
    // and 5 when reversed.
    float attack, defence; // mode 2, attributes neutral
};

class EquipmentTermTest : public AttackDefenceTest, public testing::WithParamInterface<AlignmentCase> {};

TEST_P(EquipmentTermTest, ByAlignmentMark) {
    const auto& p = GetParam();
    Member(0).Alignment = p.characterAlignment;
    Equip(4, p.attackBonus, p.defenceBonus, p.mark);
    EXPECT_EQ(Ratings(vx::kFullRatings), std::make_pair(p.attack, p.defence));
}

// Full for the own mark or none, halves (to even) for a neighbour, reversed for the opposite.
INSTANTIATE_TEST_SUITE_P(Items, EquipmentTermTest,
                         testing::Values(AlignmentCase{"GoodUnmarked", 0, 0, 5, 3, 15, 13},
                                         AlignmentCase{"GoodOwnMark", 0, 1, 5, 3, 15, 13},
                                         AlignmentCase{"GoodNeutralMarkHalves", 0, 2, 5, 3, 12, 12},
                                         AlignmentCase{"GoodEvilMarkReversed", 0, 3, 5, 3, 5, 7},
                                         AlignmentCase{"NeutralGoodMarkHalves", 1, 1, 5, 3, 12, 12},
                                         AlignmentCase{"NeutralEvilMarkHalves", 1, 3, 5, 3, 12, 12},
                                         AlignmentCase{"EvilGoodMarkReversed", 2, 1, 5, 3, 5, 7},
                                         // 7/2 = 3.5 gives 4, -3/2 = -1.5 gives -2, 1/2 gives 0.
                                         AlignmentCase{"HalvesToEvenUp", 0, 2, 7, -3, 14, 8},
                                         AlignmentCase{"HalfOfOneIsZero", 0, 2, 1, 1, 10, 10},
                                         AlignmentCase{"NegativeMarkCountsFull", 0, -1, 5, 3, 15, 13}),
                         vxtest::ParamName());

TEST_F(AttackDefenceTest, OnlyEquippedSlotsCount) {
    Equip(0, 5, 5, 0);
    // Slot 39 is the last one counted, so with slot 0 the attack is 10 + 5 + 2 = 17 and the
    // defence 10 + 5 + 1 = 16.
    Equip(39, 2, 1, 0);
    Equip(12, 100, 100, 0);
    Member(0).Inventory[12].Equipped = 0;
    Member(0).Inventory[40] = Member(0).Inventory[0]; // slot 40 is never read
    EXPECT_EQ(Ratings(vx::kFullRatings), std::make_pair(17.0f, 16.0f));
}

TEST_F(AttackDefenceTest, GuildGrantsTakeTheLargestOfEach) {
    Member(0).Guilds[0].GuildAttack = 3.5f;
    Member(0).Guilds[0].GuildDefence = 1;
    Member(0).Guilds[1].GuildAttack = 2;
    Member(0).Guilds[1].GuildDefence = 4;
    Member(0).Guilds[2].GuildAttack = 50; // beyond the guild count
    // The largest attack and the largest defence are found separately: 3.5 comes from guild 0 and
    // 4 from guild 1, and they are not added up.
    EXPECT_EQ(Ratings(vx::kFullRatings), std::make_pair(13.5f, 14.0f));
    Member(0).Guilds[0] = {};
    Member(0).Guilds[1].GuildAttack = -2;
    Member(0).Guilds[1].GuildDefence = -4;
    // The search for the largest grant starts at 0, so a member with only negative grants gets
    // none instead of losing points.
    EXPECT_EQ(Ratings(vx::kFullRatings), std::make_pair(10.0f, 10.0f)) << "negative grants never count";
}

TEST_F(AttackDefenceTest, ParalysedIsFullWithoutTheAttributes) {
    auto& c = Member(0);
    c.Attributes = {16, 3, 18, 10, 10, 14};
    Equip(2, 4, 6, 0);
    c.Guilds[0].GuildAttack = 1.25f;
    const auto full = Ratings(vx::kFullRatings);
    const auto attributes = Ratings(vx::kAttributesOnly);
    EXPECT_EQ(attributes, std::make_pair(11.0f, 11.0f)); // 8 - 5 + 4 + 4
    // Attack is 10 + 4 + 1.25 = 15.25 and defence 10 + 6 = 16. These values are exact as floats,
    // so plain equality holds.
    EXPECT_EQ(Ratings(vx::kParalysed),
              std::make_pair(full.first - attributes.first, full.second - attributes.second));
}

TEST_F(AttackDefenceTest, BusyRefusesAndLeavesTheRatings) {
    Member(0).Attack = 77;
    vx::SetADBusy() = true;
    EXPECT_FALSE(vx::qvcharSetAD(0, vx::kFullRatings));
    EXPECT_EQ(Member(0).Attack, 77.0f);
    // A refused call must not clear the flag, which belongs to the call that set it.
    EXPECT_TRUE(vx::SetADBusy());
    vx::SetADBusy() = false;
    EXPECT_TRUE(vx::qvcharSetAD(0, vx::kFullRatings));
    EXPECT_FALSE(vx::SetADBusy());
}

TEST_F(AttackDefenceTest, ABadItemEndsWithWhatWasAddedAndClearsTheFlag) {
    Member(0).Attributes[0] = 14; // + 4
    Equip(1, 3, 3, 0);
    auto& bad = Member(0).Inventory[5];
    // Slot 5 comes after slot 1, so the good item is already added when the bad row is met.
    bad.TableIndex = 999;
    bad.Equipped = 1;
    EXPECT_FALSE(vx::qvcharSetAD(0, vx::kFullRatings));
    // If the flag stayed set after an error, later calls would be refused.
    EXPECT_FALSE(vx::SetADBusy());
    // Strength gives 4 and the first item 3. The base of 10 is missing because the rule ends
    // before adding it, so these partial ratings must not be used as final ones.
    EXPECT_EQ(Member(0).Attack, 7.0f);
    EXPECT_EQ(reports_, std::vector<std::string>{
                            "Error 'Subscript out of range' occurred in (VEXMOR)QVMainModule:qvcharSetAD!"});
}

struct NextLevelCase {
    std::string name;
    int guild;
    // The level from which the schedule starts, and the level above which the result is stretched
    // by a tenth.
    std::int16_t growth, last;
    float interval;
    std::int16_t level;
    // 0 means no further step, as at or below the growth level. When the step itself rounds to 0,
    // as (4/2 + 4/18) / 5 = 0.44 does, the answer is simply the next level, 7 after 6.
    std::int16_t expected;
};

class NextADLevelTest : public AttackDefenceTest, public testing::WithParamInterface<NextLevelCase> {};

TEST_P(NextADLevelTest, Level) {
    const auto& p = GetParam();
    auto& g = Guild(p.guild);
    g.ADGrowthLevel = p.growth;
    g.ADLastLevel = p.last;
    g.ADInterval = p.interval;
    // For guild 1 with growth 10, interval 5 and level 11, the count starts at 10: (5 + 10/18) / 5
    // = 1.11 steps to 11, which is not above 11, and another step of 1 gives 12.
    EXPECT_EQ(vx::qvcharGetNextADLevel(p.guild, p.level), p.expected);
    EXPECT_TRUE(reports_.empty());
}

// t = CInt((growth/2 + v/18) / (e + interval)), v += t until above the level.
INSTANTIATE_TEST_SUITE_P(
    Schedule, NextADLevelTest,
    testing::Values(NextLevelCase{"AtGrowthLevelNoStep", 1, 10, 50, 5, 10, 0},
                    NextLevelCase{"Level11", 1, 10, 50, 5, 11, 12},
                    NextLevelCase{"Level12", 1, 10, 50, 5, 12, 13},
                    NextLevelCase{"IntervalTwo", 1, 10, 50, 2, 20, 22}, // steps 13, 16, 19, 22
                    NextLevelCase{"NoPassAddsAnything", 1, 4, 50, 5, 6, 7},
                    NextLevelCase{"StretchedAboveLastLevel", 1, 10, 11, 5, 12, 14}, // 13 x 1.1 = 14.3
                    // (18/2 + 18/18) / 4 = 2.5 steps by 2, not 3: 20.
                    NextLevelCase{"StepHalfRoundsToEven", 1, 18, 50, 4, 19, 20},
                    // Guild 0 divides by 3 more: (5 + v/18) / 5 steps by 1, where guild 1 reaches 22.
                    NextLevelCase{"GuildZeroDivisorLarger", 0, 10, 50, 2, 20, 21},
                    NextLevelCase{"BelowGrowthStretchedStaysZero", 1, 10, 2, 5, 5, 0}),
    vxtest::ParamName());

TEST_F(AttackDefenceTest, ZeroDivisorIsReportedOnce) {
    Guild(1).ADGrowthLevel = 2;
    // Guild 1 adds nothing to the interval, so 0 makes the divisor 0; guild 0, with its extra 3,
    // would not fail here.
    Guild(1).ADInterval = 0;
    EXPECT_EQ(vx::qvcharGetNextADLevel(1, 5), 0);
    EXPECT_EQ(vx::qvcharGetNextADLevel(1, 5), 0);
    EXPECT_EQ(reports_,
              std::vector<std::string>{
                  "Error 'Division by zero' occurred in (VEXMOR)QVMainModule:qvcharGetNextADLevel!"});
}

} // namespace
} // namespace rulestest
