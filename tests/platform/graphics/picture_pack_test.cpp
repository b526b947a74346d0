// The picture pack and the graphic servers over it: pictures and texts served by number,
// damaged packs refused with their place named, missing numbers reported once.
#include "platform/graphics/graphic_server.hpp"
#include "platform/graphics/picture_pack.hpp"
#include "tests/support/param_name.hpp"
#include "tests/support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using vxg::PackPicture;

// Fills the picture row by row with steps of 7 across and 131 down, so in the small sizes used
// here no two pixels are equal and a swapped row or column shows. For base 0x102030, pixel (4, 2)
// adds 28 + 262 = 290 and gives 0x102152.
PackPicture Gradient(int width, int height, std::uint32_t base) {
    PackPicture p{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p.pixels.push_back((base + static_cast<std::uint32_t>(x * 7 + y * 131)) & 0xFFFFFFu);
    return p;
}

// The damage cases below count on this exact content: a 16-byte header, two 16-byte picture
// entries at 16 and 32, then the text entries from 48. The empty text 8 checks that a stored empty
// text is kept as an entry.
std::vector<std::uint8_t> SmallPack() {
    return vxg::WritePicturePack({{112, Gradient(5, 3, 0x102030)}, {-4, Gradient(1, 1, 0xFF00FF)}},
                                 {{7, "Orc"}, {8, ""}});
}

// Overwrites four existing bytes, lowest first; the vector is not grown, so at + 3 must lie inside
// it.
void PutU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

class Reports : public testing::Test {
  protected:
    void SetUp() override {
        vxg::SetGraphicReport([this](const std::string& text) { reports.push_back(text); });
    }
    // The report function captures this fixture, so it is taken out before the fixture dies. The
    // pack folder is reset too, because both settings outlive a single test.
    void TearDown() override {
        vxg::SetGraphicReport(nullptr);
        vxg::SetPackFolder("");
    }
    std::vector<std::string> reports;
};

TEST(PicturePack, PicturesAndTextsComeBackAsWritten) {
    const auto bytes = SmallPack();
    EXPECT_EQ(bytes, SmallPack()); // the same sources give the same bytes
    vxg::PicturePack pack;
    std::string problem;
    ASSERT_TRUE(vxg::ReadPicturePack(bytes, "UI", pack, problem)) << problem;
    ASSERT_EQ(pack.pictures.size(), 2u);
    std::vector<std::uint32_t> pixels;
    ASSERT_TRUE(vxg::UnpackPicture(pack.pictures.at(112), pixels, problem)) << problem;
    EXPECT_EQ(pixels, Gradient(5, 3, 0x102030).pixels);
    // The same vector is used again, so unpacking must replace the 15 earlier pixels with this
    // single one.
    ASSERT_TRUE(vxg::UnpackPicture(pack.pictures.at(-4), pixels, problem));
    EXPECT_EQ(pixels, std::vector<std::uint32_t>{0xFF00FF});
    EXPECT_EQ(pack.texts.at(7), "Orc");
    EXPECT_EQ(pack.texts.at(8), "");
}

struct DamageCase {
    std::string name;
    std::function<void(std::vector<std::uint8_t>&)> damage;
    std::string expected; // part of the message
};

class DamagedPack : public testing::TestWithParam<DamageCase> {};

TEST_P(DamagedPack, IsRefusedWithItsPlaceNamed) {
    auto bytes = SmallPack();
    GetParam().damage(bytes);
    vxg::PicturePack pack;
    // Filled beforehand to show that a refused read empties the pack and leaves no old entries
    // behind.
    pack.texts[1] = "stale";
    std::string problem;
    EXPECT_FALSE(vxg::ReadPicturePack(bytes, "CITY", pack, problem));
    EXPECT_TRUE(pack.pictures.empty() && pack.texts.empty());
    EXPECT_NE(problem.find("CITY: "), std::string::npos) << problem;
    EXPECT_NE(problem.find(GetParam().expected), std::string::npos) << problem;
}

// Picture entries start at 16; the pack's first entry is picture -4 (numbers in order).
using Bytes = std::vector<std::uint8_t>;
// The header has the version at 4, the picture count at 8 and the text count at 12. Within a
// picture entry the number is at 0, the width at 4, the data offset at 8 and the length at 12, so
// 28 + 16 = 44 is the length of entry 1, which starts at 32. The huge values matter because 32-bit
// sums such as offset plus length would wrap round and seem to fit.
const std::vector<DamageCase> kDamages{
    {"Empty", [](Bytes& b) { b.clear(); }, "header needs 16 bytes at offset 0"},
    {"WrongMagic", [](Bytes& b) { b[0] = 'Q'; }, "is no picture pack"},
    {"WrongVersion", [](Bytes& b) { b[4] = 9; }, "has version 9"},
    {"HugePictureCount", [](Bytes& b) { PutU32(b, 8, 0x10000000u); }, "counts 268435456 pictures"},
    {"HugeTextCount", [](Bytes& b) { PutU32(b, 12, 0xFFFFFFFFu); }, "4294967295 texts"},
    {"ZeroWidth", [](Bytes& b) { b[20] = 0; }, "picture entry 0 at offset 16 has a picture of 0 x 1"},
    {"OffsetBeyondEnd", [](Bytes& b) { PutU32(b, 24, 0xFFFFFFF0u); }, "picture entry 0 at offset 16 needs"},
    {"LengthBeyondEnd", [](Bytes& b) { PutU32(b, 28 + 16, 0x7FFFFFFFu); },
     "picture entry 1 at offset 32 needs"},
    {"RepeatedPicture", [](Bytes& b) { PutU32(b, 32, static_cast<std::uint32_t>(-4)); },
     "repeats picture -4"},
    {"TextBeyondEnd", [](Bytes& b) { PutU32(b, 48 + 8, 1000000); }, "text entry 0 at offset 48 needs"},
    {"Truncated", [](Bytes& b) { b.resize(40); }, "counts 2 pictures and 2 texts, more than its 40 bytes"},
};
INSTANTIATE_TEST_SUITE_P(Cases, DamagedPack, testing::ValuesIn(kDamages), vxtest::ParamName());

TEST(PicturePack, DamagedPixelStreamIsRefusedWhenUnpacked) {
    vxg::PicturePack pack;
    std::string problem;
    ASSERT_TRUE(vxg::ReadPicturePack(SmallPack(), "UI", pack, problem));
    // A copy, so cutting its stream leaves the pack's own entry whole for the second half of the
    // test.
    auto entry = pack.pictures.at(112);
    std::vector<std::uint32_t> pixels;
    entry.packed.resize(entry.packed.size() / 2);
    EXPECT_FALSE(vxg::UnpackPicture(entry, pixels, problem));
    EXPECT_NE(problem.find("damaged"), std::string::npos);
    entry = pack.pictures.at(112);
    // The size now asks for 5 x 4 = 20 pixels while the stream still holds 15.
    entry.height = 4; // more pixels than the stream holds
    EXPECT_FALSE(vxg::UnpackPicture(entry, pixels, problem));
    EXPECT_TRUE(pixels.empty());
}

TEST(PicturePack, WriterRefusesPixelsThatDoNotFitTheSize) {
    // A 2 x 2 picture needs four pixels and gets three.
    PackPicture wrong{2, 2, {1, 2, 3}};
    EXPECT_THROW(vxg::WritePicturePack({{1, wrong}}, {}), std::invalid_argument);
}

TEST_F(Reports, ServerServesPicturesByNumberOwningTheirPixels) {
    std::string problem;
    auto server = vxg::GraphicServer::FromBytes("UIGraphicServer.Interface", SmallPack(), problem);
    ASSERT_TRUE(server) << problem;
    const auto picture = server->GetGraphic(112, 0);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture.Type(), forms::Picture::kTypeBitmap);
    EXPECT_EQ(picture.Width(), 5);
    EXPECT_EQ(picture.Height(), 3);
    // Column 4 of row 2 is index 2 * 5 + 4 = 14, the last pixel, so width, height and row order
    // all have to be right.
    EXPECT_EQ(picture.Pixel(4, 2), Gradient(5, 3, 0x102030).pixels[14]);
    EXPECT_EQ(picture.Source().Describe(), "UI:112");
    // Each call gives a picture of its own: dropping one leaves the other intact.
    auto second = server->GetGraphic(112, 0);
    EXPECT_FALSE(second.SameAs(picture));
    EXPECT_EQ(server->GetString(7), "Orc");
    EXPECT_TRUE(reports.empty());
}

TEST_F(Reports, MissingNumbersGiveNothingAndOneReportEach) {
    std::string problem;
    auto server = vxg::GraphicServer::FromBytes("CityGraphicServer.Interface", SmallPack(), problem);
    ASSERT_TRUE(server);
    EXPECT_FALSE(server->GetGraphic(113));
    // The second request for the same number adds no report. The text request below does, although
    // its number is also 113: pictures and texts are remembered apart.
    EXPECT_FALSE(server->GetGraphic(113));
    EXPECT_EQ(server->GetString(113), "");
    EXPECT_EQ(reports, (std::vector<std::string>{"Graphic server CITY has no picture 113",
                                                 "Graphic server CITY has no text 113"}));
}

TEST_F(Reports, ServersAreCreatedByNameFromTheirPackFiles) {
    vxtest::TempDir dir;
    vxg::SetPackFolder(dir.folder());
    std::string problem;
    // Tried while the folder is still empty. The same name succeeds further down once the file is
    // there, so a failed attempt must not be remembered.
    EXPECT_FALSE(vxg::GraphicServer::Create("GeneralGraphicServer.Interface", problem));
    EXPECT_NE(problem.find("GeneralGraphics.VXG"), std::string::npos) << problem;
    EXPECT_NE(problem.find("missing"), std::string::npos) << problem;

    const auto bytes = SmallPack();
    // Found whatever the case of the file's name.
    std::ofstream(dir / "generalgraphics.vxg", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    auto server = vxg::GraphicServer::Create("GeneralGraphicServer.Interface", problem);
    ASSERT_TRUE(server) << problem;
    EXPECT_TRUE(server->HasGraphic(112));

    EXPECT_FALSE(vxg::GraphicServer::Create("NoSuchServer.Interface", problem));
    // Compared as a whole, so the message has to replace whatever problem held before.
    EXPECT_EQ(problem, "No graphic server is registered as NoSuchServer.Interface");
}

} // namespace
