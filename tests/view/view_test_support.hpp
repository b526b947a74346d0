// Helpers of the renderer library's tests: an error-box collector, file bytes and
// little-endian byte building for golden files.
#pragma once

#include "view/engine/error_box.hpp"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vxvtest {

// Collects the library's error boxes for the lifetime of the object.
class ErrorBoxCollector {
  public:
    ErrorBoxCollector() {
        // The lambda keeps a pointer to this object, so the object must stay where it is; that is
        // why copying is deleted below.
        vxv::SetErrorBoxSink([this](const std::string& text, const std::string& caption) {
            texts.push_back(text);
            captions.push_back(caption);
        });
    }
    // An empty sink replaces the lambda before the lists it writes to are destroyed.
    ~ErrorBoxCollector() { vxv::SetErrorBoxSink({}); }
    ErrorBoxCollector(const ErrorBoxCollector&) = delete;
    ErrorBoxCollector& operator=(const ErrorBoxCollector&) = delete;

    std::vector<std::string> texts;
    std::vector<std::string> captions;
};

using Bytes = std::vector<std::uint8_t>;

inline Bytes ReadFileBytes(const std::filesystem::path& path) {
    // A file that can't be opened gives no bytes, so a missing file and an empty one return the
    // same result.
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void WriteFileText(const std::filesystem::path& path, const std::string& text) {
    // The binary mode underneath keeps a newline as the single byte it is in the text.
    WriteFileBytes(path, Bytes(text.begin(), text.end()));
}

inline std::string ReadFileText(const std::filesystem::path& path) {
    const Bytes b = ReadFileBytes(path);
    return std::string(b.begin(), b.end());
}

// Little-endian bytes for golden files.
class ByteBuilder {
  public:
    ByteBuilder& U16(std::uint16_t v) {
        for (int i = 0; i < 2; ++i)
            bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        return *this;
    }
    // Low byte first whatever the host's byte order: 0x80000018 is stored as 18 00 00 80.
    ByteBuilder& U32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        return *this;
    }
    // The characters, without a terminating zero unless the text holds one.
    ByteBuilder& Text(const std::string& s) {
        bytes_.insert(bytes_.end(), s.begin(), s.end());
        return *this;
    }
    ByteBuilder& Zeros(std::size_t n) {
        bytes_.insert(bytes_.end(), n, 0);
        return *this;
    }
    ByteBuilder& Raw(const Bytes& b) {
        bytes_.insert(bytes_.end(), b.begin(), b.end());
        return *this;
    }
    // Lets a caller pad up to a fixed offset, as ModuleFile does before the resource section. The
    // size must not be past that offset, since the difference is unsigned.
    std::size_t Size() const { return bytes_.size(); }
    Bytes& bytes() { return bytes_; }
    // Copies the bytes, so a builder can be passed or returned as Bytes and later appends don't
    // reach the copy.
    operator Bytes() const { return bytes_; }

  private:
    Bytes bytes_;
};

} // namespace vxvtest
