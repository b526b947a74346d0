// The default system's media: every sound, texture and model the tables name is made,
// reads back through the game's own readers, and comes out the same from the same names.
#include "tests/tools/content/content_fixture.hpp"

#include "client/maze/maze_object_index.hpp"
#include "platform/sound/wav_reader.hpp"
#include "tools/content/automap_pictures.hpp"
#include "tools/content/interface_pictures.hpp"
#include "tools/content/media_files.hpp"
#include "view/assets/object_file.hpp"
#include "view/engine/driver_pictures.hpp"
#include "view/imaging/bmp_reader.hpp"
#include "view/imaging/image_surface.hpp"
#include "view/imaging/picture_loading.hpp"
#include "view/imaging/texture_file.hpp"
#include "view/resources/byte_streams.hpp"
#include "view/resources/directory_folder.hpp"
#include "view/resources/resource_folder.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

namespace contenttest {
namespace {

using vx::content::GameSystem;

// Sizes the buffer from the source and fills it in one read from offset 0. A failed read clears
// the buffer, so the WAV reader gets an empty vector instead of a block of zeros that merely has
// the right length.
Bytes ReadAll(vxv::ByteSource& source) {
    Bytes bytes(source.GetSize());
    // An empty source skips the read: data() of an empty vector need not point at anything.
    if (!bytes.empty() && !source.ReadAt(0, bytes.data(), static_cast<std::uint32_t>(bytes.size())))
        bytes.clear();
    return bytes;
}

// The loudest sample, taken as a magnitude in int: -32768 gives 32768, which a 16-bit sample could
// not hold. A sound without samples gives 0 and so fails the tests' loudness checks.
int Peak(const vxs::PcmSound& sound) {
    int peak = 0;
    for (std::int16_t s : vxs::MonoSamples(sound))
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

// The picture kinds are a registry shared by the whole process, not a member of the fixture.
// Setting it up around each test keeps the result of a picture load independent of the tests that
// ran before.
class ContentMediaTest : public ContentFixture {
  protected:
    void SetUp() override {
        ContentFixture::SetUp();
        // Cleared first, so that kinds left by anything that ran earlier do not mix with the
        // standard ones registered next. Without the registration LoadPictureByName would have no
        // standard kinds to choose from.
        vxv::ClearImageFileKinds();
        vxv::RegisterStandardPictureKinds();
    }
    // Undoes SetUp in reverse: the picture kinds go first, the base fixture's state last.
    void TearDown() override {
        vxv::ClearImageFileKinds();
        ContentFixture::TearDown();
    }
};

// Walks the table, not the archive's own listing, so a name the writer left out shows up as a
// reader that cannot be opened.
TEST_F(ContentMediaTest, EverySoundTheTableNamesIsInTheArchiveAndPlays) {
    const auto names = vx::content::SoundFileNames(Shipped());
    ASSERT_FALSE(names.empty());
    const auto archive = vx::content::WriteSoundArchive(Shipped(), dir_.path());
    ASSERT_TRUE(std::filesystem::exists(archive));
    // Read back as the sound library reads its places: the archive through the resource folders.
    auto folder = vxv::OpenResourceFolder(archive.string());
    // An assertion that ends the test, because the loop below calls through this handle.
    ASSERT_TRUE(folder);
    for (const auto& record : Shipped().sound.SoundDefTable)
        for (const std::string& name : {record.FileName0, record.FileName1}) {
            // Either name of a record may be blank, for example the second one of a sound without
            // a variant.
            if (name.empty()) continue;
            SCOPED_TRACE(name);
            auto source = folder->OpenReader(name);
            ASSERT_TRUE(source);
            vxs::PcmSound sound;
            std::string error;
            ASSERT_TRUE(vxs::ReadWav(ReadAll(*source), sound, error)) << error;
            EXPECT_EQ(sound.rate, vx::content::kSoundRate);
            EXPECT_EQ(sound.channels, 1);
            EXPECT_EQ(sound.bits, 16);
            // kSoundRate frames last one second, so a tenth of that number asks for more than 0.1
            // seconds of sound.
            EXPECT_GT(sound.Frames(), static_cast<std::size_t>(vx::content::kSoundRate / 10));
            // 3000 of the 32767 a 16-bit sample can reach is about 9 percent of full scale, so
            // faint noise does not count as a sound.
            EXPECT_GT(Peak(sound), 3000) << "a silent sound";
        }
}

TEST_F(ContentMediaTest, EverySoundNumberTheRulesPlayHasItsFileInTheArchive) {
    // The numbers the game's rules play by number; the voiced ones with a female variant.
    const int kNumbers[] = {1,  2,  4,  5,  6,  11, 12, 26, 27, 28, 29, 33,  34,  35, 37,
                            38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 49, 50,  51,  52, 53,
                            55, 56, 61, 62, 63, 65, 66, 67, 70, 71, 72, 103, 104, 132};
    // Looked up while walking kNumbers, so a number added here must stand in that list too, or its
    // variant is not checked.
    const std::set<int> kVoiced = {1, 6, 35, 37, 38, 40, 41, 56, 62, 63};
    const auto& table = Shipped().sound.SoundDefTable;
    auto folder = vxv::OpenResourceFolder(vx::content::WriteSoundArchive(Shipped(), dir_.path()).string());
    ASSERT_TRUE(folder);
    for (const int n : kNumbers) {
        SCOPED_TRACE(n);
        // The sound number is the row of the table, and the next line indexes without a check of
        // its own. The highest number listed, 132, needs a table of at least 133 rows.
        ASSERT_LT(static_cast<std::size_t>(n), table.size());
        const auto& record = table[static_cast<std::size_t>(n)];
        ASSERT_FALSE(record.FileName0.empty());
        EXPECT_TRUE(folder->OpenReader(record.FileName0));
        if (kVoiced.count(n)) {
            ASSERT_FALSE(record.FileName1.empty()) << "a female variant";
            // A variant that named the same file again would open without trouble and still play
            // the male voice, so the names are compared as well.
            EXPECT_NE(record.FileName1, record.FileName0);
            EXPECT_TRUE(folder->OpenReader(record.FileName1));
        }
    }
    // No hole below the highest number: a sound without a file would stop every later load.
    for (std::size_t n = 1; n < table.size(); ++n)
        EXPECT_FALSE(table[n].FileName0.empty()) << n;
}

TEST_F(ContentMediaTest, VoicesHaveADistinctFemaleVariantAndUnknownNamesStillSound) {
    struct Case {
        std::string male, female;
    };
    // Compares the synthesized bytes directly, with no archive in between. The file name is the
    // sole input, so a difference has to come from the name.
    for (const Case& c : {Case{"fall_m.wav", "fall_f.wav"}, Case{"hurt_m.wav", "hurt_f.wav"}})
        EXPECT_NE(vx::content::SynthesizedSound(c.male), vx::content::SynthesizedSound(c.female)) << c.male;
    vxs::PcmSound sound;
    std::string error;
    // A name without a recipe of its own must still give a readable, audible WAV; a table can then
    // name a new sound before anyone has written a recipe for it.
    ASSERT_TRUE(vxs::ReadWav(vx::content::SynthesizedSound("no_recipe_knows_this.wav"), sound, error))
        << error;
    EXPECT_GT(Peak(sound), 3000);
}

// Works in three passes over one written folder: the textures by the names in the maze table, then
// the texture files by their own names, then the models of the object kinds, with the geometry of
// the opening lids checked last.
TEST_F(ContentMediaTest, EveryTextureAndModelTheMazeNamesLoadsThroughTheRendererReaders) {
    const auto folder = dir_.path() / "maze";
    vx::content::WriteMazeMedia(Shipped(), folder);
    auto where = vxv::MakeRef<vxv::DirectoryFolder>(folder.string());
    // Counts the textures really tested. The loop skips blank names, so a table with nothing but
    // blanks would otherwise pass untested.
    std::size_t textures = 0;
    for (const auto& texture : Shipped().dungeon.textures.textures) {
        if (texture.secondFile.empty()) continue;
        SCOPED_TRACE(texture.secondFile);
        ++textures;
        // The table's name, as the maze asks for it; the loader finds the .vxt.
        vxv::ImageSurface surface;
        // Ends the test on failure, since the pixel reads below need a loaded surface.
        ASSERT_TRUE(vxv::LoadPictureByName(texture.secondFile, surface, where));
        EXPECT_EQ(surface.width, 64u);
        EXPECT_EQ(surface.height, 64u);
        // GetPixelRaw holds alpha in its top byte, so shifting right by 24 leaves 0 for clear and
        // 255 for opaque: 0xFF102030 gives 255.
        if (texture.figureObjectKind > 0) {
            // A figure stands on a clear background.
            EXPECT_EQ(surface.GetPixelRaw(0, 0) >> 24, 0u);
            // Both loops stop at the first fully opaque pixel; one is enough to show that the
            // picture is not blank.
            bool ink = false;
            for (std::uint32_t y = 0; y < 64 && !ink; ++y)
                for (std::uint32_t x = 0; x < 64 && !ink; ++x)
                    ink = surface.GetPixelRaw(x, y) >> 24 == 255u;
            EXPECT_TRUE(ink) << "the figure is drawn";
        }
    }
    EXPECT_GT(textures, 0u);
    // Every file the build writes loads, the companion surfaces the renderer shapes after a
    // texture's second name ("figure_mf01" -> "figure_mf") among them.
    const auto files = vx::content::TextureFileNames(Shipped());
    // Looked for by name, because the loop below goes by the list itself and would not notice a
    // companion missing from it.
    EXPECT_NE(std::find(files.begin(), files.end(), "figure_mf.vxt"), files.end());
    for (const auto& name : files) {
        vxv::ImageSurface surface;
        EXPECT_TRUE(vxv::LoadPictureByName(name, surface, where)) << name;
    }

    // Used here just to show that there are models at all; the loop goes over the object kinds,
    // because the checks need a kind's number as well as its file.
    const auto models = vx::content::ModelFileNames(Shipped());
    ASSERT_FALSE(models.empty());
    for (const auto& kind : Shipped().dungeon.objectKinds.kinds) {
        if (kind.definitionFile.empty()) continue;
        SCOPED_TRACE(kind.definitionFile);
        auto source = vxv::MemoryByteSource::FromFile((folder / kind.definitionFile).string());
        ASSERT_TRUE(source->IsOpen());
        vxv::VxoModel model;
        float version = 0;
        std::string error;
        ASSERT_EQ(vxv::DecodeObjectFile(*source, model, version, error), vxv::VxoReadResult::Ok) << error;
        EXPECT_FALSE(model.polygons.empty());
        // Monster figures are recognised by their shared file, the party's own figure by its kind
        // number, so it is held to the same shape whatever its file is called.
        if (kind.definitionFile == "figure.vxo" || kind.number == vx::kOwnFigureObjectKind) {
            EXPECT_EQ(model.nodes.size(), 1u);
            EXPECT_GE(model.animations.size(), 4u) << "a monster stands, walks, attacks and dies";
        }
        // The party's own figure stands at its camera: no material of it is ever drawn.
        if (kind.number == vx::kOwnFigureObjectKind) {
            for (const auto& material : model.materials)
                EXPECT_EQ(material.texture, "collision");
        }
        if (kind.definitionFile == "chest.vxo" || kind.definitionFile == "box.vxo") {
            // The lid is a node of its own that the opening animation swings.
            ASSERT_EQ(model.nodes.size(), 2u);
            ASSERT_EQ(model.animations.size(), 1u);
            EXPECT_EQ(model.animations[0].name, "Open");
            ASSERT_EQ(model.nodes[1].tracks.size(), 1u);
            const auto& keys = model.nodes[1].tracks[0];
            // Three keys or more make keys[size / 2] a key strictly between the first and the
            // last: index 1 of 3, index 2 of 4.
            ASSERT_GE(keys.size(), 3u);
            EXPECT_EQ(keys.front().time, 0.0f);
            EXPECT_EQ(keys.back().time, 1.0f);
            // A lid's corner where a key puts it.
            auto moved = [](const vxv::VxoKey& key, const vxv::VxoVector& p) {
                const auto& q = key.rotation; // x, y, z, w
                const float v[3] = {p.x, p.y, p.z};
                const float u[3] = {q[0], q[1], q[2]};
                const float t[3] = {2 * (u[1] * v[2] - u[2] * v[1]), 2 * (u[2] * v[0] - u[0] * v[2]),
                                    2 * (u[0] * v[1] - u[1] * v[0])};
                std::array<float, 3> r{};
                // The indices modulo 3 spell out the cross product u x t: for i = 1 they give
                // u[2]*t[0] - u[0]*t[2].
                for (int i = 0; i < 3; ++i)
                    r[static_cast<std::size_t>(i)] =
                        v[i] + q[3] * t[i] +
                        (u[(i + 1) % 3] * t[(i + 2) % 3] - u[(i + 2) % 3] * t[(i + 1) % 3]) +
                        key.translation[static_cast<std::size_t>(i)];
                return r;
            };
            // The start values lie far outside the model, so the first lid point replaces them.
            // Back is the largest z, front the smallest, and bottom the largest y because y grows
            // down. This needs a pass of its own: the edge tests below compare with the finished
            // extremes.
            float back = -1e9f, bottom = -1e9f, front = 1e9f;
            for (const auto& p : model.positions)
                if (p.node == 1)
                    back = std::max(back, p.z), bottom = std::max(bottom, p.y), front = std::min(front, p.z);
            // The lowest eye stands 0.3 above the floor (y grows down, the floor at 0.5).
            constexpr float kLowestEye = 0.5f - 0.3f;
            // The middle key by its place in the list, not by its time.
            const vxv::VxoKey& halfway = keys[keys.size() / 2];
            for (const auto& p : model.positions) {
                // The body does not move with the lid's track, so its points are left out. The
                // exact comparisons with back, bottom and front below are sound, since those
                // values were copied from these same points.
                if (p.node != 1) continue;
                // At every key the lid's back edge keeps to the hinge.
                if (p.z == back && p.y == bottom)
                    for (const auto& key : keys) {
                        // The hinge is the line of constant y and z along the lid's lower back
                        // edge. A key whose translation does not make up for its rotation would
                        // lift the edge off that line, so y and z are compared at each key and x
                        // is left alone.
                        const auto r = moved(key, p);
                        EXPECT_NEAR(r[1], p.y, 1e-4f) << "key " << key.time;
                        EXPECT_NEAR(r[2], p.z, 1e-4f) << "key " << key.time;
                    }
                // On its way the front rises over the body, not through it.
                if (p.z == front) {
                    // Rising means a smaller y: a front point at y = 0.1 has to be above y = 0.0
                    // at the halfway key.
                    EXPECT_LT(moved(halfway, p)[1], p.y - 0.1f) << "the front rises";
                }
                // Open, the lid lies behind the body, below the eye of a party standing in the
                // cell, and inside the cell whichever way the container is turned.
                const auto open = moved(keys.back(), p);
                // With the eye at 0.2 the points of the open lid must have y above 0.25, a margin
                // of 0.05 below the eye.
                EXPECT_GT(open[1], kLowestEye + 0.05f) << "the open lid stays below the eye";
                // The distance from the vertical axis through the model's origin does not change
                // when the container is turned. Within 0.5 the lid fits a cell one unit wide at
                // any angle: x = z = 0.3 gives 0.42 and passes, x = z = 0.4 gives 0.57 and fails.
                EXPECT_LT(std::hypot(open[0], open[2]), 0.5f) << "the open lid stays in its cell";
                if (p.z == front) {
                    // Compares the opened front with the closed lid's back edge, so a lid that
                    // merely stands upright on its hinge is not enough.
                    EXPECT_GT(open[2], back) << "the front lies behind the body";
                }
            }
        }
    }
}

TEST_F(ContentMediaTest, TheSameNamesGiveTheSameBytes) {
    vx::content::WriteMazeMedia(Shipped(), dir_.path() / "first");
    vx::content::WriteMazeMedia(Shipped(), dir_.path() / "second");
    // Both the names and the contents are compared, as the map holds file bytes by upper-cased
    // name.
    const auto first = FolderFiles(dir_.path() / "first");
    EXPECT_EQ(first, FolderFiles(dir_.path() / "second"));
    // The name lists and the writer have to agree: a file written but not listed, or listed but
    // not written, changes the total.
    EXPECT_EQ(first.size(), vx::content::TextureFileNames(Shipped()).size() +
                                vx::content::ModelFileNames(Shipped()).size());
    const auto a = FileBytes(vx::content::WriteSoundArchive(Shipped(), dir_.path() / "one"));
    const auto b = FileBytes(vx::content::WriteSoundArchive(Shipped(), dir_.path() / "two"));
    // FileBytes gives an empty vector for a file it cannot open, and two of those would compare
    // equal.
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    // Different names are different pictures.
    EXPECT_NE(vx::content::DrawnTexture("figure_mf01.png"), vx::content::DrawnTexture("figure_mf02.png"));
}

// The box of a figure's opaque pixels: a kind looks like what its description says, a rat low and
// long on the floor, a humanoid upright, a wisp floating clear of the floor.
struct FigureLook {
    const char* monster; // the kind's name in the monster table
    const char* texture; // its figure's file as the maze tables name it
    bool wide;           // wider than tall (a four-legged or crawling animal)
    bool onFloor;        // reaches the picture's bottom rows
};

// Joins the picture set-up of ContentMediaTest with a row of the list below, so each figure runs
// as a test of its own with a fresh registry.
class FigureLooks : public ContentMediaTest, public ::testing::WithParamInterface<FigureLook> {};

// Draws one figure, loads it back through the renderer's loader and measures the box around its
// opaque pixels, then compares the shape and position of that box with the row.
TEST_P(FigureLooks, AKindLooksLikeItsDescription) {
    const FigureLook& look = GetParam();
    const auto folder = dir_.path() / "figures";
    std::filesystem::create_directories(folder);
    const auto bytes = vx::content::DrawnTexture(look.texture);
    {
        // The stream lives in a block of its own so that it is flushed and closed before the
        // loader opens the file.
        std::ofstream out(folder / look.texture, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    auto where = vxv::MakeRef<vxv::DirectoryFolder>(folder.string());
    vxv::ImageSurface surface;
    ASSERT_TRUE(vxv::LoadPictureByName(look.texture, surface, where));
    // The box starts inside out, right below left. The first opaque pixel sets all four sides;
    // with no such pixel right stays -1 and left 64, which the check after the loops catches.
    int left = 64, right = -1, top = 64, bottom = -1;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if (surface.GetPixelRaw(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)) >> 24 >
                128) {
                // Pixels with alpha of 128 or less do not widen the box, so a faint edge does not
                // decide the shape.
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, left) << "the figure is drawn";
    // Both ends belong to the box, hence the 1: columns 10 to 53 are 44 pixels wide.
    const int width = right - left + 1, height = bottom - top + 1;
    // A box as wide as it is tall does not count as wide.
    EXPECT_EQ(width > height, look.wide) << width << " x " << height;
    // Rows count from the top, so 60 to 63 are the lowest four of the 64; a figure that ends
    // higher up floats.
    EXPECT_EQ(bottom >= 60, look.onFloor) << "lowest row " << bottom;
    // The shipped tables give the kind this figure.
    bool found = false;
    // The table's name goes through TextureFileName first, because the rows here hold the name of
    // the written .vxt file and not the spelling of the table.
    for (const auto& texture : Shipped().dungeon.textures.textures)
        found = found || vx::content::TextureFileName(texture.firstFile) == look.texture;
    EXPECT_TRUE(found) << "the maze tables name " << look.texture;
}

// The rows cover all four pairings of the two flags; the eel is the one that is wide and clear of
// the floor.
INSTANTIATE_TEST_SUITE_P(Shipped, FigureLooks,
                         ::testing::Values(FigureLook{"Tunnel Rat", "figure_vermin_mf01.vxt", true, true},
                                           FigureLook{"Acid Slug", "figure_crawler_mf03.vxt", true, true},
                                           FigureLook{"Grubkin Scavenger", "figure_mf05.vxt", false, true},
                                           FigureLook{"Marsh Hound", "figure_beast_mf12.vxt", true, true},
                                           FigureLook{"Cave Bear", "figure_beast_mf13.vxt", true, true},
                                           FigureLook{"Fire Wisp", "figure_wisp_mf15.vxt", false, false},
                                           FigureLook{"Storm Eel", "figure_serpent_mf18.vxt", true, false},
                                           FigureLook{"Outlaw Bandit", "figure_mf25.vxt", false, true},
                                           FigureLook{"Fire Drake", "figure_drake_mf30.vxt", true, true}),
                         [](const auto& param) {
                             std::string name = param.param.monster;
                             // GoogleTest does not take spaces in the name of a parameterized
                             // test, so "Tunnel Rat" becomes "TunnelRat". What remains must still
                             // be unique among the rows. The cast keeps isalnum away from negative
                             // char values, for which it is undefined.
                             std::erase_if(
                                 name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
                             return name;
                         });

TEST_F(ContentMediaTest, TheAutomapPicturesLoadThroughThePngReader) {
    const auto folder = dir_.path() / "automap";
    vx::content::WriteAutomapPictures(folder);
    auto where = vxv::MakeRef<vxv::DirectoryFolder>(folder.string());
    vxv::ImageSurface background, icons;
    ASSERT_TRUE(vxv::LoadPictureByName(vx::content::kAutomapBackground, background, where));
    ASSERT_TRUE(vxv::LoadPictureByName(vx::content::kAutomapIcons, icons, where));
    // Two 120-pixel tiles side by side; 16 icons of 15 pixels to a row, enough rows for all.
    EXPECT_EQ(background.width, 240u);
    EXPECT_EQ(background.height, 120u);
    EXPECT_EQ(icons.width, 240u);
    // Adding 15 before dividing rounds up to whole rows: 64 icons need 4 rows, 65 need 5.
    EXPECT_EQ(icons.height, 15u * ((vx::content::kAutomapIconCount + 15) / 16));
    // Finds an icon's box from its number, 16 to a row and 15 pixels each way, and returns the
    // alpha of the pixel at x, y inside it. Icon 17 starts at (15, 15), icon 64 at (0, 60).
    auto alpha = [&](int icon, int x, int y) {
        return icons.GetPixelRaw(static_cast<std::uint32_t>(15 * (icon % 16) + x),
                                 static_cast<std::uint32_t>(15 * (icon / 16) + y)) >>
               24;
    };
    // Icons 0 to 3 are the cursors; pixel (7, 7) is the exact centre of a 15-pixel box.
    for (int cursor = 0; cursor < 4; ++cursor) {
        SCOPED_TRACE(cursor);
        EXPECT_EQ(alpha(cursor, 0, 0), 0u) << "the cursor's corner is see-through";
        EXPECT_EQ(alpha(cursor, 7, 7), 255u) << "its middle is drawn";
    }
    // Unlike a cursor, the floor has to be opaque right into its corner, or the background would
    // show at the edges of the cell.
    EXPECT_EQ(alpha(64, 0, 0), 255u) << "the default floor covers its box";
    EXPECT_EQ(vx::content::AutomapIcons(), vx::content::AutomapIcons());
}

TEST_F(ContentMediaTest, TheTextAreaFontLoadsAsTheRendererMeasuresItsGlyphs) {
    vx::content::WriteFontTextures(dir_.path() / "fonts");
    auto where = vxv::MakeRef<vxv::DirectoryFolder>((dir_.path() / "fonts").string());
    // The name the dungeon window gives its text areas, found as the font loader finds it.
    auto source = where->OpenReader("FontArial8pt.vxt");
    ASSERT_TRUE(source);
    vxv::TextureImage image;
    // Read as a texture file and not through LoadPictureByName, because the glyphs are measured on
    // a frame of the texture.
    ASSERT_TRUE(vxv::ReadTextureFile(source, &image));
    ASSERT_EQ(image.frames.size(), 1u);
    std::vector<vxv::GlyphBox> boxes;
    // Fills boxes with one entry per character cell and returns the height of a text row.
    const int rowHeight = vxv::MeasureGlyphs(image.frames.front(), boxes);
    EXPECT_GE(rowHeight, 10);
    EXPECT_LE(rowHeight, 16);
    // 255 - 32 + 1 = 224. Asserted, because the lookup below indexes the boxes without a range
    // check.
    ASSERT_EQ(boxes.size(), 224u) << "every character from 32 to 255 has its cell";
    // Box 0 belongs to the space, character 32, so 'A' (65) is box 33. Going through unsigned char
    // keeps characters above 127 from turning into negative indices where char is signed.
    auto box = [&](char c) { return boxes[static_cast<std::size_t>(static_cast<unsigned char>(c) - 32)]; };
    EXPECT_EQ(box(' ').inkWidth, 0);
    // A space draws nothing but must still move the text on, or words would run together.
    EXPECT_GT(box(' ').cellWidth, 0);
    for (const char c : {'A', 'g', '0', '?'}) {
        SCOPED_TRACE(c);
        EXPECT_GT(box(c).inkWidth, 0);
        EXPECT_GT(box(c).inkHeight, 0);
    }
    EXPECT_GT(box('W').cellWidth, box('i').cellWidth) << "a proportional face";
    // The tail of the g may reach the end of the row but not pass it, or it would be cut off or
    // run into the glyphs below.
    EXPECT_LT(box('g').top + box('g').inkHeight, rowHeight + 1);
    EXPECT_EQ(vx::content::FontTextureBytes("Arial", 11), vx::content::FontTextureBytes("Arial", 11));
}

TEST_F(ContentMediaTest, EverySketchItemAndSpellHasAPictureTheBitmapReaderLoads) {
    const auto folder = dir_.path() / "pictures";
    vx::content::WriteBitmaps(Shipped(), folder);
    auto where = vxv::MakeRef<vxv::DirectoryFolder>(folder.string());
    // The names are put together from the tables here, not taken from BitmapFileNames, so that
    // list and the writer are tested against the tables themselves.
    std::vector<std::string> wanted;
    for (const auto& sketch : Shipped().sketches)
        wanted.push_back(sketch.BitmapName);
    // Blank entries of the item and spell tables name nothing; item row 0 is the empty hand,
    // spell row 0 the first spell.
    for (std::size_t i = 1; i < Shipped().items.ItemTable.size(); ++i)
        if (!Shipped().items.ItemTable[i].Name.empty())
            wanted.push_back(Shipped().items.ItemTable[i].Name + ".bmp");
    for (const auto& spell : Shipped().spells.SpellTable)
        if (!spell.Name.empty()) wanted.push_back("Rune " + spell.Name + ".bmp");
    // Guards the loop below against running over a list that is nearly empty.
    ASSERT_GT(wanted.size(), 100u);
    for (const std::string& name : wanted) {
        SCOPED_TRACE(name);
        auto source = where->OpenReader(name);
        ASSERT_TRUE(source);
        vxv::ImageSurface surface;
        ASSERT_TRUE(vxv::ReadBmpPicture(source, surface));
        EXPECT_EQ(surface.width, 48u);
        EXPECT_EQ(surface.height, 48u);
    }
    // Closes the other direction: the folder holds as many files as the list names, so a stray or
    // missing picture shows.
    EXPECT_EQ(vx::content::BitmapFileNames(Shipped()).size(), FolderFiles(folder).size());
}

// The wizard's arrows step through the sketches of the chosen race and sex: every race and
// sex has several, every sketch is its own picture, and the faces (the middle of the picture,
// without the wall behind) of different races or sexes differ.
TEST_F(ContentMediaTest, EveryRaceAndSexHasSeveralSketchesWithFacesOfTheirOwn) {
    const auto& system = Shipped();
    const auto folder = dir_.path() / "sketches";
    vx::content::WriteBitmaps(system, folder);
    // Takes the raw file, since whole pictures are compared byte by byte. A missing file gives an
    // empty vector, which the size check in the loop reports by name.
    auto bytesOf = [&](const std::string& name) {
        std::ifstream in(folder / name, std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
    };
    // Blue, green and red of a pixel of the 48 x 48 bottom-up file.
    auto face = [](const std::vector<std::uint8_t>& bmp) {
        // Collects the 24 rows by 16 columns in the middle, 1152 values. A row takes 48 * 3 = 144
        // bytes, a multiple of four and so without padding, and the last row comes first after the
        // 54 header bytes. The blue of pixel (16, 10) lies at 54 + 37 * 144 + 48 = 5430.
        std::vector<int> channels;
        for (int y = 10; y < 34; ++y)
            for (int x = 16; x < 32; ++x)
                for (int k = 0; k < 3; ++k)
                    channels.push_back(bmp.at(static_cast<std::size_t>(54 + (47 - y) * 144 + x * 3 + k)));
        return channels;
    };
    std::map<std::pair<int, int>, std::vector<std::vector<std::uint8_t>>> byRaceAndSex;
    std::set<std::vector<std::uint8_t>> distinct;
    for (const auto& sketch : system.sketches) {
        auto bytes = bytesOf(sketch.BitmapName);
        // 54 + 6912 = 6966 bytes. The fixed offsets used for the faces hold for this size alone,
        // so another size ends the test here.
        ASSERT_EQ(bytes.size(), 54u + 48u * 48u * 3u) << sketch.BitmapName;
        // The set takes a copy, which is why this comes before the bytes are moved into the map. A
        // failed insert means that an identical picture came earlier.
        EXPECT_TRUE(distinct.insert(bytes).second) << sketch.BitmapName << " is the same picture as another";
        byRaceAndSex[{sketch.Race, sketch.Sex}].push_back(std::move(bytes));
    }
    // Pairs without a sketch have no entry in the map, so a race that lacks one sex makes the
    // count fall short.
    EXPECT_EQ(byRaceAndSex.size(), static_cast<std::size_t>(system.core.RaceCount) * 2);
    std::vector<std::pair<std::pair<int, int>, std::vector<int>>> faces;
    for (const auto& [who, pictures] : byRaceAndSex) {
        EXPECT_GE(pictures.size(), 3u) << "race " << who.first << " sex " << who.second;
        // The first sketch of a race and sex stands for all of them in the comparison of faces.
        faces.emplace_back(who, face(pictures.front()));
    }
    // Starting b after a compares each two faces once and no face with itself.
    for (std::size_t a = 0; a < faces.size(); ++a)
        for (std::size_t b = a + 1; b < faces.size(); ++b) {
            // The absolute differences are summed and divided by the number of channels, so the
            // limit is an average: more than 6 steps of 255, or a sum above 6912 over the 1152
            // values.
            long difference = 0;
            for (std::size_t k = 0; k < faces[a].second.size(); ++k)
                difference += std::abs(faces[a].second[k] - faces[b].second[k]);
            EXPECT_GT(static_cast<double>(difference) / static_cast<double>(faces[a].second.size()), 6.0)
                << "race " << faces[a].first.first << " sex " << faces[a].first.second << " and race "
                << faces[b].first.first << " sex " << faces[b].first.second << " have the same face";
        }
}

TEST_F(ContentMediaTest, EveryMusicTrackTheMusicFileNamesIsWrittenAndPlays) {
    const auto tracks = vx::content::MusicTrackNumbers(Shipped());
    // Both lists must hold something, as an empty one would simply drop out of the loop below.
    ASSERT_FALSE(tracks.city.empty());
    ASSERT_FALSE(tracks.dungeon.empty());
    const auto folder = dir_.path() / "Music";
    vx::content::WriteMusicTracks(Shipped(), folder);
    for (const auto* list : {&tracks.city, &tracks.dungeon})
        for (int track : *list) {
            SCOPED_TRACE(track);
            vxs::PcmSound sound;
            std::string error;
            ASSERT_TRUE(
                vxs::ReadWav(FileBytes(folder / vx::content::MusicTrackFileName(track)), sound, error))
                << error;
            // Frames count per channel, so this asks for more than five seconds of music.
            EXPECT_GT(sound.Frames(), static_cast<std::size_t>(5 * vx::content::kSoundRate));
            EXPECT_GT(Peak(sound), 3000);
        }
    // The track number is padded to two digits.
    EXPECT_EQ(vx::content::MusicTrackFileName(7), "Track07.wav");
    // The same arguments give the same bytes, and another track number gives another piece.
    EXPECT_EQ(vx::content::SynthesizedTrack(2, true), vx::content::SynthesizedTrack(2, true));
    EXPECT_NE(vx::content::SynthesizedTrack(2, true), vx::content::SynthesizedTrack(3, true));
}

} // namespace
} // namespace contenttest
