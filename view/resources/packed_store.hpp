// What packed image files and resource archives share: a directory of lower-case
// names over one file, a free list of gaps, and the way the file is changed.
// The first change copies the file to a temporary file beside it; every later
// write goes there, and when the directory is written back the temporary file is
// renamed over the old one. The file on disk is therefore always whole: the old
// one until the rename, the new one after.
#pragma once

#include "view/resources/packed_directory.hpp"
#include "view/resources/resource_folder.hpp"

#include <optional>

namespace vxv {

class PackedStore : public ResourceFolder {
  public:
    ~PackedStore() override;

    bool Open() override;
    bool ListFiles(const std::string& pattern, std::vector<std::string>& names) override;
    bool HasFile(const std::string& name) override;
    RefHandle<AsyncFileLoad> BeginLoad(const std::string& name) override;
    RefHandle<FileSaveRequest> BeginSave(const std::string& name) override;
    std::uint32_t GetFileSize(const std::string& name) override;
    bool RenameFile(const std::string& oldName, const std::string& newName) override;
    bool RemoveFile(const std::string& name) override;

    // Before Open: start from an empty directory whatever the file holds now; the
    // old file stays until the new one replaces it.
    void StartEmpty() { startEmpty_ = true; }
    // Writes the directory back now when it changed; false when that failed.
    bool Flush();
    bool IsDirty() const { return dirty_; }
    const PackedDirectory& Directory() const { return dir_; }

  protected:
    PackedStore(const std::string& path, PackedFormat format, const char* defaultExtension);

    // The lower-case form of an acceptable (bare) name.
    static std::optional<std::string> StoredName(const std::string& name);
    const PackedEntry* Find(const std::string& storedName) const;
    // Space for n bytes: a gap of the free list (walked from its last element) or the data end.
    std::optional<std::uint32_t> TakeSpace(std::uint32_t n);
    bool WriteContents(std::uint32_t offset, const void* data, std::uint32_t n);
    // The bytes of a range of the file as it is now (an empty source when unreadable).
    RefHandle<MemoryByteSource> ReadRange(std::uint32_t offset, std::uint32_t n);
    void SetEntry(const std::string& storedName, const PackedEntry& entry);
    void MarkDirty() { dirty_ = true; }
    // An archive re-keys an entry's bytes for its new name; an image file has nothing to do.
    virtual bool MoveContents(const std::string&, const std::string&, const PackedEntry&) { return true; }

  private:
    bool EnsureWorkFile();
    void DropWorkFile();

    PackedFormat format_;
    PackedDirectory dir_;
    bool dirty_ = false;
    bool startEmpty_ = false;
    bool lost_ = false; // a failed write-back lost the new contents: the old file stays, no more writes
    int workFd_ = -1;
    std::string workPath_;
};

} // namespace vxv
