#include "client/rules/character_record.hpp"

namespace vx {
namespace {

// Upper case as the game compares names: Windows-1252 letters, accented ones included.
char UpperCase(char c) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 'a' && b <= 'z') return static_cast<char>(b - 0x20);
    if (b >= 0xE0 && b <= 0xFE && b != 0xF7) return static_cast<char>(b - 0x20);
    switch (b) {
    case 0x9A:
        return '\x8A';
    case 0x9C:
        return '\x8C';
    case 0x9E:
        return '\x8E';
    case 0xFF:
        return '\x9F';
    default:
        return c;
    }
}

} // namespace

std::string UpperCaseText(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        c = UpperCase(c);
    return out;
}

std::string PadText(const std::string& text, std::size_t n) {
    std::string out = text.substr(0, n);
    out.resize(n, ' ');
    return out;
}

std::vector<std::uint8_t> CharacterToFileBytes(const CharacterRecord& record) {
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
    CharacterRecord copy = record;
    RecordWriter writer;
    MemoryForm<RecordWriter> io(writer);
    Transfer(io, copy);
    return writer.Take();
}

CharacterRecord CharacterFromMemoryBytes(std::span<const std::uint8_t> bytes, const RecordContext& context) {
    RecordReader reader(bytes, context);
    MemoryForm<RecordReader> io(reader);
    CharacterRecord record;
    Transfer(io, record);
    return record;
}

std::u16string CharacterToMessageUnits(const CharacterRecord& record) {
    const auto bytes = CharacterToMemoryBytes(record);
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
    const auto first = name.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const auto last = name.find_last_not_of(' ');
    return name.substr(first, last - first + 1);
}

bool SameStoredName(const std::string& a, const std::string& b) {
    return PadText(a, 30) == PadText(b, 30);
}

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
    return UpperCaseText(TrimmedName(a)) == UpperCaseText(TrimmedName(b));
}

} // namespace vx
