// Worth of item kinds and monster types (a Currency figure that ranks them), the
// highest worths of the loaded system, and the guild level an item kind requires.
#pragma once

#include <cstdint>

namespace vx {

struct WorthState {
    std::int64_t MaxItemWorth = 0;    // Currency
    std::int64_t MaxMonsterWorth = 0; // Currency
};
WorthState& Worths();
void ResetWorths();

// Currency results (the value times 10,000).
std::int64_t qvcharGetItemWorth(int itemRow);
std::int64_t qvcharGetMonsterWorth(int monsterRow);
// Sets MaxItemWorth and MaxMonsterWorth from the loaded item and monster tables.
void ComputeMaxWorths();

// The guild level an item kind requires in a guild, at least 1.
std::int16_t GetItemGuildLevel(int itemRow, int guild);

// Currency x Currency, the product rounded to four decimals with halves to even;
// Overflow beyond the Currency range.
std::int64_t CurrencyProduct(std::int64_t a, std::int64_t b);

} // namespace vx
