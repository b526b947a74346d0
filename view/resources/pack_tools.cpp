// The pack tools: a directory into a resource archive or a packed image file, and
// a packed image file back into a directory, copied file by file.
#include "view/engine/library_frame.hpp"
#include "view/engine/vxv_exports.hpp"
#include "view/resources/directory_folder.hpp"
#include "view/resources/file_requests.hpp"
#include "view/resources/packed_image_file.hpp"
#include "view/resources/path_utils.hpp"
#include "view/resources/resource_archive.hpp"

namespace vxv {
namespace {

struct PackMessages {
    const char* sourceFailed;
    const char* destinationFailed;
};

int CopyFolder(RefHandle<ResourceFolder> source, RefHandle<ResourceFolder> destination,
               const PackMessages& m) {
    if (!source->Open()) return ErrorBox(m.sourceFailed);
    if (!destination->Open()) return ErrorBox(m.destinationFailed);
    std::vector<std::string> names;
    if (!source->ListFiles("*", names)) return ErrorBox("Could not find any files");

    for (const std::string& name : names) {
        // Only plain names may become files: a name from a packed file must not
        // lead out of the destination directory.
        if (!IsBareFileName(name)) {
            ErrorBox(FormatString("Error writing %s", name.c_str()));
            continue;
        }
        RefHandle<FileSaveRequest> save = destination->BeginSave(name);
        if (!save) {
            ErrorBox(FormatString("Error writing %s", name.c_str()));
            continue;
        }
        RefHandle<AsyncFileLoad> load = source->BeginLoad(name);
        if (!load) {
            ErrorBox(FormatString("Error reading %s", name.c_str()));
            continue; // the save request never handed out its buffer: it stores nothing
        }
        if (!CopyFolderFile(*save, *load)) ErrorBox(FormatString("Error copying %s", name.c_str()));
        load.reset();
        save.reset(); // commits the file into the destination
    }
    // A packed destination writes its directory now; when that fails nothing new
    // reached the disk, which the caller must learn.
    bool written = true;
    if (auto* packed = dynamic_cast<PackedStore*>(destination.get())) written = packed->Flush();
    destination.reset();
    source.reset();
    return written ? 1 : 0;
}

} // namespace
} // namespace vxv

using namespace vxv;

extern "C" {

int VXVPackDirectory(const char* path) {
    return GuardExport([&] {
        const std::string p = path ? path : "";
        RefHandle<ResourceArchive> archive = MakeRef<ResourceArchive>(p);
        archive->StartEmpty(); // a fresh archive, which replaces the old one when it is whole
        return CopyFolder(MakeRef<DirectoryFolder>(p), archive,
                          {"Error opening input directory", "Error opening output VXR file"});
    });
}

int VXVPackVXI(const char* path) {
    return GuardExport([&] {
        std::string p = path ? path : "";
        PathRemoveParts(p, kPathExtension);
        // An existing packed file is kept and added to.
        return CopyFolder(MakeRef<DirectoryFolder>(p), MakeRef<PackedImageFile>(p),
                          {"Error opening input directory", "Error opening output VXI file"});
    });
}

int VXVUnpackVXI(const char* path) {
    return GuardExport([&] {
        const std::string p = path ? path : "";
        RefHandle<PackedImageFile> image = MakeRef<PackedImageFile>(p);
        // A missing packed file is a failure, not an empty one to create.
        if (!PathFileExists(image->Path())) {
            ErrorBox("Error opening input VXI file");
            return 0;
        }
        return CopyFolder(image, MakeRef<DirectoryFolder>(p),
                          {"Error opening input VXI file", "Error opening output directory"});
    });
}

} // extern "C"
