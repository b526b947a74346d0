#include "client/protocol/message_fields.hpp"

#include "client/foundation/message_units.hpp"

#include <charconv>

namespace vx::msg::detail {

void Put(std::vector<MessageField>& out, std::int32_t value) {
    out.push_back(MessageField::Text(std::to_string(value)));
}

void Put(std::vector<MessageField>& out, const std::string& text) {
    out.push_back(MessageField::Text(text));
}

// Units as they arrived travel as their own bytes: a text field would take them through the
// code page and lose what it lacks.
void Put(std::vector<MessageField>& out, const Units& units) {
    out.push_back(MessageField::Raw(UnitsToBytes(units)));
}

void Put(std::vector<MessageField>& out, const Bytes& bytes) {
    out.push_back(MessageField::Raw(bytes));
}

void Put(std::vector<MessageField>& out, const UnitList& list) {
    for (const Units& units : list)
        Put(out, units);
}

void Get(MessageReader& reader, std::size_t& field, std::int32_t& value) {
    value = reader.Number(field++);
}

void Get(MessageReader& reader, std::size_t& field, std::string& text) {
    // An empty text at the very end left no field behind.
    text = reader.FieldCount() == field ? std::string() : reader.Text(field);
    ++field;
}

void Get(MessageReader& reader, std::size_t& field, Units& units) {
    units = reader.FieldCount() == field ? Units() : Units(reader.Units(field));
    ++field;
}

void Get(MessageReader& reader, std::size_t& field, Bytes& bytes) {
    bytes = reader.FieldCount() == field ? Bytes() : reader.Bytes(field);
    ++field;
}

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
    if (text.empty() || error != std::errc() || stop != end) reader.Fail(field, "no number");
    ++field;
}

void Get(MessageReader& reader, std::size_t& field, bool& value) {
    const std::string text = reader.Text(field);
    if (text != "True" && text != "False") reader.Fail(field, "no truth value");
    value = text == "True";
    ++field;
}

void Expect(MessageReader& reader, std::size_t field, std::int32_t number, const char* what) {
    if (reader.Number(field) != number) reader.Fail(field, std::string("another ") + what);
}

} // namespace vx::msg::detail
