// The process-wide window table: handles, classes, procedures, styles and relations.
// Everything on screen is the backend's (qt_windows.cpp); this file is free of the toolkit.
#include "platform/winapi/windows.hpp"

#include "platform/winapi/message_queue.hpp"
#include "platform/winapi/window_backend.hpp"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace winapi {
namespace {

// A registered class. The strings back the pointers inside wc: RegisterClassExA points
// lpszClassName and lpszMenuName at them, so the caller's buffers need not outlive the call.
struct ClassRecord {
    WNDCLASSEXA wc;
    std::string name;
    std::string menuName;
    ATOM atom = 0;
};

// One window of the table. Messages go to proc, which differs from a non-null builtin while a
// subclass is in place. The backend pointer serves both kinds of window; ownedBackend holds the
// same object only where the table must also end its life.
struct WindowRecord {
    HWND handle = 0;
    std::string className;
    WNDPROC proc = nullptr;
    WNDPROC builtin = nullptr; // the forms layer's own processing; null for own-class windows
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = 0;
    HWND owner = 0;
    LONG id = 0;
    LONG userData = 0;
    std::string text;
    WindowBackend* backend = nullptr;
    std::unique_ptr<WindowBackend> ownedBackend; // own-class windows
    // Set once, when teardown starts. DestroyTree and UnregisterWindow return at once when they
    // find it set, so a procedure that destroys its window again from within WM_DESTROY does no
    // harm.
    bool destroying = false;
};

// A message the bridge is passing through a subclass: when the chain reaches the builtin
// procedure, the toolkit goes on with its own processing of the event.
struct BridgeFrame {
    HWND hwnd;
    UINT msg;
    bool reachedBuiltin;
};

// A handle holds the generation in its top byte and the slot plus this value in the lower 24 bits:
// slot 2 in generation 1 is 0x01000012. Low bits under 0x10 name no window, which keeps 0 free for
// "none".
constexpr std::uint32_t kFirstSlotValue = 0x10;
// The last slot, 0x00FFFFEF, gives the low bits 0x00FFFFFF; one more would carry into the
// generation byte.
constexpr std::uint32_t kMaxSlots = 0x00FFFFF0;

// The whole state of the table. Slots and generations run in parallel by index. Records are held
// by pointer, so a WindowRecord* survives growth of the vector and ends only when Free empties its
// slot.
struct TableState {
    std::vector<std::unique_ptr<WindowRecord>> slots; // by slot index
    // Staying at or below 0x7F keeps the top bit of a handle clear, so it is still positive when
    // it travels as a LONG.
    std::vector<std::uint8_t> generations;            // 1..0x7F
    std::vector<std::size_t> freeSlots;
    std::vector<HWND> order;                    // live handles in creation order
    std::map<std::string, ClassRecord> classes; // key: upper-cased name
    ATOM nextAtom = 0xC000;
    // Entries are only appended: a procedure's number is its position, and removing one would
    // change the meaning of numbers already handed out.
    std::vector<WNDPROC> procs; // procedure numbers for GWL_WNDPROC
    std::vector<BridgeFrame> frames;
    HWND capture = 0;
    DWORD lastError = 0;
};

TableState& S() {
    static TableState state;
    return state;
}

std::string Upper(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // characters above 0x7F have where char is signed.
    for (auto& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Needs low bits of at least 0x10, otherwise the unsigned subtraction wraps round; Find checks
// that first.
std::size_t SlotOf(HWND h) {
    return (h & 0x00FFFFFFu) - kFirstSlotValue;
}
std::uint8_t GenerationOf(HWND h) {
    return static_cast<std::uint8_t>(h >> 24);
}

// Resolves a handle while its window lives. An emptied slot gives null, and a refilled one carries
// another generation: once 0x01000012 is freed and slot 2 used again, the new window is 0x02000012
// and the old handle finds nothing.
WindowRecord* Find(HWND h) {
    auto& s = S();
    if ((h & 0x00FFFFFFu) < kFirstSlotValue) return nullptr;
    const std::size_t slot = SlotOf(h);
    if (slot >= s.slots.size() || !s.slots[slot] || s.generations[slot] != GenerationOf(h)) return nullptr;
    return s.slots[slot].get();
}

// For calls that report an unknown handle through the last error. Plain Find leaves the last error
// alone.
WindowRecord* FindOrFail(HWND h) {
    WindowRecord* r = Find(h);
    if (!r) S().lastError = ERROR_INVALID_WINDOW_HANDLE;
    return r;
}

// Takes over the record, gives it a handle and appends it to the creation order. Freed slots are
// used before the table grows. When no slot is left it returns 0 and the record is deleted with
// its argument.
HWND Allocate(std::unique_ptr<WindowRecord> rec) {
    auto& s = S();
    std::size_t slot;
    if (!s.freeSlots.empty()) {
        slot = s.freeSlots.back();
        s.freeSlots.pop_back();
        std::uint8_t g = static_cast<std::uint8_t>(s.generations[slot] + 1);
        // Generation 0 is skipped, so the count goes from 0x7F back to 1.
        if (g > 0x7F) g = 1;
        s.generations[slot] = g;
    } else {
        if (s.slots.size() >= kMaxSlots) return 0;
        slot = s.slots.size();
        s.slots.emplace_back();
        s.generations.push_back(1);
    }
    const HWND h = (static_cast<HWND>(s.generations[slot]) << 24) | static_cast<HWND>(slot + kFirstSlotValue);
    rec->handle = h;
    s.slots[slot] = std::move(rec);
    s.order.push_back(h);
    return h;
}

// Deletes the record and makes its slot available. The generation stays as it is until Allocate
// reuses the slot; until then the empty slot alone makes the handle unknown. A capture held by the
// window ends here too.
void Free(HWND h) {
    auto& s = S();
    if (!Find(h)) return;
    const std::size_t slot = SlotOf(h);
    s.slots[slot].reset();
    s.freeSlots.push_back(slot);
    s.order.erase(std::remove(s.order.begin(), s.order.end(), h), s.order.end());
    if (s.capture == h) s.capture = 0;
}

// Returns a copy in creation order, so callers may destroy or move windows while they walk it.
// Parent 0 gives the windows that have no parent.
std::vector<HWND> ChildrenOf(HWND parent) {
    std::vector<HWND> out;
    for (HWND h : S().order) {
        const WindowRecord* r = Find(h);
        if (r && r->parent == parent) out.push_back(h);
    }
    return out;
}

ClassRecord* FindClass(std::string_view name) {
    auto it = S().classes.find(Upper(name));
    return it == S().classes.end() ? nullptr : &it->second;
}

// Calls the window's procedure directly and returns its answer, or 0 for an unknown window or a
// missing procedure. The procedure may destroy the window, so a record pointer taken before this
// call has to be looked up again after it.
LRESULT Deliver(HWND h, UINT msg, WPARAM w, LPARAM l) {
    WindowRecord* r = Find(h);
    if (!r || !r->proc) return 0;
    const WNDPROC proc = r->proc;
    return proc(h, msg, w, l);
}

// Live style bits: the stored style with visibility, minimised, maximised and disabled
// taken from the screen (the forms layer changes them without the table).
DWORD LiveStyle(const WindowRecord& r) {
    // Example: a control stored as WS_CHILD | WS_VISIBLE and since hidden by the forms layer is
    // reported as WS_CHILD alone. Without a backend all four bits stay clear.
    DWORD style = r.style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE | WS_DISABLED);
    if (r.backend) {
        if (r.backend->IsShownSelf()) style |= WS_VISIBLE;
        if (r.backend->IsMinimized()) style |= WS_MINIMIZE;
        if (r.backend->IsMaximized()) style |= WS_MAXIMIZE;
        if (!r.backend->IsEnabled()) style |= WS_DISABLED;
    }
    return style;
}

// The windows that `owner` owns outlive it as windows of their own: each belongs to an object
// that is still alive, and the toolkit would otherwise take an owned window down with its owner.
void ReleaseOwnedWindows(HWND owner) {
    const std::vector<HWND> windows = S().order; // reparenting may show a window
    for (HWND h : windows) {
        WindowRecord* r = Find(h);
        if (!r || r->owner != owner) continue;
        r->owner = 0;
        if (r->backend && !(r->style & WS_CHILD)) r->backend->SetOwnerBackend(nullptr);
    }
}

// Destroys an own-class window and what hangs below it. The order is what procedures see: the
// parent gets WM_DESTROY before its children go and WM_NCDESTROY after them, and its handle still
// resolves during both messages.
void DestroyTree(HWND h) {
    WindowRecord* r = Find(h);
    if (!r || r->destroying) return;
    r->destroying = true;
    if (r->backend) r->backend->SetVisible(false);
    Deliver(h, WM_DESTROY, 0, 0);
    ReleaseOwnedWindows(h);
    for (HWND child : ChildrenOf(h)) {
        WindowRecord* c = Find(child);
        if (!c) continue;
        if (c->ownedBackend) {
            DestroyTree(child);
        } else {
            // A forms control under an own window: it lives on as a top-level window.
            c->parent = 0;
            if (c->backend) c->backend->SetParentBackend(nullptr);
        }
    }
    Deliver(h, WM_NCDESTROY, 0, 0);
    r = Find(h);
    if (!r) return;
    if (r->backend) r->backend->HandleDestroyed();
    // The backend leaves the record before Free deletes it. Otherwise it would be deleted at once,
    // possibly under an event handler that is still running in its widget.
    RetireBackend(std::move(r->ownedBackend));
    Free(h);
}

} // namespace

// The backend is borrowed: the record keeps a plain pointer and never deletes it. Both procedure
// fields start equal, which means "not subclassed". An unknown parent is recorded as 0, and a full
// table gives the handle 0. No creation messages are sent.
HWND RegisterWindow(WindowBackend* backend, const char* className, DWORD style, DWORD exStyle, HWND parent,
                    WNDPROC builtinProc) {
    auto rec = std::make_unique<WindowRecord>();
    rec->className = className ? className : "";
    rec->proc = builtinProc;
    rec->builtin = builtinProc;
    rec->style = style;
    rec->exStyle = exStyle;
    rec->parent = Find(parent) ? parent : 0;
    rec->backend = backend;
    return Allocate(std::move(rec));
}

// Unlike DestroyTree it neither hides the window nor calls HandleDestroyed, since the backend
// belongs to the caller. Only a subclass hears the two destroy messages; the builtin procedure
// does not.
void UnregisterWindow(HWND hwnd) {
    WindowRecord* r = Find(hwnd);
    if (!r || r->destroying) return;
    r->destroying = true;
    // A subclass (the renderer) sees its window go away as it would on the platform.
    if (r->proc != r->builtin) Deliver(hwnd, WM_DESTROY, 0, 0);
    ReleaseOwnedWindows(hwnd);
    // Own-class children are destroyed with the control, while forms controls keep their handles
    // and only lose the link to this parent.
    for (HWND child : ChildrenOf(hwnd)) {
        WindowRecord* c = Find(child);
        if (c && c->ownedBackend)
            DestroyTree(child);
        else if (c)
            c->parent = 0;
    }
    r = Find(hwnd);
    if (r && r->proc != r->builtin) Deliver(hwnd, WM_NCDESTROY, 0, 0);
    Free(hwnd);
}

WindowBackend* BackendOf(HWND hwnd) {
    WindowRecord* r = Find(hwnd);
    return r ? r->backend : nullptr;
}

// Changes the record only; the backend is not asked to move anything. An unknown new parent counts
// as none.
void NoteParentChanged(HWND hwnd, HWND newParent) {
    if (WindowRecord* r = Find(hwnd)) r->parent = Find(newParent) ? newParent : 0;
}

WNDPROC CurrentProc(HWND hwnd) {
    WindowRecord* r = Find(hwnd);
    return r ? r->proc : nullptr;
}

// Needs a builtin procedure to compare with, so an own-class window answers false even after its
// procedure was replaced.
bool IsSubclassed(HWND hwnd) {
    WindowRecord* r = Find(hwnd);
    return r && r->builtin && r->proc != r->builtin;
}

bool IsOwnClassWindow(HWND hwnd) {
    WindowRecord* r = Find(hwnd);
    return r && !r->builtin;
}

DWORD StyleOf(HWND hwnd) {
    WindowRecord* r = Find(hwnd);
    return r ? LiveStyle(*r) : 0;
}

std::size_t WindowCount() {
    return S().order.size();
}

std::vector<HWND> AllWindows() {
    return S().order;
}

// Pushes a frame for the message, then runs the procedure chain. CallWindowProcA marks that frame
// if the chain reaches the builtin procedure. Messages bridged meanwhile push and pop frames of
// their own, so the top frame is this call's again when Deliver returns.
BridgeResult PassThroughSubclass(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    auto& frames = S().frames;
    frames.push_back({hwnd, msg, false});
    BridgeResult result;
    try {
        result.value = Deliver(hwnd, msg, w, l);
    } catch (...) {
        // A frame left behind by an exception would make a later CallWindowProcA for the same
        // window and message skip the builtin procedure.
        frames.pop_back();
        throw;
    }
    result.reachedBuiltin = frames.back().reachedBuiltin;
    frames.pop_back();
    return result;
}

RECT FrameInsets(DWORD style, DWORD exStyle, bool menu) {
    RECT r{0, 0, 0, 0};
    // Growing an empty rectangle leaves the frame sizes as its edges. With a 4 pixel frame and a
    // 19 pixel caption it becomes -4, -23, 4, 4, and flipping the first two signs gives the insets
    // 4, 23, 4, 4.
    AdjustWindowRectEx(&r, style, menu ? TRUE : FALSE, exStyle);
    return RECT{-r.left, -r.top, r.right, r.bottom};
}

} // namespace winapi

using namespace winapi;

// ---- procedures by number ---------------------------------------------------------------------

LONG LongFromWindowProc(WNDPROC proc) {
    if (!proc) return 0;
    // A LONG may be too small for a pointer, so procedures travel as numbers: the first one asked
    // about is 0x1000, the next 0x1001. Asking again for a known procedure gives its old number.
    auto& procs = S().procs;
    auto it = std::find(procs.begin(), procs.end(), proc);
    if (it == procs.end()) {
        procs.push_back(proc);
        it = procs.end() - 1;
    }
    return static_cast<LONG>(0x1000 + (it - procs.begin()));
}

// The reverse of LongFromWindowProc. A value that was never handed out gives null, so an arbitrary
// number is not turned into a call address.
WNDPROC WindowProcFromLong(LONG value) {
    const auto& procs = S().procs;
    if (value < 0x1000 || static_cast<std::size_t>(value - 0x1000) >= procs.size()) return nullptr;
    return procs[static_cast<std::size_t>(value - 0x1000)];
}

// ---- classes --------------------------------------------------------------------------------

ATOM RegisterClassExA(const WNDCLASSEXA* wc) {
    auto& s = S();
    if (!wc || !wc->lpszClassName || !*wc->lpszClassName || !wc->lpfnWndProc) {
        s.lastError = ERROR_INVALID_PARAMETER;
        return 0;
    }
    // Names are compared in upper case, so "Panel" and "PANEL" are the same class and the second
    // registration fails.
    if (FindClass(wc->lpszClassName)) {
        s.lastError = ERROR_CLASS_ALREADY_EXISTS;
        return 0;
    }
    ClassRecord rec;
    rec.wc = *wc;
    rec.name = wc->lpszClassName;
    rec.menuName = wc->lpszMenuName ? wc->lpszMenuName : "";
    rec.atom = s.nextAtom++;
    auto& stored = s.classes[Upper(rec.name)] = std::move(rec);
    // Set only now because the strings have reached their final place: a short string may keep its
    // characters inside the object, and its address changes with the move. Map entries stay put
    // afterwards.
    stored.wc.lpszClassName = stored.name.c_str();
    stored.wc.lpszMenuName = wc->lpszMenuName ? stored.menuName.c_str() : nullptr;
    return stored.atom;
}

// The string pointers in the copy lead into the table's own record, so they hold only while the
// class stays registered. The instance is ignored.
BOOL GetClassInfoExA(HINSTANCE, const char* className, WNDCLASSEXA* wc) {
    const ClassRecord* rec = className ? FindClass(className) : nullptr;
    if (!rec) {
        S().lastError = ERROR_CLASS_DOES_NOT_EXIST;
        return FALSE;
    }
    if (wc) *wc = rec->wc;
    return TRUE;
}

BOOL UnregisterClassA(const char* className, HINSTANCE) {
    auto& s = S();
    if (!className || !FindClass(className)) {
        s.lastError = ERROR_CLASS_DOES_NOT_EXIST;
        return FALSE;
    }
    const std::string key = Upper(className);
    // The check goes by name over every live window, so a control registered by the forms layer
    // under the same class name blocks the removal too.
    for (HWND h : s.order) {
        const WindowRecord* r = Find(h);
        if (r && Upper(r->className) == key) {
            s.lastError = ERROR_CLASS_HAS_WINDOWS;
            return FALSE;
        }
    }
    s.classes.erase(key);
    return TRUE;
}

DWORD GetClassLongA(HWND hwnd, int index) {
    WindowRecord* r = FindOrFail(hwnd);
    // The class is found through the window's class name. A forms control whose class name was
    // never registered gets 0 here, with the last error unchanged.
    ClassRecord* c = r ? FindClass(r->className) : nullptr;
    if (!c) return 0;
    switch (index) {
    case GCL_HBRBACKGROUND:
        return c->wc.hbrBackground;
    case GCL_HCURSOR:
        return c->wc.hCursor;
    case GCL_HICON:
        return c->wc.hIcon;
    case GCL_STYLE:
        return c->wc.style;
    case GCL_WNDPROC:
        return static_cast<DWORD>(LongFromWindowProc(c->wc.lpfnWndProc));
    default:
        S().lastError = ERROR_INVALID_PARAMETER;
        return 0;
    }
}

// Changes the class record shared by all windows of that class and returns the earlier value.
DWORD SetClassLongA(HWND hwnd, int index, LONG value) {
    WindowRecord* r = FindOrFail(hwnd);
    ClassRecord* c = r ? FindClass(r->className) : nullptr;
    if (!c) return 0;
    // Reading first also sets the last error for an unknown index, which the switch below then
    // simply rejects.
    const DWORD old = GetClassLongA(hwnd, index);
    const auto v = static_cast<DWORD>(value);
    switch (index) {
    case GCL_HBRBACKGROUND:
        c->wc.hbrBackground = v;
        break;
    case GCL_HCURSOR:
        c->wc.hCursor = v;
        break;
    case GCL_HICON:
        c->wc.hIcon = v;
        break;
    case GCL_STYLE:
        c->wc.style = v;
        break;
    case GCL_WNDPROC:
        // Each window took its own copy of the procedure when it was made, so only windows created
        // later get the new one. An unknown number changes nothing.
        if (WNDPROC p = WindowProcFromLong(value)) c->wc.lpfnWndProc = p;
        break;
    default:
        return 0;
    }
    return old;
}

// Nothing is loaded: for a null instance an identifier in the range serves as its own handle, and
// anything else gives 0. LoadCursorA works the same way with a wider range.
HICON LoadIconA(HINSTANCE instance, UINT resource) {
    return instance == 0 && resource >= 32512 && resource <= 32518 ? static_cast<HICON>(resource) : 0;
}

HCURSOR LoadCursorA(HINSTANCE instance, UINT resource) {
    return instance == 0 && resource >= 32512 && resource <= 32651 ? static_cast<HCURSOR>(resource) : 0;
}

// ---- windows --------------------------------------------------------------------------------

HWND CreateWindowExA(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE, void*) {
    // Works in stages: check class and parent, put the record in the table, build the backend
    // (which needs the handle), then send the creation messages. The procedure can therefore use
    // the handle, text and client area from its first message on.
    auto& s = S();
    const ClassRecord* cls = className ? FindClass(className) : nullptr;
    if (!cls) {
        s.lastError = ERROR_CANNOT_FIND_WND_CLASS;
        return 0;
    }
    WindowRecord* parentRec = nullptr;
    if (parent) {
        parentRec = Find(parent);
        if (!parentRec) {
            s.lastError = ERROR_INVALID_WINDOW_HANDLE;
            return 0;
        }
    }
    const bool child = (style & WS_CHILD) != 0;
    if (child && !parentRec) {
        s.lastError = ERROR_INVALID_PARAMETER;
        return 0;
    }
    auto rec = std::make_unique<WindowRecord>();
    rec->className = cls->name;
    rec->proc = cls->wc.lpfnWndProc;
    // The record starts without WS_VISIBLE; ShowWindow adds it at the end, once both creation
    // messages were accepted. The backend is given the full style.
    rec->style = style & ~WS_VISIBLE;
    rec->exStyle = exStyle;
    // The one parent argument has two meanings: the container of a child window, or the owner of
    // any other. In the same way the menu argument is a child's id and is dropped for other
    // windows.
    rec->parent = child ? parent : 0;
    rec->owner = child ? 0 : parent;
    rec->id = child ? static_cast<LONG>(menu) : 0;
    rec->text = windowName ? windowName : "";
    const HWND h = Allocate(std::move(rec));
    if (!h) {
        s.lastError = ERROR_INVALID_PARAMETER;
        return 0;
    }
    // The default marker in x discards y as well, and in width it discards height.
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) width = height = 0;
    // A negative size counts as 0: x = 10 with width = -5 gives left and right both 10.
    const RECT outer{x, y, x + std::max(width, 0), y + std::max(height, 0)};
    std::unique_ptr<WindowBackend> backend = MakeOwnWindowBackend(
        h, child ? BackendOf(parent) : nullptr, parentRec && !child ? parentRec->backend : nullptr, style,
        exStyle, outer, cls->wc.hbrBackground);
    WindowRecord* r = Find(h);
    r->backend = backend.get();
    r->ownedBackend = std::move(backend);
    r->backend->SetText(r->text);

    // A 0 answer refuses the window. The procedure may also have destroyed it already, in which
    // case DestroyTree finds no record and does nothing.
    if (!Deliver(h, WM_NCCREATE, 0, 0) || !Find(h)) {
        DestroyTree(h);
        return 0;
    }
    // Here only -1 refuses; the usual answer 0 lets creation go on.
    if (Deliver(h, WM_CREATE, 0, 0) == -1 || !Find(h)) {
        DestroyTree(h);
        return 0;
    }
    if (style & WS_VISIBLE) ShowWindow(h, SW_SHOW);
    // Showing runs the procedure again with WM_SHOWWINDOW, so the window can be gone by now.
    return Find(h) ? h : 0;
}

BOOL DestroyWindow(HWND hwnd) {
    WindowRecord* r = FindOrFail(hwnd);
    if (!r) return FALSE;
    if (!r->ownedBackend) {
        // Forms and controls end with their form (Unload), not through this call.
        S().lastError = ERROR_INVALID_PARAMETER;
        return FALSE;
    }
    DestroyTree(hwnd);
    return TRUE;
}

// Answers FALSE as soon as teardown has begun, although messages still reach the window until its
// handle is freed.
BOOL IsWindow(HWND hwnd) {
    return Find(hwnd) && !Find(hwnd)->destroying ? TRUE : FALSE;
}

// The answers for messages a procedure does not treat itself. TRUE for WM_NCCREATE is essential,
// as CreateWindowExA takes 0 for a refusal. WM_CLOSE ends an own-class window; for a forms control
// DestroyWindow refuses.
LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM, LPARAM) {
    switch (msg) {
    case WM_NCCREATE:
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SYSCOMMAND:
        return 0;
    default:
        return 0;
    }
}

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!proc) return 0;
    auto& frames = S().frames;
    // Only the innermost frame counts, and only for its own window and message. The builtin
    // procedure is then marked as reached instead of being run, which keeps the event from being
    // processed twice. If a subclass passes on some other message, the builtin procedure really
    // runs.
    if (!frames.empty() && frames.back().hwnd == hwnd && frames.back().msg == msg) {
        const WindowRecord* r = Find(hwnd);
        if (r && proc == r->builtin) {
            frames.back().reachedBuiltin = true;
            return 0;
        }
    }
    return proc(hwnd, msg, wParam, lParam);
}

// Runs the procedure before returning; neither the message queue nor a bridge frame is involved.
LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!FindOrFail(hwnd)) return 0;
    return Deliver(hwnd, msg, wParam, lParam);
}

LONG GetWindowLongA(HWND hwnd, int index) {
    WindowRecord* r = FindOrFail(hwnd);
    if (!r) return 0;
    switch (index) {
    case GWL_WNDPROC:
        return LongFromWindowProc(r->proc);
    case GWL_STYLE:
        return static_cast<LONG>(LiveStyle(*r));
    case GWL_EXSTYLE:
        return static_cast<LONG>(r->exStyle);
    case GWL_ID:
        return r->id;
    case GWL_USERDATA:
        return r->userData;
    case GWL_HWNDPARENT:
        // The owner comes first; the parent is given only for a window without one.
        return static_cast<LONG>(r->owner ? r->owner : r->parent);
    case GWL_HINSTANCE:
        return 0;
    default:
        S().lastError = ERROR_INVALID_PARAMETER;
        return 0;
    }
}

LONG SetWindowLongA(HWND hwnd, int index, LONG value) {
    WindowRecord* r = FindOrFail(hwnd);
    if (!r) return 0;
    // Zero can be a genuine earlier value, so the last error is cleared first to let the caller
    // tell that from a failure.
    S().lastError = ERROR_SUCCESS;
    switch (index) {
    case GWL_WNDPROC: {
        WNDPROC proc = WindowProcFromLong(value);
        if (!proc) {
            S().lastError = ERROR_INVALID_PARAMETER;
            return 0;
        }
        // The earlier procedure goes back as a number; a subclass turns it into a procedure again
        // with WindowProcFromLong and hands messages on through CallWindowProcA.
        const LONG old = LongFromWindowProc(r->proc);
        r->proc = proc;
        return old;
    }
    case GWL_STYLE: {
        // Compared with the live bits, not the stored ones: if the forms layer hid the window
        // meanwhile, setting WS_VISIBLE again counts as a change and shows it.
        const DWORD old = LiveStyle(*r);
        const auto now = static_cast<DWORD>(value);
        r->style = now;
        if (r->backend) {
            r->backend->StyleChanged(old, now, r->exStyle);
            if ((old ^ now) & WS_VISIBLE) r->backend->SetVisible((now & WS_VISIBLE) != 0);
            if ((old ^ now) & WS_DISABLED) r->backend->SetEnabled((now & WS_DISABLED) == 0);
        }
        return static_cast<LONG>(old);
    }
    case GWL_EXSTYLE: {
        const DWORD old = r->exStyle;
        r->exStyle = static_cast<DWORD>(value);
        if (r->backend) {
            // The plain style is the same before and after; only the extended style is new.
            r->backend->StyleChanged(LiveStyle(*r), LiveStyle(*r), r->exStyle);
            if ((old ^ r->exStyle) & WS_EX_TOPMOST) r->backend->SetTopMost((r->exStyle & WS_EX_TOPMOST) != 0);
        }
        return static_cast<LONG>(old);
    }
    case GWL_ID: {
        const LONG old = r->id;
        r->id = value;
        return old;
    }
    case GWL_USERDATA: {
        const LONG old = r->userData;
        r->userData = value;
        return old;
    }
    case GWL_HWNDPARENT: {
        const HWND old = r->owner;
        const auto owner = static_cast<HWND>(value);
        WindowRecord* o = Find(owner);
        // A value that names no live window clears the owner.
        r->owner = o ? owner : 0;
        if (r->backend && !(r->style & WS_CHILD)) r->backend->SetOwnerBackend(o ? o->backend : nullptr);
        return static_cast<LONG>(old);
    }
    default:
        S().lastError = ERROR_INVALID_PARAMETER;
        return 0;
    }
}

int GetWindowTextA(HWND hwnd, char* buffer, int size) {
    WindowRecord* r = FindOrFail(hwnd);
    if (!r || !buffer || size <= 0) return 0;
    // One byte is kept for the terminator: "Window" with size 5 gives n = 4 and the buffer "Wind".
    // The result is the count copied, not the full length.
    const int n = std::min<int>(size - 1, static_cast<int>(r->text.size()));
    std::memcpy(buffer, r->text.data(), static_cast<std::size_t>(n));
    buffer[n] = '\0';
    return n;
}

BOOL SetWindowTextA(HWND hwnd, const char* text) {
    WindowRecord* r = FindOrFail(hwnd);
    if (!r) return FALSE;
    r->text = text ? text : "";
    if (r->backend) r->backend->SetText(r->text);
    return TRUE;
}

int GetClassNameA(HWND hwnd, char* buffer, int size) {
    WindowRecord* r = FindOrFail(hwnd);
    if (!r || !buffer || size <= 0) return 0;
    const int n = std::min<int>(size - 1, static_cast<int>(r->className.size()));
    std::memcpy(buffer, r->className.data(), static_cast<std::size_t>(n));
    buffer[n] = '\0';
    return n;
}

namespace winapi {
// Updates the record only. SetWindowTextA would also send the text to the backend, which is where
// this change came from.
void SetRecordedText(HWND hwnd, const std::string& text) {
    if (WindowRecord* r = Find(hwnd)) r->text = text;
}
} // namespace winapi

// ---- rectangles and placement -----------------------------------------------------------------

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
    WindowRecord* r = FindOrFail(hwnd);
    if (!r || !r->backend || !rect) return FALSE;
    RECT outer = r->backend->OuterRect();
    if (r->style & WS_CHILD) {
        // Child rectangles are kept in the parent's client co-ordinates; this call answers on the screen.
        if (WindowRecord* p = Find(r->parent); p && p->backend) {
            // A child at 10, 20 whose parent's client area starts at 100, 200 on the screen is
            // reported at 110, 220.
            const POINT o = p->backend->ClientOrigin();
            outer.left += o.x;
            outer.right += o.x;
            outer.top += o.y;
            outer.bottom += o.y;
        }
    }
    *rect = outer;
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
    WindowRecord* r = FindOrFail(hwnd);
    if (!r || !r->backend || !rect) return FALSE;
    const SIZE s = r->backend->ClientSize();
    *rect = RECT{0, 0, s.cx, s.cy};
    return TRUE;
}

BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu) {
    return AdjustWindowRectEx(rect, style, menu, 0);
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) {
    if (!rect) return FALSE;
    int fx = 0, fy = 0;
    // The first match decides, so a sizable window takes the thick frame whatever other border
    // bits it has. WS_CAPTION includes WS_DLGFRAME, so a window with a caption and no thick frame
    // gets the dialog frame.
    if (style & WS_THICKFRAME) {
        fx = GetSystemMetrics(SM_CXFRAME);
        fy = GetSystemMetrics(SM_CYFRAME);
    } else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) {
        fx = GetSystemMetrics(SM_CXDLGFRAME);
        fy = GetSystemMetrics(SM_CYDLGFRAME);
    } else if (style & WS_BORDER) {
        fx = GetSystemMetrics(SM_CXBORDER);
        fy = GetSystemMetrics(SM_CYBORDER);
    }
    // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME; testing for just one of them
    // would give bordered windows a caption.
    int caption = (style & WS_CAPTION) == WS_CAPTION ? GetSystemMetrics(SM_CYCAPTION) : 0;
    if (menu) caption += GetSystemMetrics(SM_CYMENU);
    // A client area of 0, 0, 100, 50 with a 4 pixel frame and a 19 pixel caption grows to -4, -23,
    // 104, 54.
    rect->left -= fx;
    rect->right += fx;
    rect->top -= fy + caption;
    rect->bottom += fy;
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
    WindowRecord* r = FindOrFail(hwnd);
    if (!r || !r->backend || !point) return FALSE;
    // The point is changed in place: 5, 5 with the client area at 100, 200 becomes 105, 205.
    // ScreenToClient subtracts the same origin.
    const POINT o = r->backend->ClientOrigin();
    point->x += o.x;
    point->y += o.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
    WindowRecord* r = FindOrFail(hwnd);
    if (!r || !r->backend || !point) return FALSE;
    const POINT o = r->backend->ClientOrigin();
    point->x -= o.x;
    point->y -= o.y;
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL) {
    // The 0 for insertAfter has no effect, because SWP_NOZORDER is set.
    return SetWindowPos(hwnd, 0, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
    WindowRecord* r = FindOrFail(hwnd);
    if (!r || !r->backend) return FALSE;
    WindowBackend* b = r->backend;
    // The rectangle is left alone when both parts are excluded; otherwise the excluded part keeps
    // its current value. Moving 10, 10, 110, 60 to 30, 40 without a size gives 30, 40, 130, 90.
    if ((flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE)) {
        const RECT cur = b->OuterRect();
        RECT next = cur;
        if (!(flags & SWP_NOMOVE)) {
            next.left = x;
            next.top = y;
            next.right = x + (cur.right - cur.left);
            next.bottom = y + (cur.bottom - cur.top);
        }
        if (!(flags & SWP_NOSIZE)) {
            // Measured from next, not cur, so a new size applies at the new position.
            next.right = next.left + std::max(width, 0);
            next.bottom = next.top + std::max(height, 0);
        }
        b->SetOuterRect(next);
    }
    if (!(flags & SWP_NOZORDER)) {
        if (insertAfter == HWND_TOPMOST) {
            // Kept in the record as well, so that GWL_EXSTYLE reports what was set through this
            // call.
            r->exStyle |= WS_EX_TOPMOST;
            b->SetTopMost(true);
            b->Raise();
        } else if (insertAfter == HWND_NOTOPMOST) {
            r->exStyle &= ~WS_EX_TOPMOST;
            b->SetTopMost(false);
        } else if (insertAfter == HWND_BOTTOM) {
            b->Lower();
        } else if (insertAfter == HWND_TOP) {
            b->Raise();
        }
    }
    if (flags & SWP_FRAMECHANGED) b->StyleChanged(LiveStyle(*r), LiveStyle(*r), r->exStyle);
    if (flags & SWP_SHOWWINDOW) b->SetVisible(true);
    if (flags & SWP_HIDEWINDOW) b->SetVisible(false);
    // Comes last so that a window shown by this same call counts as visible. Child windows are not
    // activated.
    if (!(flags & SWP_NOACTIVATE) && !(r->style & WS_CHILD) && b->IsVisible()) b->Activate();
    return TRUE;
}

BOOL BringWindowToTop(HWND hwnd) {
    // Activation is not excluded, so a visible top-level window is also made active.
    return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL ShowWindow(HWND hwnd, int command) {
    WindowRecord* r = FindOrFail(hwnd);
    if (!r || !r->backend) return FALSE;
    const BOOL wasVisible = r->backend->IsShownSelf() ? TRUE : FALSE;
    const bool show = command != SW_HIDE;
    // Sent only when the visibility really changes, and before the screen does.
    if (show != (wasVisible != FALSE)) Deliver(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    // The procedure may have destroyed the window while handling the message; the old pointer must
    // not be used.
    if ((r = Find(hwnd)) == nullptr) return wasVisible;
    if (show)
        r->style |= WS_VISIBLE;
    else
        r->style &= ~WS_VISIBLE;
    r->backend->SetShowState(command);
    return wasVisible;
}

BOOL UpdateWindow(HWND hwnd) {
    WindowRecord* r = FindOrFail(hwnd);
    if (!r || !r->backend) return FALSE;
    r->backend->UpdateNow();
    return TRUE;
}

// This and the next three queries use Find, so an unknown handle gives FALSE without touching the
// last error.
BOOL IsIconic(HWND hwnd) {
    WindowRecord* r = Find(hwnd);
    return r && r->backend && r->backend->IsMinimized() ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
    WindowRecord* r = Find(hwnd);
    return r && r->backend && r->backend->IsMaximized() ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
    WindowRecord* r = Find(hwnd);
    return r && r->backend && r->backend->IsVisible() ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
    WindowRecord* r = Find(hwnd);
    return r && r->backend && r->backend->IsEnabled() ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    WindowRecord* r = FindOrFail(hwnd);
    if (!r || !r->backend) return FALSE;
    // The result tells whether the window was disabled before, not whether the call worked.
    const BOOL wasDisabled = r->backend->IsEnabled() ? FALSE : TRUE;
    r->backend->SetEnabled(enable != FALSE);
    return wasDisabled;
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL) {
    if (hwnd == 0) {
        // The platform repaints every window for a null handle.
        for (HWND h : S().order)
            if (WindowRecord* r = Find(h); r && r->backend) r->backend->Invalidate(nullptr);
        return TRUE;
    }
    WindowRecord* r = FindOrFail(hwnd);
    if (!r || !r->backend) return FALSE;
    r->backend->Invalidate(rect);
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT*) {
    return Find(hwnd) ? TRUE : FALSE;
}

// ---- relations ----------------------------------------------------------------------------------

HWND GetParent(HWND hwnd) {
    WindowRecord* r = FindOrFail(hwnd);
    if (!r) return 0;
    // A child answers with its parent and a pop-up with its owner. Other windows answer 0 even
    // when they have an owner.
    if (r->style & WS_CHILD) return r->parent;
    return (r->style & WS_POPUP) ? r->owner : 0;
}

HWND SetParent(HWND hwnd, HWND newParent) {
    WindowRecord* r = FindOrFail(hwnd);
    if (!r || hwnd == newParent) return 0;
    WindowRecord* p = nullptr;
    if (newParent) {
        p = FindOrFail(newParent);
        if (!p) return 0;
        // A window cannot become the child of its own descendant.
        for (HWND up = newParent; up; up = Find(up) ? Find(up)->parent : 0)
            if (up == hwnd) {
                S().lastError = ERROR_INVALID_PARAMETER;
                return 0;
            }
    }
    // For a window without a parent this is the desktop's handle, which is 0 in this table.
    const HWND old = r->parent ? r->parent : GetDesktopWindow();
    r->parent = newParent;
    // A window given back to the desktop is a pop-up window again: its backend takes its kind
    // from the style.
    r->style = newParent ? (r->style | WS_CHILD) & ~WS_POPUP : (r->style & ~WS_CHILD) | WS_POPUP;
    if (r->backend) r->backend->SetParentBackend(p ? p->backend : nullptr);
    return old;
}

HWND GetWindow(HWND hwnd, UINT relation) {
    WindowRecord* r = FindOrFail(hwnd);
    if (!r) return 0;
    switch (relation) {
    case GW_CHILD: {
        const auto kids = ChildrenOf(hwnd);
        return kids.empty() ? 0 : kids.front();
    }
    case GW_OWNER:
        return r->owner;
    case GW_HWNDFIRST:
    case GW_HWNDLAST:
    case GW_HWNDNEXT:
    case GW_HWNDPREV: {
        // Siblings are listed in creation order. Windows with no parent share parent 0 and so are
        // siblings of one another.
        const auto sib = ChildrenOf(r->parent);
        auto it = std::find(sib.begin(), sib.end(), hwnd);
        if (sib.empty() || it == sib.end()) return 0;
        if (relation == GW_HWNDFIRST) return sib.front();
        if (relation == GW_HWNDLAST) return sib.back();
        // There is no wrapping: the last window has no next and the first no previous.
        if (relation == GW_HWNDNEXT) return it + 1 == sib.end() ? 0 : *(it + 1);
        return it == sib.begin() ? 0 : *(it - 1);
    }
    default:
        S().lastError = ERROR_INVALID_PARAMETER;
        return 0;
    }
}

HWND GetDesktopWindow() {
    return 0;
}

// Climbs the parent links, so grandchildren count too. The climb ends at the first window that is
// not a child, and a window is not its own child.
BOOL IsChild(HWND parent, HWND hwnd) {
    WindowRecord* r = Find(hwnd);
    while (r && (r->style & WS_CHILD) && r->parent) {
        if (r->parent == parent) return TRUE;
        r = Find(r->parent);
    }
    return FALSE;
}

// ---- capture ------------------------------------------------------------------------------

HWND SetCapture(HWND hwnd) {
    auto& s = S();
    const HWND old = s.capture;
    WindowRecord* r = FindOrFail(hwnd);
    // An unknown handle leaves the present capture as it is.
    if (!r) return old;
    // The earlier holder's grab ends before the new one begins.
    if (old && old != hwnd)
        if (WindowRecord* o = Find(old); o && o->backend) o->backend->ReleaseMouse();
    s.capture = hwnd;
    if (r->backend) r->backend->GrabMouse();
    return old;
}

BOOL ReleaseCapture() {
    auto& s = S();
    const HWND old = s.capture;
    // Cleared before the backend and the procedure are called, so GetCapture already answers 0
    // while WM_CAPTURECHANGED is handled.
    s.capture = 0;
    if (WindowRecord* o = Find(old); o && o->backend) {
        o->backend->ReleaseMouse();
        Deliver(old, WM_CAPTURECHANGED, 0, 0);
    }
    return TRUE;
}

HWND GetCapture() {
    return Find(S().capture) ? S().capture : 0;
}

// ---- last error ------------------------------------------------------------------------------

DWORD GetLastError() {
    // One value for the whole process. Apart from SetLastError, the calls here set it on failure
    // and leave it alone on success; only SetWindowLongA resets it first.
    return S().lastError;
}
void SetLastError(DWORD error) {
    S().lastError = error;
}
