// The game's fixed vocabulary. The row order of every table is part of the data
// format: a small code stored in a record means the row at that position, so rows
// are never reordered. Tables declared larger than their rows keep empty rows.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace vx {

using NameTable = std::span<const std::string_view>;

extern const std::array<std::string_view, 17> SpellKillWords;
extern const std::array<std::string_view, 5> MonsterMatchNames;
extern const std::array<std::string_view, 18> TrapNames;
extern const std::array<std::string_view, 4> ActionNames;
extern const std::array<std::string_view, 2> ContainerNames;
extern const std::array<std::string_view, 12> CountWords;
extern const std::array<std::string_view, 10> StateNames;
extern const std::array<std::string_view, 9> DeathStateNames;
extern const std::array<std::string_view, 24> SpellClassNames;
extern const std::array<std::string_view, 6> SizeNames;
extern const std::array<std::string_view, 6> StatNames;
extern const std::array<std::string_view, 11> ResistanceNames;
extern const std::array<std::string_view, 9> AbilityNames;
extern const std::array<std::string_view, 6> MonsterPropertyNames;
extern const std::array<std::string_view, 16> SpecialAbilityNames;
extern const std::array<std::string_view, 15> SpecialAttackNames;
extern const std::array<std::string_view, 2> SexNames;
extern const std::array<std::string_view, 4> DirectionNames;
extern const std::array<std::string_view, 3> AlignmentNames;
extern const std::array<std::string_view, 4> AlignmentMarks;
extern const std::array<std::string_view, 27> MazeFeatureNames;

// The count word of a message: any count above 10 reads "A Lot".
std::string_view CountWord(int count);

// 2^i as Currency (scaled by 10,000), i = 0 to 35; bit-flag words are tested through it.
inline constexpr std::array<std::int64_t, 36> PowersOfTwo = [] {
    std::array<std::int64_t, 36> p{};
    p[0] = 10000;
    for (std::size_t i = 1; i < p.size(); ++i)
        p[i] = p[i - 1] * 2;
    return p;
}();

// First and last monster record of each monster kind; -1 where none was found.
struct MonsterKindSpan {
    std::int16_t first = -1;
    std::int16_t last = -1;
};

// Rebuilds the kind ranges from the monster records' kinds, in table order. The table keeps
// one kind's records together; only the first run of a kind counts, and the last kind always
// ends at the last record. Returns false (after reporting) on a run-time error.
bool monSetupTypes(std::span<const std::int16_t> monsterKinds, int kindCount,
                   std::vector<MonsterKindSpan>& ranges);

} // namespace vx
