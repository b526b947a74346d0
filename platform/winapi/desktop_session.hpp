// What a program learns of the desktop session it starts in: whether it has a display, the
// primary screen's depth, size and logical dots per inch, and a lock that lets only one copy
// of a program run for the user at a time.
#pragma once

#include <string>

namespace winapi {

struct ScreenFacts {
    int bitsPerPixel = 32;
    int width = 0;
    int height = 0;
    int dotsPerInch = 96; // logical, horizontal
};

// True when the session gives the toolkit a place to open windows: a platform named in
// QT_QPA_PLATFORM, or an X or a Wayland display.
bool HasDisplay();
// For a program that can run without a display: with no platform named and no display there,
// its windows are drawn off screen. Before the first window; true when it chose that.
bool DrawOffscreenWithoutDisplay();

// The primary screen as the toolkit sees it (the offscreen platform's screen too).
ScreenFacts PrimaryScreenFacts();

// Takes the lock `name` in the user's runtime folder ($XDG_RUNTIME_DIR, else the temporary
// folder): true when this process holds it now. A lock left by a process that has died is
// taken over. The lock is released when the process ends or ReleaseInstanceLock is called.
bool TakeInstanceLock(const std::string& name);
void ReleaseInstanceLock();
// The lock file's path for a name.
std::string InstanceLockPath(const std::string& name);

} // namespace winapi
