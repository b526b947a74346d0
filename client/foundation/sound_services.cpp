/*
 * Defines the service slot that the header declares for SoundServices.
 */
#include "client/foundation/sound_services.hpp"

namespace vx {

VX_DEFINE_SERVICE(SoundServices, SoundServices)

} // namespace vx
