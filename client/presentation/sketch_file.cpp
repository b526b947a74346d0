#include "client/presentation/sketch_file.hpp"

#include "client/data/data_paths.hpp"
#include "platform/vbrt/files.hpp"
#include "platform/winapi/path_lookup.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace vx {
namespace {

std::string FixedText(std::string text, char pad) {
    text.resize(kSketchTextLength, pad);
    return text;
}

} // namespace

std::string SketchFolder() {
    return Folders().systemFolder + kSketchFolder;
}

SketchList ReadSketchList(std::span<const std::uint8_t> file) {
    SketchList list;
    list.Found = true;
    // A count the file cannot hold (below 0, or past its records) is named, not shown as none.
    const int checked = CheckedSketchCount(file, list.Problem);
    const int count = checked < 0 ? SketchCount(file) : checked;
    // The sketches before the first that does not read are shown; the count's own fault,
    // when it has one, stays the reason given.
    std::string problem;
    for (int i = 1; i <= count; ++i) {
        SketchRecord record;
        if (ReadSketchRecord(file, i, record, problem) != SketchRead::Read) break;
        list.Sketches.push_back(std::move(record));
    }
    if (list.Problem.empty()) list.Problem = problem;
    return list;
}

SketchList LoadSketchFile() {
    const auto path = winapi::FindInFolderIgnoringCase(SketchFolder(), kSketchFile);
    if (path.empty()) return {};
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    return ReadSketchList(bytes);
}

SketchRecord MakeSketchRecord(const std::string& picturePath, const std::string& description) {
    return {FixedText(picturePath, ' '), FixedText(description, ' '), std::string(kSketchTextLength, '\0')};
}

bool RemoveSketchAt(std::vector<SketchRecord>& sketches, int index) {
    if (index < 0 || index >= static_cast<int>(sketches.size())) return false;
    sketches.erase(sketches.begin() + index);
    return true;
}

std::vector<std::uint8_t> SketchFileOver(std::span<const std::uint8_t> previous,
                                         const std::vector<SketchRecord>& sketches) {
    auto bytes = WriteSketchFile(sketches);
    // Written in place the file was never shortened: the former tail stays behind the records.
    if (previous.size() > bytes.size())
        bytes.insert(bytes.end(), previous.begin() + bytes.size(), previous.end());
    return bytes;
}

void SaveSketchFile(const std::vector<SketchRecord>& sketches) {
    std::filesystem::create_directories(SketchFolder());
    auto path = winapi::FindInFolderIgnoringCase(SketchFolder(), kSketchFile);
    if (path.empty()) path = SketchFilePath();
    std::vector<std::uint8_t> previous;
    if (std::ifstream in{path, std::ios::binary})
        previous.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const vb::FileNumber file(path, vb::FileNumber::Creation::OnReplace);
    vb::WriteFileAtomically(file.get(), SketchFileOver(previous, sketches));
}

} // namespace vx
