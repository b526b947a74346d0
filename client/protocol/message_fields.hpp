// One field list per message, for writing and reading alike. A message is a struct with its
// code (`kCode`, or a member `code` where one struct serves several codes of one shape), the
// fixed sub-codes that follow the code (`kSubCodes`), its members in wire order (`kFields`, a
// tuple of member pointers) and, where the peers expect one, a separator after the last field
// (`kClosingSeparator`). Fields(message) gives what the client's link and the server's send
// write; Read<Message>(reader) reads the same list back through the bounds-checked reader.
//
// Member types and how they travel:
//   std::int32_t              a number in decimal text
//   std::int16_t              a number in decimal text, refused beyond 16 bits
//   msg::Lenient<N>           a number read as the language's Val reads one (N: 32 or 16 bits)
//   msg::Truth                a number, read also as the word "True" or "False"
//   msg::NumberText<N>        a number passed on as the text it arrived in, read as N
//   an enum                   its number in decimal text, read as its underlying type
//   std::string               a Windows-1252 text
//   msg::Units                units passed on exactly as they arrived in another message
//   msg::Bytes                raw bytes two to a unit, of any length (read to the next separator)
//   msg::Record<N>            raw bytes of exactly N (read by its length: it may hold the separator)
//   msg::RecordOrField<N>     raw bytes of a record of N, read by its length where the message
//                             holds it whole, else the field's bytes as they arrived: for a
//                             handler that takes a short record as far as it came, or takes
//                             only a whole one (`Whole()`) and none else
//   msg::UnitList             every remaining field, each passed on as it arrived
//   std::optional<T>          a last field that travels only when set
//   std::int64_t              a number in decimal text (the client's whole experience)
//   bool                      "True" or "False"
//   msg::AsSent<K>            a field read as the kind K (any number or truth kind here) and
//                             kept as the units it arrived in, so that it is echoed or passed
//                             on exactly so; built from a value it writes that value in
//                             decimal, built from a text that text
//   msg::NumberOrNone         a number, read as none where it is missing or no number
// Kinds the server's readers of the client's messages add:
//   msg::Ranged<Min, Max>     a number in decimal text, refused outside [Min, Max]
//   msg::LenientEnum<E>       an enum whose number is read as msg::Lenient reads one
//   msg::ValNumber            a number as the language's Val reads it ("12.5", " 3"), kept as
//                             a Double; written in decimal
//   msg::TruthText            a truth written "True" or "False", read also as msg::Truth reads
//   msg::LastText             a last text the sender may leave out: read as empty then
//   msg::PassedOn             a field passed on unread, as the units it arrived in; unlike
//                             msg::Units there must be a field (an empty last one is refused,
//                             not read as empty) and it is built from a number, a flag or a
//                             text, written as a text field where its units are plain
#pragma once

#include "client/protocol/message_code.hpp"
#include "client/protocol/message_reader.hpp"
#include "client/protocol/server_link.hpp"
#include "platform/vbrt/text_codec.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace vx::msg {

using Units = std::u16string;
using Bytes = std::vector<std::uint8_t>;
using UnitList = std::vector<std::u16string>;

template <std::size_t N> struct Record {
    Bytes bytes;
    bool operator==(const Record&) const = default;
};

// A record the sender may cut short: a whole one is taken by its length (it may hold the
// separator), anything else is the field as it arrived, shorter or longer than N. With an
// even N, only a whole record is N bytes.
template <std::size_t N> struct RecordOrField {
    static_assert(N % 2 == 0, "a field of whole units tells a whole record by its size");
    Bytes bytes;
    RecordOrField() = default;
    RecordOrField(Bytes arrived) : bytes(std::move(arrived)) {}
    bool Whole() const { return bytes.size() == N; }
    bool operator==(const RecordOrField&) const = default;
};

// A number read leniently: blanks around it, an optional sign, the digits up to the first
// other character (none reads 0); a value beyond the type is refused. Written in decimal.
template <class Number> struct Lenient {
    static_assert(std::is_same_v<Number, std::int32_t> || std::is_same_v<Number, std::int16_t>);
    Number value = 0;
    Lenient() = default;
    Lenient(Number number) : value(number) {}
    bool operator==(const Lenient&) const = default;
};

// A truth travelling as a number (not 0 is true); the reader takes the words "True" and
// "False" too, in any case and among blanks, as -1 and 0. Anything else is refused.
struct Truth {
    std::int32_t number = 0;
    Truth() = default;
    Truth(std::int32_t value) : number(value) {}
    // A flag written as the peers write one: -1 or 0.
    Truth(bool on) : number(on ? -1 : 0) {}
    explicit operator bool() const { return number != 0; }
    bool operator==(const Truth&) const = default;
};

// A number passed on as the text it arrived in: written as that text, so the receiver gets
// what the sender wrote; read as that text with its value checked as `Number` (std::int16_t
// or Lenient<std::int16_t>). Two are alike when their texts are.
template <class Number> struct NumberText {
    std::string text;
    Number value{};
    NumberText() = default;
    NumberText(std::string sent) : text(std::move(sent)) {}
    NumberText(const char* sent) : text(sent) {}
    bool operator==(const NumberText& other) const { return text == other.text; }
};

// A number in decimal as units.
inline Units DecimalUnits(std::int32_t number) {
    Units units;
    for (const char c : std::to_string(number))
        units.push_back(static_cast<char16_t>(c));
    return units;
}

// The value of a number kind.
template <class Number> std::int32_t NumberValue(const Number& number) {
    if constexpr (requires { number.number; })
        return number.number;
    else if constexpr (requires { number.value; })
        return static_cast<std::int32_t>(number.value);
    else
        return static_cast<std::int32_t>(number);
}

// A field read as `Kind` (any number or truth kind here) and kept as the units it arrived
// in: an echo or a message passed on carries exactly what the sender wrote, leading zeros and
// all, while the receiver checks the value. Built from units it passes them on; built from a
// value it writes that value in decimal (a truth from a flag is -1 or 0). Two are alike when
// their units are.
template <class Kind> struct AsSent {
    Kind value{};
    Units units;
    AsSent() = default;
    AsSent(Units sent) : units(std::move(sent)) {}
    AsSent(const char16_t* sent) : units(sent) {}
    template <class From>
    requires(std::is_constructible_v<Kind, From> && !std::is_convertible_v<From, Units>) AsSent(From from)
        : value(from), units(DecimalUnits(NumberValue(value))) {}
    // Built from a Windows-1252 text it passes that text on, as an echo of a field does.
    AsSent(const std::string& text) : units(vb::Cp1252ToUtf16(text)) {}
    AsSent(const char* text) : AsSent(std::string(text)) {}
    // As a Windows-1252 text, where an echo is one.
    std::string Text() const { return vb::Utf16ToCp1252(units); }
    bool operator==(const AsSent& other) const { return units == other.units; }
};

// ---- The kinds of the user, party and dungeon readers.

// A number for a handler that acts only on a number it recognises: a field that is missing
// or no number reads as none instead of refusing the message.
struct NumberOrNone {
    std::optional<std::int32_t> value;
    NumberOrNone() = default;
    NumberOrNone(std::int32_t number) : value(number) {}
    bool operator==(const NumberOrNone&) const = default;
};

// --- Kinds the server's readers of the client's messages add ---

// A user key that a message names as a text, read as a strict number; refused naming the
// field as a number field is.
std::int32_t KeyNumber(const MessageReader& reader, std::size_t field, const std::string& key);

// A field the server passes on without reading it: the units it arrived in, whatever they
// hold. A peer builds it from a number, a flag ("True" or "False") or a Windows-1252 text.
// Unlike Units, a last field left empty is refused.
struct PassedOn {
    Units units;
    PassedOn() = default;
    PassedOn(std::int32_t number) : units(DecimalUnits(number)) {}
    PassedOn(bool on) : units(on ? u"True" : u"False") {}
    PassedOn(const std::string& text) : units(vb::Cp1252ToUtf16(text)) {}
    PassedOn(const char* text) : PassedOn(std::string(text)) {}
    bool operator==(const PassedOn&) const = default;
};

// A last text that a sender may leave out (the client always writes it): read as empty then.
struct LastText {
    std::string text;
    LastText() = default;
    LastText(std::string written) : text(std::move(written)) {}
    LastText(const char* written) : text(written) {}
    bool operator==(const LastText&) const = default;
};

// A number with constant bounds; a bound known only at run time is checked by the handler
// right after the read.
template <std::int32_t Min, std::int32_t Max> struct Ranged {
    static_assert(Min <= Max);
    std::int32_t value = Min;
    Ranged() = default;
    Ranged(std::int32_t number) : value(number) {}
    bool operator==(const Ranged&) const = default;
};

// An enum whose number is read leniently (see Lenient) and kept whole, so that the handler
// checks it against the enum's range before it takes the enum.
template <class Enum> struct LenientEnum {
    static_assert(std::is_enum_v<Enum>);
    std::int32_t number = 0;
    LenientEnum() = default;
    LenientEnum(Enum kind) : number(static_cast<std::int32_t>(kind)) {}
    Enum value() const { return static_cast<Enum>(number); }
    bool operator==(const LenientEnum&) const = default;
};

// A number as the language's Val reads it: blanks skipped, a sign, digits, a fraction and an
// exponent; anything else ends it (none reads 0). Whole numbers are what peers write.
struct ValNumber {
    double value = 0;
    ValNumber() = default;
    ValNumber(std::int32_t number) : value(number) {}
    bool operator==(const ValNumber&) const = default;
};

// A truth written "True" or "False" and read as Truth reads one (a word in any case among
// blanks, or a number where not 0 is true).
struct TruthText {
    bool on = false;
    TruthText() = default;
    TruthText(bool value) : on(value) {}
    explicit operator bool() const { return on; }
    bool operator==(const TruthText&) const = default;
};

// The reading rules of the kinds above, for a field that a handler reads on its own.
std::int16_t ReadInteger(const MessageReader& reader, std::size_t field);
std::int16_t ReadLenientInteger(const MessageReader& reader, std::size_t field);
std::int32_t ReadTruthNumber(const MessageReader& reader, std::size_t field);

namespace detail {

void Put(std::vector<MessageField>& out, std::int32_t value);
void Put(std::vector<MessageField>& out, std::int16_t value);
void Put(std::vector<MessageField>& out, Truth truth);
void Put(std::vector<MessageField>& out, const std::string& text);
void Put(std::vector<MessageField>& out, const Units& units);
void Put(std::vector<MessageField>& out, const Bytes& bytes);
void Put(std::vector<MessageField>& out, const UnitList& list);
void Put(std::vector<MessageField>& out, std::int64_t value);
void Put(std::vector<MessageField>& out, bool value);
template <class Enum>
requires std::is_enum_v<Enum>
void Put(std::vector<MessageField>& out, Enum value) {
    Put(out, static_cast<std::int32_t>(value));
}
template <std::size_t N> void Put(std::vector<MessageField>& out, const Record<N>& record) {
    Put(out, record.bytes);
}
template <std::size_t N> void Put(std::vector<MessageField>& out, const RecordOrField<N>& record) {
    Put(out, record.bytes);
}
template <class Number> void Put(std::vector<MessageField>& out, Lenient<Number> number) {
    Put(out, number.value);
}
template <class Number> void Put(std::vector<MessageField>& out, const NumberText<Number>& number) {
    Put(out, number.text);
}

void Get(MessageReader& reader, std::size_t& field, std::int32_t& value);
void Get(MessageReader& reader, std::size_t& field, std::int16_t& value);
void Get(MessageReader& reader, std::size_t& field, Lenient<std::int32_t>& number);
void Get(MessageReader& reader, std::size_t& field, Lenient<std::int16_t>& number);
void Get(MessageReader& reader, std::size_t& field, Truth& truth);
void Get(MessageReader& reader, std::size_t& field, std::string& text);
void Get(MessageReader& reader, std::size_t& field, Units& units);
void Get(MessageReader& reader, std::size_t& field, Bytes& bytes);
void Get(MessageReader& reader, std::size_t& field, UnitList& list);
void Get(MessageReader& reader, std::size_t& field, std::int64_t& value);
void Get(MessageReader& reader, std::size_t& field, bool& value);
template <class Enum>
requires std::is_enum_v<Enum>
void Get(MessageReader& reader, std::size_t& field, Enum& value) {
    std::underlying_type_t<Enum> number = 0;
    Get(reader, field, number);
    value = static_cast<Enum>(number);
}
template <std::size_t N> void Get(MessageReader& reader, std::size_t& field, Record<N>& record) {
    record.bytes = reader.Block(field++, N);
}
template <std::size_t N> void Get(MessageReader& reader, std::size_t& field, RecordOrField<N>& record) {
    record.bytes = reader.HoldsBlock(field, N) ? reader.Block(field, N) : reader.Bytes(field);
    ++field;
}
template <class Number> void Get(MessageReader& reader, std::size_t& field, NumberText<Number>& number) {
    std::size_t at = field;
    Get(reader, at, number.value);
    number.text = reader.Text(field);
    field = at;
}

// ---- The kinds of the user, party and dungeon readers.
void Put(std::vector<MessageField>& out, const NumberOrNone& number);
void Get(MessageReader& reader, std::size_t& field, NumberOrNone& number);
// The server's reading kinds.
template <std::int32_t Min, std::int32_t Max>
void Put(std::vector<MessageField>& out, Ranged<Min, Max> number) {
    Put(out, number.value);
}
template <std::int32_t Min, std::int32_t Max>
void Get(MessageReader& reader, std::size_t& field, Ranged<Min, Max>& number) {
    number.value = reader.Number(field++, Min, Max);
}
template <class Enum> void Put(std::vector<MessageField>& out, LenientEnum<Enum> kind) {
    Put(out, kind.number);
}
template <class Enum> void Get(MessageReader& reader, std::size_t& field, LenientEnum<Enum>& kind) {
    kind.number = reader.LenientNumber(field++);
}
void Put(std::vector<MessageField>& out, ValNumber number);
void Get(MessageReader& reader, std::size_t& field, ValNumber& number);
void Put(std::vector<MessageField>& out, TruthText truth);
void Get(MessageReader& reader, std::size_t& field, TruthText& truth);
void Put(std::vector<MessageField>& out, const LastText& text);
void Get(MessageReader& reader, std::size_t& field, LastText& text);
void Put(std::vector<MessageField>& out, const PassedOn& passed);
void Get(MessageReader& reader, std::size_t& field, PassedOn& passed);

// A field as it was sent (declared after every kind it may be read as).
void PutSentUnits(std::vector<MessageField>& out, const Units& units);
template <class Kind> void Put(std::vector<MessageField>& out, const AsSent<Kind>& sent) {
    PutSentUnits(out, sent.units);
}
template <class Kind> void Get(MessageReader& reader, std::size_t& field, AsSent<Kind>& sent) {
    const std::size_t at = field;
    Get(reader, field, sent.value);
    sent.units = Units(reader.Units(at));
}

// An optional last field, of any kind above.
template <class T> void Put(std::vector<MessageField>& out, const std::optional<T>& value) {
    if (value) Put(out, *value);
}
template <class T> void Get(MessageReader& reader, std::size_t& field, std::optional<T>& value) {
    if (!reader.Has(field)) return;
    value.emplace();
    Get(reader, field, *value);
}

// Refuses a message whose code or sub-codes are not the struct's.
void Expect(MessageReader& reader, std::size_t field, std::int32_t number, const char* what);

// Refuses a message whose code or sub-code, read as the language's Val reads a number, is not
// the struct's.
void ExpectLenient(MessageReader& reader, std::size_t field, std::int32_t number, const char* what);

// A message whose handler picks its sub-code leniently (`kLenientSubCodes`) takes any field
// that reads so as that sub-code, and refuses another. A sub-code the handler branches on
// (any value is read, as a refused version's result is) is a member of a Lenient kind instead.
template <class Message> void ExpectSubCode(MessageReader& reader, std::size_t field, std::int32_t sub) {
    if constexpr (requires { Message::kLenientSubCodes; }) {
        ExpectLenient(reader, field, sub, "sub-code");
    } else {
        Expect(reader, field, sub, "sub-code");
    }
}

} // namespace detail

// Counted records: a count, then that many records of `Size` bytes back to back in one field,
// read by their length because they may hold the separator. Written as the count in `Count`'s
// kind, then the records' bytes (an empty field for none); read as `Count`, refused below 0,
// the records' field read only when the count is above 0.
template <std::size_t Size, class Count = std::int16_t> struct RecordList {
    std::vector<Record<Size>> records;
    bool operator==(const RecordList&) const = default;
};

namespace detail {

// The number a count kind holds: the count itself, or a lenient count's value.
template <class Count> struct CountNumberOf { using type = Count; };
template <class Number> struct CountNumberOf<Lenient<Number>> { using type = Number; };
template <class Count> std::int64_t CountNumber(const Count& count) {
    if constexpr (requires { count.value; })
        return count.value;
    else
        return count;
}

template <std::size_t Size, class Count>
void Put(std::vector<MessageField>& out, const RecordList<Size, Count>& list) {
    Put(out, Count(static_cast<typename CountNumberOf<Count>::type>(list.records.size())));
    Bytes bytes;
    bytes.reserve(list.records.size() * Size);
    for (const Record<Size>& record : list.records)
        bytes.insert(bytes.end(), record.bytes.begin(), record.bytes.end());
    Put(out, bytes);
}

template <std::size_t Size, class Count>
void Get(MessageReader& reader, std::size_t& field, RecordList<Size, Count>& list) {
    Count count{};
    Get(reader, field, count);
    const std::int64_t number = CountNumber(count);
    if (number < 0) reader.Fail(field - 1, "count " + std::to_string(number) + " below 0");
    list.records.clear();
    if (number > 0) {
        const Bytes bytes = reader.Records(field, static_cast<std::size_t>(number), Size);
        list.records.reserve(static_cast<std::size_t>(number));
        for (auto at = bytes.begin(); at != bytes.end(); at += Size)
            list.records.push_back({Bytes(at, at + Size)});
    }
    ++field;
}

} // namespace detail

template <class Message> constexpr MessageCode CodeOf(const Message& message) {
    if constexpr (requires { Message::kCode; })
        return Message::kCode;
    else
        return message.code;
}

// The fields after the code, sub-codes first, as the link and the server's send write them.
template <class Message> std::vector<MessageField> Fields(const Message& message) {
    std::vector<MessageField> out;
    if constexpr (requires { Message::kSubCodes; })
        for (const std::int32_t sub : Message::kSubCodes)
            detail::Put(out, sub);
    std::apply([&](auto... member) { (detail::Put(out, message.*member), ...); }, Message::kFields);
    if constexpr (requires { Message::kClosingSeparator; })
        if (Message::kClosingSeparator) out.push_back(MessageField::Text(""));
    return out;
}

// The payload as it travels: the code in decimal, then each field.
template <class Message> std::u16string Payload(const Message& message) {
    return ServerMessageText(CodeNumber(CodeOf(message)), Fields(message));
}

// Reads the message through its field list; a message of another code or sub-code, or one
// whose fields are not there or not of their kind, is refused with the reader's MessageError.
// A struct with `kLenientCode` takes its code as the client's dispatch picked it, as the
// language's Val reads a number.
// A text, units or bytes that end the message may be empty: the split drops an empty last
// field, and its closing separator shows that the sender wrote it.
template <class Message> Message Read(MessageReader& reader) {
    Message message;
    if constexpr (requires { Message::kLenientCode; })
        detail::ExpectLenient(reader, 0, CodeNumber(Message::kCode), "code");
    else if constexpr (requires { Message::kCode; })
        detail::Expect(reader, 0, CodeNumber(Message::kCode), "code");
    else
        message.code = static_cast<MessageCode>(reader.Code());
    std::size_t field = 1;
    if constexpr (requires { Message::kSubCodes; })
        for (const std::int32_t sub : Message::kSubCodes)
            detail::ExpectSubCode<Message>(reader, field++, sub);
    std::apply([&](auto... member) { (detail::Get(reader, field, message.*member), ...); }, Message::kFields);
    return message;
}

} // namespace vx::msg
