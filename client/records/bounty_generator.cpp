/*
 * Posts random bounties to the bounty table in single play. qvGenerateBounty rolls against the
 * play time since BountyDrawMark; on a hit MakeBounty fills a record, BountyStoryText words it and
 * the record joins the table, which is trimmed and written once the rolls end. MakeBounty draws
 * the wanted thing first, then a reward of similar level and relative worth, then the gold, so
 * each step depends on the one before. The searches work on snapshots of the kind tables in which
 * the vector index is the table row.
 */
#include "client/records/bounty_generator.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "client/data/game_tables.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/game_state.hpp"
#include "client/foundation/graphic_helpers.hpp"
#include "client/foundation/maze_hooks.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/foundation/utilities.hpp"
#include "client/records/bounty_files.hpp"
#include "client/rules/game_time.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/rules_tables.hpp"
#include "client/rules/store_restocking.hpp"
#include "client/rules/table_lookups.hpp"
#include "client/rules/users_link.hpp"
#include "client/rules/worth.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {

vb::Currency BountyPricing::CompanionBaseCost(std::int16_t) {
    RaiseNotAvailable("The companion prices", "are");
}
VX_DEFINE_SERVICE(BountyPricing, BountyPricing)

BountyGeneratorState& BountyGenerator() {
    // Built on first use, so code that runs during static initialization can already reach it.
    static BountyGeneratorState state;
    return state;
}

void ResetBountyGenerator() {
    // Clears the draw mark, the holds and the search hook together; with the mark back at 0, the
    // next roll counts the whole play time as elapsed.
    BountyGenerator() = BountyGeneratorState{};
}
VX_GAME_STATE_PART(World, Records, "bounty generator", ResetBountyGenerator)

namespace {

// The GENERAL server's phrase blocks: the text that holds the block's count, and its first.
struct PhraseBlock {
    // The number of a GENERAL text, not the count itself; Phrase parses that text to get the
    // count.
    int count;
    int base;
};
// The first three tables are indexed by WantedKind and kReward by OfferedKind. Their order must
// follow those values, not the phrase numbers: in the first three the second and third blocks are
// swapped.
constexpr PhraseBlock kOpening[3] = {{4, 200}, {6, 400}, {5, 300}};
constexpr PhraseBlock kMiddle[3] = {{7, 500}, {9, 700}, {8, 600}};
constexpr PhraseBlock kClosing[3] = {{10, 800}, {12, 1000}, {11, 900}};
constexpr PhraseBlock kReward[3] = {{13, 1100}, {14, 1200}, {15, 1300}};

int Int(double v) {
    // The floor rounds towards minus infinity, as VB's Int does, where the cast alone would cut
    // towards zero.
    return static_cast<int>(std::floor(v));
}

// Whole gold, halves to even, as Currency.
std::int64_t WholeGold(double gold) {
    // The result is Currency again, not a plain count of gold. 2.5 gold becomes 2 and 3.5 becomes
    // 4.
    return vb::CCur(std::nearbyint(gold));
}

double Gold(std::int64_t currency) {
    return vb::CurToDouble(currency);
}

// The kinds as the searches read them, taken once per bounty.
struct ItemKindView {
    std::int16_t number = 0;
    int level = 0;
    int frequency = 0;
    bool cursed = false;
    bool unique = false;
    // Whole gold, unlike the Currency amounts; it goes through CCur before it is priced as a
    // wanted thing.
    std::int32_t price = 0;
    std::string name;
};
struct MonsterKindView {
    std::int16_t id = 0;
    int level = 0; // the dungeon level where the kind lives
    int frequency = 0;
    std::string name;
};

// Keeps one entry per table row, in row order. The searches hand the vector index to Stocked and
// the worth functions as a row, so leaving a kind out here would shift every later one.
std::vector<ItemKindView> ItemKinds() {
    std::vector<ItemKindView> kinds;
    const int count = RulesData().ItemCount;
    for (int row = 0; row < count; ++row) {
        const auto& k = ItemKind(row);
        kinds.push_back(
            {k.ItemID, k.Level, k.Frequency, k.Cursed != 0, k.Uniqueness() == -1, k.Price, k.Name});
    }
    return kinds;
}

std::vector<MonsterKindView> MonsterKinds() {
    std::vector<MonsterKindView> kinds;
    const int count = MonsterCount();
    for (int row = 0; row < count; ++row) {
        const auto k = MonsterKind(row);
        kinds.push_back({k.ID, k.EncounterLevel, k.Frequency, k.Name});
    }
    return kinds;
}

bool Stocked(const std::vector<StoreStockEntry>& stock, int row) {
    // StoreStockEntry::Kind is compared with a table row, not with an ItemID or a monster ID.
    return std::any_of(stock.begin(), stock.end(), [row](const StoreStockEntry& e) { return e.Kind == row; });
}

// The worth of a kind in percent of the highest worth of its table, halves to even.
int WorthPercent(std::int64_t worth, std::int64_t highest) {
    // For example, a worth of 1 against a highest of 8 is 12.5 percent and gives 12, while 3 of 8
    // is 37.5 and gives 38.
    return vb::CInt(vb::Div(static_cast<double>(worth), static_cast<double>(highest)) * 100.0);
}

// The first row of `s`.. that `qualifies`; -1 when none.
template <class Kind, class Pred> int Scan(const std::vector<Kind>& kinds, int s, Pred qualifies) {
    for (int row = s; row < static_cast<int>(kinds.size()); ++row)
        if (qualifies(row)) return row;
    return -1;
}

int DrawStart(std::size_t count) {
    // Yields 0 to `count` inclusive. With 3 kinds the start may be 3, one past the end, and that
    // pass finds nothing.
    return Int(vb::Rnd() * static_cast<double>(count + 1));
}

void PassDone() {
    if (auto& hook = BountyGenerator().OnSearchPass) hook();
}

// The wanted searches give up once more than 5 seconds have passed; the monotonic clock
// keeps midnight and a change of the date out of it.
bool OutOfTime(double start) {
    return std::abs(vb::MonotonicSeconds() - start) > kBountySearchSeconds;
}

struct Wanted {
    int row = -1;
    int level = 0;
    int worthPercent = 0;
};

std::string ItemName(std::int16_t number) {
    const int row = FindItemIndex(number);
    // A number that is no longer in the table gives an empty name, so the story text still gets
    // built.
    return row < 0 ? std::string() : ItemKind(row).Name;
}

std::string MonsterName(std::int16_t id) {
    const int row = monGetTypeIndex(id);
    return row < 0 ? std::string() : MonsterKind(row).Name;
}

std::string Phrase(const PhraseBlock& block) {
    // Val reads the leading number of the text. With a count of 7, a base of 500 and a draw of
    // 0.5, Int(3.5) picks phrase 503; a text without a leading number counts as 0 and picks the
    // base phrase.
    const double k = vb::Val(GetGraphicString("GENERAL", block.count));
    return GetGraphicString("GENERAL", block.base + Int(k * vb::Rnd()));
}

} // namespace

bool MakeBounty(int deepest, BountyRecord& bounty) {
    const int level = DrawLevelCap(deepest);
    // Starts from an empty record, so fields that don't apply to the drawn kinds keep their
    // defaults whatever the caller passed in.
    bounty = BountyRecord{};
    bounty.WantedKind = static_cast<std::int16_t>(Int(vb::Rnd() * 3.0));
    // The rarity threshold for the wanted thing: a kind qualifies when its frequency is at most x.
    // A draw below 2 is replaced by 1 (a quarter of the time) or 2, so x never falls below 1.
    float x = vb::Rnd() * 100.0F;
    if (x < 2) x = vb::Rnd() * 100.0F < 25 ? 1.0F : 2.0F;
    const double start = vb::MonotonicSeconds();
    const auto items = ItemKinds();
    const auto monsters = MonsterKinds();
    const auto& tables = Tables();
    const bool wantsItem = bounty.WantedKind == kWantedItem;

    Wanted wanted;
    // This loop has no pass limit; only a hit or the clock ends it.
    for (;;) {
        int row = -1;
        if (wantsItem) {
            row = Scan(items, DrawStart(items.size()), [&](int r) {
                const auto& k = items[static_cast<std::size_t>(r)];
                return k.frequency <= x && k.level <= level && k.level > 0;
            });
            // Stock and uniqueness are tested after the scan, so a refused kind fails the whole
            // pass instead of letting the scan go on to the next row.
            if (row >= 0 && Stocked(tables.StoreStock, row)) row = -1;
            if (row >= 0 && items[static_cast<std::size_t>(row)].unique &&
                qvCheckItemIndex(items[static_cast<std::size_t>(row)].number))
                row = -1;
        } else {
            row = Scan(monsters, DrawStart(monsters.size()), [&](int r) {
                const auto& k = monsters[static_cast<std::size_t>(r)];
                return std::abs(k.level - level) <= 1 && k.level != 0 && k.frequency <= x && k.frequency > 0;
            });
            if (row >= 0 && Stocked(tables.CompanionStoreStock, row)) row = -1;
        }
        // Row 0 counts as a miss, just as -1 does; the reward searches apply the same rule.
        const bool taken = row > 0;
        // The hook runs before the clock is read, so a hook that moves the clock takes effect in
        // the same pass. A row found after the limit is dropped too.
        PassDone();
        if (OutOfTime(start)) return false;
        if (taken) {
            wanted.row = row;
            break;
        }
    }
    const auto wantedRow = static_cast<std::size_t>(wanted.row);
    if (wantsItem) {
        bounty.WantedId = items[wantedRow].number;
        wanted.level = items[wantedRow].level;
        wanted.worthPercent = WorthPercent(qvcharGetItemWorth(wanted.row), Worths().MaxItemWorth);
    } else {
        const auto& kind = monsters[wantedRow];
        if (bounty.WantedKind == kWantedKill) bounty.Level = static_cast<std::int16_t>(kind.level);
        bounty.WantedId = kind.id;
        wanted.level = kind.level;
        // Items and monsters are each measured against the highest worth of their own table; that
        // makes the percentages comparable when an item is traded for a companion.
        wanted.worthPercent = WorthPercent(qvcharGetMonsterWorth(wanted.row), Worths().MaxMonsterWorth);
    }

    bounty.OfferedKind = static_cast<std::int16_t>(Int(vb::Rnd() * 3.0));
    // A cursed item is only ever paid for with another item, whatever was drawn.
    if (wantsItem && items[wantedRow].cursed) bounty.OfferedKind = kOfferedItem;

    // A wanted thing at 40 percent accepts rewards from 38 to 42 percent.
    const auto near = [&](int percent) { return std::abs(percent - wanted.worthPercent) <= 2; };
    int offeredRow = -1;
    if (bounty.OfferedKind == kOfferedItem) {
        // Worked out once, because up to 1000 passes may test the same rows again.
        std::vector<int> percents(items.size());
        for (std::size_t r = 0; r < items.size(); ++r)
            percents[r] = WorthPercent(qvcharGetItemWorth(static_cast<int>(r)), Worths().MaxItemWorth);
        for (int pass = 0;; ++pass) {
            if (pass == kBountyRewardPasses) return false;
            int row = Scan(items, DrawStart(items.size()), [&](int r) {
                const auto& k = items[static_cast<std::size_t>(r)];
                if (k.frequency <= 0 || !near(percents[static_cast<std::size_t>(r)])) return false;
                if (std::abs(k.level - wanted.level) > 2) return false;
                if (wantsItem && k.number == bounty.WantedId) return false;
                // Here the stock test is part of the predicate, so the scan moves past a stocked
                // kind instead of failing the pass.
                return !Stocked(tables.StoreStock, r);
            });
            if (row >= 0 && items[static_cast<std::size_t>(row)].unique &&
                qvCheckItemIndex(items[static_cast<std::size_t>(row)].number))
                row = -1;
            PassDone();
            if (row > 0) {
                offeredRow = row;
                break;
            }
        }
        bounty.OfferedId = items[static_cast<std::size_t>(offeredRow)].number;
    } else if (bounty.OfferedKind == kOfferedCompanion) {
        std::vector<int> percents(monsters.size());
        for (std::size_t r = 0; r < monsters.size(); ++r)
            percents[r] = WorthPercent(qvcharGetMonsterWorth(static_cast<int>(r)), Worths().MaxMonsterWorth);
        for (int pass = 0;; ++pass) {
            if (pass == kBountyRewardPasses) return false;
            const int row = Scan(monsters, DrawStart(monsters.size()), [&](int r) {
                const auto& k = monsters[static_cast<std::size_t>(r)];
                if (k.frequency <= 0 || !near(percents[static_cast<std::size_t>(r)])) return false;
                if (std::abs(k.level - wanted.level) > 2) return false;
                if (!wantsItem && k.id == bounty.WantedId) return false;
                return !Stocked(tables.CompanionStoreStock, r);
            });
            PassDone();
            if (row > 0) {
                offeredRow = row;
                break;
            }
        }
        bounty.OfferedId = monsters[static_cast<std::size_t>(offeredRow)].id;
    }

    auto& pricing = Service<BountyPricing>();
    // Evaluated only where gold is worked out. A wanted item with a gold reward thus never calls
    // CompanionBaseCost, which raises in its default form.
    const auto wantedValue = [&]() -> std::int64_t {
        return wantsItem ? vb::CCur(static_cast<double>(items[wantedRow].price))
                         : pricing.CompanionBaseCost(static_cast<std::int16_t>(wanted.row));
    };
    bounty.Gold = 0;
    if (bounty.OfferedKind == kOfferedGold) {
        // A wanted item pays half its price plus up to a tenth: a price of 1000 gives 500 to 600
        // gold. A wanted monster pays a quarter of its base cost plus up to a twentieth: 1000
        // gives 250 to 300.
        const double p = Gold(wantedValue());
        if (wantsItem)
            bounty.Gold = WholeGold(vb::Rnd() * std::abs(p) / 10.0 + p / 2.0);
        else
            bounty.Gold = WholeGold(p / 4.0 + std::abs(p) * vb::Rnd() / 20.0);
    } else if (vb::Rnd() * 100.0F > 75) {
        const double v = Gold(wantedValue());
        const double u = bounty.OfferedKind == kOfferedItem
                             ? static_cast<double>(items[static_cast<std::size_t>(offeredRow)].price)
                             : Gold(pricing.CompanionBaseCost(static_cast<std::int16_t>(offeredRow)));
        // About one item or companion reward in four may get gold on top, limited to the gap in
        // value: wanted 1000 against offered 700 adds between 0 and 300. A reward worth as much or
        // more adds none.
        if (v > u) bounty.Gold = WholeGold(vb::Rnd() * (v - u));
    }
    return true;
}

std::string BountyStoryText(const BountyRecord& bounty) {
    // The clamp keeps the phrase tables in range for any record: a kind of 7 uses the phrases of
    // kind 2. Each phrase is a fresh draw, so a second call for the same bounty can word it
    // differently.
    const auto kind = static_cast<std::size_t>(std::clamp<int>(bounty.WantedKind, 0, 2));
    std::string t = Phrase(kOpening[kind]);
    t += " " + Phrase(kMiddle[kind]);
    if (bounty.WantedKind == kWantedItem)
        t += " " + ItemName(bounty.WantedId);
    else if (bounty.WantedKind == kWantedKill)
        t += " " + MonsterName(bounty.WantedId) + " on level " + std::to_string(bounty.Level);
    else
        t += " " + MonsterName(bounty.WantedId);
    t += " " + Phrase(kClosing[kind]) + ".";
    t += "  " + Phrase(kReward[static_cast<std::size_t>(std::clamp<int>(bounty.OfferedKind, 0, 2))]);
    if (bounty.OfferedKind == kOfferedItem)
        t += " " + ItemName(bounty.OfferedId);
    else if (bounty.OfferedKind == kOfferedCompanion)
        t += " " + MonsterName(bounty.OfferedId);
    if (bounty.Gold <= 0) {
        t += ".";
    } else {
        // "and" joins the gold to an item or companion named before it; a pure gold reward follows
        // its phrase directly.
        if (bounty.OfferedKind != kOfferedGold) t += " and";
        t += " " + FormatNumberText(bounty.Gold, false) + " gold.";
    }
    return t;
}

void TrimBountyTable() {
    auto& table = Bounties().BountyTable;
    const auto open = [&] {
        return std::any_of(table.begin(), table.end(),
                           [](const BountyRecord& b) { return b.ClaimedBy.empty(); });
    };
    // Whether an open entry remains is asked again after each removal, since the removed one may
    // have been the last. A table of 34 with open entries left shrinks to 31; one with every
    // bounty claimed keeps its length.
    while (static_cast<int>(table.size()) >= kBountyTableTrimSize && open())
        qvRemoveBountyEntry(static_cast<int>(table.size()) - 1);
}

int qvGenerateBounty() {
    try {
        if (Users().MultiplayerGame()) return 0;
        auto& state = BountyGenerator();
        if (state.Holds > 0) return 0;
        vb::RandomizeFromClock();
        auto& maze = MazeRules();
        int deepest = maze.DeepestLevelReached();
        const int levels = maze.MaxMazeLevel();
        // The cap comes before the floor of 2, so even a maze with one level yields 2.
        if (deepest >= levels) deepest = levels;
        if (deepest < 2) deepest = 2;
        const std::int64_t playTime = WorldClock().WorldUpdateSeconds;
        for (;;) {
            const float chance = RestockChance(playTime - state.BountyDrawMark);
            if (vb::Rnd() * 100.0F > chance) break;
            // The mark moves before the search, so a search that gives up still uses up the
            // waiting time. It lands one unit behind the play time, but not below one unit: at 50
            // the mark becomes 49, and the next roll in this loop sees 1 unit elapsed.
            state.BountyDrawMark = std::max<std::int64_t>(playTime - vb::kCurrencyScale, vb::kCurrencyScale);
            BountyRecord bounty;
            if (!MakeBounty(deepest, bounty)) return 0;
            bounty.Text = BountyStoryText(bounty);
            qvAddBountyEntry(bounty);
        }
        TrimBountyTable();
        qvWriteBountyFile();
        return -1;
    } catch (const std::exception& error) {
        ReportRuntimeError(AsRuntimeError(error), "HALL", "qvGenerateBounty");
        return 0;
    }
}

} // namespace vx
