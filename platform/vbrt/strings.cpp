/*
 * Cuts, searches, trims, folds and builds byte strings with 1-based positions. Positions and
 * counts are checked first, where a bad one raises ErrInvalidCall, and then clamped to the text,
 * so asking for too much gives what there is. Case folding is a fixed byte mapping independent of
 * the locale, and text comparison and search both rest on it. Results are new strings, and no
 * state is kept.
 */
#include "platform/vbrt/strings.hpp"

#include "platform/vbrt/vb_error.hpp"

#include <algorithm>

namespace vb {
namespace {

// Without the check a negative count would turn into an enormous size in the cast.
std::size_t Count(std::int64_t n) {
    if (n < 0) Raise(ErrInvalidCall);
    return static_cast<std::size_t>(n);
}

bool SameChars(std::string_view a, std::string_view b, Compare compare) {
    if (compare == Compare::Binary) return a == b;
    return SameText(a, b);
}

std::string HexDigits(std::uint32_t v) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    // The body runs before the test so that 0 gives "0". Digits come lowest first and are put in
    // front: 0x1F gives "F", then "1F".
    do {
        out.insert(out.begin(), kDigits[v & 0xF]);
        v >>= 4;
    } while (v != 0);
    return out;
}

} // namespace

std::string Left(std::string_view s, std::int64_t n) {
    return std::string(s.substr(0, std::min(Count(n), s.size())));
}

std::string Right(std::string_view s, std::int64_t n) {
    const std::size_t k = std::min(Count(n), s.size());
    return std::string(s.substr(s.size() - k));
}

std::string Mid(std::string_view s, std::int64_t start) {
    if (start < 1) Raise(ErrInvalidCall);
    const auto from = static_cast<std::size_t>(start - 1);
    // A start beyond the end gives an empty text and is no error; substr itself would throw there.
    return from >= s.size() ? std::string() : std::string(s.substr(from));
}

std::string Mid(std::string_view s, std::int64_t start, std::int64_t length) {
    // Checked before the start is looked at, so a negative length raises even when the start lies
    // past the end.
    const std::size_t n = Count(length);
    const std::string rest = Mid(s, start);
    return rest.substr(0, std::min(n, rest.size()));
}

std::int64_t InStr(std::string_view s, std::string_view find, Compare compare) {
    return InStr(1, s, find, compare);
}

// The result counts from the beginning of `s`, not from `start`: searching "abcabc" for "a" from 3
// gives 4. A start past the end gives 0 even for an empty `find`, which otherwise matches at
// `start`.
std::int64_t InStr(std::int64_t start, std::string_view s, std::string_view find, Compare compare) {
    if (start < 1) Raise(ErrInvalidCall);
    const auto from = static_cast<std::size_t>(start - 1);
    if (s.empty() || from >= s.size()) return 0;
    if (find.empty()) return start;
    // Written as a sum because s.size() - find.size() would wrap around when `find` is the longer
    // one.
    for (std::size_t i = from; i + find.size() <= s.size(); ++i)
        if (SameChars(s.substr(i, find.size()), find, compare)) return static_cast<std::int64_t>(i + 1);
    return 0;
}

unsigned char UpperChar(unsigned char c) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
    // The accented letters lie 32 apart like the plain ones. 0xF7 is the division sign and must
    // stay; the letters outside the range need the switch.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 32);
    switch (c) {
    case 0x9A:
        return 0x8A; // s caron
    case 0x9C:
        return 0x8C; // oe
    case 0x9E:
        return 0x8E; // z caron
    case 0xFF:
        return 0x9F; // y diaeresis
    default:
        return c;
    }
}

unsigned char LowerChar(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
    // Mirrors UpperChar, leaving out the multiplication sign 0xD7. 0xDF, the sharp s, has no
    // capital in the code page and is unchanged by both.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
    switch (c) {
    case 0x8A:
        return 0x9A;
    case 0x8C:
        return 0x9C;
    case 0x8E:
        return 0x9E;
    case 0x9F:
        return 0xFF;
    default:
        return c;
    }
}

std::string UCase(std::string_view s) {
    std::string out(s);
    for (auto& c : out)
        c = static_cast<char>(UpperChar(static_cast<unsigned char>(c)));
    return out;
}

std::string LCase(std::string_view s) {
    std::string out(s);
    for (auto& c : out)
        c = static_cast<char>(LowerChar(static_cast<unsigned char>(c)));
    return out;
}

bool SameText(std::string_view a, std::string_view b) {
    // Folding maps one byte to one byte, so texts of different length cannot match.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (UpperChar(static_cast<unsigned char>(a[i])) != UpperChar(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string LTrim(std::string_view s) {
    const auto first = s.find_first_not_of(' ');
    // A text of blanks only has no first character to keep, and substr would throw on npos.
    return first == std::string_view::npos ? std::string() : std::string(s.substr(first));
}

std::string RTrim(std::string_view s) {
    const auto last = s.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string() : std::string(s.substr(0, last + 1));
}

std::string Trim(std::string_view s) {
    return LTrim(RTrim(s));
}

std::string Space(std::int64_t n) {
    return std::string(Count(n), ' ');
}

std::string String(std::int64_t n, char c) {
    return std::string(Count(n), c);
}

std::string String(std::int64_t n, std::string_view first) {
    // Raises for an empty text even when n is 0.
    if (first.empty()) Raise(ErrInvalidCall);
    return String(n, first.front());
}

std::string Chr(int code) {
    if (code < 0 || code > 255) Raise(ErrInvalidCall);
    return std::string(1, static_cast<char>(code));
}

int Asc(std::string_view s) {
    if (s.empty()) Raise(ErrInvalidCall);
    // Going through unsigned char keeps codes above 127 positive where char is signed, so Asc
    // gives back the code Chr was given.
    return static_cast<unsigned char>(s.front());
}

std::string Hex(std::int16_t v) {
    // Narrowing to 16 unsigned bits first prevents sign extension: -1 gives "FFFF", not
    // "FFFFFFFF".
    return HexDigits(static_cast<std::uint16_t>(v));
}

std::string Hex(std::int32_t v) {
    return HexDigits(static_cast<std::uint32_t>(v));
}

} // namespace vb
