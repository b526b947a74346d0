// Whether a character may use or equip an item kind, and whether an item kind was
// issued by a guild (such items may not be given away).
#pragma once

#include <cstdint>

namespace vx {

// True when the member may use or equip the item kind. Tests in a fixed order; with
// `showReasons` the first refusal is written to the message log. `alreadyInUse` skips the
// tests of free hands and of the number in use. An error answers false (not allowed).
bool qvcharCheckItem(int index, int tableIndex, bool showReasons, bool alreadyInUse);
// True when the item kind is not guild-issued; false for an index of 0 or below and on error.
bool qvcharIsNotGuildCoded(int tableIndex);

// Bit `bit` of a 32-bit mask, read unsigned so that bit 31 is a bit like the others;
// bits outside 0 to 31 are never set.
bool MaskBitSet(std::int32_t mask, int bit);

} // namespace vx
