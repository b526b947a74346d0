// Character sketches (default and custom) and the companion pictures with their ten-slot
// cache, against a recording renderer.
#include "client/data/game_tables.hpp"
#include "client/foundation/renderer_object_exports.hpp"
#include "client/foundation/renderer_view_exports.hpp"
#include "client/maze/maze_state.hpp"
#include "client/maze/maze_view.hpp"
#include "client/presentation/character_sketches.hpp"
#include "client/rules/game_users.hpp"
#include "platform/winapi/gdi.hpp"
#include "tests/client/foundation/foundation_fixture.hpp"
#include "tests/support/param_name.hpp"

#include <filesystem>
#include <fstream>

namespace {

// CreateBitmap copies the pixels, so the local vector may go when the function returns. The caller
// owns the bitmap.
HBITMAP SolidBitmap(int width, int height, std::uint32_t colour) {
    std::vector<std::uint32_t> bits(static_cast<std::size_t>(width) * height, colour);
    return CreateBitmap(width, height, 1, 32, bits.data());
}

// The renderer as the pictures use it: bitmaps by name, figures rendered, placed objects.
class FakeRenderer : public vx::RendererViewExports, public vx::RendererObjectExports {
  public:
    std::vector<std::string> bitmapsLoaded;
    std::vector<std::int32_t> rendered;
    std::vector<std::pair<std::int32_t, int>> overrides;
    // added holds definition handles and removed holds the handles given out for the placed
    // objects, so the two are compared by count and not by value.
    std::vector<std::int32_t> added, removed;
    bool canAdd = true;

    HBITMAP VXVLoadBitmap(const std::string& name) override {
        bitmapsLoaded.push_back(name);
        if (name == "missing.bmp") return 0;
        return SolidBitmap(6, 4, 0x100000u * static_cast<std::uint32_t>(bitmapsLoaded.size()));
    }
    int VXVSetObjectTextureOverride(std::int32_t object, int texture) override {
        overrides.emplace_back(object, texture);
        return 1;
    }
    HBITMAP VXVRenderObject(std::int32_t object, float, float) override {
        rendered.push_back(object);
        // The colour is the running number of the rendering, so the first figure drawn is filled
        // with 1.
        return SolidBitmap(8, 8, static_cast<std::uint32_t>(rendered.size()));
    }
    std::uint32_t VXVAddObject(const vxv::Location&, std::uint32_t definition, float) override {
        if (!canAdd) return 0;
        added.push_back(static_cast<std::int32_t>(definition));
        return 900 + static_cast<std::uint32_t>(added.size());
    }
    int VXVRemoveObject(std::uint32_t handle) override {
        removed.push_back(static_cast<std::int32_t>(handle));
        return 1;
    }
};

// Fills the shared tables before each test and puts one FakeRenderer behind both renderer
// interfaces. The numbers chain from a monster to a figure: monster 1 wears texture 11, found at
// index 1, whose object kind 18 has definition handle 5018.
class Sketches : public vxtest::FoundationTest {
  protected:
    void SetUp() override {
        FoundationTest::SetUp();
        auto& sketches = vx::Tables().DefaultSketchTable;
        sketches.clear();
        for (int i = 0; i < 5; ++i)
            sketches.push_back({"Sketch" + std::to_string(i) + ".bmp", "", 0, 0, 0});
        // Monster m wears texture number 10 + m (monster 0 none); texture i is number 10 + i
        // on object kind 17 + i.
        auto& monsters = vx::Tables().monsters.MonsterTable;
        monsters.resize(14);
        for (int m = 1; m < 14; ++m)
            monsters[m].SetIntegerAt(vx::MonsterTableEntry::kTexture, static_cast<std::int16_t>(10 + m));
        auto& textures = vx::Maze().textures.textures;
        textures.resize(14);
        for (int i = 1; i < 14; ++i) {
            textures[i].number = static_cast<std::int16_t>(10 + i);
            textures[i].figureObjectKind = static_cast<std::int16_t>(17 + i);
        }
        vx::Maze().objectKinds.defHandles.assign(40, 0);
        for (int k = 0; k < 40; ++k)
            vx::Maze().objectKinds.defHandles[k] = 5000 + k;
        std::filesystem::create_directories(vx::Folders().systemFolder + "Sketches");
    }
    void TearDown() override { FoundationTest::TearDown(); }
    // A custom sketch file whose sketch i shows a 3 x 3 picture of colour 0x0000i0.
    void WriteCustomSketches(int count) {
        std::vector<vx::SketchRecord> records;
        // Custom sketches count from 1, and a character names sketch i as -i, so sketch 3 is asked
        // for as -3.
        for (int i = 1; i <= count; ++i) {
            const auto path = (dir / ("custom" + std::to_string(i) + ".bmp")).string();
            WriteBmp(path, 0x0000A0u + static_cast<std::uint32_t>(i));
            records.push_back({path, "Custom " + std::to_string(i), ""});
        }
        // The file holds the paths of the pictures, not their pixels, so the BMP files must stay
        // in place until a sketch is shown.
        WriteFile(vx::SketchFilePath(), vx::WriteSketchFile(records));
    }
    static void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
        // The stream is a temporary and closes at the end of the statement, so the bytes are in
        // the file before the next call reads it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // A 3 x 3 24-bit BMP of one colour.
    static void WriteBmp(const std::string& path, std::uint32_t colour) {
        // 54 bytes of headers, then three rows. A row has 9 bytes of colour and is padded to 12,
        // because BMP rows end on a multiple of four: 90 bytes in all.
        std::vector<std::uint8_t> b(54 + 3 * 12, 0);
        // Writes the lowest n bytes of v, low byte first. For a colour these are blue, green and
        // red, in the order a 24-bit BMP stores them.
        auto put = [&](std::size_t at, std::uint32_t v, int n) {
            for (int i = 0; i < n; ++i)
                b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
        };
        b[0] = 'B';
        b[1] = 'M';
        put(2, static_cast<std::uint32_t>(b.size()), 4);
        put(10, 54, 4);
        put(14, 40, 4);
        put(18, 3, 4);
        put(22, 3, 4);
        put(26, 1, 2);
        put(28, 24, 2);
        for (int row = 0; row < 3; ++row)
            for (int x = 0; x < 3; ++x)
                put(54 + row * 12 + x * 3, colour, 3);
        WriteFile(path, b);
    }

    // Declared before the two slots: members are destroyed in reverse order, so the slots go
    // before the renderer they refer to.
    FakeRenderer renderer;
    vx::ScopedService<vx::RendererViewExports> bitmapSlot{renderer};
    vx::ScopedService<vx::RendererObjectExports> figureSlot{renderer};
    forms::Form form{"frmSketches"};
};

struct DefaultCase {
    std::string name;
    std::int16_t sketch;
    std::string bitmap;
    std::int16_t after;
};

class DefaultSketch : public Sketches, public testing::WithParamInterface<DefaultCase> {};

// The table has five entries, so 7 is beyond it: the call shows entry 0 and writes 0 back into the
// caller's number, without a message box.
TEST_P(DefaultSketch, ShowsTheTableEntryAndResetsANumberBeyondIt) {
    forms::Image portrait{form, "imgPortrait"};
    std::int16_t sketch = GetParam().sketch;
    ASSERT_TRUE(vx::graGetCharacterSketch(sketch, portrait));
    EXPECT_EQ(renderer.bitmapsLoaded, std::vector<std::string>{GetParam().bitmap});
    EXPECT_EQ(sketch, GetParam().after);
    ASSERT_TRUE(portrait.GetPicture());
    EXPECT_EQ(portrait.GetPicture().Source().Describe(), "bitmap:" + GetParam().bitmap);
    EXPECT_TRUE(boxes.asked.empty());
}

INSTANTIATE_TEST_SUITE_P(Numbers, DefaultSketch,
                         testing::ValuesIn(std::vector<DefaultCase>{
                             {"First", 0, "Sketch0.bmp", 0},
                             {"Last", 4, "Sketch4.bmp", 4},
                             {"BeyondTheTable", 7, "Sketch0.bmp", 0},
                         }),
                         vxtest::ParamName());

TEST_F(Sketches, ADefaultSketchWhoseBitmapDoesNotLoadShowsNoPortrait) {
    vx::Tables().DefaultSketchTable[1].BitmapName = "missing.bmp";
    forms::Image portrait{form, "imgPortrait"};
    // A picture is set beforehand so that an empty one afterwards proves it was cleared. The call
    // still returns true: a bitmap that does not load is not treated as a failure.
    portrait.SetPicture(forms::Picture::FromPixels(1, 1, {0}));
    std::int16_t sketch = 1;
    EXPECT_TRUE(vx::graGetCharacterSketch(sketch, portrait));
    EXPECT_FALSE(portrait.GetPicture());
    EXPECT_TRUE(reports.empty());
}

TEST_F(Sketches, ACustomSketchIsLoadedFromItsPath) {
    WriteCustomSketches(3);
    forms::Image portrait{form, "imgPortrait"};
    std::int16_t sketch = -3;
    ASSERT_TRUE(vx::graGetCharacterSketch(sketch, portrait));
    EXPECT_EQ(sketch, -3);
    EXPECT_EQ(portrait.GetPicture().Pixel(1, 1), 0x0000A3u);
    EXPECT_TRUE(renderer.bitmapsLoaded.empty());

    forms::PictureBox box{form, "picPortrait"};
    box.SetBorderStyle(0);
    // 15 twips make a pixel, so the box is 12 by 9 and the pixel at (11, 8) is its last corner.
    // The 3 by 3 picture reaches it only when stretched.
    box.Move(0, 0, 12 * 15, 9 * 15);
    ASSERT_TRUE(vx::LoadDungeonSketch(sketch, box));
    EXPECT_EQ(box.GetImage().Pixel(11, 8), 0x0000A3u); // stretched over the whole box
}

// Removing a sketch renumbers the later ones: a character naming one beyond the count (or any
// custom sketch without a file) shows default sketch 0 quietly and keeps its number.
struct BeyondCase {
    std::string name;
    int sketches; // -1: no sketch file
    std::int16_t sketch;
};

class CustomSketchBeyondTheCount : public Sketches, public testing::WithParamInterface<BeyondCase> {};

TEST_P(CustomSketchBeyondTheCount, ShowsDefaultSketchZeroWithoutABox) {
    // 0 writes a file without sketches and -1 writes none, which are two ways for the count to be
    // 0.
    if (GetParam().sketches >= 0) WriteCustomSketches(GetParam().sketches);
    forms::Image portrait{form, "imgPortrait"};
    std::int16_t sketch = GetParam().sketch;
    ASSERT_TRUE(vx::graGetCharacterSketch(sketch, portrait));
    EXPECT_EQ(sketch, GetParam().sketch);
    ASSERT_TRUE(portrait.GetPicture());
    EXPECT_EQ(portrait.GetPicture().Source().Describe(), "bitmap:Sketch0.bmp");

    forms::PictureBox box{form, "picPortrait"};
    box.SetBorderStyle(0);
    box.Move(0, 0, 12 * 15, 9 * 15);
    EXPECT_TRUE(vx::LoadDungeonSketch(sketch, box));
    EXPECT_EQ(sketch, GetParam().sketch);
    EXPECT_EQ(renderer.bitmapsLoaded, (std::vector<std::string>{"Sketch0.bmp", "Sketch0.bmp"}));
    EXPECT_TRUE(boxes.asked.empty());
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(reports.empty()) << reports.front();
}

INSTANTIATE_TEST_SUITE_P(Numbers, CustomSketchBeyondTheCount,
                         testing::ValuesIn(std::vector<BeyondCase>{
                             {"OneBeyond", 2, -3},
                             {"AfterTheLastWasRemoved", 0, -1},
                             {"WithoutASketchFile", -1, -1},
                         }),
                         vxtest::ParamName());

// A damaged record is treated in two ways. The portrait falls back to sketch 0, writes 0 into the
// number and shows a box; the dungeon call returns false and leaves both number and picture as
// they were.
TEST_F(Sketches, ADamagedCustomSketchResetsThePortraitButFailsInTheDungeon) {
    WriteCustomSketches(2);
    auto bytes = vx::WriteSketchFile({{"/a.bmp", "A", ""}, {"/b.bmp", "B", ""}});
    bytes.resize(bytes.size() - 1); // the second record runs past the end
    WriteFile(vx::SketchFilePath(), bytes);
    forms::Image portrait{form, "imgPortrait"};
    std::int16_t sketch = -2;
    ASSERT_TRUE(vx::graGetCharacterSketch(sketch, portrait));
    EXPECT_EQ(sketch, 0);
    EXPECT_EQ(renderer.bitmapsLoaded, std::vector<std::string>{"Sketch0.bmp"});
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].prompt,
              "An Error occurred loading in custom character sketch #-102!  Resetting!");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("SKETCHES.VXD"), std::string::npos) << reports[0];

    forms::PictureBox box{form, "picPortrait"};
    box.SetPicture(forms::Picture::FromPixels(1, 1, {0x777777}));
    // The portrait call reset the number to 0, so it is set again; otherwise the dungeon call
    // would load a default sketch.
    sketch = -2;
    EXPECT_FALSE(vx::LoadDungeonSketch(sketch, box));
    EXPECT_EQ(sketch, -2);
    EXPECT_EQ(box.GetImage().Pixel(0, 0), 0x777777u); // unchanged
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_NE(reports[2].find("occurred in (VEXMOR)modVEXMORGraphics:LoadDungeonSketch!'"), std::string::npos)
        << reports[2];
}

TEST_F(Sketches, WithoutASketchFileTheAddInSaysSoAndNothingIsShownWhileConnected) {
    vx::SketchRecord record;
    EXPECT_FALSE(vx::AddInLoadSketch(1, record));
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].prompt, "Error!  File '" + vx::SketchFilePath() + "' not found!");
    EXPECT_EQ(vx::CustomSketchCount(), 0);

    WriteCustomSketches(1);
    // Sketch 2 is beyond the one sketch in the file, so this call fails too, but the flag keeps it
    // from opening a second box.
    vx::Flags().Connected = true;
    EXPECT_FALSE(vx::AddInLoadSketch(2, record));
    EXPECT_EQ(boxes.asked.size(), 1u); // no message while connected
    EXPECT_EQ(vx::CustomSketchCount(), 1);
}

struct RecordCase {
    std::string name;
    std::function<void(std::vector<std::uint8_t>&)> change;
    int index;
    vx::SketchRead expected;
};

class SketchRecords : public testing::TestWithParam<RecordCase> {};

// The file starts with a two-byte count and a four-byte position for each sketch; records of 765
// bytes follow. With two sketches the positions stand at bytes 2 and 6, the first record at 10,
// and the file has 1540 bytes. The cases change these bytes to reach each answer.
TEST_P(SketchRecords, AreFoundThroughTheirPositionsAndChecked) {
    auto bytes = vx::WriteSketchFile({{"/a.bmp", "A", ""}, {"/b.bmp", "B", ""}});
    GetParam().change(bytes);
    vx::SketchRecord record;
    std::string problem;
    EXPECT_EQ(vx::ReadSketchRecord(bytes, GetParam().index, record, problem), GetParam().expected);
    if (GetParam().expected == vx::SketchRead::Damaged) {
        EXPECT_NE(problem.find("SKETCHES.VXD"), std::string::npos);
    }
}

using Bytes = std::vector<std::uint8_t>;
// The sign bit in byte 1 makes the count negative, so no index is in range. Bytes 6 to 9 hold the
// second position: 0 points before the records, a high byte of 0x7F lies far past the end, and a
// file of seven bytes cuts the entry itself. An index outside the count is OutOfRange, not
// Damaged, as the file itself is intact.
const std::vector<RecordCase> kRecordCases{
    {"Second", [](Bytes&) {}, 2, vx::SketchRead::Read},
    {"IndexZero", [](Bytes&) {}, 0, vx::SketchRead::OutOfRange},
    {"Negative", [](Bytes&) {}, -1, vx::SketchRead::OutOfRange},
    {"BeyondTheCount", [](Bytes&) {}, 3, vx::SketchRead::OutOfRange},
    {"NegativeCount", [](Bytes& b) { b[1] = 0x80; }, 1, vx::SketchRead::OutOfRange},
    {"RecordBeyondTheEnd", [](Bytes& b) { b.resize(b.size() - 1); }, 2, vx::SketchRead::Damaged},
    {"PositionZero", [](Bytes& b) { b[6] = b[7] = b[8] = b[9] = 0; }, 2, vx::SketchRead::Damaged},
    {"PositionHuge", [](Bytes& b) { b[9] = 0x7F; }, 2, vx::SketchRead::Damaged},
    {"TableCutShort", [](Bytes& b) { b.resize(7); }, 2, vx::SketchRead::Damaged},
    // Records may lie anywhere after the table: the stored position counts.
    {"MovedRecord",
     [](Bytes& b) {
         b.insert(b.begin() + 10, 5, 0);
         for (int at : {2, 6}) {
             // The records moved by five bytes, so both positions grow by five. The low two bytes
             // are enough, as the file is shorter than 65536 bytes and the upper two stay zero.
             std::uint32_t v = b[at] | b[at + 1] << 8;
             v += 5;
             b[at] = static_cast<std::uint8_t>(v);
             b[at + 1] = static_cast<std::uint8_t>(v >> 8);
         }
     },
     2, vx::SketchRead::Read},
};
INSTANTIATE_TEST_SUITE_P(Cases, SketchRecords, testing::ValuesIn(kRecordCases), vxtest::ParamName());

struct CountCase {
    std::string name;
    std::function<void(Bytes&)> change;
    int count; // -1: refused with a reason
};

class SketchCountCheck : public testing::TestWithParam<CountCase> {};

// The count is believed only when every sketch it names is in the file.
TEST_P(SketchCountCheck, IsTheCountOnlyWhenTheFileHoldsEverySketch) {
    auto bytes = vx::WriteSketchFile({{"/a.bmp", "A", ""}, {"/b.bmp", "B", ""}});
    GetParam().change(bytes);
    std::string problem;
    // A refusal is -1 together with a reason; a count of 0 or more comes with an empty reason, so
    // 0 is a valid answer and not an error.
    EXPECT_EQ(vx::CheckedSketchCount(bytes, problem), GetParam().count);
    EXPECT_EQ(problem.empty(), GetParam().count >= 0) << problem;
    if (!problem.empty()) {
        EXPECT_NE(problem.find("SKETCHES.VXD"), std::string::npos) << problem;
    }
}

// An empty file and four zero bytes both mean no sketches. 0x7FFF claims 32767 sketches, far more
// than 1540 bytes hold. Half the file is 770 bytes, so the table is whole but the first record,
// ending at 775, is already cut.
INSTANTIATE_TEST_SUITE_P(Cases, SketchCountCheck,
                         testing::ValuesIn(std::vector<CountCase>{
                             {"Two", [](Bytes&) {}, 2},
                             {"NoneLeft",
                              [](Bytes& b) {
                                  b = {0, 0, 0, 0};
                              },
                              0},
                             {"EmptyFile", [](Bytes& b) { b.clear(); }, 0},
                             {"Negative", [](Bytes& b) { b[1] = 0xFF; }, -1},
                             {"AtItsLargest",
                              [](Bytes& b) {
                                  b[0] = 0xFF;
                                  b[1] = 0x7F;
                              },
                              -1},
                             {"OneMoreThanItHolds", [](Bytes& b) { b[0] = 3; }, -1},
                             {"CutInHalf", [](Bytes& b) { b.resize(b.size() / 2); }, -1},
                             {"ASecondRecordOutside", [](Bytes& b) { b[9] = 0x7F; }, -1},
                         }),
                         vxtest::ParamName());

TEST(SketchFile, WritesTheCountTableAndPaddedRecords) {
    const auto bytes = vx::WriteSketchFile({{"/a.bmp", "A", ""}});
    // Two bytes of count and four for one position make 6; the record is three texts of 255 bytes.
    // A given text is padded with spaces, but the empty one is stored as zeros.
    ASSERT_EQ(bytes.size(), 6u + 765u);
    EXPECT_EQ(vx::SketchCount(bytes), 1);
    vx::SketchRecord record;
    std::string problem;
    ASSERT_EQ(vx::ReadSketchRecord(bytes, 1, record, problem), vx::SketchRead::Read);
    EXPECT_EQ(record.PicturePath, "/a.bmp" + std::string(249, ' '));
    EXPECT_EQ(record.Spare, std::string(255, '\0'));
    EXPECT_EQ(vx::WriteSketchFile({}), Bytes(4, 0)); // no sketches: four zero bytes
}

// ---- companions ---------------------------------------------------------------------------

TEST_F(Sketches, TheCacheKeepsTheTenNewestTexturesAndDropsTheOldest) {
    // Eleven different textures go through ten slots. Slots count from 1 with the oldest first and
    // hold texture numbers: after the eleventh, texture 11 is gone and slot 1 holds 12.
    for (std::int16_t m = 1; m <= 11; ++m) {
        std::int16_t monster = m;
        EXPECT_TRUE(vx::CreateCompanionPicture(monster));
    }
    EXPECT_EQ(renderer.rendered.size(), 11u);
    EXPECT_EQ(vx::CompanionPictures().Count, 10);
    EXPECT_EQ(vx::CompanionPictures().Keys[1], 12); // monster 1 (texture 11) left
    for (std::int16_t m : {10, 11, 2}) {
        std::int16_t monster = m;
        vx::CreateCompanionPicture(monster);
    }
    EXPECT_EQ(renderer.rendered.size(), 11u); // all cached
    std::int16_t first = 1;
    vx::CreateCompanionPicture(first);
    EXPECT_EQ(renderer.rendered.size(), 12u); // drawn again
    EXPECT_EQ(vx::CompanionPictures().Keys[10], 11);
    // Every temporary figure left the view again, with its texture given.
    EXPECT_EQ(renderer.added.size(), 12u);
    EXPECT_EQ(renderer.removed.size(), 12u);
    EXPECT_EQ(renderer.added[0], 5000 + 18);
    // The override takes the index of the texture, 1, and not its number, 11.
    EXPECT_EQ(renderer.overrides[0], std::make_pair(901, 1));
}

TEST_F(Sketches, TheSameTextureRendersOnceAndAHitIsTheSamePicture) {
    std::int16_t monster = 4;
    const auto a = vx::CreateCompanionPicture(monster);
    const auto b = vx::CreateCompanionPicture(monster);
    EXPECT_TRUE(a.SameAs(b));
    EXPECT_EQ(renderer.rendered.size(), 1u);
}

TEST_F(Sketches, ACompanionInTheViewLendsItsFigure) {
    // Two users of the game: the second's companion of monster 4 stands in the view.
    const auto companion = [](const std::string& user, const std::string& slot, std::int16_t monster,
                              std::int32_t figure) {
        vx::clsCompanion& c = vx::GameUsersData().users[user].Companions[slot];
        c.SetCompType(monster);
        c.ObjectID = figure;
    };
    // A figure of 0 means the companion is not in the view. The match is the second companion of
    // the second user, so the search must go past users and slots that do not fit.
    companion("1", "0", 3, 0);
    companion("2", "0", 7, 0);
    companion("2", "1", 4, 42);
    std::int16_t monster = 4;
    EXPECT_TRUE(vx::CreateCompanionPicture(monster));
    EXPECT_EQ(renderer.rendered, std::vector<std::int32_t>{42});
    // The borrowed figure belongs to the view: removing it would take the companion out of the
    // scene.
    EXPECT_TRUE(renderer.added.empty());
    EXPECT_TRUE(renderer.removed.empty());
}

TEST_F(Sketches, TextureZeroIsAnEmptyPictureWithoutTheRenderer) {
    std::int16_t monster = 0;
    // An empty picture alone gives no report; the single report comes from LoadDungeonCompanion,
    // which needs a picture to draw.
    EXPECT_FALSE(vx::CreateCompanionPicture(monster));
    EXPECT_TRUE(renderer.added.empty() && renderer.rendered.empty());
    forms::PictureBox box{form, "picCompanion"};
    EXPECT_FALSE(vx::LoadDungeonCompanion(monster, box));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("modVEXMORGraphics:LoadDungeonCompanion!'"), std::string::npos) << reports[0];
}

TEST_F(Sketches, WithoutAViewTheTemporaryFigureIsReported) {
    renderer.canAdd = false;
    std::int16_t monster = 3;
    EXPECT_FALSE(vx::CreateCompanionPicture(monster));
    // Monster 3 has object kind 17 + 3 = 20. Nothing is cached, so the failure does not stand in
    // for a picture later.
    EXPECT_EQ(reports, std::vector<std::string>{"Error Adding Temp Mon. Object 20,0"});
    EXPECT_EQ(vx::CompanionPictures().Count, 0);
}

TEST_F(Sketches, ACompanionIsStretchedOverTheDungeonBox) {
    forms::PictureBox box{form, "picCompanion"};
    box.SetBorderStyle(0);
    // 32 by 32 pixels at 15 twips each. The figure is 8 by 8 and filled with 1, so its colour at
    // (31, 31) shows that it was stretched.
    box.Move(0, 0, 32 * 15, 32 * 15);
    std::int16_t monster = 5;
    ASSERT_TRUE(vx::LoadDungeonCompanion(monster, box));
    EXPECT_EQ(box.GetImage().Pixel(31, 31), 1u);
}

} // namespace
