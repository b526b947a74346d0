// The seer on the server (39): where in the maze a monster kind may be met. The kind's first
// sub-group slot names its group, and the group's first cell in the maze, in the order levels,
// then columns, then rows, is the answer. That first cell comes from an index of every group's
// first cell, built when the dungeon starts, so a request costs no pass over the maze.
#pragma once

#include "server/net/client_dispatch.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace vx::server {

struct SeerPlace {
    std::int16_t column = 0, row = 0, level = 0;
    bool operator==(const SeerPlace&) const = default;
};

struct SeerIndexState {
    // By group; a group without a cell has level 0.
    std::vector<SeerPlace> firstCells;
    // What the index was built from: a maze of another size is indexed again.
    std::size_t cellCount = 0;
    std::int32_t groupCount = -1;
};
SeerIndexState& SeerIndex();
void ResetSeerIndex();

// Indexes the loaded maze: every group's first cell.
void BuildSeerIndex();
// The group's first cell from the index; none for a group without a cell or outside the maze.
std::optional<SeerPlace> FirstCellOfGroup(std::int32_t group);
// Where the monster kind of that ID may be met; none when it is no kind, has no slot, or its
// group has no cell.
std::optional<SeerPlace> SeerAnswer(std::int16_t kindId);

void ProcessSeerRequest(ClientMessage& message); // 39
void InstallSeerHandler();

} // namespace vx::server
