/*
 * Defines the slot MultiplayerWindowView() reads; its default is the base class, never loaded.
 */
#include "client/foundation/multiplayer_window_link.hpp"

namespace vx {

VX_DEFINE_SERVICE(MultiplayerWindowLink, MultiplayerWindowLink)

} // namespace vx
