// The thread's message queue. Native events stay with the toolkit; this queue holds the
// messages that are posted (PostMessageA: WM_USER+1 and the like) and the few keys and
// commands that the main loop treats itself (Alt+Enter, Alt+Space, minimise, maximise,
// restore, application activation), which an application-wide filter takes from the toolkit
// and posts here. PeekMessageA returns posted messages first; when none waits it lets the
// toolkit run its pending events once (their handlers run right there) and looks again.
#pragma once

#include "platform/winapi/win_types.hpp"

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;
constexpr UINT PM_NOYIELD = 0x0002;

// Appends a message to the queue (hwnd 0: a thread message). FALSE for a handle that is not a window.
BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PostThreadMessageA(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam);
// Asks the loop to end: WM_QUIT comes out once every other posted message has been taken.
void PostQuitMessage(int exitCode);
// The first posted message for `hwnd` (0: any) within [first, last] (both 0: any number).
// With nothing posted the toolkit's pending events run once and the queue is looked at again.
// Never waits.
BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT first, UINT last, UINT removeFlags);
// Posts the character message (WM_CHAR, WM_SYSCHAR) of a key message; TRUE when it did.
BOOL TranslateMessage(const MSG* msg);
// Hands the message to its window's procedure and returns the result (0 for a thread message).
LRESULT DispatchMessageA(const MSG* msg);
DWORD GetCurrentThreadId();
DWORD GetTickCount();
DWORD GetMessageTime();

// Sleeps until a message is posted or the toolkit has something to run (an input or network
// event, a due timer), with no time limit and no polling; what arrives runs as in PeekMessageA.
// A loop with nothing to do calls this instead of spinning. It returns at once when a message
// is waiting or the toolkit ran events since the last wait (inside PeekMessageA), since their
// handlers may have changed what the loop waits for.
BOOL WaitMessage();
// The same, at most `milliseconds` (INFINITE: WaitMessage); TRUE when something arrived.
BOOL WaitMessageTimeout(DWORD milliseconds);

namespace winapi {

// The number of messages posted and not yet taken (WM_QUIT counts once it is pending).
int PendingMessageCount();
// Drops every posted message and a pending WM_QUIT (tests start from an empty queue).
void ResetMessageQueue();
// Whether PeekMessageA lets the toolkit run when nothing is posted (on by default; tests
// of the queue alone switch it off to see only what they posted).
void SetToolkitPumping(bool enabled);

} // namespace winapi
