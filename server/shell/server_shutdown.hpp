// The server's end: ShutdownServer closes every connection, saves the server files and
// deactivates the server; closing the main window (by the administrator, the system's
// shut-down or a termination signal) asks first and shuts down, then ends the loop.
#pragma once

namespace vx::server {

bool ShutdownServer();

// How the main window is being closed, as its QueryUnload is told.
enum class UnloadMode { ControlMenu = 0, FromCode = 1, SystemShutdown = 2, TaskManager = 3 };

// The main window's QueryUnload: from code it closes at once; otherwise the administrator is
// asked, and Yes shuts the server down; an unattended server shuts down without asking. False
// when the window stays.
bool QueryCloseServer(UnloadMode mode);
// Closes the main window (its QueryUnload, then its Unload, which ends the loop); without a
// main window the same question and end. False when the administrator kept it open.
bool CloseMainWindow(UnloadMode mode);

} // namespace vx::server
