// Text areas (layout, wrapping, scrolling), image areas and spell effects, on the
// recording driver: every character is 8 pixels wide and a line 16 pixels high.
#include "tests/support/param_name.hpp"
#include "tests/view/engine/recorded_view.hpp"
#include "view/engine/handle_table.hpp"

using namespace vxv;
using vxvtest::RecordedView;

namespace {

const float kWhite[3] = {1, 1, 1};

class TextAreas : public RecordedView {
  protected:
    // An area of `width` x `height` pixels at the top-left of a 641 x 101 view.
    TextArea& MakeArea(int width, int height) {
        // The size is set before the view starts, so that the area is laid out for it from the
        // beginning.
        Log().viewport[0] = 641;
        Log().viewport[1] = 101;
        StartView();
        // Fractions are scaled by the view's size less one, 640 and 100. The left edge gets one
        // pixel added, so a right edge at `width` gives exactly `width` pixels. The top gets none,
        // hence `height - 1`: for 100 the rows are 0 to 99.
        const float right = static_cast<float>(width) / 640.0f,
                    bottom = static_cast<float>(height - 1) / 100.0f;
        handle = VXVTextAreaInit(0, 0, right, bottom, 0, nullptr, "Small");
        TextArea* area = Handles().Resolve<TextArea>(handle, HandleKind::TextArea);
        EXPECT_NE(area, nullptr);
        return *area;
    }
    // Joins the runs of each line, so these comparisons see where lines break but not where the
    // colour or the print call changes.
    static std::vector<std::string> Texts(const TextArea& area) {
        std::vector<std::string> lines;
        for (const TextLine& line : area.Lines()) {
            std::string text;
            for (const TextRun& run : line)
                text += run.text;
            lines.push_back(text);
        }
        return lines;
    }
    void Print(const char* text) { VXVTextAreaPrint(handle, kWhite, text); }
    std::uint32_t handle = 0;
};

TEST_F(TextAreas, ThePixelRectangleAddsOneOnTheLeftOnly) {
    Log().viewport[0] = 641;
    Log().viewport[1] = 101;
    StartView();
    const std::uint32_t h = VXVTextAreaInit(0, 0, 0.5f, 1, 0, nullptr, "Small");
    const TextArea* area = Handles().Resolve<TextArea>(h, HandleKind::TextArea);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->Pixels().left, 1);
    // 0.5 of 640, with nothing added, while the left edge at 0 becomes 1.
    EXPECT_EQ(area->Pixels().right, 320);
    EXPECT_EQ(area->Pixels().bottom, 100);
}

TEST_F(TextAreas, ALineFeedStartsTheNextLine) {
    TextArea& area = MakeArea(400, 100);
    Print("alpha beta\n");
    Print("gamma");
    // The line feed itself is not kept in the text of the line it ends.
    EXPECT_EQ(Texts(area), (std::vector<std::string>{"alpha beta", "gamma"}));
}

TEST_F(TextAreas, PrintsWithoutALineFeedContinueTheLine) {
    TextArea& area = MakeArea(400, 100);
    Print("one ");
    Print("two");
    EXPECT_EQ(Texts(area), std::vector<std::string>{"one two"});
}

TEST_F(TextAreas, AWideTextBreaksAtTheLastSpaceThatFits) {
    TextArea& area = MakeArea(80, 100); // ten characters
    Print("the quick brown fox");
    // "the quick" takes 72 of the 80 pixels and the next word no longer fits. The blank at the
    // break is dropped, so the second line starts with its word.
    EXPECT_EQ(Texts(area), (std::vector<std::string>{"the quick", "brown fox"}));
}

// Blanks take room as every other character: a line of short words never runs past the right edge.
TEST_F(TextAreas, ALineOfManyShortWordsStaysInsideTheArea) {
    TextArea& area = MakeArea(80, 100); // ten characters
    Print("a b c d e f g h i j k l");
    // Five letters with four blanks are 72 pixels. One more blank and letter would need 88, so the
    // line breaks although each word is narrow.
    EXPECT_EQ(Texts(area), (std::vector<std::string>{"a b c d e", "f g h i j", "k l"}));
}

TEST_F(TextAreas, AWordWiderThanTheAreaIsBrokenNotLoopedOn) {
    TextArea& area = MakeArea(40, 100); // five characters: 40 - 8k stays above 0 for four
    Print("abcdefghijkl ok");
    // The twelve letters split into three pieces of four. "ok" goes below because "ijkl ok" would
    // need 56 of 40 pixels.
    EXPECT_EQ(Texts(area), (std::vector<std::string>{"abcd", "efgh", "ijkl", "ok"}));
}

// Even one character of 8 pixels is too wide for 4. One is taken per line all the same, otherwise
// the wrapping would make no progress.
TEST_F(TextAreas, ACharacterWiderThanTheAreaStillMovesOn) {
    TextArea& area = MakeArea(4, 100);
    Print("xyz");
    EXPECT_EQ(Texts(area), (std::vector<std::string>{"x", "y", "z"}));
}

TEST_F(TextAreas, ASeventhLineDropsTheOldest) {
    TextArea& area = MakeArea(400, 100); // 100 / 16: six lines
    for (int i = 1; i <= 7; ++i)
        Print(("line" + std::to_string(i) + "\n").c_str());
    EXPECT_EQ(area.VisibleLines(), 6);
    const auto lines = Texts(area);
    ASSERT_EQ(lines.size(), 6u);
    // Seven line feeds make eight lines with the empty last one. Six fit, so the two oldest are
    // gone.
    EXPECT_EQ(lines.front(), "line3");
    EXPECT_EQ(lines[4], "line7");
    EXPECT_EQ(lines.back(), ""); // the line the last line feed started
}

TEST_F(TextAreas, ClearStartsAgainAtTheTop) {
    TextArea& area = MakeArea(400, 100);
    Print("old\n");
    // The handle itself is the sign of success. Without the clear "new" would stand on the second
    // line.
    EXPECT_EQ(VXVTextAreaClear(handle), handle);
    Print("new");
    EXPECT_EQ(Texts(area), std::vector<std::string>{"new"});
}

// An area printed into before its view had its size (the window's default width) is laid out
// again for the width it is drawn at: no line runs past its right edge, none is lost, and a
// clear forgets what was printed.
TEST_F(TextAreas, ANarrowerViewLaysTheLinesOutAgainInsideTheArea) {
    TextArea& area = MakeArea(160, 100); // twenty characters on a 641-pixel view
    Print("You have entered the dungeon...\n");
    const float red[3] = {1, 0, 0};
    VXVTextAreaPrint(handle, red, "No monsters in this group within attack range!\n");
    ASSERT_EQ(Texts(area),
              (std::vector<std::string>{"You have entered", "the dungeon...", "No monsters in this",
                                        "group within attack", "range!", ""}))
        << "twenty characters with their blanks fill the area: the last word goes below";
    // The area keeps its fractions: a quarter of 320 is 80 pixels, and the unchanged height still
    // gives six lines.
    Log().viewport[0] = 321; // half the width: ten characters
    // The new size takes effect with the next frame, so the area has to be looked at after it.
    VXVIdle();
    EXPECT_EQ(area.Pixels().right - area.Pixels().left + 1, 80);
    // The wrapping at ten characters gives more than six lines, so the older message and the start
    // of the newer one are dropped.
    EXPECT_EQ(Texts(area), (std::vector<std::string>{"in this", "group", "within", "attack", "range!", ""}))
        << "the newest lines that fit";
    for (const TextLine& line : area.Lines()) {
        int width = 0;
        for (const TextRun& run : line)
            width += 8 * static_cast<int>(run.text.size());
        EXPECT_LE(width, 80);
    }
    // The first line kept is from the red message, and green tells it from white, which has 1
    // there.
    EXPECT_FLOAT_EQ(area.Lines()[0][0].colour[1], 0.0f) << "a run keeps its colour";
    EXPECT_EQ(VXVTextAreaClear(handle), handle);
    Log().viewport[0] = 641;
    VXVIdle();
    // Going back to the wide view lays the text out once more. Lines would come back here if the
    // clear had left the printed text stored.
    EXPECT_TRUE(area.Lines().empty());
}

TEST_F(TextAreas, TheTextPassDrawsEachRunAtItsLine) {
    MakeArea(400, 100);
    const float red[3] = {1, 0, 0};
    Print("ab\n");
    VXVTextAreaPrint(handle, red, "cd");
    Print("e");
    Log().calls.clear();
    VXVIdle();
    // A line starts at x = 1, the area's left edge, and lines are 16 pixels apart. "e" follows two
    // characters of 8 on the same line, at 1 + 16 = 17, as a run of its own because its colour
    // differs.
    EXPECT_EQ(Log().CallsStartingWith("Font1.DrawText"),
              (std::vector<std::string>{"Font1.DrawText 1,0 1 1 1 \"ab\"", "Font1.DrawText 1,16 1 0 0 \"cd\"",
                                        "Font1.DrawText 17,16 1 1 1 \"e\""}));
    // The text comes after the end of the scene, so it lies over the picture.
    const auto& c = Log().calls;
    EXPECT_LT(std::find(c.begin(), c.end(), "Driver1.EndScene"),
              std::find(c.begin(), c.end(), "Font1.DrawText 1,0 1 1 1 \"ab\""));
}

TEST_F(TextAreas, AZeroAlphaRemovesTheBackgroundAndANewAlphaMakesOne) {
    TextArea& area = MakeArea(400, 100);
    EXPECT_FALSE(area.HasBackground());
    const float blue[3] = {0, 0, 1};
    VXVTextAreaSetColor(handle, 0.5f, blue);
    EXPECT_TRUE(area.HasBackground());
    EXPECT_EQ(Log().CallsStartingWith("Material1.SetFactorD"),
              std::vector<std::string>{"Material1.SetFactorD 0.5"});
    VXVTextAreaSetColor(handle, 0, blue);
    EXPECT_FALSE(area.HasBackground());
    VXVTextAreaSetColor(handle, 0.25f, blue);
    // Going to zero gave the first material up, so the later alpha needs a second one.
    EXPECT_EQ(Log().CallsStartingWith("Driver1.CreateMaterial").size(), 2u);
}

TEST_F(TextAreas, DoneEndsTheHandle) {
    MakeArea(400, 100);
    EXPECT_EQ(VXVTextAreaDone(handle), 1);
    // An ended handle is refused with 0 by a second end and by a print, so a client that holds on
    // to it does no harm to other areas.
    EXPECT_EQ(VXVTextAreaDone(handle), 0);
    EXPECT_EQ(VXVTextAreaPrint(handle, kWhite, "x"), 0);
    EXPECT_TRUE(View().textAreas.empty());
}

TEST_F(RecordedView, AreasNeedAViewWithADriver) {
    EXPECT_EQ(VXVTextAreaInit(0, 0, 1, 1, 0, nullptr, "Small"), 0u);
    EXPECT_EQ(VXVImageAreaInit(0, 0, 1, 1, 1), 0u);
}

TEST_F(RecordedView, AnImageAreaDrawsItsTextureOverItsRectangle) {
    StartView();
    VXVInstallTextureFile("Map", nullptr, 2, 0, 0, 0);
    const std::uint32_t area = VXVImageAreaInit(0.25f, 0.5f, 0.75f, 1, 2);
    // Texture 9 was not installed. The area still gets a handle, but it adds no mesh to the frame
    // below.
    const std::uint32_t none = VXVImageAreaInit(0, 0, 1, 1, 9);
    ASSERT_NE(area, 0u);
    ASSERT_NE(none, 0u);
    Log().calls.clear();
    VXVIdle();
    // The corners run top left, bottom left, bottom right, top right, and the two triangles share
    // the edge from corner 0 to corner 2.
    EXPECT_EQ(
        Log().CallsStartingWith("ScreenMesh"),
        (std::vector<std::string>{"ScreenMesh1.SetTexture Material1", "ScreenMesh1.SetVertexCount 4",
                                  "ScreenMesh1.SetTriangleCount 2",
                                  "ScreenMesh1.Draw (0.25,0.5) (0.25,1) (0.75,1) (0.75,0.5) [0,1,2,0,2,3]"}));
    EXPECT_EQ(VXVImageAreaDone(area), 1);
}

// `width` and `height` are the texture's size, `size` is the share of the view's height with 0 for
// the full height, and `quad` is the expected drawing.
struct SpellCase {
    std::string name;
    int width, height;
    float size;
    std::string quad;
};

class SpellEffects : public RecordedView, public ::testing::WithParamInterface<SpellCase> {};

TEST_P(SpellEffects, CentreTheirPictureByItsShape) {
    const SpellCase& c = GetParam();
    Log().textureSize[0] = c.width;
    Log().textureSize[1] = c.height;
    StartView();
    VXVInstallTextureFile("Fire", nullptr, 1, 0, 0, 0);
    VXVSpellEffect(1, 0, c.size);
    Log().calls.clear();
    VXVIdle();
    EXPECT_EQ(Log().CallsStartingWith("ScreenMesh1.Draw"),
              std::vector<std::string>{"ScreenMesh1.Draw " + c.quad});
}

// The width is the height times the texture's shape, centred on 0.5. At 256 x 128 and full height
// it is 2, from -0.5 to 1.5, so the sides leave the view. At half height it is 1, from 0 to 1.
INSTANTIATE_TEST_SUITE_P(
    Shapes, SpellEffects,
    ::testing::Values(SpellCase{"SquareFull", 128, 128, 0, "(0,0) (0,1) (1,1) (1,0) [0,1,2,0,2,3]"},
                      SpellCase{"SquareHalf", 128, 128, 0.5f,
                                "(0.25,0.25) (0.25,0.75) (0.75,0.75) (0.75,0.25) [0,1,2,0,2,3]"},
                      SpellCase{"WideFull", 256, 128, 0, "(-0.5,0) (-0.5,1) (1.5,1) (1.5,0) [0,1,2,0,2,3]"},
                      SpellCase{"WideHalf", 256, 128, 0.5f,
                                "(0,0.25) (0,0.75) (1,0.75) (1,0.25) [0,1,2,0,2,3]"}),
    vxtest::ParamName());

TEST_F(RecordedView, ASpellEffectRunsItsFramesInThePlayTime) {
    Log().materialFrames = 8;
    StartView();
    VXVInstallTextureFile("Fire", nullptr, 1, 0, 0, 0);
    Log().calls.clear();
    VXVSpellEffect(1, 2, 0);
    // 8 frames in 2 s make a rate of 4. The restart comes first, so the effect begins at its first
    // frame.
    EXPECT_EQ(Log().CallsStartingWith("Material1."),
              (std::vector<std::string>{"Material1.Restart", "Material1.SetParameter 4"}));
    VXVSpellEffect(3, 2, 0); // no texture there
    // The request for the empty slot 3 adds nothing, and the effect already running stays.
    EXPECT_EQ(View().spellEffects.size(), 1u);
}

} // namespace
