/*
 * Decodes an Ogg Vorbis stream held in memory by giving vorbisfile callbacks that read, seek and
 * tell within bytes_. Open must succeed before Read gives samples; ReadBytes and Seek move the
 * shared position at_ as the library asks for data.
 */
#include "platform/sound/ogg_reader.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace vxs {

OggReader::OggReader(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

OggReader::~OggReader() {
    if (open_) ov_clear(&file_);
}

bool OggReader::Open(std::string& error) {
    // There is no close callback, since the vector owns the bytes. The library keeps this as its
    // data source, so the object must stay at its address.
    const ov_callbacks callbacks{&ReadBytes, &Seek, nullptr, &Tell};
    if (const int result = ov_open_callbacks(this, &file_, nullptr, 0, callbacks); result != 0) {
        error = "not an Ogg Vorbis stream (" + std::to_string(result) + ")";
        return false;
    }
    // Set before the format check, so that the destructor clears a stream that is then refused;
    // channels_ stays 0 and Read returns nothing.
    open_ = true;
    const vorbis_info* info = ov_info(&file_, -1);
    if (!info || info->channels < 1 || info->channels > 2 || info->rate <= 0) {
        error = info ? "a stream of " + std::to_string(info->channels) + " channels at " +
                           std::to_string(info->rate) + " Hz"
                     : "a stream without its header";
        return false;
    }
    channels_ = info->channels;
    rate_ = static_cast<int>(info->rate);
    return true;
}

int OggReader::Read(std::int16_t* out, int frames) {
    if (!open_ || channels_ == 0) return 0;
    int done = 0;
    while (done < frames) {
        int section = 0;
        // One call may give less than asked, hence the loop. The arguments ask for little-endian,
        // 2-byte, signed samples.
        const long got = ov_read(&file_, reinterpret_cast<char*>(out + done * channels_),
                                 (frames - done) * channels_ * 2, 0, 2, 1, &section);
        if (got <= 0) break;
        const vorbis_info* info = ov_info(&file_, section);
        if (!info || info->channels != channels_) break;
        // The result is in bytes: 4096 bytes of stereo are 1024 frames.
        done += static_cast<int>(got / (2 * channels_));
    }
    return done;
}

// Counts whole items as fread does, and 0 at the end of the bytes.
size_t OggReader::ReadBytes(void* ptr, size_t size, size_t count, void* self) {
    auto* r = static_cast<OggReader*>(self);
    const std::size_t want = size * count;
    const std::size_t n = std::min(want, r->bytes_.size() - r->at_);
    if (n == 0) return 0; // an empty track has no bytes to copy from, not even a null pointer's worth
    std::memcpy(ptr, r->bytes_.data() + r->at_, n);
    r->at_ += n;
    return size == 0 ? 0 : n / size;
}

int OggReader::Seek(void* self, ogg_int64_t offset, int whence) {
    auto* r = static_cast<OggReader*>(self);
    const ogg_int64_t base = whence == SEEK_SET   ? 0
                             : whence == SEEK_CUR ? static_cast<ogg_int64_t>(r->at_)
                                                  : static_cast<ogg_int64_t>(r->bytes_.size());
    const ogg_int64_t to = base + offset;
    // The end itself is a valid position, which lets the library measure the length.
    if (to < 0 || to > static_cast<ogg_int64_t>(r->bytes_.size())) return -1;
    r->at_ = static_cast<std::size_t>(to);
    return 0;
}

long OggReader::Tell(void* self) {
    return static_cast<long>(static_cast<OggReader*>(self)->at_);
}

} // namespace vxs
