/*
 * Reads and replaces unsealed record files through a VB file number, and patches little-endian
 * values into a file image held in memory. A caller reads the image, changes it with the setters
 * and hands the whole of it back; nothing reaches the disk before that.
 */
#include "client/records/plain_record_files.hpp"

#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/files.hpp"

namespace vx {
namespace {

// A file number held for one scope.
class OpenFile {
  public:
    explicit OpenFile(const std::string& path) : fn_(vb::FreeFile()) { vb::OpenBinaryForReplace(fn_, path); }
    ~OpenFile() { vb::CloseFile(fn_); }
    // A copy would close the same file number a second time.
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int number() const { return fn_; }

  private:
    int fn_;
};

// Going through the unsigned type keeps the bits of a negative value: -2 as an Integer is stored
// as FE FF. A gap before the offset is filled too, so a Long at offset 2 turns an empty image into
// 6 bytes.
template <class T> void SetAt(std::vector<std::uint8_t>& bytes, std::size_t offset, T value) {
    if (bytes.size() < offset + sizeof(T)) bytes.resize(offset + sizeof(T), 0);
    const auto raw = static_cast<std::make_unsigned_t<T>>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i)
        bytes[offset + i] = static_cast<std::uint8_t>(raw >> (8 * i));
}

} // namespace

std::vector<std::uint8_t> ReadPlainRecordFile(const std::string& path, bool createMissing) {
    OpenFile file(path);
    if (!vb::IsOnDisk(file.number())) {
        if (createMissing) vb::WriteFileAtomically(file.number(), {});
        return {};
    }
    return vb::ReadAllBytes(file.number());
}

void ReplacePlainRecordFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    OpenFile file(path);
    vb::WriteFileAtomically(file.number(), bytes);
}

void SetIntegerAt(std::vector<std::uint8_t>& bytes, std::size_t offset, std::int16_t value) {
    SetAt(bytes, offset, value);
}

void SetLongAt(std::vector<std::uint8_t>& bytes, std::size_t offset, std::int32_t value) {
    SetAt(bytes, offset, value);
}

std::int32_t TodayDayNumber() {
    return vb::CLng(vb::Today());
}

} // namespace vx
