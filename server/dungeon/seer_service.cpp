/*
 * Turns the monster kind named in a client's request into one maze cell and sends that cell back.
 * The id becomes a type index, the first group slot holding that index gives the group, and the
 * group's first cell is looked up in a shared index. A lookup rebuilds the index when the number
 * of groups or cells has changed; a new maze with the same two counts needs a call of
 * BuildSeerIndex.
 */
#include "server/dungeon/seer_service.hpp"

#include "server/net/server_connections.hpp"
#include "server/shell/server_logs.hpp"

#include "client/foundation/error_report.hpp"
#include "client/foundation/game_state.hpp"
#include "client/foundation/message_units.hpp"
#include "client/maze/dungeon_file.hpp"
#include "client/maze/maze_state.hpp"
#include "client/monsters/group_state.hpp"
#include "client/protocol/client_messages.hpp"
#include "client/rules/monster_record.hpp"

#include <algorithm>
#include <array>
#include <limits>

namespace vx {
VX_GAME_STATE_PART(World, App, "seer index", server::ResetSeerIndex)
} // namespace vx

namespace vx::server {
namespace {

// Walks the maze in the seer's order, calling `visit(group, place)` for each cell until it
// answers true.
template <class Visit> void WalkMaze(Visit&& visit) {
    const DungeonTables& d = Maze().dungeon;
    // Levels count from 1, so the table has an unused entry 0 and one fewer usable level than its
    // size. An empty table gives -1 and no walk.
    const std::int32_t levels =
        std::min<std::int32_t>(d.header.levelCount, static_cast<std::int32_t>(d.levels.size()) - 1);
    for (std::int16_t level = 1; level <= levels; ++level) {
        const DungeonLevel& bounds = d.levels[static_cast<std::size_t>(level)];
        for (std::int16_t column = 1; column <= bounds.columns; ++column)
            for (std::int16_t row = 1; row <= bounds.rows; ++row) {
                const auto cell = static_cast<std::size_t>(QVCurrentDataPosition(column, row, level));
                // A negative position becomes a huge unsigned number here, so this one test skips
                // cells on both sides of the table.
                if (cell >= d.cells.size()) continue;
                if (visit(d.cells[cell].words[WordGroup], SeerPlace{column, row, level})) return;
            }
    }
}

bool IndexCurrent() {
    const SeerIndexState& index = SeerIndex();
    return index.groupCount == GroupCount() && index.cellCount == Maze().dungeon.cells.size();
}

} // namespace

SeerIndexState& SeerIndex() {
    static SeerIndexState state;
    return state;
}

void ResetSeerIndex() {
    SeerIndex() = SeerIndexState{};
}

void BuildSeerIndex() {
    SeerIndexState index;
    index.groupCount = GroupCount();
    index.cellCount = Maze().dungeon.cells.size();
    index.firstCells.assign(static_cast<std::size_t>(std::max(index.groupCount, 0)), SeerPlace{});
    // Groups still without a cell; the walk stops when the last one is found. With no groups the
    // range test below rejects each cell, so the count is not lowered past zero.
    std::size_t left = index.firstCells.size();
    WalkMaze([&](std::int16_t group, const SeerPlace& place) {
        if (group < 0 || group >= index.groupCount) return false;
        SeerPlace& first = index.firstCells[static_cast<std::size_t>(group)];
        // Level 0 marks a group not met yet, since real levels start at 1. Later cells of a group
        // must not replace its first.
        if (first.level != 0) return false;
        first = place;
        return --left == 0;
    });
    SeerIndex() = std::move(index);
}

std::optional<SeerPlace> FirstCellOfGroup(std::int32_t group) {
    if (!IndexCurrent()) BuildSeerIndex();
    const auto& cells = SeerIndex().firstCells;
    if (group < 0 || static_cast<std::size_t>(group) >= cells.size()) return std::nullopt;
    const SeerPlace& place = cells[static_cast<std::size_t>(group)];
    if (place.level == 0) return std::nullopt;
    return place;
}

std::optional<SeerPlace> SeerAnswer(std::int16_t kindId) {
    const int kind = monGetTypeIndex(kindId);
    if (kind < 0) return std::nullopt;
    const auto& slots = Groups().MonsInfoTable;
    const auto slot =
        std::find_if(slots.begin(), slots.end(), [&](const MonsInfo& m) { return m.KindIndex == kind; });
    if (slot == slots.end()) return std::nullopt;
    // Four slots belong to each group: slot 9 gives 9 / 4 = group 2.
    return FirstCellOfGroup(static_cast<std::int32_t>((slot - slots.begin()) / 4));
}

void ProcessSeerRequest(ClientMessage& message) {
    const std::int16_t id = msg::Read<msg::SeerRequest>(message.fields).kind;
    try {
        const auto place = SeerAnswer(static_cast<std::int16_t>(id));
        if (!place) {
            Send(ToConnection(message.sender), msg::SeerAnswer{0, {}});
            return;
        }
        // Column, row and level go out as 16-bit numbers, low byte first: column 300 becomes 44,
        // 1.
        std::vector<std::uint8_t> bytes(6);
        std::size_t at = 0;
        for (const std::int16_t value : {place->column, place->row, place->level}) {
            bytes[at++] = static_cast<std::uint8_t>(value & 0xFF);
            bytes[at++] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
        }
        Send(ToConnection(message.sender), msg::SeerAnswer{-1, msg::Record<6>{bytes}});
    } catch (const std::exception& error) {
        ReportServerError(ServerErrorText(AsRuntimeError(error), "modServerMessages:ProcessSeermessage"));
    }
}

void InstallSeerHandler() {
    InstallMessageHandler(MessageCode::Seer, ProcessSeerRequest);
}

} // namespace vx::server
