// The maze rules as the layers below the maze reach them (the rules and the records); the
// maze itself and every folder above it call the maze's own functions.
#pragma once

#include <array>

#include "client/foundation/service_slot.hpp"

namespace vx {

// The maze rules.
class MazeHooks {
  public:
    virtual ~MazeHooks() = default;
    // The group id of a cell; without a cell table -1 outside the dungeon (level 0), 0 inside.
    virtual int GetCellGroup(int /*x*/, int /*z*/, int level) { return level <= 0 ? -1 : 0; }
    // Moves the local player's 3D object and the camera.
    virtual void QVUpdateVXVPosition(int /*x*/, int /*level*/, int /*z*/, int /*facing*/) {}
    // The rules of the cell just entered.
    virtual void QVmazCheckStep(int /*level*/, int /*flag*/) {}
    // The view's light range and eye height for a member: nothing without a view.
    virtual void QVSetCharSight(int /*index*/) {}
    virtual void QVSetHeightOffset(int /*index*/) {}

    // The maze data, answered from the loaded tables once the maze rules are installed;
    // until then each of these raises "not available".
    // Index in the cell table of a position's cell (QVCurrentDataPosition).
    virtual int QVCurrentDataPosition(int x, int z, int level);
    // Sets the automap state word of a cell (3: a body lies in the rock there).
    virtual void SetCellState(int cellIndex, int state);
    // Places the portal objects of the sealed portal in the maze (ProcessPortalSeal).
    virtual void ProcessPortalSeal();
    // The deepest dungeon level the party has reached (automap record 2).
    virtual int DeepestLevelReached();
    // The list index of a modifier of `kind` among the cell's modifiers (GetModifiers, then
    // QVCheckForModifier); -1 when none.
    virtual int CellModifierOfKind(int kind, int x, int z, int level);
    // The home place of a one-of-a-kind item (CheckMazeItem): true with the place filled.
    virtual bool CheckMazeItem(int itemId, std::array<int, 3>& place);
    // Puts an item (item table row) into a cell: its object and item modifier; false on failure.
    virtual bool AddItemObjectToMaze(int tableIndex, int column, int row, int level);
    // The highest dungeon level of the loaded system.
    virtual int MaxMazeLevel();
    // Redraws of the view and the dungeon text: nothing without a view.
    virtual void mazRefreshView() {}
    virtual void QVmazLookAround() {}
    // mazValidateLevel: repairs the member's level and opens the automap file; nothing
    // to do without the maze rules.
    virtual void mazValidateLevel(int /*index*/) {}
};

VX_DECLARE_SERVICE(MazeHooks);

inline MazeHooks& MazeRules() {
    return Service<MazeHooks>();
}

} // namespace vx
