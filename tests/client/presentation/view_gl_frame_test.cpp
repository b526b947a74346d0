// The default game system's dungeon shown by the OpenGL driver (headless, EGL without a
// display) through the client's own binding of the renderer library: start, install and
// hand-over by the bridge, then frames drawn into the dungeon window's picture box.
#include "client/data/game_tables.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/settings.hpp"
#include "client/maze/dungeon_file.hpp"
#include "client/monsters/group_containers.hpp"
#include "client/rules/monster_record.hpp"
#include "client/startup/renderer_library.hpp"
#include "platform/forms/controls.hpp"
#include "platform/forms/form.hpp"
#include "platform/forms/input.hpp"
#include "tests/client/presentation/view_bridge_fixture.hpp"
#include "tests/support/renderer_library_slots.hpp"
#include "tests/support/temp_dir.hpp"
#include "tools/content/automap_pictures.hpp"
#include "tools/content/media_files.hpp"
#include "tools/content/system_builder.hpp"

#include <algorithm>
#include <set>

namespace vxtest {
namespace {

const vx::content::GameSystem& Shipped() {
    static const vx::content::GameSystem system = vx::content::BuildGameSystem(VEXMOR_CONTENT_DIR);
    return system;
}

// The bridge's services with the test form's maze and automap windows.
class MediaServices : public ScriptedServices {
  public:
    HWND view = 0;
    HWND automap = 0;
    HWND MazeWindowHandle() override { return view; }
    HWND AutomapWindowHandle() override { return automap; }
};

struct Region {
    int lit = 0;                   // pixels that are not the clear colour
    std::set<std::uint32_t> tones; // distinct colours
    double red = 0, green = 0, blue = 0;
};

Region Look(const forms::Picture& shot, int x0, int y0, int x1, int y1) {
    Region r;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const std::uint32_t p = shot.Pixel(x, y) & 0xFFFFFF;
            r.lit += p != 0;
            r.tones.insert(p);
            r.red += p >> 16 & 0xFF;
            r.green += p >> 8 & 0xFF;
            r.blue += p & 0xFF;
            ++n;
        }
    r.red /= n;
    r.green /= n;
    r.blue /= n;
    return r;
}

class GlDungeonFrame : public ViewBridgeTest {
  protected:
    void SetUp() override {
        ViewBridgeTest::SetUp();
        LibraryBoxes().clear();
        // An installed system's folder: the resource set-up mounts its Resource folder.
        vx::Folders() = vx::DataFolders{media_.folder(), "Vexmor/"};
        vx::InstallService<vx::ViewBridgeServices>(&services_);
        auto sink = reinterpret_cast<void (*)(void (*)(const char*, const char*))>(
            vx::RendererExport("VXVSetErrorBoxSink"));
        ASSERT_NE(sink, nullptr) << vx::RendererLibraryPath();
        sink(&CollectBox);
        ASSERT_EQ(vx::RendererLibrary().view.VXVPreInit(), 1); // as loading a game system does
    }
    void TearDown() override {
        vx::DeInitializeViewport();
        if (auto sink = reinterpret_cast<void (*)(void (*)(const char*, const char*))>(
                vx::RendererExport("VXVSetErrorBoxSink")))
            sink(nullptr);
        form_.Unload();
        ViewBridgeTest::TearDown();
    }
    // The shipped system's maze media written where the resource set-up mounts them, its
    // dungeon, object kinds, textures and particle tables loaded, and the maze window shown
    // (with the automap window beside it when asked).
    void LoadShippedDungeon(bool withAutomap) {
        const vx::content::GameSystem& system = Shipped();
        vx::content::WriteMazeMedia(system, Resource());
        form_.SetBorderStyle(forms::vbBSNone);
        form_.Move(0, 0, 6000, 3600);
        box_.SetScaleMode(forms::vbPixels);
        box_.SetBorderStyle(0);
        box_.Move(0, 0, 240 * forms::TwipsPerPixel, 180 * forms::TwipsPerPixel);
        if (withAutomap) {
            vx::content::WriteAutomapPictures(Resource());
            automap_.SetScaleMode(forms::vbPixels);
            automap_.SetBorderStyle(0);
            automap_.Move(240 * forms::TwipsPerPixel, 0, 150 * forms::TwipsPerPixel,
                          150 * forms::TwipsPerPixel);
        } else {
            automap_.SetVisible(false);
        }
        form_.Show();
        services_.view = box_.hWnd();
        services_.automap = withAutomap ? automap_.hWnd() : 0;
        services_.firstLoad = "True";
        vx::Settings().GraphicsMode = "GraphOGL";
        vx::Settings().NoFullScreen = true;

        vx::Maze().dungeon = system.dungeon.dungeon;
        vx::Maze().baseSet = system.dungeon.baseSet;
        vx::Maze().playSet = vx::EmptyObjectSet(system.dungeon.dungeon.header);
        vx::Maze().objectKinds = system.dungeon.objectKinds;
        vx::Maze().textures = system.dungeon.textures;
        vx::CoreTables& tables = vx::Tables().data;
        tables.ParticleDefTable = system.core.ParticleDefTable;
        tables.MasterParticleTable = system.core.MasterParticleTable;
        tables.ParticleLinkTable = system.core.ParticleLinkTable;
        tables.ParticleHandleTable = system.core.ParticleHandleTable;
    }
    static const vx::DungeonCell& CellAt(std::int16_t column, std::int16_t row) {
        return vx::Maze().dungeon.cells[static_cast<std::size_t>(vx::QVCurrentDataPosition(column, row, 1))];
    }
    // Hands the dungeon over and starts the view, the camera where the leader stands.
    void EnterDungeon() {
        // The torch's flicker and the particles draw on the library's own random numbers,
        // seeded from the clock at load: a fixed seed draws the same frames each run.
        auto seed = reinterpret_cast<void (*)(std::uint32_t)>(vx::RendererExport("VXVSeedRandom"));
        ASSERT_NE(seed, nullptr);
        seed(1);
        ASSERT_TRUE(vx::QVInitializeDungeon()) << testing::PrintToString(services_.calls);
        ASSERT_TRUE(vx::ViewBridge().DungeonRegistered);
        vx::SetCameraView();
        vx::RendererLibrary().view.VXVRenderPriority(1);
        reinterpret_cast<int (*)()>(vx::RendererExport("VXVInstantaneous"))(); // no glide from the start
    }
    void ExpectNoErrorBox() {
        EXPECT_TRUE(LibraryBoxes().empty()) << testing::PrintToString(LibraryBoxes());
        EXPECT_TRUE(services_.Calls("box ").empty()) << testing::PrintToString(services_.Calls("box "));
    }
    vxtest::ScopedRendererLibrary librarySlot_{vx::RendererLibrary()};
    forms::Form form_{"frmDungeonMain"};
    forms::PictureBox box_{form_, "picMazeWindow"};
    forms::PictureBox automap_{form_, "picAutomap"};
    std::filesystem::path Resource() const {
        const auto folder = media_.path() / "Vexmor" / "Resource";
        std::filesystem::create_directories(folder);
        return folder;
    }
    MediaServices services_;
    TempDir media_;
};

TEST_F(GlDungeonFrame, TheDefaultDungeonIsHandedOverAndShownWithItsWalls) {
    LoadShippedDungeon(false);
    vx::CoreTables& tables = vx::Tables().data;
    // At the entrance, facing south: open to the next cell, whose far side is the outer wall.
    PlaceLeader(2, 2, 1, 3);
    ASSERT_EQ(CellAt(2, 2).words[vx::WordSouth], 0);
    ASSERT_GT(CellAt(2, 1).words[vx::WordSouth], 0);

    // A chest in the next cell, as a group's treasure stands.
    vx::MazeObject chest;
    chest.kind = vx::kChestObjectKind;
    const std::int32_t chestId = PutObject(2, 1, 1, chest, false);

    ASSERT_NO_FATAL_FAILURE(EnterDungeon());
    EXPECT_NE(vx::Maze().playSet.objects[static_cast<std::size_t>(chestId)].handle, 0);
    // Every particle definition found its textures and was taken by the renderer.
    ASSERT_EQ(tables.ParticleHandleTable.size(), tables.ParticleDefTable.size());
    for (std::size_t i = 0; i < tables.ParticleHandleTable.size(); ++i)
        EXPECT_NE(tables.ParticleHandleTable[i], 0) << tables.ParticleDefTable[i].Name;
    vx::RendererLibraryExports& library = vx::RendererLibrary();
    for (int i = 0; i < 3; ++i)
        library.view.VXVIdle();
    forms::DoEvents();
    const forms::Picture shot = forms::input::Snapshot(box_);
    forms::input::SaveScreenshot(box_, "gl_default_dungeon_entrance");
    ASSERT_EQ(shot.Width(), 240);
    ASSERT_EQ(shot.Height(), 180);

    // No light is set but the party's torch: the wall ahead fills the middle of the frame
    // with its texture, the chest stands below it, the floor and the ceiling are drawn too,
    // the floor in colours of its own.
    const Region wall = Look(shot, 90, 60, 150, 95);
    const Region box = Look(shot, 100, 120, 140, 150);
    const Region ceiling = Look(shot, 90, 2, 150, 14);
    const Region floor = Look(shot, 90, 166, 150, 178);
    EXPECT_EQ(wall.lit, 60 * 35);
    EXPECT_GT(wall.tones.size(), 20u) << "a textured wall, not a flat colour";
    EXPECT_GT(ceiling.lit, 0);
    EXPECT_GT(floor.lit, 60 * 12 * 9 / 10);
    EXPECT_GT(box.red - box.blue, 40.0) << "the chest's wood stands on the floor ahead";
    auto apart = [](const Region& a, const Region& b) {
        return std::abs(a.red - b.red) + std::abs(a.green - b.green) + std::abs(a.blue - b.blue);
    };
    EXPECT_GT(apart(wall, floor), 6.0) << wall.red << "," << wall.green << "," << wall.blue << " against "
                                       << floor.red << "," << floor.green << "," << floor.blue;
    ExpectNoErrorBox();
}

// The client starts the renderer full screen unless told not to. No display mode is switched
// here: the view window shows the frame a windowed start shows, drawn at the window's own size,
// not a frame of the mode's size shrunk into it (whose neighbouring colours the window's default
// stretch mode ANDs into contour lines and dark text).
TEST_F(GlDungeonFrame, AFullScreenStartShowsTheFrameOfAWindowedStart) {
    LoadShippedDungeon(false);
    PlaceLeader(2, 2, 1, 3);
    auto fps = reinterpret_cast<int (*)(float)>(vx::RendererExport("VXVSetFpsOverride"));
    ASSERT_NE(fps, nullptr);
    std::vector<forms::Picture> shots;
    for (const bool windowed : {true, false}) {
        vx::Settings().NoFullScreen = windowed;
        ASSERT_NO_FATAL_FAILURE(EnterDungeon());
        EXPECT_EQ(vx::Flags().FullScreenActive, !windowed);
        ASSERT_EQ(fps(20.0f), 1); // the same view time in both
        for (int i = 0; i < 3; ++i)
            vx::RendererLibrary().view.VXVIdle();
        forms::DoEvents();
        shots.push_back(forms::input::Snapshot(box_));
        forms::input::SaveScreenshot(box_, windowed ? "gl_entrance_windowed" : "gl_entrance_full_screen");
        vx::DeInitializeViewport();
    }
    ASSERT_EQ(shots[1].Width(), 240);
    ASSERT_EQ(shots[1].Height(), 180);
    int apart = 0;
    for (int y = 0; y < 180; ++y)
        for (int x = 0; x < 240; ++x) {
            const std::uint32_t a = shots[0].Pixel(x, y), b = shots[1].Pixel(x, y);
            for (int shift : {0, 8, 16})
                if (std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)) >
                    24) {
                    ++apart;
                    break;
                }
        }
    EXPECT_LT(apart, 240 * 180 / 100) << "pixels unlike the windowed frame";
    ExpectNoErrorBox();
}

// Down a corridor of the first level to a door: a chest in the first cell, a monster's figure
// in the second, a portal's swirl started with the dungeon between them, the automap beside.
// The view's clock runs at a fixed frame rate, so the effect has run the same time in every run.
TEST_F(GlDungeonFrame, ADoorAMonsterAChestARunningEffectAndTheAutomap) {
    LoadShippedDungeon(true);
    const vx::content::GameSystem& system = Shipped();
    // Facing east from column 11 of row 4: open to columns 12 and 13, then the door.
    PlaceLeader(11, 4, 1, 2);
    ASSERT_EQ(CellAt(11, 4).words[vx::WordEast], 0);
    ASSERT_EQ(CellAt(12, 4).words[vx::WordEast], 0);
    const auto doorKind = static_cast<std::size_t>(CellAt(13, 4).words[vx::WordEast]);
    ASSERT_GT(doorKind, 0u);
    ASSERT_NE(system.dungeon.textures.wallKinds.at(doorKind).door, 0) << "a door closes the corridor";

    vx::MazeObject chest;
    chest.kind = vx::kChestObjectKind;
    chest.offsetZ = 0.25f;
    const std::int32_t chestId = PutObject(12, 4, 1, chest, false);
    // A dungeon emitter: kind -(effect + 1), started with the dungeon, running on.
    const auto& effects = system.core.MasterParticleTable;
    const auto portal =
        std::find_if(effects.begin(), effects.end(), [](const auto& m) { return m.Id == "PORTAL"; });
    ASSERT_NE(portal, effects.end());
    vx::MazeObject swirl;
    swirl.kind = static_cast<std::int16_t>(-(portal - effects.begin()) - 1);
    swirl.scale = -1;
    swirl.offsetX = 0.5f; // on the line between the chest and the monster
    PutObject(12, 4, 1, swirl, false);

    ASSERT_NO_FATAL_FAILURE(EnterDungeon());
    EXPECT_NE(vx::Maze().playSet.objects[static_cast<std::size_t>(chestId)].handle, 0);
    vx::RendererLibraryExports& library = vx::RendererLibrary();
    // The first monster kind's figure, placed as the monster code places a group's figures:
    // the definition of its figure texture's object kind, drawn with that texture.
    const vx::MonsterRecord monster = vx::MonsterRecordOf(system.monsters.MonsterTable.at(0));
    const vx::Texture& figure = system.dungeon.textures.textures.at(static_cast<std::size_t>(monster.Figure));
    ASSERT_GT(figure.figureObjectKind, 0);
    const auto definition = static_cast<std::uint32_t>(
        vx::Maze().objectKinds.defHandles.at(static_cast<std::size_t>(figure.figureObjectKind)));
    const std::uint32_t figureObject =
        library.objects.VXVAddObject(vxv::Location{12, 0, 2.75f, 0, 0, 0}, definition, 0);
    ASSERT_NE(figureObject, 0u);
    ASSERT_NE(
        library.objects.VXVSetObjectTextureOverride(static_cast<std::int32_t>(figureObject), figure.number),
        0);
    // The party's cell in the middle of the automap, as entering a cell does.
    const vxv::Point3i at{10, 0, 3};
    library.windows.VXVSetAutomapCursor(-1);
    library.windows.VXVSetAutomapPos(&at);

    auto fps = reinterpret_cast<int (*)(float)>(vx::RendererExport("VXVSetFpsOverride"));
    ASSERT_NE(fps, nullptr);
    ASSERT_EQ(fps(20.0f), 1);
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i)
            library.view.VXVIdle();
        forms::DoEvents();
    };
    frames(20); // one second of the view's time
    const forms::Picture early = forms::input::Snapshot(box_);
    frames(20); // and one more
    const forms::Picture shot = forms::input::Snapshot(box_);
    forms::input::SaveScreenshot(box_, "gl_default_dungeon_corridor");
    const forms::Picture map = forms::input::Snapshot(automap_);
    forms::input::SaveScreenshot(automap_, "gl_default_dungeon_automap");
    ASSERT_EQ(shot.Width(), 240);
    ASSERT_EQ(shot.Height(), 180);
    ASSERT_GT(map.Width(), 0);

    // The door closes the corridor in wood, unlike the stone walls beside it (counted by pixels:
    // the swirl's motes may drift in front of it); the chest's wood stands in front on the left.
    auto woodShare = [&](int x0, int y0, int x1, int y1) {
        int wood = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const std::uint32_t p = shot.Pixel(x, y);
                wood += (p & 0xFF) * 20 < (p >> 16 & 0xFF) * 9; // blue below 0.45 of red
            }
        return static_cast<double>(wood) / ((x1 - x0) * (y1 - y0));
    };
    EXPECT_GT(woodShare(99, 70, 104, 100), 0.6);
    EXPECT_LT(woodShare(200, 40, 238, 120), 0.2);
    const Region box = Look(shot, 65, 132, 98, 162); // the chest's front
    EXPECT_GT(box.red - box.blue, 40.0);
    // The monster's figure (the first kind's, a rat, low on the floor) stands on the right: where
    // it stood, the door and the floor show once it is gone.
    const Region monsterArea = Look(shot, 118, 97, 146, 113);
    ASSERT_EQ(library.objects.VXVRemoveObject(figureObject), 1);
    frames(1);
    const Region monsterGone = Look(forms::input::Snapshot(box_), 118, 97, 146, 113);
    EXPECT_GT(monsterArea.tones.size(), 100u) << "a drawn figure, not a flat colour";
    EXPECT_GT(monsterArea.red - monsterGone.red, 15.0);
    // The swirl's blue motes: there after a second, there a second later, and moved on.
    auto blueMotes = [](const forms::Picture& picture) {
        std::set<std::pair<int, int>> motes;
        for (int y = 0; y < picture.Height(); ++y)
            for (int x = 0; x < picture.Width(); ++x) {
                const std::uint32_t p = picture.Pixel(x, y);
                if (static_cast<int>(p & 0xFF) > static_cast<int>(p >> 16 & 0xFF) + 30) motes.insert({x, y});
            }
        return motes;
    };
    const auto before = blueMotes(early), after = blueMotes(shot);
    EXPECT_GE(before.size(), 5u);
    EXPECT_GE(after.size(), 20u);
    EXPECT_GE(std::count_if(after.begin(), after.end(), [&](const auto& m) { return !before.contains(m); }),
              10);
    // The automap: the cells the party has seen, round it in the middle, lighter than the
    // unexplored ground in the corner.
    const Region explored = Look(map, 60, 45, 115, 85);
    const Region unexplored = Look(map, 0, 0, 40, 40);
    EXPECT_GT(explored.red - unexplored.red, 30.0);
    EXPECT_GT(explored.tones.size(), unexplored.tones.size());
    ExpectNoErrorBox();
}

} // namespace
} // namespace vxtest
