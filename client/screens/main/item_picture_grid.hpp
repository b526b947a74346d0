// An item grid drawn into a window's row of picture controls and its selected-item label, with
// the cache of which picture each position shows: the main window's items pane and the bank.
#pragma once

#include "client/rules/item_identification.hpp"
#include "platform/forms/control_array.hpp"
#include "platform/forms/controls.hpp"

#include <array>

namespace vx::screens {

inline constexpr int kItemPictureCache = 40;

class ItemPictureGrid : public ItemGridWindow {
  public:
    ItemPictureGrid() { itemPictureCache_.fill(-1); }

    // Indexes outside 0 to 39 are refused with a run-time error.
    int ItemPics(int position) override;
    void SetItemPics(int position, int value) override;
    bool HasPicture(int position) override;
    void ClearPicture(int position) override;
    bool LoadPicture(int position, const std::string& bitmapFile) override;
    void SetTag(int position, const std::string& tag) override;
    void SetBorderStyle(int position, int style) override;
    void SetVisible(int position, bool visible) override;
    void SetToolTip(int position, const std::string& text) override;
    void SetSelectedItemLabel(const std::string& caption) override;

  protected:
    virtual forms::ControlArray<forms::Image>& GridPictures() = 0;
    virtual forms::Label& GridSelectionLabel() = 0;

  private:
    std::array<int, kItemPictureCache> itemPictureCache_;
};

} // namespace vx::screens
