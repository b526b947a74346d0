// What the companion store lists, read from its stock: the offered monster kinds, a row's
// counts, the scroll range, the alignment a kind is preselected in and the search by the
// start of a name; and the request for the server's stock in internet play.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/data/base_records.hpp"

namespace vx::companion_store {

inline constexpr int kListRows = 15;

// The store's own clock of the stock: the time of day (seconds) of the last stock request
// or stock message; 0 until the first. The multiplayer client's store handler writes it
// with the stock it receives.
struct CompanionStockState {
    float CompanionStockTime = 0;
};
CompanionStockState& CompanionStock();
void ResetCompanionStock();

// modLoadCompInformation: the stock positions (monster kind indexes) of the offered kinds,
// in table order, up to the last kind the monster table and the stock both hold.
std::vector<std::int16_t> OfferedCompanionKinds();
// The scroll bar's maximum for a list of `count` kinds: the list shows fifteen rows.
int CompanionScrollMaximum(int count);
// The counts of alignments 0, 1 and 2, each at most 9, separated by blanks ("1 0 2").
std::string CompanionCountsText(const StoreStockEntry& entry);
// The alignment a chosen kind is preselected in: the one of alignments 0 to 4 holding it
// when exactly one does, else -1.
int SingleStockedCompanionAlignment(int kind);

enum class CompanionSearch { NotFound, Ambiguous, Found };
struct CompanionSearchResult {
    CompanionSearch outcome = CompanionSearch::NotFound;
    int listPosition = -1;
};
// The position in `list` whose kind's name starts with `text` (no regard to case); a whole
// name wins over names that only start with it.
CompanionSearchResult FindCompanion(const std::vector<std::int16_t>& list, const std::string& text);

// modRequestComplist: every kind withdrawn until the server answers, store message 29/33
// sent, the stock time set to now. True.
bool RequestCompanionStock();

} // namespace vx::companion_store
