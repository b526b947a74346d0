// frmMain, the main window, as the layers below the screens reach it.
#pragma once

#include <string>

#include "client/foundation/service_slot.hpp"

namespace forms {
class Form;
class MdiForm;
class Visual;
} // namespace forms

namespace vx {

// frmMain and its popup menu.
class MainWindowHooks {
  public:
    virtual ~MainWindowHooks() = default;
    // The main window: the forms layer's one MDI form unless the subsystem says otherwise.
    virtual forms::MdiForm* MainForm();
    virtual void SizeMainForm() {}
    // The bottom pane shown, 0 to 5; 1 is the automap.
    virtual int ActiveItemFrame() { return 0; }
    // True while the maze view fills the main window.
    virtual bool MazeFullSize() { return false; }
    // picCharData(0) (left character pane) and picCharData(1) (bottom data pane); null when absent.
    virtual forms::Visual* CharPane(int /*index*/) { return nullptr; }
    // frmPopup, frmPopup.LostFocusX = True, frmPopup.ActivateMenu(type).
    virtual forms::Form* PopupForm() { return nullptr; }
    virtual void PopupLostFocus() {}
    virtual void ActivatePopupMenu(int /*menuType*/) {}
    // frmMain.SetFormCaption: the loaded system's name in the caption.
    virtual void SetFormCaption(const std::string& /*systemName*/) {}
    // frmMain.Initialize: the main window's first set-up.
    virtual void Initialize() {}
    // frmMain.timMultiplayer stopped.
    virtual void StopMultiplayerTimer() {}
    // picAutomap, the automap box (null when absent).
    virtual forms::Visual* AutomapBox() { return nullptr; }
    // The panes of play: QVInitializeCharPane(index), modUpdatePartyList, modUpdatePartyInfo,
    // modConfigureUI, and qvcharShowCompanions(index).
    virtual void QVInitializeCharPane(int /*index*/) {}
    virtual void UpdatePartyList() {}
    virtual void UpdatePartyInfo() {}
    virtual void ConfigureUI() {}
    virtual void ShowCompanions(int /*index*/) {}
    // modUpdateInfo: the automap pane's location texts, centred on the party when asked.
    virtual void UpdateInfo(bool /*centre*/) {}
    // The user list of the bottom pane and its caption (lblUserListInfo); UserListShown: the
    // pane shows the server's users rather than the party's area.
    virtual bool UserListShown() { return false; }
    virtual int UserListCount() { return 0; }
    virtual int UserListIndex() { return -1; }
    virtual void SetUserListIndex(int /*index*/) {}
    virtual int UserListTopIndex() { return 0; }
    virtual void SetUserListTopIndex(int /*index*/) {}
    virtual void ClearUserList() {}
    virtual void AddUserListLine(const std::string& /*text*/, int /*itemData*/) {}
    virtual void SetUserListInfo(const std::string& /*text*/) {}
    // The stat panel: the page it shows (1 = resistances and abilities, 3 = miscellaneous),
    // and QVActivateDataSection: a section of the stat panel (0) or the bottom pane (1) shown.
    virtual int ActiveStatButton() { return 0; }
    virtual void ActivateDataSection(int /*panel*/, int /*section*/) {}
    // The automap pane's cell coordinates shown and hidden, and the annotation menu of an
    // automap cell: item 0 (write) and items 1-3 (read, rewrite, delete) shown or hidden.
    virtual void ShowAutomapCoords(const std::string& /*text*/) {}
    virtual void HideAutomapCoords() {}
    virtual void ActivateAutomapMenu(bool /*showWrite*/, bool /*showReadItems*/) {}
};

VX_DECLARE_SERVICE(MainWindowHooks);

inline MainWindowHooks& MainWindow() {
    return Service<MainWindowHooks>();
}

} // namespace vx
