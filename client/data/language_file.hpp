// The languages of a game system (VEXMORLanguages.VXD): the count, then one fixed
// 230-byte record per language. One field list reads and writes a record; loading the
// table into play belongs to the speech code.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "client/data/record_codec.hpp"

namespace vx {

inline constexpr const char* kLanguagesFile = "VEXMORLanguages.VXD";

struct LanguageRecord {
    std::string Name = std::string(64, ' '); // 64 characters
    std::int16_t Reserved = 0;
    std::int16_t Difficulty = 0;                 // 0 counts as 1
    std::array<std::string, 27> Substitutions{}; // 4 characters each, letters A to Z (and one spare)
    std::array<std::int16_t, 27> Weights{};      // by letter, A first; the last is not used
};
template <class Io> void Transfer(Io& io, LanguageRecord& r) {
    io.FixedText(r.Name, 64);
    io.Integer(r.Reserved);
    io.Integer(r.Difficulty);
    io.Array(r.Substitutions, [](auto& x, std::string& s) { x.FixedText(s, 4); });
    io.Array(r.Weights, [](auto& x, std::int16_t& w) { x.Integer(w); });
}
inline constexpr std::size_t kLanguageRecordSize = 230;

// The data of a languages file holding `languages`.
std::vector<std::uint8_t> WriteLanguageData(std::vector<LanguageRecord> languages);
// The languages of a languages file's data; DataError when it is damaged.
std::vector<LanguageRecord> ParseLanguageData(std::span<const std::uint8_t> data,
                                              const std::string& file = kLanguagesFile);

} // namespace vx
