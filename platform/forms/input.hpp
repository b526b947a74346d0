// Input as the user makes it: keys, mouse, drag and drop, timer ticks, and pictures of what
// a form shows. Each call goes the same way as real input (the toolkit event reaches the
// control's widget and passes the window's subclass, KeyPreview, the default and cancel
// buttons), so tests drive screens headless through here and the toolkit glue shares it.
// Positions are in the target's scale units (twips unless its container says otherwise).
#pragma once

#include "platform/forms/picture.hpp"
#include "platform/forms/types.hpp"

#include <functional>
#include <string>

namespace forms {

class Timer;

namespace input {

// Keys: Windows virtual-key codes, shift mask 1 Shift, 2 Ctrl, 4 Alt.
void KeyDown(Visual& target, int keyCode, int shift = 0);
void KeyUp(Visual& target, int keyCode, int shift = 0);
void PressKey(Visual& target, int keyCode, int shift = 0);
// Each character as a typed key (letters, digits, space and the US keyboard's symbols).
void TypeText(Visual& target, const std::string& text);
// Keys to the focused control of the active form in the language's notation: "{LEFT}",
// "{ENTER}" or "~", "{F1}", "+" Shift, "^" Ctrl, "%" Alt, "{+}" a literal plus, "{X 3}" three
// times. Without `wait` they arrive when the event loop next turns, as typed keys would.
void SendKeys(const std::string& keys, bool wait = false);

// An act of the user that arrives when the event loop next turns (a modal wait's pump, DoEvents,
// the main loop), as a click made while a box waits does. An act posted from inside an act
// runs at a later pass of the toolkit, never in the same one, so one that waits for a window
// to appear can post itself again without starving the code that would show it.
void AtNextTurn(std::function<void()> act);

// Mouse: button 1 left, 2 right, 4 middle (MouseMove takes the mask of held buttons).
void MouseDown(Visual& target, int button, int shift, float x, float y);
void MouseUp(Visual& target, int button, int shift, float x, float y);
void MouseMove(Visual& target, int buttons, int shift, float x, float y);
// Down and up: MouseDown, MouseUp, then Click.
void Click(Visual& target, int button = vbLeftButton, float x = 0, float y = 0);
// A double click after a click: DblClick, then MouseUp.
void DblClick(Visual& target, float x = 0, float y = 0);
// The wheel turned `notches` up (positive) or down (negative) over a point of the target.
void MouseWheel(Visual& target, int notches, float x = 0, float y = 0);
void MouseEnter(Visual& target);
void MouseExit(Visual& target);

// Drag and drop: a drag starts with Control::Drag (often from a MouseMove handler). These
// move it over a target (DragOver with vbEnter, then vbOver; vbLeave to the one left) and drop
// it there (DragDrop(source, x, y)).
bool Dragging();
Control* DragSource();
void DragOver(Visual& target, float x, float y);
void Drop(Visual& target, float x, float y);

// A timer's tick, when it runs (enabled, with an interval, its form loaded).
bool Tick(Timer& timer);
// While held, running timers fire only through Tick, never by the wall clock, so a run that
// steps its own game time stays the same however fast the machine is.
void HoldTimers(bool held);
bool TimersHeld();

// What the form or control shows, as a picture, and saved as "<name>.png" in the folder of
// the environment value VEXMOR_TEST_SHOTS (else "test-shots"); returns the file's path.
Picture Snapshot(Visual& target);
std::string SaveScreenshot(Visual& target, const std::string& name);
// What the whole screen shows, read back from the display (on a real display the X server's
// own pixels, whatever program drew them); Nothing when there is no screen.
Picture ScreenSnapshot();
// A picture saved as "<name>.png" in the same folder as SaveScreenshot; the file's path, or
// "" when it could not be written.
std::string SavePicture(const Picture& picture, const std::string& name);
// What the display shows where the target lies (its window rectangle), read back from the window
// system: on a real display the screen's own pixels, with whatever covers the target. Saved as
// SaveScreenshot does.
Picture ScreenPicture(Visual& target);
std::string SaveScreenPicture(Visual& target, const std::string& name);

// Input the window system delivered of its own (a display server's pointer and keys, never the
// calls above), counted as the toolkit hands it to a widget. Watching begins on the first call.
struct SystemInput {
    long presses = 0;
    long releases = 0;
    long keyPresses = 0;
    long keyReleases = 0;
    long heldMoves = 0;     // pointer motions with a button held (a drag's)
    long closeRequests = 0; // the window manager's close box
    // The form or control that took the last press and the last key press (compare only: it
    // may be gone), and their names.
    const Visual* pressedOn = nullptr;
    const Visual* keyedOn = nullptr;
    std::string pressedName, keyedName;
};
const SystemInput& WindowSystemInput();
// The window the target lies in is on the screen (the window system exposed it); it has the
// keyboard (the window system's focus window).
bool OnScreen(Visual& target);
bool HasKeyboard(Visual& target);
// The window system's own id of the window the target lies in (0 when it has none).
unsigned long SystemWindowId(Visual& target);
// A point of the target (in its event units) in the window system's own screen pixels, where
// a pointer moved by the display server must go (the toolkit may scale windows by the screen's
// pixel ratio).
void SystemScreenPoint(Visual& target, float x, float y, long& sx, long& sy);

} // namespace input
} // namespace forms
