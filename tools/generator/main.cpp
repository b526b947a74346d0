// Writes the starter system's dungeon, monsters and models into a folder.
#include <cstdio>
#include <string>

#include "tools/generator/dungeon_writer.hpp"
#include "tools/generator/model_files.hpp"
#include "tools/generator/monster_kinds.hpp"

// Returns 2 for a wrong argument count, 1 when a write fails and 0 when all three steps succeed.
// The first failure ends the run, and files written before it stay in the folder.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    std::string folder = argv[1];
    // WriteMonstersFile appends its file name straight to this string, so "out" must become
    // "out/".
    if (folder.empty() || folder.back() != '/') folder += '/';
    const int result = vx::generator::WriteDungeonFiles(vx::generator::BuildStarterDungeon(), folder);
    if (result != 0) {
        std::fprintf(stderr, "writing the dungeon files failed (%d)\n", result);
        return 1;
    }
    if (vx::generator::WriteMonstersFile(vx::generator::BuildStarterMonsters(), folder) != 0) {
        std::fprintf(stderr, "writing the monster kinds file failed\n");
        return 1;
    }
    // This writer returns true on success, while the two above return 0.
    if (!vx::generator::WriteStarterModels(folder)) {
        std::fprintf(stderr, "writing the models failed\n");
        return 1;
    }
    return 0;
}
