/*
 * Trims and upper-cases single-byte text without using the system locale, so results are the same
 * on every machine.
 */
#include "client/maze/maze_text.hpp"

namespace vx {

std::string TrimBlanks(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    // An empty or all-blank text ends here; there is no first character to cut from.
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

std::string UpperText(const std::string& text) {
    std::string out = text;
    for (char& ch : out) {
        const auto c = static_cast<unsigned char>(ch);
        unsigned char u = c;
        // 0xE9 becomes 0xC9, but 0xF7 is the division sign, not a letter, and stays.
        if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
            u = static_cast<unsigned char>(c - 0x20);
        else if (c == 0x9A || c == 0x9C || c == 0x9E) // small s, oe, z with marks
            u = static_cast<unsigned char>(c - 0x10);
        else if (c == 0xFF) // small y with diaeresis
            u = 0x9F;
        ch = static_cast<char>(u);
    }
    return out;
}

} // namespace vx
