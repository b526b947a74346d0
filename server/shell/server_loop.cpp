#include "server/shell/server_loop.hpp"

#include "server/shell/server_control.hpp"
#include "server/shell/server_logs.hpp"

#include "client/foundation/game_state.hpp"
#include "platform/winapi/message_queue.hpp"
#include "platform/winapi/windows.hpp"

namespace vx::server {
namespace {

// A pass with nothing to do sleeps at most this long, so a flag set by a handler that posted
// nothing is still seen soon.
constexpr std::uint32_t kIdleWaitMs = 50;

} // namespace

ServerRunState& RunState() {
    static ServerRunState state;
    return state;
}

void ResetServerRunState() {
    RunState() = ServerRunState{};
}

} // namespace vx::server

namespace vx {
// The server's state sits with the top layer, where nothing of the shared game code refers to it.
VX_GAME_STATE_PART(Session, App, "server run", server::ResetServerRunState)
VX_DEFINE_SERVICE(server::MessageDispatcher, server::MessageDispatcher)
} // namespace vx

namespace vx::server {

void MessageDispatcher::ProcessMessageFromClient(std::int32_t connectionId,
                                                 const std::vector<std::uint8_t>& bytes) {
    // Still scrambled: its length is all that can be told.
    AddProcess("A message of " + std::to_string(bytes.size()) + " bytes from connection " +
               std::to_string(connectionId) + " dropped: its handling is not available");
}

bool ProcessServerQueue() {
    QueuedMessage message;
    if (!RunState().queue.Take(message)) return false;
    try {
        Service<MessageDispatcher>().ProcessMessageFromClient(message.connectionId, message.bytes);
    } catch (const std::exception& error) {
        ReportServerError(ServerErrorText(AsRuntimeError(error), "modAutomap:ProcessServerQueue"));
    }
    return true;
}

bool PumpEvents() {
    MSG msg{};
    // With nothing posted, the look itself runs the toolkit's pending events once.
    if (!PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) return false;
    if (msg.message == WM_QUIT) {
        RunState().QuitRequested = true;
        return true;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    return true;
}

bool ProcessConnectionMessages() {
    const std::int32_t connection = RunState().queue.NextConnectionId();
    if (!ProcessServerQueue()) return false;
    // A forgotten message (id 0) belongs to no connection, and nothing follows it here.
    while (connection != 0 && !RunState().QuitRequested && !RunState().queue.Empty() &&
           RunState().queue.NextConnectionId() == connection)
        ProcessServerQueue();
    return true;
}

void RunLoopPass(std::uint32_t idleWaitMs) {
    const bool events = PumpEvents();
    if (RunState().QuitRequested) return;
    const bool message = ProcessConnectionMessages();
    Service<ServerTransport>().PassEnded();
    if (!events && !message) WaitMessageTimeout(idleWaitMs);
}

void RunMainLoop() {
    while (!RunState().QuitRequested)
        RunLoopPass(kIdleWaitMs);
}

void ModalPump() {
    if (!PumpEvents()) WaitMessageTimeout(kIdleWaitMs);
}

} // namespace vx::server
