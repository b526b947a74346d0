// The keys help page as a test reads it: the keys it names, section by section, and each
// key's name as the page writes it and back.
#pragma once

#include "client/foundation/ui_codes.hpp"
#include "platform/winapi/path_lookup.hpp"
#include "platform/winapi/windows.hpp"

#include <cctype>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace keys_page {

namespace keys = vx::keys;

// The key as the page writes it: "A", "F1", "Esc", "Num +", "/", with "Shift+", "Ctrl+" or
// "Alt+" before it.
inline std::string KeyName(int key, int shift) {
    std::string name;
    if (key >= 'A' && key <= 'Z')
        name = std::string(1, static_cast<char>(key));
    else if (key >= '0' && key <= '9')
        name = std::string(1, static_cast<char>(key));
    else if (key >= keys::kF1 && key < keys::kF1 + 12)
        name = "F" + std::to_string(key - keys::kF1 + 1);
    else if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9)
        name = "Num " + std::to_string(key - VK_NUMPAD0);
    else {
        switch (key) {
        case keys::kEscape:
            name = "Esc";
            break;
        case '\t':
            name = "Tab";
            break;
        case keys::kEnter:
            name = "Enter";
            break;
        case keys::kSpace:
            name = "Space";
            break;
        case keys::kUp:
            name = "Up";
            break;
        case keys::kDown:
            name = "Down";
            break;
        case keys::kLeft:
            name = "Left";
            break;
        case keys::kRight:
            name = "Right";
            break;
        case keys::kClear:
            name = "Num 5";
            break;
        case keys::kNumpadPlus:
            name = "Num +";
            break;
        case keys::kNumpadMinus:
            name = "Num -";
            break;
        case keys::kSlash:
            name = "/";
            break;
        case keys::kBackquote:
            name = "`";
            break;
        default:
            name = "key " + std::to_string(key);
        }
    }
    const char* mod = shift == keys::kShift ? "Shift+"
                      : shift == 2          ? "Ctrl+"
                      : shift == keys::kAlt ? "Alt+"
                                            : "";
    return mod + name;
}

// Every key the page names: each <kbd> text, and "<kbd>1</kbd> to <kbd>4</kbd>" as the keys
// between (0 counts as the tenth digit).
inline std::set<std::string> NamedKeys(const std::string& page) {
    std::set<std::string> named;
    std::string previous;
    std::size_t previousEnd = std::string::npos;
    std::size_t at = 0;
    while ((at = page.find("<kbd>", at)) != std::string::npos) {
        const std::size_t end = page.find("</kbd>", at);
        if (end == std::string::npos) break;
        const std::string key = page.substr(at + 5, end - at - 5);
        named.insert(key);
        if (previousEnd != std::string::npos && page.substr(previousEnd, at - previousEnd) == " to " &&
            !previous.empty() && !key.empty() && std::isdigit(static_cast<unsigned char>(previous.back())) &&
            std::isdigit(static_cast<unsigned char>(key.back()))) {
            const std::string prefix = key.substr(0, key.size() - 1);
            const int from = previous.back() - '0', to = key.back() == '0' ? 10 : key.back() - '0';
            for (int d = from; d <= to; ++d)
                named.insert(prefix + std::to_string(d % 10));
        }
        previous = key;
        previousEnd = end + 6;
        at = end + 6;
    }
    return named;
}

// A help page as the program ships it, beside the program; empty when it is not there.
inline std::string ShippedHelpPage(const std::string& name) {
    std::ifstream in(winapi::ProgramFolder() + "Help/html/" + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
// The keys page as the program ships it.
inline std::string ShippedPage() {
    return ShippedHelpPage("keys.htm");
}

// The keys each table of the page names, by the heading above the table ("In the dungeon").
struct SectionKey {
    std::string section;
    std::string key;
    bool operator<(const SectionKey& o) const {
        return section != o.section ? section < o.section : key < o.key;
    }
};
inline std::set<SectionKey> KeysBySection(const std::string& page) {
    std::set<SectionKey> found;
    std::size_t at = page.find("<h2>");
    while (at != std::string::npos) {
        const std::size_t titleEnd = page.find("</h2>", at);
        const std::size_t next = page.find("<h2>", at + 4);
        const std::string section = page.substr(at + 4, titleEnd - at - 4);
        const std::size_t tableEnd = page.find("</table>", titleEnd);
        if (tableEnd != std::string::npos && (next == std::string::npos || tableEnd < next))
            for (const auto& key : NamedKeys(page.substr(titleEnd, tableEnd - titleEnd)))
                found.insert({section, key});
        at = next;
    }
    return found;
}

// The key code and shift mask of a key as the page names it; nothing for a name no key has.
struct Stroke {
    int key = 0;
    int shift = 0;
};
inline std::optional<Stroke> StrokeOf(const std::string& name) {
    const std::string all = "Ctrl+Shift+Alt+";
    if (name.rfind(all, 0) == 0) {
        const auto plain = StrokeOf(name.substr(all.size()));
        if (!plain) return std::nullopt;
        return Stroke{plain->key, keys::kCtrlShiftAlt};
    }
    for (const int shift : {0, keys::kShift, 2, keys::kAlt})
        for (int key = 8; key <= 0xDF; ++key)
            if (KeyName(key, shift) == name) return Stroke{key, shift};
    return std::nullopt;
}

} // namespace keys_page
