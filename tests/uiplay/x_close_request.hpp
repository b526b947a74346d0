// What a window manager sends when a window's close box is clicked, sent by the player itself
// on a display that has no window manager.
#pragma once

namespace vxtest {

// The WM_DELETE_WINDOW protocol message to the X window `window` of the display in DISPLAY;
// false when the display cannot be reached.
bool SendDeleteWindow(unsigned long window);

} // namespace vxtest
