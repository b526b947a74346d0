/*
 * Adds random stock to the item store and the companion store as world time passes. Each replenish
 * function describes its store as a StoreRules set of callbacks and passes it to Restock, which
 * draws whether to restock, caps the level by the party's depth, picks a row and raises one stock
 * count. Restock repeats until its draw fails, moving the store's time mark on each pass, so the
 * passes after the first run at a low chance.
 */
#include "client/rules/store_restocking.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "client/data/game_tables.hpp"
#include "client/data/store_guild_files.hpp"
#include "client/data/world_records_link.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/game_state.hpp"
#include "client/foundation/maze_hooks.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/foundation/utilities.hpp"
#include "client/rules/game_time.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/rules_tables.hpp"
#include "client/rules/table_lookups.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/conversions.hpp"

namespace vx {
namespace {

// One kind as the pick loop sees it.
struct StockKind {
    int group = 0;     // item class or monster kind
    int level = 0;     // item Level or monster LevelClass
    int frequency = 0; // Frequency
};

// What a store offers: its rows, the number of groups, and the checks of a chosen row.
struct StoreRules {
    int rows = 0;
    int groupCount = 0;
    std::function<StockKind(int)> kind;
    std::function<bool(int)> accept; // false: pick again
    std::function<int(int)> variant; // the stock column, -1: none to add this pass
    std::function<int(int)> number;  // the kind's ID
    std::function<void(int)> record; // the library entry
    // Not owned: points at the live stock table, so counts change in place.
    std::vector<StoreStockEntry>* stock = nullptr;
};

bool MultiplayerOwnsTheStores() {
    return Users().MultiplayerGame() || Users().MultiplayerMode();
}

// Rounds down, where vb::CInt rounds to the nearest whole number.
int Int(float v) {
    return static_cast<int>(std::floor(v));
}

// A, the strongest level the party's depth allows: half the deepest level reached, held to
// 2 .. MaxMazeLevel - 1.
int DepthAllowance() {
    auto& maze = MazeRules();
    // A deepest level of 12 gives 6; a deepest level of 2 gives 1, which is then raised to 2.
    int a = vb::CInt(maze.DeepestLevelReached() / 2.0);
    const int top = maze.MaxMazeLevel() - 1;
    if (a >= top) a = top;
    // Applied after the upper limit, so a maze with a MaxMazeLevel of 1 still gives 2.
    if (a < 2) a = 2;
    return a;
}

// Picks a row up to the cap; -1 after kRestockPickLimit picks found nothing to accept.
int PickRow(const StoreRules& store, int cap) {
    for (int tries = 0; tries < kRestockPickLimit; ++tries) {
        // CInt rounds, so with 4 groups the draw gives 0 to 4, and 0 and 4 each come up about half
        // as often as 1, 2 or 3.
        const int t = vb::CInt(vb::Rnd() * static_cast<float>(store.groupCount));
        int first = -1;
        for (int row = 0; row < store.rows; ++row) {
            const auto k = store.kind(row);
            if (k.group == t && k.level <= cap) {
                first = row;
                break;
            }
        }
        if (first <= 0) continue; // a match at row 0 counts as none
        // Stands when the run reaches the end of the table.
        int last = store.rows - 1;
        // The run ends at the first row of another group or above the cap, so it relies on a
        // group's rows lying together in rising level order. A match beyond such a break is not
        // considered.
        for (int row = first; row < store.rows; ++row) {
            const auto k = store.kind(row);
            if (k.level > cap || k.group != t) {
                last = row - 1;
                break;
            }
        }
        float sum = 0;
        for (int row = first; row <= last; ++row)
            sum += static_cast<float>(store.kind(row).frequency);
        const float roll = vb::Rnd() * 100.0F;
        int chosen = -1;
        int running = 0;
        // Frequencies 5, 3 and 2 give weights 50, 30 and 20 and running sums 50, 80 and 100, so a
        // roll of 63 picks the second row. Rounding can leave the last sum short: three equal rows
        // reach only 99, and a roll of 99.5 then picks nothing and costs one try.
        for (int row = first; row <= last; ++row) {
            const int f = store.kind(row).frequency;
            // The test for f below 1 also avoids dividing by a sum of 0 when the whole run has
            // frequency 0.
            const int weight = f < 1 ? 0 : vb::CInt(static_cast<float>(f) / sum * 100.0F);
            running += weight;
            // A row without weight is never chosen, not even on a roll of exactly 0.
            if (weight > 0 && roll <= static_cast<float>(running)) {
                chosen = row;
                break;
            }
        }
        if (chosen < 0 || !store.accept(chosen)) continue;
        return chosen;
    }
    return -1;
}

void Restock(const StoreRules& store, std::int64_t& last) {
    const int a = DepthAllowance();
    for (;;) {
        const float chance = RestockChance(WorldClock().WorldUpdateSeconds - last);
        if (vb::Rnd() * 100.0F > chance) return;
        // Moved on before the pick, so a pass that adds nothing still uses up the elapsed time.
        // The mark lies one second back, which puts the next chance at its floor of 1 percent.
        last = WorldClock().WorldUpdateSeconds - vb::kCurrencyScale;
        if (last < vb::kCurrencyScale) last = vb::kCurrencyScale;
        const int cap = DrawLevelCap(a);
        const int row = PickRow(store, cap);
        // Goes back to the chance draw, not straight to another pick.
        if (row < 0) continue;
        const int v = store.variant(row);
        if (v < 0) continue;
        auto& entry = store.stock->at(static_cast<std::size_t>(row));
        auto& count = entry.Amount.at(static_cast<std::size_t>(v));
        // A stock count stops at 9; a full one ends the pass with nothing added or recorded.
        if (count >= 9) continue;
        ++count;
        entry.Kind = static_cast<std::int16_t>(row);
        entry.Number = static_cast<std::int16_t>(store.number(row));
        store.record(row);
    }
}

// The variant of an item: 0 unless its AlignmentMask is 2 or more, else a drawn alignment
// mark whose bit is set. A mask without any of bits 0 to 3 gives 0 without a draw (it
// would never end).
int ItemVariant(int row) {
    const auto mask = ItemKind(row).AlignmentMask;
    if (mask < 2) return 0;
    if ((mask & 0xF) == 0) return 0;
    // A mask of 6 has bits 1 and 2 set, so draws of 0 and 3 are repeated and 1 or 2 is returned.
    for (;;) {
        const int v = Int(vb::Rnd() * 4.0F);
        if (IsBitSet(static_cast<std::int16_t>(v), mask)) return v;
    }
}

// Gives the last index, not the number of elements: 5 elements give 4. The size is unsigned, so
// the empty table is handled apart.
int ItemClassCount() {
    const auto& classes = Tables().data.ItemClassTable;
    return classes.empty() ? 0 : static_cast<int>(classes.size()) - 1;
}

int MonsterKindCount() {
    const auto& kinds = Tables().data.MonsterClassTable;
    return kinds.empty() ? 0 : static_cast<int>(kinds.size()) - 1;
}

} // namespace

RestockState& Restocking() {
    static RestockState state;
    return state;
}

// A mark of 0 makes the whole world time count as elapsed, so the next call may draw at up to 50
// percent.
void ResetRestocking() {
    Restocking() = {};
}
VX_GAME_STATE_PART(World, Rules, "store restocking", ResetRestocking)

int DrawLevelCap(int a) {
    const int r = Int(vb::Rnd() * 100.0F) + 1;
    int l = 0;
    for (int n = 1; n <= a; ++n) {
        // With a = 4 the limits for n = 1 to 4 are 80, 60, 40 and 20. An r of 50 passes the first
        // two and gives 2; an r of 10 passes all four and gives 4; an r of 90 passes none and is
        // raised to 2 below.
        if (!(100.0 - static_cast<double>(n) / (a + 1) * 100.0 > r)) break;
        l = n;
    }
    if (l < 2) l = 2;
    // Comes after the lower limit, so a depth of 1 gives 1 and not 2.
    if (l > a) l = a;
    return l;
}

float RestockChance(std::int64_t elapsed) {
    // 1200 seconds give 25 percent. From 2400 seconds the result stays at 50, and up to 48
    // seconds, or for a negative time, it is 1.
    float c = static_cast<float>(static_cast<double>(elapsed) / vb::kCurrencyScale / 4800.0 * 100.0);
    if (c > 50) c = 50;
    if (c < 1) c = 1;
    return c;
}

void qvReplenishStore() {
    try {
        if (MultiplayerOwnsTheStores()) return;
        auto& tables = Tables();
        StoreRules store;
        // The smaller of the two sizes, so a picked row has both an item kind and a stock entry.
        store.rows = std::min<int>(RulesData().ItemCount, static_cast<int>(tables.StoreStock.size()));
        store.groupCount = ItemClassCount();
        store.kind = [](int row) {
            const auto& k = ItemKind(row);
            return StockKind{k.Class, k.Level, k.Frequency};
        };
        // Checked after the draw, so a refused kind still takes its share of the weights.
        store.accept = [](int row) {
            const auto& k = ItemKind(row);
            return k.Cursed == 0 && k.Level > 0 && k.GuildInterest == 0;
        };
        store.variant = ItemVariant;
        store.number = [](int row) { return ItemKind(row).ItemID; };
        // PickRow does not return row 0, so the negated row is below zero.
        store.record = [](int row) { Service<WorldRecordsLink>().RecordItemInLibrary(0, -row, 3, -1, true); };
        store.stock = &tables.StoreStock;
        Restock(store, Restocking().LastStoreRestock);
        // Written even when no item was added; a failed write leaves the new stock in memory.
        if (qvWriteDataFile("VEXMORStore.VXD") != 0)
            AskMessageBox("Error saving store file in MAINMOD:qvReplenishStore!\rContinuing...", 48,
                          "ERROR!");
    } catch (const std::exception& error) {
        ReportError("Error '" + AsRuntimeError(error).description() +
                    "' occurred in MAINMOD:qvReplenishStore.");
    }
}

void qvReplenishCStore() {
    try {
        if (MultiplayerOwnsTheStores()) return;
        auto& tables = Tables();
        const auto& monsters = tables.monsters;
        StoreRules store;
        store.rows =
            std::min<int>(monsters.MonsterCount, static_cast<int>(tables.CompanionStoreStock.size()));
        store.groupCount = MonsterKindCount();
        store.kind = [&monsters](int row) {
            const auto& m = monsters.MonsterTable.at(static_cast<std::size_t>(row));
            return StockKind{m.Class(), m.Grade(), m.Frequency()};
        };
        store.accept = [&monsters](int row) {
            return monsters.MonsterTable.at(static_cast<std::size_t>(row)).Grade() != 0;
        };
        // An alignment above 4 has no stock column here, so that pass adds nothing.
        store.variant = [&monsters](int row) {
            const int v = monsters.MonsterTable.at(static_cast<std::size_t>(row)).Alignment();
            return v <= 4 ? v : -1;
        };
        store.number = [&monsters](int row) {
            return monsters.MonsterTable.at(static_cast<std::size_t>(row)).Id();
        };
        store.record = [](int row) { StoryRecords().qvhalRecordMonsterInLibrary(-row); };
        store.stock = &tables.CompanionStoreStock;
        Restock(store, Restocking().LastCompanionRestock);
    } catch (const std::exception& error) {
        ReportError("Error '" + AsRuntimeError(error).description() +
                    "' occurred in MAINMOD:qvReplenishCStore.");
    }
}

} // namespace vx
