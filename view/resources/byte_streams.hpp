// Byte sources hand out a file's contents, byte sinks take new contents. Folders
// deal in these; everything runs on the caller's thread.
#pragma once

#include "view/engine/ref_counted.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace vxv {

class ByteSource : public RefCounted {
  public:
    // Copies length bytes from offset; false when the range is not all there.
    virtual bool ReadAt(std::uint32_t offset, void* destination, std::uint32_t length) = 0;
    // A source over a sub-range, put into `window`.
    virtual bool OpenWindow(std::uint32_t offset, RefHandle<ByteSource>& window, std::uint32_t length);
    virtual std::uint32_t GetSize() const = 0;
    // The bytes when they are held in memory, else null.
    virtual const std::uint8_t* GetData() const { return nullptr; }
    virtual bool IsOpen() const { return true; }
};

class MemoryByteSource : public ByteSource {
  public:
    MemoryByteSource() = default;
    explicit MemoryByteSource(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    // The whole file, or a range of it; an unreadable file gives an empty source.
    static RefHandle<MemoryByteSource> FromFile(const std::string& path);
    static RefHandle<MemoryByteSource> FromFileRange(const std::string& path, std::uint32_t offset,
                                                     std::uint32_t length);

    bool ReadAt(std::uint32_t offset, void* destination, std::uint32_t length) override;
    std::uint32_t GetSize() const override { return static_cast<std::uint32_t>(bytes_.size()); }
    const std::uint8_t* GetData() const override { return bytes_.empty() ? nullptr : bytes_.data(); }
    bool IsOpen() const override { return !bytes_.empty(); }
    std::vector<std::uint8_t>& Array() { return bytes_; }

  private:
    std::vector<std::uint8_t> bytes_;
};

// Reads a file on demand; keeps it open as long as the source lives.
class FileByteSource : public ByteSource {
  public:
    explicit FileByteSource(const std::string& path);
    ~FileByteSource() override;

    bool ReadAt(std::uint32_t offset, void* destination, std::uint32_t length) override;
    bool OpenWindow(std::uint32_t offset, RefHandle<ByteSource>& window, std::uint32_t length) override;
    std::uint32_t GetSize() const override { return size_; }
    bool IsOpen() const override { return fd_ >= 0 && size_ != 0; }

  private:
    int fd_ = -1;
    std::uint32_t size_ = 0;
};

// A window on another source's bytes; it holds its parent, so it may outlive the
// handle it came from.
class ByteWindow : public ByteSource {
  public:
    ByteWindow(RefHandle<ByteSource> parent, const std::uint8_t* first, std::uint32_t length)
        : parent_(std::move(parent)), first_(first), length_(length) {}
    ByteWindow(const std::uint8_t* first, std::uint32_t length) : first_(first), length_(length) {}

    bool ReadAt(std::uint32_t offset, void* destination, std::uint32_t length) override;
    std::uint32_t GetSize() const override { return length_; }
    const std::uint8_t* GetData() const override { return first_; }
    bool IsOpen() const override { return first_ && length_ != 0; }

  private:
    RefHandle<ByteSource> parent_;
    const std::uint8_t* first_;
    std::uint32_t length_;
};

class ByteSink : public RefCounted {
  public:
    virtual bool WriteAt(std::uint32_t offset, const void* data, std::uint32_t length) = 0;
    virtual void Reserve(std::uint32_t) {}
    virtual void SetSize(std::uint32_t size) = 0;
    virtual std::uint32_t GetSize() const = 0;
    virtual const std::uint8_t* GetData() const { return nullptr; }
    virtual bool IsOpen() const { return true; }
    // For sinks that hold their bytes in memory: writes them all to a new file.
    bool SaveToFile(const std::string& path);
};

class MemoryByteSink : public ByteSink {
  public:
    bool WriteAt(std::uint32_t offset, const void* data, std::uint32_t length) override;
    void Reserve(std::uint32_t size) override { bytes_.reserve(size); }
    void SetSize(std::uint32_t size) override { bytes_.resize(size, 0); }
    std::uint32_t GetSize() const override { return static_cast<std::uint32_t>(bytes_.size()); }
    const std::uint8_t* GetData() const override { return bytes_.data(); }
    std::vector<std::uint8_t>& Array() { return bytes_; }

  private:
    std::vector<std::uint8_t> bytes_;
};

// An output file, opened for reading and writing, created when missing.
class ofilebuffer : public ByteSink {
  public:
    ofilebuffer(const std::string& path, bool truncate);
    ~ofilebuffer() override;

    bool WriteAt(std::uint32_t offset, const void* data, std::uint32_t length) override;
    void Reserve(std::uint32_t size) override;
    void SetSize(std::uint32_t size) override;
    std::uint32_t GetSize() const override;
    bool IsOpen() const override { return fd_ >= 0; }

  private:
    int fd_ = -1;
};

// Reads exactly `length` bytes at `offset` of an open descriptor.
bool ReadFully(int fd, std::uint64_t offset, void* destination, std::size_t length);
// Writes all bytes at `offset`; errno tells why when it fails.
bool WriteFully(int fd, std::uint64_t offset, const void* data, std::size_t length);

} // namespace vxv
