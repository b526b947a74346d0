/*
 * Creates Win32 windows or takes over existing ones, and routes their messages to host objects.
 * One shared class procedure finds the host through a process-wide table keyed by window handle;
 * the host runs its hooks and then either the procedure the window had before or the default
 * handling. A created window enters the table at WM_NCCREATE, where the pending host left by
 * Create is picked up, while an attached one is entered by AttachWindow. Entries go at
 * WM_NCDESTROY or when the host is destroyed.
 */
#include "view/windows/window_host.hpp"

#include "platform/winapi/gdi.hpp"
#include "platform/winapi/modules.hpp"
#include "view/engine/error_box.hpp"
#include "view/engine/library_frame.hpp"

#include <algorithm>
#include <string>

namespace vxv {
namespace {

constexpr DWORD kHostStyle = WS_POPUP | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME |
                             WS_MINIMIZEBOX | WS_MAXIMIZEBOX; // 0x82CF0000
// For the host style, 0x82CF0000 & 0x3B30FFFF leaves 0x02000000 (WS_CLIPCHILDREN); adding the two
// child bits gives 0x46000000.
constexpr DWORD kContainerKeep = 0x3B30FFFF;                  // drops popup, child, siblings, frame and boxes
constexpr DWORD kContainerAdd = WS_CHILD | WS_CLIPSIBLINGS;

// The class name of the hosts' own class; kept for the lifetime of the process,
// since a registered class refers to it.
const char* HostClassName() {
    static std::string name;
    // The procedure's address in the name keeps apart two copies of this code loaded into one
    // process.
    name = LibraryCaption() + FormatString("WindowClass%p", reinterpret_cast<void*>(&WindowHostClassProc));
    return name.c_str();
}

// For an attached main window this is the only step at WM_NCDESTROY that resets mainWindow, as
// WindowProc hands that message to the previous procedure.
void ForgetWindow(HWND hwnd) {
    WindowHostState& state = WindowHosts();
    state.hosts.erase(hwnd);
    if (state.mainWindow == hwnd) state.mainWindow = 0;
}

} // namespace

WindowHostState& WindowHosts() {
    // Allocated once and not deleted, so hosts destroyed during static destruction can still use
    // it.
    static WindowHostState& state = *new WindowHostState;
    return state;
}

WindowHost::~WindowHost() {
    WindowHostState& state = WindowHosts();
    if (state.creating == this) state.creating = nullptr;
    // Whatever happens below, no message may reach this host any more.
    const auto dropEntries = [&] {
        // Searches by host, not by handle: hwnd_ is already 0 after WM_DESTROY, while the entry
        // stays until WM_NCDESTROY.
        std::erase_if(state.hosts, [this](const auto& entry) { return entry.second == this; });
    };
    const HWND hwnd = hwnd_;
    if (!hwnd) {
        dropEntries();
        return;
    }
    // Cleared before DestroyWindow, so the WM_NCDESTROY that follows does not match the main
    // window and posts no quit event.
    if (state.mainWindow == hwnd) state.mainWindow = 0;
    // An attached window belongs to the client: it gets its old procedure back and lives on. Only
    // a window made by Create is destroyed.
    if (previousProc_)
        SetWindowLongA(hwnd, GWL_WNDPROC, LongFromWindowProc(previousProc_));
    else
        DestroyWindow(hwnd); // its last messages pass the class procedure, which drops the entry
    dropEntries();
}

bool WindowHost::IsMinimized() const {
    return IsIconic(hwnd_) != FALSE;
}

bool WindowHost::IsShown() const {
    for (HWND w = hwnd_; w != 0; w = GetParent(w))
        if (IsIconic(w) || !IsWindowVisible(w)) return false;
    return true;
}

Pair2i WindowHost::GetFrameSize() const {
    if (hwnd_) {
        RECT outer, client;
        GetWindowRect(hwnd_, &outer);
        GetClientRect(hwnd_, &client);
        return {(outer.right - outer.left) - (client.right - client.left),
                (outer.bottom - outer.top) - (client.bottom - client.top)};
    }
    RECT r{};
    // Adjusting an empty rectangle yields just the borders: -8, -31, 8, 8 would give a frame of 16
    // by 39.
    AdjustWindowRect(&r, GetWindowStyle(), FALSE);
    return {r.right - r.left, r.bottom - r.top};
}

HWND WindowHost::GetParentWindow() const {
    return GetParent(hwnd_);
}

bool WindowHost::AddMessageHook(MessageHookCallback callback, std::uint32_t user) {
    if (!callback) return false;
    const MessageHook hook{callback, user};
    // Adding a known pair again moves it to the front instead of doubling it: with A, B stored,
    // adding B gives B, A. The newest hook runs first.
    hooks_.erase(std::remove(hooks_.begin(), hooks_.end(), hook), hooks_.end());
    hooks_.insert(hooks_.begin(), hook);
    return true;
}

bool WindowHost::RemoveMessageHook(MessageHookCallback callback, std::uint32_t user) {
    const auto it = std::find(hooks_.begin(), hooks_.end(), MessageHook{callback, user});
    if (it == hooks_.end()) return false;
    hooks_.erase(it);
    return true;
}

DWORD WindowHost::GetWindowStyle() const {
    return kHostStyle;
}

void WindowHost::FillWindowClass(WNDCLASSEXA* wc) const {
    *wc = WNDCLASSEXA{};
    // Twelve fields of four bytes, the size of this structure in a 32-bit build.
    wc->cbSize = 48;
    wc->style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_OWNDC | CS_BYTEALIGNCLIENT;
    wc->lpfnWndProc = &WindowHostClassProc;
    wc->hInstance = GetModuleHandleA(nullptr);
    wc->hIcon = LoadIconA(0, IDI_APPLICATION);
    wc->hIconSm = LoadIconA(0, IDI_APPLICATION);
    wc->hCursor = LoadCursorA(0, IDC_ARROW);
    wc->lpszClassName = HostClassName();
}

DWORD ViewWindowHost::GetWindowStyle() const {
    return WindowHost::GetWindowStyle() & ~WS_POPUP;
}

void ViewWindowHost::FillWindowClass(WNDCLASSEXA* wc) const {
    WindowHost::FillWindowClass(wc);
    wc->lpszClassName = kClassName;
}

bool WindowHost::Create(int showCommand, std::int32_t clientWidth, std::int32_t clientHeight, DWORD style,
                        HWND parent) {
    // An attached host refuses to create; a host that already has its own window reports success
    // and leaves size, style and visibility alone.
    if (previousProc_) return false;
    if (hwnd_) return true;
    WNDCLASSEXA wc;
    FillWindowClass(&wc);
    WNDCLASSEXA found;
    if (!GetClassInfoExA(wc.hInstance, wc.lpszClassName, &found) && !RegisterClassExA(&wc)) {
        const DWORD error = GetLastError();
        if (error != ERROR_CLASS_ALREADY_EXISTS)
            return SysterAdozeBox(
                FormatString("Error registering class: err 0x%lX", static_cast<unsigned long>(error)),
                static_cast<int>(error));
    }
    const Pair2i frame = GetFrameSize();
    if (style & WS_CHILD) {
        style &= ~WS_POPUP;
        // A child needs a parent, so the main window stands in when none is given; other styles
        // ignore the parent passed in.
        if (!parent) parent = WindowHosts().mainWindow;
    } else {
        parent = 0;
    }
    WindowHostState& state = WindowHosts();
    // CreateWindowExA sends messages before it returns, so the class procedure needs the host
    // beforehand. It sets hwnd_ at WM_NCCREATE, which is why the return value is not used.
    state.creating = this;
    CreateWindowExA(0, wc.lpszClassName, LibraryCaption().c_str(), style, 0, 0, clientWidth + frame.x,
                    clientHeight + frame.y, parent, 0, wc.hInstance, nullptr);
    // Still set if creation failed before WM_NCCREATE; left there, it would bind this host to the
    // next unrelated window.
    if (state.creating == this) state.creating = nullptr;
    if (!hwnd_) return SysterAdozeBox("CreateWindowEx failed!", static_cast<int>(GetLastError()));
    ShowWindow(hwnd_, showCommand);
    return true;
}

bool WindowHost::CreateTopLevel(int showCommand, Pair2i clientSize) {
    return Create(showCommand, clientSize.x, clientSize.y, GetWindowStyle(), 0);
}

bool WindowHost::CreateInContainer(HWND container) {
    if (!container) return CreateTopLevel(SW_SHOWNORMAL, {640, 480});
    RECT client{};
    GetClientRect(container, &client);
    const DWORD style = (GetWindowStyle() & kContainerKeep) | kContainerAdd;
    if (!Create(SW_SHOWNOACTIVATE, client.right, client.bottom, style, container)) return false;
    // Create added the frame of GetWindowStyle() to the size, but the child style has no caption
    // or sizing border, so the exact client size is set here.
    SetWindowPos(hwnd_, 0, 0, 0, client.right, client.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
}

bool WindowHost::AttachWindow(HWND hwnd) {
    // A host holds one window, and a window one host: a second subclass through the
    // shared procedure would call itself for ever.
    if (!hwnd || hwnd_ || !IsWindow(hwnd)) return false;
    WindowHostState& state = WindowHosts();
    if (state.hosts.count(hwnd)) return false;
    const WNDPROC previous =
        WindowProcFromLong(SetWindowLongA(hwnd, GWL_WNDPROC, LongFromWindowProc(&WindowHostClassProc)));
    // On failure neither the host nor the table has been changed yet.
    if (!previous) return false;
    hwnd_ = hwnd;
    previousProc_ = previous;
    state.hosts[hwnd] = this;
    if (!state.mainWindow) state.mainWindow = hwnd;
    return true;
}

bool WindowHost::AttachDC(HDC hdc) {
    if (!hdc) return false;
    return AttachWindow(WindowFromDC(hdc));
}

LRESULT WindowHost::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowHostState& state = WindowHosts();
    if (message == WM_DESTROY) hwnd_ = 0;
    // Hooks and later handlers see a size of 0 by 0 for a minimized window.
    if (message == WM_SIZE && wParam == SIZE_MINIMIZED) lParam = 0;
    if (message == WM_NCCREATE && !state.mainWindow) state.mainWindow = hwnd;

    // Hooks may remove themselves while they run: walk a copy.
    const std::vector<MessageHook> hooks = hooks_;
    for (const MessageHook& hook : hooks) {
        LRESULT result = 0;
        // A hook that returns true ends the message: older hooks, the previous procedure and the
        // default handling do not get it.
        if (hook.callback(message, wParam, lParam, &result, hook.user)) return result;
    }
    if (previousProc_) {
        // Copied first, because the member is cleared at WM_NCDESTROY before the call that still
        // needs it.
        const WNDPROC previous = previousProc_;
        if (message == WM_NCDESTROY) {
            // The client's window is gone: the host is without a window again.
            previousProc_ = nullptr;
            hwnd_ = 0;
        }
        return CallWindowProcA(previous, hwnd, message, wParam, lParam);
    }
    switch (message) {
    case WM_NCDESTROY: {
        if (hwnd == state.mainWindow) {
            state.mainWindow = 0;
            PostQuitEvent();
        }
        const LRESULT result = DefWindowProcA(hwnd, message, wParam, lParam);
        hwnd_ = 0;
        return result;
    }
    case WM_PALETTECHANGED:
        // The system palette has changed, so the whole client area is painted again, without
        // erasing.
        InvalidateRect(hwnd, nullptr, FALSE);
        return DefWindowProcA(hwnd, message, wParam, lParam);
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

LRESULT WindowHostClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowHostState& state = WindowHosts();
    if (const auto it = state.hosts.find(hwnd); it != state.hosts.end()) {
        WindowHost* host = it->second;
        if (!host) return DefWindowProcA(hwnd, message, wParam, lParam);
        const LRESULT result = host->WindowProc(hwnd, message, wParam, lParam);
        // Runs after the host has handled its last message, and uses only the handle, since
        // Windows may give the same value to a later window.
        if (message == WM_NCDESTROY) ForgetWindow(hwnd);
        return result;
    }
    // Messages that arrive before WM_NCCREATE, such as WM_GETMINMAXINFO, take the default path
    // below. The exchange empties the slot, so a window created while this message is handled
    // cannot claim the same host.
    if (message == WM_NCCREATE && state.creating) {
        WindowHost* host = std::exchange(state.creating, nullptr);
        state.hosts[hwnd] = host;
        host->hwnd_ = hwnd;
        return host->WindowProc(hwnd, message, wParam, lParam);
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

} // namespace vxv
