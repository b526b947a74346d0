// The windows of the view as the engine uses them: a host that makes a window of its
// own or takes over one of the client's, passes the window's messages to hooks, and
// does the few window calls the view's message hooks need. The window layer provides
// the working port; tests install ports of their own.
#pragma once

#include "platform/winapi/win_types.hpp"

#include <functional>
#include <memory>

namespace vxv {

// Handles a message of the window: true when handled, with *result the window
// procedure's result.
using ViewMessageHook = bool (*)(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result, void* user);

class ViewWindowPort {
  public:
    virtual ~ViewWindowPort() = default;
    virtual bool CreateTopLevel(int showCommand, int clientWidth, int clientHeight) = 0;
    virtual bool CreateInContainer(HWND container) = 0;
    virtual bool AttachDC(HDC dc) = 0;
    virtual HWND Window() const = 0;
    // Shown when the window and every parent are visible and not minimized; true
    // without a window.
    virtual bool IsShown() const = 0;
    virtual bool IsMinimized() const = 0;
    virtual bool AddMessageHook(ViewMessageHook hook, void* user) = 0;
    virtual bool RemoveMessageHook(ViewMessageHook hook, void* user) = 0;

    // Window calls of the view's hooks.
    virtual void ClearClassBackground() = 0;
    virtual void SetMouseCapture(bool on) = 0;
    virtual void FocusParent() = 0;
    virtual void ValidateAll() = 0;
    virtual void InvalidateAll() = 0;
    // Topmost at (x, y), size and activation unchanged.
    virtual void PlaceTopmost(int x, int y) = 0;
    // Resizes another window (the driver's own) to the size, at (0, 0).
    virtual void ResizeWindow(HWND window, int width, int height) = 0;
};

using ViewWindowFactory = std::function<std::unique_ptr<ViewWindowPort>()>;

// An empty factory restores the window layer's port.
void SetViewWindowFactory(ViewWindowFactory factory);
std::unique_ptr<ViewWindowPort> MakeViewWindowPort();

} // namespace vxv
