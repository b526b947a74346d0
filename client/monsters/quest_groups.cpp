/*
 * Places a monster group for a guild quest in a dungeon area that suits its kind. Both entry
 * points settle on a kind, let a PlaceSearch list the suitable areas of a level, draw one at
 * random, generate the group there with the kind forced, and report the cell through place. The
 * item quest first gathers the kinds whose treasure draw yields the item and stays on its level;
 * the monster quest has its kind given and moves on to higher level numbers while no area is
 * found.
 */
#include "client/monsters/quest_groups.hpp"

#include <cmath>
#include <vector>

#include "client/foundation/error_report.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/utilities.hpp"
#include "client/maze/dungeon_file.hpp"
#include "client/maze/maze_items.hpp"
#include "client/maze/maze_state.hpp"
#include "client/monsters/group_definition_fields.hpp"
#include "client/monsters/group_generation.hpp"
#include "client/monsters/group_regeneration.hpp"
#include "client/monsters/group_state.hpp"
#include "client/monsters/treasure_strings.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_services.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

constexpr int kItemTries = 500;
constexpr int kMonsterTries = 250;
constexpr int kLevelsAbove = 5;
constexpr int kDefaultPointer = 0, kHourglass = 11;

struct Candidate {
    std::int16_t column = 0, row = 0;
    int group = 0;
};

void SetPointer(int pointer) {
    MainPanes().SetMousePointer(pointer);
}

// One of `count` chances, each as likely.
std::size_t EvenPick(std::size_t count) {
    const auto pick = static_cast<std::size_t>(std::floor(vb::Rnd() * static_cast<float>(count)));
    return pick < count ? pick : count - 1;
}

// The areas of a level that suit a kind, each listed at its first cell in scan order (columns,
// then rows) that follows a cell of another group. The group of the cell examined last is
// carried from one scan to the next within one quest call.
class PlaceSearch {
  public:
    std::vector<Candidate> Scan(const MonsterRecord& kind, int level) {
        std::vector<Candidate> places;
        const auto& dungeon = Maze().dungeon;
        // A level beyond the dungeon has no cells to offer.
        if (level < 1 || level > dungeon.header.levelCount ||
            static_cast<std::size_t>(level) >= dungeon.levels.size())
            return places;
        const DungeonLevel& size = dungeon.levels[static_cast<std::size_t>(level)];
        for (int column = 1; column <= size.columns; ++column) {
            for (int row = 1; row <= size.rows; ++row) {
                const int group =
                    GetCellGroup(static_cast<std::int16_t>(column), static_cast<std::int16_t>(row),
                                 static_cast<std::int16_t>(level));
                // A run of cells of one group is tested once. For cells 3, 3, 0, 3 area 3 is
                // tested at the first cell and again at the last, because the 0 between them was
                // remembered too; the list check below then keeps it from being entered twice.
                if (group == previous_) continue;
                previous_ = group;
                // Group 0 lies outside every area and never holds monsters.
                if (group <= 0 || !Suits(kind, group)) continue;
                bool listed = false;
                for (const Candidate& c : places)
                    listed = listed || c.group == group;
                if (!listed)
                    places.push_back(
                        {static_cast<std::int16_t>(column), static_cast<std::int16_t>(row), group});
            }
        }
        return places;
    }

  private:
    static bool Suits(const MonsterRecord& kind, int group) {
        const auto& definitions = Maze().dungeon.groupDefinitions;
        // The caller has already dropped groups of 0 or less, so the upper bound is the one left
        // to check.
        if (static_cast<std::size_t>(group) >= definitions.size()) vb::Raise(vb::ErrSubscript);
        const GroupDefinition& d = definitions[static_cast<std::size_t>(group)];
        // Family 0 or less is no family: it admits no kind (else every kind of family 0
        // would suit every area without one).
        const std::int16_t family = DefinitionFamily(d);
        return IsBitSet(kind.LikeType, LikeTypeMask(d)) || (family > 0 && family == kind.Family);
    }
    int previous_ = 0;
};

bool Generate(const Candidate& at, int level, int kindIndex) {
    GenerationRequest request;
    request.column = at.column;
    request.row = at.row;
    request.level = level;
    request.forcedKind = kindIndex;
    return monGenerateMonsters(at.group, request);
}

} // namespace

bool monGenerateQuestItem(int itemNumber, int level, QuestPlace& place) {
    bool result = false;
    RunReported("modVEXMORMonsters", "monGenerateQuestItem", [&] {
        result = false;
        if (Flags().Connected) return;
        // Counts as success with place left unchanged, so the result alone does not promise a
        // cell.
        if (level > Maze().dungeon.header.levelCount) {
            result = true;
            return;
        }
        std::vector<int> kinds;
        for (int j = 0; j < MonsterCount(); ++j) {
            const MonsterRecord kind = MonsterKind(j);
            if (kind.EncounterLevel > level) continue;
            std::vector<TreasureClause> clauses;
            if (!monParseTreasureString(kind.Treasure, clauses)) continue;
            // The selection draws by chance: a kind qualifies only when this draw gives the item.
            if (monSelectTreasureFromParseString(clauses, nullptr, static_cast<std::int16_t>(itemNumber))
                    .ItemID == itemNumber)
                kinds.push_back(j);
        }
        if (kinds.empty()) {
            MazeItemPlace spot;
            qvmazPlaceItem(spot, static_cast<std::int16_t>(itemNumber), static_cast<std::int16_t>(level));
            // The level reported is the one in the spot that was filled in, not the level asked
            // for.
            place = {spot.column, spot.row, spot.level};
            result = true;
            return;
        }
        // The quest level serves the search, the generation and the report alike.
        PlaceSearch search;
        for (int t = 0; t < kItemTries; ++t) {
            // Each try draws the kind afresh, so a kind without a suitable area does not block the
            // others; a single kind needs no draw.
            const int k = kinds.size() == 1 ? kinds.front() : kinds[EvenPick(kinds.size())];
            const std::vector<Candidate> places = search.Scan(MonsterKind(k), level);
            SetPointer(kDefaultPointer);
            if (places.empty()) continue;
            const Candidate& at = places[EvenPick(places.size())];
            monGetMonsters(at.group);
            // The regeneration check is reached only after a successful first generation; when it
            // answers true, the group is generated again at the same cell with the same kind.
            if (Generate(at, level, k) && monCheckGroupRegen(at.group)) Generate(at, level, k);
            monGetMonsters(at.group);
            place = {at.column, at.row, static_cast<std::int16_t>(level)};
            result = true;
            return;
        }
    });
    return result;
}

bool monGenerateQuestMonster(int monsterId, int level, QuestPlace& place) {
    bool result = false;
    // An error leaves the lambda before its own pointer reset, so a false from RunReported puts
    // the default pointer back here; otherwise the hourglass could remain.
    if (!RunReported("modVEXMORMonsters", "monGenerateQuestMonster", [&] {
            result = false;
            if (Flags().Connected) return;
            SetPointer(kHourglass);
            PlaceSearch search;
            // The level rises by one after each scan without an area. For a kind of encounter
            // level 3 and a start at 2, levels 2 to 8 are searched and 9 ends the loop. The limit
            // is tested after the scan, so a start beyond it still gets one try.
            for (int t = 0; t < kMonsterTries; ++t) {
                const int k = monGetTypeIndex(static_cast<std::int16_t>(monsterId));
                const MonsterRecord kind = MonsterKind(k);
                const std::vector<Candidate> places = search.Scan(kind, level);
                SetPointer(kDefaultPointer);
                if (!places.empty()) {
                    const Candidate& at = places[EvenPick(places.size())];
                    monGetMonsters(at.group);
                    // One area is tried: a failed generation ends the search instead of going on
                    // to the next level.
                    result = Generate(at, level, k);
                    monGetMonsters(at.group);
                    if (result) place = {at.column, at.row, static_cast<std::int16_t>(level)};
                    break;
                }
                ++level;
                if (level > kind.EncounterLevel + kLevelsAbove) break;
            }
            SetPointer(kDefaultPointer);
        }))
        SetPointer(kDefaultPointer);
    return result;
}

} // namespace vx
