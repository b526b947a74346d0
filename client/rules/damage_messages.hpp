// Hits taken by a party member, with the lines that announce heavy blows and falls,
// and the line that announces a change of one of a character's attributes.
#pragma once

#include <cstdint>

namespace vx {

// Takes `damage` hits off the member (not below 0). Errors reach the caller, the hits
// unchanged when the subtraction itself failed.
void qvcharApplyDamage(int index, std::int16_t damage);
// Announces that attribute `stat` (StatNames index) changed by `amount`; the attribute
// itself is not touched.
void qvcharStatRaiseMessage(int index, int stat, int amount);

} // namespace vx
