// Clean language: while the NoLanguage setting is on, a fixed list of eleven offensive words
// is masked in the texts the game shows (info files, game messages). Each token that holds a
// listed word is replaced, character for character, by the mask "@#!*" written again and
// again, so a text keeps its length.
#pragma once

#include <array>
#include <string>

namespace vx {

struct FilteredWord {
    std::string word; // upper case
    bool wholeWord;   // masked only when it stands alone
};
inline constexpr const char* kLanguageMask = "@#!*";
inline constexpr int kFilteredWordCount = 11;
// The list, in the order it is applied.
const std::array<FilteredWord, kFilteredWordCount>& FilteredWords();

// The text masked while NoLanguage is on, else unchanged.
std::string modCheckLanguage(const std::string& text);
// The masking itself, whatever the setting.
std::string MaskLanguage(const std::string& text);

} // namespace vx
