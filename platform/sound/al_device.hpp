// One OpenAL Soft device with its context, real or loopback, and the scope that makes
// its context current on the calling thread only (each device of the library keeps to
// its own context, so the music thread and the effects never disturb each other).
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

namespace vxs {

struct AlDevice {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    int loopbackRate = 0; // above 0: a loopback device that plays only when rendered
    bool asleep = false;  // its mixing is paused while nothing plays

    bool IsOpen() const { return context != nullptr; }
};

// Opens the default device, or with `loopbackRate` above 0 a stereo float loopback device.
bool OpenDevice(AlDevice& device, int loopbackRate);
void CloseDevice(AlDevice& device);
// Renders stereo float frames of a loopback device; false for a real one. A sleeping
// loopback device renders silence, as a paused real one plays none.
bool RenderDevice(AlDevice& device, float* out, int frames);
// A real device's mixing thread stops while it sleeps and runs again when it wakes; a
// loopback device only keeps the state. Either is a no-op when the device already is so.
void SleepDevice(AlDevice& device);
void WakeDevice(AlDevice& device);

class ContextScope {
  public:
    explicit ContextScope(const AlDevice& device);
    ~ContextScope();
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

  private:
    ALCcontext* previous_;
};

// The loopback rate the next devices open with (0: real devices).
int& LoopbackRate();

} // namespace vxs
