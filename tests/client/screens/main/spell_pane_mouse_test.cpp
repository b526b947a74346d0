// The spells pane's mouse: the class and spell arrows with their sounds, the class icon's
// name on hover, and the spell rows' double click, right press and drag.
#include "client/rules/companions.hpp"
#include "client/screens/main/spells_pane.hpp"
#include "platform/forms/input.hpp"
#include "tests/client/screens/main/companion_pane_fixture.hpp"
#include "tests/support/param_name.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace vxtest {
namespace {

// Sound numbers as the recorder receives them: kStep for a single click on an arrow, kEnd when the
// row stands at a limit or is sent there by a double click.
constexpr int kStep = 66, kEnd = 104;

// A spell of class `cls` that guild 0 teaches at level 1.
vx::SpellRecord Spell(const std::string& name, int cls) {
    vx::SpellRecord spell;
    spell.Name = name;
    spell.Class = static_cast<std::int16_t>(cls);
    spell.GuildLevel[0] = 1;
    return spell;
}

// Teach builds the spell list, opens the pane on class 0 and clears the recorded sounds, so each
// test starts from a known row with silence behind it.
class SpellPaneMouseTest : public CompanionPaneTest {
  protected:
    vx::screens::SpellsPane& Spells() { return Panes().spells; }
    // `classes` classes (numbers 0 up) with `spellsInClassZero` spells in class 0.
    void Teach(int classes, int spellsInClassZero) {
        std::vector<vx::SpellRecord> spells;
        // Names count from 1 but spell numbers from 0, so "Spark 2" is spell 1. The class 0 spells
        // come first in the list, which keeps their numbers equal to their places in the book.
        for (int i = 0; i < spellsInClassZero; ++i)
            spells.push_back(Spell("Spark " + std::to_string(i + 1), 0));
        // Starts at 1 because class 0 was filled above; each further class gets a single spell,
        // enough for it to be listed.
        for (int c = 1; c < classes; ++c)
            spells.push_back(Spell("Charm " + std::to_string(c), c));
        SetSpells(spells);
        // The classes must be loaded before their icons can be shown, and the click on icon 0 then
        // lists that class's spells.
        Spells().modLoadSpellClasses(0);
        int top = 0;
        Spells().modShowSpellClasses(top);
        main->QVActivateDataSection(1, 0);
        Spells().imgSpellClass_Click(0);
        sounds.calls.clear();
    }
    // Goes through the arrow handler rather than setting the index, so it stops where the row
    // ends. With eight classes and six icons, 2 is the furthest start.
    void ScrollClassesTo(int top) {
        for (int i = 0; i < top; ++i)
            Spells().imgSpellClassScroll_Click(1);
        sounds.calls.clear();
    }
    std::vector<int> Played() const { return sounds.Sounds("VXSPlayWave"); }
};

// `index` picks the arrow, 0 for back and 1 for forward. `start` is the top entry before the
// click, `top` the one expected after it, and `sounds` must match in order as well as in number.
struct ArrowCase {
    std::string name;
    int count; // classes, or spells for the spell arrows
    int start;
    int index;
    bool doubleClick;
    int top;
    std::vector<int> sounds;
};

class ClassArrows : public SpellPaneMouseTest, public testing::WithParamInterface<ArrowCase> {};
TEST_P(ClassArrows, MoveTheRowWithinItsEnds) {
    Teach(GetParam().count, 1);
    ScrollClassesTo(GetParam().start);
    // Stops the case here if the start was out of reach, since the expected top and sounds would
    // then mean nothing.
    ASSERT_EQ(Spells().TopSpellClassIndex(), GetParam().start);
    auto& arrow = Spells().imgSpellClassScroll[GetParam().index];
    if (GetParam().doubleClick)
        Spells().imgSpellClassScroll_DblClick(GetParam().index);
    else
        forms::input::Click(arrow);
    EXPECT_EQ(Spells().TopSpellClassIndex(), GetParam().top);
    EXPECT_EQ(Played(), GetParam().sounds);
    // The first icon shows the class at the top.
    EXPECT_EQ(Spells().imgSpellClass[0].Tag(), std::to_string(GetParam().top));
    // The message is put together only when the expectation fails, and then the list has an entry,
    // so front() is not called on an empty one.
    EXPECT_TRUE(reports.empty()) << reports.front();
}
// Three classes fit into the six icons, so the row is at both ends and one click plays the end
// sound twice. Eight leave tops 0 to 2 (8 - 6 = 2). A double click jumps straight to an end and
// plays the end sound alone, even when the row moved.
INSTANTIATE_TEST_SUITE_P(
    Arrows, ClassArrows,
    testing::Values(ArrowCase{"ThreeClassesRight", 3, 0, 1, false, 0, {kStep, kEnd, kEnd}},
                    ArrowCase{"ThreeClassesLeft", 3, 0, 0, false, 0, {kStep, kEnd, kEnd}},
                    ArrowCase{"EightClassesRight", 8, 0, 1, false, 1, {kStep}},
                    ArrowCase{"EightClassesRightAtTheEnd", 8, 2, 1, false, 2, {kStep, kEnd}},
                    ArrowCase{"EightClassesLeft", 8, 2, 0, false, 1, {kStep}},
                    ArrowCase{"EightClassesLeftAtTheStart", 8, 0, 0, false, 0, {kStep, kEnd}},
                    ArrowCase{"DoubleRightGoesToTheLastSix", 8, 0, 1, true, 2, {kEnd}},
                    ArrowCase{"DoubleLeftGoesToTheFirst", 8, 2, 0, true, 0, {kEnd}},
                    ArrowCase{"DoubleRightWithFewClasses", 3, 0, 1, true, 0, {kEnd}}),
    vxtest::ParamName());

// Unlike the class row, the spell list does not stop at a full page: with three spells the top can
// go to 2, leaving "Spark 3" alone in the first row.
class SpellArrows : public SpellPaneMouseTest, public testing::WithParamInterface<ArrowCase> {};
TEST_P(SpellArrows, ScrollUntilTheLastSpellStandsAlone) {
    Teach(1, GetParam().count);
    for (int i = 0; i < GetParam().start; ++i)
        Spells().imgSpellScroll_Click(1);
    // The clicks that reach the start position play sounds too, after Teach has already cleared
    // the record.
    sounds.calls.clear();
    ASSERT_EQ(Spells().TopSpellIndex(), GetParam().start);
    forms::input::Click(Spells().imgSpellScroll[GetParam().index]);
    EXPECT_EQ(Spells().TopSpellIndex(), GetParam().top);
    EXPECT_EQ(Played(), GetParam().sounds);
    // Without spells the first row holds a placeholder, so there is no "Spark 1" to compare with.
    if (GetParam().count > 0) {
        EXPECT_EQ(Spells().lblSpellInfo[0].Caption(), "Spark " + std::to_string(GetParam().top + 1));
    }
}
INSTANTIATE_TEST_SUITE_P(Arrows, SpellArrows,
                         testing::Values(ArrowCase{"NoSpellsDown", 0, 0, 1, false, 0, {kStep, kEnd}},
                                         ArrowCase{"Down", 3, 0, 1, false, 1, {kStep}},
                                         ArrowCase{"DownToTheLast", 3, 1, 1, false, 2, {kStep}},
                                         ArrowCase{"DownPastTheLast", 3, 2, 1, false, 2, {kStep, kEnd}},
                                         ArrowCase{"Up", 3, 2, 0, false, 1, {kStep}},
                                         ArrowCase{"UpAtTheTop", 3, 0, 0, false, 0, {kStep, kEnd}}),
                         vxtest::ParamName());

TEST_F(SpellPaneMouseTest, TheClassIconsNameShowsWhileTheMouseIsOverIt) {
    Teach(3, 1);
    forms::input::MouseMove(Spells().imgSpellClass[2], 0, 0, 3, 3);
    EXPECT_EQ(Spells().lblSelectedSpell.Caption(), Spells().imgSpellClass[2].ToolTipText());
    // The fixed text keeps the comparison above from passing on two blank strings.
    EXPECT_EQ(Spells().lblSelectedSpell.Caption(), "Electrical Spell Class");
}

// ---- the spell rows

TEST_F(SpellPaneMouseTest, ARightPressDescribesTheRowsSpell) {
    Teach(1, 3);
    // Scrolling by one makes row and spell number differ: row 1 now shows spell 1 + 1 = 2, which
    // is the second number in the call tag.
    Spells().imgSpellScroll_Click(1);
    forms::input::MouseDown(Spells().imgSpell[1], forms::vbRightButton, 0, 3, 3);
    EXPECT_EQ(main->lblCall.Tag(), "5|2|0|0|0|0");
    EXPECT_EQ(main->ActiveStatFrame(), 3);
}

// `row` is the row pressed and `spells` the number listed, so row 3 of 2 lies past the end and row
// 0 of 0 is the placeholder.
struct QuietPressCase {
    std::string name;
    int spells, row, button;
};
class QuietPresses : public SpellPaneMouseTest, public testing::WithParamInterface<QuietPressCase> {};
TEST_P(QuietPresses, LeaveTheCallTag) {
    Teach(1, GetParam().spells);
    // A tag that none of these presses would write, so any description asked for would show as a
    // change.
    main->lblCall.SetTag("1|1|0|0|0|0");
    Spells().imgSpell_MouseDown(GetParam().row, GetParam().button);
    EXPECT_EQ(main->lblCall.Tag(), "1|1|0|0|0|0");
}
INSTANTIATE_TEST_SUITE_P(Rows, QuietPresses,
                         testing::Values(QuietPressCase{"LeftButton", 2, 0, forms::vbLeftButton},
                                         QuietPressCase{"ThePlaceholder", 0, 0, forms::vbRightButton},
                                         QuietPressCase{"PastTheEnd", 2, 3, forms::vbRightButton}),
                         vxtest::ParamName());

TEST_F(SpellPaneMouseTest, ADoubleClickSelectsAndCasts) {
    Teach(1, 2);
    Member(0).MazeLevel = 1;
    // No cell group and a level outside the city, so the spell goes off at once. The -1 returns as
    // the third number of the recorded cast.
    Member(0).CellGroup = -1;
    forms::input::DblClick(Spells().imgSpell[1]);
    EXPECT_EQ(Spells().SelectedSpell(), 1);
    EXPECT_EQ(casting.casts, (std::vector<std::string>{"0 1 -1 -1"}));
    EXPECT_EQ(Spells().lblSelectedSpell.Caption(), "CAST Spark 2");
}

TEST_F(SpellPaneMouseTest, DraggingARuneSelectsItsSpellForABuffer) {
    Teach(1, 2);
    forms::input::MouseMove(Spells().imgSpell[1], forms::vbLeftButton, 0, 3, 3);
    // Must hold before going on, because the lines below read the drag source through its pointer.
    ASSERT_TRUE(forms::input::Dragging());
    EXPECT_EQ(forms::input::DragSource(), &Spells().imgSpell[1]);
    // The drop kind a buffer matches is the spell's name.
    EXPECT_EQ(forms::input::DragSource()->Tag(), "Spark 2");
    EXPECT_EQ(Spells().SelectedSpell(), 1);
    EXPECT_FALSE(Spells().imgSpell[1].DragIcon().IsNothing());
    // The drag is kept by forms::input and not by this window, so it is cancelled here to keep it
    // from reaching the next test.
    Spells().imgSpell[1].Drag(forms::vbCancel);
}

struct NoDragCase {
    std::string name;
    int spells, row, buttons;
};
class NoDrags : public SpellPaneMouseTest, public testing::WithParamInterface<NoDragCase> {};
TEST_P(NoDrags, StartWithoutARuneOrTheLeftButton) {
    Teach(1, GetParam().spells);
    forms::input::MouseMove(Spells().imgSpell[GetParam().row], GetParam().buttons, 0, 3, 3);
    EXPECT_FALSE(forms::input::Dragging());
    // The selection is made together with the start of a drag, so a move that starts none must
    // leave it at -1.
    EXPECT_EQ(Spells().SelectedSpell(), -1);
}
INSTANTIATE_TEST_SUITE_P(Moves, NoDrags,
                         testing::Values(NoDragCase{"NoButton", 2, 0, 0},
                                         NoDragCase{"RightButton", 2, 0, forms::vbRightButton},
                                         NoDragCase{"EmptyRow", 2, 3, forms::vbLeftButton},
                                         NoDragCase{"NoSpells", 0, 0, forms::vbLeftButton}),
                         vxtest::ParamName());

TEST_F(SpellPaneMouseTest, TheSpellsPaneIsSavedWithARuneDragged) {
    // The shipped interface pictures when the packs are beside the program; plain panes otherwise.
    if (!vx::graCreateServers()) reports.clear();
    // More than six classes and several spells, so that both arrows below have somewhere to
    // scroll.
    Teach(8, 5);
    Member(0).MazeLevel = 1;
    Spells().imgSpellClassScroll_Click(1);
    Spells().imgSpellScroll_Click(1);
    Spells().modSelectSpell(2);
    // Lets waiting events, painting among them, run before the picture is taken.
    forms::DoEvents();
    // Checks that a picture was written, not what it shows.
    EXPECT_TRUE(
        std::filesystem::exists(forms::input::SaveScreenshot(*main, "main-window-companions-spells")));
}

} // namespace
} // namespace vxtest
