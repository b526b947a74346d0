// Reading and writing the text form of a registry key.
#include "platform/registry/settings_file.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/winapi/path_lookup.hpp"

#include <cctype>

namespace registry {

namespace {

// Type numbers that have a text form of their own; a value of another type is read and written as
// hex(type).
constexpr DWORD kSz = 1;
constexpr DWORD kDword = 4;

// Takes both letter cases and gives -1 for other characters, so callers must test for a negative
// result before using the digit in arithmetic.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Writes bytes so that ReadQuoted gives the same ones back. A newline inside a value becomes \x0a,
// which matters because ParseSettings cuts the text at line ends before it looks at quotes.
void AppendQuoted(std::string& out, std::string_view bytes) {
    static const char* kHex = "0123456789abcdef";
    out.push_back('"');
    for (const char ch : bytes) {
        // The unsigned value keeps the table indexes below within 0 to 15; where char is signed, a
        // byte such as 0xE9 would otherwise be a negative index.
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\\' || c == '"') {
            out.push_back('\\');
            out.push_back(ch);
        } else if (c < 0x20 || c >= 0x7F) {
            out += "\\x";
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        } else {
            out.push_back(ch);
        }
    }
    out.push_back('"');
}

// Reads a quoted text at `pos` (at the opening quote); false with `why` when it is malformed.
bool ReadQuoted(std::string_view line, std::size_t& pos, std::string& out, std::string& why) {
    // On success `pos` is left just past the closing quote, and the callers check what follows
    // from there.
    ++pos;
    out.clear();
    while (pos < line.size()) {
        const char c = line[pos++];
        if (c == '"') return true;
        if (c != '\\') {
            out.push_back(c);
            continue;
        }
        // A backslash as the last character has nothing to escape, so it is reported as an
        // unclosed text.
        if (pos >= line.size()) break;
        const char e = line[pos++];
        if (e == '\\' || e == '"') {
            out.push_back(e);
        } else if (e == 'x' && pos + 1 < line.size() && HexDigit(line[pos]) >= 0 &&
                   HexDigit(line[pos + 1]) >= 0) {
            // For example \xe9 gives 14 * 16 + 9 = 233. Exactly two digits are taken, so a third
            // one is an ordinary character.
            out.push_back(static_cast<char>(HexDigit(line[pos]) * 16 + HexDigit(line[pos + 1])));
            pos += 2;
        } else {
            why = "bad escape in a quoted text";
            return false;
        }
    }
    why = "a quoted text is not closed";
    return false;
}

// Chooses the form by how the text starts. On failure `value` may already hold a type or some of
// the bytes, so a caller must drop it, as ParseSettings does.
bool ReadValue(std::string_view text, StoredValue& value, std::string& why) {
    if (!text.empty() && text.front() == '"') {
        std::size_t pos = 0;
        std::string bytes;
        if (!ReadQuoted(text, pos, bytes, why)) return false;
        if (pos != text.size()) {
            why = "text after the value";
            return false;
        }
        value.type = kSz;
        value.data.assign(bytes.begin(), bytes.end());
        return true;
    }
    if (text.starts_with("dword:")) {
        const std::string_view digits = text.substr(6);
        // Eight digits fill 32 bits exactly, so the sum below cannot overflow. Fewer are accepted
        // too: "100" reads as 256.
        if (digits.empty() || digits.size() > 8) {
            why = "a dword needs 1 to 8 hexadecimal digits";
            return false;
        }
        std::uint32_t v = 0;
        for (const char c : digits) {
            if (HexDigit(c) < 0) {
                why = "a dword needs 1 to 8 hexadecimal digits";
                return false;
            }
            v = v * 16 + static_cast<std::uint32_t>(HexDigit(c));
        }
        value.type = kDword;
        // Stored lowest byte first whatever the host: dword:00000100 becomes the bytes 00 01 00
        // 00.
        value.data = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                      static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
        return true;
    }
    std::string_view bytes;
    if (text.starts_with("hex(")) {
        const std::size_t close = text.find("):");
        // The type starts at index 4, so a close at 4 means no digits. A close at 14 allows ten
        // digits, enough for 4294967295 and too few to overflow the 64-bit sum.
        if (close == std::string_view::npos || close == 4 || close > 14) {
            why = "bad hex(type) value";
            return false;
        }
        std::uint64_t type = 0;
        for (const char c : text.substr(4, close - 4)) {
            if (c < '0' || c > '9') {
                why = "bad hex(type) value";
                return false;
            }
            type = type * 10 + static_cast<std::uint64_t>(c - '0');
        }
        // Ten digits can still reach 9999999999, which does not fit a DWORD.
        if (type > 0xFFFFFFFFu) {
            why = "bad hex(type) value";
            return false;
        }
        value.type = static_cast<DWORD>(type);
        bytes = text.substr(close + 2);
    } else {
        why = "unknown value form";
        return false;
    }
    value.data.clear();
    // Each step takes two digits and the comma after them. No bytes at all is valid: "hex(3):"
    // gives empty data.
    for (std::size_t i = 0; i < bytes.size();) {
        // The last test refuses a trailing comma: in "01," the size is 3, and i + 2 is the last
        // index. In "01,ff" the second byte starts at 3 and ends the text, so it passes.
        if (i + 1 >= bytes.size() || HexDigit(bytes[i]) < 0 || HexDigit(bytes[i + 1]) < 0 ||
            (i + 2 < bytes.size() && bytes[i + 2] != ',') || (i + 2 == bytes.size() - 1)) {
            why = "bad hex bytes";
            return false;
        }
        value.data.push_back(static_cast<std::uint8_t>(HexDigit(bytes[i]) * 16 + HexDigit(bytes[i + 1])));
        i += 3;
    }
    return true;
}

} // namespace

// Gives the first match or null. The pointer goes into `values`, so adding or removing entries can
// make it invalid.
StoredValue* KeyContents::find(std::string_view name) {
    for (StoredValue& v : values)
        if (vb::SameText(v.name, name)) return &v;
    return nullptr;
}

// Clears `key` first and fills it as lines are read, so after a failure it holds what came before
// the bad line. A text of only blank and comment lines succeeds with an empty key name.
bool ParseSettings(std::string_view text, KeyContents& key, std::string& error) {
    key = KeyContents{};
    bool haveKey = false;
    int lineNumber = 0;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNumber) + ": " + why;
        return false;
    };
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // A last line without a newline is still read; `start` then moves past the end and stops
        // the loop.
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        // The carriage return goes before the blanks, so blanks standing in front of it are
        // trimmed as well.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        // Leading blanks are not trimmed, so a comment mark counts only in the first column.
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        if (line.front() == '[') {
            if (haveKey) return fail("a second key line");
            if (line.back() != ']' || line.size() < 3) return fail("bad key line");
            // The key name is taken as it stands, without escapes: its backslashes are plain
            // separators, and FormatSettings writes them the same way.
            key.keyName = std::string(line.substr(1, line.size() - 2));
            haveKey = true;
            continue;
        }
        if (!haveKey) return fail("a value before the key line");
        if (line.front() != '"') return fail("a value line must start with its quoted name");
        std::size_t pos = 0;
        StoredValue value;
        std::string why;
        if (!ReadQuoted(line, pos, value.name, why)) return fail(why);
        // The '=' must touch the closing quote, and the value must follow it directly, since
        // blanks there are not skipped.
        if (pos >= line.size() || line[pos] != '=') return fail("'=' expected after the value name");
        if (!ReadValue(line.substr(pos + 1), value, why)) return fail(why);
        // Uses the same name comparison as later lookups, so a second entry that find could never
        // reach is refused here.
        if (key.find(value.name)) return fail("the value \"" + value.name + "\" appears twice");
        key.values.push_back(std::move(value));
    }
    return true;
}

// Writes the form ParseSettings reads, values in their stored order. The two heading lines start
// with ';' and are skipped on reading.
std::string FormatSettings(const KeyContents& key) {
    static const char* kHex = "0123456789abcdef";
    std::string out =
        "; Settings kept as registry values, one a line: \"name\"=\"text\" (escapes \\\\ \\\" \\xHH),\n"
        "; \"name\"=dword:hhhhhhhh or \"name\"=hex(type):hh,hh\n";
    out += "[" + key.keyName + "]\n";
    for (const StoredValue& v : key.values) {
        AppendQuoted(out, v.name);
        out.push_back('=');
        if (v.type == kSz) {
            AppendQuoted(out, std::string_view(reinterpret_cast<const char*>(v.data.data()), v.data.size()));
        } else if (v.type == kDword && v.data.size() == 4) {
            // The top byte is widened to unsigned first, because shifting a promoted int by 24
            // could run into the sign bit.
            const std::uint32_t d = v.data[0] | (v.data[1] << 8) | (v.data[2] << 16) |
                                    (static_cast<std::uint32_t>(v.data[3]) << 24);
            out += "dword:";
            // Goes from the highest digit down and keeps leading zeros: 256 is written as
            // 00000100.
            for (int shift = 28; shift >= 0; shift -= 4)
                out.push_back(kHex[(d >> shift) & 15]);
        } else {
            out += "hex(" + std::to_string(v.type) + "):";
            for (std::size_t i = 0; i < v.data.size(); ++i) {
                if (i) out.push_back(',');
                out.push_back(kHex[v.data[i] >> 4]);
                out.push_back(kHex[v.data[i] & 15]);
            }
        }
        out.push_back('\n');
    }
    return out;
}

} // namespace registry
