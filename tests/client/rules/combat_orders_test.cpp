/*
 * Exercises the standing combat orders of party members and the switch to another active
 * character, against fakes that record calls as text. Orders live in the party's CombatActions,
 * and loading a fight fills the empty ones from each member's options and repairs targets that
 * point at empty sub-groups. A busy flag keeps that loading from running inside itself. The switch
 * tests build on the same fixture and compare the recorded calls in order, because the sequence of
 * screen refreshes is part of the expected behaviour.
 */
#include "client/rules/combat_orders.hpp"

#include "client/rules/active_character.hpp"
#include "tests/client/rules/party_fixture.hpp"
#include "tests/support/param_name.hpp"

namespace rulestest {
namespace {

constexpr int kGroup = 2;

class CombatOrdersTest : public PartyRulesTest {
  protected:
    // Every order starts empty: action 0, with -1 for no spell and no item. One hostile monster in
    // sub-group 0 is the least that lets a fight load.
    void SetUp() override {
        PartyRulesTest::SetUp();
        MakeUsableParty(3);
        for (auto& order : vx::Party().CombatActions)
            order = vx::CombatAction{0, -1, 0, -1, 0};
        Hostile(1, 1);
    }
    // Sub-group `sub` of the group with `count` monsters; sub-group 0 carries the group's mood.
    void Hostile(int count, int hostile, int sub = 0) {
        // Sub-groups are keyed in blocks of four per group, so sub-group 1 of group 2 has key 9.
        // The whole record is replaced, not merged.
        vx::MonsterSubGroup s;
        s.MonsterCount = static_cast<std::int16_t>(count);
        s.Hostile = static_cast<std::int16_t>(hostile);
        environment_.subGroups[kGroup * 4 + sub] = s;
    }
    static vx::CombatAction& Order(int i) { return vx::Party().CombatActions[static_cast<std::size_t>(i)]; }
};

TEST_F(CombatOrdersTest, SetCombatStateTogglesAndClearsSpellAndItem) {
    struct Case {
        std::int16_t action, spell, state, expected;
    };
    // State -1 toggles: an order to fight (1) or none (0) becomes defend (2), and defend becomes
    // fight. With a spell set and action 0, the toggle gives fight instead. Any other state here
    // is stored as given, even 9.
    for (const auto& c : std::vector<Case>{
             {1, -1, -1, 2}, {0, -1, -1, 2}, {2, -1, -1, 1}, {0, 5, -1, 1}, {3, 7, 2, 2}, {0, -1, 9, 9}}) {
        Order(1) = vx::CombatAction{c.action, c.spell, 3, 12, 0};
        vx::SetCombatState(1, c.state);
        EXPECT_EQ(Order(1).Action, c.expected) << c.action << " " << c.spell << " " << c.state;
        EXPECT_EQ(Order(1).Spell, -1);
        EXPECT_EQ(Order(1).ItemSlot, -1);
        EXPECT_EQ(Order(1).TargetGroup, 3);
    }
    EXPECT_THROW(vx::SetCombatState(5, 1), vb::RuntimeError);
}

// Only the target group, 2 here, survives a reset; action, spell and item go back to their empty
// values.
TEST_F(CombatOrdersTest, ResettingKeepsTheTargets) {
    Order(0) = vx::CombatAction{3, 4, 2, 7, 90000};
    vx::ResetCombatStates();
    EXPECT_EQ(Order(0), (vx::CombatAction{0, -1, 2, -1, 0}));
}

struct LoadCase {
    std::string name;
    // 0 leaves the order empty, 1 fights, 2 defends and 3 uses quick-use buffer 0.
    std::int16_t option;
    std::int16_t buffer; // quick-use buffer 0's content
    bool castAllowed;
    vx::CombatAction expected;
    std::vector<std::string> calls;
};

class LoadFight : public CombatOrdersTest, public testing::WithParamInterface<LoadCase> {};

// Member 1 is loaded while member 2 is current, so the last checks show that the current character
// is put back and the busy flag cleared. Buffer 45 is checked as spell 5, and a refused cast turns
// into fight. Buffer 7 uses item 7 at once and leaves the order empty.
TEST_P(LoadFight, FillsAnEmptyOrderFromThePartyOptions) {
    const auto& p = GetParam();
    Member(1).PartyOptions[5] = p.option;
    Member(1).QuickBuffers[0] = p.buffer;
    party_.castAllowed = p.castAllowed;
    vx::Party().CurrentCharacter = 2;
    vx::qvmulLoadFight(kGroup, 1);
    EXPECT_EQ(Order(1), p.expected);
    EXPECT_EQ(party_.calls, p.calls);
    EXPECT_EQ(vx::Party().CurrentCharacter, 2);
    EXPECT_FALSE(vx::LoadFightBusy());
}

INSTANTIATE_TEST_SUITE_P(
    Options, LoadFight,
    testing::ValuesIn(std::vector<LoadCase>{
        {"NoDefault", 0, -1, true, {0, -1, 0, -1, 0}, {}},
        {"Fight", 1, -1, true, {1, -1, 0, -1, 0}, {}},
        {"Defend", 2, -1, true, {2, -1, 0, -1, 0}, {}},
        {"SpellAllowed", 3, 45, true, {0, 5, 0, -1, 0}, {"qvcharCheckCast 1 5 0"}},
        {"SpellRefusedFights", 3, 45, false, {1, -1, 0, -1, 0}, {"qvcharCheckCast 1 5 0"}},
        {"ItemBuffer", 3, 7, true, {0, -1, 0, -1, 0}, {"qvcharUseItem 1 7"}},
        {"EmptyBuffer", 3, -1, true, {0, -1, 0, -1, 0}, {}},
    }),
    vxtest::ParamName());

// -1 loads every member. Target -3 is out of range and target 3 has no monsters, so both fall back
// to sub-group 0, while target 1 is occupied and stays.
TEST_F(CombatOrdersTest, AllMembersAreLoadedAndTargetsRepaired) {
    Hostile(1, 1, 1);
    Order(0).TargetGroup = -3;
    Order(1).TargetGroup = 3; // empty sub-group
    Order(2).TargetGroup = 1;
    for (int i = 0; i < 3; ++i)
        Member(i).PartyOptions[5] = 1;
    vx::qvmulLoadFight(kGroup, -1);
    EXPECT_EQ(Order(0).TargetGroup, 0);
    EXPECT_EQ(Order(1).TargetGroup, 0);
    EXPECT_EQ(Order(2).TargetGroup, 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Order(i).Action, 1);
}

TEST_F(CombatOrdersTest, OrdersAreLeftAloneWhenNotReadyToFight) {
    Member(1).PartyOptions[5] = 1;
    vx::Party().ChestRounds[1] = 2;
    Order(1).TargetGroup = 3;
    vx::qvmulLoadFight(kGroup, 1); // opening a chest: only the target is repaired
    EXPECT_EQ(Order(1), (vx::CombatAction{0, -1, 0, -1, 0}));

    vx::Party().ChestRounds[1] = 0;
    Hostile(1, 0); // peaceful monsters
    vx::qvmulLoadFight(kGroup, 1);
    EXPECT_EQ(Order(1).Action, 0);

    Hostile(0, 1); // no monsters: nothing at all, not even the target
    Order(1).TargetGroup = 3;
    vx::qvmulLoadFight(kGroup, 1);
    EXPECT_EQ(Order(1).TargetGroup, 3);

    // The target is still 3 from the step before. With the flag set, the call returns without even
    // the repair, although the monsters are hostile again.
    Hostile(1, 1);
    vx::LoadFightBusy() = true;
    vx::qvmulLoadFight(kGroup, 1);
    EXPECT_EQ(Order(1).TargetGroup, 3);
}

// A flag left set would turn every later load into a no-op, so it has to be cleared on the failure
// path too.
TEST_F(CombatOrdersTest, AFailedPreparationStillClearsTheFlag) {
    vx::InstallService<vx::RulesEnvironment>(nullptr);
    vx::qvmulLoadFight(kGroup, -1);
    EXPECT_FALSE(vx::LoadFightBusy());
    EXPECT_EQ(reports_.size(), 1u);
}

TEST_F(CombatOrdersTest, TheCursorLineShowsTheOrder) {
    AddSpell(10);
    AddSpell(11);
    AddSpell(12);
    const int fireball = AddSpell(13);
    Spell(fireball).Name = "Fireball";
    // The spell field holds 1000 plus the spell's index here, and the line shows the spell's name
    // in quotes.
    Order(0) = vx::CombatAction{3, static_cast<std::int16_t>(1000 + fireball), 0, 4, 0};
    EXPECT_EQ(vx::qvcharGetCombatStatus(0), "\"Fireball\"");
    Order(0) = vx::CombatAction{2, 0, 0, -1, 0};
    EXPECT_EQ(vx::qvcharGetCombatStatus(0), "Defend");
    Order(0) = vx::CombatAction{0, -1, 0, -1, 0};
    vx::Party().ChestRounds[0] = 2;
    EXPECT_EQ(vx::qvcharGetCombatStatus(0), "Open");
    EXPECT_EQ(vx::qvcharGetCombatStatus(7), "");
}

// ---- the active character ---------------------------------------------------------------

class SwitchCharTest : public CombatOrdersTest {
  protected:
    void SetUp() override {
        CombatOrdersTest::SetUp();
        vx::InitScreenLayout();
        auto& m = Member(1);
        m.MazeX = 4;
        m.MazeZ = 6;
        m.MazeLevel = 2;
        m.Facing = 3;
        // Cleared last, so that the tests compare only what the switch itself records.
        party_.calls.clear();
    }
    // The refreshes expected after the place-specific ones, whether the party is in the city or in
    // the dungeon.
    static const std::vector<std::string>& MainWindowCalls() {
        static const std::vector<std::string> calls{
            "RefreshStats 1 14",  "RefreshStats 1 50",  "RefreshChoiceDialog",     "ShowAllItems",
            "ClearSelectedItem",  "UpdateBuffers",      "LoadSpellClasses 1",      "ShowSpellClasses 0",
            "SelectSpellClass 0", "ClearSelectedSpell", "ActivateDataSection 0 0", "SetMousePointer 0"};
        return calls;
    }
    static std::vector<std::string> Then(std::vector<std::string> first) {
        first.insert(first.end(), MainWindowCalls().begin(), MainWindowCalls().end());
        return first;
    }
};

TEST_F(SwitchCharTest, InTheCityTheLoadedCityScreensRefresh) {
    Member(0).MazeLevel = 0;
    vx::qvmulSwitchChar(1);
    EXPECT_EQ(party_.calls,
              Then({"SetMousePointer 11", "MakeCityCurrent", "RefreshItemStore", "RefreshCompanionStore",
                    "RefreshMorgue", "RefreshGuildHall", "RefreshBankScreen"}));
    const auto& party = vx::Party();
    EXPECT_EQ(party.ActiveCharacter, 1);
    EXPECT_EQ(party.ShownCharacter, 1);
    EXPECT_EQ(party.CurrentCharacter, 1);
    for (const int entry : {0, 2, 4, 5})
        EXPECT_EQ(vx::ScreenLayout()[static_cast<std::size_t>(entry)].ShownCharacter, 1);
}

// Level 0 alone does not select the city; the leader must also be alive. The view position comes
// from member 1 in the order x, level, z, facing: 4 2 6 3.
TEST_F(SwitchCharTest, ADeadLeaderInTheCityTakesTheDungeonBranch) {
    auto& leader = Member(0);
    leader.MazeLevel = 0;
    leader.DeathState = 1;
    leader.CellGroup = kGroup;
    environment_.chests[kGroup] = true;
    mainWindow_.mazeFullSize = true;
    vx::qvmulSwitchChar(1);
    EXPECT_EQ(party_.calls,
              Then({"SetMousePointer 11", "SetPortraitBorder 0 0", "SetPortraitBorder 1 1", "monShowCursor",
                    "GroupHasChest 2", "monShowChest", "monShowMonsters 2", "QVUpdateVXVPosition 4 2 6 3"}));
}

TEST_F(SwitchCharTest, TheActiveDungeonWindowFollowsTheView) {
    Member(0).MazeLevel = 1;
    dungeon_.activated = true;
    maze_.breathModifier = 0;
    Member(1).Abilities[7] = 2;     // 20 ticks when full
    // 5 of 20 ticks is 25 percent, hence "SetBreathGauge 20 25" below.
    Member(1).AbilityTimers[7] = 5; // a quarter left
    environment_.statButton = 1;
    vx::qvmulSwitchChar(1);
    // The stat panel's page shown again: the resistances page.
    const std::vector<std::string> tail{"QVSetCharSight 1", "QVSetHeightOffset 1", "SetBreathGauge 20 25",
                                        "ActivateDataSection 0 1", "SetMousePointer 0"};
    // Stops the test before the iterator below could step back past the start of the list.
    ASSERT_GE(party_.calls.size(), tail.size());
    EXPECT_EQ(
        std::vector<std::string>(party_.calls.end() - static_cast<long>(tail.size()), party_.calls.end()),
        tail);
    const auto at = [&](const std::string& call) {
        return std::find(party_.calls.begin(), party_.calls.end(), call);
    };
    EXPECT_LT(at("ActivateDataSection 0 1"), at("RefreshStats 1 14")); // the resistances page first
    EXPECT_NE(std::find(party_.calls.begin(), party_.calls.end(), "RepaintStatPage 1"), party_.calls.end());
}

// The requested member 2 is ignored and the leader, 0, stays both active and shown.
TEST_F(SwitchCharTest, InMultiplayerTheLeaderIsAlwaysActive) {
    party_.multiplayer = true;
    vx::qvmulSwitchChar(2);
    EXPECT_EQ(vx::Party().ActiveCharacter, 0);
    EXPECT_EQ(vx::Party().ShownCharacter, 0);
}

// With true, the leader's values go only to the last member, so member 1 keeps its zeros; with
// false, member 1 receives them too.
TEST_F(SwitchCharTest, CopyingPartyFields) {
    Member(0).Disoriented = {-1, 0, -1};
    vx::CopyPartyFields(true);
    EXPECT_EQ(Member(1).Disoriented, (std::array<std::int16_t, 3>{}));
    EXPECT_EQ(Member(2).Disoriented, (std::array<std::int16_t, 3>{-1, 0, -1}));
    vx::CopyPartyFields(false);
    EXPECT_EQ(Member(1).Disoriented, (std::array<std::int16_t, 3>{-1, 0, -1}));
}

} // namespace
} // namespace rulestest
