// The maze tables of the loaded game system: dungeon, object kinds, the two sets of
// the maze object index, monster objects, textures and wall kinds, and the index of
// items lying in the maze. One object the program keeps and tests reset.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/maze/dungeon_records.hpp"
#include "client/maze/maze_object_records.hpp"
#include "client/maze/texture_records.hpp"

namespace vx {

struct DungeonTables {
    DungeonHeader header;                          // as read, maxima raised
    std::vector<DungeonLevel> levels;              // 0..L; entry 0 belongs to no level
    std::vector<std::int32_t> levelFirstCell;      // 0..L; index in cells of the level's first cell
    std::vector<DungeonCell> cells;                // entry 0 belongs to no level
    std::vector<GroupDefinition> groupDefinitions; // 0..G-1, a group's id is its index
    std::vector<std::int16_t> groupValues;         // 0..G-1
    std::vector<GroupCellRange> groupCellIndex;    // 0..G-1
    std::vector<GroupCellEntry> groupCells;        // group after group
};

// One set of the maze object index (base or play); all tables indexed from 0.
struct MazeObjectSet {
    std::vector<MazeObject> objects;     // MazeObjects; entry 0 belongs to no cell
    std::vector<LevelHead> levelHeads;   // LevelHeads; the lookup uses entry n for level n
    std::vector<ListNode> objectLinks;   // ObjectLinks; node 0 belongs to no list
    std::vector<CellHead> cellHeads;     // CellHeads
    std::vector<CellModifier> modifiers; // CellModifiers; entry 0 belongs to no cell
    std::vector<ListNode> modifierLinks; // ModifierLinks; node 0 belongs to no list
};

struct ObjectKindTables {
    std::vector<std::string> fileList;    // ObjectFileList, not read otherwise
    std::vector<ObjectKind> kinds;        // ObjectKinds; entry 0 is no kind
    std::vector<std::int32_t> defHandles; // ObjectDefHandles, filled by the renderer bridge
};

struct TextureTables {
    std::vector<std::string> fileList; // TextureFileList, not read otherwise
    std::vector<Texture> textures;     // entry 0 is no texture
    std::vector<WallKind> wallKinds;   // entry 0 is no wall
};

struct MazeItemPlace {
    std::int16_t column = 0, row = 0, level = 0;
    bool operator==(const MazeItemPlace&) const = default;
};
template <class Io> void Transfer(Io& io, MazeItemPlace& p) {
    io.Integer(p.column);
    io.Integer(p.row);
    io.Integer(p.level);
}

struct MazeItemIndex {
    std::int32_t totalCount = 0;
    std::vector<std::int32_t> levelCounts; // level 1 first
    std::vector<MazeItemPlace> entries;    // in the order scattered
};

struct MazeState {
    DungeonTables dungeon;
    ObjectKindTables objectKinds;
    MazeObjectSet baseSet;
    MazeObjectSet playSet;
    std::vector<MonsterObjectEntry> monsterObjects{1};       // MonsterObjects; entry 0 belongs to no list
    std::vector<GroupMonsterObjectList> groupMonsterObjects; // GroupMonsterObjects
    std::vector<std::string> modifierKindNames;              // ModifierKindNames, 0..28
    TextureTables textures;
    MazeItemIndex mazeItems;
    std::int64_t LastItemEventTime = 0; // play time (Currency x10000) of the last scatter or take-back
};

// The program's one maze state.
MazeState& Maze();
// Back to the state of a freshly started program.
void ResetMazeState();

} // namespace vx
