/*
 * Closes the loading window when its form exists and is loaded, and defines its service slot.
 */
#include "client/foundation/loading_window_hooks.hpp"

#include "platform/forms/form.hpp"

namespace vx {

void LoadingWindowHooks::Unload() {
    if (auto* window = Form(); window && forms::IsFormLoaded(*window)) window->Unload();
}

VX_DEFINE_SERVICE(LoadingWindowHooks, LoadingWindowHooks)

} // namespace vx
