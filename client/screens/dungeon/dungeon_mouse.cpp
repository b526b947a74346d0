#include "client/screens/dungeon/dungeon_mouse.hpp"

#include "client/foundation/form_layout.hpp"
#include "client/foundation/graphic_helpers.hpp"
#include "client/rules/active_character.hpp"
#include "client/rules/party_state.hpp"
#include "client/screens/dungeon/frm_dungeon_main.hpp"
#include "client/screens/main/frm_main.hpp"
#include "client/screens/main/frm_popup.hpp"
#include "client/screens/main/main_window_panes.hpp"
#include "platform/forms/input.hpp"
#include "platform/vbrt/vb_error.hpp"

#include <algorithm>
#include <cctype>

namespace vx::screens {
namespace {

// A dungeon portrait shows a sketch while its tag holds the sketch's number; an empty or
// hidden slot keeps "ABC" or "-1" there.
bool HoldsSketch(const forms::Control& portrait) {
    const std::string tag = portrait.Tag();
    return !tag.empty() && std::all_of(tag.begin(), tag.end(),
                                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

} // namespace

int MazeCursorZone(float x, float y, float width, float height) {
    int mode = kCursorForward;
    if (x < width / 4)
        mode = kCursorTurnLeft;
    else if (x > width - width / 4)
        mode = kCursorTurnRight;
    if (y > height - height / 4) mode = kCursorBack;
    return mode;
}

const char* MazeCursorKeys(int mode) {
    switch (mode) {
    case kCursorTurnLeft:
        return "{LEFT}";
    case kCursorForward:
        return "{UP}";
    case kCursorTurnRight:
        return "{RIGHT}";
    case kCursorBack:
        return "{DOWN}";
    default:
        return "";
    }
}

DungeonMouse::DungeonMouse(FrmDungeonMain& dungeon, FrmMain& main) : dungeon_(dungeon), main_(main) {
    Wire();
}

void DungeonMouse::Wire() {
    dungeon_.picMazeWindow.OnMouseMove = [this](int, int, float x, float y) {
        picMazeWindow_MouseMove(x, y);
    };
    dungeon_.picMazeWindow.OnMouseDown = [this](int, int, float, float) { picMazeWindow_MouseDown(); };
    for (int i = 0; i < 4; ++i) {
        auto& portrait = dungeon_.picPartyChar[i];
        portrait.OnClick = [this, i] { picPartyChar_Click(i); };
        portrait.OnMouseDown = [this, i](int button, int, float, float) {
            picPartyChar_MouseDown(i, button);
        };
        portrait.OnMouseMove = [this, i](int button, int, float, float) {
            picPartyChar_MouseMove(i, button);
        };
        portrait.OnDragDrop = [this, i](forms::Control& source, float, float) {
            picPartyChar_DragDrop(i, source);
        };
        auto& companion = dungeon_.picPartyComp[i];
        companion.OnMouseMove = [this, i](int button, int, float, float) {
            picPartyComp_MouseMove(i, button);
        };
        companion.OnDragDrop = [this, i](forms::Control& source, float, float) {
            picPartyComp_DragDrop(i, source);
        };
    }
}

void DungeonMouse::picMazeWindow_MouseMove(float x, float y) {
    if (mazeCursorOff_) return;
    auto& view = dungeon_.picMazeWindow;
    // Cursors are a matter of looks: any failure here leaves the previous one.
    try {
        const float unitsPerPixel = view.GetContainer().UnitsPerPixel();
        const int mode = MazeCursorZone(x, y, view.Width() / unitsPerPixel, view.Height() / unitsPerPixel);
        if (mode != mazeCursorMode_) {
            try {
                view.SetMouseIcon(GetGraphic("GENERAL", mode));
            } catch (const std::exception&) {
                // Without the picture the cursor keeps its last shape.
            }
            mazeCursorMode_ = mode;
        }
        if (view.MouseIcon().IsNothing()) {
            mazeCursorOff_ = true;
            return;
        }
        view.SetMousePointer(forms::vbCustom);
    } catch (const std::exception&) {
        // The cursor keeps its last shape.
    }
}

void DungeonMouse::picMazeWindow_MouseDown() {
    if (mazeCursorOff_) return;
    // A click on a picture box gives it the focus, so the keys go to the dungeon window
    // whatever pane had the focus before.
    try {
        dungeon_.picMazeWindow.SetFocus();
    } catch (const std::exception&) {
        // The focus stays where it is; the click goes on.
    }
    // Typed as the player would, the key reaches the dungeon window's KeyDown when the loop
    // next turns and goes through the key commands there.
    if (const std::string keys = MazeCursorKeys(mazeCursorMode_); !keys.empty())
        forms::input::SendKeys(keys, false);
}

void DungeonMouse::picPartyChar_Click(int index) {
    main_.Panes().portraits.imgPartyChar_Click(index);
}

void DungeonMouse::picPartyChar_MouseDown(int index, int button) {
    picPartyChar_Click(index);
    if (button == forms::vbRightButton) ShowPopupMenu(kPopupMemberMenu);
}

void DungeonMouse::picPartyChar_MouseMove(int index, int button) {
    auto& portrait = dungeon_.picPartyChar[index];
    if (button != forms::vbLeftButton || !HoldsSketch(portrait)) return;
    graCreateDragBitmapIcon(portrait, portrait);
    portrait.Drag(forms::vbBeginDrag);
}

void DungeonMouse::picPartyChar_DragDrop(int index, forms::Control& source) {
    main_.Panes().portraits.imgPartyChar_DragDrop(index, source);
}

void DungeonMouse::picPartyComp_MouseMove(int index, int button) {
    auto& companion = dungeon_.picPartyComp[index];
    if (button != forms::vbLeftButton || companion.GetPicture().IsNothing()) return;
    graCreateDragBitmapIcon(companion, companion);
    companion.Drag(forms::vbBeginDrag);
}

void DungeonMouse::picPartyComp_DragDrop(int index, forms::Control& source) {
    main_.Panes().companions.imgPartyComp_DragDrop(index, source);
}

} // namespace vx::screens
