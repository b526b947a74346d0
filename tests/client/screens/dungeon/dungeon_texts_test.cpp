// The text areas over the dungeon view, against a recording renderer: where each kind
// stands, its backdrop, the colours, clearing, and the combat line's colour forms.
#include "client/presentation/view_bridge.hpp"
#include "client/screens/dungeon/dungeon_texts.hpp"
#include "tests/client/foundation/foundation_fixture.hpp"
#include "tests/support/param_name.hpp"
#include "tests/support/recording_renderer_exports.hpp"

#include <gmock/gmock.h>

namespace vxtest {
namespace {

using testing::ElementsAre;
using vx::screens::AddCombatMessage;
using vx::screens::AddDungeonText;
using vx::screens::ClearDungeonText;
using vx::screens::DungeonTextColour;
using vx::screens::TextColour;

// Drives the text functions with a recording renderer in place of the real one, so each test can
// compare the exact calls and their order.
class DungeonTextsTest : public FoundationTest {
  protected:
    void SetUp() override {
        FoundationTest::SetUp();
        // Lines are refused while the view is not initialised, so every test starts with it marked
        // as running.
        vx::ViewBridge().DungeonInitialized = true;
    }
    std::vector<std::string> Calls() const { return renderer.calls; }
    std::vector<std::string> Lines(const std::string& prefix) const {
        return LinesWith(renderer.calls, prefix);
    }
    RecordingRendererExports renderer;
    // Declared after the recorder it refers to, so it is destroyed first and the slot never
    // outlives the recorder.
    vxtest::ScopedRecordingRenderer rendererSlot{renderer};
};

// One kind of text area with its expected place and look. The key is "X", the kind and, if given,
// the sub-group: kind 4 with sub-group 0 is stored under "X40", without one under "X4".
struct KindCase {
    std::string name;
    int kind;
    std::optional<int> subGroup;
    std::string key;
    std::string init;     // the area made on the first line
    std::string backdrop; // the backdrop set before each line
};

class TextAreaKinds : public DungeonTextsTest, public testing::WithParamInterface<KindCase> {};

// The first line makes the area, sets its backdrop and prints, in that order. The recorder's first
// handle is 100, and a carriage return is added to the text.
TEST_P(TextAreaKinds, FirstLineMakesTheAreaOfItsKindAndPrintsWithItsBackdrop) {
    const KindCase& c = GetParam();
    EXPECT_TRUE(AddDungeonText(c.kind, "Hello", DungeonTextColour{2}, c.subGroup));
    EXPECT_THAT(Calls(),
                ElementsAre("VXVTextAreaInit 100 " + c.init + " FontArial8pt",
                            "VXVTextAreaSetColor 100 " + c.backdrop, "VXVTextAreaPrint 100 (0,1,0) Hello\r"));
    ASSERT_EQ(vx::ViewBridge().DungeonTextAreas.count(c.key), 1u);
    EXPECT_EQ(vx::ViewBridge().DungeonTextAreas.at(c.key).Handle, 100u);
    // The second line reuses the area.
    EXPECT_TRUE(AddDungeonText(c.kind, "Again", {}, c.subGroup));
    // Still one init after two lines: the stored handle was used again. Without a colour the
    // second line is white.
    EXPECT_EQ(Lines("VXVTextAreaInit").size(), 1u);
    EXPECT_EQ(Calls().back(), "VXVTextAreaPrint 100 (1,1,1) Again\r");
}

// The two backdrops: half strength in dark grey, and zero strength, which counts as having none.
const std::string kGrey = "0.5 (0.15,0.15,0.15)";
const std::string kNone = "0 (0,0,0)";

// The four numbers before the backdrop are left, top, right and bottom as shares of the view. The
// monster labels split the width from 0.1 to 1 into four strips of 0.225, so label 1 runs from
// 0.325 to 0.55. An unknown kind still gets an area, but one of no size.
INSTANTIATE_TEST_SUITE_P(
    Kinds, TextAreaKinds,
    testing::Values(KindCase{"InView", 0, {}, "X0", "0.05 0.04 0.47 0.175 " + kNone, kNone},
                    KindCase{"Surroundings", 1, {}, "X1", "0.05 0.81 0.95 0.95 " + kGrey, kGrey},
                    KindCase{"Combat", 2, {}, "X2", "0.65 0.19 0.95 0.8 " + kGrey, kGrey},
                    KindCase{"PartyPlaces", 3, {}, "X3", "0.6 0.04 0.95 0.175 " + kNone, kNone},
                    KindCase{"MonsterLabel0", 4, 0, "X40", "0.1 0.93 0.325 1 " + kNone, kNone},
                    KindCase{"MonsterLabel1", 4, 1, "X41", "0.325 0.93 0.55 1 " + kNone, kNone},
                    KindCase{"MonsterLabel2", 4, 2, "X42", "0.55 0.93 0.775 1 " + kNone, kNone},
                    KindCase{"MonsterLabel3", 4, 3, "X43", "0.775 0.93 1 1 " + kNone, kNone},
                    KindCase{"UnknownKind", 7, {}, "X7", "0 0 0 0 " + kGrey, kGrey}),
    ParamName());

struct ColourCase {
    std::string name;
    int number;
    std::string printed;
};

class PaletteColours : public DungeonTextsTest, public testing::WithParamInterface<ColourCase> {};

TEST_P(PaletteColours, ColourNumberPicksThePaletteEntry) {
    AddDungeonText(2, "x", DungeonTextColour{GetParam().number});
    EXPECT_EQ(Calls().back(), "VXVTextAreaPrint 100 " + GetParam().printed + " x\r");
}

// The palette has entries 0 to 8. A number outside it at either end, such as 9 or -2, gives the
// light grey 0.9 and does not fail.
INSTANTIATE_TEST_SUITE_P(
    Palette, PaletteColours,
    testing::Values(ColourCase{"White", 0, "(1,1,1)"}, ColourCase{"Red", 1, "(1,0,0)"},
                    ColourCase{"Green", 2, "(0,1,0)"}, ColourCase{"LightBlue", 3, "(0.75,0.75,1)"},
                    ColourCase{"Cyan", 4, "(0,1,1)"}, ColourCase{"SpringGreen", 5, "(0,1,0.25)"},
                    ColourCase{"Orange", 6, "(1,0.75,0.25)"}, ColourCase{"Yellow", 7, "(1,1,0)"},
                    ColourCase{"Pink", 8, "(1,0.75,1)"}, ColourCase{"PastTheEnd", 9, "(0.9,0.9,0.9)"},
                    ColourCase{"Negative", -2, "(0.9,0.9,0.9)"}),
    ParamName());

// A colour given as three parts goes to the renderer unchanged, without a palette lookup.
TEST_F(DungeonTextsTest, OwnColourIsPrintedAsGiven) {
    AddDungeonText(2, "x", DungeonTextColour{TextColour{0.25f, 0.5f, 0.75f}});
    EXPECT_EQ(Calls().back(), "VXVTextAreaPrint 100 (0.25,0.5,0.75) x\r");
}

// Clearing must not create what it clears: the call returns false, makes no area and leaves the
// renderer alone.
TEST_F(DungeonTextsTest, EmptyTextForAnAreaNeverMadeDoesNothing) {
    EXPECT_FALSE(AddDungeonText(2, ""));
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(vx::ViewBridge().DungeonTextAreas.empty());
}

// An empty text removes the backdrop as well, so no grey box stays behind. The area itself is
// kept, which is why the next line sets the grey again but needs no new init.
TEST_F(DungeonTextsTest, EmptyTextClearsTheAreaAndTakesItsBackdropUntilTheNextLine) {
    AddDungeonText(1, "A corridor");
    renderer.calls.clear();
    EXPECT_TRUE(AddDungeonText(1, ""));
    EXPECT_THAT(Calls(), ElementsAre("VXVTextAreaSetColor 100 " + kNone, "VXVTextAreaClear 100"));
    renderer.calls.clear();
    AddDungeonText(1, "A hall");
    EXPECT_THAT(Calls(),
                ElementsAre("VXVTextAreaSetColor 100 " + kGrey, "VXVTextAreaPrint 100 (1,1,1) A hall\r"));
}

// Printing is refused both for an area that exists (2) and for one never made (0). Clearing does
// not ask for the view, and it returns true even when there is no area. Unlike an empty text, it
// leaves the backdrop as it is.
TEST_F(DungeonTextsTest, WithoutAViewNothingIsPrintedButALeftAreaIsStillCleared) {
    AddDungeonText(2, "before");
    vx::ViewBridge().DungeonInitialized = false;
    renderer.calls.clear();
    EXPECT_FALSE(AddDungeonText(2, "after"));
    EXPECT_FALSE(AddDungeonText(0, "elsewhere"));
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(ClearDungeonText(2));
    EXPECT_TRUE(ClearDungeonText(3)); // no such area: nothing to clear
    EXPECT_THAT(Calls(), ElementsAre("VXVTextAreaClear 100"));
}

TEST_F(DungeonTextsTest, AnAreaShowsItsLinesSinceItWasLastClearedAndOnlyTheLastOnes) {
    using vx::screens::ShownDungeonText;
    EXPECT_TRUE(ShownDungeonText(2).empty()) << "no area made";
    AddCombatMessage("An Encounter!");
    // Combat messages land in area 2; the last argument is the palette colour, which has no effect
    // on the stored text.
    AddCombatMessage("Victory!", 0, 8);
    AddDungeonText(4, "Rats", {}, 1);
    EXPECT_THAT(ShownDungeonText(2), ElementsAre("An Encounter!", "Victory!"));
    EXPECT_THAT(ShownDungeonText(4, 1), ElementsAre("Rats"));
    EXPECT_TRUE(ShownDungeonText(4).empty()) << "the label of no sub-group is another area";
    AddDungeonText(2, "");
    EXPECT_TRUE(ShownDungeonText(2).empty()) << "an empty text clears the area";
    for (std::size_t n = 0; n < vx::kShownTextLines + 3; ++n)
        AddCombatMessage("line " + std::to_string(n));
    const auto shown = ShownDungeonText(2);
    ASSERT_EQ(shown.size(), vx::kShownTextLines);
    EXPECT_EQ(shown.front(), "line 3");
    EXPECT_EQ(shown.back(), "line " + std::to_string(vx::kShownTextLines + 2));
    ClearDungeonText(2);
    EXPECT_TRUE(ShownDungeonText(2).empty());
    EXPECT_THAT(ShownDungeonText(4, 1), ElementsAre("Rats")) << "clearing one area leaves the others";
}

// Handles count up in the order the areas are made: Orcs get 100 and Bats 101. Only 101 may be
// cleared.
TEST_F(DungeonTextsTest, ClearingFindsTheMonsterLabelBySubGroup) {
    AddDungeonText(4, "Orcs", {}, 2);
    AddDungeonText(4, "Bats", {}, 3);
    renderer.calls.clear();
    ClearDungeonText(4, 3);
    ClearDungeonText(4); // "X4": no label was made under it
    EXPECT_THAT(Calls(), ElementsAre("VXVTextAreaClear 101"));
}

// One combat message. The rgb flag decides whether colourId is a palette number or a packed colour
// value.
struct CombatCase {
    std::string name;
    std::string message;
    std::optional<int> colourId;
    bool rgb;
    std::vector<std::string> printed;
};

class CombatMessages : public DungeonTextsTest, public testing::WithParamInterface<CombatCase> {};

TEST_P(CombatMessages, ColourNumberOrRgbValue) {
    const CombatCase& c = GetParam();
    AddCombatMessage(c.message, 0, c.colourId, c.rgb);
    EXPECT_EQ(Lines("VXVTextAreaPrint"), c.printed);
}

// A packed colour has red in its lowest byte: 255 is red and 0xFF0000 is blue. 0x0080FF splits
// into red 255, green 128 and blue 0, and 128 / 255 gives 0.501961. The flag has no effect without
// a colour, and an empty message prints nothing even with one.
INSTANTIATE_TEST_SUITE_P(
    Combat, CombatMessages,
    testing::Values(
        CombatCase{"EmptyPrintsNothing", "", 1, false, {}},
        CombatCase{"NoColourIsWhite", "Hit!", {}, false, {"VXVTextAreaPrint 100 (1,1,1) Hit!\r"}},
        CombatCase{"PaletteNumber", "Hit!", 1, false, {"VXVTextAreaPrint 100 (1,0,0) Hit!\r"}},
        CombatCase{"RgbRed", "Hit!", 255, true, {"VXVTextAreaPrint 100 (1,0,0) Hit!\r"}},
        CombatCase{"RgbBlue", "Hit!", 0xFF0000, true, {"VXVTextAreaPrint 100 (0,0,1) Hit!\r"}},
        CombatCase{"RgbMixed", "Hit!", 0x0080FF, true, {"VXVTextAreaPrint 100 (1,0.501961,0) Hit!\r"}},
        CombatCase{"RgbFlagWithoutColourIsWhite", "Hit!", {}, true, {"VXVTextAreaPrint 100 (1,1,1) Hit!\r"}}),
    ParamName());

// While the view runs, each area is ended in the renderer before the table is emptied, so no
// handle is left open there.
TEST_F(DungeonTextsTest, ReleasingWhileTheViewRunsEndsEveryArea) {
    AddDungeonText(0, "a");
    AddDungeonText(2, "b");
    renderer.calls.clear();
    vx::screens::ReleaseDungeonTexts();
    EXPECT_THAT(Lines("VXVTextAreaDone"), ElementsAre("VXVTextAreaDone 100", "VXVTextAreaDone 101"));
    EXPECT_TRUE(vx::ViewBridge().DungeonTextAreas.empty());
}

// Once the view has stopped, the handles must not be passed to the renderer any more; only the
// table is emptied.
TEST_F(DungeonTextsTest, ReleasingAfterTheViewStoppedOnlyForgetsTheAreas) {
    AddDungeonText(0, "a");
    vx::ViewBridge().DungeonInitialized = false;
    renderer.calls.clear();
    vx::screens::ReleaseDungeonTexts();
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(vx::ViewBridge().DungeonTextAreas.empty());
}

TEST_F(DungeonTextsTest, AfterTheViewStopsTheAreasAreMadeAgainOnTheirFirstLine) {
    AddDungeonText(2, "a");
    vx::Flags().RendererStarted = true;
    vx::DeInitializeViewport(); // the view stops with the collection
    // Marks the view as running again by hand so that the next line is not refused.
    vx::ViewBridge().DungeonInitialized = true;
    renderer.calls.clear();
    AddDungeonText(2, "b");
    // A new init shows that stopping the view dropped the stored handle; a handle kept from before
    // would have been printed to without one.
    EXPECT_EQ(Lines("VXVTextAreaInit").size(), 1u);
}

} // namespace
} // namespace vxtest
