// The server's end: ShutdownServer closes every connection, saves the server files and
// deactivates the server; closing the main window (by the administrator, the system's
// shut-down or a termination signal) asks first and shuts down, then ends the loop.
#pragma once

namespace vx::server {

bool ShutdownServer();

// How the main window is being closed, as its QueryUnload is told.
enum class UnloadMode { ControlMenu = 0, FromCode = 1, SystemShutdown = 2, TaskManager = 3 };

// QueryUnload and Unload of the main window: false when the administrator kept it open.
bool CloseMainWindow(UnloadMode mode);

} // namespace vx::server
