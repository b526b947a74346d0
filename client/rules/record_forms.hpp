// The two forms of the game's fixed records. The file form is the record codec's own:
// fields back to back, fixed texts one byte a character. The memory form is the one
// that travels in messages as raw bytes: each Long, Single and Currency field starts
// at a multiple of 4 from the record's start (holes of zero bytes before it) and each
// fixed text takes two bytes a character (UTF-16, low byte first).
//
// One field list serves every form: Transfer(io, record) runs over a RecordReader or
// RecordWriter for the file form, over MemoryForm<RecordReader/RecordWriter> for the
// memory form, and over LayoutSizer to count either size at compile time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "client/data/record_codec.hpp"
#include "platform/vbrt/text_codec.hpp"

namespace vx {

// A fixed text of n characters: cut, or padded on the right with blanks.
std::string PadText(const std::string& text, std::size_t n);

template <class Inner> class MemoryForm {
  public:
    explicit MemoryForm(Inner& inner) : inner_(inner) {}

    void Byte(auto& v) {
        inner_.Byte(v);
        pos_ += kByteSize;
    }
    void Integer(auto& v) {
        inner_.Integer(v);
        pos_ += kIntegerSize;
    }
    void Long(auto& v) {
        Align();
        inner_.Long(v);
        pos_ += kLongSize;
    }
    void Single(auto& v) {
        Align();
        inner_.Single(v);
        pos_ += kSingleSize;
    }
    void Currency(auto& v) {
        Align();
        inner_.Currency(v);
        pos_ += kCurrencySize;
    }
    void FixedText(auto& v, std::size_t n) {
        if constexpr (kReading) {
            std::u16string units(n, u' ');
            for (auto& unit : units) {
                std::int16_t raw = 0;
                inner_.Integer(raw);
                unit = static_cast<char16_t>(static_cast<std::uint16_t>(raw));
            }
            v = PadText(vb::Utf16ToCp1252(units), n);
        } else {
            std::u16string units = vb::Cp1252ToUtf16(PadText(v, n));
            units.resize(n, u' ');
            for (const char16_t unit : units)
                inner_.Integer(static_cast<std::int16_t>(unit));
        }
        pos_ += 2 * n;
    }
    template <class Range, class F> void Array(Range& range, F&& each) {
        for (auto& element : range)
            each(*this, element);
    }

    std::size_t offset() const { return pos_; }

  private:
    static constexpr bool kReading = std::is_same_v<Inner, RecordReader>;

    void Align() {
        while (pos_ % 4 != 0) {
            std::uint8_t hole = 0;
            inner_.Byte(hole);
            ++pos_;
        }
    }

    Inner& inner_;
    std::size_t pos_ = 0;
};

// Counts a fixed layout's size in either form, usable in constant expressions.
class LayoutSizer {
  public:
    constexpr explicit LayoutSizer(bool memoryForm) : memory_(memoryForm) {}

    constexpr void Byte(const std::uint8_t&) { size_ += kByteSize; }
    constexpr void Integer(const std::int16_t&) { size_ += kIntegerSize; }
    constexpr void Long(const std::int32_t&) { Aligned(kLongSize); }
    constexpr void Single(const float&) { Aligned(kSingleSize); }
    constexpr void Currency(const std::int64_t&) { Aligned(kCurrencySize); }
    constexpr void FixedText(const std::string&, std::size_t n) { size_ += memory_ ? 2 * n : n; }
    template <class Range, class F> constexpr void Array(Range& range, F&& each) {
        for (auto& element : range)
            each(*this, element);
    }

    constexpr std::size_t size() const { return size_; }

  private:
    constexpr void Aligned(std::size_t n) {
        if (memory_) size_ = (size_ + 3) / 4 * 4;
        size_ += n;
    }

    bool memory_;
    std::size_t size_ = 0;
};

// A record's memory form through its field list.
template <class Record> std::vector<std::uint8_t> ToMemoryBytes(const Record& record) {
    Record copy = record;
    RecordWriter writer;
    MemoryForm<RecordWriter> io(writer);
    Transfer(io, copy);
    return writer.Take();
}

// A record from its memory form; throws DataError (naming `context`) when the bytes are short.
template <class Record>
Record FromMemoryBytes(std::span<const std::uint8_t> bytes, const RecordContext& context) {
    RecordReader reader(bytes, context);
    MemoryForm<RecordReader> io(reader);
    Record record{};
    Transfer(io, record);
    return record;
}

// A named record from the numeric fields that follow its name on file, read by `transferFields`.
template <class Record, class TransferFields>
Record FromNamedFields(const std::string& name, std::span<const std::uint8_t> fields, const std::string& file,
                       TransferFields&& transferFields) {
    RecordReader reader(fields, {file, name, 0});
    Record record{};
    record.Name = name;
    transferFields(reader, record);
    return record;
}

// Checks a fixed layout's size at compile time. Clang with GCC's standard library
// cannot make a std::string in a constant expression, so there the checks are left to
// the GCC build (CI's compiler) and to the record tests, which check the same sizes.
#if defined(__clang__)
#define VX_LAYOUT_ASSERT(...) static_assert(true)
#else
#define VX_LAYOUT_ASSERT(...) static_assert(__VA_ARGS__)
#endif

// Size of a default record in one form through its field list.
template <class Record> constexpr std::size_t LayoutSize(bool memoryForm) {
    Record record{};
    LayoutSizer sizer(memoryForm);
    Transfer(sizer, record);
    return sizer.size();
}

} // namespace vx
