// The directory reader of packed image files (VEXMOR_FUZZ_ARCHIVE=0) or resource
// archives (1) on any bytes. A directory that reads must also survive being
// written back and read again unchanged.
#include "view/engine/error_box.hpp"
#include "view/resources/packed_directory.hpp"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr vxv::PackedFormat kFormat =
    VEXMOR_FUZZ_ARCHIVE ? vxv::PackedFormat::Archive : vxv::PackedFormat::ImageFile;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vxv::SetErrorBoxSink([](const std::string&, const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 0xFFFFFFFFu) return 0;
    vxv::ByteWindow file(data, static_cast<std::uint32_t>(size));
    file.AddRef(); // on the stack: never released to zero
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
    vxv::ByteWindow rewritten(again.data(), static_cast<std::uint32_t>(again.size()));
    rewritten.AddRef();
    vxv::PackedDirectory reread;
    const vxv::DirectoryReadResult r2 = vxv::ReadPackedDirectory(rewritten, kFormat, reread);
    if (!r2.ok || !r2.magicRecognised || reread.entries != directory.entries ||
        reread.freeList != directory.freeList || reread.dataEnd != directory.dataEnd)
        std::abort();
    return 0;
}
