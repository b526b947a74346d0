// The directory reader of packed image files (VEXMOR_FUZZ_ARCHIVE=0) or resource
// archives (1) on any bytes. A directory that reads must also survive being
// written back and read again unchanged.
#include "view/resources/packed_directory.hpp"

#include "tests/fuzz/fuzz_support.hpp"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr vxv::PackedFormat kFormat =
    VEXMOR_FUZZ_ARCHIVE ? vxv::PackedFormat::Archive : vxv::PackedFormat::ImageFile;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 0xFFFFFFFFu) return 0;
    vxfuzz::InputBytes file(data, size);
    vxv::PackedDirectory directory;
    const vxv::DirectoryReadResult r = vxv::ReadPackedDirectory(file, kFormat, directory);
    if (!r.ok) {
        if (r.problem.empty() || !directory.entries.empty()) std::abort();
        return 0;
    }

    std::vector<std::uint8_t> again(data, data + directory.dataEnd);
    const auto header = vxv::EncodePackedHeader(kFormat, directory.dataEnd);
    std::memcpy(again.data(), header.data(), header.size());
    const auto tail = vxv::EncodePackedDirectory(kFormat, directory);
    again.insert(again.end(), tail.begin(), tail.end());
    vxfuzz::InputBytes rewritten(again.data(), again.size());
    vxv::PackedDirectory reread;
    const vxv::DirectoryReadResult r2 = vxv::ReadPackedDirectory(rewritten, kFormat, reread);
    if (!r2.ok || !r2.magicRecognised || reread.entries != directory.entries ||
        reread.freeList != directory.freeList || reread.dataEnd != directory.dataEnd)
        std::abort();
    return 0;
}
