// What the seer's three searches share: who speaks (the seer, or the caster of a locating
// spell), the fee for a depth, the d100 roll, the scatter of a reported place, and the rule
// that only one search runs at a time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "client/foundation/ui_codes.hpp"

namespace vx {

// A search for the seer's fee (no caster), or a locating spell's: its caster (a party
// member) and the spell's level, which sets the reach.
struct LocatingCaster {
    std::optional<int> character;
    int spellLevel = 0;
    bool SeerMode() const { return !character.has_value(); }
};

// The spread of every reported place: each coordinate moves by 0 to 4.
inline constexpr int kLocateSpread = 5;

// "I am" for the seer; "You are" for a party of one; else the caster's quoted name and " is".
std::string SpeakerPhrase(const LocatingCaster& caster);
// Levels of depth from the caster within reach of a spell of that level.
int SpellReach(int spellLevel);
// The fee for a depth without the random part, and with it (one draw).
std::int32_t BaseLocatingFee(int depth);
std::int32_t LocatingFee(int depth);
// A roll of 1 to 100 (one draw).
int D100();
// Moves a place by up to spread - 1 in each direction (four draws), kept inside `level`'s
// columns and rows.
void ScatterLocation(std::int16_t& column, std::int16_t& row, int level, int spread);
// The fee as the boxes show it, thousands separated.
std::string FeeText(std::int32_t fee);

// One seer search at a time: a second one asked for while the first waits for the server
// is refused (a line in the message log) instead of reusing its answer.
class SeerSearchGuard {
  public:
    SeerSearchGuard();
    ~SeerSearchGuard();
    SeerSearchGuard(const SeerSearchGuard&) = delete;
    SeerSearchGuard& operator=(const SeerSearchGuard&) = delete;
    bool Granted() const { return granted_; }

  private:
    bool granted_ = false;
};
bool SeerSearchRunning();

// What a paid fee took from the active character's gold on hand and from its bank account,
// so that a search that comes to nothing can return it where it came from.
class PaidFee {
  public:
    // qvcharBuy: false (nothing taken) when gold and bank together fall short.
    bool Pay(std::int32_t fee);
    void Refund();

  private:
    std::int64_t fromGold_ = 0, fromBank_ = 0;
};

enum class SearchFee { Declined, ShortOfGold, Paid };
// The seer asks `fee` for searching `sensed` ("a creature known as 'x'") and takes it into
// `paid`; a spell caster searches for nothing. "Not enough gold!" is told under `title`.
SearchFee TakeSearchFee(const LocatingCaster& caster, std::int32_t fee, const std::string& sensed,
                        const std::string& title, PaidFee& paid);

} // namespace vx
