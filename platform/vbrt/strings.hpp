// The runtime's text functions on the game's 8-bit texts (Windows-1252, one byte a
// character). Positions are 1-based as in the language; bad arguments raise error 5.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vb {

enum class Compare { Binary, Text };

// First n characters (all of them when n exceeds the length).
std::string Left(std::string_view s, std::int64_t n);
// Last n characters.
std::string Right(std::string_view s, std::int64_t n);
// Characters from `start` to the end, or at most `length` of them.
std::string Mid(std::string_view s, std::int64_t start);
std::string Mid(std::string_view s, std::int64_t start, std::int64_t length);

// Position of `find` in `s` from `start` (1-based), 0 when absent.
std::int64_t InStr(std::string_view s, std::string_view find, Compare compare = Compare::Binary);
std::int64_t InStr(std::int64_t start, std::string_view s, std::string_view find,
                   Compare compare = Compare::Binary);

// Upper/lower case of the code page's letters (accented ones included).
std::string UCase(std::string_view s);
std::string LCase(std::string_view s);
unsigned char UpperChar(unsigned char c);
unsigned char LowerChar(unsigned char c);
// Equal when compared without regard to case, as keys and file names are.
bool SameText(std::string_view a, std::string_view b);

// Blanks (only the blank, byte 32) cut at either end.
std::string Trim(std::string_view s);
std::string LTrim(std::string_view s);
std::string RTrim(std::string_view s);

// n blanks; n copies of a character (or of the first character of a text).
std::string Space(std::int64_t n);
std::string String(std::int64_t n, char c);
std::string String(std::int64_t n, std::string_view first);

// The character of a code 0..255; the code of a text's first character.
std::string Chr(int code);
int Asc(std::string_view s);

// Upper-case hexadecimal digits; negative values in two's complement of their own width.
std::string Hex(std::int16_t v);
std::string Hex(std::int32_t v);

} // namespace vb
