// The two halves of a character's swing around the to-hit roll: the blow multiplier (the
// Fighting ability and the item, raised by a critical hit or a backstab, halved against an
// unseen invisible target, adjusted for size and for the item's strength against the
// monster's class) and, after a hit, the item's special powers (elements that add damage,
// stoning and beheading that take the front monster's remaining hits). Each event is a bit
// of the swing's flags, from which the combat line takes its words.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/rules/item_record.hpp"
#include "client/rules/monster_record.hpp"

namespace vx {

// Bits of a swing's special-hit flags.
enum SpecialHitBit : int {
    kHitBackstab = 1,
    kHitCritical = 2,
    kHitBurn = 6,
    kHitFreeze = 7,
    kHitPoison = 8,
    kHitAcid = 9,
    kHitElectrocute = 10,
    kHitStone = 11,
    kHitBehead = 12,
};

constexpr bool HasHitBit(std::int32_t flags, int bit) {
    return (flags & (std::int32_t{1} << bit)) != 0;
}

// The multiplier of one swing of `attacker` with `item` at `target`. Draws the critical
// hit and the backstab chances (two draws). Sets the bits of those events in `flags`.
float BlowMultiplier(int attacker, const ItemRecord& item, const MonsterRecord& target, std::int32_t& flags);

// The item's special powers after a hit of `damage` above 0, in their order, each on the
// damage the ones before left; stoning and beheading set the damage to `frontHits`. Draws
// the stoning rolls (the resistance roll, then the chance roll once past it) and the
// beheading roll, each only for an item with that power.
void ApplySpecialHits(int attacker, const ItemRecord& item, const MonsterRecord& target, int frontHits,
                      int& damage, std::int32_t& flags);

// The words of the set flags in the combat line's order, each with the sound it plays
// when appended (0 none) and whether sound 2 is queued after it.
struct SpecialHitWord {
    std::string word;
    int sound = 0;
    bool queuesSecond = false;
};
std::vector<SpecialHitWord> SpecialHitWords(std::int32_t flags);

} // namespace vx
