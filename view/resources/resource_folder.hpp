// Resource folders: stores of named files behind one interface (a directory, a
// packed image file, a resource archive, a resource library), and the folder
// chain, an ordered list of mounted folders searched as one.
#pragma once

#include "view/engine/ref_counted.hpp"
#include "view/resources/byte_streams.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace vxv {

class AsyncFileLoad;
class FileSaveRequest;

enum FolderKind : int {
    kDirectoryFolder = 0,
    kResourceLibraryFolder = 1,
    kPackedImageFolder = 2,
    kResourceArchiveFolder = 3,
    kFolderChain = 4,
};

// Every store but the chain refuses a name that is not a bare file name, answering
// false, 0 or an empty handle.
class ResourceFolder : public RefCounted {
  public:
    // A relative path is taken as relative to the base folder.
    explicit ResourceFolder(const std::string& path);

    const std::string& Path() const { return path_; }

    virtual bool Open() = 0;
    virtual int GetKind() const = 0;
    // Appends the names of the files matching the wildcard pattern (bare names).
    virtual bool ListFiles(const std::string& pattern, std::vector<std::string>& names) = 0;
    virtual bool HasFile(const std::string& name) = 0;
    virtual RefHandle<AsyncFileLoad> BeginLoad(const std::string& name);
    // A store first removes an existing file of the name.
    virtual RefHandle<FileSaveRequest> BeginSave(const std::string& name);
    // Size of the contents (uncompressed for an archive); 0 when missing.
    virtual std::uint32_t GetFileSize(const std::string& name) = 0;
    virtual RefHandle<ByteSource> OpenAlternate(const std::string& name, int which);
    // The whole contents in memory; an empty handle when missing or empty.
    virtual RefHandle<ByteSource> OpenReader(const std::string& name) = 0;
    virtual RefHandle<ByteSource> OpenStreamReader(const std::string& name) { return OpenReader(name); }
    virtual RefHandle<ByteSink> NewWriteBuffer(const std::string& name);
    virtual bool StoreFile(const std::string& name, const RefHandle<ByteSink>& sink) = 0;
    virtual bool RenameFile(const std::string& oldName, const std::string& newName) = 0;
    virtual bool RemoveFile(const std::string& name) = 0;

  protected:
    std::string path_;
};

class FolderChain : public ResourceFolder {
  public:
    FolderChain();

    bool Open() override { return true; }
    int GetKind() const override { return kFolderChain; }
    bool ListFiles(const std::string& pattern, std::vector<std::string>& names) override;
    bool HasFile(const std::string& name) override;
    RefHandle<AsyncFileLoad> BeginLoad(const std::string& name) override;
    RefHandle<FileSaveRequest> BeginSave(const std::string& name) override;
    std::uint32_t GetFileSize(const std::string& name) override;
    RefHandle<ByteSource> OpenAlternate(const std::string& name, int which) override;
    RefHandle<ByteSource> OpenReader(const std::string& name) override;
    RefHandle<ByteSource> OpenStreamReader(const std::string& name) override;
    RefHandle<ByteSink> NewWriteBuffer(const std::string& name) override;
    bool StoreFile(const std::string& name, const RefHandle<ByteSink>& sink) override;
    bool RenameFile(const std::string& oldName, const std::string& newName) override;
    bool RemoveFile(const std::string& name) override;

    // True when a member's stored path is this text, byte for byte.
    bool Contains(const std::string& path) const;
    void Append(RefHandle<ResourceFolder> folder);
    void Clear();
    const std::vector<RefHandle<ResourceFolder>>& Members() const { return members_; }

  private:
    ResourceFolder* Reader(const std::string& name);
    ResourceFolder* Writer() const { return members_.empty() ? nullptr : members_.back().get(); }

    std::vector<RefHandle<ResourceFolder>> members_; // mount order
};

// The process-wide state of the resource folders.
struct ResourceState {
    std::string baseFolder; // empty until SetBaseFolder
    RefHandle<FolderChain> textureFolders, objectFolders, bitmapFolders;
};
ResourceState& Resources();

bool SetBaseFolder(const std::string& path);
// Makes and opens the folder a path names: a directory, else a packed image file,
// archive or resource library by extension (".VXI", ".VXR", ".RES" are tried for
// a path without one). An empty handle when there is none.
RefHandle<ResourceFolder> OpenResourceFolder(const std::string& path);

} // namespace vxv
