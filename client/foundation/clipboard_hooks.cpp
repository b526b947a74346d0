#include "client/foundation/clipboard_hooks.hpp"

namespace vx {

VX_DEFINE_SERVICE(ClipboardHooks, ClipboardHooks)

} // namespace vx
