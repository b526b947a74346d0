// How well a character knows an item, how an item is named at each identification
// level, and the drawing of one slot of an item grid (inventory or bank).
#pragma once

#include <cstdint>
#include <string>

namespace vx {

// 0 (completely) to 3 (barely): the level a member reaches for an item kind.
std::int16_t qvcharItemIDLevel(int index, int tableIndex);
// "Completely Identified", "Mostly identified", "Partially identified", else "Barely identified".
std::string qvcharIDLevelName(int level);
// The display name of an item at an identification level, with the alignment mark, the
// charges and the curse when completely identified.
std::string qvcharGetItemName(int tableIndex, int idLevel, int alignment, int charges);

// A window with a grid of item pictures: the main window (inventory) or the bank window.
class ItemGridWindow {
  public:
    virtual ~ItemGridWindow() = default;
    virtual bool IsBank() const = 0;
    virtual int TopItemIndex() = 0;
    virtual int NumItemsVisible() = 0;
    // Per grid position the picture number - 1 drawn there, -1 none.
    virtual int ItemPics(int position) = 0;
    virtual void SetItemPics(int position, int value) = 0;
    // The picture control of a grid position (imgItem).
    virtual bool HasPicture(int position) = 0;
    virtual void ClearPicture(int position) = 0;
    // Loads the bitmap file of the renderer's bitmap folder into the control; false when
    // it cannot be loaded.
    virtual bool LoadPicture(int position, const std::string& bitmapFile) = 0;
    virtual void SetTag(int position, const std::string& tag) = 0;
    virtual void SetBorderStyle(int position, int style) = 0;
    virtual void SetVisible(int position, bool visible) = 0;
    virtual void SetToolTip(int position, const std::string& text) = 0;
    // The selected-item label, left-aligned, and its caption.
    virtual void SetSelectedItemLabel(const std::string& caption) = 0;
};

// Draws inventory slot (or bank slot) `slot` of the member into the window's grid.
void qvcharShowItem(int index, ItemGridWindow& window, int slot);
// Writes the selected slot into the window's selected-item label.
void qvcharSelectItem(int index, ItemGridWindow& window, int slot);

} // namespace vx
