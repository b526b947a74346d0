/*
 * Copies run from the load's reader into the save's buffer, and nothing reaches the destination
 * folder until the save is destroyed.
 */
#include "view/resources/file_requests.hpp"

#include "view/engine/error_box.hpp"
#include "view/imaging/byte_buffers.hpp"

namespace vxv {

RefHandle<ByteSource> AsyncFileLoad::GetReader() {
    if (source_) return source_;
    source_ = folder_->OpenReader(name_);
    // A failed read leaves `source_` empty, which is what lets the next call try again.
    state_ = source_ ? 5 : 0;
    return source_;
}

RefHandle<ByteSink> FileSaveRequest::GetBuffer() {
    if (!buffer_) buffer_ = folder_->NewWriteBuffer(name_);
    return buffer_;
}

FileSaveRequest::~FileSaveRequest() {
    // Without a GetBuffer call there is nothing to store. A destructor cannot return a result, so
    // failure is shown in a box.
    if (buffer_ && !folder_->StoreFile(name_, buffer_))
        ErrorBox(FormatString("Error saving file %s in folder %s", name_.c_str(), folder_->Path().c_str()));
}

bool CopyFolderFile(FileSaveRequest& save, AsyncFileLoad& load) {
    const RefHandle<ByteSink> sink = save.GetBuffer();
    if (!sink) return false;
    const RefHandle<ByteSource> source = load.GetReader();
    if (!source) return false;
    const std::uint32_t size = source->GetSize();
    // Bytes held in memory need no intermediate copy.
    if (const std::uint8_t* data = source->GetData()) return sink->WriteAt(0, data, size);
    OwnedByteBuffer buffer;
    buffer.SetLength(size);
    if (!source->ReadAt(0, buffer.MutableData(), size)) return false;
    return sink->WriteAt(0, buffer.Data(), size);
}

} // namespace vxv
