// The sound half of the renderer hooks the foundation calls: the listener and the background
// loop go to the sound library and the effects here. The client's renderer hooks hand their
// sound calls to these; the renderer calls here keep the defaults.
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
