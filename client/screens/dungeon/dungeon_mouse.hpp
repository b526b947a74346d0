// The dungeon window's mouse: the 3D view split into zones whose cursor shows a move, a click
// there typing the matching arrow key (which goes through the key commands as a pressed key
// would), and the portraits and companion pictures the window shows while the view fills
// the main window, taking the same clicks and drags as the main window's row.
#pragma once

#include "platform/forms/controls.hpp"

namespace vx::screens {

class FrmDungeonMain;
class FrmMain;

// Cursor modes of the view; each is also the number of its cursor picture ("GENERAL").
inline constexpr int kCursorTurnLeft = 10001, kCursorForward = 10002, kCursorTurnRight = 10003,
                     kCursorBack = 10004;

// The mode of a point of a view `width` x `height` pixels: the left and right quarters turn,
// the bottom quarter (whatever the column) goes back, the rest steps forward. A point exactly
// on a quarter line belongs to the middle.
int MazeCursorZone(float x, float y, float width, float height);
// The keystroke a mode sends ("{LEFT}", "{UP}", "{RIGHT}", "{DOWN}"); empty for any other.
const char* MazeCursorKeys(int mode);

class DungeonMouse {
  public:
    // Wires itself to the dungeon window's view and pictures; the portrait drops and the
    // member menu are the main window's.
    DungeonMouse(FrmDungeonMain& dungeon, FrmMain& main);

    void picMazeWindow_MouseMove(float x, float y);
    void picMazeWindow_MouseDown();

    void picPartyChar_Click(int index);
    void picPartyChar_MouseDown(int index, int button);
    void picPartyChar_MouseMove(int index, int button);
    void picPartyChar_DragDrop(int index, forms::Control& source);
    void picPartyComp_MouseMove(int index, int button);
    void picPartyComp_DragDrop(int index, forms::Control& source);

    int MazeCursorMode() const { return mazeCursorMode_; }
    bool MazeCursorOff() const { return mazeCursorOff_; }

  private:
    void Wire();

    FrmDungeonMain& dungeon_;
    FrmMain& main_;
    int mazeCursorMode_ = 0;
    // Set for good once a cursor picture cannot be had: the view's mouse then does nothing.
    bool mazeCursorOff_ = false;
};

} // namespace vx::screens
