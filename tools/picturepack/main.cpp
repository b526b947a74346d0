// vexmor-picturepack OUT.VXG SOURCE-FOLDER
// Packs every "<number>.png" of the folder as that picture number and every line
// "<number><tab><text>" of its "texts.txt" as that text number. Files are taken in
// number order, so the same sources give the same bytes.
#include "platform/forms/picture.hpp"
#include "platform/graphics/picture_pack.hpp"
#include "platform/vbrt/vb_error.hpp"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

// The whole text has to be one decimal number: "007" gives 7, while "12a", "+5", an empty text and
// a value beyond 32 bits fail. A minus sign is accepted.
bool ParseNumber(const std::string& text, std::int32_t& number) {
    const auto* end = text.data() + text.size();
    auto [at, ec] = std::from_chars(text.data(), end, number);
    return ec == std::errc() && at == end && !text.empty();
}

int Run(const std::filesystem::path& out, const std::filesystem::path& folder) {
    // Both maps are ordered by number, which removes the unspecified order of the directory
    // listing from the output.
    std::map<std::int32_t, vxg::PackPicture> pictures;
    std::map<std::int32_t, std::string> texts;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const auto path = entry.path();
        std::string ext = path.extension().string();
        for (auto& c : ext)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::int32_t number = 0;
        // Other files, texts.txt among them, are passed over without a message.
        if (ext != ".png") continue;
        // A PNG with a wrong name ends the run instead of being skipped. The output is opened only
        // after all sources are read, so an existing pack stays as it was.
        if (!ParseNumber(path.stem().string(), number)) {
            std::cerr << path << ": the file name is no picture number\n";
            return 1;
        }
        const auto picture = forms::Picture::Load(path.string());
        vxg::PackPicture packed{picture.Width(), picture.Height(), {}};
        packed.pixels.reserve(static_cast<std::size_t>(packed.width) * packed.height);
        // Row by row: pixel (x, y) lands at index y * width + x, so in a picture 4 wide (1, 2) is
        // entry 9.
        for (int y = 0; y < packed.height; ++y)
            for (int x = 0; x < packed.width; ++x)
                packed.pixels.push_back(picture.Pixel(x, y));
        pictures[number] = std::move(packed);
    }
    // The text list is optional; if it cannot be opened, the pack simply has no texts.
    if (std::ifstream list(folder / "texts.txt"); list) {
        std::string line;
        for (int lineNumber = 1; std::getline(list, line); ++lineNumber) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.empty()) continue;
            const auto tab = line.find('\t');
            std::int32_t number = 0;
            if (tab == std::string::npos || !ParseNumber(line.substr(0, tab), number)) {
                std::cerr << "texts.txt:" << lineNumber << ": expected <number><tab><text>\n";
                return 1;
            }
            // Only the first tab separates, so later tabs belong to the text. When a number comes
            // twice, the last line wins.
            texts[number] = line.substr(tab + 1);
        }
    }
    const auto bytes = vxg::WritePicturePack(pictures, texts);
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // One test covers opening and writing: a stream that failed to open ignores the write and
    // stays failed.
    if (!file) {
        std::cerr << out << ": cannot be written\n";
        return 1;
    }
    std::cout << out.string() << ": " << pictures.size() << " pictures, " << texts.size() << " texts\n";
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: vexmor-picturepack OUT.VXG SOURCE-FOLDER\n";
        return 2;
    }
    // The picture reader needs no screen: a build machine may have none.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // A missing source folder makes the directory iterator throw; it ends here as a message and
    // exit code 1.
    try {
        return Run(argv[1], argv[2]);
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
}
