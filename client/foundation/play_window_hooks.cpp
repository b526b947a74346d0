/*
 * Defines the slot behind PlayWindows(); by default its calls show and unload nothing.
 */
#include "client/foundation/play_window_hooks.hpp"

namespace vx {

VX_DEFINE_SERVICE(PlayWindowHooks, PlayWindowHooks)

} // namespace vx
