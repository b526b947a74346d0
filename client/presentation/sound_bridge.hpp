// The sound half of the renderer hooks the foundation calls: the listener and the background
// loop go to the sound library and the effects here. The renderer calls keep their defaults
// until the renderer bridge installs its own hooks (derived from these).
#pragma once

#include "client/foundation/client_hooks.hpp"

namespace vx {

class SoundRendererHooks : public RendererHooks {
  public:
    void VXSListenerFromVXV(float scale) override;
    void VXSListener(float scale, const std::array<float, 3>& ahead,
                     const std::array<float, 3>& position) override;
    void VXSPlayWave(int index, bool stop = false) override;
    void VXSPlayVoiceWave(int index, int variant) override;
};

} // namespace vx
