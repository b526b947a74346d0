/*
 * Turns the store's stock table into what the list shows and answers searches in it. A kind is on
 * offer while its stock entry's Kind is above -1; RequestCompanionStock sets every entry to -1, so
 * the list stays empty until entries are filled again. List positions and monster kinds are
 * different numbers: OfferedCompanionKinds maps the first to the second, and FindCompanion answers
 * with a position.
 */
#include "client/city/companion_store_list.hpp"

#include <algorithm>

#include "client/city/store_stock.hpp"
#include "client/data/game_tables.hpp"
#include "client/foundation/game_state.hpp"
#include "client/protocol/client_messages.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/users_link.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/strings.hpp"

namespace vx::companion_store {
namespace {

// The row text covers three alignments, while preselection looks at all five.
constexpr int kShownAlignments = 3, kStockAlignments = 5, kMostShown = 9;

} // namespace

CompanionStockState& CompanionStock() {
    static CompanionStockState state;
    return state;
}

void ResetCompanionStock() {
    CompanionStock() = CompanionStockState{};
}
VX_GAME_STATE_PART(World, City, "companion stock time", ResetCompanionStock)

std::vector<std::int16_t> OfferedCompanionKinds() {
    std::vector<std::int16_t> list;
    const auto& stock = Tables().CompanionStoreStock;
    // The two tables can differ in length, since a stock request makes the stock one entry longer
    // than the monster count; the shorter one bounds the loop.
    const int kinds = std::min<int>(Tables().monsters.MonsterCount, static_cast<int>(stock.size()));
    for (int kind = 0; kind < kinds; ++kind)
        if (stock[static_cast<std::size_t>(kind)].Kind > -1) list.push_back(static_cast<std::int16_t>(kind));
    return list;
}

int CompanionScrollMaximum(int count) {
    return std::max(0, count - kListRows);
}

std::string CompanionCountsText(const StoreStockEntry& entry) {
    std::string text;
    for (int alignment = 0; alignment < kShownAlignments; ++alignment) {
        if (alignment > 0) text += ' ';
        text += std::to_string(std::min<int>(entry.Amount[static_cast<std::size_t>(alignment)], kMostShown));
    }
    return text;
}

// A kind held only in alignment 3 is preselected as 3 although its row reads "0 0 0". Amounts of 1
// 0 2 0 0 have two holders and give -1, leaving the choice to the player.
int SingleStockedCompanionAlignment(int kind) {
    const StoreStockEntry& entry = StockEntry(Tables().CompanionStoreStock, kind);
    int found = -1, held = 0;
    for (int alignment = 0; alignment < kStockAlignments; ++alignment) {
        if (entry.Amount[static_cast<std::size_t>(alignment)] <= 0) continue;
        found = alignment;
        ++held;
    }
    return held == 1 ? found : -1;
}

// An exact name ends the search at once, even after partial matches: "wolf" passes over "Wolf Cub"
// and still finds "Wolf" further down. When several names match only in part, the outcome is
// Ambiguous and listPosition is the last of them. Empty text gives NotFound and -1 instead of
// matching every name.
CompanionSearchResult FindCompanion(const std::vector<std::int16_t>& list, const std::string& text) {
    CompanionSearchResult result;
    if (text.empty()) return result;
    const std::string wanted = vb::UCase(text);
    int matches = 0;
    for (std::size_t position = 0; position < list.size(); ++position) {
        const std::string name = vb::UCase(MonsterKind(list[position]).Name);
        if (name.size() < wanted.size() || name.compare(0, wanted.size(), wanted) != 0) continue;
        result.listPosition = static_cast<int>(position);
        if (name == wanted) {
            result.outcome = CompanionSearch::Found;
            return result;
        }
        ++matches;
    }
    result.outcome = matches == 0   ? CompanionSearch::NotFound
                     : matches == 1 ? CompanionSearch::Found
                                    : CompanionSearch::Ambiguous;
    return result;
}

bool RequestCompanionStock() {
    auto& stock = Tables().CompanionStoreStock;
    // The stock is sized before the marking loop so that entries just added are withdrawn too. A
    // negative monster count is treated as 0.
    stock.resize(static_cast<std::size_t>(std::max<int>(Tables().monsters.MonsterCount, 0)) + 1);
    for (StoreStockEntry& entry : stock)
        entry.Kind = -1;
    LinkToServer().Send(msg::CompanionStockRequest{});
    CompanionStock().CompanionStockTime = vb::Timer();
    return true;
}

} // namespace vx::companion_store
