// The music tracks: TrackNN.ogg or TrackNN.wav from the music folder, streamed into a source
// of a device of their own. A thread private to the library keeps the stream fed, so music
// plays on whatever the effects do; on a loopback device (tests) the rendering call feeds it.
#include "platform/sound/al_device.hpp"
#include "platform/sound/ogg_reader.hpp"
#include "platform/sound/sound_places.hpp"
#include "platform/sound/sound_store.hpp"
#include "platform/sound/vexmor_sound.hpp"
#include "platform/sound/wav_reader.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

namespace vxs {
namespace {

// At 44100 Hz a buffer of 8192 frames lasts about 186 ms and four last about 743 ms, so a feed
// every 50 ms has several chances to refill a buffer before the queue runs dry.
constexpr int kBufferCount = 4;
constexpr int kBufferFrames = 8192;
constexpr auto kFeedInterval = std::chrono::milliseconds(50);

// Channels and rate must be set before the first Read, since the player sizes its sample buffer
// from channels and passes rate to OpenAL.
class TrackDecoder {
  public:
    virtual ~TrackDecoder() = default;
    // Up to `frames` frames of 16-bit samples; 0 at the end.
    virtual int Read(std::int16_t* out, int frames) = 0;
    int channels = 0;
    int rate = 0;
};

class WavTrack : public TrackDecoder {
  public:
    explicit WavTrack(PcmSound pcm) : samples_(Samples16(pcm)) {
        channels = pcm.channels;
        rate = pcm.rate;
    }
    // Here at_ counts samples, not frames: with 10 stereo samples and at_ at 4, (10 - 4) / 2
    // leaves 3 frames. Once none are left it returns 0, which the player takes as the end.
    int Read(std::int16_t* out, int frames) override {
        const std::size_t left = (samples_.size() - at_) / static_cast<std::size_t>(channels);
        const std::size_t n = std::min<std::size_t>(left, static_cast<std::size_t>(frames));
        std::copy_n(samples_.begin() + static_cast<std::ptrdiff_t>(at_), n * channels, out);
        at_ += n * channels;
        return static_cast<int>(n);
    }

  private:
    std::vector<std::int16_t> samples_;
    std::size_t at_ = 0;
};

class OggTrack : public TrackDecoder {
  public:
    explicit OggTrack(std::vector<std::uint8_t> bytes) : reader_(std::move(bytes)) {}
    // Must succeed before Read is used; until then channels and rate stay 0.
    bool Open() {
        std::string error;
        if (!reader_.Open(error)) return false;
        channels = reader_.channels();
        rate = reader_.rate();
        return true;
    }
    int Read(std::int16_t* out, int frames) override { return reader_.Read(out, frames); }

  private:
    OggReader reader_;
};

// Track 7 is looked up as Track07.ogg, then as Track07.wav. The second is also tried when the
// first exists but cannot be opened. Null when neither can be played or the number does not fit
// two digits.
std::unique_ptr<TrackDecoder> OpenTrack(const std::string& folder, int track) {
    if (folder.empty() || track < 0 || track > 99) return nullptr;
    char name[16];
    std::snprintf(name, sizeof name, "Track%02d.ogg", track);
    if (auto bytes = ReadFromPlace(folder, name)) {
        auto ogg = std::make_unique<OggTrack>(std::move(*bytes));
        if (ogg->Open()) return ogg;
    }
    std::snprintf(name, sizeof name, "Track%02d.wav", track);
    if (auto bytes = ReadFromPlace(folder, name)) {
        PcmSound pcm;
        std::string error;
        if (ReadWav(*bytes, pcm, error)) return std::make_unique<WavTrack>(std::move(pcm));
    }
    return nullptr;
}

// One mutex guards all the state, and the methods ending in Locked, like Fill, expect it to be
// held. A track ends in two steps: the decoder is dropped when its data is used up, and playing_
// is cleared when the last queued buffer has been played.
class MusicPlayer {
  public:
    ~MusicPlayer() {
        {
            // The lock is given up before the join, because the thread needs it to see quit_ and
            // leave. The device is closed only after the thread has gone.
            std::lock_guard lock(mutex_);
            quit_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
        std::lock_guard lock(mutex_);
        StopLocked();
        CloseLocked();
    }

    bool SetFolder(const std::string& folder) {
        std::lock_guard lock(mutex_);
        // The folder is kept even when the result is false; a track already playing goes on from
        // its own decoder.
        folder_ = folder;
        return !folder.empty() && OpenSoundStore(folder) != nullptr;
    }

    bool Play(int track) {
        std::lock_guard lock(mutex_);
        // The old track stops first, so a track that cannot be opened leaves silence and not the
        // old music.
        StopLocked();
        auto decoder = OpenTrack(folder_, track);
        if (!decoder) return false;
        // The device is kept from track to track and reopened only when the loopback rate has
        // changed since.
        if (!device_.IsOpen() || device_.loopbackRate != LoopbackRate()) {
            CloseLocked();
            if (!OpenDevice(device_, LoopbackRate())) return false;
            ContextScope scope(device_);
            alGenSources(1, &source_);
            alGenBuffers(kBufferCount, buffers_.data());
            // With its default position of zero relative to the listener, the source plays without
            // any loss by distance.
            alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
        }
        decoder_ = std::move(decoder);
        playing_ = true;
        {
            ContextScope scope(device_);
            // Volume runs from 0 to 127, so the initial 100 gives a gain of about 0.79.
            alSourcef(source_, AL_GAIN, static_cast<float>(volume_) / 127.0f);
            // A short track leaves buffers unused: 10000 frames fill one with 8192 and the next
            // with 1808, and the third Fill finds the end.
            for (ALuint buffer : buffers_)
                if (!Fill(buffer)) break;
            WakeDevice(device_);
            alSourcePlay(source_);
        }
        // Started at the first track on a real device and kept until the player is destroyed;
        // later tracks just wake it.
        if (device_.loopbackRate == 0 && !thread_.joinable()) thread_ = std::thread([this] { Run(); });
        wake_.notify_all();
        return true;
    }

    void Stop() {
        std::lock_guard lock(mutex_);
        StopLocked();
    }

    bool IsPlaying() {
        std::lock_guard lock(mutex_);
        return playing_;
    }

    bool Mixing() {
        std::lock_guard lock(mutex_);
        return device_.IsOpen() && !device_.asleep;
    }

    void SetVolume(int volume) {
        std::lock_guard lock(mutex_);
        // Kept while no device is open, since Play sets the gain again for each track.
        volume_ = std::clamp(volume, 0, 127);
        if (!device_.IsOpen()) return;
        ContextScope scope(device_);
        alSourcef(source_, AL_GAIN, static_cast<float>(volume_) / 127.0f);
    }

    bool Render(float* out, int frames) {
        std::lock_guard lock(mutex_);
        if (device_.loopbackRate <= 0) return false;
        ContextScope scope(device_);
        for (int done = 0; done < frames;) {
            // Slices of half a buffer let the queue be refilled while it still holds sound: 10000
            // frames are made as 4096, 4096 and 1808.
            const int n = std::min(kBufferFrames / 2, frames - done);
            FeedLocked();
            RenderDevice(device_, out + 2 * static_cast<std::ptrdiff_t>(done), n);
            done += n;
        }
        // Feeding once more lets IsPlaying report the end right after the last frames were
        // rendered.
        FeedLocked();
        return true;
    }

  private:
    void Run() {
        std::unique_lock lock(mutex_);
        while (!quit_) {
            if (device_.IsOpen() && device_.loopbackRate == 0) {
                // The scope closes before the waits below release the mutex, as another thread may
                // then destroy the context.
                ContextScope scope(device_);
                FeedLocked();
            }
            // Between tracks the thread waits for the next one without waking.
            if (playing_)
                wake_.wait_for(lock, kFeedInterval);
            else
                wake_.wait(lock, [&] { return quit_ || playing_; });
        }
    }

    // Decodes into a buffer and queues it; false at the end of the track.
    bool Fill(ALuint buffer) {
        // Without a decoder the track has been read to its end, and the buffer stays out of the
        // queue.
        if (!decoder_) return false;
        std::vector<std::int16_t> samples(static_cast<std::size_t>(kBufferFrames * decoder_->channels));
        const int frames = decoder_->Read(samples.data(), kBufferFrames);
        if (frames <= 0) {
            // Here playing_ stays set, because buffers queued earlier are still to be heard.
            decoder_.reset();
            return false;
        }
        // The size is in bytes: a full stereo buffer is 8192 * 2 * 2 = 32768.
        alBufferData(buffer, decoder_->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples.data(),
                     frames * decoder_->channels * 2, decoder_->rate);
        alSourceQueueBuffers(source_, 1, &buffer);
        return true;
    }

    // With the device's context current: refills played buffers, notices the end.
    void FeedLocked() {
        if (!playing_) return;
        ALint processed = 0;
        alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
        while (processed-- > 0) {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(source_, 1, &buffer);
            Fill(buffer);
        }
        ALint queued = 0, state = AL_STOPPED;
        alGetSourcei(source_, AL_BUFFERS_QUEUED, &queued);
        alGetSourcei(source_, AL_SOURCE_STATE, &state);
        // An empty queue means the end, since a buffer taken out above goes back in as long as the
        // decoder has data.
        if (queued == 0) {
            playing_ = false;
            decoder_.reset();
            SleepDevice(device_);
        } else if (state != AL_PLAYING) {
            alSourcePlay(source_); // it ran dry before the next feed: go on
        }
    }

    // Also fits a player that is idle or has no device yet. The source must be stopped before its
    // queue can be detached, and detaching frees the buffers for the next Play.
    void StopLocked() {
        decoder_.reset();
        playing_ = false;
        if (!device_.IsOpen()) return;
        ContextScope scope(device_);
        alSourceStop(source_);
        alSourcei(source_, AL_BUFFER, 0); // unqueues every buffer
        SleepDevice(device_);
    }

    void CloseLocked() {
        if (!device_.IsOpen()) return;
        {
            ContextScope scope(device_);
            // The source goes first, because OpenAL refuses to delete a buffer that is still
            // queued on one. The scope must end before CloseDevice destroys its context.
            alDeleteSources(1, &source_);
            alDeleteBuffers(kBufferCount, buffers_.data());
        }
        source_ = 0;
        CloseDevice(device_);
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::thread thread_;
    bool quit_ = false;
    AlDevice device_;
    ALuint source_ = 0;
    std::array<ALuint, kBufferCount> buffers_{};
    std::unique_ptr<TrackDecoder> decoder_;
    std::string folder_;
    int volume_ = 100;
    bool playing_ = false;
};

// Built at the first call; its destructor joins the feeding thread at exit.
MusicPlayer& Music() {
    static MusicPlayer player;
    return player;
}

} // namespace
} // namespace vxs

using namespace vxs;

extern "C" {

std::int32_t VXSCdSetFolder(const char* path) {
    return Music().SetFolder(path ? path : "") ? 1 : 0;
}

std::int32_t VXSCdPlayTrack(std::int32_t track) {
    return Music().Play(track) ? 1 : 0;
}

void VXSCdStop() {
    Music().Stop();
}

std::int32_t VXSCdIsPlaying() {
    return Music().IsPlaying() ? 1 : 0;
}

void VXSCdSetVolume(std::int32_t volume) {
    Music().SetVolume(volume);
}

std::int32_t VXSTestMusicMixing() {
    return Music().Mixing() ? 1 : 0;
}

std::int32_t VXSTestRenderMusic(float* out, std::int32_t frames) {
    if (!out || frames < 0) return 0;
    return Music().Render(out, frames) ? 1 : 0;
}

} // extern "C"
