// The read-only resource folder over a resource library (".RES"), a module file
// whose RCDATA resources are the files. The file is parsed as data; nothing of it
// is loaded as code.
#pragma once

#include "view/resources/pe_resources.hpp"
#include "view/resources/resource_folder.hpp"

namespace vxv {

class ResourceDllFolder : public ResourceFolder {
  public:
    explicit ResourceDllFolder(const std::string& path) : ResourceFolder(path) {}

    bool Open() override;
    int GetKind() const override { return kResourceLibraryFolder; }
    // Every resource, whatever the pattern.
    bool ListFiles(const std::string& pattern, std::vector<std::string>& names) override;
    bool HasFile(const std::string& name) override;
    std::uint32_t GetFileSize(const std::string& name) override;
    RefHandle<ByteSource> OpenReader(const std::string& name) override;
    bool StoreFile(const std::string&, const RefHandle<ByteSink>&) override { return false; }
    bool RenameFile(const std::string&, const std::string&) override { return false; }
    bool RemoveFile(const std::string&) override { return false; }

  private:
    // Names are found without regard to case; "#12" finds the resource numbered 12.
    const PeResource* Find(const std::string& name) const;

    std::vector<PeResource> resources_;
};

} // namespace vxv
