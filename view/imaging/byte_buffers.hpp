// Runs of bytes behind one set of operations, so compression, archives, file
// copies and picture readers write into memory without caring whether it is a
// fixed block, a caller's growable array or an array of the buffer's own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vxv {

// Read-only view of bytes; a null pointer or a size of 0 is the empty block.
class ByteBlock {
  public:
    ByteBlock() = default;
    ByteBlock(const void* data, std::uint32_t size);
    explicit ByteBlock(const std::string& text);
    virtual ~ByteBlock() = default;

    virtual const std::uint8_t* Data() const { return data_; }
    virtual std::uint32_t Size() const { return size_; }
    virtual std::string ToString() const;

  private:
    const std::uint8_t* data_ = nullptr;
    std::uint32_t size_ = 0;
};

class WritableBytes : public ByteBlock {
  public:
    virtual std::uint8_t* MutableData() = 0;
    virtual void SetLength(std::uint32_t n) = 0;
    virtual void AppendBlock(const ByteBlock& block) { Append(block.Data(), block.Size()); }
    virtual void PutByte(std::uint8_t byte) = 0;
    virtual void Append(const void* data, std::uint32_t length) = 0;
    // Room for at least n bytes; a fixed buffer cannot grow and ignores it.
    virtual void ReserveCapacity(std::uint32_t) {}
};

// The caller's memory of a fixed capacity: writes past it are cut without a
// report, so the user compares Size with what it meant to write.
class FixedByteBuffer : public WritableBytes {
  public:
    FixedByteBuffer(void* data, std::uint32_t size, std::uint32_t capacity);

    const std::uint8_t* Data() const override { return data_; }
    std::uint32_t Size() const override { return size_; }
    std::string ToString() const override;
    std::uint8_t* MutableData() override { return data_; }
    void SetLength(std::uint32_t n) override;
    void PutByte(std::uint8_t byte) override;
    void Append(const void* data, std::uint32_t length) override;
    std::uint32_t Capacity() const { return capacity_; }

  private:
    std::uint8_t* data_;
    std::uint32_t size_;
    std::uint32_t capacity_;
};

class GrowableByteBuffer : public WritableBytes {
  public:
    const std::uint8_t* Data() const override;
    std::uint32_t Size() const override;
    std::string ToString() const override;
    std::uint8_t* MutableData() override;
    void SetLength(std::uint32_t n) override;
    void PutByte(std::uint8_t byte) override;
    void Append(const void* data, std::uint32_t length) override;
    void ReserveCapacity(std::uint32_t n) override;
    virtual std::vector<std::uint8_t>& Array() = 0;
    const std::vector<std::uint8_t>& Array() const { return const_cast<GrowableByteBuffer*>(this)->Array(); }

  private:
    void Grow(std::size_t extra);
};

// Over a caller's array, which outlives the buffer.
class VectorByteBuffer : public GrowableByteBuffer {
  public:
    explicit VectorByteBuffer(std::vector<std::uint8_t>& array) : array_(&array) {}
    using GrowableByteBuffer::Array;
    std::vector<std::uint8_t>& Array() override { return *array_; }

  private:
    std::vector<std::uint8_t>* array_;
};

class OwnedByteBuffer : public GrowableByteBuffer {
  public:
    using GrowableByteBuffer::Array;
    std::vector<std::uint8_t>& Array() override { return array_; }

  private:
    std::vector<std::uint8_t> array_;
};

} // namespace vxv
