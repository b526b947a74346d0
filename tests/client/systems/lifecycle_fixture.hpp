// A fixture for the game system's life cycle: a throw-away System folder and registry, every
// program-wide state reset, the game's boxes answered from a script, reports collected, and
// the renderer library's packing exports standing in for the renderer.
#pragma once

#include "client/data/data_paths.hpp"
#include "client/data/game_tables.hpp"
#include "client/data/system_state.hpp"
#include "client/foundation/client_hooks.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/game_state.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/settings.hpp"
#include "client/maze/maze_state.hpp"
#include "client/records/bounty_files.hpp"
#include "client/records/records_file_checks.hpp"
#include "client/records/story_news.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rules_tables.hpp"
#include "client/systems/lifecycle_state.hpp"
#include "client/systems/system_load.hpp"
#include "platform/registry/registry.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/files.hpp"
#include "tests/support/client_key.hpp"
#include "tests/support/data_fakes.hpp"
#include "tests/support/own_services.hpp"
#include "tests/support/recording_renderer_exports.hpp"
#include "tests/support/recording_sound_services.hpp"
#include "tests/support/records_load_hooks.hpp"
#include "tests/support/service_fakes.hpp"
#include "tests/support/temp_dir.hpp"
#include "tools/generator/starter_system.hpp"
#include "view/engine/error_box.hpp"
#include "view/engine/vxv_exports.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace vxtest {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The renderer: its calls recorded, packed files unpacked by the renderer library itself.
class PackingRenderer : public RecordingRendererExports {
  public:
    using RecordingRendererExports::RecordingRendererExports;
    int VXVUnpackVXI(const std::string& p) override { return ::VXVUnpackVXI(p.c_str()); }
};

inline std::vector<int>& EndRequests() {
    return ProgramEnd().requests;
}

class LifecycleTest : public testing::Test {
  protected:
    void SetUp() override {
        // The slots stay as the members installed them; only the game state starts afresh.
        vx::ResetGameState();
        vb::UseSystemClock();
        vx::Folders() = vx::DataFolders{dir.folder() + "System/", "Vexmor/"};
        fs::create_directories(SystemFolder());
        vxtest::InstallOwnServices();
        ASSERT_TRUE(vxtest::CreateClientKey());
        previousReporter = vx::InstallService<vx::ErrorReporter>(&errorReporter);
        vxv::SetErrorBoxSink(
            [this](const std::string& text, const std::string&) { rendererBoxes.push_back(text); });
        EndRequests().clear();
        vx::InstallService<vx::ProgramEnd>(&ProgramEnd());
    }
    void TearDown() override {
        if (HasFailure()) {
            for (const auto& r : reports)
                std::cerr << "report: " << r << "\n";
            for (const auto& r : rendererBoxes)
                std::cerr << "renderer box: " << r << "\n";
            for (const auto& b : gameBoxes->boxes)
                std::cerr << "game box: " << b.text << "\n";
        }
        vb::CloseAllFiles();
        vxv::SetErrorBoxSink(nullptr);
        vx::InstallService<vx::ErrorReporter>(previousReporter);
        vx::InstallService<vx::ProgramEnd>(nullptr);
        ResetAll();
    }
    static void ResetAll() {
        vx::ResetServiceSlots();
        vx::ResetGameState();
        vb::UseSystemClock();
    }

    std::string SystemFolder() const { return dir.folder() + "System/"; }
    std::string Live(const std::string& name, const std::string& system = "Vexmor/") const {
        return SystemFolder() + system + name;
    }
    // The starter system written into System/<folder>.
    void WriteSystem(const std::string& folder = "Vexmor/",
                     const vx::SystemHeader& header = vx::generator::StarterHeader()) {
        ASSERT_EQ(vx::generator::WriteStarterSystem(SystemFolder() + folder, header), 0);
    }
    // The starter system packed into System/<name> with the pack tool's own export.
    void PackSystem(const std::string& name,
                    const vx::SystemHeader& header = vx::generator::StarterHeader()) {
        const vx::SystemState saved = vx::System();
        const std::string source = dir.folder() + "pack/" + name.substr(0, name.find('.'));
        ASSERT_EQ(vx::generator::WriteStarterSystem(source + "/", header), 0);
        ASSERT_EQ(VXVPackVXI(source.c_str()), 1);
        fs::rename(source + ".VXI", SystemFolder() + name);
        // Writing the packed system made its header the key; the loaded system's comes back.
        vx::System() = saved;
        vx::SetLoadedSystemHeader(saved.LoadedSystemHeader);
    }
    static Bytes ReadDisk(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    static void WriteDisk(const std::string& path, const Bytes& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Flips bytes in the sealed part of a file so that its check fails.
    static void Damage(const std::string& path) {
        auto bytes = ReadDisk(path);
        ASSERT_GT(bytes.size(), 20u) << path;
        for (std::size_t i = 14; i < bytes.size(); i += 3)
            bytes[i] ^= 0x5A;
        WriteDisk(path, bytes);
    }
    int LoadVexmor() {
        std::string folder = "Vexmor";
        return vx::sysLoadSystem(folder);
    }

    TempDir dir;
    ScopedXdgHome home{dir};
    // The data layer's services recorded; the game's boxes answer from `answers`, then `answer`.
    DataLinkFakes data;
    RecordingMessageBoxes* gameBoxes = &data.messageBoxes;
    vxtest::RecordingErrorReporter errorReporter;
    std::vector<std::string>& reports = errorReporter.reports;
    // The renderer's and the sound's calls, in one journal.
    std::vector<std::string> calls;
    PackingRenderer renderer{calls};
    RecordingSoundServices sound{calls};
    vxtest::ScopedRecordingRenderer rendererSlot{renderer};
    vx::ScopedService<vx::SoundServices> soundSlot{sound};
    RecordsLoadHooks loadHooks;
    vx::ScopedService<vx::SystemLoadHooks> loadSlot{loadHooks};
    std::vector<std::string> rendererBoxes;
    vx::ErrorReporter* previousReporter = nullptr;
};

} // namespace vxtest
