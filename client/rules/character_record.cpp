/*
 * Converts a character record between its file form, its memory form and the text units of message
 * 49, and compares names as they are stored. Each conversion runs through the shared Transfer
 * field list, so a field added or moved there changes both directions together.
 */
#include "client/rules/character_record.hpp"

#include "platform/vbrt/strings.hpp"

namespace vx {

std::string PadText(const std::string& text, std::size_t n) {
    std::string out = text.substr(0, n);
    out.resize(n, ' ');
    return out;
}

std::vector<std::uint8_t> CharacterToFileBytes(const CharacterRecord& record) {
    // Transfer takes its record by non-const reference because readers fill it through the same
    // code, hence the copy.
    CharacterRecord copy = record;
    RecordWriter writer;
    Transfer(writer, copy);
    return writer.Take();
}

CharacterRecord CharacterFromFileBytes(std::span<const std::uint8_t> bytes, const RecordContext& context) {
    RecordReader reader(bytes, context);
    CharacterRecord record;
    Transfer(reader, record);
    return record;
}

std::vector<std::uint8_t> CharacterToMemoryBytes(const CharacterRecord& record) {
    return ToMemoryBytes(record);
}

CharacterRecord CharacterFromMemoryBytes(std::span<const std::uint8_t> bytes, const RecordContext& context) {
    return FromMemoryBytes<CharacterRecord>(bytes, context);
}

std::u16string CharacterToMessageUnits(const CharacterRecord& record) {
    const auto bytes = CharacterToMemoryBytes(record);
    // Two bytes make one unit, so 8768 bytes become 4384 units; the bytes 41 01 (hex) give the
    // unit 0141.
    std::u16string units(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return units;
}

CharacterRecord CharacterFromMessageUnits(std::u16string_view units) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(units.size() * 2);
    for (const char16_t unit : units) {
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return CharacterFromMemoryBytes(bytes, {"message 49", "CharacterRecord", 0});
}

std::string TrimmedName(const std::string& name) {
    return vb::Trim(name);
}

bool SameStoredName(const std::string& a, const std::string& b) {
    // Padding also cuts, so names that differ only after the 30th character are equal; case and
    // leading blanks still count.
    return PadText(a, 30) == PadText(b, 30);
}

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
    return vb::UCase(vb::Trim(a)) == vb::UCase(vb::Trim(b));
}

} // namespace vx
