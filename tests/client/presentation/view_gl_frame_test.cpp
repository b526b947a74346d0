// The default game system's dungeon shown by the OpenGL driver (headless, EGL without a
// display) through the client's own binding of the renderer library: start, install and
// hand-over by the bridge, then frames drawn into the dungeon window's picture box.
#include "client/data/game_tables.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/settings.hpp"
#include "client/maze/dungeon_file.hpp"
#include "client/monsters/group_containers.hpp"
#include "client/startup/renderer_library.hpp"
#include "platform/forms/controls.hpp"
#include "platform/forms/form.hpp"
#include "platform/forms/input.hpp"
#include "tests/client/presentation/view_bridge_fixture.hpp"
#include "tests/support/temp_dir.hpp"
#include "tools/content/media_files.hpp"
#include "tools/content/system_builder.hpp"

#include <algorithm>
#include <set>

namespace vxtest {
namespace {

std::vector<std::string>& LibraryBoxes() {
    static std::vector<std::string> boxes;
    return boxes;
}

void CollectBox(const char* text, const char*) {
    LibraryBoxes().emplace_back(text ? text : "");
}

const vx::content::GameSystem& Shipped() {
    static const vx::content::GameSystem system = vx::content::BuildGameSystem(VEXMOR_CONTENT_DIR);
    return system;
}

// The resource set-up of an installed system, reduced to the folder the content build
// writes the maze's textures and models into.
class MediaServices : public ScriptedServices {
  public:
    HWND view = 0;
    std::filesystem::path media;
    bool RegisterResources() override {
        vx::RendererHooks& r = vx::RendererLibrary();
        return r.VXVSetTextureDir(media.string()) == 1 && r.VXVSetObjectDir(media.string()) == 1 &&
               r.VXVSetBitmapDir(media.string()) == 1;
    }
    HWND MazeWindowHandle() override { return view; }
    HWND AutomapWindowHandle() override { return 0; }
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
        vx::Subsystems().renderer = &vx::RendererLibrary();
        services_.media = media_.path();
        vx::SetViewBridgeServices(&services_);
        auto sink = reinterpret_cast<void (*)(void (*)(const char*, const char*))>(
            vx::RendererExport("VXVSetErrorBoxSink"));
        ASSERT_NE(sink, nullptr) << vx::RendererLibraryPath();
        sink(&CollectBox);
        ASSERT_EQ(vx::RendererLibrary().VXVPreInit(), 1); // as loading a game system does
    }
    void TearDown() override {
        vx::DeInitializeViewport();
        if (auto sink = reinterpret_cast<void (*)(void (*)(const char*, const char*))>(
                vx::RendererExport("VXVSetErrorBoxSink")))
            sink(nullptr);
        form_.Unload();
        ViewBridgeTest::TearDown();
    }
    forms::Form form_{"frmDungeonMain"};
    forms::PictureBox box_{form_, "picMazeWindow"};
    MediaServices services_;
    TempDir media_;
};

TEST_F(GlDungeonFrame, TheDefaultDungeonIsHandedOverAndShownWithItsWalls) {
    const vx::content::GameSystem& system = Shipped();
    vx::content::WriteMazeMedia(system, media_.path());
    form_.SetBorderStyle(forms::vbBSNone);
    form_.Move(0, 0, 4800, 3600);
    box_.SetScaleMode(forms::vbPixels);
    box_.SetBorderStyle(0);
    box_.Move(0, 0, 240 * forms::TwipsPerPixel, 180 * forms::TwipsPerPixel);
    form_.Show();
    services_.view = box_.hWnd();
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
    // At the entrance, facing south: open to the next cell, whose far side is the outer wall.
    PlaceLeader(2, 2, 1, 3);
    auto cell = [](std::int16_t row) -> const vx::DungeonCell& {
        return vx::Maze().dungeon.cells[static_cast<std::size_t>(vx::QVCurrentDataPosition(2, row, 1))];
    };
    ASSERT_EQ(cell(2).words[vx::WordSouth], 0);
    ASSERT_GT(cell(1).words[vx::WordSouth], 0);

    // A chest in the next cell, as a group's treasure stands.
    vx::MazeObject chest;
    chest.kind = vx::kChestObjectKind;
    const std::int32_t chestId = PutObject(2, 1, 1, chest, false);

    ASSERT_TRUE(vx::QVInitializeDungeon()) << testing::PrintToString(services_.calls);
    ASSERT_TRUE(vx::ViewBridge().DungeonRegistered);
    EXPECT_NE(vx::Maze().playSet.objects[static_cast<std::size_t>(chestId)].handle, 0);
    // Every particle definition found its textures and was taken by the renderer.
    ASSERT_EQ(tables.ParticleHandleTable.size(), tables.ParticleDefTable.size());
    for (std::size_t i = 0; i < tables.ParticleHandleTable.size(); ++i)
        EXPECT_NE(tables.ParticleHandleTable[i], 0) << tables.ParticleDefTable[i].Name;
    vx::SetCameraView();
    vx::RendererHooks& library = vx::RendererLibrary();
    library.VXVRenderPriority(1);
    reinterpret_cast<int (*)()>(vx::RendererExport("VXVInstantaneous"))(); // no glide from the start
    for (int i = 0; i < 3; ++i)
        library.VXVIdle();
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
    EXPECT_TRUE(LibraryBoxes().empty()) << testing::PrintToString(LibraryBoxes());
    EXPECT_TRUE(services_.Calls("box ").empty()) << testing::PrintToString(services_.Calls("box "));
}

} // namespace
} // namespace vxtest
