// The random bounties of single play: once a minute of active play the game may post new
// bounties (an item kind, a kill on a maze level or a live monster wanted; an item kind, a
// companion or gold offered, of about the same worth), each with a story text made of
// numbered phrases of the GENERAL graphic server. They go to the head of the bounty table,
// which is then trimmed and written.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "client/data/world_records.hpp"
#include "client/foundation/service_slot.hpp"
#include "platform/vbrt/conversions.hpp"

namespace vx {

// What the generator prices monster kinds with: the base price of a companion of a kind
// (a table row), Currency. The monsters subsystem offers it; without it pricing raises
// "not available".
class BountyPricing {
  public:
    virtual ~BountyPricing() = default;
    virtual vb::Currency CompanionBaseCost(std::int16_t kindRow);
};
VX_DECLARE_SERVICE(BountyPricing);

inline constexpr int kBountyTableTrimSize = 32;
inline constexpr double kBountySearchSeconds = 5.0;
inline constexpr int kBountyRewardPasses = 1000;

struct BountyGeneratorState {
    // The play time (Currency) of the last bounty drawn; the chance grows with play since.
    std::int64_t BountyDrawMark = 0;
    // Open questions about the table (the billboard's): while any is open nothing is posted,
    // so an index in hand keeps naming the same bounty.
    int Holds = 0;
    // Called after every pass of a search (tests move the clock here).
    std::function<void()> OnSearchPass;
};
BountyGeneratorState& BountyGenerator();
void ResetBountyGenerator();

// Holds the generator back for its lifetime.
class BountyTableHold {
  public:
    BountyTableHold() { ++BountyGenerator().Holds; }
    ~BountyTableHold() { --BountyGenerator().Holds; }
    BountyTableHold(const BountyTableHold&) = delete;
    BountyTableHold& operator=(const BountyTableHold&) = delete;
};

// -1 when it ran to its end (whether or not a bounty was made); 0 when it did nothing (a
// party of internet play, a question open) or a search gave up. Errors are reported.
int qvGenerateBounty();

// One bounty for a dungeon whose deepest level in reach is `deepest`: false when a search
// gave up (the 5-second limit of the wanted thing, 1000 passes of the reward).
bool MakeBounty(int deepest, BountyRecord& bounty);
// The story text of a made bounty, phrases drawn as it is built.
std::string BountyStoryText(const BountyRecord& bounty);
// Removes the oldest entries while the table holds 32 or more and one of them is open.
void TrimBountyTable();

} // namespace vx
