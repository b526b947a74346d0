// vexmor-picturepack turns numbered PNG files and a texts list into a pack the graphic
// servers read back pixel for pixel; sources it cannot take stop it with a message.
#include "platform/graphics/picture_pack.hpp"
#include "tests/support/param_name.hpp"
#include "tests/support/temp_dir.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

// A minimal RGB PNG: one IDAT of filter-0 rows.
std::vector<std::uint8_t> Png(int width, int height, const std::vector<std::uint32_t>& pixels) {
    std::vector<std::uint8_t> out{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // Appends one PNG chunk: length, four-letter type, data and checksum. `start` is taken after
    // the length is written, because the CRC covers type and data but not the length.
    auto chunk = [&](const char* type, const std::vector<std::uint8_t>& data) {
        // PNG numbers are big-endian: 13 is written as 00 00 00 0D.
        auto be = [&](std::uint32_t v) {
            for (int i = 3; i >= 0; --i)
                out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        };
        be(static_cast<std::uint32_t>(data.size()));
        const std::size_t start = out.size();
        out.insert(out.end(), type, type + 4);
        out.insert(out.end(), data.begin(), data.end());
        be(static_cast<std::uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
    };
    // Only the lowest byte of each four-byte size is set, so width and height must stay within
    // 255. The last three bytes remain 0: standard compression, standard filtering, no
    // interlacing.
    std::vector<std::uint8_t> header(13, 0);
    header[3] = static_cast<std::uint8_t>(width);
    header[7] = static_cast<std::uint8_t>(height);
    header[8] = 8; // bit depth
    header[9] = 2; // RGB
    chunk("IHDR", header);
    std::vector<std::uint8_t> raw;
    for (int y = 0; y < height; ++y) {
        // Each row opens with its filter type, 0 for unfiltered bytes. A 3 by 2 picture thus gives
        // 2 * (1 + 3 * 3) = 20 raw bytes.
        raw.push_back(0);
        for (int x = 0; x < width; ++x) {
            const auto p = pixels[static_cast<std::size_t>(y * width + x)];
            raw.push_back(static_cast<std::uint8_t>(p >> 16));
            raw.push_back(static_cast<std::uint8_t>(p >> 8));
            raw.push_back(static_cast<std::uint8_t>(p));
        }
    }
    // compressBound gives the largest size the result can have; compress then sets `length` to the
    // size used, and the buffer is cut to it.
    uLongf length = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(length);
    compress(packed.data(), &length, raw.data(), static_cast<uLong>(raw.size()));
    packed.resize(length);
    chunk("IDAT", packed);
    chunk("IEND", {});
    return out;
}

void Write(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Returns what std::system reports, which is not the plain exit code, so callers compare it with 0
// only.
int RunTool(const std::filesystem::path& out, const std::filesystem::path& folder) {
    const std::string command = std::string(VEXMOR_PICTURE_PACK_TOOL) + " '" + out.string() + "' '" +
                                folder.string() + "' >/dev/null 2>&1";
    return std::system(command.c_str());
}

class PicturePackTool : public testing::Test {
  protected:
    void SetUp() override { std::filesystem::create_directories(sources); }
    // Must stay above the two paths, which are built from it: members are initialised in the order
    // they are declared.
    vxtest::TempDir dir;
    std::filesystem::path sources = dir / "UIGraphics";
    std::filesystem::path pack = dir / "UIGraphics.VXG";
};

TEST_F(PicturePackTool, PacksNumberedPicturesAndTexts) {
    const std::vector<std::uint32_t> pixels{0xFF0000, 0x00FF00, 0x0000FF, 0x102030, 0xFFFFFF, 0};
    Write(sources / "112.png", Png(3, 2, pixels));
    Write(sources / "1905.PNG", Png(1, 1, {0xABCDEF}));
    // Covers the list's edge cases: the carriage return is dropped, the blank line is skipped, and
    // 12 with nothing after its tab is kept as an empty text.
    std::ofstream(sources / "texts.txt") << "7\tA bounty on \"Orcs\"\r\n\n12\t\n";
    // A file that is neither a PNG nor the texts list must be passed over without stopping the
    // tool.
    std::ofstream(sources / "notes.md") << "not a picture";
    ASSERT_EQ(RunTool(pack, sources), 0);

    std::ifstream in(pack, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    vxg::PicturePack read;
    std::string problem;
    ASSERT_TRUE(vxg::ReadPicturePack(bytes, "UI", read, problem)) << problem;
    ASSERT_EQ(read.pictures.size(), 2u);
    std::vector<std::uint32_t> unpacked;
    ASSERT_TRUE(vxg::UnpackPicture(read.pictures.at(112), unpacked, problem));
    EXPECT_EQ(unpacked, pixels);
    ASSERT_TRUE(vxg::UnpackPicture(read.pictures.at(1905), unpacked, problem));
    EXPECT_EQ(unpacked, std::vector<std::uint32_t>{0xABCDEF});
    EXPECT_EQ(read.texts, (std::map<std::int32_t, std::string>{{7, "A bounty on \"Orcs\""}, {12, ""}}));

    // The same sources give the same bytes.
    ASSERT_EQ(RunTool(dir / "again.VXG", sources), 0);
    std::ifstream again(dir / "again.VXG", std::ios::binary);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{std::istreambuf_iterator<char>(again),
                                                std::istreambuf_iterator<char>()}));
}

struct BadSource {
    std::string name;
    std::string file;
    std::string content;
};

// Adds the parameter through WithParamInterface because the fixture is a testing::Test already;
// TestWithParam would bring in a second one.
class PicturePackToolRefuses : public PicturePackTool, public testing::WithParamInterface<BadSource> {};

TEST_P(PicturePackToolRefuses, SourcesItCannotTake) {
    std::ofstream(sources / GetParam().file, std::ios::binary) << GetParam().content;
    EXPECT_NE(RunTool(pack, sources), 0);
    // A refused source must leave no pack behind, so a later step cannot pick up a partial one.
    EXPECT_FALSE(std::filesystem::exists(pack));
}

INSTANTIATE_TEST_SUITE_P(Cases, PicturePackToolRefuses,
                         testing::ValuesIn(std::vector<BadSource>{
                             {"UnnumberedPicture", "title.png", ""},
                             {"BrokenPicture", "3.png", "not a png"},
                             {"TextWithoutNumber", "texts.txt", "hello\n"},
                         }),
                         vxtest::ParamName());

} // namespace
