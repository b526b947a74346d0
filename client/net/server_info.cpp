/*
 * Converts ServerInfo to and from its wire image. Both directions run through the one Transfer
 * field list, so order and widths cannot drift apart. Writing makes the file form first and widens
 * its texts; reading puts WireTextReader in front of the record reader to narrow each text as it
 * comes.
 */
#include "client/net/server_info.hpp"

#include "client/data/record_codec.hpp"
#include "platform/vbrt/text_codec.hpp"

namespace vx {
namespace {

// Reads the wire image's texts two bytes a character, one character per unit.
class WireTextReader {
  public:
    explicit WireTextReader(RecordReader& in) : in_(in) {}
    void Integer(std::int16_t& v) { in_.Integer(v); }
    void FixedText(std::string& v, std::size_t width) {
        std::vector<std::uint8_t> bytes;
        in_.Bytes(bytes, width * 2);
        v.clear();
        for (std::size_t i = 0; i < width; ++i) {
            // Low byte first: 41 00 is "A". Each unit is converted alone, so the text stays one
            // character a unit.
            const char16_t unit = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
            v += vb::Utf16ToCp1252(std::u16string_view(&unit, 1));
        }
    }

  private:
    RecordReader& in_;
};

} // namespace

std::string NeverSetText(std::size_t width) {
    return std::string(width, '\0');
}

void AssignFixed(std::string& field, const std::string& text, std::size_t width) {
    // At width 5 "abc" becomes "abc" and two blanks; at width 2 it becomes "ab".
    field = text.substr(0, width);
    field.resize(width, ' ');
}

std::vector<std::uint8_t> ServerInfoWireImage(const ServerInfo& info) {
    std::vector<std::uint8_t> file;
    RecordWriter writer(file);
    // Transfer takes a changeable record because it also reads, hence the copy.
    ServerInfo copy = info;
    Transfer(writer, copy);
    // Widen every text byte to its UTF-16 code unit; the two Integers stay as they are.
    std::vector<std::uint8_t> wire(file.begin(), file.begin() + 4);
    // The 435 text bytes after the two Integers become 870, which with those 4 makes 874.
    const std::u16string texts = vb::Cp1252ToUtf16(std::string(file.begin() + 4, file.end()));
    for (char16_t unit : texts) {
        wire.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        wire.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return wire;
}

ServerInfo ServerInfoFromWire(std::span<const std::uint8_t> image) {
    RecordReader in(image, RecordContext{"message", "ServerInfo", 0});
    if (image.size() != kServerInfoWireSize)
        in.Fail("needs " + std::to_string(kServerInfoWireSize) + " bytes, " + std::to_string(image.size()) +
                " given");
    ServerInfo info;
    WireTextReader reader(in);
    Transfer(reader, info);
    return info;
}

} // namespace vx
