// The sound library's reader of Ogg Vorbis music tracks held in memory: one or two channels,
// decoded into 16-bit samples as the track plays. Anything else is refused with the reason.
#pragma once

#include <vorbis/vorbisfile.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vxs {

class OggReader {
  public:
    explicit OggReader(std::vector<std::uint8_t> bytes);
    ~OggReader();
    OggReader(const OggReader&) = delete;
    OggReader& operator=(const OggReader&) = delete;

    // False with `error` set when the bytes are not a stream this library plays.
    bool Open(std::string& error);
    // Up to `frames` frames of interleaved 16-bit samples into `out`; 0 at the end. Damaged
    // data, or a chained stream of another shape, ends the track there.
    int Read(std::int16_t* out, int frames);

    int channels() const { return channels_; }
    int rate() const { return rate_; }

  private:
    static size_t ReadBytes(void* ptr, size_t size, size_t count, void* self);
    static int Seek(void* self, ogg_int64_t offset, int whence);
    static long Tell(void* self);

    std::vector<std::uint8_t> bytes_;
    std::size_t at_ = 0;
    OggVorbis_File file_{};
    bool open_ = false;
    int channels_ = 0;
    int rate_ = 0;
};

} // namespace vxs
