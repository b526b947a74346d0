// vexmor-layers ROOT TABLE [includes|links|state]: checks the layer table and that every
// #include "..." under ROOT stays inside it (includes, the default), that the CMake link lists
// say the same (links), or that the game state is registered under its layer (state); prints
// one line per problem and exits 1 when there is any.
#include "tools/layers/layer_check.hpp"

#include <cstdio>
#include <cstring>
#include <fstream>

int main(int argc, char** argv) {
    const char* check = argc == 4 ? argv[3] : "includes";
    if ((argc != 3 && argc != 4) || (std::strcmp(check, "includes") != 0 &&
                                     std::strcmp(check, "links") != 0 && std::strcmp(check, "state") != 0)) {
        std::fprintf(stderr, "usage: vexmor-layers <repository root> <layer table> [includes|links|state]\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    std::ifstream in(argv[2]);
    if (!in) {
        std::fprintf(stderr, "vexmor-layers: cannot read %s\n", argv[2]);
        return 2;
    }
    std::vector<vx::layers::Finding> problems;
    const vx::layers::LayerTable table = vx::layers::ReadLayerTable(in, argv[2], problems);
    if (problems.empty()) problems = vx::layers::TableProblems(table);
    if (problems.empty()) {
        if (std::strcmp(check, "links") == 0)
            problems = vx::layers::CheckLinks(root, table);
        else if (std::strcmp(check, "state") == 0)
            problems = vx::layers::CheckStateParts(root);
        else
            problems = vx::layers::CheckIncludes(root, table);
    }
    for (const vx::layers::Finding& problem : problems)
        std::printf("%s:%d: %s\n", problem.file.c_str(), problem.line, problem.message.c_str());
    if (!problems.empty()) {
        std::printf("vexmor-layers: %zu problem(s) (%s)\n", problems.size(), check);
        return 1;
    }
    if (std::strcmp(check, "links") == 0)
        std::printf("vexmor-layers: every link list inside the layer table\n");
    else if (std::strcmp(check, "state") == 0)
        std::printf("vexmor-layers: every piece of game state registered under its layer\n");
    else
        std::printf("vexmor-layers: %d files, every include inside the layer table\n",
                    vx::layers::CountSourceFiles(root, table));
    return 0;
}
