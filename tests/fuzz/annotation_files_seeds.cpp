// Writes the seed inputs of the automap annotation files' fuzz target into a folder, made
// with the files' own writer: no notes, one note, notes on two squares, a square noted twice.
#include "client/screens/main/annotation_files.hpp"
#include "tests/fuzz/annotation_files_fuzz.hpp"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

using vx::screens::AnnotationFiles;

void WriteSeed(const std::string& folder, const std::string& name, AnnotationFiles files) {
    const auto index = vx::screens::BuildAnnotationIndex(files);
    const auto bytes = vxfuzz::JoinAnnotationInput(index, files.texts);
    std::ofstream out(folder + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void Add(AnnotationFiles& files, std::int16_t level, std::int16_t x, std::int16_t z,
         const std::string& text) {
    if (files.texts.size() < 2) files.texts.assign(2, 0);
    files.entries.push_back({level, x, z, static_cast<std::int32_t>(files.texts.size() + 1),
                             static_cast<std::int16_t>(text.size())});
    files.texts.insert(files.texts.end(), text.begin(), text.end());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    AnnotationFiles files;
    WriteSeed(folder, "empty", files);
    Add(files, 0, 3, 4, "Keys here -- Aldric");
    WriteSeed(folder, "one_note", files);
    Add(files, 2, 15, 0, "Stairs down \xE9 -- Aldric");
    WriteSeed(folder, "two_squares", files);
    Add(files, 0, 3, 4, "Keys gone -- Mira");
    WriteSeed(folder, "noted_twice", files);
    return 0;
}
