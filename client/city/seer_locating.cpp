/*
 * Works out the fee, reach and blurred result of a search and takes its payment. A SeerSearchGuard
 * claims one file-wide flag for as long as it lives, which keeps searches from overlapping.
 * TakeSearchFee asks the player and pays through a PaidFee, which remembers the split between gold
 * and bank for a later Refund. The random helpers share one generator, so the number and order of
 * their draws affect later rolls.
 */
#include "client/city/seer_locating.hpp"

#include "client/city/store_stock.hpp"
#include "client/foundation/ui_codes.hpp"
#include "client/foundation/utilities.hpp"
#include "client/maze/maze_state.hpp"
#include "client/rules/gold_and_gifts.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_services.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/vbrt/vb_error.hpp"

#include <algorithm>

namespace vx {
namespace {

// not game state: set and cleared by one search (SeerSearchGuard)
bool searching = false;

// One coordinate: grows or shrinks by Int(spread x Rnd), then kept within 1 and `count`.
void ScatterOne(std::int16_t& value, int count, int spread) {
    const bool grows = vb::Int(vb::Rnd() * 2) == 0;
    // With a spread of 5 the step is 0 to 4; a 2 shrunk by 4 becomes -2 and is then held at 1.
    const int step = static_cast<int>(vb::Int(spread * static_cast<double>(vb::Rnd())));
    int moved = grows ? value + step : value - step;
    if (moved < 1) moved = 1;
    if (moved > count) moved = count;
    value = static_cast<std::int16_t>(moved);
}

} // namespace

std::string SpeakerPhrase(const LocatingCaster& caster) {
    if (caster.SeerMode()) return "I am";
    if (Party().PartyCharacters.size() < 2) return "You are";
    return "\"" + vb::RTrim(Party().Member(*caster.character).Name) + "\" is";
}

// Level 0 reaches 1, level 100 reaches 3 (1.96 rounds to 2, plus 1) and level 255 reaches 6.
int SpellReach(int spellLevel) {
    return vb::CInt(spellLevel / 255.0 * 5) + 1;
}

// The logarithm is natural, and the + 1 keeps it defined at depth 0, where the fee is 0. Depth 10
// costs 3178.
std::int32_t BaseLocatingFee(int depth) {
    return vb::CLng(vb::Log(depth + 1.0) * 132.52 * depth);
}

std::int32_t LocatingFee(int depth) {
    // The result lies between half and five eighths of the base fee: 3178 becomes 1589 to 1986.
    const std::int32_t fee = BaseLocatingFee(depth);
    return vb::CLng((fee + static_cast<double>(vb::Rnd()) * fee / 4) / 2);
}

int D100() {
    return vb::CInt(vb::Int(vb::Rnd() * 100) + 1);
}

void ScatterLocation(std::int16_t& column, std::int16_t& row, int level, int spread) {
    const auto& levels = Maze().dungeon.levels;
    // `level` is a zero-based index, while the columns and rows count from 1.
    if (level < 0 || static_cast<std::size_t>(level) >= levels.size()) vb::Raise(vb::ErrSubscript);
    const DungeonLevel& bounds = levels[static_cast<std::size_t>(level)];
    ScatterOne(column, bounds.columns, spread);
    ScatterOne(row, bounds.rows, spread);
}

std::string FeeText(std::int32_t fee) {
    return FormatNumberText(static_cast<std::int64_t>(fee) * vb::kCurrencyScale, false);
}

SeerSearchGuard::SeerSearchGuard() {
    if (searching) {
        LogMessage("SEER: A search is already under way!");
        return;
    }
    searching = true;
    granted_ = true;
}

// A refused guard must leave the flag alone, or its end would release the search still running.
SeerSearchGuard::~SeerSearchGuard() {
    if (granted_) searching = false;
}

bool SeerSearchRunning() {
    return searching;
}

bool PaidFee::Pay(std::int32_t fee) {
    const CharacterRecord& c = ActiveCharacterRecord();
    // Copied before the purchase, since the amounts taken are found as before minus after.
    const std::int64_t gold = c.Gold, bank = c.BankGold;
    if (!qvcharBuy(fee)) return false;
    const CharacterRecord& after = ActiveCharacterRecord();
    fromGold_ = gold - after.Gold;
    fromBank_ = bank - after.BankGold;
    return true;
}

void PaidFee::Refund() {
    CharacterRecord& c = ActiveCharacterRecord();
    c.Gold += fromGold_;
    c.BankGold += fromBank_;
    // Cleared so that a second Refund adds nothing.
    fromGold_ = fromBank_ = 0;
    MainPanes().RefreshStats(true, 10);
}

SearchFee TakeSearchFee(const LocatingCaster& caster, std::int32_t fee, const std::string& sensed,
                        const std::string& title, PaidFee& paid) {
    if (caster.SeerMode()) {
        const std::string question = "I can sense the general presence of " + sensed +
                                     " somewhere in the depths below.  A small fee of " + FeeText(fee) +
                                     " will be required to do the search.\rDo you accept?";
        if (AskMessageBox(question, kYesNoQuestion, title) != kYes) return SearchFee::Declined;
    } else {
        // A spell's search still goes through Pay, with a fee of 0.
        fee = 0;
    }
    if (!paid.Pay(fee)) {
        AskMessageBox("Not enough gold!", kExclamation, title);
        return SearchFee::ShortOfGold;
    }
    return SearchFee::Paid;
}

} // namespace vx
