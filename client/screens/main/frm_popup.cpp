/*
 * Shows a small context menu at the cursor and turns a click or letter key into a command.
 * ActivateMenu loads the form, has InitializeMenu build the hide flags, then sets the panels and
 * shows the window. Clicks, letter keys and ActivateMenuItem meet in panMenu_Click, which closes
 * the menu before it runs the command. Two type numbers are kept: menuType_ selects pictures and
 * commands, builtMenuType_ tells whose flags and keys are in force. Errors of the runtime type are
 * reported or dropped here, so they do not reach the caller.
 */
#include "client/screens/main/frm_popup.hpp"

#include "client/foundation/error_report.hpp"
#include "client/foundation/graphic_helpers.hpp"
#include "client/foundation/main_loop.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/foundation/sound_services.hpp"
#include "client/rules/party_state.hpp"
#include "client/screens/main/companion_slots.hpp"
#include "client/screens/main/frm_main.hpp"
#include "client/screens/main/main_window_panes.hpp"
#include "client/screens/main/message_log.hpp"
#include "client/screens/main/popup_commands.hpp"
#include "platform/winapi/windows.hpp"

#include <algorithm>
#include <array>

namespace vx::screens {
namespace {

// Design sizes in twips: the form, and the panels that stay in place when an item hides.
constexpr float kFormWidth = 1800, kFormHeight = 2130;
constexpr float kPanelLeft = 45, kPanelWidth = 1725, kPanelHeight = 405;
// The last panel ends at 1695 + 405 = 2100, inside the form's 2130, so a further panel needs a
// taller form too.
constexpr std::array<float, kPopupPanels> kPanelTops = {45, 450, 870, 1290, 1695};
// The full-screen layout's screen, in pixels.
constexpr int kFullScreenWidth = 800, kFullScreenHeight = 600;

// Letter keys of each type's items.
constexpr std::array<std::array<int, kPopupPanels>, 5> kItemKeys = {{
    {'E', 'U', 'D', 'I', 0},
    {'A', 'S', 'O', 'L', 0},
    {'A', 'R', 'E', 'D', 0},
    {'N', 'C', 'D', 'K', 'A'},
    {'P', 'O', 'F', 0, 0},
}};
// Must agree with the filled part of each row above: PopupItemCount bounds the type by this table,
// and PopupItemKey then indexes kItemKeys with it.
constexpr std::array<int, 5> kItemCounts = {4, 4, 4, 5, 3};
// Positions in the companion row, and so also panel numbers.
constexpr int kCompanionDropItem = 2, kCompanionKickItem = 3, kCompanionAttackItem = 4;

void Report(const vb::RuntimeError& error, const char* procedure) {
    ReportRuntimeError(error, "frmPopup", procedure);
}

} // namespace

int PopupItemCount(int type) {
    return type >= 0 && type < static_cast<int>(kItemCounts.size())
               ? kItemCounts[static_cast<std::size_t>(type)]
               : 0;
}

// The count check covers the type as well, since an unknown type has no items and fails for every
// item number.
int PopupItemKey(int type, int item) {
    if (item < 0 || item >= PopupItemCount(type)) return 0;
    return kItemKeys[static_cast<std::size_t>(type)][static_cast<std::size_t>(item)];
}

FrmPopup::FrmPopup(FrmMain& main) : forms::Form("frmPopup"), main_(main) {
    BuildControls();
    OnLoad = [this] { FormLoad(); };
    OnDeactivate = [this] { SetLostFocusX(true); };
    OnKeyDown = [this](int& keyCode, int /*shift*/) { FormKeyDown(keyCode); };
}

void FrmPopup::BuildControls() {
    SetBorderStyle(forms::vbBSNone);
    SetShowInTaskbar(false);
    // Lets the form see a key before the control with the focus, which FormKeyDown relies on.
    SetKeyPreview(true);
    SetBackColor(forms::Rgb(32, 24, 16));
    Move(0, 0, kFormWidth, kFormHeight);
    for (int i = 0; i < kPopupPanels; ++i) {
        // The panel index is the item number everywhere else, so panels are added in item order
        // from 0.
        auto& panel = panMenu.Add(i);
        panel.Move(kPanelLeft, kPanelTops[static_cast<std::size_t>(i)], kPanelWidth, kPanelHeight);
        panel.SetBevelOuter(0);
        panel.SetBackColor(forms::vbBlack);
        panel.OnClick = [this, i] { panMenu_Click(i); };
        panel.OnMouseEnter = [this, i] { PanelEnter(i); };
        panel.OnMouseExit = [this, i] { PanelExit(i); };
    }
}

void FrmPopup::FormLoad() {
    // A freshly loaded menu builds its flags again, whatever type it showed before.
    builtMenuType_ = -1;
    for (int i = 0; i < kPopupPanels; ++i)
        panMenu[i].SetVisible(true);
}

// An index outside the flags counts as visible. Before the first build the list is empty, so this
// is then the answer for every item.
bool FrmPopup::MenuItemInvisible(int item) const {
    return item >= 0 && item < static_cast<int>(hidden_.size()) && hidden_[static_cast<std::size_t>(item)];
}

void FrmPopup::SetMenuItemInvisible(int item, bool hidden) {
    if (item >= 0 && item < static_cast<int>(hidden_.size()))
        hidden_[static_cast<std::size_t>(item)] = hidden;
}

// The flag is cleared before Hide, and Hide's error is swallowed, so a failed hide still ends with
// the menu marked as closed. Passing false just records the state and shows nothing.
void FrmPopup::SetLostFocusX(bool lost) {
    if (lost) {
        Flags().PopupMenuShown = false;
        try {
            if (Loaded()) Hide();
        } catch (const vb::RuntimeError&) {
            // The menu is going away in any case.
        }
    }
    lostFocus_ = lost;
}

int FrmPopup::InitializeMenu(int type, bool overwrite) {
    try {
        if (Loaded() && Visible()) Hide();
        const bool build = type != builtMenuType_ || overwrite || !menuBuilt_;
        if (build && PopupItemCount(type) > 0) {
            // All items start visible. Only the companion menu then hides some, and a slot number
            // outside the companion list hides none.
            hidden_.assign(static_cast<std::size_t>(PopupItemCount(type)), false);
            if (type == kPopupCompanionMenu) {
                const int slot = main_.Panes().items.SelectedCompanion();
                const auto& member = Party().Member(Party().ActiveCharacter);
                if (slot >= 0 && slot < static_cast<int>(member.Companions.size())) {
                    // With 12 hits left item 2 is hidden and items 3 and 4 show; with 0 hits it is
                    // the other way round.
                    const bool alive = member.Companions[static_cast<std::size_t>(slot)].Hits != 0;
                    hidden_[kCompanionDropItem] = alive;
                    hidden_[kCompanionKickItem] = !alive;
                    hidden_[kCompanionAttackItem] = !alive;
                }
            }
        }
        builtMenuType_ = type;
        menuBuilt_ = true;
    } catch (const vb::RuntimeError& error) {
        Report(error, "InitializeMenu");
    }
    return 0;
}

int FrmPopup::ActivateMenu(int type) {
    try {
        // Loading comes first because FormLoad resets builtMenuType_, which makes InitializeMenu
        // below build the flags afresh.
        if (!Loaded()) Load();
        if (Visible()) Hide();
        lostFocus_ = false;
        // Needed before the pictures are set, since ShowPanelPicture picks them by this type.
        menuType_ = type;
        InitializeMenu(type);
        // A type without items has no menu; one whose items are all hidden shows nothing.
        const int count = PopupItemCount(type);
        // The count is tested first: for a type without items InitializeMenu leaves hidden_ with
        // the flags of an earlier type.
        if (count == 0 || std::all_of(hidden_.begin(), hidden_.end(), [](bool hidden) { return hidden; }))
            return 0;
        for (int i = 0; i < kPopupPanels; ++i) {
            ShowPanelPicture(i, false);
            if (i < count) panMenu[i].SetVisible(!MenuItemInvisible(i));
        }
        PlaceAtCursor();
        Show(forms::vbModeless, forms::MainMdiForm());
        DoMPEvents();
        Flags().PopupMenuShown = true;
    } catch (const vb::RuntimeError& error) {
        Report(error, "Initialize");
    }
    return 0;
}

// Works in twips and pulls the menu back from the right and bottom edges. At 15 twips a pixel in
// full screen the width is 800 * 15 = 12000; a cursor at pixel 750 gives x = 11250, and as 11250 +
// 1800 passes 12000, x becomes 10200.
void FrmPopup::PlaceAtCursor() {
    const auto& screen = forms::Screen();
    POINT cursor{};
    GetCursorPos(&cursor);
    float x = static_cast<float>(cursor.x) * screen.TwipsPerPixelX();
    float y = static_cast<float>(cursor.y) * screen.TwipsPerPixelY();
    const bool fullScreen = Flags().FullScreenActive;
    const float screenWidth =
        fullScreen ? static_cast<float>(kFullScreenWidth) * screen.TwipsPerPixelX() : screen.Width();
    const float screenHeight =
        fullScreen ? static_cast<float>(kFullScreenHeight) * screen.TwipsPerPixelY() : screen.Height();
    if (x + Width() > screenWidth) x = screenWidth - Width();
    if (y + Height() > screenHeight) y = screenHeight - Height();
    if (fullScreen)
        if (forms::MdiForm* owner = forms::MainMdiForm()) SetParent(hWnd(), owner->hWnd());
    Move(x, y);
}

// Takes the same path as a click but does not look at the hide flags, so a hidden item's command
// runs too.
int FrmPopup::ActivateMenuItem(int type, int item) {
    menuType_ = type;
    panMenu_Click(item);
    return 0;
}

void FrmPopup::panMenu_Click(int item) {
    SetLostFocusX(true);
    // Stays true when the command raises an error, so the form is unloaded then as well. A command
    // that returns false keeps the form loaded, though hidden.
    bool unload = true;
    try {
        unload = RunPopupCommand(main_, menuType_, item);
    } catch (const vb::RuntimeError& error) {
        Report(error, "panMenu_Click");
    }
    if (unload && Loaded()) Unload();
}

void FrmPopup::FormKeyDown(int& keyCode) {
    try {
        for (int i = 0; i < PopupItemCount(builtMenuType_); ++i) {
            // Keys are looked up by the built type. Before a build that is -1, which has no items,
            // so the loop does not run.
            if (PopupItemKey(builtMenuType_, i) != keyCode) continue;
            // A hidden item's key is left unconsumed for others to handle; a visible one's is set
            // to 0 before the command runs.
            if (panMenu[i].Visible()) {
                keyCode = 0;
                panMenu_Click(i);
            }
            return;
        }
    } catch (const vb::RuntimeError& error) {
        Report(error, "Form_Keydown");
    }
}

// For type 3 and item 4 the picture is 3210 + 30 + 8 = 3248 when lit and 3249 otherwise.
void FrmPopup::ShowPanelPicture(int item, bool lit) {
    panMenu[item].SetPicture(GetGraphic("UI", PopupPicture(menuType_, item, lit)));
}

void FrmPopup::PanelEnter(int item) {
    try {
        Service<SoundServices>().VXSPlayWave(kLineSound);
        ShowPanelPicture(item, true);
    } catch (const vb::RuntimeError& error) {
        Report(error, "panMenu_MouseEnter");
    }
}

void FrmPopup::PanelExit(int item) {
    try {
        ShowPanelPicture(item, false);
    } catch (const vb::RuntimeError& error) {
        Report(error, "panMenu_MouseExit");
    }
}

} // namespace vx::screens
