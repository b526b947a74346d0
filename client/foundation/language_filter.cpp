/*
 * Masks listed words in a text when the NoLanguage setting is on, and otherwise hands the text
 * back unchanged. The words are decoded once, on first use, and tried in list order, each against
 * the text as the earlier ones left it.
 */
#include "client/foundation/language_filter.hpp"

#include "client/foundation/settings.hpp"
#include "platform/vbrt/strings.hpp"

namespace vx {
namespace {

// The words are kept letter-shifted by 13 places so that the source does not show them.
std::string Unshift(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>('A' + (c - 'A' + 13) % 26);
    return text;
}

bool EndsToken(char c) {
    return c == ' ' || c == '.' || c == ',' || c == '!';
}

} // namespace

const std::array<FilteredWord, kFilteredWordCount>& FilteredWords() {
    static const std::array<FilteredWord, kFilteredWordCount> words = [] {
        std::array<FilteredWord, kFilteredWordCount> shifted{{
            {"SHPX", false},
            {"FUVG", false},
            {"OVGPU", false},
            {"PHAG", false},
            {"QVPX", true},
            {"JNAXRE", false},
            {"NFFUBYR", false},
            {"OHTTRE", false},
            {"PBPX", true},
            {"ONFGNEQ", false},
            {"CEVPX", true},
        }};
        for (auto& entry : shifted)
            entry.word = Unshift(entry.word);
        return shifted;
    }();
    return words;
}

std::string MaskLanguage(const std::string& text) {
    std::string result = text;
    const std::string mask = kLanguageMask;
    for (const auto& entry : FilteredWords()) {
        // Only the first occurrence of each word is looked at.
        const std::size_t at = vb::UCase(result).find(entry.word);
        if (at == std::string::npos) continue;
        // The token reaches back to a space only, but forward to a space, full stop, comma or
        // exclamation mark. In "x,WORD!" the token is therefore "x,WORD".
        const std::size_t blank = at == 0 ? std::string::npos : result.rfind(' ', at);
        const std::size_t start = blank == std::string::npos ? 0 : blank + 1;
        std::size_t end = at;
        while (end < result.size() && !EndsToken(result[end]))
            ++end;
        const std::size_t length = end - start;
        // A wholeWord entry needs a token of its own length. For a four-letter entry found in a
        // five-letter token, the token is left alone if wholeWord is set; otherwise all five
        // letters are masked.
        if (length != entry.word.size() && (entry.wholeWord || length < entry.word.size())) continue;
        for (std::size_t i = 0; i < length; ++i)
            result[start + i] = mask[i % mask.size()];
    }
    return result;
}

std::string modCheckLanguage(const std::string& text) {
    return Settings().NoLanguage ? MaskLanguage(text) : text;
}

} // namespace vx
