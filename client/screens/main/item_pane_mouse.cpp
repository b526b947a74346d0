// The items and buffers panes' clicks: selecting a slot, equipping it, the item menu or using
// the item, paging the inventory, selecting a buffer and firing it in the dungeon.
#include "client/foundation/error_report.hpp"
#include "client/foundation/form_layout.hpp"
#include "client/foundation/sound_services.hpp"
#include "client/rules/active_character.hpp"
#include "client/rules/equipping.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rules_services.hpp"
#include "client/screens/main/frm_main.hpp"
#include "client/screens/main/frm_popup.hpp"
#include "client/screens/main/items_pane.hpp"
#include "client/screens/main/main_window_seams.hpp"

#include <algorithm>

namespace vx::screens {
namespace {

// The ScreenLayout entry that remembers whose items the pane was last filled with.
constexpr std::size_t kItemPaneLayout = 2;
constexpr int kPageSound = 66, kEndSound = 104;
constexpr int kLastInventorySlot = 40;
constexpr int kShiftOnly = 1;
constexpr int kDigitOne = 49, kDigitZero = 48;

// A slot outside the inventory counts as empty, so callers need no range check of their own; a
// negative TableIndex marks an unused entry.
bool SlotEmpty(int member, int slot) {
    const auto& inventory = Party().Member(member).Inventory;
    if (slot < 0 || slot >= static_cast<int>(inventory.size())) return true;
    return inventory[static_cast<std::size_t>(slot)].TableIndex < 0;
}

} // namespace

// The handlers capture `i` by value because the loop variable is gone when they run, and `this` by
// pointer, so the pane must outlive them. One loop wires item pictures and buffers alike, so its
// bound has to suit both arrays.
void ItemsPane::AttachMouse() {
    for (int i = 0; i < kItemPictures; ++i) {
        auto& item = imgItem[i];
        item.OnClick = [this, i] { imgItem_Click(i); };
        item.OnDblClick = [this, i] { imgItem_DblClick(i); };
        item.OnMouseDown = [this, i](int button, int shift, float, float) {
            imgItem_MouseDown(i, button, shift);
        };
        item.OnMouseMove = [this, i](int button, int, float x, float y) {
            imgItem_MouseMove(i, button, x, y);
        };
        item.OnDragDrop = [this, i](forms::Control& source, float, float) { imgItem_DragDrop(i, source); };
        auto& buffer = imgBuffer[i];
        buffer.OnClick = [this, i] { imgBuffer_Click(i); };
        buffer.OnDblClick = [this, i] { imgBuffer_DblClick(i); };
        buffer.OnMouseMove = [this, i](int button, int, float, float) { imgBuffer_MouseMove(i, button); };
        buffer.OnDragDrop = [this, i](forms::Control& source, float, float) {
            imgBuffer_DragDrop(i, source);
        };
    }
    for (int i = 0; i < 2; ++i) {
        auto& arrow = imgItemScroll[i];
        arrow.OnClick = [this, i] { imgItemScroll_Click(i); };
        arrow.OnDragOver = [this, i](forms::Control&, float, float, int state) {
            imgItemScroll_DragOver(i, state);
        };
    }
}

// Turns a picture's position into an inventory slot: with topItemIndex_ at 10, picture 3 selects
// slot 13. Errors end here, so the double click, right click and drag that call this carry on
// regardless.
void ItemsPane::imgItem_Click(int index) {
    try {
        SetSelectedItem(topItemIndex_ + index);
    } catch (const std::exception&) {
        // The selection stays as it was.
    }
}

// The click runs first because equipping works on selectedItem_, not on `index`.
void ItemsPane::imgItem_DblClick(int index) {
    imgItem_Click(index);
    RunReported("frmMain", "imgItem_DblClick",
                [&] { qvcharEquipItem(Party().ActiveCharacter, selectedItem_); });
}

void ItemsPane::imgItem_MouseDown(int index, int button, int shift) {
    RetryOrReport("frmMain", "imgItem_MouseDown", [&] {
        const int active = Party().ActiveCharacter;
        // Comes before the button test, so a left press also switches the pane over when it was
        // last filled for another character.
        if (ScreenLayout().at(kItemPaneLayout).ShownCharacter != active) qvmulSwitchChar(active);
        if (button != forms::vbRightButton) return;
        itemMenuSource_ = 1;
        // While a selection is pending, a right click only cancels it: no slot is selected and no
        // menu opens.
        if (selectionType_ != 0) {
            modDisableSelection();
            LogMessage("Item Selection Cancelled.");
            return;
        }
        imgItem_Click(index);
        const int member = Party().ActiveCharacter;
        if (SlotEmpty(member, selectedItem_)) return;
        // Any modifier key makes the mask nonzero and means use instead of menu; the return below
        // keeps the menu closed even when the item cannot be used here.
        if (shift > 0) {
            if (Party().Member(member).MazeLevel > 0)
                Hooks().qvcharUseItem(member, selectedItem_);
            else
                LogMessage("Must be in Dungeon to Use items.");
            return;
        }
        ShowPopupMenu(kPopupItemMenu);
    });
}

// Pages by the number of visible items; index 0 goes back, 1 goes forward, and others do nothing,
// not even a sound. A drag held over an arrow also pages through here, so topItemIndex_ can change
// in the middle of a drag.
void ItemsPane::imgItemScroll_Click(int index) {
    const int n = numItemsVisible_;
    auto& sound = Service<SoundServices>();
    bool turned = false;
    if (index == 0) {
        if (topItemIndex_ > 0) {
            topItemIndex_ = std::max(topItemIndex_ - n, 0);
            turned = true;
        }
    } else if (index == 1) {
        if (topItemIndex_ < kLastInventorySlot - 1 - n) {
            topItemIndex_ += n;
            // Pulls an overshooting last page back so that it ends on slot 39. With 12 visible,
            // the tops run 0, 12, 24, then 36 is cut to 28, and the next click finds 28 not below
            // 27 and plays the end sound.
            if (topItemIndex_ + n - 1 > kLastInventorySlot) topItemIndex_ = kLastInventorySlot - n;
            turned = true;
        }
    } else {
        return;
    }
    if (turned) UpdateItems();
    sound.VXSPlayWave(turned ? kPageSound : kEndSound);
}

// Fires the buffer by sending the main window its key with Shift, and only in the dungeon, where
// MazeLevel is at least 1. Buffers 0 to 8 map to the digits 1 to 9, so index 2 sends 51, and index
// 9 sends the digit 0.
void ItemsPane::imgBuffer_DblClick(int index) {
    if (Party().Member(Party().ActiveCharacter).MazeLevel < 1) return;
    const int key = index < 9 ? kDigitOne + index : kDigitZero;
    Service<MainWindowSeams>().qvcharProcessKey(key, kShiftOnly);
}

} // namespace vx::screens
