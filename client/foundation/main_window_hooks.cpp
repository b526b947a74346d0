/*
 * Gives the forms layer's MDI form as the default main window and defines the service slot.
 */
#include "client/foundation/main_window_hooks.hpp"

#include "platform/forms/form.hpp"

namespace vx {

forms::MdiForm* MainWindowHooks::MainForm() {
    return forms::MainMdiForm();
}

VX_DEFINE_SERVICE(MainWindowHooks, MainWindowHooks)

} // namespace vx
