// vexmor-layers ROOT TABLE: checks the layer table and that every #include "..." under ROOT stays
// inside it; prints one line per problem and exits 1 when there is any.
#include "tools/layers/layer_check.hpp"

#include <cstdio>
#include <fstream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: vexmor-layers <repository root> <layer table>\n");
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
    if (problems.empty()) problems = vx::layers::CheckIncludes(root, table);
    for (const vx::layers::Finding& problem : problems)
        std::printf("%s:%d: %s\n", problem.file.c_str(), problem.line, problem.message.c_str());
    if (!problems.empty()) {
        std::printf("vexmor-layers: %zu problem(s) with the layer table\n", problems.size());
        return 1;
    }
    std::printf("vexmor-layers: %d files, every include inside the layer table\n",
                vx::layers::CountSourceFiles(root, table));
    return 0;
}
