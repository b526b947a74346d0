// The backing image of a window, lent to GDI: a window's device context draws into the
// 32-bit image that the window shows (PictureBox, Form, the main window's child area and
// every own-class window have one). These two calls are the window-surface hooks GDI uses.
#pragma once

#include "platform/winapi/window_backend.hpp"

namespace winapi {

// The window's backing image (0x00RRGGBB, top-down, stride in pixels); all zero when the
// window has none. Valid until ReleaseWindowSurface.
SurfaceView AcquireWindowSurface(HWND hwnd);
// Ends a drawing: `changed` repaints the window from its image.
void ReleaseWindowSurface(HWND hwnd, bool changed);
// Lends window surfaces to GDI (done when the application object is made).
void InstallWindowSurfaceHooks();

} // namespace winapi
