/*
 * Maps folder operations to files of one directory by joining its path and the name. Names must
 * pass IsBareFileName before they reach the file system, and ListFiles refuses a pattern that has
 * a folder in it. Both kinds of reader are handed out only when open, so a missing, unreadable or
 * empty file gives an empty handle.
 */
#include "view/resources/directory_folder.hpp"

#include "view/resources/path_utils.hpp"

#include <sys/stat.h>

namespace vxv {

std::string DirectoryFolder::FileOf(const std::string& name) const {
    return path_ + "/" + name;
}

bool DirectoryFolder::Open() {
    if (PathDirectoryExists(path_)) return true;
    std::string dir = ResolveExistingPath(path_);
    PathRemoveBackslash(dir);
    return ::mkdir(dir.c_str(), 0777) == 0;
}

bool DirectoryFolder::ListFiles(const std::string& pattern, std::vector<std::string>& names) {
    if (PathHasFolder(pattern)) return false;
    const std::size_t first = names.size();
    const bool found = PathFindFiles(path_ + "/" + pattern, names, false);
    // The vector may already hold names from the caller; only those added here are cut down to
    // bare file names.
    for (std::size_t i = first; i < names.size(); ++i)
        PathRemoveParts(names[i], kPathDrive | kPathFolder);
    return found;
}

bool DirectoryFolder::HasFile(const std::string& name) {
    return IsBareFileName(name) && PathFileExists(FileOf(name));
}

std::uint32_t DirectoryFolder::GetFileSize(const std::string& name) {
    return IsBareFileName(name) ? PathGetFileSize(FileOf(name)) : 0;
}

RefHandle<ByteSource> DirectoryFolder::OpenReader(const std::string& name) {
    if (!HasFile(name)) return {};
    RefHandle<ByteSource> source = MemoryByteSource::FromFile(FileOf(name));
    return source->IsOpen() ? source : RefHandle<ByteSource>();
}

RefHandle<ByteSource> DirectoryFolder::OpenStreamReader(const std::string& name) {
    if (!HasFile(name)) return {};
    // Contents stay on disk and are fetched by each read, whereas OpenReader loads them whole.
    RefHandle<ByteSource> source = MakeRef<FileByteSource>(FileOf(name));
    return source->IsOpen() ? source : RefHandle<ByteSource>();
}

bool DirectoryFolder::StoreFile(const std::string& name, const RefHandle<ByteSink>& sink) {
    if (!IsBareFileName(name) || !sink) return false;
    return sink->SaveToFile(FileOf(name));
}

bool DirectoryFolder::RenameFile(const std::string& oldName, const std::string& newName) {
    // A file already under the new name makes the rename fail.
    if (!IsBareFileName(oldName) || !IsBareFileName(newName) || HasFile(newName)) return false;
    return PathMoveFile(FileOf(oldName), FileOf(newName));
}

bool DirectoryFolder::RemoveFile(const std::string& name) {
    return HasFile(name) && PathDeleteFile(FileOf(name));
}

} // namespace vxv
