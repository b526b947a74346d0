// The maze as the rules and the records reach it through MazeRules(): cells, cell groups,
// modifiers, the home places of one-of-a-kind items and the movement rules, each answered by
// the maze's own function. The maze and the folders above it call those functions directly.
#pragma once

#include "client/foundation/maze_hooks.hpp"

namespace vx {

class MazeDataRules : public MazeHooks {
  public:
    int GetCellGroup(int x, int z, int level) override;
    int QVCurrentDataPosition(int x, int z, int level) override;
    void SetCellState(int cellIndex, int state) override;
    int CellModifierOfKind(int kind, int x, int z, int level) override;
    bool CheckMazeItem(int itemId, std::array<int, 3>& place) override;
    bool AddItemObjectToMaze(int tableIndex, int column, int row, int level) override;
    int MaxMazeLevel() override;

    // The movement rules.
    void QVUpdateVXVPosition(int x, int level, int z, int facing) override;
    void QVmazCheckStep(int level, int flag) override;
    void ProcessPortalSeal() override;
    int DeepestLevelReached() override;
    void mazRefreshView() override;
    void QVmazLookAround() override;
    void mazValidateLevel(int index) override;
    // The view's light and camera height.
    void QVSetCharSight(int index) override;
    void QVSetHeightOffset(int index) override;
};

} // namespace vx
