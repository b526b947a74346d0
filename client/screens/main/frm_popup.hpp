// frmPopup: the game's own context menu, a small borderless window of five picture panels,
// one per item. It is not modal: ActivateMenu shows it at the cursor and returns; the chosen
// item's command runs later from a click or the item's letter key, and the menu closes when
// it loses the focus. Types: 0 item, 1 party member, 2 automap, 3 companion, 4 bank.
#pragma once

#include "platform/forms/control_array.hpp"
#include "platform/forms/form.hpp"
#include "platform/forms/panel_controls.hpp"

#include <vector>

namespace vx::screens {

class FrmMain;

inline constexpr int kPopupPanels = 5;
inline constexpr int kPopupItemMenu = 0, kPopupMemberMenu = 1, kPopupAutomapMenu = 2, kPopupCompanionMenu = 3,
                     kPopupBankMenu = 4;
// The UI pictures of item `item` of menu `type`: lit while the mouse is over it, else normal.
constexpr int PopupPicture(int type, int item, bool lit) {
    return 3210 + 10 * type + 2 * item + (lit ? 0 : 1);
}
// The number of items of a menu type; 0 for a type without a menu.
int PopupItemCount(int type);
// The letter key of an item (virtual-key code); 0 when the type has no such item.
int PopupItemKey(int type, int item);

class FrmPopup : public forms::Form {
  public:
    explicit FrmPopup(FrmMain& main);

    // Builds the hide flags of `type` (afresh only for a new type, with `overwrite`, or the
    // first time) and hides the window; 0.
    int InitializeMenu(int type, bool overwrite = false);
    // Builds and shows the menu at the cursor, kept inside the screen; returns at once (0).
    int ActivateMenu(int type);
    // Runs an item's command without showing the menu; 0.
    int ActivateMenuItem(int type, int item);
    bool MenuItemInvisible(int item) const;
    void SetMenuItemInvisible(int item, bool hidden);
    // Setting true closes the menu (hidden, the popup flag cleared); errors while hiding are
    // passed over.
    bool LostFocusX() const { return lostFocus_; }
    void SetLostFocusX(bool lost);
    int MenuType() const { return menuType_; }
    int BuiltMenuType() const { return builtMenuType_; }

    // Item `item` of the current type chosen (a click on its panel).
    void panMenu_Click(int item);

    forms::ControlArray<forms::SSPanel> panMenu{*this, "panMenu"};

  private:
    void BuildControls();
    void FormLoad();
    void FormKeyDown(int& keyCode);
    void PanelEnter(int item);
    void PanelExit(int item);
    // The panel's picture for the current type.
    void ShowPanelPicture(int item, bool lit);
    void PlaceAtCursor();

    FrmMain& main_;
    int menuType_ = 0;
    int builtMenuType_ = -1;
    bool menuBuilt_ = false;
    bool lostFocus_ = false;
    std::vector<bool> hidden_;
};

} // namespace vx::screens
