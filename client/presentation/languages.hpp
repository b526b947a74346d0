// The languages monsters speak, and the garbling of speech by the listener's skill: letters
// heavier than the listener can follow are replaced by the language's substitutions.
// Translate depends on nothing but its arguments, so the monster talk can reach it through a
// plain function hook.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vx {

inline constexpr const char* kLanguagesFile = "VEXMORLanguages.VXD";
inline constexpr std::size_t kLanguageRecordSize = 230;

struct LanguageRecord {
    std::string Name;                          // 64 characters, blank-filled
    std::int16_t Reserved = 0;                 // kept in the file, not used
    std::int16_t Difficulty = 0;               // 0 is taken as 1
    std::array<std::string, 27> Substitutions; // 4 characters each, for A to Z (the 27th unused)
    std::array<std::int16_t, 27> Weights{};    // entry c - 65 for letter code c
};

template <class Io> void Transfer(Io& io, LanguageRecord& r) {
    io.FixedText(r.Name, 64);
    io.Integer(r.Reserved);
    io.Integer(r.Difficulty);
    for (auto& s : r.Substitutions)
        io.FixedText(s, 4);
    for (auto& w : r.Weights)
        io.Integer(w);
}

struct LanguageState {
    std::vector<LanguageRecord> LanguageTable{1};
};
LanguageState& Languages();
void ResetLanguages();

// Reads VEXMORLanguages.VXD into LanguageTable: 0 read (or no file), -2 when the file fails
// to unseal or is damaged (its count runs past the file; the table is left blank), -3 when
// it fails to be sealed again.
int LoadLanguages();
// The data of a languages file holding `languages` (for the system tools and tests).
std::vector<std::uint8_t> WriteLanguagesData(const std::vector<LanguageRecord>& languages);

// Garbles `text` into `result` for a listener of `skill` and returns the share understood in
// percent. An empty text gives the listener's threshold (at most 100) and leaves `result`; a
// text without a letter A to Z is understood whole (100). A difficulty of 0 is stored back as
// 1. A skill of -100 or less has no meaning: 0, `result` untouched.
float Translate(const std::string& text, std::string& result, LanguageRecord& language, int skill);

} // namespace vx
