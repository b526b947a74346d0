/*
 * Turns typed values into message fields and back. The Put overloads append to a field list, and
 * the Get overloads read at a position they share with the caller and move it on, so a message is
 * read by calling Get in the order in which its fields were put. Most Get overloads hand a
 * malformed field to the reader's Fail, and the code after such a call relies on it not returning.
 * Some kinds are read more loosely than they are written, so a value can go out in another form
 * than it came in.
 */
#include "client/protocol/message_fields.hpp"

#include "client/foundation/message_units.hpp"
#include "platform/vbrt/conversions.hpp"

#include <cctype>
#include <charconv>
#include <limits>

namespace vx::msg {

// The 16-bit limits are handed to Number, and the narrowing cast relies on it to refuse a value
// such as 40000.
std::int16_t ReadInteger(const MessageReader& reader, std::size_t field) {
    return static_cast<std::int16_t>(reader.Number(field, std::numeric_limits<std::int16_t>::min(),
                                                   std::numeric_limits<std::int16_t>::max()));
}

std::int16_t ReadLenientInteger(const MessageReader& reader, std::size_t field) {
    const std::int32_t value = reader.LenientNumber(field);
    // The lenient read takes no limits, so the range is checked while the value still has 32 bits;
    // the cast alone would turn 40000 into -25536.
    if (value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max())
        reader.Fail(field, "value " + std::to_string(value) + " beyond 16 bits");
    return static_cast<std::int16_t>(value);
}

// Tries the words first, then a strict number, which is returned as it stands: "True" gives -1,
// "false" gives 0 and "5" stays 5.
std::int32_t ReadTruthNumber(const MessageReader& reader, std::size_t field) {
    std::string word;
    // Spaces are dropped wherever they stand and case is ignored. A unit beyond ASCII becomes '?',
    // so it can match neither word and never reaches tolower.
    for (const char16_t unit : reader.Units(field))
        if (unit != u' ') word.push_back(unit < 0x80 ? static_cast<char>(std::tolower(unit)) : '?');
    if (word == "true") return -1;
    if (word == "false") return 0;
    const auto number = StrictNumber(reader.Units(field));
    if (!number) reader.Fail(field, "no truth value");
    return *number;
}

// The number comes from the key alone; the reader and field only say where a failure is reported.
std::int32_t KeyNumber(const MessageReader& reader, std::size_t field, const std::string& key) {
    const auto number = StrictNumber(vb::Cp1252ToUtf16(key));
    if (!number) reader.Fail(field, "no number");
    return *number;
}

} // namespace vx::msg

namespace vx::msg::detail {

void Put(std::vector<MessageField>& out, std::int32_t value) {
    out.push_back(MessageField::Text(std::to_string(value)));
}

void Put(std::vector<MessageField>& out, std::int16_t value) {
    // The widening picks the 32-bit overload; passing the value as it is would call this function
    // again without end.
    Put(out, std::int32_t{value});
}

// Goes out as a number, not a word: a field read as "True" leaves as "-1".
void Put(std::vector<MessageField>& out, Truth truth) {
    Put(out, truth.number);
}

void Put(std::vector<MessageField>& out, const std::string& text) {
    out.push_back(MessageField::Text(text));
}

// Units as they arrived travel as their own bytes: a text field would take them through the
// code page and lose what it lacks.
void Put(std::vector<MessageField>& out, const Units& units) {
    out.push_back(MessageField::Raw(UnitsToBytes(units)));
}

// A field as it was sent goes out as a text where its units are plain (so it equals the text
// field a peer built from a number), else as its units untouched: the payload is the same.
void PutSentUnits(std::vector<MessageField>& out, const Units& units) {
    std::string text;
    for (const char16_t unit : units) {
        // A single unit from 0x80 up sends the whole field raw, and the text gathered so far is
        // dropped.
        if (unit >= 0x80) {
            Put(out, units);
            return;
        }
        text.push_back(static_cast<char>(unit));
    }
    Put(out, text);
}

void Put(std::vector<MessageField>& out, const Bytes& bytes) {
    out.push_back(MessageField::Raw(bytes));
}

// Writes one field per entry and no count, so a reader can't tell where the list ends; it has to
// come last in its message.
void Put(std::vector<MessageField>& out, const UnitList& list) {
    for (const Units& units : list)
        Put(out, units);
}

void Get(MessageReader& reader, std::size_t& field, std::int32_t& value) {
    value = reader.Number(field++);
}

void Get(MessageReader& reader, std::size_t& field, std::int16_t& value) {
    value = ReadInteger(reader, field++);
}

void Get(MessageReader& reader, std::size_t& field, Lenient<std::int32_t>& number) {
    number.value = reader.LenientNumber(field++);
}

void Get(MessageReader& reader, std::size_t& field, Lenient<std::int16_t>& number) {
    number.value = ReadLenientInteger(reader, field++);
}

void Get(MessageReader& reader, std::size_t& field, Truth& truth) {
    truth.number = ReadTruthNumber(reader, field++);
}

void Get(MessageReader& reader, std::size_t& field, std::string& text) {
    // An empty text at the very end left no field behind, only its separator.
    text = reader.IsTrailingEmpty(field) ? std::string() : reader.Text(field);
    ++field;
}

void Get(MessageReader& reader, std::size_t& field, Units& units) {
    units = reader.IsTrailingEmpty(field) ? Units() : Units(reader.Units(field));
    ++field;
}

void Get(MessageReader& reader, std::size_t& field, Bytes& bytes) {
    bytes = reader.IsTrailingEmpty(field) ? Bytes() : reader.Bytes(field);
    ++field;
}

// Takes every field that is left, so no field remains for a Get called after it.
void Get(MessageReader& reader, std::size_t& field, UnitList& list) {
    list.clear();
    for (; field < reader.FieldCount(); ++field)
        list.emplace_back(reader.Units(field));
}

// The client's 64-bit numbers and truth texts.
void Put(std::vector<MessageField>& out, std::int64_t value) {
    out.push_back(MessageField::Text(std::to_string(value)));
}

void Put(std::vector<MessageField>& out, bool value) {
    out.push_back(MessageField::Text(value ? "True" : "False"));
}

void Get(MessageReader& reader, std::size_t& field, std::int64_t& value) {
    const std::string text = reader.Text(field);
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character that doesn't fit, so "12x" is caught by the stop
    // check, and a number beyond 64 bits by the error. By then value may already have been
    // overwritten.
    if (text.empty() || error != std::errc() || stop != end) reader.Fail(field, "no number");
    ++field;
}

// Accepts exactly the two words that Put writes; "true" or "-1" fails here, though ReadTruthNumber
// takes both.
void Get(MessageReader& reader, std::size_t& field, bool& value) {
    const std::string text = reader.Text(field);
    if (text != "True" && text != "False") reader.Fail(field, "no truth value");
    value = text == "True";
    ++field;
}

// The kinds of the user, party and dungeon readers.
void Put(std::vector<MessageField>& out, const NumberOrNone& number) {
    // An empty number adds no field at all, so whatever is put next takes its place.
    if (number.value) Put(out, *number.value);
}

// A missing field or one that is no number gives an empty value instead of a failure, and the
// position moves on in either case.
void Get(MessageReader& reader, std::size_t& field, NumberOrNone& number) {
    number.value = reader.Has(field) ? StrictNumber(reader.Units(field)) : std::nullopt;
    ++field;
}

// Checks a field that must hold a fixed number. The position is passed by value, so the caller has
// to step past the field itself.
void Expect(MessageReader& reader, std::size_t field, std::int32_t number, const char* what) {
    if (reader.Number(field) != number) reader.Fail(field, std::string("another ") + what);
}

void ExpectLenient(MessageReader& reader, std::size_t field, std::int32_t number, const char* what) {
    if (reader.LenientNumber(field) != number) reader.Fail(field, std::string("another ") + what);
}

// --- The server's reading kinds ---

void Put(std::vector<MessageField>& out, ValNumber number) {
    // The cast drops any fraction before the number is written.
    Put(out, static_cast<std::int64_t>(number.value));
}

void Get(MessageReader& reader, std::size_t& field, ValNumber& number) {
    number.value = vb::Val(reader.Text(field++));
}

void Put(std::vector<MessageField>& out, TruthText truth) {
    Put(out, truth.on);
}

// Any number but 0 counts as true, so "5" is read as true and Put sends it back as "True".
void Get(MessageReader& reader, std::size_t& field, TruthText& truth) {
    truth.on = ReadTruthNumber(reader, field++) != 0;
}

void Put(std::vector<MessageField>& out, const PassedOn& passed) {
    PutSentUnits(out, passed.units);
}

void Get(MessageReader& reader, std::size_t& field, PassedOn& passed) {
    passed.units = Units(reader.Units(field++));
}

void Put(std::vector<MessageField>& out, const LastText& text) {
    Put(out, text.text);
}

void Get(MessageReader& reader, std::size_t& field, LastText& text) {
    // Cleared first so that a missing field leaves an empty text, not the earlier one. The
    // position moves by one on both paths: the inner Get does it when the field is there.
    text.text.clear();
    if (reader.Has(field))
        Get(reader, field, text.text);
    else
        ++field;
}

} // namespace vx::msg::detail
