/*
 * Views, cuts or grows runs of bytes for the code that fills and reads them. A ByteBlock borrows
 * its memory, which must outlive the view. The fixed buffer keeps its length within its capacity
 * and drops the excess, while the growable one does all its work through the virtual Array(), so
 * one body serves owned and borrowed vectors alike.
 */
#include "view/imaging/byte_buffers.hpp"

#include <algorithm>
#include <cstring>

namespace vxv {

ByteBlock::ByteBlock(const void* data, std::uint32_t size) {
    if (data && size) {
        data_ = static_cast<const std::uint8_t*>(data);
        size_ = size;
    }
}

ByteBlock::ByteBlock(const std::string& text)
    : ByteBlock(text.empty() ? nullptr : text.data(), static_cast<std::uint32_t>(text.size())) {}

std::string ByteBlock::ToString() const {
    const std::uint8_t* p = Data();
    return p ? std::string(reinterpret_cast<const char*>(p), Size()) : std::string();
}

FixedByteBuffer::FixedByteBuffer(void* data, std::uint32_t size, std::uint32_t capacity)
    : data_(static_cast<std::uint8_t*>(data)), size_(std::min(size, capacity)), capacity_(capacity) {}

std::string FixedByteBuffer::ToString() const {
    return data_ ? std::string(reinterpret_cast<const char*>(data_), size_) : std::string();
}

void FixedByteBuffer::SetLength(std::uint32_t n) {
    // Bytes gained by lengthening keep what the memory held; nothing is zeroed here, unlike in the
    // growable buffer.
    size_ = std::min(n, capacity_);
}

void FixedByteBuffer::PutByte(std::uint8_t byte) {
    if (size_ < capacity_) data_[size_++] = byte;
}

void FixedByteBuffer::Append(const void* data, std::uint32_t length) {
    // Cannot wrap, as size_ never exceeds capacity_: with capacity 10 and size 8, a length of 5
    // copies 2 bytes.
    const std::uint32_t n = std::min(length, capacity_ - size_);
    if (n == 0) return;
    std::memcpy(data_ + size_, data, n);
    size_ += n;
}

const std::uint8_t* GrowableByteBuffer::Data() const {
    const auto& a = Array();
    // Null until storage is reserved; an emptied array that kept its capacity still gives a
    // pointer.
    return a.capacity() ? a.data() : nullptr;
}

std::uint32_t GrowableByteBuffer::Size() const {
    return static_cast<std::uint32_t>(Array().size());
}

std::string GrowableByteBuffer::ToString() const {
    const auto& a = Array();
    return std::string(a.begin(), a.end());
}

std::uint8_t* GrowableByteBuffer::MutableData() {
    auto& a = Array();
    return a.capacity() ? a.data() : nullptr;
}

void GrowableByteBuffer::Grow(std::size_t extra) {
    auto& a = Array();
    if (a.size() + extra <= a.capacity()) return;
    // At least doubles, so appending byte by byte stays linear.
    a.reserve(a.size() + std::max(a.size(), std::max<std::size_t>(extra, 1)));
}

void GrowableByteBuffer::SetLength(std::uint32_t n) {
    auto& a = Array();
    if (n > a.size()) Grow(n - a.size());
    a.resize(n, 0);
}

void GrowableByteBuffer::PutByte(std::uint8_t byte) {
    Grow(1);
    Array().push_back(byte);
}

void GrowableByteBuffer::Append(const void* data, std::uint32_t length) {
    if (length == 0) return;
    // May move the storage, so data must not point into this same array.
    Grow(length);
    const auto* p = static_cast<const std::uint8_t*>(data);
    Array().insert(Array().end(), p, p + length);
}

void GrowableByteBuffer::ReserveCapacity(std::uint32_t n) {
    Array().reserve(n);
}

} // namespace vxv
