// The entry contents of resource archives (VEXMOR_FUZZ_ARCHIVE=1: unscrambled and
// inflated) or packed image files (0) on any bytes: the input is the whole packed
// file; every entry it lists is opened, and what opens goes on to the picture
// readers. An entry opens whole or not at all.
#include "view/imaging/picture_loading.hpp"
#include "view/resources/packed_image_file.hpp"
#include "view/resources/resource_archive.hpp"

#include "tests/fuzz/fuzz_support.hpp"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

std::string& PackedPath() {
    static std::string path;
    return path;
}

vxv::RefHandle<vxv::PackedStore> OpenPacked() {
    if (VEXMOR_FUZZ_ARCHIVE)
        return vxv::RefHandle<vxv::PackedStore>(vxv::MakeRef<vxv::ResourceArchive>(PackedPath()));
    return vxv::RefHandle<vxv::PackedStore>(vxv::MakeRef<vxv::PackedImageFile>(PackedPath()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 24)) return 0;
    if (PackedPath().empty()) {
        namespace fs = std::filesystem;
        const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        PackedPath() = (base / ("vexmor-fuzz-packed-" + std::to_string(::getpid()) +
                                (VEXMOR_FUZZ_ARCHIVE ? ".VXR" : ".VXI")))
                           .string();
        vxv::RegisterStandardPictureKinds();
        std::atexit([] { std::filesystem::remove(PackedPath()); });
    }
    {
        std::ofstream out(PackedPath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    auto packed = OpenPacked();
    if (!packed->Open()) return 0;
    std::vector<std::string> names;
    if (!packed->ListFiles("*", names)) return 0;
    int opened = 0;
    for (const auto& name : names) {
        if (++opened > 8) break;
        const auto contents = packed->OpenReader(name);
        if (!contents) continue;
        if (contents->GetSize() != packed->GetFileSize(name)) std::abort();
        for (const auto& kind : vxv::ImageFileKinds()) {
            vxv::ImageSurface picture;
            kind.readPicture(contents, picture);
        }
    }
    return 0;
}
