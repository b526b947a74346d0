// Object kinds, the maze object index (a base set that comes with the dungeon and a
// play set of what was added during play), the cell lists of maze objects and cell
// modifiers, and the monster objects of the monster groups.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "client/maze/maze_state.hpp"

namespace vx {

inline constexpr const char* kObjectKindFileName = "VEXMORObjects.VXD";
inline constexpr const char* kBaseObjectIndexFileName = "VEXMORObjectsI.VXD";
inline constexpr const char* kPlayObjectIndexFileName = "VEXMORObjectsISP.VXD";
// The object kind whose definition shows this client's own characters in the view.
inline constexpr int kOwnFigureObjectKind = 193;

// The object kinds file into Maze().objectKinds. 0 read (also when there is no such file:
// one empty entry each), -2 refused or damaged, -3 not sealed again.
std::int16_t LoadObjects();
// The play set (singlePlayer) or the base set from its file. 0 read or no such file
// (the set is left as it is), -2 refused or damaged, -3 not sealed again.
std::int16_t LoadMazeObjectIndexData(bool singlePlayer = false);
// Writes the play set (singlePlayer) or the base set. 0 written, -3 not written,
// -1 nothing written because the client is connected to a server.
std::int16_t SaveMazeObjectIndexData(bool progress, const std::string& folder = "",
                                     bool singlePlayer = false);
// Writes the object kinds file (the game only reads it; the game system generator writes it).
std::int16_t WriteObjectKindFile(const ObjectKindTables& tables, const std::string& folder = "");

// A cell's objects / modifiers, base-set entries first, and each entry's pool index in its
// own set. The count; with none, the array holds one zeroed entry and ids is left alone.
std::int16_t GetObjects(std::int16_t level, std::vector<MazeObject>& objects, std::vector<std::int32_t>& ids,
                        std::int16_t cell);
std::int16_t GetModifiers(std::int16_t level, std::vector<CellModifier>& modifiers,
                          std::vector<std::int32_t>& ids, std::int16_t cell);
// How many of GetObjects' entries come from the base set (they lead the list).
std::int32_t FixedObjectCount(std::int16_t level, std::int16_t cell);
// Appends to the play set and to the end of the cell's play list. AddObject gives the pool
// index (0 when it failed); AddModifier True (-1), False when it failed.
std::int32_t AddObject(std::int16_t level, const MazeObject& object, std::int16_t cell);
std::int16_t AddModifier(std::int16_t level, const CellModifier& modifier, std::int16_t cell);
// The same on a given set, raising a run-time error when the cell has no head there
// (the game system generator builds base sets with them). The pool index.
std::int32_t AppendObject(MazeObjectSet& set, std::int16_t level, const MazeObject& object,
                          std::int16_t cell);
std::int32_t AppendModifier(MazeObjectSet& set, std::int16_t level, const CellModifier& modifier,
                            std::int16_t cell);
// Removes the entry at position n of the cell's list as GetObjects / GetModifiers give it;
// base-set entries stay. True (-1).
std::int16_t RemoveObject(std::int16_t level, std::int16_t n, std::int16_t cell);
std::int16_t RemoveModifier(std::int16_t level, std::int16_t n, std::int16_t cell);

// Position of the first modifier of `kind`, -1 if none.
std::int16_t QVCheckForModifier(std::int16_t kind, std::span<const CellModifier> modifiers);
// Position of the first modifier of `kind` among the position's cell's modifiers (GetModifiers,
// then QVCheckForModifier); -1 when none or outside the dungeon.
std::int16_t CellModifierOfKind(std::int16_t kind, std::int16_t column, std::int16_t row, std::int16_t level);
// Pool index of the first modifier of `kind`, 0 if none.
std::int16_t GetModifierIdByKind(std::int16_t kind, std::span<const CellModifier> modifiers);
// Position of the first object of object kind `kind`, -1 if none.
std::int16_t QVCheckForObject(std::int16_t kind, std::span<const MazeObject> objects);
// Position of the first object whose kind has that class value, -1 if none.
std::int16_t GetObjectIndexByClass(std::int16_t classValue, std::span<const MazeObject> objects);
// True (-1) when the cell holds an object of a blocking kind.
std::int16_t QVGetBlockingObjects(std::int16_t level, std::int16_t cell);
// Index of the first object kind whose trimmed string id equals `id` (case ignored); 0 if none.
std::int16_t GetObjectKindFromStringID(const std::string& id);
// Fills the 29 modifier kind names. True (-1).
std::int16_t InitializeModifierData();

// Sizes the monster object lists for `groupCount` groups, all empty.
void ResetMonsterObjects(std::int32_t groupCount);
// Appends an entry for the group's sub-group (0..4); its index (0 when it failed).
std::int32_t AddMonsterObject(std::int32_t group, std::int32_t subGroup);
// Removes the sub-group's first entry, or the one with `handle` when above 0; the removed
// entry's renderer handle, 0 when nothing was removed.
std::int32_t RemoveMonsterObject(std::int32_t group, std::int32_t subGroup, std::int32_t handle = 0);

// An object set without entries, with a cell head for every cell of the dungeon of
// `header` and level n's heads at entry n (the form of a base set).
MazeObjectSet EmptyObjectSet(const DungeonHeader& header);

// The data of the files (from byte 13 on).
std::vector<std::uint8_t> ObjectKindFileData(const ObjectKindTables& tables);
void ParseObjectKindFileData(std::span<const std::uint8_t> data, ObjectKindTables& tables);
std::vector<std::uint8_t> MazeObjectIndexData(const MazeObjectSet& set);
// Throws DataError when a count or a link does not fit the data.
void ParseMazeObjectIndexData(std::span<const std::uint8_t> data, const std::string& file,
                              MazeObjectSet& set);

// Trims the fixed text in place (left-aligned, blank-filled to `width`) and gives it
// trimmed and upper-cased: the form in which string ids are compared.
std::string NormalizeStringId(std::string& field, std::size_t width);

} // namespace vx
