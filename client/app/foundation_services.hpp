// The foundation's part of the program's wiring: the client's error reporter, the program's
// end, the text measurer, the event pump
// of the forms layer's modal waits and the report of errors that escape an event handler.
#pragma once

namespace vx {

// Installs all of the above for the client.
void InstallClientFoundation();

} // namespace vx
