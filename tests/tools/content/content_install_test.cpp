// The default system as a player gets it: packed by the content build, installed by the
// game's own install, and its sounds and music found and played by the sound library at the
// places the game's sound set-up and music player name.
#include "client/data/data_paths.hpp"
#include "client/data/system_list.hpp"
#include "client/presentation/cd_music.hpp"
#include "client/systems/system_install.hpp"
#include "platform/sound/vexmor_sound.hpp"
#include "tests/client/systems/lifecycle_fixture.hpp"
#include "tools/content/media_files.hpp"
#include "tools/content/system_builder.hpp"
#include "tools/content/system_writer.hpp"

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
