// Inside the platform library only: what the window table needs of the widget that shows a
// window. The forms layer and the own-class windows implement it over the toolkit; the table
// keeps handles, classes, procedures and styles, and asks the backend for everything on screen.
#pragma once

#include "platform/winapi/windows.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace winapi {

// A window's 32-bit backing image, 0x00RRGGBB, top-down; `stride` in pixels per row.
struct SurfaceView {
    int width = 0;
    int height = 0;
    std::uint32_t* pixels = nullptr;
    int stride = 0;
};

class WindowBackend {
  public:
    virtual ~WindowBackend() = default;

    // Outer rectangle: in the parent's client co-ordinates for a child, on the screen otherwise.
    virtual RECT OuterRect() const = 0;
    virtual SIZE ClientSize() const = 0;
    // Screen position of the client area's top-left corner.
    virtual POINT ClientOrigin() const = 0;
    // Moves and sizes the outer rectangle (same co-ordinates as OuterRect).
    virtual void SetOuterRect(const RECT& rect) = 0;

    virtual bool IsVisible() const = 0;   // shown, and every parent shown
    virtual bool IsShownSelf() const = 0; // not hidden itself (WS_VISIBLE)
    virtual void SetVisible(bool visible) = 0;
    virtual bool IsMinimized() const = 0;
    virtual bool IsMaximized() const = 0;
    virtual void SetShowState(int showCommand) = 0;
    virtual bool IsEnabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;

    // Re-parents the widget under another backend's client area (nullptr: top level).
    virtual void SetParentBackend(WindowBackend* parent) = 0;
    virtual void SetOwnerBackend(WindowBackend* owner) = 0;
    virtual void Raise() = 0;
    virtual void Lower() = 0;
    virtual void SetTopMost(bool topMost) = 0;
    virtual void Activate() = 0;

    // Schedules a repaint (WM_PAINT reaches the procedure); UpdateNow paints at once.
    virtual void Invalidate(const RECT* rect) = 0;
    virtual void UpdateNow() = 0;

    virtual void SetFocus() = 0;
    virtual bool HasFocus() const = 0;
    virtual void GrabMouse() = 0;
    virtual void ReleaseMouse() = 0;

    // The style bits changed (frame, caption, visibility are the backend's to show).
    virtual void StyleChanged(DWORD oldStyle, DWORD newStyle, DWORD exStyle) = 0;
    virtual void SetText(const std::string& cp1252Text) = 0;

    // The backing image GDI draws into (false when the window has none).
    virtual bool AcquireSurface(SurfaceView& view) = 0;
    virtual void ReleaseSurface(bool changed) = 0;

    // The table has destroyed the handle: the backend drops its widget (own-class windows) or
    // just forgets the handle (forms controls, which die with their control).
    virtual void HandleDestroyed() = 0;
};

// Registers a window made by the forms layer: class name, style, builtin procedure (the
// control's own processing), parent handle. Returns the new handle.
HWND RegisterWindow(WindowBackend* backend, const char* className, DWORD style, DWORD exStyle, HWND parent,
                    WNDPROC builtinProc);
// The forms layer's control is going away: WM_DESTROY/WM_NCDESTROY reach a subclass, then the
// handle is freed. Children registered under it are released first.
void UnregisterWindow(HWND hwnd);
WindowBackend* BackendOf(HWND hwnd);
// Keeps the table's parent in step when the forms layer moves a control to another container.
void NoteParentChanged(HWND hwnd, HWND newParent);
// The procedure the window's messages go to first, and whether a subclass replaced the builtin one.
WNDPROC CurrentProc(HWND hwnd);
bool IsSubclassed(HWND hwnd);
// A window made by CreateWindowExA (its class procedure is all there is).
bool IsOwnClassWindow(HWND hwnd);
DWORD StyleOf(HWND hwnd);
std::size_t WindowCount();
// Every handle of the table, in creation order.
std::vector<HWND> AllWindows();
// Keeps the table's text in step when the forms layer changes a caption.
void SetRecordedText(HWND hwnd, const std::string& text);

// A toolkit event passed through a subclassed window's procedure chain as a message:
// `reachedBuiltin` tells whether the chain handed it on to the control's own processing.
struct BridgeResult {
    LRESULT value = 0;
    bool reachedBuiltin = false;
};
BridgeResult PassThroughSubclass(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// The backend of a window made by CreateWindowExA (a toolkit widget with a backing image).
std::unique_ptr<WindowBackend> MakeOwnWindowBackend(HWND self, WindowBackend* parent, WindowBackend* owner,
                                                    DWORD style, DWORD exStyle, const RECT& outer,
                                                    HBRUSH background);
// Keeps a backend alive until no event handler runs any more, then deletes it.
void RetireBackend(std::unique_ptr<WindowBackend> backend);

// Frame sizes of a style as GetSystemMetrics gives them (left, top, right, bottom insets).
RECT FrameInsets(DWORD style, DWORD exStyle, bool menu);

} // namespace winapi
