// Conversions between the game's 8-bit texts (Windows-1252, one byte a character,
// as the data files store them) and the UTF-8 / UTF-16 forms used at the edges.
#pragma once

#include <string>
#include <string_view>

namespace vb {

// Windows-1252 bytes to UTF-8. The five undefined codes map to U+0081.. as themselves.
std::string Cp1252ToUtf8(std::string_view text);
// UTF-8 to Windows-1252; characters the code page lacks become '?'.
std::string Utf8ToCp1252(std::string_view text);
// Windows-1252 bytes to UTF-16 code units.
std::u16string Cp1252ToUtf16(std::string_view text);
// UTF-16 code units to Windows-1252; characters the code page lacks become '?'.
std::string Utf16ToCp1252(std::u16string_view text);
// One Windows-1252 byte as its Unicode code point, and back (-1 when not representable).
char32_t Cp1252ToCodePoint(unsigned char byte);
int CodePointToCp1252(char32_t codePoint);

} // namespace vb
