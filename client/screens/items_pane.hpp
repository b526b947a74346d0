// frmMain's items pane (bottom pane 2: ten of the active character's inventory slots and
// the selected item) and buffers pane (bottom pane 4: the ten quick-use buffers), with
// what the window keeps for them: the visible window onto the inventory, the picture
// cache, the selected slot and companion, and the item-selection mode of spells that act
// on a picked item.
#pragma once

#include "client/rules/item_identification.hpp"
#include "client/screens/quick_buffers.hpp"
#include "platform/forms/control_array.hpp"
#include "platform/forms/controls.hpp"

#include <array>

namespace vx::screens {

class FrmMain;

inline constexpr int kItemPictures = 10;
inline constexpr int kItemPictureCache = 40;
// The items button's tag while the items changed with the pane hidden.
inline constexpr const char* kItemsChangedTag = "X";

class ItemsPane : public ItemGridWindow {
  public:
    explicit ItemsPane(FrmMain& form);

    // ShowAllItems: every slot drawn while the items pane is shown, else the items button
    // marked so the next switch to the pane draws them.
    void ShowAllItems();
    // The visible slots drawn; true.
    bool UpdateItems();
    // The ten buffers drawn; true.
    bool UpdateBuffers();
    void ShowBuffer(int buffer) { mdcharShowBuffer(Buffers(), buffer); }
    void SelectBuffer(int buffer) { mdcharSelectBuffer(Buffers(), buffer); }

    int SelectedItem() const { return selectedItem_; }
    // The slot shown in the selection line; a pending item spell goes onto it.
    void SetSelectedItem(int slot);
    int SelectedCompanion() const { return selectedCompanion_; }
    void SetSelectedCompanion(int slot);
    // The next item the player selects receives the spell of `type` at `level`.
    void modEnableSelection(int type, int level);
    void modDisableSelection() { selectionType_ = 0; }
    int SelectionType() const { return selectionType_; }
    int SelectLevel() const { return selectLevel_; }
    // A bank slot dropped on item picture `dest`: swapped with that inventory slot, unless the
    // inventory item is equipped.
    void GrabItemFromBank(int bankSlot, int dest);

    void SetTopItemIndex(int top) { topItemIndex_ = top; }
    // The first shown slot when the item drag under way began; a drop counts from it.
    int DragTopItemIndex() const { return dragTopItemIndex_; }
    void SetDragTopItemIndex(int top) { dragTopItemIndex_ = top; }
    void SetNumItemsVisible(int count) { numItemsVisible_ = count; }

    // ---- ItemGridWindow
    bool IsBank() const override { return false; }
    int TopItemIndex() override { return topItemIndex_; }
    int NumItemsVisible() override { return numItemsVisible_; }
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

    forms::ControlArray<forms::Image> imgItem;
    forms::ControlArray<forms::Image> imgItemScroll;
    forms::Label lblSelectedItem;
    forms::ControlArray<forms::Image> imgBuffer;
    forms::Label lblSelectedBuffer;

  private:
    void Build();
    BufferControls Buffers() { return {imgBuffer, lblSelectedBuffer}; }
    void ApplySelection(int slot);

    FrmMain& form_;
    int topItemIndex_ = 0;
    int dragTopItemIndex_ = 0;
    int numItemsVisible_ = kItemPictures;
    std::array<int, kItemPictureCache> itemPictureCache_;
    int selectedItem_ = -1;
    int selectedCompanion_ = 0;
    int selectionType_ = 0;
    int selectLevel_ = 0;
};

} // namespace vx::screens
