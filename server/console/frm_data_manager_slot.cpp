// Implements the store service's DataManagerWindow slot (declared with that service): each
// accepted purchase or sale refreshes its store's list while the window is loaded.
#include "server/console/frm_data_manager.hpp"

namespace vx::server {

void ConsoleDataManagerWindow::UpdateStore(int kind) {
    if (DataManagerLoaded()) DataManagerForm().UpdateStore(kind);
}

} // namespace vx::server
