// frmMain's items pane (bottom pane 2: ten of the active character's inventory slots and
// the selected item) and buffers pane (bottom pane 4: the ten quick-use buffers), with
// what the window keeps for them: the visible window onto the inventory, the picture
// cache, the selected slot and companion, and the item-selection mode of spells that act
// on a picked item.
#pragma once

#include "client/screens/main/item_picture_grid.hpp"
#include "client/screens/main/quick_buffers.hpp"
#include "platform/forms/control_array.hpp"
#include "platform/forms/controls.hpp"

#include <array>

namespace vx::screens {

class FrmMain;

inline constexpr int kItemPictures = 10;
// The items button's tag while the items changed with the pane hidden.
inline constexpr const char* kItemsChangedTag = "X";

class ItemsPane : public ItemPictureGrid {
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
    // Which window's selected item the item menu acts on; 1 the main window.
    int ItemMenuSource() const { return itemMenuSource_; }

    // ---- the mouse on the items and buffers panes (item_pane_mouse.cpp)
    // A click selects the slot under the picture; errors are ignored.
    void imgItem_Click(int index);
    // Selects, then equips or takes off the slot's item.
    void imgItem_DblClick(int index);
    // The right button: the item menu, or with Shift, Ctrl or Alt the item used (in the
    // dungeon); a pending item pick is cancelled instead.
    void imgItem_MouseDown(int index, int button, int shift);
    // Arrow 0 pages back, arrow 1 forward by the visible count; sound 66, or 104 at an end.
    void imgItemScroll_Click(int index);
    void imgBuffer_Click(int index) { SelectBuffer(index); }
    // In the dungeon, the buffer's Shift+digit key.
    void imgBuffer_DblClick(int index);

    // ---- item and buffer drags (item_drags.cpp)
    // With only the left button held over a filled slot's picture, its drag begins; a move to
    // the position seen last does nothing.
    void imgItem_MouseMove(int index, int button, float x, float y);
    // An item picture dropped swaps two slots (counted from the page the drag began on); a
    // bank picture is taken out of the bank into the slot.
    void imgItem_DragDrop(int index, forms::Control& source);
    // A drag held over a page arrow turns the page, at most once every two seconds.
    void imgItemScroll_DragOver(int index, int state);
    // With only the left button held, the buffer's drag begins (also when it is blank).
    void imgBuffer_MouseMove(int index, int button);
    // An item goes into the buffer, a buffer swaps with it, a spell goes into it; an item or
    // spell already in a buffer is refused.
    void imgBuffer_DragDrop(int index, forms::Control& source);

    // ---- ItemGridWindow
    bool IsBank() const override { return false; }
    int TopItemIndex() override { return topItemIndex_; }
    int NumItemsVisible() override { return numItemsVisible_; }

    // The frames with a well under each picture of the two grids.
    forms::Image imgItemWells;
    forms::ControlArray<forms::Image> imgItem;
    forms::ControlArray<forms::Image> imgItemScroll;
    forms::Label lblSelectedItem;
    forms::Image imgBufferWells;
    forms::ControlArray<forms::Image> imgBuffer;
    forms::Label lblSelectedBuffer;

  protected:
    forms::ControlArray<forms::Image>& GridPictures() override { return imgItem; }
    forms::Label& GridSelectionLabel() override { return lblSelectedItem; }

  private:
    void Build();
    // The mouse handlers attached to the pictures (item_pane_mouse.cpp).
    void AttachMouse();
    BufferControls Buffers() { return {imgBuffer, lblSelectedBuffer}; }
    void ApplySelection(int slot);

    FrmMain& form_;
    int topItemIndex_ = 0;
    int dragTopItemIndex_ = 0;
    int numItemsVisible_ = kItemPictures;
    int selectedItem_ = -1;
    int selectedCompanion_ = 0;
    int selectionType_ = 0;
    int selectLevel_ = 0;
    int itemMenuSource_ = 0;
    float lastItemMouseX_ = -1, lastItemMouseY_ = -1;
    // The Timer at the last page turned under a drag; 0 at start.
    float lastItemScrollTime_ = 0;
};

} // namespace vx::screens
