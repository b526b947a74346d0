// The base price of a monster kind as a companion: its fighting values, abilities and spells
// turned into gold. The companion store prices every deal from it and the random bounties
// scale their rewards by it, so it depends on the monster table alone.
#pragma once

#include <cstdint>

#include "client/records/bounty_generator.hpp"
#include "platform/vbrt/conversions.hpp"

namespace vx {

// modBaseCompCost: the base price of monster kind `kind` (Currency). An error (a kind outside
// the table, a 16-bit overflow, the logarithm of a sum of 0 or less) is reported and the
// answer is the sum computed before the failing step.
vb::Currency modBaseCompCost(std::int16_t kind);

// The random bounties price monster kinds as the companion store does.
class CompanionBountyPricing : public BountyPricing {
  public:
    vb::Currency CompanionBaseCost(std::int16_t kindRow) override { return modBaseCompCost(kindRow); }
};

} // namespace vx
