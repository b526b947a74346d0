// The default system as a player gets it: packed by the content build, installed by the
// game's own install; its textures, models and bitmaps found by the renderer's readers in the
// folders the resource set-up mounts, its sounds and music played by the sound library at the
// places the game's sound set-up and music player name.
#include "client/data/data_paths.hpp"
#include "client/data/system_list.hpp"
#include "client/presentation/cd_music.hpp"
#include "client/systems/system_install.hpp"
#include "platform/sound/vexmor_sound.hpp"
#include "tests/client/systems/lifecycle_fixture.hpp"
#include "tools/content/automap_pictures.hpp"
#include "tools/content/interface_pictures.hpp"
#include "tools/content/media_files.hpp"
#include "tools/content/system_builder.hpp"
#include "tools/content/system_writer.hpp"
#include "view/assets/object_file.hpp"
#include "view/imaging/image_surface.hpp"
#include "view/imaging/picture_loading.hpp"
#include "view/resources/byte_streams.hpp"
#include "view/resources/resource_folder.hpp"

#include <algorithm>
#include <cmath>

namespace {

namespace fs = std::filesystem;
constexpr int kRate = 22050;

const vx::content::GameSystem& Shipped() {
    static const vx::content::GameSystem system = vx::content::BuildGameSystem(VEXMOR_CONTENT_DIR);
    return system;
}

double MusicEnergy(int frames) {
    std::vector<float> out(static_cast<std::size_t>(2 * frames));
    EXPECT_EQ(VXSTestRenderMusic(out.data(), frames), 1);
    double total = 0;
    for (float v : out)
        total += std::abs(v);
    return total;
}

class InstalledDefaultSystem : public vxtest::LifecycleTest {
  protected:
    void SetUp() override {
        LifecycleTest::SetUp();
        VXSTestLoopback(kRate);
        ASSERT_EQ(VXSInit(0), 1);
        VXSSetSoundDir("");
    }
    void TearDown() override {
        VXSCdStop();
        VXSDone();
        VXSSetSoundDir("");
        VXSTestLoopback(0);
        LifecycleTest::TearDown();
    }
    // The content build's packed file, written once for the suite.
    static const fs::path& Packed() {
        static vxtest::TempDir work;
        static const fs::path packed = [] {
            const vx::SystemState saved = vx::System();
            auto path = vx::content::WritePackedSystem(Shipped(), work.path());
            vx::System() = saved;
            vx::SetLoadedSystemHeader(saved.LoadedSystemHeader);
            return path;
        }();
        return packed;
    }
    // Installed as the first run installs it.
    void Install() {
        fs::copy_file(Packed(), SystemFolder() + "VEXMOR.VXI");
        ASSERT_EQ(vx::sysInstallSystem(SystemFolder() + "VEXMOR.VXI", true), 0);
        ASSERT_TRUE(vb::FileExists(Live(vx::kSystemHeaderFile))) << "unpacked names are found in any case";
    }
};

// The folders the resource set-up mounts with one call ("VXVSetTextureDir", ...), opened
// by the renderer's resource folders in the order mounted.
std::vector<vxv::RefHandle<vxv::ResourceFolder>> Mounted(const std::vector<std::string>& calls,
                                                         const std::string& call) {
    std::vector<vxv::RefHandle<vxv::ResourceFolder>> folders;
    for (const auto& line : calls)
        if (line.starts_with(call + " ") && line.size() > call.size() + 1)
            if (auto folder = vxv::OpenResourceFolder(line.substr(call.size() + 1)))
                folders.push_back(folder);
    return folders;
}

TEST_F(InstalledDefaultSystem, TexturesModelsAndBitmapsLoadFromTheFoldersTheResourceSetUpMounts) {
    ASSERT_NO_FATAL_FAILURE(Install());
    ASSERT_TRUE(vx::sysRegisterResources());
    vxv::ClearImageFileKinds();
    vxv::RegisterStandardPictureKinds();
    const auto textures = Mounted(calls, "VXVSetTextureDir");
    const auto objects = Mounted(calls, "VXVSetObjectDir");
    const auto bitmaps = Mounted(calls, "VXVSetBitmapDir");
    ASSERT_FALSE(textures.empty());
    ASSERT_FALSE(objects.empty());
    ASSERT_FALSE(bitmaps.empty());
    auto loads = [](const auto& folders, const std::string& name) {
        return std::any_of(folders.begin(), folders.end(), [&](const auto& folder) {
            vxv::ImageSurface surface;
            return vxv::LoadPictureByName(name, surface, folder) && surface.width > 0;
        });
    };
    for (const auto& texture : Shipped().dungeon.textures.textures)
        for (const std::string* name : {&texture.firstFile, &texture.secondFile})
            if (!name->empty()) {
                EXPECT_TRUE(loads(textures, *name)) << *name;
            }
    for (const auto& name : vx::content::BitmapFileNames(Shipped()))
        EXPECT_TRUE(loads(bitmaps, name)) << name;
    for (const char* name : {vx::content::kAutomapBackground, vx::content::kAutomapIcons})
        EXPECT_TRUE(loads(bitmaps, name)) << name;
    for (const auto& font : vx::content::kTextAreaFonts)
        EXPECT_TRUE(loads(textures, font.name)) << font.name;
    const auto models = vx::content::ModelFileNames(Shipped());
    ASSERT_FALSE(models.empty());
    for (const auto& name : models) {
        SCOPED_TRACE(name);
        vxv::RefHandle<vxv::ByteSource> source;
        for (const auto& folder : objects)
            if (!source) source = folder->OpenReader(name);
        ASSERT_TRUE(source);
        vxv::VxoModel model;
        float version = 0;
        std::string error;
        EXPECT_EQ(vxv::DecodeObjectFile(*source, model, version, error), vxv::VxoReadResult::Ok) << error;
    }
    vxv::ClearImageFileKinds();
}

TEST_F(InstalledDefaultSystem, EverySoundLoadsFromTheSystemsResourceFolder) {
    ASSERT_NO_FATAL_FAILURE(Install());
    EXPECT_TRUE(vb::FileExists(Live(std::string("Resource/") + vx::content::kSoundArchive)));
    // The place the sound set-up gives the library for the loaded system.
    ASSERT_EQ(VXSSetSoundDir(vx::sysGetFileName("VEXMORSoundFX/", "Resource/").c_str()), 1);
    const auto names = vx::content::SoundFileNames(Shipped());
    ASSERT_FALSE(names.empty());
    for (const auto& name : names)
        EXPECT_GT(VXSLoadWAVFile(name.c_str()), 0) << name;
}

TEST_F(InstalledDefaultSystem, EveryMusicTrackPlaysFromTheSystemsMusicPlace) {
    ASSERT_NO_FATAL_FAILURE(Install());
    // The music player is told the system's Music folder, as the music file's reader tells it.
    ASSERT_EQ(VXSCdSetFolder(vx::sysGetFileName("", vx::kMusicFolder).c_str()), 1);
    VXSCdSetVolume(127);
    const auto tracks = vx::content::MusicTrackNumbers(Shipped());
    ASSERT_FALSE(tracks.city.empty());
    ASSERT_FALSE(tracks.dungeon.empty());
    for (const auto* list : {&tracks.city, &tracks.dungeon})
        for (const int track : *list) {
            ASSERT_EQ(VXSCdPlayTrack(track), 1) << track;
            EXPECT_GT(MusicEnergy(kRate / 5), 1.0) << "track " << track << " is silent";
            VXSCdStop();
        }
}

} // namespace
