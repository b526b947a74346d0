// The resource folder over a directory of the file system. Names are found
// without regard to case; the directory holds no open handle between calls.
#pragma once

#include "view/resources/resource_folder.hpp"

namespace vxv {

class DirectoryFolder : public ResourceFolder {
  public:
    explicit DirectoryFolder(const std::string& path) : ResourceFolder(path) {}

    // Creates the directory (last level only) when it is missing.
    bool Open() override;
    int GetKind() const override { return kDirectoryFolder; }
    bool ListFiles(const std::string& pattern, std::vector<std::string>& names) override;
    bool HasFile(const std::string& name) override;
    std::uint32_t GetFileSize(const std::string& name) override;
    RefHandle<ByteSource> OpenReader(const std::string& name) override;
    RefHandle<ByteSource> OpenStreamReader(const std::string& name) override;
    bool StoreFile(const std::string& name, const RefHandle<ByteSink>& sink) override;
    bool RenameFile(const std::string& oldName, const std::string& newName) override;
    bool RemoveFile(const std::string& name) override;

  private:
    std::string FileOf(const std::string& name) const;
};

} // namespace vxv
