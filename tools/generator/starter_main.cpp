// Writes the starter game system into a folder (pack it with vexmor-pack to get a packed
// system file).
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/generator/starter_system.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    std::string folder = std::filesystem::absolute(argv[1]).string();
    if (folder.empty() || folder.back() != '/') folder += '/';
    const int result = vx::generator::WriteStarterSystem(folder);
    if (result != 0) {
        std::fprintf(stderr, "writing the starter system failed (%d)\n", result);
        return 1;
    }
    return 0;
}
