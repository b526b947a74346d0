// The automap annotation files' reader on any bytes. A refused pair of files is refused
// with the runtime's error; a pair that reads must give every entry's text and write back
// to an index that reads as the same entries.
#include "tests/fuzz/annotation_files_fuzz.hpp"
#include "client/screens/main/annotation_files.hpp"
#include "platform/vbrt/vb_error.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto input = vxfuzz::SplitAnnotationInput(data, size);
    vx::screens::AnnotationFiles files;
    try {
        files = vx::screens::ParseAnnotationFiles(input.index, input.texts);
    } catch (const vb::RuntimeError&) {
        return 0;
    }
    std::size_t textBytes = 0;
    for (const auto& e : files.entries)
        textBytes += vx::screens::AnnotationText(files, e).size();
    (void)textBytes;
    const std::vector<std::uint8_t> index = vx::screens::BuildAnnotationIndex(files);
    const std::size_t used =
        vx::screens::kAnnotationCountSize + files.entries.size() * vx::screens::kAnnotationEntrySize;
    if (index.size() != used || !std::equal(index.begin(), index.end(), input.index.begin())) std::abort();
    const auto again = vx::screens::ParseAnnotationFiles(index, files.texts);
    if (again.entries != files.entries || again.texts != files.texts) std::abort();
    return 0;
}
