// Builds the default game system from its source tables: checks it, writes every file
// (the media drawn and synthesized by our own code among them) into
// <work folder>/VEXMOR, packs VEXMOR.VXI into the program folder and places the files
// that ship beside the programs, the graphic servers' picture packs among them.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "client/data/sec_library.hpp"
#include "launcher/launcher_layout.hpp"
#include "server/console/console_pictures.hpp"
#include "tools/content/interface_pictures.hpp"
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
    // The pictures are lettered by the toolkit's font engine; a build machine may have no screen.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    try {
        const GameSystem system = BuildGameSystem(argv[1]);
        const auto problems = CheckGameSystem(system);
        if (!problems.empty()) {
            for (const auto& line : problems)
                std::fprintf(stderr, "vexmor-content: %s\n", line.c_str());
            std::fprintf(stderr, "vexmor-content: the system is incomplete; nothing written\n");
            return 1;
        }
        const fs::path packed = WritePackedSystem(system, argv[2]);
        fs::create_directories(argv[3]);
        fs::copy_file(packed, fs::path(argv[3]) / "VEXMOR.VXI", fs::copy_options::overwrite_existing);
        WriteProgramFiles(system, argv[3]);
        WritePicturePacks(system, argv[3]);
        WriteLauncherPictures(fs::path(argv[3]) / vx::launcher::kPictureFolder);
        WriteConsolePictures(fs::path(argv[3]) / vx::server::kConsolePictureFolder);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vexmor-content: %s\n", e.what());
        return 1;
    }
    return 0;
}
