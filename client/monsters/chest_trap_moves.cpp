// The two traps that move someone: the teleporter throws the opener to a random cell of its
// level, the guardian brings a new group into the beaten group's area.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/main_loop.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/renderer_maze_exports.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/maze/cell_entry.hpp"
#include "client/maze/dungeon_file.hpp"
#include "client/maze/maze_object_index.hpp"
#include "client/maze/maze_state.hpp"
#include "client/maze/maze_view.hpp"
#include "client/maze/movement_state.hpp"
#include "client/maze/party_in_view.hpp"
#include "client/maze/perception.hpp"
#include "client/monsters/chest_panel.hpp"
#include "client/monsters/chest_traps.hpp"
#include "client/monsters/group_encounters.hpp"
#include "client/monsters/group_generation.hpp"
#include "client/monsters/group_state.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/party_movement.hpp"
#include "client/rules/party_state.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/strings.hpp"

namespace vx {
namespace {

// The search gives up after as many draws as the item scattering allows itself.
constexpr int kTeleportDraws = 1000;
constexpr int kJumpFlash = 1;

// Whether a teleporter may set someone down on the cell.
bool Destination(std::int16_t column, std::int16_t row, std::int16_t level) {
    const std::int16_t cell = QVCurrentPosition(column, row, level);
    const std::int32_t index = QVCurrentDataPosition(column, row, level);
    // Both ends of the index are checked before the cell table is read; index 0 counts as no cell.
    if (cell == 0 || index <= 0 || static_cast<std::size_t>(index) >= Maze().dungeon.cells.size())
        return false;
    const DungeonCell& c = Maze().dungeon.cells[static_cast<std::size_t>(index)];
    // Solid rock and cells without a floor are refused.
    if (c.rock != 0 || c.words[WordFloor] <= 0) return false;
    std::vector<CellModifier> modifiers;
    std::vector<std::int32_t> ids;
    // A cell that forbids teleporting is refused, and so is one with a teleporter of its own.
    if (GetModifiers(level, modifiers, ids, cell) > 0 &&
        (QVCheckForModifier(ModNoTP, modifiers) >= 0 || QVCheckForModifier(ModTeleporter, modifiers) >= 0))
        return false;
    return QVGetBlockingObjects(level, cell) == 0;
}

// The search's draws, column then row; false when no cell passed within the bound.
bool FindDestination(std::int16_t level, std::int16_t& column, std::int16_t& row) {
    const auto& levels = Maze().dungeon.levels;
    // Levels count from 1, so entry 0 is refused along with numbers past the end.
    if (level < 1 || static_cast<std::size_t>(level) >= levels.size()) return false;
    const DungeonLevel& l = levels[static_cast<std::size_t>(level)];
    for (int draw = 0; draw < kTeleportDraws; ++draw) {
        // Gives 1 to the number of columns: with 30 columns a draw of 0.99 makes 29 + 1 = 30.
        column = static_cast<std::int16_t>(static_cast<int>(vb::Rnd() * l.columns) + 1);
        row = static_cast<std::int16_t>(static_cast<int>(vb::Rnd() * l.rows) + 1);
        if (Destination(column, row, level)) return true;
    }
    // Column and row now hold the last refused draw, so the caller must not use them.
    return false;
}

// Takes away the opener's bearings and its user's automap when the target cell's state word is 0.
// The cell is read without a bounds check, so the position must be one that Destination accepted.
void MarkLost(int opener, std::int16_t column, std::int16_t row, std::int16_t level) {
    const std::int32_t index = QVCurrentDataPosition(column, row, level);
    if (Maze().dungeon.cells[static_cast<std::size_t>(index)].words[WordState] != 0) return;
    CharacterRecord& c = Party().Member(opener);
    for (int i : {1, 0, 2})
        c.Disoriented[static_cast<std::size_t>(i)] = -1;
    clsUserInfo& user = GameUser(static_cast<int>(c.UserKey));
    for (int i : {1, 0, 2})
        user.Automap[static_cast<std::size_t>(i)] = -1;
    // Runs before the party is broken up, so this is reached only by an opener who was alone from
    // the start.
    if (Party().UpperBound() == 0) QVCharIsLost(opener);
}

// The flag must fall first, since the panel is not drawn while it is -1. BusyGuard lowers it once
// more later, which does no harm.
void EndOpening() {
    Chests().ChestBusy = 0;
    monShowChest();
}

} // namespace

namespace trapmoves {

// Moves the opener to a free cell of the first member's level, splits it from the party and
// redraws the view if one member is left. A relayed call returns false before the pause and moves
// no one; every other call returns true, even when no cell was found.
bool Teleport(int opener, bool relayed) {
    if (relayed) return false;
    qvWait(1.0f);
    PartyState& party = Party();
    const CharacterRecord& first = party.Member(0);
    // Where the party came from is noted before the jump, because the first member may be the one
    // who moves.
    Movement().PreviousGroup = first.CellGroup;
    Movement().PreviousLevel = first.MazeLevel;
    const std::int16_t level = first.MazeLevel;
    std::int16_t column = 0, row = 0;
    if (!FindDestination(level, column, row)) {
        // No cell takes the opener: it stays, and the opening ends as after a jump.
        EndOpening();
        return true;
    }
    CharacterRecord& moved = party.Member(opener);
    moved.MazeX = column;
    moved.MazeZ = row;
    // The cell group must follow the new position; Draw uses it to pick the treasure record.
    moved.CellGroup = GetCellGroup(column, row, level);
    MarkLost(opener, column, row, level);
    const bool alone = party.UpperBound() == 0;
    // The name is read before the swap and the break-up below, both of which change the party.
    DungeonScreen().AddCombatMessage(
        alone ? "You were Teleported!" : "\"" + vb::Trim(moved.Name) + "\" was Teleported away!", -1);
    // When the first member jumps out of a larger party, the second takes its place at the front
    // before the party is split.
    if (opener == 0 && !alone) std::swap(party.PartyCharacters[0], party.PartyCharacters[1]);
    qvmulBreakUpParty();
    // The size is read again, since the break-up may have left a single member where there were
    // several.
    if (party.UpperBound() == 0) {
        const CharacterRecord& lead = party.Member(0);
        Service<RendererMazeExports>().VXVAction(kJumpFlash, 1);
        QVUpdateVXVPosition(lead.MazeX, lead.MazeLevel, lead.MazeZ, lead.Facing);
        Service<RendererMazeExports>().VXVInstantaneous();
        QVmazCheckStep(lead.MazeLevel, 0);
        mazRefreshView();
    }
    EndOpening();
    return true;
}

// Brings a new group into the first member's cell group, unless monsters are still alive there.
// Connected, it prints the message and returns false without making a group; alone it returns
// true.
bool Guardian() {
    int sub = -1;
    if (monGetGroup(sub) >= 0) return false;
    DungeonScreen().AddCombatMessage("A creature appears!", -1);
    if (Flags().Connected) return false; // the server brings the group
    qvWait(0.5f);
    DungeonScreen().SetChestControlVisible(DungeonHooks::kChestPanel, false);
    // Lowered before the new group is made, so that a redraw of the panel from here on is not
    // suppressed.
    Chests().ChestBusy = 0;
    const CharacterRecord& first = Party().Member(0);
    GenerationRequest request;
    request.keepChest = true;
    request.trapSummoned = true;
    monGenerateMonsters(first.CellGroup, request);
    // The first member is looked up again after the generation instead of relying on the earlier
    // reference.
    const CharacterRecord& lead = Party().Member(0);
    // The position is passed as column, level, row, each one lower because the maze counts from 1.
    monCheckGroupInfo(lead.CellGroup,
                      {static_cast<float>(lead.MazeX - 1), static_cast<float>(lead.MazeLevel - 1),
                       static_cast<float>(lead.MazeZ - 1)});
    return true;
}

} // namespace trapmoves
} // namespace vx
