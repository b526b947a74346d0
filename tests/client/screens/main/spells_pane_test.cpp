// The spells pane: the classes the guilds teach (none too), the spell book of a class with
// its guild choice, the runes and colours of the places, and the selected-spell line.
#include "client/screens/main/spells_pane.hpp"
#include "tests/client/screens/main/main_window_fixture.hpp"
#include "tests/support/param_name.hpp"

#include <algorithm>
#include <cmath>

namespace {

using vxtest::MainWindowTest;

// A spell of `cls` taught by guild 0 at `level0` and guild 1 at `level1` (0: not taught).
vx::SpellRecord Spell(const std::string& name, int cls, int level0, int level1 = 0) {
    vx::SpellRecord spell;
    spell.Name = name;
    spell.Class = static_cast<std::int16_t>(cls);
    spell.GuildLevel[0] = static_cast<std::int16_t>(level0);
    spell.GuildLevel[1] = static_cast<std::int16_t>(level1);
    return spell;
}

class SpellsPaneTest : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // Spell numbers follow this order, from Flame Dart 0 to Ember 4. Guild 0 teaches classes 0
        // and 2, guild 1 classes 0 and 9, and Ember is the one spell taught by both.
        SetSpells({Spell("Flame Dart", 0, 1), Spell("Frost Bite", 2, 2), Spell("Mend", 9, 0, 1),
                   Spell("Inferno", 0, 3), Spell("Ember", 0, 1, 1)});
    }
    vx::screens::SpellsPane& Spells() { return Panes().spells; }
    // Shows the spells pane and chooses the first class icon.
    void ShowClasses() {
        Spells().modLoadSpellClasses(0);
        int top = 0;
        Spells().modShowSpellClasses(top);
        // Opening the section is what fills the rows with the first class's spells; the steps
        // before it prepare the class list and its icons.
        main->QVActivateDataSection(1, 0);
    }
};

// `count` is kept apart from the length of `classes` because the two differ when no guild teaches
// anything.
struct ClassCase {
    std::string name;
    int guild0, guild1;
    std::vector<int> classes;
    int count;
};
class SpellClasses : public SpellsPaneTest, public testing::WithParamInterface<ClassCase> {};
TEST_P(SpellClasses, AreThoseTheGuildsTeach) {
    Member(0).Guilds[0].Level = static_cast<std::int16_t>(GetParam().guild0);
    Member(0).Guilds[1].Level = static_cast<std::int16_t>(GetParam().guild1);
    EXPECT_TRUE(Spells().modLoadSpellClasses(0));
    EXPECT_EQ(Spells().SpellClassList(), GetParam().classes);
    EXPECT_EQ(Spells().NumSpellClasses(), GetParam().count);
}
// Belonging to the guild is enough: Frost Bite needs more than guild level 1, yet its class 2 is
// listed. The list is in ascending order, so the second guild gives {0, 9} although Mend (9) comes
// before Ember (0). With no guild, class 0 is still listed but the count is 0.
INSTANTIATE_TEST_SUITE_P(Guilds, SpellClasses,
                         testing::Values(ClassCase{"FirstGuild", 1, 0, {0, 2}, 2},
                                         ClassCase{"SecondGuild", 0, 1, {0, 9}, 2},
                                         ClassCase{"Both", 1, 1, {0, 2, 9}, 3},
                                         ClassCase{"NoneStillListsClassZero", 0, 0, {0}, 0}),
                         vxtest::ParamName());

TEST_F(SpellsPaneTest, ClassIconsCarryTheirClassNameAndPicture) {
    Member(0).Guilds[1].Level = 1;
    ShowClasses();
    ASSERT_TRUE(Spells().imgSpellClass.Exists(2));
    // The tag holds the class number, not the icon's place. The list here is {0, 2, 9}, so icon 1
    // carries 2 and icon 2 stands for class 9.
    EXPECT_EQ(Spells().imgSpellClass[1].Tag(), "2");
    EXPECT_EQ(Spells().imgSpellClass[2].ToolTipText(), "Heal Spell Class");
    EXPECT_TRUE(Spells().imgSpellClass[2].Visible());
    // The icons stand edge to edge; the tolerance of 1 allows for rounding.
    EXPECT_NEAR(Spells().imgSpellClass[1].Left(),
                Spells().imgSpellClass[0].Left() + Spells().imgSpellClass[0].Width(), 1);
}

TEST_F(SpellsPaneTest, TheBookListsWhatTheGuildLevelReaches) {
    // Level 1 reaches spell level 1 only (effective 1.0); Inferno (3) needs level 5.
    ShowClasses();
    EXPECT_EQ(Spells().SpellClass(), 0);
    ASSERT_EQ(Spells().NumSpells(), 2);
    EXPECT_EQ(Spells().SpellBook()[0].Spell, 0);
    EXPECT_EQ(Spells().SpellBook()[1].Spell, 4);
    EXPECT_EQ(Spells().lblSpellInfo[0].Caption(), "Flame Dart");
    EXPECT_EQ(Spells().lblSpellInfo[1].Caption(), "Ember");
    EXPECT_FALSE(Spells().lblSpellInfo[2].Visible());
    // One picture for each listed spell, in row order, with the file name built from the spell's
    // name. Spells out of reach must not load any.
    EXPECT_EQ(renderer.loaded, (std::vector<std::string>{"Rune Flame Dart.bmp", "Rune Ember.bmp"}));
    EXPECT_EQ(Spells().imgSpell[1].Tag(), "Ember");
}

TEST_F(SpellsPaneTest, OfTwoEqualGuildsTheSecondIsNamed) {
    Member(0).Guilds[0].Level = 4;
    Member(0).Guilds[1].Level = 4;
    ShowClasses();
    const auto& book = Spells().SpellBook();
    // Looks Ember up by its number instead of assuming its place in the book.
    const auto ember = std::find_if(book.begin(), book.end(), [](const auto& e) { return e.Spell == 4; });
    ASSERT_NE(ember, book.end());
    EXPECT_EQ(ember->Guild, 1);
}

struct LevelCase {
    std::string name;
    int guildLevel;
    bool listed;
};
class GuildLevels : public SpellsPaneTest, public testing::WithParamInterface<LevelCase> {};
TEST_P(GuildLevels, DecideWhetherALevelTwoSpellIsListed) {
    SetSpells({Spell("Frost Bite", 0, 2)});
    Member(0).Guilds[0].Level = static_cast<std::int16_t>(GetParam().guildLevel);
    ShowClasses();
    // Entry 0 can be read even when the spell is out of reach, because an empty book still holds
    // one placeholder entry, whose number is not 0. Guild level 2 falls short of spell level 2;
    // level 3 reaches it.
    EXPECT_EQ(Spells().SpellBook()[0].Spell == 0, GetParam().listed);
}
INSTANTIATE_TEST_SUITE_P(Levels, GuildLevels,
                         testing::Values(LevelCase{"ThreeReaches", 3, true},
                                         LevelCase{"TwoDoesNot", 2, false}),
                         vxtest::ParamName());

TEST_F(SpellsPaneTest, AClassWithoutSpellsSaysSoAndSelectsNothing) {
    SetSpells({Spell("Inferno", 0, 3)});
    ShowClasses();
    // The one entry is the "No Spells Yet" placeholder, so a count of 1 does not prove that there
    // is a spell to select.
    EXPECT_EQ(Spells().NumSpells(), 1);
    EXPECT_EQ(Spells().lblSpellInfo[0].Caption(), "No Spells Yet");
    EXPECT_FALSE(Spells().modSelectSpell(0));
    EXPECT_EQ(Spells().SelectedSpell(), -1);
}

// The contrast of two colours as a reader's eye takes it: 1 alike, 21 black on white.
double Contrast(forms::Color a, forms::Color b) {
    // Turns a colour into its brightness between 0 and 1. Red sits in the lowest byte, then green,
    // then blue.
    const auto luminance = [](forms::Color c) {
        // Undoes the curve of the stored values, since brightness can only be added up on a linear
        // scale; very dark values use the straight part.
        const auto channel = [](unsigned v) {
            const double s = v / 255.0;
            return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c & 0xFF) + 0.7152 * channel(c >> 8 & 0xFF) +
               0.0722 * channel(c >> 16 & 0xFF);
    };
    const double la = luminance(a), lb = luminance(b);
    // Lighter over darker, so the order of the arguments does not matter. The 0.05 avoids a
    // division by zero for black and gives white on black (1 + 0.05) / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST_F(SpellsPaneTest, RefusedSpellsAreDrawnLightYellowAndCastableOnesBlueBothReadableOnThePane) {
    // This grey has a brightness of about 0.051, so a ratio of 4.5 asks for a text brightness of
    // at least about 0.41.
    const forms::Color pane = forms::Rgb(64, 64, 64);
    casting.castable = false;
    ShowClasses();
    EXPECT_EQ(Spells().lblSpellInfo[0].ForeColor(), forms::Rgb(255, 255, 128));
    EXPECT_GE(Contrast(Spells().lblSpellInfo[0].ForeColor(), pane), 4.5);
    casting.castable = true;
    // The colour is chosen while the rows are drawn, so the class is clicked again for the new
    // answer to show.
    Spells().imgSpellClass_Click(0);
    const forms::Color castable = Spells().lblSpellInfo[0].ForeColor();
    // Compares the blue byte with the red one, leaving the exact shade free as long as it stays
    // readable.
    EXPECT_GT(castable >> 16 & 0xFF, castable & 0xFF) << "blue";
    EXPECT_GE(Contrast(castable, pane), 4.5) << "readable on the pane's dark grey";
}

TEST_F(SpellsPaneTest, TheSelectedLineNamesGuildLevelAndPoints) {
    ShowClasses();
    EXPECT_TRUE(Spells().modSelectSpell(1));
    // The argument is a place in the book, not a spell number: entry 1 is Ember, spell 4.
    EXPECT_EQ(Spells().SelectedSpell(), 4);
    // The cost never falls below the spell's guild level.
    EXPECT_EQ(Spells().lblSelectedSpell.Caption(), "Ember (Thie/1/1)");
    // Whether the spell can be cast is asked again on selection, so N/A appears without the rows
    // being drawn anew.
    casting.castable = false;
    EXPECT_TRUE(Spells().modSelectSpell(0));
    EXPECT_EQ(Spells().lblSelectedSpell.Caption(), "Flame Dart (Thie/1/1/N/A)");
    // Two spells are listed, so entry 2 is past the end and is refused.
    EXPECT_FALSE(Spells().modSelectSpell(2));
}

TEST_F(SpellsPaneTest, AThousandPointsOrMoreReadAsAQuestionMark) {
    auto inferno = Spell("Inferno", 0, 1);
    inferno.GuildFactor[0] = 600; // 1 x 600 x 1.9 points
    SetSpells({inferno});
    ShowClasses();
    EXPECT_TRUE(Spells().modSelectSpell(0));
    // 1 x 600 x 1.9 = 1140, which is over the limit, so the mark takes the place of the number.
    EXPECT_EQ(Spells().lblSelectedSpell.Caption(), "Inferno (Thie/1/?)");
}

TEST_F(SpellsPaneTest, NothingIsDrawnBeforeAClassIsChosen) {
    // ShowClasses is left out on purpose: with no class chosen the call must return without
    // writing a caption or loading a rune.
    Spells().modShowSpells(0);
    EXPECT_EQ(Spells().lblSpellInfo[0].Caption(), "");
    EXPECT_TRUE(renderer.loaded.empty());
}

} // namespace
