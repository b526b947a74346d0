// Pending reads and writes of one file of a folder. A load reads when its reader
// is first asked for; a save collects the new contents in memory and stores them
// when the request is destroyed.
#pragma once

#include "view/resources/resource_folder.hpp"

#include <string>

namespace vxv {

class FileRequest : public RefCounted {
  public:
    FileRequest(RefHandle<ResourceFolder> folder, std::string name)
        : folder_(std::move(folder)), name_(std::move(name)) {}

    ResourceFolder& Folder() const { return *folder_; }
    const std::string& Name() const { return name_; }
    int State() const { return state_; }

  protected:
    RefHandle<ResourceFolder> folder_;
    std::string name_;
    int state_ = 0; // 5 once the contents were read
};

class AsyncFileLoad : public FileRequest {
  public:
    using FileRequest::FileRequest;
    // The file's contents; read on the first call (a failed read is tried again).
    RefHandle<ByteSource> GetReader();

  private:
    RefHandle<ByteSource> source_;
};

class FileSaveRequest : public FileRequest {
  public:
    using FileRequest::FileRequest;
    ~FileSaveRequest() override; // commits the buffer into the folder
    RefHandle<ByteSink> GetBuffer();

  private:
    RefHandle<ByteSink> buffer_;
};

// Copies the whole contents of the load into the save's buffer.
bool CopyFolderFile(FileSaveRequest& save, AsyncFileLoad& load);

} // namespace vxv
