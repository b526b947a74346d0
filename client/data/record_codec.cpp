/*
 * Turns field lists into little-endian bytes and back. Reads get their bytes through
 * RecordReader::Take, which checks the length left and moves the position, so short input ends in
 * a DataError. The writer appends to the vector behind out_, its own or one lent by the caller,
 * and has to mirror the reader byte for byte, since one Transfer runs through both.
 */
#include "client/data/record_codec.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace vx {
namespace {

// Builds the value from its lowest byte up: 34 12 (hex) gives 0x1234. The byte is widened to U
// before the shift, because shifting a plain int by 32 or more would be undefined for the 8-byte
// kinds.
template <class U> U LoadLittle(const std::uint8_t* p) {
    U v = 0;
    for (std::size_t i = 0; i < sizeof(U); ++i)
        v |= static_cast<U>(static_cast<U>(p[i]) << (8 * i));
    return v;
}

template <class U> void StoreLittle(std::vector<std::uint8_t>& out, U v) {
    for (std::size_t i = 0; i < sizeof(U); ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

} // namespace

// ---- RecordReader ----

RecordReader::RecordReader(std::span<const std::uint8_t> bytes, RecordContext context)
    : bytes_(bytes), context_(std::move(context)) {}

// Adds the position to baseOffset to give a place in the file: base 100 and position 8 report 108.
void RecordReader::Fail(const std::string& what) const {
    const auto at = context_.baseOffset + static_cast<std::int64_t>(pos_);
    throw DataError(context_.file + ": record '" + context_.record + "' at offset " + std::to_string(at) +
                    ": " + what);
}

// Compares n with the bytes left, so a huge n cannot overflow the position. On failure the
// position has not moved and the message points at the value's start. The pointer looks into the
// bytes given to the reader, which must outlive it.
const std::uint8_t* RecordReader::Take(std::size_t n) {
    if (n > remaining())
        Fail("needs " + std::to_string(n) + " bytes, " + std::to_string(remaining()) + " left");
    const auto* p = bytes_.data() + pos_;
    pos_ += n;
    return p;
}

// Both ends of the range are allowed. Nothing is read here, so the reported offset is where the
// reader stands, past a count just read.
void RecordReader::CheckCount(std::int64_t count, std::int64_t limit, const char* what) const {
    if (count < 0 || count > limit)
        Fail(std::string(what) + " " + std::to_string(count) + " out of range 0.." + std::to_string(limit));
}

void RecordReader::Byte(std::uint8_t& v) {
    v = *Take(1);
}
void RecordReader::Integer(std::int16_t& v) {
    v = static_cast<std::int16_t>(LoadLittle<std::uint16_t>(Take(2)));
}
void RecordReader::Boolean(std::int16_t& v) {
    std::int16_t raw = 0;
    Integer(raw);
    v = raw != 0 ? -1 : 0;
}
void RecordReader::Long(std::int32_t& v) {
    v = static_cast<std::int32_t>(LoadLittle<std::uint32_t>(Take(4)));
}
void RecordReader::Single(float& v) {
    v = std::bit_cast<float>(LoadLittle<std::uint32_t>(Take(4)));
}
void RecordReader::Double(double& v) {
    v = std::bit_cast<double>(LoadLittle<std::uint64_t>(Take(8)));
}
void RecordReader::Currency(std::int64_t& v) {
    v = static_cast<std::int64_t>(LoadLittle<std::uint64_t>(Take(8)));
}
void RecordReader::Date(double& v) {
    Double(v);
}

void RecordReader::FixedText(std::string& v, std::size_t n) {
    const auto* p = Take(n);
    v.assign(reinterpret_cast<const char*>(p), n);
}

// The bytes of a counted text whose length field began at `lengthStart`.
void RecordReader::CountedBytes(std::string& v, std::int64_t length, std::size_t lengthStart) {
    if (length < 0 || static_cast<std::uint64_t>(length) > remaining()) {
        // Saved before the rewind, because moving back to the length field raises remaining(). The
        // rewind makes the message point at that field.
        const auto left = remaining();
        pos_ = lengthStart;
        Fail("text length " + std::to_string(length) + " out of range 0.." + std::to_string(left));
    }
    FixedText(v, static_cast<std::size_t>(length));
}

// Keeps the start so that CountedBytes can report a bad length at its own offset. A length of 0
// gives the empty text.
void RecordReader::CountedText(std::string& v) {
    const auto start = pos_;
    std::int16_t n = 0;
    Integer(n);
    CountedBytes(v, n, start);
}

void RecordReader::LongCountedText(std::string& v) {
    const auto start = pos_;
    std::int32_t n = 0;
    Long(n);
    CountedBytes(v, n, start);
}

void RecordReader::Bytes(std::vector<std::uint8_t>& v, std::size_t n) {
    const auto* p = Take(n);
    v.assign(p, p + n);
}

// Checked like a read, so it cannot pass the end.
void RecordReader::Skip(std::size_t n) {
    Take(n);
}

// ---- RecordWriter ----

RecordWriter::RecordWriter() : out_(&own_) {}
// Appends behind what the target already holds. Only a pointer is kept, so the target must outlive
// the writer.
RecordWriter::RecordWriter(std::vector<std::uint8_t>& target) : out_(&target) {}

void RecordWriter::Byte(const std::uint8_t& v) {
    out_->push_back(v);
}
void RecordWriter::Integer(const std::int16_t& v) {
    StoreLittle(*out_, static_cast<std::uint16_t>(v));
}
void RecordWriter::Boolean(const std::int16_t& v) {
    Integer(v != 0 ? std::int16_t{-1} : std::int16_t{0});
}
void RecordWriter::Long(const std::int32_t& v) {
    StoreLittle(*out_, static_cast<std::uint32_t>(v));
}
void RecordWriter::Single(const float& v) {
    StoreLittle(*out_, std::bit_cast<std::uint32_t>(v));
}
void RecordWriter::Double(const double& v) {
    StoreLittle(*out_, std::bit_cast<std::uint64_t>(v));
}
void RecordWriter::Currency(const std::int64_t& v) {
    StoreLittle(*out_, static_cast<std::uint64_t>(v));
}
void RecordWriter::Date(const double& v) {
    Double(v);
}

// For n = 4, "Oxford" is written as "Oxfo" and "Ox" gets two blanks behind it.
void RecordWriter::FixedText(const std::string& v, std::size_t n) {
    const auto used = std::min(v.size(), n);
    out_->insert(out_->end(), v.begin(), v.begin() + static_cast<std::ptrdiff_t>(used));
    out_->insert(out_->end(), n - used, static_cast<std::uint8_t>(' '));
}

// The length is checked before the first byte goes out, so a refused text leaves the buffer as it
// was.
void RecordWriter::CountedText(const std::string& v) {
    if (v.size() > static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max()))
        throw DataError("text of " + std::to_string(v.size()) + " bytes is too long for a counted text");
    Integer(static_cast<std::int16_t>(v.size()));
    Raw({reinterpret_cast<const std::uint8_t*>(v.data()), v.size()});
}

void RecordWriter::LongCountedText(const std::string& v) {
    if (v.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw DataError("text of " + std::to_string(v.size()) + " bytes is too long for a counted text");
    Long(static_cast<std::int32_t>(v.size()));
    Raw({reinterpret_cast<const std::uint8_t*>(v.data()), v.size()});
}

void RecordWriter::Bytes(const std::vector<std::uint8_t>& v, std::size_t n) {
    const auto used = std::min(v.size(), n);
    out_->insert(out_->end(), v.begin(), v.begin() + static_cast<std::ptrdiff_t>(used));
    out_->insert(out_->end(), n - used, std::uint8_t{0});
}

void RecordWriter::Raw(std::span<const std::uint8_t> bytes) {
    out_->insert(out_->end(), bytes.begin(), bytes.end());
}

// Leaves the buffer empty. On a writer given a target, it is the target that gets emptied.
std::vector<std::uint8_t> RecordWriter::Take() {
    std::vector<std::uint8_t> result;
    result.swap(*out_);
    return result;
}

// Removes blanks only, so tabs or zero bytes at the end stay. A text of nothing but blanks becomes
// empty.
std::string TrimTrailingBlanks(const std::string& text) {
    const auto end = text.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

} // namespace vx
