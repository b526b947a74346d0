// A termination request (SIGTERM) delivered as an event of the program's loop: the signal
// handler only writes one byte to a pipe, and the loop runs the handler when it next runs its
// events, like any other window event. Nothing else runs in the signal handler.
#pragma once

#include <functional>

namespace winapi {

// Installs the handler for SIGTERM (replacing an earlier one); null puts the system's default
// back. Raises the runtime's error when the pipe or the handler cannot be set up.
void OnTerminationRequest(std::function<void()> handler);

} // namespace winapi
