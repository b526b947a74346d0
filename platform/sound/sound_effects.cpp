// The effects device: sounds, voices, places, the listener and fades, and their exports.
#include "platform/sound/al_device.hpp"
#include "platform/sound/handle_table.hpp"
#include "platform/sound/sound_places.hpp"
#include "platform/sound/vexmor_sound.hpp"
#include "platform/sound/wav_reader.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <numbers>
#include <optional>
#include <thread>

namespace vxs {
namespace {

constexpr float kObjectLoopFadeOut = 0.1f; // a short fade so that a stopped loop does not click

// An entry in the table always has its mono buffer. The buffers belong to it and are deleted when
// the sound is unloaded or the device is closed.
struct Sound {
    ALuint mono = 0;   // played at places
    ALuint stereo = 0; // the file's own channels, for background loops; 0 when it is mono
    double seconds = 0;
};

// Owns its OpenAL source until FreeVoice. A play is freed by Update once it has ended; a loop
// keeps its handle, even when stopped, until it or its sound is unloaded or the device is closed.
struct Voice {
    ALuint source = 0;
    std::int32_t sound = 0;
    bool loop = false;
    float fadeOut = 0;
    bool fading = false;
    double fadeStart = 0, fadeSeconds = 0;
    float fadeFrom = 0, fadeTo = 0;
    bool stopAfterFade = false, freeAfterFade = false;
    double endsAt = 0; // a play: when its sound has run out (the device's state may lag behind)
};

// Puts a real device to sleep when its last sound should have ended and no call has come
// since: outside the dungeon the client makes no sound call while it waits for input. The
// device's sleep state is changed under the watch's lock only, from either thread.
class QuietWatch {
  public:
    ~QuietWatch() { End(); }
    std::mutex& Lock() { return mutex_; }
    // With the lock held: sleep `device` at `due`, or never (none).
    void SetLocked(AlDevice& device, std::optional<std::chrono::steady_clock::time_point> due) {
        device_ = &device;
        due_ = due;
        // The thread starts with the first deadline, so a loopback device, which sets none, runs
        // without it.
        if (due && !thread_.joinable()) thread_ = std::thread([this] { Run(); });
        wake_.notify_all();
    }
    // Must be called without the lock, since the thread needs it to leave. Clearing quit_ after
    // the join lets the watch start again when the device is opened anew.
    void End() {
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
            due_.reset();
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
        std::lock_guard lock(mutex_);
        quit_ = false;
        device_ = nullptr;
    }

  private:
    void Run() {
        std::unique_lock lock(mutex_);
        while (!quit_) {
            if (!due_) {
                wake_.wait(lock, [&] { return quit_ || due_.has_value(); });
                continue;
            }
            const auto due = *due_;
            // The wait ends early when the deadline is moved or removed, and the loop then starts
            // over with the new one. Only a deadline that passed unchanged puts the device to
            // sleep.
            if (wake_.wait_until(lock, due, [&] { return quit_ || due_ != due; })) continue;
            if (device_) SleepDevice(*device_);
            due_.reset();
        }
    }
    std::mutex mutex_;
    std::condition_variable wake_;
    std::thread thread_;
    bool quit_ = false;
    AlDevice* device_ = nullptr;
    std::optional<std::chrono::steady_clock::time_point> due_;
};

// The order of the members matters: quiet comes after device, so it is destroyed first and its
// thread has ended before the device it points to goes away.
struct Effects {
    AlDevice device;
    QuietWatch quiet;
    HandleTable<Sound> sounds{false};
    HandleTable<Voice> voices{true}; // tagged: a voice handle never names a sound
    float worldScale = 1.0f;
    VxsCameraReader camera = nullptr;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    std::int64_t renderedFrames = 0;
};

Effects& State() {
    static Effects effects;
    return effects;
}

// Seconds since VXSInit. A loopback device counts rendered frames, so 11025 frames at 44100 Hz are
// 0.25 s however long the rendering took, and tests get the same fades on each run.
double Now() {
    auto& e = State();
    if (e.device.loopbackRate > 0) return static_cast<double>(e.renderedFrames) / e.device.loopbackRate;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - e.started).count();
}

using Vec = std::array<float, 3>;

// Renderer axes (x right, y down, z ahead) to the sound device's (x right, y up, z behind).
Vec ToDevice(const Vec& v, float scale) {
    // Turning both y and z keeps the handedness: {1, 2, 3} at scale 2 becomes {2, -4, -6}.
    return {v[0] * scale, -v[1] * scale, -v[2] * scale};
}

Vec Read(const float* p) {
    return p ? Vec{p[0], p[1], p[2]} : Vec{0, 0, 0};
}

bool Finite(const Vec& v) {
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

float Volume(float v) {
    // A value that is not finite becomes silence, because clamp would let a NaN through.
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

// Needs the device's context current. Remove destroys the entry that v refers to, so it comes last
// and callers must not touch v afterwards.
void FreeVoice(std::int32_t handle, Voice& v) {
    alSourceStop(v.source);
    alDeleteSources(1, &v.source);
    State().voices.Remove(handle);
}

// Starts from the gain the source has now, so a fade out begun during a fade in goes on without a
// jump. It replaces a running fade; Update carries it out.
void StartFade(Voice& v, float to, float seconds) {
    ALfloat gain = 0;
    alGetSourcef(v.source, AL_GAIN, &gain);
    v.fading = true;
    v.fadeStart = Now();
    v.fadeSeconds = std::max(0.0f, seconds);
    v.fadeFrom = gain;
    v.fadeTo = to;
}

// Moves fades on and frees plays that have ended.
void Update() {
    auto& e = State();
    if (!e.device.IsOpen()) return;
    const double now = Now();
    e.voices.ForEach([&](std::int32_t handle, Voice& v) {
        if (v.fading) {
            // A fade from 1 to 0 over 0.1 s has t = 0.25 after 0.025 s, which sets the gain to
            // 0.75. A length of 0 goes straight to the end, which also avoids dividing by zero.
            const double t = v.fadeSeconds <= 0 ? 1.0 : std::min(1.0, (now - v.fadeStart) / v.fadeSeconds);
            alSourcef(v.source, AL_GAIN, static_cast<float>(v.fadeFrom + (v.fadeTo - v.fadeFrom) * t));
            if (t < 1.0) return;
            v.fading = false;
            if (v.stopAfterFade) alSourceStop(v.source);
            if (v.freeAfterFade) {
                FreeVoice(handle, v);
                // The voice is gone after FreeVoice, so the checks below must not run.
                return;
            }
        }
        // Loops are left out, so a stopped one keeps its handle until it is unloaded.
        if (!v.loop) {
            ALint state = AL_STOPPED;
            alGetSourcei(v.source, AL_SOURCE_STATE, &state);
            if (state == AL_STOPPED || now >= v.endsAt) FreeVoice(handle, v);
        }
    });
}

// With the device's context current: when its voices fall quiet, in seconds of Now(); none
// while a loop runs on. Now() itself when nothing sounds.
std::optional<double> QuietAt() {
    auto& e = State();
    double at = Now();
    bool forever = false;
    e.voices.ForEach([&](std::int32_t, Voice& v) {
        ALint state = AL_STOPPED;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING) return;
        // This comes before the loop test, since a loop that is fading out does have an end. A
        // loop that is fading in still counts as endless.
        if (v.fading && v.stopAfterFade)
            at = std::max(at, v.fadeStart + v.fadeSeconds);
        else if (v.loop)
            forever = true;
        else
            at = std::max(at, v.endsAt);
    });
    if (forever) return std::nullopt;
    return at;
}

// Sleeps the device at once when nothing sounds; else a real device is left to the quiet
// watch, which sleeps it when the last play or fade should be over.
void SettleSleep() {
    auto& e = State();
    if (!e.device.IsOpen()) return;
    const std::optional<double> at = QuietAt();
    const double now = Now();
    // The watch's thread may be changing the sleep state at this moment, so it is tested and set
    // under the watch's lock.
    std::lock_guard lock(e.quiet.Lock());
    if (at && *at <= now) {
        SleepDevice(e.device);
        e.quiet.SetLocked(e.device, std::nullopt);
        return;
    }
    WakeDevice(e.device);
    if (e.device.loopbackRate > 0) return; // its clock moves only when it is rendered
    // On a real device Now() counts from e.started, so adding the seconds to it gives the time
    // point the watch waits for. A loop without an end clears the deadline.
    e.quiet.SetLocked(
        e.device,
        at ? std::optional(e.started + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                           std::chrono::duration<double>(*at)))
           : std::nullopt);
}

// Every export that touches the device runs with its context, brings fades up to date and
// lets the device sleep when nothing is left to play.
template <class Body> auto WithDevice(Body&& body) {
    // The device must be open, which the callers check first. Update runs before the body so that
    // handles of ended plays are already refused there; SettleSleep runs after it so that it sees
    // the voices the body started or stopped.
    ContextScope scope(State().device);
    Update();
    auto result = body(State());
    SettleSleep();
    return result;
}

ALuint MakeBuffer(const std::vector<std::int16_t>& samples, int channels, int rate) {
    ALuint buffer = 0;
    // OpenAL keeps the first error until it is read, so an old one is cleared before the result of
    // these calls is tested.
    alGetError();
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return 0;
    alBufferData(buffer, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples.data(),
                 static_cast<ALsizei>(samples.size() * sizeof(std::int16_t)), rate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    return buffer;
}

// A new voice playing `buffer`: at `position` (renderer axes, cells), or where the listener is.
std::int32_t StartVoice(Effects& e, std::int32_t soundHandle, ALuint buffer, float gain, const Vec* position,
                        bool loop, float fadeOut) {
    // A real device starts a play a little after the call: allow for its latency.
    const double latency = e.device.loopbackRate > 0 ? 0.0 : 0.25;
    // Looked up just for the length; the caller has already chosen the buffer.
    const Sound* sound = e.sounds.Find(soundHandle);
    ALuint source = 0;
    alGetError();
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) return 0;
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(source, AL_GAIN, gain);
    // Scaling the reference distance along with the positions keeps loudness independent of the
    // world scale. With the inverse distance model and a listener scale of 1, a voice 4 units away
    // plays at a quarter of its gain.
    alSourcef(source, AL_REFERENCE_DISTANCE, e.worldScale);
    alSourcef(source, AL_ROLLOFF_FACTOR, 1.0f);
    if (position) {
        const Vec p = ToDevice(*position, e.worldScale);
        alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
        alSource3f(source, AL_POSITION, p[0], p[1], p[2]);
    } else {
        // Relative to the listener at zero, so the voice stays with the listener as it moves.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source, AL_POSITION, 0, 0, 0);
    }
    {
        // The lock is held just for the wake, against the watch putting the device to sleep at the
        // same time.
        std::lock_guard lock(e.quiet.Lock());
        WakeDevice(e.device);
    }
    alSourcePlay(source);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteSources(1, &source);
        return 0;
    }
    Voice v;
    v.source = source;
    v.sound = soundHandle;
    v.loop = loop;
    v.fadeOut = fadeOut;
    // A sound of 1.5 s started at 10 s ends at 11.75 s on a real device and at 11.5 s on a
    // loopback one. Loops do not use the value.
    v.endsAt = Now() + (sound ? sound->seconds : 0) + latency;
    const std::int32_t handle = e.voices.Add(v);
    // The table is full: nothing else knows this source, so it is released here and 0 is returned.
    if (handle == 0) {
        alSourceStop(source);
        alDeleteSources(1, &source);
    }
    return handle;
}

// The position takes both scales, while voices are placed with worldScale alone, so a scale other
// than 1 moves the listener relative to them. The directions are only turned to the device's axes.
void PlaceListener(const Vec& position, const Vec& ahead, const Vec& up, float scale) {
    auto& e = State();
    const Vec p = ToDevice(position, scale * e.worldScale);
    const Vec a = ToDevice(ahead, 1.0f), u = ToDevice(up, 1.0f);
    const ALfloat orientation[6] = {a[0], a[1], a[2], u[0], u[1], u[2]};
    alListener3f(AL_POSITION, p[0], p[1], p[2]);
    alListenerfv(AL_ORIENTATION, orientation);
}

// Voices go first, because OpenAL refuses to delete a buffer that a source still uses. Both loops
// remove entries as they go, which ForEach allows.
void FreeEverything(Effects& e) {
    e.voices.ForEach([](std::int32_t handle, Voice& v) { FreeVoice(handle, v); });
    e.sounds.ForEach([&](std::int32_t handle, Sound& s) {
        if (s.mono) alDeleteBuffers(1, &s.mono);
        if (s.stereo) alDeleteBuffers(1, &s.stereo);
        e.sounds.Remove(handle);
    });
}

} // namespace
} // namespace vxs

using namespace vxs;

extern "C" {

std::int32_t VXSSetSoundDir(const char* path) {
    return SetSoundPlace(path ? path : "") ? 1 : 0;
}

std::int32_t VXSSetWorldScale(float scale) {
    if (!std::isfinite(scale) || scale <= 0) return 0;
    // Used for voices started and listeners placed from now on; voices already placed keep their
    // positions.
    State().worldScale = scale;
    return 1;
}

std::int32_t VXSInit(std::uint32_t /*window*/) {
    auto& e = State();
    // A second call keeps the open device, so a new loopback rate takes effect only after VXSDone.
    if (e.device.IsOpen()) return 1;
    if (!OpenDevice(e.device, LoopbackRate())) return 0;
    // The clock starts over before SettleSleep reads it through Now().
    e.started = std::chrono::steady_clock::now();
    e.renderedFrames = 0;
    // Nothing plays yet: the device sleeps until the first sound.
    SettleSleep();
    return 1;
}

void VXSDone() {
    auto& e = State();
    if (!e.device.IsOpen()) return;
    {
        // Sources and buffers need the context to be deleted, and the scope has to end before that
        // context is destroyed.
        ContextScope scope(e.device);
        FreeEverything(e);
    }
    // The watch's thread is ended before the device is closed, so it cannot pause a device that is
    // gone.
    e.quiet.End();
    CloseDevice(e.device);
}

std::int32_t VXSLoadWAVFile(const char* name) {
    if (!State().device.IsOpen() || !name) return 0;
    const auto bytes = ReadSoundFile(name);
    if (!bytes) return 0;
    PcmSound pcm;
    std::string error;
    // The file is read and parsed before the device is touched, so a bad file changes nothing
    // there.
    if (!ReadWav(*bytes, pcm, error)) return 0;
    return WithDevice([&](Effects& e) -> std::int32_t {
        Sound s;
        // OpenAL does not place stereo buffers in space, so a stereo file also gets a mono version
        // for sounds with a position.
        s.mono = MakeBuffer(MonoSamples(pcm), 1, pcm.rate);
        if (!s.mono) return 0;
        // If this buffer cannot be made, stereo stays 0 and VXSLoopFade uses the mono one.
        if (pcm.channels == 2) s.stereo = MakeBuffer(Samples16(pcm), 2, pcm.rate);
        s.seconds = static_cast<double>(pcm.Frames()) / pcm.rate;
        const auto handle = e.sounds.Add(s);
        // With no free slot the sound has no handle to unload it by, so its buffers are deleted at
        // once.
        if (handle == 0) {
            alDeleteBuffers(1, &s.mono);
            if (s.stereo) alDeleteBuffers(1, &s.stereo);
        }
        return handle;
    });
}

// Without a position the sound plays at the listener. The velocity is ignored. Returns 0 for an
// unknown sound, a position that is not finite or a failed start.
std::int32_t VXSPlay(std::int32_t sound, float volume, const float* position, const float* /*velocity*/) {
    if (!State().device.IsOpen()) return 0;
    return WithDevice([&](Effects& e) -> std::int32_t {
        const Sound* s = e.sounds.Find(sound);
        if (!s) return 0;
        const Vec p = Read(position);
        if (!Finite(p)) return 0;
        return StartVoice(e, sound, s->mono, Volume(volume), position ? &p : nullptr, false, 0);
    });
}

// Like VXSPlay, but it repeats until it is stopped or unloaded, and VXSStop fades it out over
// kObjectLoopFadeOut.
std::int32_t VXSLoop(std::int32_t sound, float volume, const float* position) {
    if (!State().device.IsOpen()) return 0;
    return WithDevice([&](Effects& e) -> std::int32_t {
        const Sound* s = e.sounds.Find(sound);
        if (!s) return 0;
        const Vec p = Read(position);
        if (!Finite(p)) return 0;
        return StartVoice(e, sound, s->mono, Volume(volume), position ? &p : nullptr, true,
                          kObjectLoopFadeOut);
    });
}

// Starts a background loop at startVolume and moves it to volume over fadeIn seconds; fadeOut is
// kept for VXSStop. Times are held within 0 to 60 s, and one that is not finite counts as 0.
std::int32_t VXSLoopFade(std::int32_t sound, float volume, float startVolume, float fadeIn, float fadeOut) {
    if (!State().device.IsOpen()) return 0;
    return WithDevice([&](Effects& e) -> std::int32_t {
        const Sound* s = e.sounds.Find(sound);
        if (!s) return 0;
        const auto seconds = [](float t) { return std::isfinite(t) ? std::clamp(t, 0.0f, 60.0f) : 0.0f; };
        const std::int32_t handle = StartVoice(e, sound, s->stereo ? s->stereo : s->mono, Volume(startVolume),
                                               nullptr, true, seconds(fadeOut));
        // A failed start gives handle 0, which Find refuses, so no fade is set.
        if (Voice* v = e.voices.Find(handle)) StartFade(*v, Volume(volume), seconds(fadeIn));
        return handle;
    });
}

// A play, or a loop without a fade out, stops at once. Another loop begins its fade here, and a
// later Update stops it.
std::int32_t VXSStop(std::int32_t voice) {
    if (!State().device.IsOpen()) return 0;
    return WithDevice([&](Effects& e) -> std::int32_t {
        Voice* v = e.voices.Find(voice);
        if (!v) return 0;
        if (!v->loop || v->fadeOut <= 0) {
            alSourceStop(v->source);
            // Ends a fade in that was still running, so Update does not go on changing the gain of
            // a stopped source.
            v->fading = false;
            return 1;
        }
        StartFade(*v, 0.0f, v->fadeOut);
        v->stopAfterFade = true;
        return 1;
    });
}

// Takes either kind of handle; the tag bit makes sure that one handle cannot match both tables. A
// voice in the middle of a fade is freed by Update when the fade is over, so calling VXSStop and
// then this still lets the fade be heard.
std::int32_t VXSUnload(std::int32_t handle) {
    if (!State().device.IsOpen()) return 0;
    return WithDevice([&](Effects& e) -> std::int32_t {
        if (Voice* v = e.voices.Find(handle)) {
            if (v->fading)
                v->freeAfterFade = true;
            else
                FreeVoice(handle, *v);
            return 1;
        }
        Sound* s = e.sounds.Find(handle);
        if (!s) return 0;
        // The sound's voices are freed even in mid-fade, since their sources hold the buffers
        // deleted next.
        e.voices.ForEach([&](std::int32_t h, Voice& v) {
            if (v.sound == handle) FreeVoice(h, v);
        });
        if (s->mono) alDeleteBuffers(1, &s->mono);
        if (s->stereo) alDeleteBuffers(1, &s->stereo);
        e.sounds.Remove(handle);
        return 1;
    });
}

std::int32_t VXSListener(float scale, const float* ahead, const float* position) {
    if (!State().device.IsOpen()) return 0;
    return WithDevice([&](Effects&) -> std::int32_t {
        Vec a = Read(ahead);
        const Vec p = Read(position);
        if (!Finite(a) || !Finite(p) || !std::isfinite(scale)) return 0;
        // A missing or zero direction would leave the listener without an orientation, so it looks
        // along z. Up is {0, -1, 0} because the renderer's y points down.
        if (a == Vec{0, 0, 0}) a = {0, 0, 1};
        PlaceListener(p, a, {0, -1, 0}, scale);
        return 1;
    });
}

std::int32_t VXSListenerFromVXV(float scale) {
    if (!State().device.IsOpen() || !State().camera) return 0;
    float location[6] = {0, 0, 0, 0, 0, 0};
    // The reader fills three coordinates and then angles in whole turns, of which pitch and yaw
    // are used. It runs before the device's context is made current.
    State().camera(location);
    return WithDevice([&](Effects&) -> std::int32_t {
        for (const float f : location)
            if (!std::isfinite(f) || !std::isfinite(scale)) return 0;
        const double turn = 2 * std::numbers::pi;
        const double pitch = location[3] * turn, yaw = location[4] * turn;
        // With pitch 0 and yaw 0.25, a quarter turn, ahead is {1, 0, 0}, to the right. Up is then
        // {0, -1, 0}; the formulas keep it at right angles to ahead for any pitch.
        const Vec ahead{static_cast<float>(std::cos(pitch) * std::sin(yaw)),
                        static_cast<float>(std::sin(pitch)),
                        static_cast<float>(std::cos(pitch) * std::cos(yaw))};
        const Vec up{static_cast<float>(std::sin(pitch) * std::sin(yaw)),
                     static_cast<float>(-std::cos(pitch)),
                     static_cast<float>(std::sin(pitch) * std::cos(yaw))};
        PlaceListener({location[0], location[1], location[2]}, ahead, up, scale);
        return 1;
    });
}

void VXSSetCameraReader(VxsCameraReader reader) {
    // A null reader makes VXSListenerFromVXV return 0.
    State().camera = reader;
}

void VXSTestLoopback(std::int32_t rate) {
    // Takes effect when a device is next opened; 0 or less goes back to real devices.
    LoopbackRate() = rate > 0 ? rate : 0;
}

std::int32_t VXSTestRender(float* out, std::int32_t frames) {
    auto& e = State();
    if (!out || frames < 0 || e.device.loopbackRate <= 0) return 0;
    ContextScope scope(e.device);
    // In slices, so that fades move on while the frames are made.
    constexpr std::int32_t kSlice = 256;
    // 600 frames are made as 256, 256 and 88. At 44100 Hz a slice lasts about 5.8 ms, so a fade of
    // 0.1 s moves in about 17 steps.
    for (std::int32_t done = 0; done < frames;) {
        const std::int32_t n = std::min(kSlice, frames - done);
        Update();
        SettleSleep();
        RenderDevice(e.device, out + 2 * static_cast<std::ptrdiff_t>(done), n);
        // This moves Now() on, so the next Update sees the time of the frames just made.
        e.renderedFrames += n;
        done += n;
    }
    // Brings voices and sleep state up to the end of the last slice, so that a test can check them
    // right after the call.
    Update();
    SettleSleep();
    return 1;
}

std::int32_t VXSTestMixing() {
    const AlDevice& device = State().device;
    if (!device.IsOpen()) return 0;
    // The watch's thread may change asleep, so it is read under the same lock.
    std::lock_guard lock(State().quiet.Lock());
    return device.asleep ? 0 : 1;
}

} // extern "C"
