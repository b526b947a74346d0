// The posted-message queue over the toolkit's event loop (see message_queue.hpp).
#include "platform/winapi/message_queue.hpp"

#include "platform/winapi/processes.hpp"
#include "platform/winapi/qt_keys.hpp"
#include "platform/winapi/qt_windows.hpp"
#include "platform/winapi/windows.hpp"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <thread>

namespace winapi {
namespace {

struct QueueState {
    std::deque<MSG> posted;
    bool quitPending = false;
    int quitCode = 0;
    bool pumping = true;
    DWORD lastMessageTime = 0;
    // The toolkit ran events since the last wait: their handlers may have changed what a
    // waiting loop waits for, so the next wait looks again before it sleeps.
    bool ranSinceWait = false;
    bool waiting = false;
};

QueueState& Q() {
    static QueueState q;
    return q;
}

bool Matches(const MSG& m, HWND hwnd, UINT first, UINT last) {
    if (hwnd != 0 && m.hwnd != hwnd) return false;
    if (first == 0 && last == 0) return true;
    return m.message >= first && m.message <= last;
}

POINT CursorNow() {
    POINT p{0, 0};
    GetCursorPos(&p);
    return p;
}

bool TakePosted(MSG* out, HWND hwnd, UINT first, UINT last, bool remove) {
    auto& q = Q();
    for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
        if (!Matches(*it, hwnd, first, last)) continue;
        if (out) *out = *it;
        q.lastMessageTime = it->time;
        if (remove) q.posted.erase(it);
        return true;
    }
    // WM_QUIT comes out only when nothing else is posted, as on the platform.
    const bool quitInRange = (first == 0 && last == 0) || (WM_QUIT >= first && WM_QUIT <= last);
    if (q.quitPending && hwnd == 0 && quitInRange) {
        if (out) {
            *out = MSG{};
            out->message = WM_QUIT;
            out->wParam = static_cast<WPARAM>(q.quitCode);
            out->time = GetTickCount();
        }
        if (remove) q.quitPending = false;
        return true;
    }
    return false;
}

void PushPosted(const MSG& m, bool front) {
    if (front)
        Q().posted.push_front(m);
    else
        Q().posted.push_back(m);
}

// Runs the toolkit's events once; with `wait`, sleeps in its dispatcher first until an event,
// a due timer or a wake-up comes. True when something ran.
bool RunToolkitEvents(bool wait) {
    EnsureGuiApplication();
    auto* dispatcher = QAbstractEventDispatcher::instance();
    bool ran = false;
    if (dispatcher) {
        QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents;
        if (wait) flags |= QEventLoop::WaitForMoreEvents;
        ran = dispatcher->processEvents(flags);
    }
    FlushRetired();
    return ran;
}

void PumpToolkitOnce() {
    if (RunToolkitEvents(false)) Q().ranSinceWait = true;
}

} // namespace

int PendingMessageCount() {
    return static_cast<int>(Q().posted.size()) + (Q().quitPending ? 1 : 0);
}

void ResetMessageQueue() {
    Q().posted.clear();
    Q().quitPending = false;
    Q().quitCode = 0;
}

void SetToolkitPumping(bool enabled) {
    Q().pumping = enabled;
}

} // namespace winapi

using namespace winapi;

BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (hwnd != 0 && !IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    MSG m;
    m.hwnd = hwnd;
    m.message = msg;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = GetTickCount();
    m.pt = CursorNow();
    PushPosted(m, false);
    // Posted from a handler that runs inside a wait: the wait returns once the handler has.
    if (Q().waiting)
        if (auto* dispatcher = QAbstractEventDispatcher::instance()) dispatcher->wakeUp();
    return TRUE;
}

BOOL PostThreadMessageA(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (threadId != GetCurrentThreadId()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return PostMessageA(0, msg, wParam, lParam);
}

void PostQuitMessage(int exitCode) {
    Q().quitPending = true;
    Q().quitCode = exitCode;
}

BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT first, UINT last, UINT removeFlags) {
    const bool remove = (removeFlags & PM_REMOVE) != 0;
    if (TakePosted(msg, hwnd, first, last, remove)) return TRUE;
    if (!Q().pumping) return FALSE;
    PumpToolkitOnce();
    return TakePosted(msg, hwnd, first, last, remove) ? TRUE : FALSE;
}

BOOL TranslateMessage(const MSG* msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
    int shift = 0;
    if (QCoreApplication::instance() && QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier))
        shift = 1;
    const char16_t ch = CharacterOfKey(static_cast<int>(msg->wParam), shift);
    if (ch == 0 || ch > 0xFF) return FALSE;
    MSG c = *msg;
    c.message = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    c.wParam = ch;
    // Character messages come before anything posted later, as the input queue gives them.
    PushPosted(c, true);
    return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg) {
    if (!msg || msg->hwnd == 0 || !IsWindow(msg->hwnd)) return 0;
    return SendMessageA(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

DWORD GetCurrentThreadId() {
    static const DWORD id = static_cast<DWORD>(std::hash<std::thread::id>{}(std::this_thread::get_id()) | 1u);
    return id;
}

DWORD GetTickCount() {
    static const auto start = std::chrono::steady_clock::now();
    return static_cast<DWORD>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count());
}

DWORD GetMessageTime() {
    return Q().lastMessageTime;
}

BOOL WaitMessage() {
    auto& q = Q();
    if (!q.posted.empty() || q.quitPending) return TRUE;
    if (q.ranSinceWait) {
        q.ranSinceWait = false;
        return TRUE;
    }
    q.waiting = true;
    RunToolkitEvents(true);
    q.waiting = false;
    q.ranSinceWait = false;
    return TRUE;
}

BOOL WaitMessageTimeout(DWORD milliseconds) {
    if (!Q().posted.empty() || Q().quitPending) return TRUE;
    if (milliseconds == INFINITE) return WaitMessage();
    EnsureGuiApplication();
    bool timedOut = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&timedOut] { timedOut = true; });
    timer.start(static_cast<int>(std::min<DWORD>(milliseconds, 0x7FFFFFFF)));
    // Sleeps in the toolkit's dispatcher until an event or the timer wakes it; what arrives runs.
    Q().waiting = true;
    RunToolkitEvents(true);
    Q().waiting = false;
    Q().ranSinceWait = false;
    return (!timedOut || !Q().posted.empty() || Q().quitPending) ? TRUE : FALSE;
}
