/*
 * Turns a path into an opened store of files and lets several such stores be searched as one. The
 * exported calls mount a path into the chain for their kind: the path is resolved against the base
 * folder, the store type is picked from what is on disk or from the extension, and the opened
 * store goes to the end of the list. Reads go to the first member that has the name, new files to
 * the last one mounted. The chains and the base folder share one state, so the base folder in
 * force when a relative path is opened decides where it leads.
 */
#include "view/resources/resource_folder.hpp"

#include "view/engine/library_frame.hpp"
#include "view/engine/vxv_exports.hpp"
#include "view/resources/directory_folder.hpp"
#include "view/resources/file_requests.hpp"
#include "view/resources/packed_image_file.hpp"
#include "view/resources/path_utils.hpp"
#include "view/resources/resource_archive.hpp"
#include "view/resources/resource_library_folder.hpp"

namespace vxv {

// Allocated on the heap and never freed, so mounted folders are not released by static destruction
// at process exit.
ResourceState& Resources() {
    static ResourceState& state = *new ResourceState;
    return state;
}

ResourceFolder::ResourceFolder(const std::string& path)
    : path_(PathIsRelative(path) ? Resources().baseFolder + path : path) {}

RefHandle<AsyncFileLoad> ResourceFolder::BeginLoad(const std::string& name) {
    if (!HasFile(name)) return {};
    return MakeRef<AsyncFileLoad>(RefHandle<ResourceFolder>(this), name);
}

// The result of the removal is ignored, since there may be no such file. The old contents are gone
// before the new ones are written.
RefHandle<FileSaveRequest> ResourceFolder::BeginSave(const std::string& name) {
    if (!IsBareFileName(name)) return {};
    RemoveFile(name);
    return MakeRef<FileSaveRequest>(RefHandle<ResourceFolder>(this), name);
}

RefHandle<ByteSource> ResourceFolder::OpenAlternate(const std::string&, int) {
    return {};
}

RefHandle<ByteSink> ResourceFolder::NewWriteBuffer(const std::string&) {
    return MakeRef<MemoryByteSink>();
}

FolderChain::FolderChain() : ResourceFolder(std::string()) {}

// Mount order decides: a file in an earlier member hides one of the same name in a later member.
// The pointer is borrowed from the chain.
ResourceFolder* FolderChain::Reader(const std::string& name) {
    for (const auto& m : members_)
        if (m->HasFile(name)) return m.get();
    return nullptr;
}

// A name held by two members is listed twice, and names already in the list on entry also make the
// answer true.
bool FolderChain::ListFiles(const std::string& pattern, std::vector<std::string>& names) {
    for (const auto& m : members_)
        m->ListFiles(pattern, names);
    return !names.empty();
}

bool FolderChain::HasFile(const std::string& name) {
    return Reader(name) != nullptr;
}

// Binds the request to the member found now, not to the chain, so a later mount does not redirect
// it.
RefHandle<AsyncFileLoad> FolderChain::BeginLoad(const std::string& name) {
    ResourceFolder* f = Reader(name);
    if (!f) return {};
    return MakeRef<AsyncFileLoad>(RefHandle<ResourceFolder>(f), name);
}

// Straight to the last member: nothing there is removed before the commit.
RefHandle<FileSaveRequest> FolderChain::BeginSave(const std::string& name) {
    ResourceFolder* f = Writer();
    if (!f) return {};
    return MakeRef<FileSaveRequest>(RefHandle<ResourceFolder>(f), name);
}

std::uint32_t FolderChain::GetFileSize(const std::string& name) {
    ResourceFolder* f = Reader(name);
    return f ? f->GetFileSize(name) : 0;
}

RefHandle<ByteSource> FolderChain::OpenAlternate(const std::string& name, int which) {
    ResourceFolder* f = Reader(name);
    return f ? f->OpenAlternate(name, which) : RefHandle<ByteSource>();
}

RefHandle<ByteSource> FolderChain::OpenReader(const std::string& name) {
    ResourceFolder* f = Reader(name);
    return f ? f->OpenReader(name) : RefHandle<ByteSource>();
}

RefHandle<ByteSource> FolderChain::OpenStreamReader(const std::string& name) {
    ResourceFolder* f = Reader(name);
    return f ? f->OpenStreamReader(name) : RefHandle<ByteSource>();
}

RefHandle<ByteSink> FolderChain::NewWriteBuffer(const std::string& name) {
    ResourceFolder* f = Writer();
    return f ? f->NewWriteBuffer(name) : RefHandle<ByteSink>();
}

bool FolderChain::StoreFile(const std::string& name, const RefHandle<ByteSink>& sink) {
    ResourceFolder* f = Writer();
    return f && f->StoreFile(name, sink);
}

bool FolderChain::RenameFile(const std::string& oldName, const std::string& newName) {
    for (const auto& m : members_)
        if (m->RenameFile(oldName, newName)) return true;
    return false;
}

// Stops at the first member that removes the name; a copy in a later member then becomes the
// visible one.
bool FolderChain::RemoveFile(const std::string& name) {
    for (const auto& m : members_)
        if (m->RemoveFile(name)) return true;
    return false;
}

bool FolderChain::Contains(const std::string& path) const {
    for (auto it = members_.rbegin(); it != members_.rend(); ++it)
        if ((*it)->Path() == path) return true;
    return false;
}

void FolderChain::Append(RefHandle<ResourceFolder> folder) {
    if (folder) members_.push_back(std::move(folder));
}

void FolderChain::Clear() {
    // Packed files and archives write their directories as they go.
    std::vector<RefHandle<ResourceFolder>> old;
    // The list is emptied before the folders are released, so anything their destructors run finds
    // the chain already empty.
    old.swap(members_);
    old.clear();
}

bool SetBaseFolder(const std::string& path) {
    std::string copy = path;
    if (!copy.empty()) {
        // The trailing separator matters because relative paths are simply appended to the base
        // folder.
        PathAddBackslash(copy);
        if (!PathDirectoryExists(copy)) return false;
    } else {
        copy = "./";
    }
    PathMakeFull(copy);
    Resources().baseFolder = copy;
    return true;
}

RefHandle<ResourceFolder> OpenResourceFolder(const std::string& path) {
    std::string p = path;
    if (PathIsRelative(p)) p = Resources().baseFolder + p;
    if (p.empty()) p = "./";
    RefHandle<ResourceFolder> folder;
    // Without an extension a directory wins, then a file of exactly that name, then the extensions
    // in turn: "Pics" tries Pics.VXI, Pics.VXR and Pics.RES.
    if (!PathHasExtension(p)) {
        PathRemoveBackslash(p);
        if (PathDirectoryExists(p)) {
            folder = MakeRef<DirectoryFolder>(p);
        } else if (!PathFileExists(p)) {
            p += ".VXI";
            if (!PathFileExists(p)) PathSetExtension(p, ".VXR");
            if (!PathFileExists(p)) PathSetExtension(p, ".RES");
            if (!PathFileExists(p)) return {};
        }
    }
    if (!folder) {
        // Any other extension, or a file without one, is opened as a packed image file.
        if (PathExtensionIs(p, ".RES"))
            folder = MakeRef<ResourceDllFolder>(p);
        else if (PathExtensionIs(p, ".VXR"))
            folder = MakeRef<ResourceArchive>(p);
        else
            folder = MakeRef<PackedImageFile>(p);
    }
    if (!folder->Open()) return {};
    return folder;
}

} // namespace vxv

using namespace vxv;

namespace {

int MountInChain(const RefHandle<FolderChain>& chain, const char* path) {
    return GuardExport([&] {
        if (!chain) return 0; // VXVPreInit has not made the chains yet
        // A null or empty path unmounts everything in the chain and counts as success.
        if (!path || !*path) {
            chain->Clear();
            return 1;
        }
        if (chain->Contains(path)) return 1;
        RefHandle<ResourceFolder> folder = OpenResourceFolder(path);
        if (!folder) return 0;
        chain->Append(std::move(folder));
        return 1;
    });
}

} // namespace

extern "C" {

int VXVSetTextureDir(const char* path) {
    return MountInChain(Resources().textureFolders, path);
}

int VXVSetObjectDir(const char* path) {
    return MountInChain(Resources().objectFolders, path);
}

int VXVSetBitmapDir(const char* path) {
    return MountInChain(Resources().bitmapFolders, path);
}

} // extern "C"
