// The console's windows this server does not have yet: each says so.
#include "server/console/console_windows.hpp"

#include "server/shell/frm_main.hpp"

namespace vx::server {

void OpenDataManagerWindow() {
    CommandNotAvailable("The data manager window");
}

void OpenPartiesWindow() {
    CommandNotAvailable("The parties window");
}

void OpenCharacterViewWindow(std::int32_t) {
    CommandNotAvailable("The character window");
}

} // namespace vx::server
