// The bytes of a picture file and a bounds-checked cursor over them, shared by the
// picture readers: every read checks what is left, so a damaged file is refused
// instead of being read past its end.
#pragma once

#include "view/resources/byte_streams.hpp"

#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace vxv {

// Holds a view of the whole file for as long as it lives. When the source exposes its data, the
// view points straight into the source's memory, so the source must outlive this object; otherwise
// the bytes are read into an own buffer.
class PictureBytes {
  public:
    explicit PictureBytes(ByteSource* source) {
        // A null or closed source leaves the view empty, just as a failed ReadAt does below, so
        // callers see a size of 0.
        if (!source || !source->IsOpen()) return;
        const std::uint32_t size = source->GetSize();
        if (const std::uint8_t* data = source->GetData()) {
            bytes_ = {data, size};
            return;
        }
        copy_.resize(size);
        if (size != 0 && source->ReadAt(0, copy_.data(), size)) bytes_ = copy_;
    }
    // A member-wise copy would leave the new view pointing into the old object's buffer.
    PictureBytes(const PictureBytes&) = delete;
    PictureBytes& operator=(const PictureBytes&) = delete;

    std::span<const std::uint8_t> Bytes() const { return bytes_; }
    std::size_t Size() const { return bytes_.size(); }

  private:
    std::vector<std::uint8_t> copy_;
    std::span<const std::uint8_t> bytes_;
};

// The position never passes the end, so the subtraction in Left cannot wrap round.
class ByteCursor {
  public:
    explicit ByteCursor(std::span<const std::uint8_t> bytes, std::size_t position = 0)
        : bytes_(bytes), position_(position <= bytes.size() ? position : bytes.size()) {}

    std::size_t Position() const { return position_; }
    std::size_t Left() const { return bytes_.size() - position_; }
    bool AtEnd() const { return position_ >= bytes_.size(); }
    // Moves to an offset; clamped to the end, false when clamped.
    bool MoveTo(std::size_t offset) {
        position_ = offset <= bytes_.size() ? offset : bytes_.size();
        return offset <= bytes_.size();
    }
    // Testing n against Left first avoids overflow in the sum. With 10 bytes and position 8,
    // Skip(5) asks for offset 11, so the cursor stops at 10 and returns false.
    bool Skip(std::size_t n) { return MoveTo(n <= Left() ? position_ + n : bytes_.size() + 1); }
    const std::uint8_t* Here() const { return bytes_.data() + position_; }

    // Unlike Skip, a read that is too long leaves the position and the destination untouched.
    bool Read(void* destination, std::size_t n) {
        if (n > Left()) return false;
        if (n != 0) std::memcpy(destination, Here(), n);
        position_ += n;
        return true;
    }
    bool Byte(std::uint8_t& v) { return Read(&v, 1); }
    bool U16(std::uint16_t& v) {
        std::uint8_t b[2];
        if (!Read(b, 2)) return false;
        // Low byte first: 34 12 gives 0x1234.
        v = static_cast<std::uint16_t>(b[0] | (b[1] << 8));
        return true;
    }
    bool U32(std::uint32_t& v) {
        std::uint8_t b[4];
        if (!Read(b, 4)) return false;
        v = std::uint32_t{b[0]} | (std::uint32_t{b[1]} << 8) | (std::uint32_t{b[2]} << 16) |
            (std::uint32_t{b[3]} << 24);
        return true;
    }
    bool U32BigEndian(std::uint32_t& v) {
        std::uint8_t b[4];
        if (!Read(b, 4)) return false;
        v = (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) |
            std::uint32_t{b[3]};
        return true;
    }

  private:
    std::span<const std::uint8_t> bytes_;
    std::size_t position_;
};

} // namespace vxv
