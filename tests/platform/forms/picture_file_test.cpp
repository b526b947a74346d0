/*
 * Builds BMP files byte by byte in memory, writes them to a temporary folder and checks how
 * forms::Picture::Load answers: with pixels for a good file, with a numbered vb::RuntimeError for
 * a bad one. The fixture does the writing and turns an exception into a plain number, which a
 * table of refusals compares with the expected one. The last test goes the other way, saving
 * through forms::input::SavePicture and loading the result; it steers the save with an environment
 * variable that it must put back.
 */
#include "platform/forms/input.hpp"
#include "platform/forms/picture.hpp"

#include "platform/vbrt/vb_error.hpp"
#include "tests/support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A bottom-up BMP header with the given size and compression, followed by `data`.
std::vector<std::uint8_t> Bmp(std::int32_t width, std::int32_t height, std::uint16_t bits,
                              std::uint32_t compression, const std::vector<std::uint8_t>& data,
                              std::uint32_t colours = 0) {
    std::vector<std::uint8_t> b;
    // Stores the low byte first, as BMP requires; the casts drop the higher bits, so 0x1234
    // becomes 34 12.
    auto u16 = [&](std::uint32_t v) {
        b.push_back(static_cast<std::uint8_t>(v));
        b.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto u32 = [&](std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    // Pixel data starts after a 14-byte file header, a 40-byte info header and four bytes per
    // palette entry: 54 without a palette, 62 with two colours.
    const std::uint32_t offset = 54 + colours * 4;
    b.push_back('B');
    b.push_back('M');
    u32(offset + static_cast<std::uint32_t>(data.size()));
    u32(0);
    u32(offset);
    u32(40);
    u32(static_cast<std::uint32_t>(width));
    u32(static_cast<std::uint32_t>(height));
    u16(1);
    u16(bits);
    u32(compression);
    u32(static_cast<std::uint32_t>(data.size()));
    u32(2835);
    u32(2835);
    u32(colours);
    u32(0);
    // The palette is a grey ramp: entry 1 is written as 01 01 01 00.
    for (std::uint32_t i = 0; i < colours; ++i)
        u32(i * 0x010101u);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

class PictureFile : public testing::Test {
  protected:
    std::string Write(const std::vector<std::uint8_t>& bytes) {
        // One fixed name is used, so a second call in a test replaces the first file. The unnamed
        // stream closes at the end of its statement, which puts the bytes on disk before the path
        // is returned.
        const auto path = (dir_ / "picture.bmp").string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    // Gives 0 when the load raises nothing; an exception of another type passes through and fails
    // the test.
    static int RaisedNumber(const std::string& path) {
        try {
            forms::Picture::Load(path);
        } catch (const vb::RuntimeError& e) {
            return e.number();
        }
        return 0;
    }
    vxtest::TempDir dir_;
};

TEST_F(PictureFile, ASmallBitmapLoadsWithItsPixels) {
    // Two 24-bit pixels, blue then red, padded to four bytes.
    const auto path = Write(Bmp(2, 1, 24, 0, {0xFF, 0, 0, 0, 0, 0xFF, 0, 0}));
    const forms::Picture p = forms::Picture::Load(path);
    ASSERT_EQ(p.Width(), 2);
    ASSERT_EQ(p.Height(), 1);
    // The file holds blue, green, red, while the pixel reads as 0xRRGGBB; the mask leaves the top
    // byte out of the comparison.
    EXPECT_EQ(p.Pixel(0, 0) & 0xFFFFFFu, 0x0000FFu);
    EXPECT_EQ(p.Pixel(1, 0) & 0xFFFFFFu, 0xFF0000u);
}

struct Refusal {
    const char* name;
    std::vector<std::uint8_t> bytes;
    int number;
};

class PictureRefusals : public PictureFile, public testing::WithParamInterface<Refusal> {};

TEST_P(PictureRefusals, AreRaisedBeforeAnyPixelIsKept) {
    EXPECT_EQ(RaisedNumber(Write(GetParam().bytes)), GetParam().number);
}

const Refusal kRefusals[] = {
    // A few bytes of run-length data that would decode to 128 MB of pixels.
    {"PackedBitmapOfHugeSize", Bmp(8192, 4096, 8, 1, {0, 1}, 2), 481},
    {"JustOverTheBound", Bmp(4097, 4096, 24, 0, {}), 481},
    {"NotAPicture", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'}, 481},
    {"Empty", {}, 481},
};

INSTANTIATE_TEST_SUITE_P(Files, PictureRefusals, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<Refusal>& p) { return std::string(p.param.name); });

TEST_F(PictureFile, AMissingFileIsFileNotFound) {
    EXPECT_EQ(RaisedNumber((dir_ / "none.bmp").string()), 53);
}

// A picture saved into the screenshots' folder is a PNG file with the same pixels; Nothing saves
// no file.
TEST_F(PictureFile, ASavedPictureLoadsBackWithItsPixels) {
    const char* before = std::getenv("VEXMOR_TEST_SHOTS");
    // Copied before setenv, which may invalidate the pointer getenv returned.
    const std::string kept = before != nullptr ? before : "";
    ::setenv("VEXMOR_TEST_SHOTS", (dir_ / "shots").c_str(), 1);
    const std::vector<std::uint32_t> pixels{0x112233, 0x445566, 0x778899, 0xAABBCC, 0xDDEEFF, 0x010203};
    const std::string path = forms::input::SavePicture(forms::Picture::FromPixels(3, 2, pixels), "saved");
    const std::string nothing = forms::input::SavePicture(forms::Picture{}, "nothing");
    // Put back before the first ASSERT, since a failing ASSERT leaves the function at once and
    // later tests would see the changed variable. A variable that was unset is removed, not set to
    // empty text.
    if (before != nullptr)
        ::setenv("VEXMOR_TEST_SHOTS", kept.c_str(), 1);
    else
        ::unsetenv("VEXMOR_TEST_SHOTS");
    ASSERT_EQ(path, (dir_ / "shots" / "saved.png").string());
    const forms::Picture back = forms::Picture::Load(path);
    ASSERT_EQ(back.Width(), 3);
    ASSERT_EQ(back.Height(), 2);
    // Pixels are listed row by row, so i = 4 is column 1 of row 1, 0xDDEEFF.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(back.Pixel(i % 3, i / 3), pixels[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(nothing, "");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "shots" / "nothing.png"));
}

} // namespace
