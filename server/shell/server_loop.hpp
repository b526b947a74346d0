// The server's message loop. Each pass runs the pending window, timer and socket events once,
// then hands the oldest queued client message to the dispatcher, with the messages of the same
// connection that wait right behind it (what one read of its socket brought): their answers
// and relays then leave in one write a target, not one write and one event pass each, which
// with many connections open cost more than the messages. Then the transport makes what the
// pass recorded durable before its answers go out. A pass with nothing to do
// waits for the next event or posted message instead of spinning. Modal windows and boxes turn
// their own pump, which runs the events and never the queue, so a received message waits until
// the modal window closes.
#pragma once

#include "client/foundation/service_slot.hpp"
#include "server/shell/server_ring.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace vx::server {

struct ServerRunState {
    ServerMessageRing queue;
    // Set when the main window unloads; the loop ends at the end of that pass.
    bool QuitRequested = false;
    bool ServerShuttingDown = false;
    // Files were restored from a backup: the program ends without saving over them.
    bool RestoredFiles = false;
    // Started with --unattended: nobody is there to confirm a close, which goes ahead.
    bool Unattended = false;
};
ServerRunState& RunState();
void ResetServerRunState();

// Where a queued message goes: ProcessMessageFromClient. The default logs the message's length
// and drops it.
class MessageDispatcher {
  public:
    virtual ~MessageDispatcher() = default;
    // `bytes`: the wire's bytes as the connection received them (still scrambled).
    virtual void ProcessMessageFromClient(std::int32_t connectionId, const std::vector<std::uint8_t>& bytes);
};

// Takes one queued message and dispatches it: true when there was one.
bool ProcessServerQueue();
// Takes the oldest queued message and those of its connection next in the queue, each
// dispatched in turn, until another connection's message is next or the loop is asked to end:
// true when there was one.
bool ProcessConnectionMessages();
// Runs pending events once: one posted message, or else the toolkit's pending events; true when
// a posted message ran.
bool PumpEvents();
// One pass of the loop: events, then one connection's queued messages, then the pass's end,
// then the wait when idle.
void RunLoopPass(std::uint32_t idleWaitMs);
// modServer.MainWindowProc: passes until QuitRequested.
void RunMainLoop();
// The pump of modal windows and boxes: events, never the queue.
void ModalPump();

} // namespace vx::server

namespace vx {
VX_DECLARE_SERVICE(server::MessageDispatcher);
} // namespace vx
