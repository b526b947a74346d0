// Binds one window of the platform layer to a library object, so the library can
// draw into it and see its messages: either a window of the host's own registered
// class (top level, or a child filling a container of the client), or a window of
// the client taken over by subclassing (also when the client hands over only a DC).
// Every message passes one shared class procedure to the host's window procedure,
// which offers it to the host's message hooks before the default processing.
#pragma once

#include "platform/winapi/windows.hpp"
#include "view/engine/ref_counted.hpp"

#include <cstdint>
#include <map>
#include <vector>

namespace vxv {

struct Pair2i {
    std::int32_t x = 0, y = 0;
};

// True when it handled the message; the result it stored is then the window
// procedure's result (set to 0 before each call).
using MessageHookCallback = bool (*)(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                     std::uint32_t user);

struct MessageHook {
    MessageHookCallback callback = nullptr;
    std::uint32_t user = 0;
    friend bool operator==(const MessageHook&, const MessageHook&) = default;
};

class WindowHost : public RefCounted {
  public:
    WindowHost() = default;
    // Restores a subclassed window's procedure, or destroys the host's own window.
    ~WindowHost() override;

    virtual LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    virtual bool Create(int showCommand, std::int32_t clientWidth, std::int32_t clientHeight, DWORD style,
                        HWND parent);
    virtual bool CreateTopLevel(int showCommand, Pair2i clientSize);
    // A child filling the container's client area; no container: a 640 x 480 top-level window.
    virtual bool CreateInContainer(HWND container);
    virtual bool AttachWindow(HWND hwnd);
    virtual bool AttachDC(HDC hdc);
    virtual DWORD GetWindowStyle() const;
    virtual void FillWindowClass(WNDCLASSEXA* windowClass) const;

    HWND Window() const { return hwnd_; }
    bool IsSubclassing() const { return previousProc_ != nullptr; }
    bool IsMinimized() const;
    // Shown when no window on the way to the top is minimized or hidden; also
    // without a window.
    bool IsShown() const;
    Pair2i GetFrameSize() const;
    HWND GetParentWindow() const;
    // The hook added last is asked first; adding a present pair moves it to the front.
    bool AddMessageHook(MessageHookCallback callback, std::uint32_t user);
    bool RemoveMessageHook(MessageHookCallback callback, std::uint32_t user);
    const std::vector<MessageHook>& Hooks() const { return hooks_; }

  private:
    friend LRESULT WindowHostClassProc(HWND, UINT, WPARAM, LPARAM);

    HWND hwnd_ = 0;
    WNDPROC previousProc_ = nullptr;
    std::vector<MessageHook> hooks_;
};

// Both windows of the dungeon view: one registered class, no popup style.
class ViewWindowHost : public WindowHost {
  public:
    static constexpr const char* kClassName = "Vexmor Dungeon View";
    DWORD GetWindowStyle() const override;
    void FillWindowClass(WNDCLASSEXA* windowClass) const override;
};

// The procedure of the hosts' class and of every subclassed window.
LRESULT WindowHostClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The process-wide state of the hosts.
struct WindowHostState {
    std::map<HWND, WindowHost*> hosts; // every window that reaches the class procedure
    WindowHost* creating = nullptr;    // the host whose window is being made
    HWND mainWindow = 0;               // the first window a host made or took; default parent
};
WindowHostState& WindowHosts();

} // namespace vxv
