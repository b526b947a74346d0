// Casting from the main window: the cast button in the city, with nothing selected, a typed
// name, and the choice between the next combat round's order and an immediate cast by the
// monsters of the party's cell and their mood; the spell box's Enter key; UpdateCharData
// "SPELL" bringing the spell box up.
#include <algorithm>

#include "client/foundation/dungeon_hooks.hpp"
#include "client/rules/rules_environment.hpp"
#include "client/screens/main/spells_pane.hpp"
#include "platform/forms/input.hpp"
#include "platform/winapi/windows.hpp"
#include "tests/client/screens/main/main_window_fixture.hpp"
#include "tests/support/param_name.hpp"
#include "tests/support/recording_dungeon.hpp"

namespace {

using vxtest::MainWindowTest;

// The monster group of the party's cell: how many live and whether it is hostile.
class CellGroup : public vx::RulesEnvironment {
  public:
    // Notes each group it is asked about, so a test can prove which group was looked up and also
    // that no lookup took place. The answer is the same count whatever the group.
    int monNumMonsters(int group) override {
        groups.push_back(group);
        return monsters;
    }
    // Hands back a fresh sub-group with just the mood filled in, and notes the slot so that the
    // index worked out from the group number can be checked.
    vx::MonsterSubGroup MonsInfo(int slot) override {
        slots.push_back(slot);
        vx::MonsterSubGroup sub;
        sub.Hostile = static_cast<std::int16_t>(hostile);
        return sub;
    }
    int monsters = 0;
    int hostile = 0;
    std::vector<int> groups;
    std::vector<int> slots;
};

// Leaves everything but the name at its default. A spell's number is its position in the list
// given to SetSpells, so Mend in the fixture below is spell 2.
vx::SpellRecord Named(const std::string& name) {
    vx::SpellRecord spell;
    spell.Name = name;
    return spell;
}

// Puts member 0 in the maze at cell group 3, with the rules and the dungeon window replaced by
// recorders. The cell starts out empty, so a cast goes off at once unless a test sets
// cell.monsters.
class SpellCasting : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // Two names share the prefix "f" and the third stands apart, which gives the typed-name
        // cases both an ambiguous and a unique match.
        SetSpells({Named("Flame Dart"), Named("Frost Bite"), Named("Mend")});
        vx::Party().ChestRounds.assign(2, 0);
        // Level 0 is the city, where casting is refused; a level other than 0 lets the cast button
        // go on.
        Member(0).MazeLevel = 2;
        // This number comes back in the expectations: monNumMonsters is asked for 3, MonsInfo for
        // slot 12, and a recorded cast carries 3 as its third number.
        Member(0).CellGroup = 3;
        // The order starts at 0, which is also Flame Dart's number, so CastOrOrder casts spell 2
        // to make a change visible.
        vx::Party().CombatActions[0].Spell = 0;
    }
    vx::screens::SpellsPane& Spells() { return Panes().spells; }
    void Type(const std::string& name) {
        // The box is shown before it is filled so that a test can see the cast button hide it
        // again.
        Spells().txtSpell.SetVisible(true);
        Spells().txtSpell.SetText(name);
    }

    // How often the target cursor's combat label was drawn again.
    long CursorRedraws() const {
        return std::count(dungeon.calls.begin(), dungeon.calls.end(), "RefreshCombatLabel");
    }
    // The dungeon window's combat lines that tell how long the chest still takes.
    long ChestRoundLines() const {
        // rfind with position 0 matches at the start of the line or not at all, which makes it a
        // prefix test.
        return std::count_if(dungeon.lines.begin(), dungeon.lines.end(),
                             [](const std::string& line) { return line.rfind("Opening Chest (", 0) == 0; });
    }

    // Each recorder is declared before the slot that refers to it. Members are destroyed in
    // reverse order, so the slot goes first and does not outlive its recorder.
    CellGroup cell;
    vx::ScopedService<vx::RulesEnvironment> cellSlot{cell};
    vxtest::RecordingDungeon dungeon;
    vx::ScopedService<vx::DungeonHooks> dungeonSlot{dungeon};
};

// `castable` is what the casting recorder answers when asked whether the spell may be cast;
// `becomesOrder` is the expected outcome, the next round's order rather than a cast on the spot.
struct CastCase {
    std::string name;
    int monsters, hostile, kind;
    bool castable;
    bool becomesOrder;
};

class CastOrOrder : public SpellCasting, public testing::WithParamInterface<CastCase> {};

TEST_P(CastOrOrder, DependsOnTheMonstersOfTheCellAndTheSpellsKind) {
    const auto& c = GetParam();
    cell.monsters = c.monsters;
    cell.hostile = c.hostile;
    casting.kind = c.kind;
    casting.castable = c.castable;
    Spells().SetSelectedSpell(2);
    Spells().imgCast_Click();
    EXPECT_EQ(Spells().lblSelectedSpell.Caption(), "CAST Mend");
    // Exactly one lookup, on both paths: the monsters are counted before it is decided where the
    // spell goes.
    EXPECT_EQ(cell.groups, std::vector<int>{3});
    if (c.becomesOrder) {
        EXPECT_TRUE(casting.casts.empty());
        EXPECT_EQ(vx::Party().CombatActions[0].Spell, 2) << "the order holds the spell, refused or not";
        EXPECT_EQ(casting.checks, std::vector<std::string>{"2"}) << "checked aloud, not quietly";
        EXPECT_EQ(CursorRedraws(), 1);
        // Each group takes four slots, so group 3 begins at 3 x 4 = 12. Its first sub-group alone
        // speaks for the mood of the whole group.
        EXPECT_EQ(cell.slots, std::vector<int>{12}) << "the first sub-group of group 3";
    } else {
        EXPECT_EQ(casting.casts, std::vector<std::string>{"0 2 3 -1"}) << "at the caster's own level";
        EXPECT_EQ(vx::Party().CombatActions[0].Spell, 0);
        EXPECT_EQ(CursorRedraws(), 0);
    }
}

// The first case is marked hostile with no monsters, which shows that the count outweighs the
// mood. Kind 1 is the one that tells the moods apart: cast at once before a peaceful group, an
// order before a hostile one.
INSTANTIATE_TEST_SUITE_P(Cases, CastOrOrder,
                         testing::ValuesIn(std::vector<CastCase>{
                             {"NoMonstersCastsAtOnce", 0, 1, 0, true, false},
                             {"APeacefulGroupTakesACombatSpellAsTheOrder", 2, 0, 0, true, true},
                             {"APeacefulGroupTakesAHealingSpellAsTheOrder", 2, 0, 2, true, true},
                             {"APeacefulGroupLetsAnOtherSpellGoOffAtOnce", 2, 0, 1, true, false},
                             {"AHostileGroupTakesEverySpellAsTheOrder", 2, 1, 1, true, true},
                             {"ARefusedSpellStillBecomesTheOrder", 2, 1, 0, false, true},
                         }),
                         vxtest::ParamName());

// Both a selection and a typed name are given, so either would lead to a cast elsewhere. The city
// check has to come before the name lookup, since that lookup empties the box.
TEST_F(SpellCasting, InTheCityNothingIsCastWhateverIsSelected) {
    Member(0).MazeLevel = 0;
    Spells().SetSelectedSpell(1);
    Type("Mend");
    Spells().imgCast_Click();
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"Cannot cast spells while in the city!"});
    EXPECT_TRUE(casting.casts.empty());
    EXPECT_EQ(Spells().txtSpell.Text(), "Mend") << "the typed name is left for later";
    EXPECT_EQ(Spells().lblSelectedSpell.Caption(), "");
}

TEST_F(SpellCasting, WithNothingSelectedOrTypedNothingHappens) {
    Spells().imgCast_Click();
    EXPECT_TRUE(casting.casts.empty());
    // The click ends before the cell is looked at, and without a message to the player.
    EXPECT_TRUE(cell.groups.empty());
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(Spells().lblSelectedSpell.Caption(), "");
}

// `spell` is the selection expected afterwards; -1 means that none is left and nothing may be
// cast.
struct TypedCase {
    std::string name;
    std::string typed;
    int spell;
    std::vector<std::string> messages;
};

class TypedSpell : public SpellCasting, public testing::WithParamInterface<TypedCase> {};

TEST_P(TypedSpell, IsLookedUpAndTheBoxEmptied) {
    const auto& c = GetParam();
    // Starting from a valid selection shows that a failed lookup clears it: for "f" the selection
    // goes from 0 to -1, and Flame Dart is not cast in its place.
    Spells().SetSelectedSpell(0);
    Type(c.typed);
    Spells().imgCast_Click();
    EXPECT_EQ(Spells().SelectedSpell(), c.spell) << "the typed name replaces the selection";
    EXPECT_EQ(log.Texts(), c.messages);
    EXPECT_EQ(Spells().txtSpell.Text(), "");
    EXPECT_FALSE(Spells().txtSpell.Visible());
    // The cell is empty here, so a spell that was found is cast at once. "MEND" finds spell 2 and
    // gives "0 2 3 -1".
    const std::vector<std::string> cast =
        c.spell == -1 ? std::vector<std::string>{}
                      : std::vector<std::string>{"0 " + std::to_string(c.spell) + " 3 -1"};
    EXPECT_EQ(casting.casts, cast);
}

INSTANTIATE_TEST_SUITE_P(Cases, TypedSpell,
                         testing::ValuesIn(std::vector<TypedCase>{
                             {"AUniquePrefix", "fl", 0, {}},
                             {"AWholeNameInAnyCase", "MEND", 2, {}},
                             {"AnAmbiguousPrefix", "f", -1, {"Spell name is ambiguous!"}},
                             {"AnUnknownName", "Zap", -1, {"Spell not found!"}},
                         }),
                         vxtest::ParamName());

TEST_F(SpellCasting, CastingIntoAFightGivesUpAChestOpening) {
    cell.monsters = 1;
    cell.hostile = 1;
    vx::Party().ChestRounds[0] = 3;
    Spells().SetSelectedSpell(1);
    Spells().imgCast_Click();
    // An opening with 3 rounds to go is set to -1, not to the 0 that SetUp starts with.
    EXPECT_EQ(vx::Party().ChestRounds[0], -1);
    EXPECT_EQ(ChestRoundLines(), 0) << "the opening given up is no longer counted down";
    EXPECT_EQ(CursorRedraws(), 1);
}

TEST_F(SpellCasting, TheSpellBoxsEnterKeyPressesTheCastButton) {
    Type("Mend");
    forms::input::KeyDown(Spells().txtSpell, VK_RETURN);
    // The key press has to arrive at the same handler as the mouse click below, which adds a
    // second entry of the same name.
    EXPECT_EQ(seams.calls, std::vector<std::string>{"imgCast_Click"});
    forms::input::Click(Spells().imgCast);
    EXPECT_EQ(seams.calls, (std::vector<std::string>{"imgCast_Click", "imgCast_Click"}));
}

struct CharDataCase {
    std::string name;
    std::string value;
    bool bringsTheSpellBox;
};

class UpdateCharData : public SpellCasting, public testing::WithParamInterface<CharDataCase> {};

TEST_P(UpdateCharData, OnlySpellBringsUpTheSpellBox) {
    main->picCharData[1].SetVisible(true);
    // Starts on item frame 2, so that the switch to frame 0 can be told from no change at all.
    main->QVActivateDataSection(1, 2);
    Type("Fro");
    // The caret goes behind the three letters. Selecting the whole name moves the start back to 0
    // with length 3, while an ignored value leaves it at 3.
    Spells().txtSpell.SetSelStart(3);
    main->UpdateCharData(GetParam().value);
    if (GetParam().bringsTheSpellBox) {
        EXPECT_EQ(main->ActiveItemFrame(), 0);
        EXPECT_TRUE(main->picItemPane[0].Visible());
        EXPECT_EQ(Spells().txtSpell.SelStart(), 0);
        EXPECT_EQ(Spells().txtSpell.SelLength(), 3) << "the whole name selected";
    } else {
        EXPECT_EQ(main->ActiveItemFrame(), 2);
        EXPECT_EQ(Spells().txtSpell.SelStart(), 3);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, UpdateCharData,
                         testing::ValuesIn(std::vector<CharDataCase>{
                             {"Spell", "SPELL", true},
                             {"NoValue", "", false},
                             {"Gold", "GOLD", false},
                         }),
                         vxtest::ParamName());

} // namespace
