/*
 * Keeps one program-wide list of picture kinds and uses it to find and read a picture by its
 * title. Registration checks and appends kinds; loading walks the list backwards, puts each
 * extension on the title and passes the first file that opens to that kind's reader. Kinds must
 * therefore be registered before loading.
 */
#include "view/imaging/picture_loading.hpp"

#include "view/engine/error_box.hpp"
#include "view/imaging/bmp_reader.hpp"
#include "view/imaging/png_reader.hpp"
#include "view/imaging/texture_file.hpp"
#include "view/resources/directory_folder.hpp"
#include "view/resources/path_utils.hpp"

namespace vxv {
namespace {

std::vector<ImageFileKind>& Kinds() {
    // The vector is never deleted, so it stays usable while other static objects are destroyed at
    // exit.
    static std::vector<ImageFileKind>& kinds = *new std::vector<ImageFileKind>;
    return kinds;
}

} // namespace

bool RegisterImageFileKind(const ImageFileKind& kind) {
    if (!PathHasExtension(kind.extension)) return false;
    if (PathGetPartFlags(kind.extension) & (kPathDrive | kPathFolder | kPathName | kPathWildcard))
        return false;
    if (!kind.readPicture || !kind.readHeader) return false;
    // Duplicate extensions are accepted; the later one is found first.
    Kinds().push_back(kind);
    return true;
}

// Gives the live list, so registering another kind may invalidate iterators and element
// references.
const std::vector<ImageFileKind>& ImageFileKinds() {
    return Kinds();
}

void ClearImageFileKinds() {
    Kinds().clear();
}

void RegisterStandardPictureKinds() {
    RegisterImageFileKind(BmpFileKind());
    RegisterImageFileKind(PngFileKind());
    RegisterImageFileKind(TextureFileKind());
}

bool LoadPictureByName(const std::string& path, ImageSurface& destination,
                       const RefHandle<ResourceFolder>& folder) {
    RefHandle<ResourceFolder> where = folder;
    // The path's directory matters only when no folder was given.
    if (!where) where = MakeRef<DirectoryFolder>(PathGetFolder(path));
    const std::string title = PathGetTitle(path);
    const std::vector<ImageFileKind>& kinds = Kinds();
    for (auto kind = kinds.rbegin(); kind != kinds.rend(); ++kind) {
        std::string name = title;
        PathSetExtension(name, kind->extension);
        const RefHandle<ByteSource> source = where->OpenReader(name);
        if (!source) continue;
        // The first file found decides, even when its reader refuses it.
        return kind->readPicture(source, destination);
    }
    return ErrorBox(FormatString("Cannot find picture %s!", title.c_str()));
}

} // namespace vxv
