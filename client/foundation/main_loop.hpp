// The client's one message loop and the event pump of every wait.
//
// MainWindowProc takes one window message at a time, treats a few itself (full-screen
// switching, swallowed system keys and commands, the private message that enters the
// dungeon) and dispatches everything else; when the queue is empty it does one pass of idle
// work: a frame of the dungeon view, the 3D sound listener, one queued server message. When a
// pass finds nothing at all to do, the loop sleeps until something happens (an input or
// network event, a posted message, a due timer) instead of spinning or polling, so an idle
// client uses no processor time; while frames are drawn it never sleeps.
//
// Code that waits calls DoMPEvents in its own loop (or PumpWhileWaiting, which sleeps the same
// way when nothing happened); the window events it lets run go straight to their windows, and
// the loop's own treatment applies only to what the loop itself takes.
#pragma once

#include "client/foundation/service_slot.hpp"
#include "platform/winapi/win_types.hpp"

#include <string>

namespace vx {

// Posted to the main window by the city window when the player chooses the dungeon.
inline constexpr UINT EnterDungeonMessage = 0x0400 + 1; // WM_USER + 1
// Runs until WM_QUIT arrives or QuitRequested is set (that pass still completes); true.
bool MainWindowProc();
// One pass of the loop, which never sleeps; false when the loop is to end. `idle`, when given,
// is set when the pass found no message and its idle work did nothing (no frame, no server
// message): MainWindowProc then sleeps until the next event.
bool MainLoopPass(bool* idle = nullptr);

// Lets the waiting window events run (unless `noWindowEvents`, which also means no TCP
// refresh), handles one queued server message, refreshes the connection when connected and
// asked to, renders a frame and moves the sound listener while the renderer runs.
void DoMPEvents(bool noWindowEvents = false, bool noRefresh = false);
// DoMPEvents, then a sleep until the next event when it found no server message and drew no
// frame of a shown view (the dungeon screen or the automap): the pump of a modal wait.
void PumpWhileWaiting();

// Pauses for `seconds`: one server message, one frame and the listener per 1 ms cycle, but no
// window events. A pause that spans midnight ends at the wrap.
void qvWait(float seconds);
// The short pauses of play (a door, a rotator's turns, a cast): qvHalt asks the installed
// pauses. The wiring installs the real wait (PlayWait); until then a pause returns at once, as
// in a test that installs none.
class PlayPauses {
  public:
    virtual ~PlayPauses() = default;
    virtual void Pause(float /*seconds*/) {}
};
VX_DECLARE_SERVICE(PlayPauses);
// The real pause: qvWait with every error ignored.
class PlayWait : public PlayPauses {
  public:
    void Pause(float seconds) override;
};
// A pause of play of `seconds`.
void qvHalt(float seconds);
// Starts the command line's program with a normal window and waits until it ends; true also
// when it could not be started.
bool ShellAndWait(const std::string& commandLine);

// What the loop does once EnterDungeonMessage was dispatched to the main window. The maze
// owns the entry (client/maze/dungeon_entry.hpp) and the wiring installs it; the default has
// no maze to enter and raises "not available", which the loop reports.
class DungeonEntry {
  public:
    virtual ~DungeonEntry() = default;
    virtual void EnterDungeonFromCity();
};
VX_DECLARE_SERVICE(DungeonEntry);

} // namespace vx
