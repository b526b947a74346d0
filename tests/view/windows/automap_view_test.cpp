// The automap drawn with GDI into a window surface: geometry of the backing bitmap and
// the cell boxes, pixels of unexplored, seen and visited cells, wall bands, object
// icons, group markers and the cursor, dirty rectangles and partial repaints, the
// exports, and the exploration of what the camera sees. A screenshot of the map is
// written under the test-shots folder.
#include "platform/winapi/windows.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/view/drivers/frame_pictures.hpp"
#include "tests/view/maze/maze_fixture.hpp"
#include "tests/view/windows/automap_pictures.hpp"
#include "view/engine/frame_clock.hpp"
#include "view/objects/object_instance.hpp"
#include "view/windows/automap_view.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace vxv;
using vxvtest::MadePorts;
using vxvtest::MazeView;

namespace {

using vxvtest::IconColour;
using vxvtest::kExplored;
using vxvtest::kUnexplored;
using vxvtest::WriteAutomapPictures;

class Automap : public MazeView {
  protected:
    static constexpr int kEdged = 6, kBare = 7, kWidth = 169, kHeight = 141;

    void SetUp() override {
        MazeView::SetUp();
        InstallAutomapScene();
        WriteAutomapPictures(dir_.path());
        ASSERT_EQ(VXVSetBitmapDir(dir_.path().string().c_str()), 1);
    }
    // A view with an automap on a maze of 10 x 1 x 8 open cells, the map's window as
    // large as its backing and scrolled so that both line up.
    void StartAutomap() {
        ASSERT_EQ(VXVInitHWNDContainerMap(0x4000, 0x4001), 1);
        for (int i = 1; i <= 3; ++i)
            ASSERT_EQ(VXVInstallTextureFile(("Tex" + std::to_string(i)).c_str(), nullptr, i, 0, 0, 0), 1);
        ASSERT_EQ(VXVInstallWallKind(kStone, 1, nullptr, 0, 0, 0, 0, 0, 64, 64, -2, -2, -2), 1);
        ASSERT_EQ(VXVInstallWallKind(kFloor, 2, nullptr, 0, 0, 0, 0, 0, 64, 65, -2, -2, -2), 1);
        ASSERT_EQ(VXVInstallWallKind(kCeiling, 3, nullptr, 0, 0, 0, 0, 0, 64, 64, -2, -2, -2), 1);
        ASSERT_EQ(VXVInstallWallKind(kEdged, 1, nullptr, 0, 0, 0, 0, 0, 64, 64, 20, 30, 7), 1);
        ASSERT_EQ(VXVInstallWallKind(kBare, 1, nullptr, 0, 0, 0, 0, 0, 64, 64, -2, -2, -1), 1);
        Box(10, 1, 8);
        map = CurrentAutomap();
        ASSERT_NE(map, nullptr);
        window = MadePorts().at(1)->Window();
        surface = std::make_unique<vxvtest::WindowSurface>(window, kWidth, kHeight);
        map->clientWidth = kWidth;
        map->clientHeight = kHeight;
        map->SetPosPixels(63, 49, 0);
        VXVSetAutomapCursor(0);
    }
    void TearDown() override {
        surface.reset();
        MazeView::TearDown();
    }
    void Mark(int x, int z, int type, int group = -1) {
        ASSERT_EQ(VXVSetCellMisc(Cell(x, 0, z), group, type), 1);
    }
    bool Paint() { return map->PaintWindow(window); }
    std::uint32_t Pixel(int x, int y) const {
        return surface->pixels[static_cast<std::size_t>(y * kWidth + x)] & 0xFFFFFF;
    }
    // The top-left of the box of a cell.
    static int BoxX(int x) { return 14 * x + 14; }
    static int BoxY(int z) { return 14 * (8 - z); }
    std::uint32_t Centre(int x, int z) const { return Pixel(BoxX(x) + 7, BoxY(z) + 7); }

    vxtest::TempDir dir_;
    AutomapView* map = nullptr;
    HWND window = 0;
    std::unique_ptr<vxvtest::WindowSurface> surface;
};

TEST(AutomapRect, GrowsIntersectsAndStaysEmpty) {
    CellRect r;
    EXPECT_TRUE(r.Empty());
    EXPECT_TRUE(r.Grown(2, 2).Empty());
    r.Include(3, 4);
    EXPECT_EQ((std::array{r.minX, r.minZ, r.maxX, r.maxZ}), (std::array{3, 4, 3, 4}));
    r.Include(1, 6);
    EXPECT_EQ((std::array{r.minX, r.minZ, r.maxX, r.maxZ}), (std::array{1, 4, 3, 6}));
    const CellRect g = r.Grown(2, 4);
    EXPECT_EQ((std::array{g.minX, g.minZ, g.maxX, g.maxZ}), (std::array{0, 2, 4, 8}));
    const CellRect i = g.Intersect(CellRect{2, 0, 9, 5});
    EXPECT_EQ((std::array{i.minX, i.minZ, i.maxX, i.maxZ}), (std::array{2, 2, 4, 5}));
    EXPECT_TRUE(g.Intersect(CellRect{}).Empty());
    r.Clear();
    EXPECT_TRUE(r.Empty());
}

TEST(AutomapColours, GroupsTakeTheirColourByMagnitudeModulo38) {
    const struct {
        int group;
        GroupColour colour;
    } cases[] = {{0, {255, 255, 255}},  {-1, {255, 0, 0}},  {1, {255, 0, 0}},     {37, {255, 128, 255}},
                 {38, {255, 255, 255}}, {-77, {255, 0, 0}}, {19, {128, 128, 128}}};
    for (const auto& c : cases) {
        const GroupColour g = AutomapGroupColour(c.group);
        EXPECT_EQ((std::array{g.r, g.g, g.b}), (std::array{c.colour.r, c.colour.g, c.colour.b})) << c.group;
    }
}

TEST_F(Automap, TheBackingFollowsTheMazeAndCellsHaveTheirBoxes) {
    StartAutomap();
    ASSERT_TRUE(Paint());
    BITMAP bm{};
    ASSERT_NE(GetObjectA(map->backing, sizeof bm, &bm), 0);
    EXPECT_EQ(bm.bmWidth, 169);
    EXPECT_EQ(bm.bmHeight, 141);
    // Cell (0, 7) of the 8 rows has its box at (14, 14): a visited cell shows its floor.
    Mark(0, 7, 3);
    ASSERT_TRUE(Paint());
    EXPECT_EQ(Pixel(14 + 7, 14 + 7), IconColour(64));
    EXPECT_EQ(Pixel(14 + 1, 14 + 1), IconColour(64));
    EXPECT_EQ(Pixel(5, 5), kUnexplored); // the margin
    EXPECT_TRUE(errors.texts.empty());
}

TEST_F(Automap, PixelsTellUnexploredSeenAndVisitedCellsWallsObjectsAndMarkers) {
    StartAutomap();
    VXVSetAutomapEdges(0);
    Mark(2, 2, 1);
    Mark(4, 2, 3);
    SetSide(4, 0, 2, kSideFloor, -kFloor); // the alternative floor icon
    // A seen cell with walls of both kinds of edge icons.
    Mark(6, 5, 1);
    SetSide(6, 0, 5, kSidePlusZ, kEdged);
    SetSide(6, 0, 5, kSidePlusX, kEdged);
    SetSide(6, 0, 5, kSideMinusX, kBare);
    SetSide(6, 0, 5, kSideMinusZ, kBare);
    // A visited cell shows the plus and minus edge icons.
    Mark(2, 5, 3);
    SetSide(2, 0, 5, kSidePlusX, kEdged);
    SetSide(2, 0, 5, kSideMinusX, -kEdged);
    // An object with an automap icon in a visited cell.
    Mark(8, 1, 3);
    const std::uint32_t def = VXVInstallObjectDefFile(0, 0, 0, 0, 0, 5, "Chest");
    const Location at{8, 0, 1, 0, 0, 0};
    ASSERT_NE(VXVAddObject(&at, def, 0), 0u);
    ASSERT_TRUE(Paint());

    EXPECT_EQ(Centre(0, 0), kUnexplored);
    EXPECT_EQ(Centre(2, 2), kExplored);
    EXPECT_EQ(Centre(4, 2), IconColour(65));
    EXPECT_EQ(Centre(6, 5), kExplored);
    EXPECT_EQ(Pixel(BoxX(6) + 7, BoxY(5)), IconColour(8));       // +z: edge_icon_any + 1
    EXPECT_EQ(Pixel(BoxX(6) + 14, BoxY(5) + 7), IconColour(7));  // +x: edge_icon_any
    EXPECT_EQ(Pixel(BoxX(6) + 7, BoxY(5) + 14), IconColour(0));  // -z: -1 + 1
    EXPECT_EQ(Pixel(BoxX(6), BoxY(5) + 7), kExplored);           // -x: no band for -1
    EXPECT_EQ(Pixel(BoxX(2) + 14, BoxY(5) + 7), IconColour(20)); // visited, plus
    EXPECT_EQ(Pixel(BoxX(2), BoxY(5) + 7), IconColour(30));      // visited, minus
    EXPECT_EQ(Centre(8, 1), IconColour(5));
    EXPECT_EQ(Pixel(BoxX(8) + 1, BoxY(1) + 1), IconColour(64)); // the icon is inset by 2

    // Group markers in mode 1 on every cell: group -1 in red.
    ASSERT_EQ(VXVSetColoredGroups(1), 1);
    EXPECT_TRUE(map->flags & AutomapView::kFullRedraw);
    ASSERT_TRUE(Paint());
    EXPECT_EQ(Centre(0, 0), 0xFF0000u);
    EXPECT_EQ(Pixel(BoxX(0) + 4, BoxY(0) + 4), kUnexplored);
    vxvtest::WritePpm(vxvtest::ShotsFolder() / "automap.ppm", kWidth, kHeight, surface->pixels);
}

TEST_F(Automap, GroupModesMarkTheCursorGroupOrTheOthers) {
    StartAutomap();
    Mark(1, 1, 0, 4);
    Mark(2, 1, 0, 5);
    map->SetCursorCell(Point3i{1, 0, 1}, 0);
    EXPECT_EQ(map->cursorGroup, 4);
    VXVSetColoredGroups(2);
    ASSERT_TRUE(Paint());
    EXPECT_EQ(Centre(1, 1), 0x808000u); // colour 4
    EXPECT_EQ(Centre(2, 1), kUnexplored);
    VXVSetColoredGroups(3);
    ASSERT_TRUE(Paint());
    EXPECT_EQ(Centre(1, 1), kUnexplored);
    EXPECT_EQ(Centre(2, 1), 0x008080u); // colour 5
    // A new cursor group redraws everything in modes above 1.
    map->SetCursorCell(Point3i{2, 0, 1}, 0);
    EXPECT_TRUE(map->flags & AutomapView::kFullRedraw);
    map->SetCursorCell(Point3i{-1, 0, 1}, 0);
    EXPECT_EQ(map->cursorGroup, -1);
}

TEST_F(Automap, APartialRepaintLeavesTheSamePictureAsAFullOne) {
    StartAutomap();
    for (int edges : {0, 1}) {
        SCOPED_TRACE(edges ? "soft edges" : "hard edges");
        VXVSetAutomapEdges(edges);
        VXVSetColoredGroups(1);
        for (int z = 1; z <= 5; ++z)
            for (int x = 1; x <= 6; ++x)
                Mark(x, z, (x + z) % 3 == 0 ? 0 : (x * z) % 2 ? 1 : 3, x + z);
        for (int x = 1; x <= 6; ++x)
            SetSide(x, 0, 3, kSidePlusZ, kEdged);
        map->flags |= AutomapView::kFullRedraw;
        ASSERT_TRUE(Paint());
        const std::vector<std::uint32_t> full = surface->pixels;
        for (const Point3i& c : {Point3i{3, 0, 3}, Point3i{1, 0, 1}, Point3i{6, 0, 5}}) {
            map->InvalidateCell(c);
            ASSERT_TRUE(Paint());
            int differing = 0;
            for (std::size_t i = 0; i < full.size(); ++i)
                differing += (full[i] & 0xFFFFFF) != (surface->pixels[i] & 0xFFFFFF);
            EXPECT_EQ(differing, 0) << "after repainting cell " << c.x << "," << c.z;
        }
        VXVSetColoredGroups(0);
    }
}

TEST_F(Automap, DirtyCellsCollectUntilTheRepaint) {
    StartAutomap();
    ASSERT_TRUE(Paint());
    EXPECT_TRUE(map->dirty.Empty());
    EXPECT_FALSE(map->flags & AutomapView::kFullRedraw);
    map->InvalidateCell(Point3i{3, 1, 3}); // another level
    EXPECT_TRUE(map->dirty.Empty());
    map->InvalidatePoint(2.4f, 0.3f, 5.6f);
    map->InvalidateCell(Point3i{4, 0, 1});
    EXPECT_EQ((std::array{map->dirty.minX, map->dirty.minZ, map->dirty.maxX, map->dirty.maxZ}),
              (std::array{2, 1, 4, 6}));
    Mark(7, 7, 1); // the misc export marks its cell
    EXPECT_EQ(map->dirty.maxX, 7);
    ASSERT_TRUE(Paint());
    EXPECT_TRUE(map->dirty.Empty());
    // Type 255 stores the value only.
    Mark(1, 1, 255, 9);
    EXPECT_TRUE(map->dirty.Empty());
    // A new maze size or a new wall kind redraws everything.
    ASSERT_EQ(VXVInstallWallKind(9, 1, nullptr, 0, 0, 0, 0, 0, 64, 64, -2, -2, -2), 1);
    EXPECT_TRUE(map->flags & AutomapView::kFullRedraw);
    // A level change too; the edges setting alone does not.
    ASSERT_TRUE(Paint());
    VXVSetAutomapEdges(0);
    EXPECT_FALSE(map->flags & AutomapView::kFullRedraw);
    map->SetPosPixels(0, 0, 1);
    EXPECT_TRUE(map->flags & AutomapView::kFullRedraw);
}

TEST_F(Automap, PixelsMapBackToTheirCells) {
    StartAutomap();
    map->SetPosCell(Point3i{3, 0, 2});
    map->clientWidth = 200;
    map->clientHeight = 100;
    const struct {
        int px, py, x, z;
    } cases[] = {{100, 50, 3, 2}, {106, 44, 3, 2}, {107, 50, 4, 2}, {93, 50, 3, 2},
                 {92, 50, 2, 2},  {100, 42, 3, 3}, {0, 0, -4, 6},   {199, 99, 10, -1}};
    for (const auto& c : cases) {
        int x = c.px, y = c.py;
        map->PixelToCell(x, y);
        EXPECT_EQ(x, c.x) << c.px << "," << c.py;
        EXPECT_EQ(y, c.z) << c.px << "," << c.py;
    }
    // The mouse callback gets the cell at the shown level.
    Point3i cell;
    ASSERT_TRUE(Scene().automapCellAt(View(), 100, 50, &cell));
    EXPECT_EQ((std::array{cell.x, cell.level, cell.z}), (std::array{3, 0, 2}));
}

TEST_F(Automap, TheCursorBlinksInTheCameraCellWithItsDirection) {
    StartAutomap();
    VXVSetAutomapCursor(1);
    const struct {
        int direction, icon;
    } cases[] = {{kSidePlusZ, 0}, {kSidePlusX, 1}, {kSideMinusZ, 2}, {kSideMinusX, 3}, {kSideFloor, -1}};
    for (const auto& c : cases) {
        map->SetCursorCell(Point3i{5, 0, 4}, c.direction);
        map->flags |= AutomapView::kFullRedraw;
        ASSERT_TRUE(Paint());
        const double t = Clock().GameTime();
        const bool shown = t - std::floor(t) < 0.74 && c.icon >= 0;
        EXPECT_EQ(Centre(5, 4), shown ? IconColour(c.icon) : kUnexplored) << c.direction;
    }
    // Not on another level, nor with the cursor off.
    map->SetCursorCell(Point3i{5, 1, 4}, kSidePlusZ);
    ASSERT_TRUE(Paint());
    EXPECT_EQ(Centre(5, 4), kUnexplored);
}

// The window system's repaint of the automap window paints the whole map again from what the
// automap holds, and runs no frame: the game time stays.
TEST_F(Automap, ARepaintOfItsWindowPaintsTheWholeMapWithoutAFrame) {
    StartAutomap();
    Mark(2, 2, 1);
    Mark(4, 2, 3);
    ASSERT_TRUE(Paint());
    const std::uint32_t seen = Centre(2, 2), visited = Centre(4, 2), unexplored = Centre(6, 5);
    std::fill(surface->pixels.begin(), surface->pixels.end(), 0u); // the window lost its pixels
    const double time = Clock().GameTime();
    EXPECT_TRUE(MadePorts().at(1)->Send(WM_PAINT, 0, 0));
    EXPECT_EQ(Centre(2, 2), seen);
    EXPECT_EQ(Centre(4, 2), visited);
    EXPECT_EQ(Centre(6, 5), unexplored);
    EXPECT_EQ(Clock().GameTime(), time);
}

TEST_F(Automap, TheFrameSetsTheCursorFromTheCameraAndExploresWhatItSees) {
    StartAutomap();
    VXVSetAutomapCursor(1);
    const Location eye{3, 0, 3, 0, 0.25f, 0}; // facing +x
    ASSERT_EQ(VXVSetCameraPos(&eye), 1);
    VXVInstantaneous();
    // The camera's cell became visited.
    int value = 0, type = 0;
    ASSERT_EQ(VXVGetCellMisc(Cell(3, 0, 3), &value, &type), 1);
    EXPECT_EQ(type, 3);
    View().automapRepaintTimer = 0;
    Frame();
    EXPECT_EQ(map->cursorDirection, kSidePlusX);
    EXPECT_EQ((std::array{map->cursor.x, map->cursor.z}), (std::array{3, 3}));
    const auto known = [&](int x, int z) {
        int v = 0, t = 0;
        VXVGetCellMisc(Cell(x, 0, z), &v, &t);
        return t != 0;
    };
    EXPECT_TRUE(known(4, 3));
    EXPECT_TRUE(known(5, 3));
    EXPECT_TRUE(known(6, 3));
    EXPECT_TRUE(known(5, 4));
    EXPECT_FALSE(known(7, 3)); // beyond 3.17 cells
    EXPECT_FALSE(known(2, 3)); // behind
    EXPECT_FALSE(known(3, 5)); // aside
    // With the cursor off the camera marks nothing.
    VXVSetAutomapCursor(0);
    const Location on{1, 0, 6, 0, 0, 0};
    VXVSetCameraPos(&on);
    ASSERT_EQ(VXVGetCellMisc(Cell(1, 0, 6), &value, &type), 1);
    EXPECT_EQ(type, 0);
}

TEST_F(Automap, ExportsWorkWithAndWithoutAnAutomap) {
    int w = 0, h = 0;
    EXPECT_EQ(VXVGetIconSize(&w, &h), 1); // no view needed
    EXPECT_EQ(w, 15);
    EXPECT_EQ(h, 15);
    EXPECT_EQ(VXVGetIconSize(nullptr, nullptr), 1);
    EXPECT_EQ(VXVSetColoredGroups(1), 0);
    EXPECT_EQ(VXVSetAutomapPos(nullptr), 0);
    EXPECT_EQ(VXVAdjustAutomapPosPixels(1, 1), 0);

    StartAutomap();
    const Point3i beyond{20, 3, -4};
    ASSERT_EQ(VXVSetAutomapPos(&beyond), 1);
    EXPECT_EQ((std::array{map->scrollX, map->scrollY, map->shownLevel}), (std::array{14 * 9, 0, 0}));
    const Point3i pixels{-500, 5, 900};
    ASSERT_EQ(VXVSetAutomapPosPixels(&pixels), 1);
    EXPECT_EQ((std::array{map->scrollX, map->scrollY, map->shownLevel}), (std::array{-500, 900, 0}));
    ASSERT_EQ(VXVAdjustAutomapPosPixels(10, -20), 1);
    EXPECT_EQ((std::array{map->scrollX, map->scrollY}), (std::array{-490, 880}));
    const Location eye{4, 0, 6, 0, 0, 0};
    VXVSetCameraPos(&eye);
    ASSERT_EQ(VXVSetAutomapPosPixels(nullptr), 1);
    EXPECT_EQ((std::array{map->scrollX, map->scrollY}), (std::array{56, 84}));

    vxvtest::WindowSurface canvas(0x7777, 15, 15);
    const HDC dc = GetDC(0x7777);
    EXPECT_EQ(VXVRenderIcon(dc, 17), 1);
    EXPECT_EQ(canvas.pixels[7 * 15 + 7] & 0xFFFFFF, IconColour(17));
    EXPECT_EQ(VXVRenderIcon(dc, -1), 1); // drew nothing, still 1
    ReleaseDC(0x7777, dc);
    surface.reset();
    VXVDone();

    // A view without an automap window.
    ASSERT_EQ(VXVInitHWNDContainer(0x4000), 1);
    EXPECT_EQ(CurrentAutomap(), nullptr);
    EXPECT_EQ(VXVSetColoredGroups(1), 1);
    EXPECT_EQ(VXVAdjustAutomapPosPixels(1, 1), 1);
    EXPECT_EQ(VXVRenderIcon(0, 1), 0);
}

TEST_F(Automap, MissingPicturesAreReportedAndTheMapStaysBlank) {
    std::filesystem::remove(dir_.path() / "AutomapIcons.png");
    ASSERT_EQ(VXVInitHWNDContainerMap(0x4000, 0x4001), 1);
    EXPECT_EQ(errors.texts, std::vector<std::string>{"Cannot load AutomapIcons.png!"});
    ASSERT_NE(CurrentAutomap(), nullptr);
    EXPECT_FALSE(CurrentAutomap()->PaintWindow(MadePorts().at(1)->Window()));
}

} // namespace

namespace {

TEST_F(Automap, AnIconStripWithoutTransparentPixelsGivesNoMaskAndNothingIsDrawn) {
    std::vector<std::uint32_t> opaque(240 * 75, 0x203040FF);
    vxvtest::WriteFileBytes(dir_.path() / "AutomapIcons.png", vxvtest::PngFile(240, 75, opaque));
    ASSERT_EQ(VXVInitHWNDContainerMap(0x4000, 0x4001), 1);
    AutomapView* automap = CurrentAutomap();
    ASSERT_NE(automap, nullptr);
    EXPECT_NE(automap->icons, 0u);
    EXPECT_EQ(automap->iconMask, 0u);
    vxvtest::WindowSurface canvas(MadePorts().at(1)->Window(), 20, 20);
    automap->clientWidth = automap->clientHeight = 20;
    EXPECT_FALSE(automap->PaintWindow(MadePorts().at(1)->Window()));
    EXPECT_EQ(canvas.presents, 0);
    EXPECT_TRUE(errors.texts.empty());
}

} // namespace
