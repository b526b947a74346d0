/*
 * Splits an unscrambled payload into views at each separator and turns single fields into checked
 * numbers, text or raw bytes. The constructor splits once, and the accessors read by index,
 * sending refusals through Fail, which throws a MessageError naming code, sub-code and field. Raw
 * records may contain the separator, so Block and Records check the length against the payload
 * itself and re-split the tail when the first split cut a record. Field positions come from
 * pointer differences, so the views must keep pointing into the payload's storage, and fields have
 * to be read in ascending order around such records.
 */
#include "client/protocol/message_reader.hpp"

#include "platform/vbrt/text_codec.hpp"

#include <cstring>
#include <limits>

namespace vx {
namespace {

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}

// Digits to a 32-bit value; none when it does not fit.
std::optional<std::int32_t> Accumulate(std::u16string_view digits, bool negative) {
    std::int64_t value = 0;
    for (const char16_t c : digits) {
        value = value * 10 + (c - u'0');
        // The bound is one above the largest value so that -2147483648 passes: its digits come in
        // without the sign. Stopping here also keeps a long run of digits from overflowing the
        // 64-bit sum.
        if (value > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) return std::nullopt;
    }
    if (negative) value = -value;
    // Only a positive 2147483648 is caught here; the loop let it through for the negative case.
    if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

// Gives for example "Message 12/3, field 2: no number"; the "/3" is left out when the second field
// is no strict number.
std::string Describe(std::int32_t code, std::optional<std::int32_t> subCode, std::size_t field,
                     const std::string& reason) {
    std::string text = "Message " + std::to_string(code);
    if (subCode) text += "/" + std::to_string(*subCode);
    return text + ", field " + std::to_string(field) + ": " + reason;
}

} // namespace

// The base is built before the members, so Describe reads the reason before it is moved into
// reason_.
MessageError::MessageError(std::int32_t code, std::optional<std::int32_t> subCode, std::size_t field,
                           std::string reason)
    : vb::RuntimeError(vb::ErrTypeMismatch, Describe(code, subCode, field, reason)), code_(code),
      subCode_(subCode), field_(field), reason_(std::move(reason)) {}

std::size_t FindFieldSeparator(std::u16string_view text) {
    // The separator's first unit as a byte: rare in records and texts alike, so the library's
    // byte search passes over long raw fields quickly; a hit counts only as a whole unit.
    static_assert(kFieldSeparator[0] < 0x100);
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size() * 2;
    for (std::size_t from = 0; from < size;) {
        const void* hit = std::memchr(bytes + from, static_cast<int>(kFieldSeparator[0]), size - from);
        if (!hit) break;
        const auto at = static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - bytes);
        from = at + 1;
        // An odd offset is the high byte of some other unit: U+7E00 holds the byte of "~" there.
        // The search goes on one byte later.
        if (at % 2 != 0) continue;
        const std::size_t unit = at / 2;
        // Near the end substr yields fewer units than the separator, which compare unequal, so a
        // cut-off separator is no match.
        if (text.substr(unit, kFieldSeparator.size()) == kFieldSeparator) return unit;
    }
    return std::u16string_view::npos;
}

// There is at least one field, even for an empty text, so fields_[0] can be read unchecked. "5~!:"
// gives just "5", while "5~!:~!:" gives "5" and an empty field.
std::vector<std::u16string_view> SplitMessage(std::u16string_view text) {
    std::vector<std::u16string_view> fields;
    std::u16string_view tail = text;
    for (;;) {
        const std::size_t p = FindFieldSeparator(tail);
        if (p == std::u16string_view::npos) {
            fields.push_back(tail);
            break;
        }
        fields.push_back(tail.substr(0, p));
        tail.remove_prefix(p + kFieldSeparator.size());
        if (tail.empty()) break;
    }
    return fields;
}

// Takes an optional minus and digits only: "007" reads 7, but "+7", " 7", "-" and an empty text
// read as none, as does a value beyond 32 bits.
std::optional<std::int32_t> StrictNumber(std::u16string_view text) {
    const bool negative = !text.empty() && text.front() == u'-';
    if (negative) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    for (const char16_t c : text)
        if (!IsDigit(c)) return std::nullopt;
    return Accumulate(text, negative);
}

std::optional<std::int32_t> LenientNumber(std::u16string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == u'-' || text.front() == u'+')) {
        negative = text.front() == u'-';
        text.remove_prefix(1);
    }
    std::size_t n = 0;
    while (n < text.size() && IsDigit(text[n]))
        ++n;
    // With no digits the sum stays 0, so "abc" reads 0 and "12x" reads 12; none comes back only
    // when the digits overflow.
    return Accumulate(text.substr(0, n), negative);
}

MessageReader::MessageReader(std::u16string_view payload)
    : payload_(payload), fields_(SplitMessage(payload)) {
    // A code that is no number becomes -1 here instead of throwing, so that errors can still name
    // a code; Code() parses the field again and refuses it.
    code_ = StrictNumber(fields_[0]).value_or(-1);
    if (fields_.size() > 1) subCode_ = StrictNumber(fields_[1]);
}

void MessageReader::Fail(std::size_t field, std::string reason) const {
    throw MessageError(code_, subCode_, field, std::move(reason));
}

std::int32_t MessageReader::Code() const {
    const auto code = StrictNumber(fields_[0]);
    if (!code) Fail(0, "code is no number");
    return *code;
}

// True for the index just past the last field when exactly one separator follows that field: in
// "5~!:" field 1 was written empty and dropped by the split.
bool MessageReader::IsTrailingEmpty(std::size_t field) const {
    if (field != fields_.size()) return false;
    const std::u16string_view last = fields_.back();
    const auto end = static_cast<std::size_t>(last.data() - payload_.data()) + last.size();
    return payload_.substr(end) == kFieldSeparator;
}

// The count includes the code at field 0 but not a dropped empty last field. The error names the
// first missing index.
void MessageReader::RequireFields(std::size_t count) const {
    if (fields_.size() < count)
        Fail(fields_.size(),
             std::to_string(count) + " fields needed, " + std::to_string(fields_.size()) + " there");
}

std::u16string_view MessageReader::Units(std::size_t field) const {
    if (field >= fields_.size()) Fail(field, "missing (" + std::to_string(fields_.size()) + " fields there)");
    return fields_[field];
}

std::int32_t MessageReader::Number(std::size_t field) const {
    const auto value = StrictNumber(Units(field));
    if (!value) Fail(field, "no number");
    return *value;
}

std::int32_t MessageReader::Number(std::size_t field, std::int32_t min, std::int32_t max) const {
    return InRange(field, Number(field), min, max);
}

std::int32_t MessageReader::InRange(std::size_t field, std::int32_t value, std::int32_t min,
                                    std::int32_t max) const {
    if (value < min || value > max)
        Fail(field, "value " + std::to_string(value) + " outside " + std::to_string(min) + " to " +
                        std::to_string(max));
    return value;
}

std::int32_t MessageReader::LenientNumber(std::size_t field) const {
    // Qualified because the member of the same name would hide the free function.
    const auto value = vx::LenientNumber(Units(field));
    if (!value) Fail(field, "number out of range");
    return *value;
}

std::size_t MessageReader::Index(std::size_t field, std::size_t size) const {
    return InTable(field, Number(field), size);
}

std::size_t MessageReader::InTable(std::size_t field, std::int32_t value, std::size_t size) const {
    // The sign is tested first, since a negative value cast to size_t would turn into a huge one.
    // The size itself is refused here, whereas Count accepts its limit.
    if (value < 0 || static_cast<std::size_t>(value) >= size)
        Fail(field, "index " + std::to_string(value) + " outside its table of " + std::to_string(size));
    return static_cast<std::size_t>(value);
}

std::size_t MessageReader::Count(std::size_t field, std::size_t limit) const {
    const std::int32_t value = Number(field);
    if (value < 0 || static_cast<std::size_t>(value) > limit)
        Fail(field, "count " + std::to_string(value) + " beyond its limit of " + std::to_string(limit));
    return static_cast<std::size_t>(value);
}

std::string MessageReader::Text(std::size_t field) const {
    return vb::Utf16ToCp1252(Units(field));
}

std::vector<std::uint8_t> MessageReader::Bytes(std::size_t field) const {
    return UnitsToBytes(Units(field));
}

// Returns why a record of this length cannot be taken at the field, or none. It indexes fields_
// directly, so callers first make sure the field exists. An odd length occupies a rounded-up
// number of units: 5 bytes take 3.
std::optional<std::string> MessageReader::BlockProblem(std::size_t field, std::size_t bytes) const {
    const std::size_t units = bytes / 2 + bytes % 2;
    const auto start = static_cast<std::size_t>(fields_[field].data() - payload_.data());
    if (units > payload_.size() - start)
        return "record of " + std::to_string(bytes) + " bytes, " +
               std::to_string((payload_.size() - start) * 2) + " there";
    // The record must stop at the payload's end or right before a separator; otherwise the length
    // disagrees with what was sent.
    const std::u16string_view rest = payload_.substr(start + units);
    if (!rest.empty() && !rest.starts_with(kFieldSeparator))
        return "record of " + std::to_string(units) + " units does not end its field";
    return std::nullopt;
}

// Makes the field exactly `units` long and splits again whatever follows its separator. Later
// fields change their indexes: a record "ab~!:cd" first counted as two fields and now counts as
// one.
void MessageReader::Resplit(std::size_t field, std::size_t units) {
    const auto start = static_cast<std::size_t>(fields_[field].data() - payload_.data());
    const std::u16string_view rest = payload_.substr(start + units);
    fields_.resize(field);
    fields_.push_back(payload_.substr(start, units));
    // A rest of just the separator adds no field, which keeps SplitMessage's rule for an empty
    // last one.
    if (rest.size() > kFieldSeparator.size())
        for (const auto next : SplitMessage(rest.substr(kFieldSeparator.size())))
            fields_.push_back(next);
}

bool MessageReader::HoldsBlock(std::size_t field, std::size_t bytes) const {
    return Has(field) && !BlockProblem(field, bytes);
}

std::vector<std::uint8_t> MessageReader::Block(std::size_t field, std::size_t bytes) {
    // Units also refuses a missing field, which has to happen before BlockProblem indexes it.
    const std::size_t arrived = Units(field).size();
    if (const auto problem = BlockProblem(field, bytes)) Fail(field, *problem);
    const std::size_t units = bytes / 2 + bytes % 2;
    if (arrived != units) Resplit(field, units);
    std::vector<std::uint8_t> block = Bytes(field);
    // Drops the padding byte that fills the last unit of an odd-length record.
    block.resize(bytes);
    return block;
}

std::vector<std::uint8_t> MessageReader::Records(std::size_t field, std::size_t count,
                                                 std::size_t recordBytes) {
    const std::u16string_view first = Units(field);
    const auto start = static_cast<std::size_t>(first.data() - payload_.data());
    const std::size_t there = (payload_.size() - start) * 2;
    // Dividing instead of multiplying keeps a huge count from overflowing: with 12 bytes there and
    // 5-byte records, 12 / 5 allows 2 and a count of 3 is refused. The zero test protects the
    // division.
    if (recordBytes == 0 || count > there / recordBytes)
        Fail(field, "count " + std::to_string(count) + " of " + std::to_string(recordBytes) +
                        "-byte records beyond its field");
    return Block(field, count * recordBytes);
}

} // namespace vx
