// Builds the default game system from its source tables: checks it, writes every
// file into <work folder>/VEXMOR (textures and models drawn by
// our own code among them), packs VEXMOR.VXI into the program folder and
// places the files that ship beside the programs, the sound archive under Resource/.
#include <cstdio>
#include <filesystem>
#include <string>

#include "client/data/sec_library.hpp"
#include "tools/content/media_files.hpp"
#include "tools/content/system_builder.hpp"
#include "tools/content/system_writer.hpp"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <content folder> <work folder> <program folder>\n", argv[0]);
        return 2;
    }
    namespace fs = std::filesystem;
    using namespace vx::content;
    try {
        const GameSystem system = BuildGameSystem(argv[1]);
        const auto problems = CheckGameSystem(system);
        if (!problems.empty()) {
            for (const auto& line : problems)
                std::fprintf(stderr, "vexmor-content: %s\n", line.c_str());
            std::fprintf(stderr, "vexmor-content: the system is incomplete; nothing written\n");
            return 1;
        }
        const fs::path stage = fs::path(argv[2]) / "VEXMOR";
        fs::remove_all(stage);
        WriteSystemFiles(system, stage);
        WriteMazeMedia(system, stage);
        WriteBitmaps(system, stage);
        PackSystemFolder(stage);
        const fs::path sounds = WriteSoundArchive(system, argv[2]);
        fs::create_directories(argv[3]);
        fs::copy_file(fs::path(argv[2]) / "VEXMOR.VXI", fs::path(argv[3]) / "VEXMOR.VXI",
                      fs::copy_options::overwrite_existing);
        WriteProgramFiles(system, argv[3]);
        // The sound set-up looks for the archive in the default system's Resource folder.
        fs::create_directories(fs::path(argv[3]) / "Resource");
        // The music player looks for TrackNN.wav in the default system's Music folder.
        WriteMusicTracks(system, fs::path(argv[3]) / "Music");
        fs::copy_file(sounds, fs::path(argv[3]) / "Resource" / kSoundArchive,
                      fs::copy_options::overwrite_existing);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vexmor-content: %s\n", e.what());
        return 1;
    }
    return 0;
}
