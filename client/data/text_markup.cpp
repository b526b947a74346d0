#include "client/data/text_markup.hpp"

#include <array>
#include <cctype>
#include <string_view>

#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

int TakeNumber(char open, char close, std::string& text) {
    const auto at = text.find(open);
    if (at == std::string::npos) return -1;
    int number = 0;
    try {
        number = vb::CInt(vb::Val(std::string_view(text).substr(at + 1)));
    } catch (const vb::RuntimeError&) {
        number = 0; // a number beyond the Integer range
    }
    const auto closing = text.find(close, at + 1);
    if (text.back() == close || closing == std::string::npos)
        text.erase(at); // closed at the very end, or never closed: the rest goes
    else
        text.erase(at, closing - at + 1);
    return number;
}

// The flag counts in any letter case; only its first upper-case occurrence is cut, so a
// flag written in lower case stays in the text.
int TakeFlag(char letter, std::string& text) {
    const std::string flag{'*', letter, '*'};
    bool present = false;
    for (std::size_t i = 0; i + 3 <= text.size() && !present; ++i)
        present = text[i] == '*' && text[i + 2] == '*' &&
                  std::toupper(static_cast<unsigned char>(text[i + 1])) == letter;
    if (!present) return 0;
    if (const auto at = text.find(flag); at != std::string::npos) text.erase(at, flag.size());
    return -1;
}

} // namespace

int TakeTextMarkup(int mode, std::string& text) {
    switch (mode) {
    case 0:
        return TakeNumber('[', ']', text);
    case 1:
        return TakeNumber('<', '>', text);
    case 5:
        return TakeNumber('{', '}', text);
    case 2:
        return TakeFlag('A', text);
    case 3:
        return TakeFlag('W', text);
    case 4:
        return TakeFlag('X', text);
    case 6:
        return TakeFlag('L', text);
    case 7:
        return TakeFlag('V', text);
    case 8:
        return TakeFlag('N', text);
    default:
        return 0;
    }
}

} // namespace vx
