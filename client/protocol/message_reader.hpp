// The one reader of a message from the network. A payload is fields joined by "~!:"; field 0
// is the code, field 1 often a sub-code. Every read checks what is there first: the field
// exists, a number is a number and fits, a count fits its field before anything is taken, a
// record has exactly its length. A message that fails is refused with one MessageError that
// names code, sub-code, field and reason, never the message's text (it may hold anything).
//
// Texts convert from the wire's 16-bit units to Windows-1252 here and nowhere else; records
// travel as raw bytes two to a unit and are read through RecordReader.
#pragma once

#include "client/data/record_codec.hpp"
#include "client/foundation/message_units.hpp"
#include "platform/vbrt/vb_error.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

// The field separator of every message.
inline constexpr std::u16string_view kFieldSeparator = u"~!:";

// A message that cannot be read as laid out. Raised as a runtime error (type mismatch) so a
// handler's usual error path catches it; what() reads
// "Message 36/1, field 4: count 9 beyond its field".
class MessageError : public vb::RuntimeError {
  public:
    MessageError(std::int32_t code, std::optional<std::int32_t> subCode, std::size_t field,
                 std::string reason);
    std::int32_t code() const { return code_; }
    std::optional<std::int32_t> subCode() const { return subCode_; }
    std::size_t field() const { return field_; }
    const std::string& reason() const { return reason_; }

  private:
    std::int32_t code_;
    std::optional<std::int32_t> subCode_;
    std::size_t field_;
    std::string reason_;
};

// The first separator in the text (a whole unit's offset), or npos.
std::size_t FindFieldSeparator(std::u16string_view text);

// mpSplitMessage: every separator ends a field; two in a row give an empty field; one at the
// very end makes no trailing empty field; an empty text is one empty field. The views point
// into `text`.
std::vector<std::u16string_view> SplitMessage(std::u16string_view text);

// Numbers as text. Strict: an optional "-", then only digits, fitting 32 bits. Lenient, as
// the language's Val reads a number: blanks around it, an optional sign, the digits up to the
// first other character (none: 0); a value beyond 32 bits still fails.
std::optional<std::int32_t> StrictNumber(std::u16string_view text);
std::optional<std::int32_t> LenientNumber(std::u16string_view text);

class MessageReader {
  public:
    // Reads `payload` (kept by the caller for the reader's life). The code and sub-code that
    // name a failure are fields 0 and 1 read strictly: -1 and no sub-code when they are absent
    // or no numbers.
    explicit MessageReader(std::u16string_view payload);

    // The code: field 0, strictly a number.
    std::int32_t Code() const;
    // The code and sub-code used in failures (-1 and none when they are no numbers).
    std::int32_t NamedCode() const { return code_; }
    std::optional<std::int32_t> NamedSubCode() const { return subCode_; }

    // Fields, the code included.
    std::size_t FieldCount() const { return fields_.size(); }
    bool Has(std::size_t field) const { return field < fields_.size(); }
    // True when `field` is the empty field that a separator at the very end of the message
    // closed: the split leaves no field of it, yet the sender wrote one.
    bool IsTrailingEmpty(std::size_t field) const;
    // Refuses a message with fewer than `count` fields (the code counts as one).
    void RequireFields(std::size_t count) const;

    // The field's units as they arrived.
    std::u16string_view Units(std::size_t field) const;
    // Strict and lenient numbers (see above); the ranged form refuses a value outside
    // [min, max].
    std::int32_t Number(std::size_t field) const;
    std::int32_t Number(std::size_t field, std::int32_t min, std::int32_t max) const;
    std::int32_t LenientNumber(std::size_t field) const;
    // An index into a table of `size` entries: a strict number from 0 to size - 1.
    std::size_t Index(std::size_t field, std::size_t size) const;
    // A value already read from the field (through a message's struct), checked as the ranged
    // Number and Index check theirs: for a bound known only at run time.
    std::int32_t InRange(std::size_t field, std::int32_t value, std::int32_t min, std::int32_t max) const;
    std::size_t InTable(std::size_t field, std::int32_t value, std::size_t size) const;
    // A count of at most `limit`: a strict number from 0 to limit.
    std::size_t Count(std::size_t field, std::size_t limit) const;
    // The field as a Windows-1252 text (characters the code page lacks, a lone surrogate
    // among them, become '?').
    std::string Text(std::size_t field) const;
    // The field's units as bytes, low byte first: what a raw field carried.
    std::vector<std::uint8_t> Bytes(std::size_t field) const;

    // A raw block of exactly `bytes` bytes starting at the field. Its units may hold the
    // separator: the split cut it there, and it is rejoined by its length (the fields after
    // it renumber as if it had not been cut). Refused when the units are not there or the
    // block does not end at a separator or the end of the message. An odd length ignores the
    // high byte of the last unit.
    std::vector<std::uint8_t> Block(std::size_t field, std::size_t bytes);
    // True where Block would take the block: the field is there and so is the block whole.
    bool HoldsBlock(std::size_t field, std::size_t bytes) const;
    // `count` records of `recordBytes` each, back to back in one field; the count is checked
    // against the units there before anything is taken.
    std::vector<std::uint8_t> Records(std::size_t field, std::size_t count, std::size_t recordBytes);
    // One record through its field list, with the exact length taken from Block.
    template <class Record, class TransferFn>
    void ReadRecord(std::size_t field, std::size_t bytes, Record& record, TransferFn&& transfer) {
        const std::vector<std::uint8_t> block = Block(field, bytes);
        try {
            RecordReader reader(block, RecordContext{"message", "record", 0});
            transfer(reader, record);
            if (!reader.AtEnd()) Fail(field, "record longer than its field list");
        } catch (const DataError& error) {
            Fail(field, error.what());
        }
    }

    // Refuses the message: raises the MessageError naming this message, field and reason.
    [[noreturn]] void Fail(std::size_t field, std::string reason) const;

  private:
    // Why a block of `bytes` cannot be taken at the field (which is there), or none.
    std::optional<std::string> BlockProblem(std::size_t field, std::size_t bytes) const;
    void Resplit(std::size_t field, std::size_t units);

    std::u16string_view payload_;
    std::vector<std::u16string_view> fields_;
    std::int32_t code_ = -1;
    std::optional<std::int32_t> subCode_;
};

} // namespace vx
