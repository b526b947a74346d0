// The value encoding of every data file: little-endian scalars with no alignment,
// texts one byte a character (fixed-length blank-filled, or counted by an Integer or
// a Long), records as their fields back to back. One field list serves both ways:
//
//   template <class Io> void Transfer(Io& io, Spell& s) {
//       io.FixedText(s.name, 30); io.Integer(s.level); io.Long(s.cost);
//   }
//
// RecordReader reads such a list from bytes with every read checked against the
// bytes left; RecordWriter appends the same list; RecordSizer counts its size on file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace vx {

// The version text at the head of every data file the game writes.
inline constexpr const char* kDataVersion = "1.00v3";

// Bytes each value kind takes on file.
inline constexpr std::size_t kByteSize = 1;
inline constexpr std::size_t kIntegerSize = 2;
inline constexpr std::size_t kBooleanSize = 2;
inline constexpr std::size_t kLongSize = 4;
inline constexpr std::size_t kSingleSize = 4;
inline constexpr std::size_t kDoubleSize = 8;
inline constexpr std::size_t kCurrencySize = 8;
inline constexpr std::size_t kDateSize = 8;
// A counted text of n characters: its length field and its bytes.
constexpr std::size_t CountedTextSize(std::size_t n) {
    return kIntegerSize + n;
}
constexpr std::size_t LongCountedTextSize(std::size_t n) {
    return kLongSize + n;
}

// A data file that cannot be read as laid out: the message names file, record and offset.
class DataError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Where the bytes being read come from, for the error message.
struct RecordContext {
    std::string file;            // file name (or any label of the source)
    std::string record;          // the record or value being read
    std::int64_t baseOffset = 0; // file offset (from 0) of the first byte given to the reader
};

// The array forms every reader and writer shares (Io is the reader or writer itself).
template <class Io> class RecordArrays {
  public:
    // Elements in index order, each through `each(io, element)`.
    template <class Range, class F> void Array(Range& range, F&& each) {
        for (auto& element : range)
            each(self(), element);
    }
    // A two-dimensional array grid[first][second] as laid on file: the first index runs fastest.
    template <class T, std::size_t N1, std::size_t N2, class F>
    void Grid(std::array<std::array<T, N2>, N1>& grid, F&& each) {
        for (std::size_t j = 0; j < N2; ++j)
            for (std::size_t i = 0; i < N1; ++i)
                each(self(), grid[i][j]);
    }

  private:
    Io& self() { return static_cast<Io&>(*this); }
};

class RecordReader : public RecordArrays<RecordReader> {
  public:
    RecordReader(std::span<const std::uint8_t> bytes, RecordContext context);

    void Byte(std::uint8_t& v);
    void Integer(std::int16_t& v);
    // Any non-zero value reads as true (-1).
    void Boolean(std::int16_t& v);
    void Long(std::int32_t& v);
    void Single(float& v);
    void Double(double& v);
    void Currency(std::int64_t& v); // raw value x10000
    void Date(double& v);
    // Exactly n bytes; the trailing blanks stay (callers trim where they need the bare text).
    void FixedText(std::string& v, std::size_t n);
    // Integer length, then that many bytes; a negative length is refused.
    void CountedText(std::string& v);
    // Long length, then that many bytes; a negative length is refused.
    void LongCountedText(std::string& v);
    void Bytes(std::vector<std::uint8_t>& v, std::size_t n);

    void Skip(std::size_t n);
    // Refuses a count read from the file that is negative or above `limit`.
    void CheckCount(std::int64_t count, std::int64_t limit, const char* what) const;
    // Names the record being read from here on (e.g. "item 12").
    void SetRecord(std::string record) { context_.record = std::move(record); }

    std::size_t offset() const { return pos_; } // from the first byte given
    std::size_t remaining() const { return bytes_.size() - pos_; }
    bool AtEnd() const { return pos_ == bytes_.size(); }
    const RecordContext& context() const { return context_; }

    // Throws DataError with file, record and current file offset in the message.
    [[noreturn]] void Fail(const std::string& what) const;

  private:
    const std::uint8_t* Take(std::size_t n);
    void CountedBytes(std::string& v, std::int64_t length, std::size_t lengthStart);

    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
    RecordContext context_;
};

class RecordWriter : public RecordArrays<RecordWriter> {
  public:
    // Appends to its own buffer.
    RecordWriter();
    // Appends to `target`.
    explicit RecordWriter(std::vector<std::uint8_t>& target);
    RecordWriter(const RecordWriter&) = delete;
    RecordWriter& operator=(const RecordWriter&) = delete;

    void Byte(const std::uint8_t& v);
    void Integer(const std::int16_t& v);
    // Any non-zero value is written as true (FF FF).
    void Boolean(const std::int16_t& v);
    void Long(const std::int32_t& v);
    void Single(const float& v);
    void Double(const double& v);
    void Currency(const std::int64_t& v);
    void Date(const double& v);
    // Exactly n bytes: blank-filled or cut.
    void FixedText(const std::string& v, std::size_t n);
    // Integer length then the bytes; a text longer than 32767 bytes is refused (DataError).
    void CountedText(const std::string& v);
    void LongCountedText(const std::string& v);
    // Exactly n bytes: zero-filled or cut.
    void Bytes(const std::vector<std::uint8_t>& v, std::size_t n);

    // Raw bytes with no length.
    void Raw(std::span<const std::uint8_t> bytes);

    const std::vector<std::uint8_t>& bytes() const { return *out_; }
    std::vector<std::uint8_t> Take();

  private:
    std::vector<std::uint8_t> own_;
    std::vector<std::uint8_t>* out_;
};

// Counts the bytes a field list takes on file (counted texts by their current length).
class RecordSizer : public RecordArrays<RecordSizer> {
  public:
    void Byte(const std::uint8_t&) { size_ += kByteSize; }
    void Integer(const std::int16_t&) { size_ += kIntegerSize; }
    void Boolean(const std::int16_t&) { size_ += kBooleanSize; }
    void Long(const std::int32_t&) { size_ += kLongSize; }
    void Single(const float&) { size_ += kSingleSize; }
    void Double(const double&) { size_ += kDoubleSize; }
    void Currency(const std::int64_t&) { size_ += kCurrencySize; }
    void Date(const double&) { size_ += kDateSize; }
    void FixedText(const std::string&, std::size_t n) { size_ += n; }
    void CountedText(const std::string& v) { size_ += CountedTextSize(v.size()); }
    void LongCountedText(const std::string& v) { size_ += LongCountedTextSize(v.size()); }
    void Bytes(const std::vector<std::uint8_t>&, std::size_t n) { size_ += n; }
    std::size_t size() const { return size_; }

  private:
    std::size_t size_ = 0;
};

// On-file size of a record through its field list.
template <class Record, class TransferFn> std::size_t RecordSize(Record& record, TransferFn&& transfer) {
    RecordSizer sizer;
    transfer(sizer, record);
    return sizer.size();
}

// Trailing blanks removed (a fixed-length text's bare value).
std::string TrimTrailingBlanks(const std::string& text);

} // namespace vx
