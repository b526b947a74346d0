// What the movement rules keep between calls: where the last cell-entry check ended, the
// party cell's lists, the area text and sound, the doors standing open, the automap file's
// number and the counts the party last saw. One object the program keeps and tests reset.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "client/maze/maze_object_records.hpp"

namespace vx {

// One door standing open (clsOpenDoor): its renderer cell, when it opened (seconds since
// midnight) and its renderer door direction.
struct OpenDoor {
    std::int16_t LocationX = 0;
    std::int16_t LocationY = 0;
    std::int16_t LocationZ = 0;
    float OpenTime = 0;
    std::int32_t OpenDirection = 0;
};

struct MovementState {
    // The cell-entry check. The dungeon screen sets LastStepLevel and PendingGroup to -1
    // when the dungeon is entered; a fresh program starts in that state.
    std::int16_t LastStepLevel = -1;
    std::int16_t LastStepColumn = 0;
    std::int16_t LastStepRow = 0;
    std::int16_t LastStepGroup = -1;
    std::int16_t PendingGroup = -1;
    std::string AreaDescription;
    std::vector<MazeObject> PartyCellObjects;
    std::vector<std::int32_t> PartyCellObjectIds;
    std::vector<CellModifier> PartyCellModifiers;
    std::vector<std::int32_t> PartyCellModifierIds;
    std::int16_t CurrentMember = 0;
    bool BreathingReset = false;
    std::array<float, 3> GroupEntryPos{};
    // Set when a cell-entry check enters a group's area (where a hostile group strikes);
    // cleared on entering the dungeon, so the dungeon screen knows whether its entry strike
    // has been dealt already.
    bool GroupAreaEntered = false;
    std::array<std::int32_t, 3> AutomapCursorPos{};
    // Where the party stood before a character was thrown elsewhere (a chest's teleporter).
    std::int16_t PreviousGroup = 0;
    std::int16_t PreviousLevel = 0;

    // The area background sound now playing (index in the sound table; -1 none).
    std::int16_t AreaSound = 0;
    // The automap file's number while it is open; 0 while closed.
    int AutomapFileNumber = 0;

    // OpenDoors, keyed by DoorKey, in the order opened.
    std::vector<std::pair<std::string, OpenDoor>> OpenDoors;
    // Set while QVmazGetAheadWall runs.
    bool AheadWallBusy = false;

    // Looking around.
    bool LookBusy = false;
    std::int16_t LastDeadCount = 0;
    std::int16_t LastOthersCount = 0;
    std::int16_t LastLookGroup = 0;
};

MovementState& Movement();
// Back to a fresh program's state (an open automap file is closed).
void ResetMovementState();
// What the dungeon screen does on entering the dungeon: the next check counts as a level change
// and no group's area has been entered yet.
void ResetCellEntryForDungeon();

} // namespace vx
