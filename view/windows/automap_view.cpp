/*
 * Draws the map of one maze level into a window from an off-screen picture that is kept between
 * frames. Changes mark cells dirty or ask for a full redraw; the next paint redraws those cells
 * and their surroundings in the backing bitmap, copies it to the window at the scroll position,
 * tiles the space around it and puts the blinking cursor on top. The frame step moves the cursor
 * with the camera and then paints. Scene hooks and exported calls reach the view through one
 * shared slot, and mostly just change its state for the next paint.
 */
#include "view/windows/automap_view.hpp"

#include "platform/winapi/windows.hpp"
#include "view/engine/dungeon_view.hpp"
#include "view/engine/error_box.hpp"
#include "view/engine/frame_clock.hpp"
#include "view/engine/library_frame.hpp"
#include "view/engine/scene_passes.hpp"
#include "view/imaging/gdi_output.hpp"
#include "view/imaging/image_surface.hpp"
#include "view/imaging/png_reader.hpp"
#include "view/maze/camera.hpp"
#include "view/maze/maze_state.hpp"
#include "view/objects/object_instance.hpp"
#include "view/resources/resource_folder.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace vxv {
namespace {

constexpr int kPitch = kAutomapCellPitch;
constexpr int kIcon = kAutomapIconSize;
constexpr int kTile = 120;

// Indexed by the group number modulo 38, so the table length and that divisor belong together.
constexpr GroupColour kGroupColours[38] = {
    {255, 255, 255}, {255, 0, 0},     {0, 255, 0},     {0, 0, 255},     {128, 128, 0},   {0, 128, 128},
    {128, 0, 128},   {255, 128, 0},   {0, 255, 128},   {128, 0, 255},   {128, 255, 0},   {0, 128, 255},
    {255, 0, 128},   {128, 64, 64},   {64, 128, 64},   {64, 64, 128},   {128, 128, 64},  {64, 128, 128},
    {128, 64, 128},  {128, 128, 128}, {128, 0, 0},     {0, 128, 0},     {0, 0, 128},     {255, 255, 0},
    {0, 255, 255},   {255, 0, 255},   {128, 64, 0},    {0, 128, 64},    {64, 0, 128},    {64, 128, 0},
    {0, 64, 128},    {128, 0, 64},    {255, 128, 128}, {128, 255, 128}, {128, 128, 255}, {255, 255, 128},
    {128, 255, 255}, {255, 128, 255},
};

// The slot itself is never destroyed, so an automap still held at process exit is not torn down by
// static destruction. InstallAutomapScene's hooks fill and empty it.
RefHandle<AutomapView>& AutomapSlot() {
    static RefHandle<AutomapView>& slot = *new RefHandle<AutomapView>;
    return slot;
}

// A memory DC with a bitmap selected, put back on destruction.
class SelectedDc {
  public:
    SelectedDc(HDC like, HBITMAP bitmap) : dc_(CreateCompatibleDC(like)) {
        if (dc_ && bitmap) old_ = SelectObject(dc_, bitmap);
    }
    // The former bitmap goes back first: GDI will not delete a bitmap that is still selected, and
    // a bitmap can be selected into just one DC at a time.
    ~SelectedDc() {
        if (!dc_) return;
        if (old_) SelectObject(dc_, old_);
        DeleteDC(dc_);
    }
    SelectedDc(const SelectedDc&) = delete;
    SelectedDc& operator=(const SelectedDc&) = delete;
    HDC get() const { return dc_; }

  private:
    HDC dc_;
    HGDIOBJ old_ = 0;
};

// The picture of the bitmap folders as a GDI bitmap; its surface stays in `surface`.
HBITMAP LoadPicture(const char* name, ImageSurface& surface) {
    // The caller keeps the surface because the icon mask is made from the same pixels afterwards.
    const RefHandle<FolderChain>& chain = Resources().bitmapFolders;
    if (!chain) return 0;
    RefHandle<ByteSource> file = chain->OpenReader(name);
    if (!file || !ReadPngPicture(file, surface)) return 0;
    return CreateBitmapFromSurface(surface, 0);
}

bool BackgroundMounted() {
    const RefHandle<FolderChain>& chain = Resources().bitmapFolders;
    return chain && chain->HasFile("AutomapBkgnd.png");
}

// Tiles a rectangle with one 120 pixel square of the background picture; `tile` picks the square,
// counted from the left. The pattern is anchored at the origin, not at the rectangle, so
// separately filled areas join without a seam. Whole tiles are drawn and the clip trims them.
void FillBackground(HDC dest, int left, int top, int width, int height, HDC background, int originX,
                    int originY, int tile) {
    // Cuts off the part left of or above the target; the size shrinks by the same amount.
    if (left < 0) width += left, left = 0;
    if (top < 0) height += top, top = 0;
    if (width <= 0 || height <= 0) return;
    const HRGN previous = CreateRectRgn(0, 0, 0, 0);
    // A clip set by the caller is kept: the rectangle is intersected with it, and it is put back
    // at the end. DrawCells relies on this to fill an irregular region.
    const bool hadClip = GetClipRgn(dest, previous) == 1;
    IntersectClipRect(dest, left, top, left + width, top + height);
    // Rounds towards minus infinity, because plain division would give 0 for -1 / 120 and leave
    // the tile left of the origin undrawn. Here -1 gives -1 and -121 gives -2.
    const auto floorDiv = [](int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    const int i0 = floorDiv(left - originX, kTile), i1 = floorDiv(left + width - 1 - originX, kTile);
    const int j0 = floorDiv(top - originY, kTile), j1 = floorDiv(top + height - 1 - originY, kTile);
    for (int j = j0; j <= j1; ++j)
        for (int i = i0; i <= i1; ++i)
            BitBlt(dest, originX + kTile * i, originY + kTile * j, kTile, kTile, background, kTile * tile, 0,
                   SRCCOPY);
    SelectClipRgn(dest, hadClip ? previous : 0);
    DeleteObject(previous);
}

// White mask pixels keep the target and black ones clear it; the icon is then ORed in, which needs
// its transparent pixels to be black. If either step fails the icon is copied as an opaque block.
void MaskedBlt(HDC dest, int x, int y, int width, int height, HDC strip, int sx, int sy, HDC mask) {
    if (BitBlt(dest, x, y, width, height, mask, sx, sy, SRCAND) &&
        BitBlt(dest, x, y, width, height, strip, sx, sy, SRCPAINT))
        return;
    BitBlt(dest, x, y, width, height, strip, sx, sy, SRCCOPY);
}

// The strip has 16 icons to a row: icon 18 is in column 2 of row 1.
int IconX(int icon) {
    return kIcon * (icon % 16);
}
int IconY(int icon) {
    return kIcon * (icon / 16);
}

enum class Band { Top, Right, Bottom, Left };

// A wall as a band 3 pixels thick across the border line of the box, from the middle
// rows or columns of the icon.
void DrawBand(HDC back, HDC strip, HDC mask, int bx, int by, Band band, int icon) {
    // Horizontal bands use the picture after the given one: for icon 20, top and bottom take
    // picture 21, right and left take 20. Offset 6 with thickness 3 is the middle of a 15 pixel
    // icon.
    switch (band) {
    case Band::Top:
        if (icon + 1 >= 0)
            MaskedBlt(back, bx, by - 1, kIcon, 3, strip, IconX(icon + 1), IconY(icon + 1) + 6, mask);
        break;
    case Band::Bottom:
        if (icon + 1 >= 0)
            MaskedBlt(back, bx, by + kPitch - 1, kIcon, 3, strip, IconX(icon + 1), IconY(icon + 1) + 6, mask);
        break;
    case Band::Right:
        if (icon >= 0)
            MaskedBlt(back, bx + kPitch - 1, by, 3, kIcon, strip, IconX(icon) + 6, IconY(icon), mask);
        break;
    case Band::Left:
        if (icon >= 0) MaskedBlt(back, bx - 1, by, 3, kIcon, strip, IconX(icon) + 6, IconY(icon), mask);
        break;
    }
}

// Bit 1 means the cell is known and bit 2 adds that it was visited. The value 3 is visited, 1 is
// seen from outside, and 2 without 1 counts as neither.
bool Known(const MazeCell& c) {
    return (c.miscFlags & 1) != 0;
}
bool Visited(const MazeCell& c) {
    return (c.miscFlags & 3) == 3;
}
bool SeenOnly(const MazeCell& c) {
    return (c.miscFlags & 3) == 1;
}

CellRect MazeRect() {
    const CellGrid& grid = Maze().grid;
    return CellRect{0, 0, grid.xSize - 1, grid.zSize - 1};
}

// Cells are centred on whole coordinates: 2.4 belongs to cell 2, 2.5 to cell 3 and -0.6 to cell
// -1.
int CellCoordinate(float v) {
    return static_cast<int>(std::floor(v + 0.5f));
}

// With a size of 0 the answer is 0, so an empty grid still gives a non-negative index; callers
// must not take that as proof that the cell exists.
int Clamp(int v, int size) {
    return std::max(0, std::min(v, size - 1));
}

} // namespace

void CellRect::Include(int x, int z) {
    if (Empty()) {
        *this = CellRect{x, z, x, z};
        return;
    }
    minX = std::min(minX, x), maxX = std::max(maxX, x);
    minZ = std::min(minZ, z), maxZ = std::max(maxZ, z);
}

// The amounts are totals for both sides: Grown(2, 2) adds one cell on each side.
CellRect CellRect::Grown(int a, int b) const {
    if (Empty()) return *this;
    return CellRect{minX - a / 2, minZ - b / 2, maxX + a / 2, maxZ + b / 2};
}

CellRect CellRect::Intersect(const CellRect& o) const {
    // Puts the maximum one below the minimum, which keeps the result empty. Rectangles that do not
    // overlap end up with a maximum below the minimum through the ordinary formula.
    if (Empty() || o.Empty()) return CellRect{minX, minZ, minX - 1, minZ - 1};
    return CellRect{std::max(minX, o.minX), std::max(minZ, o.minZ), std::min(maxX, o.maxX),
                    std::min(maxZ, o.maxZ)};
}

GroupColour AutomapGroupColour(int group) {
    // Groups 38 apart share a colour, and so do a number and its negative: 39, 1 and -1 all take
    // entry 1.
    return kGroupColours[std::abs(group) % 38];
}

AutomapView::AutomapView() {
    // The view starts before a game system mounts its bitmap folder; the pictures then come
    // with the first paint after it.
    if (BackgroundMounted()) LoadBitmaps();
    // Reaches 7 pixels beyond a 15 pixel box on all sides. It is kept at the position of a box at
    // 0, 0, and DrawCells shifts it to a cell and back.
    halo = CreateEllipticRgn(-7, -7, 22, 22);
}

AutomapView::~AutomapView() {
    ReleaseGdiObjects();
}

// Handles are zeroed after deletion, so a repeated call does nothing. None of the bitmaps may be
// selected into a DC at this point.
void AutomapView::ReleaseGdiObjects() {
    for (HGDIOBJ* object : {reinterpret_cast<HGDIOBJ*>(&halo), reinterpret_cast<HGDIOBJ*>(&backing),
                            reinterpret_cast<HGDIOBJ*>(&iconMask), reinterpret_cast<HGDIOBJ*>(&background),
                            reinterpret_cast<HGDIOBJ*>(&icons)})
        if (*object) {
            DeleteObject(*object);
            *object = 0;
        }
}

bool AutomapView::LoadBitmaps() {
    // The icon strip is loaded last and so serves as the sign that both pictures are there. After
    // a failure on the icons the background is kept, and a later call tries the icons again.
    if (icons) return true;
    ImageSurface tiles, strip;
    if (!background) background = LoadPicture("AutomapBkgnd.png", tiles);
    if (!background) return ErrorBox("Cannot load AutomapBkgnd.png!");
    icons = LoadPicture("AutomapIcons.png", strip);
    if (!icons) return ErrorBox("Cannot load AutomapIcons.png!");
    iconMask = CreateMaskFromSurface(strip, 0);
    return true;
}

void AutomapView::MakeBacking() {
    if (backing) DeleteObject(backing);
    const CellGrid& grid = Maze().grid;
    // A margin of one pitch surrounds the cells. With a pitch of 14, ten cells take 14 + 140 + 1 +
    // 14 = 169 pixels, the single pixel being the closing border line.
    const int width = kPitch * grid.xSize + 29, height = kPitch * grid.zSize + 29;
    backing = icons ? CreateDibSectionLike(width, height, icons, 0) : CreateDibSection(width, height, 8, 0);
}

bool AutomapView::ResizeToMaze() {
    MakeBacking();
    dirty = kFullRedrawRect;
    return true;
}

void AutomapView::InvalidateCell(const Point3i& c) {
    // The backing shows one level, and changing the level forces a full redraw, so changes
    // elsewhere need no record.
    if (c.level != shownLevel) return;
    dirty.Include(c.x, c.z);
}

void AutomapView::InvalidatePoint(float x, float y, float z) {
    InvalidateCell(Point3i{CellCoordinate(x), CellCoordinate(y), CellCoordinate(z)});
}

void AutomapView::SetPosCell(const Point3i& c) {
    SetPosPixels(kPitch * c.x, kPitch * c.z, c.level);
}

void AutomapView::SetPosPixels(int px, int py, int level) {
    // The old level's picture is of no use for the new one. Scrolling within a level needs no
    // redraw, since the backing is merely copied to another place.
    if (level != shownLevel) flags |= kFullRedraw;
    shownLevel = level;
    scrollX = px;
    scrollY = py;
}

void AutomapView::SetCursorCell(const Point3i& c, int direction) {
    cursor = c;
    cursorDirection = direction;
    CellGrid& grid = Maze().grid;
    // Outside the maze the group is -1.
    const int group = grid.Contains(c.x, c.level, c.z) ? grid.At(c)->miscValue : -1;
    if (group == cursorGroup) return;
    cursorGroup = group;
    // Mode 0 marks no cell and mode 1 marks them all, whatever the cursor's group; the higher
    // modes depend on it. Moving the cursor alone needs no redraw, as it is drawn on the window
    // and not in the backing.
    if (coloredGroups > 1) flags |= kFullRedraw;
}

// In: client pixels. Out: the cell's x and, in y, its z, which grows up the screen. The result is
// not limited to the maze.
void AutomapView::PixelToCell(int& x, int& y) const {
    // 896 is 64 pitches of 14; it keeps the dividend positive so that the division rounds down,
    // and the 64 comes off again. With a client width of 200 and no scroll, pixel 100 gives 903 /
    // 14 - 64 = 0 and pixel 92 gives 895 / 14 - 64 = -1.
    const int cx = (x + scrollX - clientWidth / 2 + 7 + 896) / kPitch - 64;
    const int cz = (scrollY + clientHeight / 2 - y + 7 + 896) / kPitch - 64;
    x = cx;
    y = cz;
}

// Copies the icon opaquely to the top left corner of the given DC, without the mask.
bool AutomapView::RenderIcon(HDC hdc, int icon) {
    if (!icons || icon < 0) return false;
    SelectedDc strip(hdc, icons);
    return BitBlt(hdc, 0, 0, kIcon, kIcon, strip.get(), IconX(icon), IconY(icon), SRCCOPY) != 0;
}

bool AutomapView::Paint(HWND window) {
    if (!icons && BackgroundMounted()) LoadBitmaps();
    RECT client{};
    // The size is kept for PixelToCell as well; if the query fails, the previous size stays in
    // use.
    if (GetClientRect(window, &client)) {
        clientWidth = client.right - client.left;
        clientHeight = client.bottom - client.top;
    }
    return PaintWindow(window);
}

// Steps 5 to 11 of a repaint: the dirty cells D and the rings around them.
void AutomapView::DrawCells(HDC back, HDC strip, HDC mask, HDC tiles, const CellRect& d) {
    CellGrid& grid = Maze().grid;
    const int zs = grid.zSize, height = kPitch * zs + 29;
    const CellRect maze = MazeRect();
    // Each ring adds one cell on every side. For a dirty cell at 5, 5 well inside the maze, R and
    // E span 4 to 6 and F spans 3 to 7. R is not cut to the maze, so it can reach into the margin.
    const CellRect r = d.Grown(2, 2), e = r.Intersect(maze), f = e.Grown(2, 2).Intersect(maze);
    const bool soft = (flags & kSoftEdges) != 0;
    const auto boxX = [](int x) { return kPitch * x + kPitch; };
    // Larger z is higher up: with ten rows and a pitch of 14, row 9 starts at y 14 and row 0 at y
    // 140.
    const auto boxY = [zs](int z) { return kPitch * (zs - z); };
    const auto cellAt = [&](int x, int z) { return grid.At(x, shownLevel, z); };
    const auto forEach = [](const CellRect& rect, auto&& body) {
        for (int z = rect.minZ; z <= rect.maxZ; ++z)
            for (int x = rect.minX; x <= rect.maxX; ++x)
                body(x, z);
    };
    // Unexplored background over the dirty boxes, less 2 pixels each side.
    if (flags & kFullRedraw) {
        FillBackground(back, 0, 0, kPitch * grid.xSize + 29, height, tiles, 0, 0, 0);
    } else {
        // For the single cell 5, 5 in ten rows, the box starts at 84, 70 and the fill covers 11 by
        // 11 pixels from 86, 72. The border lines shared with neighbours stay untouched.
        const int h = kPitch * (d.maxZ - d.minZ + 1) - 3;
        FillBackground(back, kPitch * d.minX + 16, height - kPitch * d.minZ - 16 - h,
                       kPitch * (d.maxX - d.minX + 1) - 3, h, tiles, 0, 0, 0);
    }
    // Floors of visited cells.
    forEach(d, [&](int x, int z) {
        const MazeCell* c = cellAt(x, z);
        if (!c || !Visited(*c)) return;
        const WallKind* kind = KindOfWall(c->walls[kSideFloor]);
        // The sign of the wall reference chooses which of the kind's two floor icons is shown.
        const int icon = !kind ? -1 : c->walls[kSideFloor] >= 0 ? kind->iconPlus : kind->iconMinus;
        if (icon >= 0) BitBlt(back, boxX(x), boxY(z), kIcon, kIcon, strip, IconX(icon), IconY(icon), SRCCOPY);
    });
    // The explored region.
    const HRGN region = CreateRectRgn(0, 0, 0, 0);
    const auto box = [&](int x, int z) {
        return CreateRectRgn(boxX(x), boxY(z), boxX(x) + kIcon, boxY(z) + kIcon);
    };
    // Hard edges refill whole boxes of the seen cells of F; those cells get their
    // walls, objects and markers again so that none is left missing pixels.
    std::vector<Point3i> refilled;
    if (soft) {
        forEach(f, [&](int x, int z) {
            const MazeCell* c = cellAt(x, z);
            if (!c || !Known(*c) || !halo) return;
            // The one halo region is moved for each cell and must be moved back, or the next cell
            // would start from the wrong place.
            OffsetRgn(halo, boxX(x), boxY(z));
            CombineRgn(region, region, halo, RGN_OR);
            OffsetRgn(halo, -boxX(x), -boxY(z));
        });
        // Known cells outside D are not drawn again: the refill keeps off their boxes,
        // also the border lines that cells beyond the ring share with R.
        forEach(f, [&](int x, int z) {
            const MazeCell* c = cellAt(x, z);
            if (!c || !(Visited(*c) || (Known(*c) && !d.Contains(x, z)))) return;
            const HRGN b = box(x, z);
            CombineRgn(region, region, b, RGN_DIFF);
            DeleteObject(b);
        });
        // Unknown cells of the ring take the halo of their neighbours: their markers
        // are drawn again over it.
        forEach(e, [&](int x, int z) {
            const MazeCell* c = cellAt(x, z);
            if (c && !Known(*c) && !d.Contains(x, z)) refilled.push_back(Point3i{x, shownLevel, z});
        });
        // Limits the fill to the dirty cells and one ring around them. Where that ring lies
        // outside the maze, the halo may run into the margin.
        const HRGN within = CreateRectRgn(kPitch * r.minX + 14, kPitch * (zs - r.maxZ), kPitch * r.maxX + 28,
                                          kPitch * (zs - r.minZ) + 14);
        CombineRgn(region, region, within, RGN_AND);
        DeleteObject(within);
    } else {
        forEach(f, [&](int x, int z) {
            const MazeCell* c = cellAt(x, z);
            if (!c || !SeenOnly(*c)) return;
            const HRGN b = box(x, z);
            CombineRgn(region, region, b, RGN_OR);
            DeleteObject(b);
            if (!d.Contains(x, z)) refilled.push_back(Point3i{x, shownLevel, z});
        });
    }
    RECT bounds{};
    // An empty region is skipped: with no clip to confine it, there is nothing to fill.
    if (GetRgnBox(region, &bounds) != NULLREGION && bounds.right > bounds.left) {
        // GDI copies the region into the DC, so it can be deleted afterwards. The clip is lifted
        // before the objects and walls are drawn, which may lie outside it.
        SelectClipRgn(back, region);
        FillBackground(back, bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top,
                       tiles, 0, height, 1);
        SelectClipRgn(back, 0);
    }
    DeleteObject(region);

    const auto objectsAndMarker = [&](int x, int z) {
        MazeCell* c = cellAt(x, z);
        if (!c) return;
        if (Visited(*c))
            for (const RefHandle<CellObject>& object : c->objects) {
                // The kind check is what makes the cast below valid.
                if (object->Kind() != kObjectInstanceObject || !object->ShowsOnAutomap()) continue;
                const auto& instance = static_cast<const ObjectInstance&>(*object);
                // Pictures 0 to 3 are the cursor arrows, so an override below 4 counts as none and
                // the definition's icon is used.
                const int icon =
                    instance.iconOverride >= 4 ? instance.iconOverride : instance.Definition()->automapIcon;
                if (icon >= 0)
                    MaskedBlt(back, boxX(x) + 2, boxY(z) + 2, kIcon - 4, kIcon - 4, strip, IconX(icon) + 2,
                              IconY(icon) + 2, mask);
            }
        const int group = c->miscValue;
        // Mode 1 marks all cells, mode 2 those of the cursor's group, any other non-zero mode
        // those outside it. With the cursor in group 4, mode 2 marks the cells of group 4 and mode
        // 3 the rest. Unlike objects, markers do not need a visited cell.
        const bool marked = coloredGroups == 1   ? true
                            : coloredGroups == 2 ? group == cursorGroup
                                                 : coloredGroups != 0 && group != cursorGroup;
        if (!marked) return;
        const GroupColour colour = AutomapGroupColour(group);
        const HBRUSH brush = CreateSolidBrush(RGB(colour.r, colour.g, colour.b));
        // FillRect leaves out the right and bottom edges, so the marker is 5 by 5 pixels in the
        // middle of a 15 pixel box.
        const RECT square{boxX(x) + 5, boxY(z) + 5, boxX(x) + 10, boxY(z) + 10};
        FillRect(back, &square, brush);
        DeleteObject(brush);
    };
    const auto walls = [&](int x, int z, bool visited) {
        const MazeCell* c = cellAt(x, z);
        if (!c) return;
        static constexpr std::pair<int, Band> kBands[4] = {{kSidePlusZ, Band::Top},
                                                           {kSidePlusX, Band::Right},
                                                           {kSideMinusZ, Band::Bottom},
                                                           {kSideMinusX, Band::Left}};
        for (const auto& [side, band] : kBands) {
            const int reference = c->walls[side];
            const WallKind* kind = KindOfWall(reference);
            if (!kind) continue;
            // A cell that was merely seen gets one neutral icon for the wall kind; for a visited
            // cell the sign of the reference chooses between two.
            const int icon = !visited         ? kind->edgeIconAny
                             : reference >= 0 ? kind->edgeIconPlus
                                              : kind->edgeIconMinus;
            DrawBand(back, strip, mask, boxX(x), boxY(z), band, icon);
        }
    };
    forEach(d, objectsAndMarker);
    for (const Point3i& p : refilled)
        objectsAndMarker(p.x, p.z);
    // Walls of seen cells of F, not only of E: a band reaches a pixel into the next
    // box, which the refill may just have painted over.
    forEach(f, [&](int x, int z) {
        const MazeCell* c = cellAt(x, z);
        if (c && SeenOnly(*c)) walls(x, z, false);
    });
    // Visited cells come last because neighbours share a border line: where a seen and a visited
    // cell meet, the visited cell's wall ends up on top.
    forEach(f, [&](int x, int z) {
        const MazeCell* c = cellAt(x, z);
        if (c && Visited(*c)) walls(x, z, true);
    });
}

bool AutomapView::PaintWindow(HWND window) {
    if (!background || !icons || !iconMask) return false;
    // The backing is made anew because its size follows the maze, and with its contents gone all
    // cells have to be drawn.
    if (flags & kFullRedraw) {
        MakeBacking();
        dirty = kFullRedrawRect;
    }
    const HDC screen = GetDC(window);
    if (!screen) return false;
    if (!(GetDeviceCaps(screen, RASTERCAPS) & RC_BITBLT)) {
        ReleaseDC(window, screen);
        return false;
    }
    const CellGrid& grid = Maze().grid;
    const int width = kPitch * grid.xSize + 29, height = kPitch * grid.zSize + 29;
    {
        // The inner scope puts the bitmaps back and deletes these DCs before the window's DC is
        // released; the next full redraw can then delete the backing.
        SelectedDc back(screen, backing), strip(screen, icons), mask(screen, iconMask),
            tiles(screen, background);
        const CellRect d = dirty.Intersect(MazeRect());
        if (!d.Empty() && backing) DrawCells(back.get(), strip.get(), mask.get(), tiles.get(), d);
        // Centres the box at the scroll position. With a client width of 200 and scrollX 42, which
        // is cell 3, ox is 93 - 42 - 14 = 37, and that cell's box starts at 37 + 56 = 93.
        // Vertically the scroll is added, since z grows upwards.
        const int ox = (clientWidth - kPitch) / 2 - scrollX - kPitch;
        const int oy = (clientHeight - kPitch) / 2 + scrollY + 29 - height;
        BitBlt(screen, ox, oy, width, height, back.get(), 0, 0, SRCCOPY);
        // The four strips around the backing use its corner as origin, so the pattern runs on
        // unbroken. Strips without any width or height return at once.
        FillBackground(screen, 0, oy, ox, height, tiles.get(), ox, oy, 0);
        FillBackground(screen, ox + width, oy, clientWidth - ox - width, height, tiles.get(), ox, oy, 0);
        FillBackground(screen, 0, 0, clientWidth, oy, tiles.get(), ox, oy, 0);
        FillBackground(screen, 0, oy + height, clientWidth, clientHeight - oy - height, tiles.get(), ox, oy,
                       0);
        const double time = Clock().GameTime();
        // The arrow pictures are the first four of the strip; an unknown direction leaves -1 and
        // no cursor is drawn.
        int icon = -1;
        switch (cursorDirection) {
        case kSidePlusZ:
            icon = 0;
            break;
        case kSidePlusX:
            icon = 1;
            break;
        case kSideMinusZ:
            icon = 2;
            break;
        case kSideMinusX:
            icon = 3;
            break;
        default:
            break;
        }
        // The cursor blinks: it shows during the first 0.74 of each whole unit of game time. It
        // goes straight to the window, so the next copy of the backing wipes it.
        if ((flags & kCursorShown) && cursor.level == shownLevel && time - std::floor(time) < 0.74 &&
            icon >= 0)
            MaskedBlt(screen, ox + kPitch * cursor.x + kPitch + 2, oy + kPitch * (grid.zSize - cursor.z) + 2,
                      kIcon - 4, kIcon - 4, strip.get(), IconX(icon) + 2, IconY(icon) + 2, mask.get());
    }
    ReleaseDC(window, screen);
    // Reached only after a completed paint; the early returns above leave the pending redraw for
    // the next try.
    flags &= static_cast<std::uint8_t>(~kFullRedraw);
    dirty.Clear();
    return true;
}

AutomapView* CurrentAutomap() {
    DungeonView* view = CurrentView();
    // Null also when the view has no automap host, even if the slot is filled, so callers test the
    // result.
    return view && view->automapHost ? AutomapSlot().get() : nullptr;
}

namespace {

// The automap step of a frame: the cursor follows the camera, then a repaint.
void UpdateAutomap(DungeonView& view) {
    AutomapView* automap = CurrentAutomap();
    if (!automap || !view.automapHost) return;
    const Location& at = view.cameraState.current;
    constexpr double kTurn = 6.283185307179586, kPi = 3.141592653589793;
    // The yaw counts in full turns. Adding an eighth of a turn makes the later truncation pick the
    // nearest quarter: yaw 0.25 gives 1.5 quarters, hence index 1, and yaw -0.25 wraps round to
    // 3.5, hence index 3.
    double a = std::fmod(static_cast<double>(at.yaw) * kTurn + kPi / 4, kTurn);
    if (a < 0) a += kTurn;
    const int q = static_cast<int>(-(a * 2 / kPi));
    static constexpr int kDirections[4] = {kSidePlusZ, kSidePlusX, kSideMinusZ, kSideMinusX};
    // The clamp catches a sum that rounds up to a full turn, which would give index 4.
    const int direction = kDirections[std::clamp(-q, 0, 3)];
    automap->SetCursorCell(Point3i{CellCoordinate(at.x), CellCoordinate(at.y), CellCoordinate(at.z)},
                           direction);
    // Painting in each automap step also keeps the cursor blinking while nothing else changes.
    automap->Paint(view.automapHost->Window());
}

// Without a current view the answer is 0 and the body is not run. The body may be handed a null
// automap and has to check for it.
template <class F> int WithAutomapView(F&& body) {
    return GuardExport([&] {
        DungeonView* view = CurrentView();
        return view ? body(*view, CurrentAutomap()) : 0;
    });
}

// The desired camera cell, clamped into the maze.
Point3i DesiredCell(DungeonView& view) {
    const CameraState& camera = Camera();
    // The last queued location is where the camera will end up; with nothing queued the current
    // one counts.
    const Location& at = camera.queue.empty() ? view.cameraState.current : camera.queue.back();
    const CellGrid& grid = Maze().grid;
    return Point3i{Clamp(CellCoordinate(at.x), grid.xSize), Clamp(CellCoordinate(at.y), grid.levels),
                   Clamp(CellCoordinate(at.z), grid.zSize)};
}

} // namespace

// Fills in the automap entries of the shared scene table, through which the rest of the view
// reaches this code. Until makeAutomap has run, or after releaseAutomap, the other entries find no
// automap and do nothing or answer false.
void InstallAutomapScene() {
    ScenePasses& s = Scene();
    s.makeAutomap = [](DungeonView&) { AutomapSlot() = MakeRef<AutomapView>(); };
    s.releaseAutomap = [](DungeonView&) { AutomapSlot().reset(); };
    s.automapCellAt = [](DungeonView&, int x, int y, Point3i* cell) {
        AutomapView* automap = CurrentAutomap();
        if (!automap || !cell) return false;
        // PixelToCell returns the cell's z in y, hence the order of the fields below.
        automap->PixelToCell(x, y);
        *cell = Point3i{x, automap->shownLevel, y};
        return true;
    };
    s.invalidateAutomapPoint = [](DungeonView&, const Vec3& p) {
        if (AutomapView* automap = CurrentAutomap()) automap->InvalidatePoint(p.x, p.y, p.z);
    };
    s.invalidateAutomapAll = [](DungeonView&) {
        if (AutomapView* automap = CurrentAutomap()) automap->flags |= AutomapView::kFullRedraw;
    };
    s.updateAutomap = &UpdateAutomap;
    s.automapCursorShown = [](DungeonView&) {
        const AutomapView* automap = CurrentAutomap();
        return automap && (automap->flags & AutomapView::kCursorShown);
    };
}

} // namespace vxv

using namespace vxv;

extern "C" {

int VXVSetColoredGroups(int mode) {
    return WithAutomapView([&](DungeonView&, AutomapView* automap) {
        // Setting the mode already in force costs no redraw.
        if (automap && automap->coloredGroups != mode) {
            automap->coloredGroups = mode;
            automap->flags |= AutomapView::kFullRedraw;
        }
        return 1;
    });
}

// No redraw is asked for, because the cursor is not part of the backing and the next paint follows
// the flag.
int VXVSetAutomapCursor(int on) {
    return WithAutomapView([&](DungeonView&, AutomapView* automap) {
        if (automap) {
            if (on)
                automap->flags |= AutomapView::kCursorShown;
            else
                automap->flags &= static_cast<std::uint8_t>(~AutomapView::kCursorShown);
        }
        return 1;
    });
}

int VXVSetAutomapEdges(int on) {
    return WithAutomapView([&](DungeonView&, AutomapView* automap) {
        if (automap) {
            if (on)
                automap->flags |= AutomapView::kSoftEdges;
            else
                automap->flags &= static_cast<std::uint8_t>(~AutomapView::kSoftEdges);
        }
        return 1;
    });
}

// A null cell centres the map on where the camera is heading. Coordinates outside the maze are
// pulled to its edge.
int VXVSetAutomapPos(const Point3i* cell) {
    return WithAutomapView([&](DungeonView& view, AutomapView* automap) {
        const CellGrid& grid = Maze().grid;
        const Point3i at = cell ? Point3i{Clamp(cell->x, grid.xSize), Clamp(cell->level, grid.levels),
                                          Clamp(cell->z, grid.zSize)}
                                : DesiredCell(view);
        if (automap) automap->SetPosCell(at);
        return 1;
    });
}

int VXVSetAutomapPosPixels(const Point3i* pixels) {
    return WithAutomapView([&](DungeonView& view, AutomapView* automap) {
        if (!pixels) {
            if (automap) automap->SetPosCell(DesiredCell(view));
            return 1;
        }
        // Here x and z are pixels and are taken as they are; the level is still a cell level and
        // is clamped.
        if (automap) automap->SetPosPixels(pixels->x, pixels->z, Clamp(pixels->level, Maze().grid.levels));
        return 1;
    });
}

// A positive dx moves the picture left and a positive dy moves it down.
int VXVAdjustAutomapPosPixels(int dx, int dy) {
    return WithAutomapView([&](DungeonView&, AutomapView* automap) {
        if (automap) automap->SetPosPixels(automap->scrollX + dx, automap->scrollY + dy, automap->shownLevel);
        return 1;
    });
}

int VXVGetIconSize(int* width, int* height) {
    if (width) *width = kAutomapIconSize;
    if (height) *height = kAutomapIconSize;
    return 1;
}

// Answers 1 whenever there is an automap, also when the icon number is negative and nothing is
// drawn.
int VXVRenderIcon(HDC hdc, int icon) {
    return WithAutomapView([&](DungeonView&, AutomapView* automap) {
        if (!automap) return 0;
        automap->RenderIcon(hdc, icon);
        return 1;
    });
}

} // extern "C"
