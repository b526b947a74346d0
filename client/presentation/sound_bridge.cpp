#include "client/presentation/sound_bridge.hpp"

#include "client/presentation/sound_effects.hpp"
#include "client/presentation/sound_library.hpp"

namespace vx {

void SoundRendererHooks::VXSListenerFromVXV(float scale) {
    Sound().VXSListenerFromVXV(scale);
}

void SoundRendererHooks::VXSListener(float scale, const std::array<float, 3>& ahead,
                                     const std::array<float, 3>& position) {
    Sound().VXSListener(scale, ahead, position);
}

void SoundRendererHooks::VXSPlayWave(int index, bool stop) {
    WaveOptions options;
    options.looping = stop;
    vx::VXSPlayWave(index, options);
}

void SoundRendererHooks::VXSPlayVoiceWave(int index, int variant) {
    WaveOptions options;
    options.variant = variant;
    vx::VXSPlayWave(index, options);
}

} // namespace vx
