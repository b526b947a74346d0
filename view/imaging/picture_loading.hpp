// Pictures by name, whatever their file format: each format is a picture kind with
// an extension and two readers, registered once at library set-up. A name is tried
// with the extensions of the kinds from the last registered to the first.
#pragma once

#include "view/engine/ref_counted.hpp"
#include "view/imaging/image_surface.hpp"
#include "view/resources/byte_streams.hpp"
#include "view/resources/resource_folder.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace vxv {

struct PictureInfo {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t format = 0;
};
static_assert(sizeof(PictureInfo) == 12);

using PictureReader = bool (*)(const RefHandle<ByteSource>& file, ImageSurface& destination);
using PictureHeaderReader = bool (*)(const RefHandle<ByteSource>& file, PictureInfo& info);

struct ImageFileKind {
    std::string extension; // with its dot: ".BMP"
    PictureReader readPicture = nullptr;
    PictureHeaderReader readHeader = nullptr;
};

// Appends a copy of the kind. Refused when the extension text is not a bare
// extension (a drive, folder, name or wildcard in it) or a reader is missing.
bool RegisterImageFileKind(const ImageFileKind& kind);
const std::vector<ImageFileKind>& ImageFileKinds();
// The list as at library load (empty); also what unload does.
void ClearImageFileKinds();
// ".BMP", ".PNG", ".VXT", in this order, as the library's set-up does.
void RegisterStandardPictureKinds();

// Reads the picture named by the path from the folder (an empty handle: the path's
// own directory). The first kind whose file exists decides: when its reader fails,
// no other kind is tried.
bool LoadPictureByName(const std::string& path, ImageSurface& destination,
                       const RefHandle<ResourceFolder>& folder);

} // namespace vxv
