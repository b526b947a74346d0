// The graphic servers as the client creates them, and the picture helpers drawn into real
// picture boxes and compared by pixels.
#include "client/foundation/graphic_helpers.hpp"
#include "platform/forms/input.hpp"
#include "tests/client/foundation/foundation_fixture.hpp"

#include <fstream>

namespace {

namespace input = forms::input;
// Twips per pixel. Box multiplies by this because Move takes twips: a box 250 pixels wide is moved
// to a width of 3750.
constexpr float kTwips = 15;

// Gives each position a colour computed from its coordinates, so a test can tell which source
// pixel landed where. Only the lowest field is cut to a byte: at x = 99 the top field is 297
// (0x129) and spills past bit 23, so callers mask the result with 0xFFFFFF. Heights stay at 50 or
// less here, which keeps y * 5 within its byte (49 * 5 = 245).
std::uint32_t Checker(int x, int y) {
    return static_cast<std::uint32_t>((x * 3) << 16 | (y * 5) << 8 | ((x + y) & 0xFF));
}

// The pixels are pushed row by row, so that Pixel(x, y) of the picture answers Checker(x, y)
// without the spill-over bits.
forms::Picture Pattern(int width, int height) {
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(Checker(x, y) & 0xFFFFFF);
    return forms::Picture::FromPixels(width, height, std::move(pixels));
}

forms::Picture Solid(int width, int height, std::uint32_t colour) {
    // The cast comes before the multiplication so that the product is computed as a size_t and not
    // as an int.
    return forms::Picture::FromPixels(
        width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, colour));
}

vxg::PackPicture PackOf(const forms::Picture& p) {
    vxg::PackPicture out{p.Width(), p.Height(), {}};
    for (int y = 0; y < p.Height(); ++y)
        for (int x = 0; x < p.Width(); ++x)
            out.pixels.push_back(p.Pixel(x, y));
    return out;
}

// Each test gets its own pack folder. The folder and the report function are set through free
// functions and outlive the fixture object, so TearDown clears both before the base class takes
// down its own part.
class GraphicHelpers : public vxtest::FoundationTest {
  protected:
    void SetUp() override {
        FoundationTest::SetUp();
        vxg::SetPackFolder(dir.folder());
    }
    void TearDown() override {
        vxg::SetPackFolder("");
        vxg::SetGraphicReport(nullptr);
        FoundationTest::TearDown();
    }
    void WritePack(const std::string& file, const std::map<std::int32_t, vxg::PackPicture>& pictures,
                   const std::map<std::int32_t, std::string>& texts = {}) {
        const auto bytes = vxg::WritePicturePack(pictures, texts);
        // Binary mode keeps the bytes from being translated. The stream is a temporary, so the
        // file is closed at the end of this statement and is complete when a server reads it.
        std::ofstream(dir / file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Each pack holds a different picture number, and the three solid ones differ in colour, so a
    // picture served from the wrong pack would be noticed. UI has number 112 only, which leaves
    // 1905 free as a missing number.
    void WriteAllPacks() {
        WritePack("GeneralGraphics.VXG", {{1, PackOf(Solid(2, 2, 0x010101))}}, {{12, "a bounty"}});
        WritePack("CityGraphics.VXG", {{2, PackOf(Solid(2, 2, 0x020202))}});
        WritePack("GuildGraphics.VXG", {{3, PackOf(Solid(2, 2, 0x030303))}});
        WritePack("UIGraphics.VXG", {{112, PackOf(Pattern(8, 8))}});
    }
    // A box of `width` x `height` pixels without a border.
    std::unique_ptr<forms::PictureBox> Box(const std::string& name, int width, int height) {
        auto box = std::make_unique<forms::PictureBox>(form, name);
        // Without a border the whole box is drawing area, so pixel sizes in the tests match the
        // image read back.
        box->SetBorderStyle(0);
        // Drawing is kept in the box's own image, which GetImage then reads.
        box->SetAutoRedraw(true);
        box->Move(0, 0, width * kTwips, height * kTwips);
        return box;
    }
    forms::Form form{"frmPictures"};
};

// Lists the keys in the order the server container yields them. The tests expect GENERAL before
// CITY, which a container sorted by key would not give.
std::vector<std::string> Keys() {
    std::vector<std::string> keys;
    for (const auto& [key, server] : vx::GraphicServers().servers)
        keys.push_back(key);
    return keys;
}

TEST_F(GraphicHelpers, ServersAreCreatedInOrderAndServePicturesAndTexts) {
    WriteAllPacks();
    ASSERT_TRUE(vx::graCreateServers()) << (reports.empty() ? "" : reports.front());
    EXPECT_EQ(Keys(), (std::vector<std::string>{"GENERAL", "CITY", "CITYGUILD", "UI"}));
    EXPECT_EQ(vx::GetGraphic("CITYGUILD", 3).Pixel(1, 1), 0x030303u);
    EXPECT_EQ(vx::GetGraphicString("GENERAL", 12), "a bounty");
    EXPECT_TRUE(reports.empty());
}

// The guild pack is third in the order of creation. UI is not created either, although its pack is
// there, because creation stops at the first failure.
TEST_F(GraphicHelpers, AMissingPackStopsAtItsServerKeepingThoseBefore) {
    WriteAllPacks();
    std::filesystem::remove(dir / "GuildGraphics.VXG");
    EXPECT_FALSE(vx::graCreateServers());
    EXPECT_EQ(Keys(), (std::vector<std::string>{"GENERAL", "CITY"}));
    ASSERT_EQ(reports.size(), 1u);
    // The text is checked in two pieces, its start here and its end below, since what stands
    // between them depends on the test's folder.
    EXPECT_EQ(reports[0].rfind("Error 'The picture pack ", 0), 0u) << reports[0];
    EXPECT_NE(
        reports[0].find("GuildGraphics.VXG of GuildGraphicServer.Interface is missing' occurred in (VEXMOR)"
                        "GRAPHICS:graCreateServers!"),
        std::string::npos)
        << reports[0];
}

TEST_F(GraphicHelpers, AMissingNumberIsAnEmptyPictureReportedOnce) {
    WriteAllPacks();
    ASSERT_TRUE(vx::graCreateServers());
    EXPECT_FALSE(vx::GetGraphic("UI", 1905));
    // The repeated request adds no second line to the reports compared below.
    EXPECT_FALSE(vx::GetGraphic("UI", 1905));
    EXPECT_FALSE(vx::GetGraphic("NOSUCH", 1)); // no such server: nothing, no report
    EXPECT_EQ(reports, std::vector<std::string>{"Graphic server UI has no picture 1905"});
}

// A 100 x 50 source over 250 x 120 needs three columns and three rows; the last column shows 50
// pixels and the last row 20. Target pixel (249, 119) therefore comes from source pixel (49, 19).
TEST_F(GraphicHelpers, CopyPictureBoxTilesTheSourceWholeAndClipsTheLastTiles) {
    auto source = Box("picSource", 100, 50);
    auto target = Box("picTarget", 250, 120);
    source->SetPicture(Pattern(100, 50));
    vx::CopyPictureBox(*source, *target);
    EXPECT_EQ(source->ScaleMode(), forms::vbTwips); // scale modes are restored
    const auto image = target->GetImage();
    ASSERT_EQ(image.Width(), 250);
    for (auto [x, y] : std::vector<std::pair<int, int>>{
             {0, 0}, {99, 49}, {100, 0}, {205, 7}, {37, 50}, {249, 119}, {120, 100}})
        EXPECT_EQ(image.Pixel(x, y), Checker(x % 100, y % 50) & 0xFFFFFF) << x << "," << y;
}

TEST_F(GraphicHelpers, TheMaskShowsTheSceneOnlyWhereTheFrameIsBlack) {
    form.Show();
    auto target = Box("picScene", 60, 40);
    target->SetPicture(Solid(60, 40, 0x00FF00));
    // A frame drawn for the target: black left half (the window), a blue border elsewhere.
    std::vector<std::uint32_t> frame(60 * 40);
    // Row-major, as FromPixels expects: pixel (x, y) is at y * 60 + x.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            frame[y * 60 + x] = x < 30 ? 0 : 0x0000C0;
    const auto scene = Pattern(15, 10); // stretched four times over the target
    ASSERT_TRUE(vx::CreateGraphicMask(scene, forms::Picture::FromPixels(60, 40, frame), *target));
    const auto image = target->GetImage();
    EXPECT_EQ(image.Pixel(0, 0), Checker(0, 0) & 0xFFFFFF);
    // The last window pixel: 29 / 4 = 7 and 39 / 4 = 9 in whole numbers, so the scene's pixel (7,
    // 9) is expected.
    EXPECT_EQ(image.Pixel(29, 39), Checker(7, 9) & 0xFFFFFF);
    EXPECT_EQ(image.Pixel(30, 0), 0x0000C0u);
    EXPECT_EQ(image.Pixel(59, 39), 0x0000C0u);
    input::SaveScreenshot(*target, "graphic_mask");
}

// The white frame would show if anything were drawn. The call answers false, the old picture stays
// and nothing is reported.
TEST_F(GraphicHelpers, AnEmptySceneDrawsNothing) {
    auto target = Box("picScene", 20, 20);
    target->SetPicture(Solid(20, 20, 0x123456));
    EXPECT_FALSE(vx::CreateGraphicMask({}, Solid(20, 20, 0xFFFFFF), *target));
    EXPECT_EQ(target->GetImage().Pixel(10, 10), 0x123456u);
    EXPECT_TRUE(reports.empty());
}

// The one-pixel scene is stretched over all 8 x 6 pixels, while the 4 x 4 frame keeps its size.
// Column 3 is the frame's last and column 4 already shows the scene.
TEST_F(GraphicHelpers, AFrameSmallerThanTheTargetLetsTheSceneThroughBeyondIt) {
    const auto composite = vx::ComposeSceneAndFrame(Solid(1, 1, 0xAA0000), Solid(4, 4, 0x0000BB), 8, 6);
    EXPECT_EQ(composite.Pixel(3, 3), 0x0000BBu);
    EXPECT_EQ(composite.Pixel(4, 3), 0xAA0000u);
    EXPECT_EQ(composite.Pixel(7, 5), 0xAA0000u);
}

TEST_F(GraphicHelpers, DragIconIsTheWholePictureSqueezedWithItsHotSpotInTheMiddle) {
    forms::Image image{form, "imgItem"};
    image.SetPicture(Pattern(64, 48));
    // The same control serves as both arguments, so its picture is the source and its own DragIcon
    // receives the result.
    ASSERT_TRUE(vx::graCreateDragBitmapIcon(image, image));
    const auto& icon = image.DragIcon();
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon.Type(), forms::Picture::kTypeIcon);
    EXPECT_EQ(std::make_pair(icon.Width(), icon.Height()), std::make_pair(32, 32));
    EXPECT_EQ(std::make_pair(icon.HotX(), icon.HotY()), std::make_pair(16, 16));
    EXPECT_EQ(icon.Pixel(0, 0), Checker(0, 0) & 0xFFFFFF);
    // Width and height shrink separately, without keeping the proportions: 31 * 64 / 32 = 62, and
    // 31 * 48 / 32 = 46.5, cut to 46.
    EXPECT_EQ(icon.Pixel(31, 31), Checker(62, 46) & 0xFFFFFF);
    EXPECT_EQ(icon.Alpha(31, 0), 255);
}

// With no picture to convert, the call answers false, leaves one report and sets no drag icon.
TEST_F(GraphicHelpers, DragIconOfAnEmptyControlIsAReportedFailure) {
    forms::Image image{form, "imgEmpty"};
    EXPECT_FALSE(vx::graCreateDragBitmapIcon(image, image));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("occurred in (VEXMOR)modVEXMORGraphics:graCreateDragBitmapIcon!"),
              std::string::npos);
    EXPECT_FALSE(image.DragIcon());
}

} // namespace
