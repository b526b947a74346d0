/*
 * Opens, closes, sleeps and renders OpenAL Soft devices that have one context. OpenDevice fills an
 * AlDevice for the other functions, and its loopbackRate then decides whether sleeping pauses the
 * driver or merely sets a flag. OpenDevice puts the thread's earlier context back when it returns,
 * so callers need a ContextScope of their own around al calls.
 */
#include "platform/sound/al_device.hpp"

#define AL_ALEXT_PROTOTYPES
#include <AL/alext.h>

#include <algorithm>

namespace vxs {

// Read when a device is opened, so a change leaves an open device as it is.
int& LoopbackRate() {
    static int rate = 0;
    return rate;
}

bool OpenDevice(AlDevice& d, int loopbackRate) {
    CloseDevice(d);
    if (loopbackRate > 0) {
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
        d.device = alcLoopbackOpenDeviceSOFT(nullptr);
        if (!d.device) return false;
        // Plain stereo panning: the tests measure the two channels.
        const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                                ALC_STEREO_SOFT,
                                ALC_FORMAT_TYPE_SOFT,
                                ALC_FLOAT_SOFT,
                                ALC_FREQUENCY,
                                loopbackRate,
                                ALC_HRTF_SOFT,
                                ALC_FALSE,
                                0};
        d.context = alcCreateContext(d.device, attrs);
        d.loopbackRate = loopbackRate;
    } else {
        d.device = alcOpenDevice(nullptr);
        if (!d.device) return false;
        d.context = alcCreateContext(d.device, nullptr);
        d.loopbackRate = 0;
    }
    // The device opened above would leak if only the context failed, so it is closed here.
    if (!d.context) {
        alcCloseDevice(d.device);
        d.device = nullptr;
        return false;
    }
    ContextScope scope(d);
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    return true;
}

void CloseDevice(AlDevice& d) {
    if (d.context) {
        // A context must not be current while it is destroyed, neither on this thread nor for the
        // process.
        if (alcGetThreadContext() == d.context) alcSetThreadContext(nullptr);
        if (alcGetCurrentContext() == d.context) alcMakeContextCurrent(nullptr);
        alcDestroyContext(d.context);
    }
    if (d.device) alcCloseDevice(d.device);
    d = AlDevice{};
}

bool RenderDevice(AlDevice& d, float* out, int frames) {
    if (!d.device || d.loopbackRate <= 0 || frames < 0) return false;
    if (d.asleep)
        std::fill(out, out + 2 * static_cast<std::ptrdiff_t>(frames), 0.0f);
    else
        alcRenderSamplesSOFT(d.device, out, frames);
    return true;
}

void SleepDevice(AlDevice& d) {
    if (!d.device || d.asleep) return;
    if (d.loopbackRate == 0) {
        // Without the pause extension the device goes on mixing as before.
        if (!alcIsExtensionPresent(d.device, "ALC_SOFT_pause_device")) return;
        alcDevicePauseSOFT(d.device);
    }
    d.asleep = true;
}

void WakeDevice(AlDevice& d) {
    if (!d.device || !d.asleep) return;
    // On a real device asleep is set only after the pause extension was found, so resuming needs
    // no check.
    if (d.loopbackRate == 0) alcDeviceResumeSOFT(d.device);
    d.asleep = false;
}

ContextScope::ContextScope(const AlDevice& device) : previous_(alcGetThreadContext()) {
    alcSetThreadContext(device.context);
}

// Putting the earlier context back lets scopes nest.
ContextScope::~ContextScope() {
    alcSetThreadContext(previous_);
}

} // namespace vxs
