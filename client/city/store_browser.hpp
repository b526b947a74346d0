// What the item store's stock browser shows, read from the store's stock: the general
// classes on offer, the kinds of one class, the grid's scroll range, the stock line of a
// kind and the search by the start of a name. The screen draws from these.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vx::item_store {

inline constexpr int kGridColumns = 3, kGridCells = 9, kStripButtons = 3;

// modLoadClasses: each general class once, in the order the stock first offers a kind of it.
std::vector<std::int16_t> StoreClassList();
// The offered kinds whose general class is `generalClass`, in stock order.
std::vector<std::int16_t> StoreItemsOfClass(int generalClass);
// The scroll bar's maximum (rows) for a list of `itemCount` kinds.
int ItemScrollMaximum(int itemCount);
// The class strip's first position moved by the arrows: one step back (`forward` false) or
// forward, or to either end on a double click; never below 0.
int StripTop(int top, int classCount, bool forward, bool toTheEnd);

// modShowSelectedItem: the kind's name, a blank, and the count and tag of each alignment
// 0 to 3 the store holds ("Sword 1(g)2(e)").
std::string StockLine(int item);
// The alignment a chosen store kind is offered in when exactly one count is above 0, else -1.
int SingleStockedAlignment(int item);

enum class SearchOutcome { NotFound, Ambiguous, Found };
struct SearchResult {
    SearchOutcome outcome = SearchOutcome::NotFound;
    int stockPosition = -1;
};
// The stock position whose kind's name starts with `text` (no regard to case); a whole-name
// match wins over names that only start with it.
SearchResult FindStockItem(const std::string& text);
// The grid's top row that shows list position `position` in its lowest row (the top for
// the first nine).
int SearchTopRow(int position);

} // namespace vx::item_store
