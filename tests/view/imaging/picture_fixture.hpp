// Helpers of the picture reader tests: real files made by other tools with their
// decoded pixels, and PNG and BMP files built in memory.
#pragma once

#include "tests/view/view_test_support.hpp"
#include "view/imaging/image_surface.hpp"
#include "view/resources/byte_streams.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>

namespace vxvtest {

// VXV_FIXTURE_DIR has to be defined as a path before this header is included.
inline std::filesystem::path Fixture(const std::string& name) {
    return std::filesystem::path(VXV_FIXTURE_DIR) / name;
}

inline vxv::RefHandle<vxv::ByteSource> SourceOf(const Bytes& bytes) {
    return vxv::MakeRef<vxv::MemoryByteSource>(bytes);
}

inline vxv::RefHandle<vxv::ByteSource> FixtureSource(const std::string& name) {
    const Bytes bytes = ReadFileBytes(Fixture(name));
    // An empty file marks the test as failed but does not stop it, because ASSERT cannot be used
    // in a function that returns a value. The caller still gets a source, without bytes.
    EXPECT_FALSE(bytes.empty()) << name;
    return SourceOf(bytes);
}

// Compares a surface with a dump of bytes red, green, blue, alpha; colours are not
// compared where the dump is fully transparent.
inline void ExpectPixelsMatchDump(const vxv::ImageSurface& s, const std::string& dumpName) {
    const Bytes dump = ReadFileBytes(Fixture(dumpName));
    // Returns early on a size mismatch, since the loops below would otherwise read past the end of
    // the dump. Widening first keeps the product from overflowing 32 bits.
    ASSERT_EQ(dump.size(), std::size_t{s.width} * s.height * 4) << dumpName;
    int mismatches = 0;
    for (std::uint32_t y = 0; y < s.height; ++y) {
        for (std::uint32_t x = 0; x < s.width; ++x) {
            // The dump has no row padding, so pixel (x, y) starts at 4 * (y * width + x).
            const std::uint8_t* want = dump.data() + 4 * (std::size_t{y} * s.width + x);
            const std::uint32_t got =
                s.GetPixelColour(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
            const std::uint8_t g[4] = {static_cast<std::uint8_t>(got), static_cast<std::uint8_t>(got >> 8),
                                       static_cast<std::uint8_t>(got >> 16),
                                       static_cast<std::uint8_t>(got >> 24)};
            // A fully transparent pixel must still come out with alpha 0; only its colour is free.
            const bool same = want[3] == 0
                                  ? g[3] == 0
                                  : g[0] == want[0] && g[1] == want[1] && g[2] == want[2] && g[3] == want[3];
            // Counts every mismatch but prints just the first three, so a wrongly decoded picture
            // does not flood the log.
            if (!same && ++mismatches <= 3)
                ADD_FAILURE() << dumpName << " pixel " << x << "," << y << ": got " << std::hex << got;
        }
    }
    EXPECT_EQ(mismatches, 0) << dumpName;
}

// PNG files in memory: chunks with their check values.
class PngBuilder {
  public:
    // The eight signature bytes that open every PNG file; chunks are appended after them in call
    // order.
    PngBuilder() { bytes_ = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A}; }

    // The length covers the data alone, while the check value covers type and data together, hence
    // the joined copy. Nothing checks the type or the order, so tests can also build files that
    // break the format.
    PngBuilder& Chunk(const std::string& type, const Bytes& data) {
        PutBigEndian(static_cast<std::uint32_t>(data.size()));
        Bytes typed(type.begin(), type.end());
        typed.insert(typed.end(), data.begin(), data.end());
        bytes_.insert(bytes_.end(), typed.begin(), typed.end());
        PutBigEndian(static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
        return *this;
    }
    PngBuilder& Header(std::uint32_t w, std::uint32_t h, std::uint8_t depth, std::uint8_t colourType,
                       std::uint8_t interlace = 0, std::uint8_t compression = 0, std::uint8_t filter = 0) {
        Bytes d;
        for (std::uint32_t v : {w, h})
            for (int i = 3; i >= 0; --i)
                d.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        // IHDR stores interlace last, although the parameter list has it before compression and
        // filter. Values go in unchecked, which allows invalid headers.
        d.insert(d.end(), {depth, colourType, compression, filter, interlace});
        return Chunk("IHDR", d);
    }
    // The rows as given (each with its filter byte), deflated.
    PngBuilder& Data(const Bytes& filteredRows) { return Chunk("IDAT", Deflate(filteredRows)); }
    PngBuilder& End() { return Chunk("IEND", {}); }
    Bytes Build() const { return bytes_; }

    static Bytes Deflate(const Bytes& raw) {
        // compressBound gives the largest size the output can reach. compress then replaces it
        // with the real size, and the resize drops the unused tail.
        uLongf size = compressBound(static_cast<uLong>(raw.size()));
        Bytes out(size);
        compress(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
        out.resize(size);
        return out;
    }

  private:
    // Writes the highest byte first, as PNG requires: the header's length 13 becomes 00 00 00 0D.
    void PutBigEndian(std::uint32_t v) {
        for (int i = 3; i >= 0; --i)
            bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    Bytes bytes_;
};

} // namespace vxvtest
