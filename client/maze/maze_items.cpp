/*
 * Scatters items over the dungeon's levels as game time passes, takes some back, and keeps the
 * index of where they lie. A scattered item exists in three places: as an item modifier on its
 * cell, as an object there (also in the view when that runs), and as an entry in Maze().mazeItems.
 * qvmazPlaceItem drives this through Scatter and TakeBack, which change the cell through
 * AddItemObjectToMaze and QVRemoveItemFromMaze and keep the index themselves. Code that removes an
 * item by calling QVRemoveItemFromMaze directly also has to call RemoveMazeItemEntry, or the
 * counts drift. The index file is laid out by the loaded dungeon's level count, so the dungeon
 * must be read first.
 */
#include "client/maze/maze_items.hpp"

#include <algorithm>
#include <cmath>

#include "client/data/game_tables.hpp"
#include "client/data/secured_io.hpp"
#include "client/data/small_record_files.hpp"
#include "client/data/world_records_link.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/front_end_hooks.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/maze/automap_file.hpp"
#include "client/maze/dungeon_file.hpp"
#include "client/maze/maze_files.hpp"
#include "client/maze/maze_object_index.hpp"
#include "client/maze/maze_view.hpp"
#include "client/rules/game_time.hpp"
#include "client/rules/rules_tables.hpp"
#include "client/rules/table_lookups.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/folders.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {

namespace {

constexpr const char* kModule = "modMazeModule";
constexpr std::int64_t kSecond = 10000; // one second of the play clock (Currency)
constexpr int kCellTries = 1000;        // tries to find a free cell on a level
constexpr int kItemChoiceTries = 100;   // draws of a random item kind before giving up
constexpr int kMaxPasses = 1000;        // events in one call (each further one has a chance of a few percent)

double Rnd() {
    return static_cast<double>(vb::Rnd());
}

// Int(r x n): a whole number from 0 to n - 1.
int RandomBelow(int n) {
    // Rnd stays below 1, so n is not reached: 0.99 x 10 gives 9. An n of 0 gives 0.
    return static_cast<int>(std::floor(Rnd() * n));
}

std::string PlaceText(std::int16_t column, std::int16_t row, std::int16_t level) {
    return std::to_string(column) + "," + std::to_string(row) + "," + std::to_string(level);
}

// The file procedures show an unexpected error in the game's message box.
template <class Body> std::int16_t RunShown(const char* procedure, std::int16_t failure, Body&& body) {
    // An error in body goes to show and yields failure; otherwise body's own result is returned,
    // which can be a failure code as well.
    std::int16_t result = failure;
    const auto show = [procedure](const std::string& description) {
        qvMessageBox(ErrorReportText(description, kModule, procedure), 48, "");
    };
    return RunAndCatch(show, [&] { result = body(); }) ? result : failure;
}

// The object kind of an item kind's class, 0 when none has its string id.
std::int16_t ItemObjectKind(const MazeItemKind& item, std::string& id) {
    // The id is handed back even when no kind matches, so that the caller can name it in its
    // message.
    id = ItemClassStringId(ItemClassName(item.itemClass));
    return GetObjectKindFromStringID(id);
}

// Sizes the index's per-level counts, so a negative header count is taken as 0.
std::int16_t LevelCount() {
    return std::max<std::int16_t>(Maze().dungeon.header.levelCount, 0);
}

// A cell where a scattered item may lie.
bool CellTakesItem(std::int16_t column, std::int16_t row, std::int16_t level) {
    // Two numbers for the same square: cell is the number within the level that the modifier and
    // object calls take, index the place in the cell table. Both are 0 outside the dungeon.
    const std::int16_t cell = QVCurrentPosition(column, row, level);
    const std::int32_t index = QVCurrentDataPosition(column, row, level);
    if (cell == 0 || index == 0) return false;
    std::vector<CellModifier> modifiers;
    std::vector<std::int32_t> ids;
    if (GetModifiers(level, modifiers, ids, cell) > 0 &&
        (QVCheckForModifier(ModTeleporter, modifiers) >= 0 || QVCheckForModifier(ModNoTP, modifiers) >= 0))
        return false;
    const DungeonCell& c = Maze().dungeon.cells[static_cast<std::size_t>(index)];
    const std::int16_t floor = c.words[WordFloor];
    // The floor must be a positive kind: 0 is open and a negative one is hidden. This also makes
    // the conversion to an unsigned index below valid.
    if (c.rock != 0 || floor <= 0) return false;
    const std::vector<WallKind>& kinds = Maze().textures.wallKinds;
    if (static_cast<std::size_t>(floor) >= kinds.size())
        return false; // a floor of a kind the table lacks: not a place to trust
    const WallKind& kind = kinds[static_cast<std::size_t>(floor)];
    if (kind.door != 0 || kind.walkThrough != 0) return false; // a drop-off
    if (QVGetBlockingObjects(level, cell) != 0) return false;
    std::vector<MazeObject> objects;
    return !(GetObjects(level, objects, ids, cell) > 0 && QVCheckForObject(1, objects) >= 0);
}

// Keeps the index's three parts in step: the entry, its level's count and the total. The entry
// number must be a valid one.
void DropEntry(std::size_t entry) {
    MazeItemIndex& index = Maze().mazeItems;
    // Read before the erase, after which this position holds the following entry or none.
    const std::int16_t level = index.entries[entry].level;
    index.entries.erase(index.entries.begin() + static_cast<std::ptrdiff_t>(entry));
    if (level >= 1 && static_cast<std::size_t>(level) <= index.levelCounts.size())
        --index.levelCounts[static_cast<std::size_t>(level - 1)];
    --index.totalCount;
}

// Takes the first scattered item of the level back.
void TakeBack(std::int16_t level) {
    MazeItemIndex& index = Maze().mazeItems;
    // Scatter appends and erasing keeps the order, so the first match is the item that was added
    // to this level earliest.
    const auto found = std::find_if(index.entries.begin(), index.entries.end(),
                                    [level](const MazeItemPlace& p) { return p.level == level; });
    if (found == index.entries.end()) return;
    const MazeItemPlace place = *found;
    const auto entry = static_cast<std::size_t>(found - index.entries.begin());
    std::vector<CellModifier> modifiers;
    std::vector<std::int32_t> ids;
    const std::int16_t cell = QVCurrentPosition(place.column, place.row, place.level);
    if (GetModifiers(place.level, modifiers, ids, cell) > 0) {
        const std::int16_t at = QVCheckForModifier(ModItem, modifiers);
        if (at >= 0) {
            // The index stores only places, so the item's number has to come from the modifier on
            // the cell.
            const std::int16_t number = modifiers[static_cast<std::size_t>(at)].value;
            const int item = FindItemIndex(number);
            // Applies to kinds with uniqueness -1, the same ones Scatter checks with
            // ItemFoundBefore. The modifier is still on the cell at this point; the removal
            // follows.
            if (item >= 0 && MazeItem(item).uniqueness == -1) qvWriteItemIndex(number, 0);
            if (!QVRemoveItemFromMaze(number, place.column, place.row, place.level))
                ReportError("Error Removing Item from " + PlaceText(place.column, place.row, place.level) +
                            "!");
        }
    }
    // Dropped even when the cell has no item modifier any more, so a stale entry does not go on
    // counting towards the level's fullness.
    DropEntry(entry);
}

// Scatters one item on the level; false when the call is to end.
bool Scatter(std::int16_t level, std::int16_t requested, MazeItemPlace& place) {
    // Relies on the caller having checked that the level exists in both the header and the table.
    const DungeonLevel& l = Maze().dungeon.levels[static_cast<std::size_t>(level)];
    std::int16_t column = 0, row = 0;
    bool found = false;
    for (int tries = 0; tries < kCellTries && !found; ++tries) {
        // A level without columns or rows yields 1 here, which CellTakesItem refuses because there
        // is no such cell.
        column = static_cast<std::int16_t>(RandomBelow(l.columns) + 1);
        row = static_cast<std::int16_t>(RandomBelow(l.rows) + 1);
        found = CellTakesItem(column, row, level);
    }
    if (!found) return false;
    // A number above 0 asks for that item; otherwise one is drawn to suit the level. Both ways
    // give -1 when there is none, and nothing has been changed by then.
    const int item = requested > 0 ? FindItemIndex(requested) : ChooseRandomItem(level);
    if (item < 0) return false;
    const MazeItemKind kind = MazeItem(item);
    // A drawn item that may not appear again ends the call; no other is drawn in its place.
    if (kind.uniqueness == -1 && Service<WorldRecordsLink>().ItemFoundBefore(kind.number)) return false;
    if (!AddItemObjectToMaze(static_cast<std::int16_t>(item), column, row, level))
        ReportError("Error Adding Item to " + PlaceText(column, row, level) + "!");
    MazeItemIndex& index = Maze().mazeItems;
    // Makes sure the level has a count before it is raised; counts already there are kept. Level n
    // is stored at n - 1.
    index.levelCounts.resize(static_cast<std::size_t>(LevelCount()), 0);
    ++index.levelCounts[static_cast<std::size_t>(level - 1)];
    ++index.totalCount;
    place = MazeItemPlace{column, row, level};
    // Added at the end, which TakeBack relies on to find the earliest item of a level.
    index.entries.push_back(place);
    return true;
}

} // namespace

MazeItemKind MazeItem(int index) {
    // Takes the position in the item table, from 0, and not the item number; FindItemIndex
    // converts a number, and its -1 for "not found" raises an error here.
    if (index < 0 || index >= RulesData().ItemCount) vb::Raise(vb::ErrSubscript);
    const ItemRecord& item = ItemKind(index);
    return MazeItemKind{item.Name, item.ItemID, item.Level, item.Frequency, item.Class, item.Uniqueness()};
}

int ItemEventChance(std::int64_t playClock, std::int64_t lastEvent) {
    // 4800 seconds would be 100 percent: 1200 seconds give 25, and 120 seconds give 2.5, rounded
    // to 2. From 2400 seconds on it stays at 50.
    const double seconds = static_cast<double>(playClock - lastEvent) / kSecond;
    const double chance = std::nearbyint(seconds / 4800.0 * 100.0); // halves to even
    // Clamped before the conversion, so a very long gap cannot overflow an int. A last event later
    // than the clock gives a negative chance, which becomes 1.
    return static_cast<int>(std::clamp(chance, 1.0, 50.0));
}

std::string ItemClassStringId(const std::string& className) {
    std::string id;
    // Spaces go before the cut to six characters, so "Two Handed" becomes "TWOHAN" and not "TWO
    // HA".
    for (char ch : className)
        if (ch != ' ') id += ch;
    return vb::Left(vb::UCase(id), 6);
}

// Each attempt draws a highest item level and a class, finds the run of table entries with the
// best fitting level of that class, and draws one by frequency. The run is a plain index range
// that is not tested for class again, so the table must keep the kinds of a class together in
// order of rising level.
int ChooseRandomItem(std::int16_t level) {
    const int classes = Tables().data.ItemClassCount;
    const int count = RulesData().ItemCount;
    if (classes <= 0 || count <= 0) return -1;
    // Fetched once, since up to 100 attempts go through the whole list.
    std::vector<MazeItemKind> items;
    items.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        items.push_back(MazeItem(i));
    for (int attempt = 0; attempt < kItemChoiceTries; ++attempt) {
        // Amounts to Rnd x (level / 2 + 1), rounded down and at least 1. On level 10 the step is
        // 16.67, so a draw of 0.9 gives 5, and 5 is also the most that level allows.
        const double step = 100.0 / (level / 2.0 + 1.0);
        const int highest = std::max(1, static_cast<int>(std::floor(Rnd() * 100.0 / step)));
        const int itemClass = RandomBelow(classes);
        // The kinds of the highest fitting level of the class.
        int first = -1;
        // The strict comparison keeps the first of several kinds with the same level. For a class
        // at entries 4 to 8 with levels 1, 3, 3, 5, 7 and a highest level of 4, first is 5.
        for (int i = 0; i < count; ++i) {
            const MazeItemKind& k = items[static_cast<std::size_t>(i)];
            if (k.itemClass == itemClass && k.level <= highest &&
                (first < 0 || k.level > items[static_cast<std::size_t>(first)].level))
                first = i;
        }
        // The class has no kind this low, so another level and class are drawn.
        if (first < 0) continue;
        int last = first;
        // Ends the run just before the class's first kind above the highest level: entry 7 in the
        // example above, so last is 6. If the class has no such kind, last stays at first.
        for (int i = 0; i < count; ++i) {
            const MazeItemKind& k = items[static_cast<std::size_t>(i)];
            if (k.itemClass == itemClass && k.level > highest) {
                if (i > 0) last = i - 1;
                break;
            }
        }
        double total = 0;
        for (int i = first; i <= last; ++i)
            total += items[static_cast<std::size_t>(i)].frequency;
        // Prevents a division by zero when no kind in the run has a frequency.
        if (total <= 0) continue;
        const double roll = Rnd() * 100.0;
        double sum = 0;
        for (int i = first; i <= last; ++i) {
            const std::int16_t frequency = items[static_cast<std::size_t>(i)].frequency;
            if (frequency <= 0) continue; // never chosen
            sum += frequency / total * 100.0;
            // Frequencies 30 and 10 become shares of 75 and 25 percent, so a roll of 80 passes the
            // first and picks the second. A roll that rounding leaves above the final sum falls
            // through to the next attempt.
            if (roll <= sum) return i;
        }
    }
    return -1;
}

void qvmazPlaceItem(MazeItemPlace& place, std::int16_t itemNumber, std::int16_t levelArgument) {
    // Does nothing without a running view or while Connected is set; place then keeps the caller's
    // value.
    if (!MazeViewStarted() || Flags().Connected) return;
    const auto report = [](const std::string& description) {
        ReportError("Error '" + description + "' occurred in MAZEMOD:qvmazPlaceItem!");
    };
    RunAndCatch(report, [&] {
        MazeState& m = Maze();
        const std::int16_t deepest = ReadAutomapLevel(kAutomapDeepestEntered);
        std::int16_t requested = itemNumber;
        // Each pass is one event, and the call ends when a chance roll fails or nothing can be
        // placed. A requested item counts for the first pass only; later passes are random events,
        // and place ends up holding the last item scattered.
        for (int pass = 0; pass < kMaxPasses; ++pass, requested = 0) {
            // The seconds the game-update clock gathered towards restocking, bounties and items.
            const std::int64_t clock = WorldClock().WorldUpdateSeconds;
            const int chance = ItemEventChance(clock, m.LastItemEventTime);
            // A requested item skips this roll, and also the fullness test further down.
            if (requested <= 0 && Rnd() * 100.0 > chance) return;
            // Set one second back and at least to one second, so the next pass computes the
            // minimum chance of 1 percent. It is set before the level is checked, so a pass that
            // places nothing has used up the waiting time too.
            m.LastItemEventTime = std::max(clock - kSecond, kSecond);
            std::int16_t level = levelArgument;
            // Level 1 is not drawn; its share goes to level 2. With a deepest level of 4 the draws
            // 1, 2, 3, 4 become 2, 2, 3, 4, and with a deepest level of 0 the result is 2.
            if (level == 0) level = static_cast<std::int16_t>(std::max(RandomBelow(deepest) + 1, 2));
            // A level this dungeon does not have (a dungeon of one level) gets nothing.
            if (level < 1 || level > LevelCount() ||
                static_cast<std::size_t>(level) >= m.dungeon.levels.size())
                return;
            // The counts can be shorter than the dungeon has levels; the new ones start at 0, so
            // the subscript below is valid.
            m.mazeItems.levelCounts.resize(static_cast<std::size_t>(LevelCount()), 0);
            const std::int32_t onLevel = m.mazeItems.levelCounts[static_cast<std::size_t>(level - 1)];
            const std::int16_t capacity = m.dungeon.levels[static_cast<std::size_t>(level)].ItemCapacity;
            // A capacity of 0 sets no limit: such a level is never full.
            const double fullness = capacity > 0 ? onLevel / (capacity / 10.0) * 100.0 : 0.0;
            // ItemCapacity is ten times the number of items: with 50, five items fill the level,
            // three make it 60 percent full and lead to a take-back in 60 percent of the cases.
            // From five on an item is taken back every time the test is made.
            if (requested <= 0 && onLevel > 0 && Rnd() * 100.0 < fullness) {
                TakeBack(level);
                // Taking an item back does not end the call; the next pass rolls for another
                // event.
                continue;
            }
            if (!Scatter(level, requested, place)) return;
        }
    });
}

// Takes the index in the item table, while QVRemoveItemFromMaze takes the item number.
bool AddItemObjectToMaze(std::int16_t itemIndex, std::int16_t column, std::int16_t row, std::int16_t level) {
    return RunReported(StandardErrorText(kModule, "AddItemObjectToMaze"), false, [&] {
        const MazeItemKind item = MazeItem(itemIndex);
        const std::int16_t cell = QVCurrentPosition(column, row, level);
        if (cell == 0) vb::Raise(vb::ErrSubscript); // not a cell of the dungeon
        std::vector<CellModifier> modifiers;
        std::vector<std::int32_t> ids;
        // An item modifier already on the cell is left as it is, and only the object is added.
        if (GetModifiers(level, modifiers, ids, cell) == 0 || QVCheckForModifier(ModItem, modifiers) < 0) {
            CellModifier modifier;
            modifier.kind = ModItem;
            modifier.value = item.number;
            modifier.text.clear(); // blank
            if (AddModifier(level, modifier, cell) == 0) return false;
        }
        std::string id;
        const std::int16_t kind = ItemObjectKind(item, id);
        if (kind == 0) {
            ReportError("ObjectKind for StringID '" + id + "' not found in AddItemObjectToMaze!");
            return false;
        }
        MazeObject object;
        object.kind = kind;
        // A random value from 0 to 254, kept in the object's record and passed on to the view, so
        // that both agree.
        object.location5 = static_cast<float>(RandomBelow(255));
        // The result is the object's index in playSet.objects, with 0 for failure; the handle is
        // stored under it below.
        const std::int32_t pooled = AddObject(level, object, cell);
        if (pooled == 0) return false;
        // Without a running view the object exists only in the tables and gets no handle here.
        if (MazeViewStarted()) {
            const std::vector<std::int32_t>& handles = Maze().objectKinds.defHandles;
            const std::int32_t definition =
                static_cast<std::size_t>(kind) < handles.size() ? handles[static_cast<std::size_t>(kind)] : 0;
            // The view counts from 0 and has the level as its second coordinate: column 3, row 5,
            // level 2 becomes 2, 1, 4.
            const vxv::Location at{static_cast<float>(column - 1),
                                   static_cast<float>(level - 1),
                                   static_cast<float>(row - 1),
                                   0.0f,
                                   object.location5,
                                   0.0f};
            // Kept because QVRemoveItemFromMaze needs the handle to take the object out of the
            // view.
            Maze().playSet.objects[static_cast<std::size_t>(pooled)].handle =
                AddMazeViewObject(at, definition);
        }
        return true;
    });
}

bool QVRemoveItemFromMaze(std::int16_t itemNumber, std::int16_t column, std::int16_t row,
                          std::int16_t level) {
    return RunReported(StandardErrorText(kModule, "QVRemoveItemFromMaze"), false, [&] {
        const std::int16_t cell = QVCurrentPosition(column, row, level);
        if (cell == 0) vb::Raise(vb::ErrSubscript);
        std::vector<CellModifier> modifiers;
        std::vector<MazeObject> objects;
        std::vector<std::int32_t> ids;
        // Both lists are fetched before anything is removed; the positions found in them are what
        // RemoveModifier and RemoveObject take.
        const std::int16_t modifierCount = GetModifiers(level, modifiers, ids, cell);
        const std::int16_t objectCount = GetObjects(level, objects, ids, cell);
        const std::int16_t at = modifierCount > 0 ? QVCheckForModifier(ModItem, modifiers) : -1;
        // An item modifier whose text reads 1 belongs to the square and stays.
        if (at >= 0 && vb::Val(modifiers[static_cast<std::size_t>(at)].text) != 1.0)
            RemoveModifier(level, at, cell);
        // The object does not carry the item number, so it is found by the object kind of the
        // item's class: the position QVCheckForObject gives for that kind is the one removed.
        const int item = FindItemIndex(itemNumber);
        std::string id;
        const std::int16_t kind = item >= 0 ? ItemObjectKind(MazeItem(item), id) : 0;
        if (kind > 0 && objectCount > 0) {
            const std::int16_t position = QVCheckForObject(kind, objects);
            if (position >= 0) {
                // The view's object goes first, while the handle is at hand; 0 means the view has
                // none.
                const std::int32_t handle = objects[static_cast<std::size_t>(position)].handle;
                if (handle != 0) RemoveMazeViewObject(handle);
                RemoveObject(level, position, cell);
            }
        }
        // Also true when the cell held neither modifier nor object; false comes only from an
        // error.
        return true;
    });
}

void RemoveMazeItemEntry(const MazeItemPlace& place) {
    const std::vector<MazeItemPlace>& entries = Maze().mazeItems.entries;
    // Changes the index only and leaves the cell alone. A place that is not listed is ignored, so
    // items that were not scattered can be passed too.
    const auto found = std::find(entries.begin(), entries.end(), place);
    if (found != entries.end()) DropEntry(static_cast<std::size_t>(found - entries.begin()));
}

// Files ----------------------------------------------------------------------------------

std::vector<std::uint8_t> MazeItemIndexFileData(const MazeItemIndex& index, std::int16_t levelCount) {
    std::vector<std::uint8_t> data;
    RecordWriter w(data);
    // Written with its length, unlike the fixed six characters of the dungeon files, so the parser
    // reads it with CountedText.
    w.CountedText(kDataVersion);
    // Taken from the list itself and not from totalCount, so the number on file matches the
    // entries that follow.
    w.Long(static_cast<std::int32_t>(index.entries.size()));
    // Writes exactly levelCount numbers, with 0 for missing ones. The file does not say how many
    // there are, so it must be read with the same level count.
    for (std::int16_t n = 0; n < levelCount; ++n)
        w.Long(static_cast<std::size_t>(n) < index.levelCounts.size()
                   ? index.levelCounts[static_cast<std::size_t>(n)]
                   : 0);
    for (MazeItemPlace place : index.entries)
        Transfer(w, place);
    return data;
}

void ParseMazeItemIndexFileData(std::span<const std::uint8_t> data, std::int16_t levelCount,
                                MazeItemIndex& out) {
    MazeItemIndex index;
    RecordReader r = MazeDataReader(data, 0, kMazeItemIndexFileName, "header");
    std::string version;
    r.CountedText(version);
    r.Long(index.totalCount);
    index.levelCounts.assign(static_cast<std::size_t>(std::max<std::int16_t>(levelCount, 0)), 0);
    // An empty index ends after its total: qvCreateMazeItemIndexFile writes no level counts, so
    // none may be expected here. All levels then count 0.
    if (index.totalCount != 0) {
        r.SetRecord("level counts");
        for (std::int32_t& count : index.levelCounts) {
            r.Long(count);
            r.CheckCount(count, INT32_MAX, "level count");
        }
        r.SetRecord("entries");
        // An entry is three Integers, 6 bytes, which bounds the total before the list is sized.
        r.CheckCount(index.totalCount, static_cast<std::int64_t>(r.remaining() / 6), "entry count");
        index.entries.resize(static_cast<std::size_t>(index.totalCount));
        for (std::size_t i = 0; i < index.entries.size(); ++i) {
            r.SetRecord("entry " + std::to_string(i));
            Transfer(r, index.entries[i]);
            // One entry on a level the dungeon lacks fails the whole file, and the caller's index
            // is left unchanged.
            if (index.entries[i].level < 1 || index.entries[i].level > levelCount)
                r.Fail("level " + std::to_string(index.entries[i].level) + " is not a level of the dungeon");
        }
    }
    out = std::move(index);
}

std::vector<std::uint8_t> MazeItemsFileData(const std::vector<MazeItemHome>& homes) {
    std::vector<std::uint8_t> data;
    RecordWriter w(data);
    // The count is an Integer, so homes beyond 32767 are left out; the loop has the same limit to
    // keep count and entries in agreement.
    w.Integer(static_cast<std::int16_t>(std::min<std::size_t>(homes.size(), 32767)));
    for (std::size_t i = 0; i < homes.size() && i < 32767; ++i) {
        MazeItemPlace place = homes[i].second;
        w.Integer(homes[i].first);
        Transfer(w, place);
    }
    return data;
}

std::int16_t WriteMazeItemsFile(const std::vector<MazeItemHome>& homes, const std::string& folder) {
    return WriteMazeFile(kMazeItemsFileName, folder, StandardErrorText(kModule, "WriteMazeItemsFile"),
                         [&] { return MazeItemsFileData(homes); });
}

std::int16_t qvCreateMazeItemIndexFile() {
    FrontEnd().ShowLoadingLabel("Creating Maze Item Index File...");
    return RunShown("qvCreateMazeItemIndexFile", -3, [] {
        std::vector<std::uint8_t> data;
        RecordWriter w(data);
        w.CountedText(kDataVersion);
        w.Long(0);
        const int written =
            WriteSecuredFile(MazeFilePath(kMazeItemIndexFileName), data, SealKey{0, MazeOwnerValue()});
        // The index in memory is emptied only once the file is written, so a failure leaves it as
        // it was. Every failure becomes -3.
        if (written != 0) return std::int16_t{-3};
        MazeItemIndex& index = Maze().mazeItems;
        index = MazeItemIndex{};
        index.levelCounts.assign(static_cast<std::size_t>(LevelCount()), 0);
        return std::int16_t{0};
    });
}

std::int16_t qvLoadMazeItemIndexFile() {
    return RunShown("qvLoadMazeItemIndexFile", -2, [] {
        const std::int32_t owner = MazeOwnerValue();
        return static_cast<std::int16_t>(ReadSecuredFile(
            MazeFilePath(kMazeItemIndexFileName),
            [](std::span<const std::uint8_t> data) {
                // The level count comes from the dungeon in memory, which must be the one this
                // index was saved with.
                ParseMazeItemIndexFileData(data, LevelCount(), Maze().mazeItems);
            },
            SealKey{owner, owner}));
    });
}

std::int16_t qvSaveMazeItemIndexFile() {
    return RunShown("qvSaveMazeItemIndexFile", -3, [] {
        const std::vector<std::uint8_t> data = MazeItemIndexFileData(Maze().mazeItems, LevelCount());
        return static_cast<std::int16_t>(
            WriteSecuredFile(MazeFilePath(kMazeItemIndexFileName), data, SealKey{0, MazeOwnerValue()}));
    });
}

bool CheckMazeItem(std::int16_t itemNumber, MazeItemPlace& place) {
    // Set together with place on a match, so an error or a missing file leaves it false and place
    // untouched.
    bool found = false;
    RunReported(StandardErrorText(kModule, "CheckMazeItem"), false, [&] {
        const std::string path = MazeFilePath(kMazeItemsFileName);
        // Without the file no item has a home; that is an ordinary answer and is not reported.
        if (!vb::FileExists(path)) return false;
        DataFile file(path);
        if (!file.Unseal()) {
            ReportError("Encrypt Error CheckmazeItem");
            return false;
        }
        // Copied, because the reader below goes through these bytes after the file is closed.
        const std::vector<std::uint8_t> data = file.Data();
        // A lookup only reads: the shipped file stays on disk as it is.
        file.Close();
        RecordReader r = MazeDataReader(data, 0, kMazeItemsFileName, "count");
        std::int16_t count = 0;
        r.Integer(count);
        // An entry takes 8 bytes: the item number and the three Integers of its place, as
        // MazeItemsFileData writes them.
        r.CheckCount(count, static_cast<std::int64_t>(r.remaining() / 8), "entry count");
        // Stops at the first match, so of two entries for one item the earlier counts.
        for (std::int16_t i = 0; i < count && !found; ++i) {
            r.SetRecord("entry " + std::to_string(i));
            std::int16_t number = 0;
            MazeItemPlace home;
            r.Integer(number);
            Transfer(r, home);
            if (number == itemNumber) {
                place = home;
                found = true;
            }
        }
        return found;
    });
    return found;
}

} // namespace vx
