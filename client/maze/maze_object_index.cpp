/*
 * Keeps the contents of maze cells as linked lists inside flat tables: a level head gives the
 * start of its cell heads, a cell head gives a count and a first node, and a node names a pool
 * entry and its neighbours. GetObjects and GetModifiers join the base set's list with the play
 * set's, while the matching add and remove calls change only the play set. Removal fills the gap
 * with the last node, so node numbers can change. Monster objects are linked in a similar way by
 * group and subgroup, and ResetMonsterObjects has to size those lists before entries are added.
 */
#include "client/maze/maze_object_index.hpp"

#include <limits>
#include <type_traits>

#include "client/data/secured_io.hpp"
#include "client/foundation/error_report.hpp"
#include "client/maze/dungeon_file.hpp"
#include "platform/vbrt/strings.hpp"

namespace vx {

namespace {

constexpr std::int16_t kTrue = -1;
constexpr std::int16_t kFalse = 0;
constexpr std::int32_t kIntegerMax = std::numeric_limits<std::int16_t>::max();

// One side of the index: the object lists or the modifier lists.
template <class Entry> struct ListSide {
    std::int16_t CellHead::*count;
    std::int32_t CellHead::*first;
    std::vector<ListNode> MazeObjectSet::*links;
    std::vector<Entry> MazeObjectSet::*pool;
};
constexpr ListSide<MazeObject> kObjectSide{&CellHead::objectCount, &CellHead::firstObject,
                                           &MazeObjectSet::objectLinks, &MazeObjectSet::objects};
constexpr ListSide<CellModifier> kModifierSide{&CellHead::modifierCount, &CellHead::firstModifier,
                                               &MazeObjectSet::modifierLinks, &MazeObjectSet::modifiers};

// Index of the cell's head in the set, -1 when the set has none for that level and cell.
std::int64_t HeadIndex(const MazeObjectSet& set, std::int16_t level, std::int16_t cell) {
    // Levels and cells count from 1, and level head 0 is a placeholder. With firstHead 600, cell 3
    // has head 602. The sum is formed in 64 bits, so a large firstHead cannot wrap into a valid
    // index.
    if (level < 1 || cell < 1 || static_cast<std::size_t>(level) >= set.levelHeads.size()) return -1;
    const std::int64_t h = std::int64_t{set.levelHeads[static_cast<std::size_t>(level)].firstHead} + cell - 1;
    if (h < 0 || h >= static_cast<std::int64_t>(set.cellHeads.size())) return -1;
    return h;
}

// The number of entries of the cell's list in the set (0 when the list is empty or absent).
template <class Entry>
std::int32_t ListCount(const MazeObjectSet& set, const ListSide<Entry>& side, std::int64_t h) {
    if (h < 0) return 0;
    const CellHead& head = set.cellHeads[static_cast<std::size_t>(h)];
    // A positive count with a first node of 0 still counts as an empty list, because node 0 is no
    // real node.
    return (head.*side.count > 0 && head.*side.first != 0) ? head.*side.count : 0;
}

std::int32_t CheckedNode(const std::vector<ListNode>& links, std::int32_t node) {
    if (node < 1 || static_cast<std::size_t>(node) >= links.size()) vb::Raise(vb::ErrSubscript);
    return node;
}

// The node at position m of the cell's list.
template <class Entry>
std::int32_t NodeAt(const MazeObjectSet& set, const ListSide<Entry>& side, const CellHead& head,
                    std::int32_t m) {
    const auto& links = set.*side.links;
    std::int32_t node = CheckedNode(links, head.*side.first);
    for (std::int32_t i = 0; i < m; ++i)
        node = CheckedNode(links, links[static_cast<std::size_t>(node)].next);
    return node;
}

template <class Entry>
void AppendList(const MazeObjectSet& set, const ListSide<Entry>& side, std::int64_t h,
                std::vector<Entry>& out, std::vector<std::int32_t>& ids) {
    const std::int32_t count = ListCount(set, side, h);
    if (count == 0) return;
    const auto& links = set.*side.links;
    const auto& pool = set.*side.pool;
    std::int32_t node = set.cellHeads[static_cast<std::size_t>(h)].*side.first;
    // The count, not a next of 0, ends the walk. The ids receive the pool index of each entry, in
    // step with out.
    for (std::int32_t i = 0; i < count; ++i) {
        const ListNode& n = links[static_cast<std::size_t>(CheckedNode(links, node))];
        if (n.entry < 0 || static_cast<std::size_t>(n.entry) >= pool.size()) vb::Raise(vb::ErrSubscript);
        out.push_back(pool[static_cast<std::size_t>(n.entry)]);
        ids.push_back(n.entry);
        node = n.next;
    }
}

template <class Entry>
std::int16_t GetEntries(const ListSide<Entry>& side, std::int16_t level, std::vector<Entry>& out,
                        std::vector<std::int32_t>& ids, std::int16_t cell) {
    const MazeState& m = Maze();
    std::vector<Entry> entries;
    std::vector<std::int32_t> entryIds;
    // Base entries come first and play entries after them, and RemoveEntry depends on this: with 2
    // base and 3 play entries, positions 0 and 1 are fixed and 2 to 4 can be removed.
    AppendList(m.baseSet, side, HeadIndex(m.baseSet, level, cell), entries, entryIds);
    AppendList(m.playSet, side, HeadIndex(m.playSet, level, cell), entries, entryIds);
    // For an empty cell out still gets one blank entry and ids is left alone, so callers have to
    // go by the returned count and not by the vector's size.
    if (entries.empty()) {
        out.assign(1, Entry{});
        return 0;
    }
    if (entries.size() > static_cast<std::size_t>(kIntegerMax)) vb::Raise(vb::ErrOverflow);
    out = std::move(entries);
    ids = std::move(entryIds);
    return static_cast<std::int16_t>(out.size());
}

template <class Entry>
std::int32_t AddEntry(MazeObjectSet& set, const ListSide<Entry>& side, std::int16_t level, const Entry& entry,
                      std::int16_t cell) {
    const std::int64_t h = HeadIndex(set, level, cell);
    if (h < 0) vb::Raise(vb::ErrSubscript);
    CellHead& head = set.cellHeads[static_cast<std::size_t>(h)];
    auto& links = set.*side.links;
    auto& pool = set.*side.pool;
    // These limits are tested before the first change. A modifier's pool index must also fit its
    // 16-bit id, hence the lower limit for that pool.
    if (head.*side.count >= kIntegerMax || links.size() >= static_cast<std::size_t>(INT32_MAX) ||
        pool.size() >=
            static_cast<std::size_t>(std::is_same_v<Entry, CellModifier> ? kIntegerMax : INT32_MAX))
        vb::Raise(vb::ErrOverflow);
    // The list's last node, found before anything changes.
    const std::int32_t last = head.*side.count < 1 ? 0 : NodeAt(set, side, head, head.*side.count - 1);

    if (pool.empty()) pool.resize(1);   // entry 0 belongs to no cell
    if (links.empty()) links.resize(1); // node 0 belongs to no list
    const auto p = static_cast<std::int32_t>(pool.size());
    pool.push_back(entry);
    // The id passed in is replaced: a modifier's id is its own index in the pool.
    if constexpr (std::is_same_v<Entry, CellModifier>) pool.back().id = static_cast<std::int16_t>(p);
    const auto node = static_cast<std::int32_t>(links.size());
    ListNode added;
    added.entry = p;
    // The first node of a list stores its head's index negated, so head 602 gives -602. Head 0
    // gives 0, which cannot be taken for a node because nodes start at 1.
    if (last == 0) {
        head.*side.first = node;
        added.previous = static_cast<std::int32_t>(-h);
    } else {
        links[static_cast<std::size_t>(last)].next = node;
        added.previous = last;
    }
    links.push_back(added);
    head.*side.count = static_cast<std::int16_t>(head.*side.count + 1);
    return p;
}

// Unlinks the entry at position n of the joined list GetEntries returns. Only the node goes; the
// entry stays in its pool, so pool indexes and modifier ids held elsewhere do not shift.
template <class Entry>
void RemoveEntry(const ListSide<Entry>& side, std::int16_t level, std::int16_t n, std::int16_t cell) {
    MazeState& m = Maze();
    const std::int32_t baseCount = ListCount(m.baseSet, side, HeadIndex(m.baseSet, level, cell));
    if (n < baseCount) return; // base entries are the dungeon's own and stay
    // With 2 base entries, n = 3 is position 1 in the play list. A negative n has already left
    // above, since baseCount is at least 0.
    const std::int32_t pos = n - baseCount;
    MazeObjectSet& set = m.playSet;
    const std::int64_t h = HeadIndex(set, level, cell);
    if (h < 0) return;
    CellHead& head = set.cellHeads[static_cast<std::size_t>(h)];
    if (head.*side.count < 1 || pos >= head.*side.count) return;
    auto& links = set.*side.links;
    const std::int32_t x = NodeAt(set, side, head, pos);
    const std::int32_t before = pos > 0 ? NodeAt(set, side, head, pos - 1) : 0;
    const std::int32_t after = links[static_cast<std::size_t>(x)].next;
    if (after != 0) CheckedNode(links, after);

    // Size 2 means the placeholder and x. The cell's first node is cleared at the end, when its
    // count reaches 0.
    if (links.size() == 2) {
        links.resize(1); // x was the only node of all lists
    } else {
        if (pos > 0) {
            links[static_cast<std::size_t>(before)].next = after;
            if (after != 0) links[static_cast<std::size_t>(after)].previous = before;
        } else {
            head.*side.first = after;
            if (after != 0) links[static_cast<std::size_t>(after)].previous = static_cast<std::int32_t>(-h);
        }
        // Keep the table without holes: the last node moves into x's slot.
        const auto lastNode = static_cast<std::int32_t>(links.size() - 1);
        // With nodes 0 to 5 and x = 2, node 5 is copied to slot 2 and whatever pointed at 5 now
        // points at 2. This has to follow the unlinking above: node 5 may be x's own neighbour,
        // and its copy must carry the links already mended.
        if (x != lastNode) {
            const ListNode moved = links[static_cast<std::size_t>(lastNode)];
            links[static_cast<std::size_t>(x)] = moved;
            // The moved node can belong to another cell or level; its previous link leads to the
            // neighbour or the head to correct.
            if (moved.previous >= 1)
                links[static_cast<std::size_t>(CheckedNode(links, moved.previous))].next = x;
            else if (static_cast<std::size_t>(-std::int64_t{moved.previous}) < set.cellHeads.size())
                set.cellHeads[static_cast<std::size_t>(-std::int64_t{moved.previous})].*side.first = x;
            else
                vb::Raise(vb::ErrSubscript);
            if (moved.next != 0) links[static_cast<std::size_t>(CheckedNode(links, moved.next))].previous = x;
        }
        links.pop_back();
    }
    head.*side.count = static_cast<std::int16_t>(head.*side.count - 1);
    if (head.*side.count == 0) head.*side.first = 0;
}

} // namespace

MazeObjectSet EmptyObjectSet(const DungeonHeader& header) {
    MazeObjectSet set;
    // Each level gets the same number of heads, whatever its own size. For 20 largest rows, 30
    // largest columns and 2 levels there are 1200 heads; level 1 starts at 0 and level 2 at 600.
    const std::int32_t cells = std::int32_t{header.largestRows} * header.largestColumns;
    const auto levels = static_cast<std::size_t>(header.levelCount < 0 ? 0 : header.levelCount);
    // Slot 0 of these tables is a placeholder, which lets 0 mean no entry, no node or no level.
    set.objects.resize(1);
    set.objectLinks.resize(1);
    set.modifiers.resize(1);
    set.modifierLinks.resize(1);
    set.levelHeads.resize(levels + 1);
    set.cellHeads.resize(static_cast<std::size_t>(cells < 0 ? 0 : cells) * levels);
    for (std::size_t n = 1; n <= levels; ++n)
        set.levelHeads[n] = LevelHead{cells, static_cast<std::int32_t>(n - 1) * cells};
    return set;
}

// Returns the count of base and play objects together. 0 can mean an empty cell or a reported
// error; after an error both vectors still hold what the caller passed in.
std::int16_t GetObjects(std::int16_t level, std::vector<MazeObject>& objects, std::vector<std::int32_t>& ids,
                        std::int16_t cell) {
    return RunReported(StandardErrorText("QVObjectModule", "GetObjects"), std::int16_t{0},
                       [&] { return GetEntries(kObjectSide, level, objects, ids, cell); });
}

std::int16_t GetModifiers(std::int16_t level, std::vector<CellModifier>& modifiers,
                          std::vector<std::int32_t>& ids, std::int16_t cell) {
    return RunReported(StandardErrorText("QVModifierModule", "GetModifiers"), std::int16_t{0},
                       [&] { return GetEntries(kModifierSide, level, modifiers, ids, cell); });
}

// The result is also the first position in a GetObjects list that RemoveObject will act on.
std::int32_t FixedObjectCount(std::int16_t level, std::int16_t cell) {
    const MazeObjectSet& base = Maze().baseSet;
    return ListCount(base, kObjectSide, HeadIndex(base, level, cell));
}

// The new object's pool index is 1 or more, because slot 0 is reserved, so 0 can stand for
// failure.
std::int32_t AddObject(std::int16_t level, const MazeObject& object, std::int16_t cell) {
    return RunReported(StandardErrorText("QVObjectModule", "AddObject"), std::int32_t{0},
                       [&] { return AddEntry(Maze().playSet, kObjectSide, level, object, cell); });
}

std::int16_t AddModifier(std::int16_t level, const CellModifier& modifier, std::int16_t cell) {
    return RunReported(StandardErrorText("QVModifierModule", "AddModifier"), kFalse, [&] {
        AddEntry(Maze().playSet, kModifierSide, level, modifier, cell);
        return kTrue;
    });
}

// Unlike AddObject, this takes any set, the base set included, and lets errors pass to the caller
// unreported.
std::int32_t AppendObject(MazeObjectSet& set, std::int16_t level, const MazeObject& object,
                          std::int16_t cell) {
    return AddEntry(set, kObjectSide, level, object, cell);
}

std::int32_t AppendModifier(MazeObjectSet& set, std::int16_t level, const CellModifier& modifier,
                            std::int16_t cell) {
    return AddEntry(set, kModifierSide, level, modifier, cell);
}

// True means no error occurred, not that an object went: a base object's position or one past the
// end also gives true.
std::int16_t RemoveObject(std::int16_t level, std::int16_t n, std::int16_t cell) {
    return RunReported(StandardErrorText("QVObjectModule", "RemoveObject"), kFalse, [&] {
        RemoveEntry(kObjectSide, level, n, cell);
        return kTrue;
    });
}

// Later positions move down by one after a removal, so to take several out of one list, go from
// the highest position to the lowest.
std::int16_t RemoveModifier(std::int16_t level, std::int16_t n, std::int16_t cell) {
    return RunReported(StandardErrorText("QVModifierModule", "RemoveModifier"), kFalse, [&] {
        RemoveEntry(kModifierSide, level, n, cell);
        return kTrue;
    });
}

// The result is a position in the span, with 0 as a valid match, so callers have to compare with
// -1. The search stops after position 32767 because a higher one would not fit the return type.
std::int16_t QVCheckForModifier(std::int16_t kind, std::span<const CellModifier> modifiers) {
    for (std::size_t i = 0; i < modifiers.size() && i <= static_cast<std::size_t>(kIntegerMax); ++i)
        if (modifiers[i].kind == kind) return static_cast<std::int16_t>(i);
    return -1;
}

std::int16_t CellModifierOfKind(std::int16_t kind, std::int16_t column, std::int16_t row,
                                std::int16_t level) {
    const std::int16_t cell = QVCurrentPosition(column, row, level);
    if (cell <= 0) return -1;
    std::vector<CellModifier> modifiers;
    std::vector<std::int32_t> ids;
    GetModifiers(level, modifiers, ids, cell);
    // The position counts over base and play modifiers together, as RemoveModifier expects it.
    return QVCheckForModifier(kind, modifiers);
}

// Gives the modifier's id, not its position. 0 can mean none because AddEntry hands out ids from
// 1.
std::int16_t GetModifierIdByKind(std::int16_t kind, std::span<const CellModifier> modifiers) {
    for (const CellModifier& m : modifiers)
        if (m.kind == kind) return m.id;
    return 0;
}

std::int16_t QVCheckForObject(std::int16_t kind, std::span<const MazeObject> objects) {
    for (std::size_t i = 0; i < objects.size() && i <= static_cast<std::size_t>(kIntegerMax); ++i)
        if (objects[i].kind == kind) return static_cast<std::int16_t>(i);
    return -1;
}

std::int16_t GetObjectIndexByClass(std::int16_t classValue, std::span<const MazeObject> objects) {
    const std::vector<ObjectKind>& kinds = Maze().objectKinds.kinds;
    for (std::size_t i = 0; i < objects.size() && i <= static_cast<std::size_t>(kIntegerMax); ++i) {
        const std::int16_t kind = objects[i].kind;
        // A particle emitter (or a kind the table lacks) ends the search.
        if (kind < 0 || static_cast<std::size_t>(kind) >= kinds.size()) return -1;
        if (kinds[static_cast<std::size_t>(kind)].classValue == classValue)
            return static_cast<std::int16_t>(i);
    }
    return -1;
}

std::int16_t QVGetBlockingObjects(std::int16_t level, std::int16_t cell) {
    const ErrorText text = [](const std::string& description) {
        return "Error '" + description + "' occurred in (" + ProgramTitle() + ")QVGetBlockingObjects!";
    };
    return RunReported(text, kFalse, [&] {
        if (level > Maze().dungeon.header.levelCount) return kFalse;
        std::vector<MazeObject> objects;
        std::vector<std::int32_t> ids;
        // GetEntries is called directly and not through GetObjects, so an error is reported with
        // this function's text.
        const std::int16_t count = GetEntries(kObjectSide, level, objects, ids, cell);
        const std::vector<ObjectKind>& kinds = Maze().objectKinds.kinds;
        // The loop runs to count, which skips the blank entry an empty cell leaves in objects.
        // Kinds of 0 or less and kinds past the table do not block.
        for (std::int16_t i = 0; i < count; ++i) {
            const std::int16_t kind = objects[static_cast<std::size_t>(i)].kind;
            if (kind > 0 && static_cast<std::size_t>(kind) < kinds.size() &&
                kinds[static_cast<std::size_t>(kind)].blocking != 0)
                return kTrue;
        }
        return kFalse;
    });
}

// Changes field as well as returning a value: field is cut or padded to width, while the result is
// the trimmed text in capitals, not cut. With width 6, " Door" becomes "Door  " in field and
// "DOOR" is returned.
std::string NormalizeStringId(std::string& field, std::size_t width) {
    const std::string trimmed = vb::Trim(field);
    field = trimmed.substr(0, width);
    field.resize(width, ' ');
    return vb::UCase(trimmed);
}

// Surrounding blanks and case do not matter in the comparison. The lookup also rewrites the
// stringId of each kind it visits, so it is not a pure read of the table. 0 is returned when
// nothing matches.
std::int16_t GetObjectKindFromStringID(const std::string& id) {
    const std::string wanted = vb::UCase(vb::Trim(id));
    std::vector<ObjectKind>& kinds = Maze().objectKinds.kinds;
    for (std::size_t i = 0; i < kinds.size() && i <= static_cast<std::size_t>(kIntegerMax); ++i)
        if (NormalizeStringId(kinds[i].stringId, 6) == wanted) return static_cast<std::int16_t>(i);
    return 0;
}

std::int16_t InitializeModifierData() {
    // Order matters: a name's place here is its index in modifierKindNames, with Water at 2 and
    // Item at 15. With fewer names than kModifierKindCount, the rest of the array would be null
    // pointers.
    static const char* const kNames[kModifierKindCount] = {"<NONE>",
                                                           "Extinguish",
                                                           "Water",
                                                           "QuickSand",
                                                           "Rotator",
                                                           "Anti-Magic",
                                                           "Particle",
                                                           "FOG",
                                                           "Stud",
                                                           "NoTP",
                                                           "Lava",
                                                           "Description",
                                                           "Play Sound Enter",
                                                           "Play Sound Leave",
                                                           "Play Random Sound",
                                                           "Item",
                                                           "Regen Hits",
                                                           "Regen Spells",
                                                           "Drain Hits",
                                                           "Drain Spells",
                                                           "North",
                                                           "East",
                                                           "South",
                                                           "West",
                                                           "Pit",
                                                           "PORTAL",
                                                           "Teleporter",
                                                           "Under Water",
                                                           "Enter City"};
    Maze().modifierKindNames.assign(std::begin(kNames), std::end(kNames));
    return kTrue;
}

// Monster objects ------------------------------------------------------------------------

namespace {

// Groups and subgroups count from 0. Both are checked here, so callers may use subGroup as an
// index into the returned list's arrays.
GroupMonsterObjectList& SubGroupList(std::int32_t group, std::int32_t subGroup) {
    auto& lists = Maze().groupMonsterObjects;
    if (group < 0 || static_cast<std::size_t>(group) >= lists.size() || subGroup < 0 ||
        subGroup >= kSubGroups)
        vb::Raise(vb::ErrSubscript);
    return lists[static_cast<std::size_t>(group)];
}

// Raises on -1, the end mark, and on placeholder 0, so a walk has to test a link before following
// it.
MonsterObjectEntry& MonsterEntry(std::int32_t index) {
    auto& entries = Maze().monsterObjects;
    if (index < 1 || static_cast<std::size_t>(index) >= entries.size()) vb::Raise(vb::ErrSubscript);
    return entries[static_cast<std::size_t>(index)];
}

} // namespace

// Drops all entries and lists, after which indexes from before mean nothing. A negative groupCount
// gives no groups at all.
void ResetMonsterObjects(std::int32_t groupCount) {
    MazeState& m = Maze();
    m.monsterObjects.assign(1, MonsterObjectEntry{});
    m.groupMonsterObjects.assign(static_cast<std::size_t>(groupCount < 0 ? 0 : groupCount),
                                 GroupMonsterObjectList{});
}

std::int32_t AddMonsterObject(std::int32_t group, std::int32_t subGroup) {
    return RunReported(StandardErrorText("QVObjectModule", "AddMonsterObject"), std::int32_t{0}, [&] {
        GroupMonsterObjectList& list = SubGroupList(group, subGroup);
        auto& entries = Maze().monsterObjects;
        if (entries.empty()) entries.resize(1);
        std::int32_t last = 0;
        if (list.count[subGroup] >= 1) {
            last = list.first[subGroup];
            for (std::size_t steps = 0; MonsterEntry(last).next >= 1; ++steps) {
                if (steps > entries.size()) vb::Raise(vb::ErrSubscript); // a cycle
                last = MonsterEntry(last).next;
            }
        }
        const auto added = static_cast<std::int32_t>(entries.size());
        MonsterObjectEntry entry;
        entry.group = group;
        entry.subGroup = subGroup;
        // The first entry has previous -1 instead of a negated head index. The group and subGroup
        // stored in the entry lead back to its list when RemoveMonsterObject moves it.
        if (last == 0) {
            entry.previous = -1;
            list.first[subGroup] = added;
        } else {
            entry.previous = last;
            MonsterEntry(last).next = added;
        }
        entries.push_back(entry);
        ++list.count[subGroup];
        return added;
    });
}

// Returns the removed entry's handle, or 0 when the list is empty, the handle is not found or an
// error is reported.
std::int32_t RemoveMonsterObject(std::int32_t group, std::int32_t subGroup, std::int32_t handle) {
    return RunReported(StandardErrorText("QVObjectModule", "RemoveMonsterObject"), std::int32_t{0}, [&] {
        GroupMonsterObjectList& list = SubGroupList(group, subGroup);
        if (list.count[subGroup] <= 0) return std::int32_t{0};
        auto& entries = Maze().monsterObjects;
        std::int32_t index = list.first[subGroup];
        // A handle below 1 means the first entry of the list; any other value is searched for
        // along the links.
        if (handle >= 1) {
            std::size_t steps = 0;
            while (index != -1 && MonsterEntry(index).handle != handle) {
                if (++steps > entries.size()) vb::Raise(vb::ErrSubscript);
                index = MonsterEntry(index).next;
            }
            if (index == -1) {
                ReportError("RemoveMonsterObject: Object not found " + std::to_string(handle));
                return std::int32_t{0};
            }
        }
        // A copy is needed because the slot may be overwritten below, while the handle is still to
        // be returned.
        const MonsterObjectEntry removed = MonsterEntry(index);
        if (removed.previous >= 1)
            MonsterEntry(removed.previous).next = removed.next;
        else
            list.first[subGroup] = removed.next;
        if (removed.next >= 1) MonsterEntry(removed.next).previous = removed.previous;

        const auto last = static_cast<std::int32_t>(entries.size() - 1);
        // The last entry fills the gap, once the unlinking is done. With entries 1 to 4 and index
        // 2 removed, entry 4 becomes 2, so an index from AddMonsterObject may no longer fit after
        // a removal; the handle moves with its entry.
        if (index != last) {
            const MonsterObjectEntry moved = entries[static_cast<std::size_t>(last)];
            entries[static_cast<std::size_t>(index)] = moved;
            if (moved.previous >= 1)
                MonsterEntry(moved.previous).next = index;
            else
                SubGroupList(moved.group, moved.subGroup).first[moved.subGroup] = index;
            if (moved.next >= 1) MonsterEntry(moved.next).previous = index;
        }
        entries.pop_back();
        --list.count[subGroup];
        return removed.handle;
    });
}

} // namespace vx
