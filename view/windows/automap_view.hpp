// The automap: a top-down picture of one maze level drawn with GDI into the view's
// automap window. A backing bitmap holds the whole level; only cells marked dirty are
// drawn again, then the backing is copied to the window at the scroll position, the
// rest of the window gets the background pattern and the party cursor blinks on top.
#pragma once

#include "platform/winapi/gdi.hpp"
#include "view/engine/ref_counted.hpp"
#include "view/engine/view_types.hpp"

#include <cstdint>

namespace vxv {

class DungeonView;

// Cells of the shown level, both ends included; empty when a max is below its min.
struct CellRect {
    std::int32_t minX = 0, minZ = 0, maxX = -1, maxZ = -1;

    bool Empty() const { return maxX < minX || maxZ < minZ; }
    void Clear() { maxX = minX - 1, maxZ = minZ - 1; }
    void Include(int x, int z);
    // Grows by a / 2 on each side across and b / 2 on each side along z.
    CellRect Grown(int a, int b) const;
    CellRect Intersect(const CellRect& other) const;
    bool Contains(int x, int z) const { return x >= minX && x <= maxX && z >= minZ && z <= maxZ; }
};

inline constexpr CellRect kFullRedrawRect{0, 0, 1024, 1024};
inline constexpr int kAutomapIconSize = 15;
inline constexpr int kAutomapCellPitch = 14;

struct GroupColour {
    std::uint8_t r, g, b;
};
// The marker colour of a group: |group| mod 38.
GroupColour AutomapGroupColour(int group);

class AutomapView final : public RefCounted {
  public:
    enum Flags : std::uint8_t { kFullRedraw = 1, kCursorShown = 2, kSoftEdges = 4 };

    AutomapView();
    ~AutomapView() override;

    bool LoadBitmaps();
    void ReleaseGdiObjects();
    bool ResizeToMaze();
    void InvalidateCell(const Point3i& cell);
    void InvalidatePoint(float x, float y, float z);
    void SetPosCell(const Point3i& cell);
    void SetPosPixels(int px, int py, int level);
    void SetCursorCell(const Point3i& cell, int direction);
    // Takes the window's client size, then paints.
    bool Paint(HWND window);
    // Paints with the client size already stored.
    bool PaintWindow(HWND window);
    // The cell x and z under a client pixel (at the shown level).
    void PixelToCell(int& x, int& y) const;
    bool RenderIcon(HDC hdc, int icon);

    HBITMAP background = 0, icons = 0, iconMask = 0, backing = 0;
    HRGN halo = 0;
    std::int32_t scrollX = 0, scrollY = 0;
    std::int32_t shownLevel = 0;
    Point3i cursor;
    std::int32_t cursorDirection = 0;
    std::int32_t clientWidth = 0, clientHeight = 0;
    CellRect dirty;
    std::int32_t coloredGroups = 0;
    std::int32_t cursorGroup = -1;
    std::uint8_t flags = kFullRedraw | kCursorShown | kSoftEdges;

  private:
    void DrawCells(HDC back, HDC strip, HDC mask, HDC tiles, const CellRect& d);
    void MakeBacking();
};

// The automap of the view, or null (no view, or a view without an automap window).
AutomapView* CurrentAutomap();
void InstallAutomapScene();

} // namespace vxv

extern "C" {

int VXVSetColoredGroups(int mode);
int VXVSetAutomapCursor(int on);
int VXVSetAutomapEdges(int on);
int VXVSetAutomapPos(const vxv::Point3i* cell);
int VXVSetAutomapPosPixels(const vxv::Point3i* pixels);
int VXVAdjustAutomapPosPixels(int dx, int dy);
int VXVGetIconSize(int* width, int* height);
int VXVRenderIcon(HDC hdc, int icon);

} // extern "C"
