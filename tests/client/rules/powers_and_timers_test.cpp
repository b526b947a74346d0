/*
 * Checks how a member's specials, resistances, abilities, light and conditions are rebuilt from
 * race, equipped items and spells, and how long breath lasts. Tests write the source layers
 * straight into the member and the rules tables, call qvcharGetSpecial and read the combined
 * values. Nothing is updated on its own: after a layer changes, the call has to be made again.
 * qvcharResetSpecial strips the spell layers and leaves what race and items give. Window and view
 * calls land in `env_.calls` and `fake_.calls`, two separate lists, so order can be compared
 * within one list but not across them.
 */
#include "client/rules/powers_and_timers.hpp"

#include "tests/client/rules/game_rules_fixture.hpp"

namespace rulestest {
namespace {

// Both members are of race 1, so its Fire 20, Breathing 3 and Sight 1.5 are the floor under the
// item and spell layers in these tests.
class SpecialsTest : public GameRulesTest {
  protected:
    void SetUp() override {
        GameRulesTest::SetUp();
        auto& race = vx::RulesData().RaceTable[1];
        race.Resistance[0] = 20; // Fire
        race.Ability[7] = 3;     // Breathing
        race.Ability[8] = 1.5f;  // Sight
        MakeParty(2);
        Member(0).Race = 1;
        Member(1).Race = 1;
        // This number comes back as the group in the "monShowMonsters 6" call.
        Member(0).CellGroup = 6;
    }
    // Equips in `slot` of member 0 an item kind shaped by `build`.
    template <class Build> static void Equip(int slot, Build build, std::int16_t mark = 0) {
        vx::ItemRecord item;
        // `build` gets a blank record and sets the fields its test cares about; the rest stay at
        // their defaults.
        build(item);
        auto& entry = Member(0).Inventory[static_cast<std::size_t>(slot)];
        entry.TableIndex = static_cast<std::int16_t>(AddItem(item));
        entry.Equipped = 1;
        // The mark ties an item to an alignment; the default 0 leaves it unmarked.
        entry.Alignment = mark;
    }
};

// Stands in for a companion when breath is asked for or set. A type of -1 means no companion kind,
// and `breathing` stays at -1 until SetBreathing is called.
class Companion : public vx::CompanionBreath {
  public:
    explicit Companion(std::int16_t type) : type_(type) {}
    std::int16_t CompType() const override { return type_; }
    void SetBreathing(float ticks) override { breathing = ticks; }
    float breathing = -1;

  private:
    std::int16_t type_;
};

TEST_F(SpecialsTest, ItemLevitationGrantsTheConditionWhileEquipped) {
    Equip(2, [](vx::ItemRecord& i) { i.Specials[0] = 5; });
    vx::qvcharGetSpecial(0);
    EXPECT_EQ(Member(0).Specials[0], 5.0f);
    EXPECT_EQ(Member(0).Conditions[3], 5.0f);
    // Taking the item off changes nothing until the next rebuild, which then drops both the
    // special and the condition that came from it.
    Member(0).Inventory[2].Equipped = 0;
    vx::qvcharGetSpecial(0);
    EXPECT_EQ(Member(0).Specials[0], 0.0f);
    EXPECT_EQ(Member(0).Conditions[3], 0.0f);
    EXPECT_TRUE(reports_.empty());
}

// The layers are not added up; the largest value wins, element by element. Special 0 has item 5
// and spell 8 and ends at 8, special 1 has item 4 and spell 2 and ends at 4.
TEST_F(SpecialsTest, LayersTakeTheLargest) {
    auto& c = Member(0);
    Equip(0, [](vx::ItemRecord& i) {
        i.Specials[0] = 5;
        i.Specials[1] = 4;
        i.Resistances[0] = 30;
        i.Resistances[1] = 10;
    });
    c.SpellSpecials[0] = 8; // spell above the item
    c.SpellSpecials[1] = 2; // spell below the item
    c.SpellResistances[0] = 25;
    c.SpellResistances[2] = 15;
    c.SpellAbilities[7] = 2;  // below the race's 3
    c.SpellAbilities[8] = 4;  // above the race's 1.5
    c.SpellAbilities[9] = 99; // not an ability kind
    vx::qvcharGetSpecial(0);
    EXPECT_EQ(c.Specials[0], 8.0f);
    EXPECT_EQ(c.Conditions[3], 8.0f);
    EXPECT_EQ(c.Specials[1], 4.0f);
    EXPECT_EQ(c.Conditions[4], 4.0f);
    EXPECT_EQ(c.Resistances[0], 30) << "item 30 above race 20 and spell 25";
    EXPECT_EQ(c.Resistances[1], 10);
    EXPECT_EQ(c.Resistances[2], 15);
    EXPECT_EQ(c.Abilities[7], 3.0f);
    EXPECT_EQ(c.Abilities[8], 4.0f);
    // Element 9 lies past the ability kinds 0 to 8, so the 99 planted in the spell layer is not
    // carried over.
    EXPECT_EQ(c.Abilities[9], 0.0f);
}

TEST_F(SpecialsTest, RaceItemAndSpellFireResistance) {
    auto& c = Member(0);
    Equip(0, [](vx::ItemRecord& i) { i.Resistances[0] = 10; });
    vx::qvcharGetSpecial(0);
    EXPECT_EQ(c.Resistances[0], 20);
    // An item that does not beat the race is left out of the item layer: 10 against 20 stores 0,
    // not 10.
    EXPECT_EQ(c.ItemResistances[0], 0);
    // Changes the item kind and not the inventory entry; the rebuild reads the table again, so the
    // worn item now gives 30.
    vx::RulesData().ItemTable[1].Resistances[0] = 30;
    vx::qvcharGetSpecial(0);
    EXPECT_EQ(c.Resistances[0], 30);
    c.SpellResistances[0] = 40;
    vx::qvcharGetSpecial(0);
    EXPECT_EQ(c.Resistances[0], 40);
}

TEST_F(SpecialsTest, EachGrantingSpecialSetsItsCondition) {
    auto& c = Member(0);
    // Pairs of special and condition index. They do not run in parallel: special 2 sets condition
    // 6 and special 3 sets condition 5.
    const std::array<std::pair<std::size_t, std::size_t>, 6> grants = {
        {{0, 3}, {1, 4}, {2, 6}, {3, 5}, {13, 7}, {14, 8}}};
    for (const auto& [special, condition] : grants) {
        // Both arrays are emptied per pair, or the grant of the round before would show up among
        // the ten conditions checked below.
        c.SpellSpecials = {};
        c.Conditions = {};
        c.SpellSpecials[special] = 6;
        vx::qvcharGetSpecial(0);
        for (std::size_t k = 0; k < c.Conditions.size(); ++k)
            EXPECT_EQ(c.Conditions[k], k == condition ? 6.0f : 0.0f) << special << " " << k;
    }
    c.SpellSpecials = {};
    c.SpellSpecials[4] = 3; // Critical Hit grants nothing
    vx::qvcharGetSpecial(0);
    EXPECT_EQ(c.Specials[4], 3.0f);
    EXPECT_EQ(c.Conditions, (std::array<float, 10>{}));
}

TEST_F(SpecialsTest, RebuildKeepsPoisonDiseaseParalysisAndElementNine) {
    auto& c = Member(0);
    c.Conditions = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    vx::qvcharGetSpecial(0);
    // Elements 3 to 8 are the ones that specials grant, so without a grant they fall to 0; 0 to 2
    // and 9 have other sources and are left alone.
    EXPECT_EQ(c.Conditions, (std::array<float, 10>{1, 2, 3, 0, 0, 0, 0, 0, 0, 10}));
}

TEST_F(SpecialsTest, LightFromTheSpellWhenBrighter) {
    auto& c = Member(0);
    vx::qvcharGetSpecial(0);
    // With no spell the light is 3. A spell of 6 replaces it and a spell of 2 does not, as the
    // brighter of the two counts.
    EXPECT_EQ(c.LightLevel, 3);
    c.SpellLight = 6;
    vx::qvcharGetSpecial(0);
    EXPECT_EQ(c.LightLevel, 6);
    c.SpellLight = 2;
    vx::qvcharGetSpecial(0);
    EXPECT_EQ(c.LightLevel, 3);
    c.SpellLight = 6;
    // Clears the spell light first and then works the level out again, which is why it is back at
    // 3.
    vx::qvcharResetSpecial(0);
    EXPECT_EQ(c.LightLevel, 3);
    EXPECT_EQ(c.SpellLight, 0);
}

// Specials and resistances of several items combine differently. For specials the higher slot
// overwrites, so 2 from slot 7 replaces 5 from slot 3; a resistance counts if it beats the race's
// 25, so 30 is kept and 20 is dropped.
TEST_F(SpecialsTest, ItemLayers) {
    auto& c = Member(0);
    vx::RulesData().RaceTable[1].Resistance[4] = 25;
    Equip(3, [](vx::ItemRecord& i) {
        i.Specials[6] = 5;
        i.Resistances[4] = 20;
    });
    Equip(7, [](vx::ItemRecord& i) {
        i.Specials[6] = 2;
        i.Resistances[4] = 30;
    });
    vx::qvcharEquipItemSpecial(0);
    EXPECT_EQ(c.ItemSpecials[6], 2.0f) << "a later slot overwrites";
    EXPECT_EQ(c.ItemResistances[4], 30);
    c.Inventory[7].Equipped = 0;
    vx::qvcharEquipItemSpecial(0);
    EXPECT_EQ(c.ItemSpecials[6], 5.0f);
    EXPECT_EQ(c.ItemResistances[4], 0) << "20 does not beat the race's 25";
}

TEST_F(SpecialsTest, ItemsOfAnotherAlignmentGiveNothing) {
    auto& c = Member(0);
    // Items use a scale one higher than members: alignment 1 goes with mark 2, so just the third
    // item gives its special.
    c.Alignment = 1;
    Equip(
        0, [](vx::ItemRecord& i) { i.Specials[2] = 4; }, 1); // Good
    Equip(
        1, [](vx::ItemRecord& i) { i.Specials[3] = 4; }, 3); // Evil
    Equip(
        2, [](vx::ItemRecord& i) { i.Specials[5] = 4; }, 2); // Neutral, its own
    vx::qvcharGetSpecial(0);
    EXPECT_EQ(c.Specials[2], 0.0f);
    EXPECT_EQ(c.Specials[3], 0.0f);
    EXPECT_EQ(c.Specials[5], 4.0f);
}

TEST_F(SpecialsTest, ScreensAndViewAreToldInPlay) {
    fake_.inPlay = true;
    fake_.monsters = 2;
    // The stat page is redrawn here because member 0 is active and page 1 is showing; the monsters
    // are redrawn because the group has some.
    env_.statButton = 1;
    Equip(0, [](vx::ItemRecord& i) { i.Resistances[3] = 5; });
    vx::Party().ActiveCharacter = 0;
    vx::qvcharGetSpecial(0);
    EXPECT_EQ(env_.calls, (std::vector<std::string>{"ActivateDataSection 0 1", "monShowMonsters 6",
                                                    "QVSetCharSight 0", "QVSetHeightOffset 0"}));
    EXPECT_EQ(fake_.calls, std::vector<std::string>{"RefreshStats 1 12"});

    env_.calls.clear();
    fake_.calls.clear();
    fake_.monsters = 0;
    env_.statButton = 0;
    // The stats are still refreshed, with the same arguments as for member 0, but the page,
    // monsters and view are left alone.
    vx::qvcharGetSpecial(1); // not the active character, no resistance from items
    EXPECT_TRUE(env_.calls.empty());
    EXPECT_EQ(fake_.calls, std::vector<std::string>{"RefreshStats 1 12"});

    fake_.calls.clear();
    // Out of play the rebuild tells no window at all.
    fake_.inPlay = false;
    vx::qvcharGetSpecial(1);
    EXPECT_TRUE(fake_.calls.empty());
}

TEST_F(SpecialsTest, ResetStripsSpellAndTemporaryLayers) {
    auto& c = Member(0);
    Equip(0, [](vx::ItemRecord& i) {
        i.Specials[1] = 3;
        i.Resistances[0] = 50;
    });
    // Element 2, paralysis, is 0 on purpose: a positive value would put a monParalyzeCharacter
    // call in front of the list compared at the end.
    c.Conditions = {1, 2, 0, 4, 5, 6, 7, 8, 9, 10};
    c.SpellSpecials.fill(9);
    c.SpellResistances.fill(9);
    c.SpellAbilities.fill(9);
    c.Reserved8352.fill(9);
    c.Reserved8700.fill(9);
    c.AbilityTimers[7] = 30;
    c.SpellLight = 8;
    vx::qvcharResetSpecial(0);
    EXPECT_EQ(c.Conditions, (std::array<float, 10>{0, 0, 0, 0, 3, 0, 0, 0, 0, 10}))
        << "the item's Invisible comes back, element 9 stays";
    EXPECT_EQ(c.Specials[1], 3.0f);
    EXPECT_EQ(c.Resistances[0], 50);
    for (std::size_t i = 0; i <= 15; ++i) {
        EXPECT_EQ(c.SpellSpecials[i], 0.0f) << i;
        EXPECT_EQ(c.Reserved8700[i], 0.0f) << i;
    }
    // Clearing covers elements 0 to 15; the 9 in element 16 marks where it stops. The same is
    // checked for abilities, which are cleared from 0 to 8.
    EXPECT_EQ(c.SpellSpecials[16], 9.0f);
    for (std::size_t i = 0; i <= 10; ++i) {
        EXPECT_EQ(c.SpellResistances[i], 0) << i;
        EXPECT_EQ(c.Reserved8352[i], 0) << i;
    }
    for (std::size_t i = 0; i <= 8; ++i)
        EXPECT_EQ(c.SpellAbilities[i], 0.0f) << i;
    EXPECT_EQ(c.SpellAbilities[9], 9.0f);
    // The breath timer is not a spell layer, so it keeps its 30, and the gauge is set from it.
    EXPECT_EQ(c.AbilityTimers[7], 30.0f);
    EXPECT_EQ(env_.calls,
              (std::vector<std::string>{"QVSetCharSight 0", "QVSetHeightOffset 0", "BreathingGaugeTag 30"}))
        << "the active character's view, then the gauge";
}

TEST_F(SpecialsTest, ResetEndsAParalysisFirst) {
    Member(1).Conditions[2] = 4;
    vx::qvcharResetSpecial(1);
    // Stops the test here when nothing was logged, because front() on an empty vector is
    // undefined.
    ASSERT_FALSE(env_.calls.empty());
    // The paralysis is ended through the environment before the other calls; being first in the
    // list proves the order.
    EXPECT_EQ(env_.calls.front(), "monParalyzeCharacter 1 1 0");
    EXPECT_EQ(Member(1).Conditions[2], 0.0f);
}

TEST_F(SpecialsTest, ResetWithoutMonsterCombatIsReported) {
    vx::InstallService<vx::RulesEnvironment>(nullptr);
    Member(1).Conditions[2] = 4;
    Member(1).SpellLight = 5;
    vx::qvcharResetSpecial(1);
    // The check for the service comes before any stripping, so a failed reset leaves the member as
    // it was and not half cleared.
    EXPECT_EQ(Member(1).SpellLight, 5) << "nothing stripped";
    EXPECT_EQ(reports_, std::vector<std::string>{"Error 'Monster combat is not available' occurred in "
                                                 "(VEXMOR)QVMainModule2:qvcharResetSpecial!"});
}

TEST_F(SpecialsTest, BreathingTime) {
    // Carries the race's Breathing 3 into the member's abilities, from which the 30 below is
    // worked out, ten for each point.
    vx::qvcharGetSpecial(0);
    EXPECT_EQ(vx::QVGetBreathingTime(0), 30.0f);
    AddMonster(5, 7);
    AddMonster(6, 10);
    const Companion leveled(1);
    const Companion none(-1);
    EXPECT_EQ(vx::QVGetBreathingTime(0, &leveled), 2.5f);
    EXPECT_EQ(vx::QVGetBreathingTime(0, &none), 0.0f);
    const Companion missing(9);
    EXPECT_EQ(vx::QVGetBreathingTime(0, &missing), 0.0f);
    // Type -1 and type 9 both give 0, yet there is a single report in total: having no companion
    // kind is an ordinary case, a type without a monster is an error.
    EXPECT_EQ(reports_.size(), 1u);
}

TEST_F(SpecialsTest, SettingTheBreathLeft) {
    Companion companion(0);
    // With a companion passed in, the breath goes to it and the member's own timers stay
    // untouched; without one, as for member 1 below, the member's timer is set.
    EXPECT_TRUE(vx::QVSetAbilitiesTime(0, 7, 12.5f, &companion));
    EXPECT_EQ(companion.breathing, 12.5f);
    EXPECT_EQ(Member(0).AbilityTimers, (std::array<float, 10>{}));
    EXPECT_TRUE(vx::QVSetAbilitiesTime(1, 7, 4));
    EXPECT_EQ(Member(1).AbilityTimers[7], 4.0f);
    // The timers have ten elements, so index 10 is one past the end; member 5 is likewise outside
    // this party of two. Both are refused with false.
    EXPECT_FALSE(vx::QVSetAbilitiesTime(1, 10, 4));
    EXPECT_FALSE(vx::QVSetAbilitiesTime(5, 7, 4));
}

} // namespace
} // namespace rulestest
