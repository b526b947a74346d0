// The languages monsters speak, and the garbling of speech by the listener's skill: letters
// heavier than the listener can follow are replaced by the language's substitutions.
// Translate depends on nothing but its arguments, so the monster talk can reach it through a
// plain function hook.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "client/data/language_file.hpp"

namespace vx {

struct LanguageState {
    std::vector<LanguageRecord> LanguageTable{1};
};
LanguageState& Languages();
void ResetLanguages();

// Reads VEXMORLanguages.VXD into LanguageTable: 0 read (or no file), -2 when the file fails
// to unseal or is damaged (its count runs past the file; the table is left blank), -3 when
// it fails to be sealed again.
int LoadLanguages();

// Garbles `text` into `result` for a listener of `skill` and returns the share understood in
// percent. An empty text gives the listener's threshold (at most 100) and leaves `result`; a
// text without a letter A to Z is understood whole (100). A difficulty of 0 is stored back as
// 1. A skill of -100 or less has no meaning: 0, `result` untouched.
float Translate(const std::string& text, std::string& result, LanguageRecord& language, int skill);

} // namespace vx
