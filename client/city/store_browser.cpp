/*
 * Reads the shared store stock and turns it into what the browser lists, scrolls and finds.
 * Classes lead to the kinds of one class, and a kind to its stock line and alignment. Nothing here
 * changes the stock, so the lists are snapshots that must be built again after a deal.
 */
#include "client/city/store_browser.hpp"

#include <algorithm>

#include "client/city/store_stock.hpp"
#include "client/data/game_tables.hpp"
#include "client/rules/game_vocabulary.hpp"
#include "client/rules/table_lookups.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/strings.hpp"

namespace vx::item_store {
namespace {

constexpr int kShownAlignments = 4; // the fifth count is never shown

int GeneralClassOfKind(int item) {
    return GeneralClassOf(ItemKind(item).Class);
}

} // namespace

std::vector<std::int16_t> StoreClassList() {
    std::vector<std::int16_t> classes;
    for (const StoreStockEntry& entry : Tables().StoreStock) {
        // A Kind below 1 marks a position with nothing on offer, such as one emptied by a
        // purchase.
        if (entry.Kind < 1) continue;
        const auto general = static_cast<std::int16_t>(GeneralClassOfKind(entry.Kind));
        if (std::find(classes.begin(), classes.end(), general) == classes.end()) classes.push_back(general);
    }
    return classes;
}

std::vector<std::int16_t> StoreItemsOfClass(int generalClass) {
    std::vector<std::int16_t> items;
    const auto& stock = Tables().StoreStock;
    // Position 0 is left out of the list.
    for (std::size_t position = 1; position < stock.size(); ++position) {
        const std::int16_t kind = stock[position].Kind;
        if (kind > 0 && GeneralClassOfKind(kind) == generalClass) items.push_back(kind);
    }
    return items;
}

int ItemScrollMaximum(int itemCount) {
    if (itemCount <= kGridCells) return 0;
    // The quotient is rounded to the nearest row: 10 kinds give 1.33 and so 1, 14 give 2.67 and so
    // 3.
    return vb::CLng(static_cast<double>(itemCount - kGridCells) / kGridColumns + 1);
}

int StripTop(int top, int classCount, bool forward, bool toTheEnd) {
    // The last top that still fills the strip: 5 classes give 2, and 3 or fewer give 0, so the
    // strip stays put.
    const int last = std::max(0, classCount - kStripButtons);
    if (toTheEnd) return forward ? last : 0;
    if (forward) return top < last ? top + 1 : top;
    return top > 0 ? top - 1 : top;
}

std::string StockLine(int item) {
    std::string line = ItemKind(item).Name + " ";
    const StoreStockEntry& entry = StockEntry(Tables().StoreStock, item);
    for (int alignment = 0; alignment < kShownAlignments; ++alignment) {
        const std::int16_t count = entry.Amount[static_cast<std::size_t>(alignment)];
        if (count > 0)
            line += std::to_string(count) + std::string(AlignmentMarks[static_cast<std::size_t>(alignment)]);
    }
    return line;
}

int SingleStockedAlignment(int item) {
    const StoreStockEntry& entry = StockEntry(Tables().StoreStock, item);
    int found = -1;
    // Counts every alignment, including the fifth one that StockLine leaves out. Amounts 0, 2, 0,
    // 0, 0 give 1; a second stocked alignment gives -1.
    for (std::size_t alignment = 0; alignment < entry.Amount.size(); ++alignment) {
        if (entry.Amount[alignment] <= 0) continue;
        if (found >= 0) return -1;
        found = static_cast<int>(alignment);
    }
    return found;
}

SearchResult FindStockItem(const std::string& text) {
    SearchResult result;
    if (text.empty()) return result;
    const std::string wanted = vb::UCase(text);
    int matches = 0;
    const auto& stock = Tables().StoreStock;
    for (std::size_t position = 0; position < stock.size(); ++position) {
        const std::string name = vb::UCase(ItemKind(stock[position].Kind).Name);
        if (name.size() < wanted.size() || name.compare(0, wanted.size(), wanted) != 0) continue;
        // Overwritten by each match, so an ambiguous search reports the last name that fits.
        result.stockPosition = static_cast<int>(position);
        // A whole name ends the search even after several partial matches: "sword" passes over
        // "Sword of Fire" and settles on "Sword".
        if (name == wanted) {
            result.outcome = SearchOutcome::Found;
            return result;
        }
        ++matches;
    }
    result.outcome = matches == 0   ? SearchOutcome::NotFound
                     : matches == 1 ? SearchOutcome::Found
                                    : SearchOutcome::Ambiguous;
    return result;
}

int SearchTopRow(int position) {
    // Position 14 is in row 4, so the top is row 2 and rows 2 to 4 are shown.
    return std::max(0, position / kGridColumns - 2);
}

} // namespace vx::item_store
