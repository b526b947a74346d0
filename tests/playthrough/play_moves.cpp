/*
 * Carries out the party's dungeon moves, turning, stepping, opening a door and moving up or down,
 * by calling the maze and monster rules in a fixed order. Member 0 leads: its facing and cell
 * decide each turn, step and door, and its facing is copied to the others afterwards. A forward
 * step passes through a chain of checks, where a blocking group, stairs, a wall or followers who
 * hold the party back each end it before the plain walk. State lives in the shared party, cell and
 * group records, so each move starts from what the last one left there.
 */
#include "tests/playthrough/play_moves.hpp"

#include "client/foundation/client_hooks.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/renderer_bridge.hpp"
#include "client/foundation/sound_services.hpp"
#include "client/maze/cell_entry.hpp"
#include "client/maze/maze_view.hpp"
#include "client/maze/movement_common.hpp"
#include "client/maze/movement_state.hpp"
#include "client/maze/party_in_view.hpp"
#include "client/maze/perception.hpp"
#include "client/maze/vertical_moves.hpp"
#include "client/maze/walls_and_doors.hpp"
#include "client/monsters/group_state.hpp"
#include "client/monsters/monster_flight.hpp"
#include "client/monsters/monster_lists.hpp"
#include "client/rules/combat_orders.hpp"
#include "client/rules/monster_attack.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rules_services.hpp"
#include "platform/vbrt/clock_random.hpp"

namespace vxplay {
namespace {

constexpr int kBumpSound = 35;

void Bump() {
    vx::Service<vx::SoundServices>().VXSPlayWaveObject(kBumpSound, vx::Party().Member(vx::Party().ActiveCharacter).Sex);
}

// SendPlayerMovement: the server hears of the move when connected; the camera returns to the
// standard view either way.
void Announce() {
    if (vx::Flags().Connected)
        vx::Users().SendPlayerMovement(0, 11);
    else
        vx::Service<vx::RendererBridge>().SetCameraView();
}

void CopyFacing() {
    auto& party = vx::Party();
    for (int m = 1; m <= party.UpperBound(); ++m)
        party.Member(m).Facing = party.Member(0).Facing;
}

// The hostile group in the party's area keeps it from leaving: true when it blocked the step.
bool Blocked(int group) {
    int sub = -1;
    // The test for a negative group comes first, so the slot lookup after it never gets a negative
    // index.
    if (group < 0 || vx::monGetGroup(sub, group) < 0 || vx::GroupSlot(group, 0).Hostile != 1) return false;
    auto& party = vx::Party();
    for (int m = 0; m <= party.UpperBound(); ++m) {
        // The roll is 1 to 100 and must be below the block value: a value of 31 passes on 1 to 30,
        // a 30 in 100 chance, and a value of 1 or less never blocks.
        if (static_cast<int>(vb::Rnd() * 100) + 1 >= vx::monGetMonBlockValue(m, group)) continue;
        const int target = party.CombatActions[static_cast<std::size_t>(m)].TargetGroup;
        const int fear = vx::monCheckMonsterAfraid(vx::GroupSlot(group, target), vx::GroupTreasure(group), m);
        // A second roll must beat the fear value: fear 40 leaves 60 chances in 100, fear 100 none.
        // The first member for whom both rolls succeed ends the loop, so a step is blocked at most
        // once.
        if (static_cast<int>(vb::Rnd() * 100) + 1 > fear) {
            Bump();
            vx::DungeonScreen().AddCombatMessage("Your way has been blocked!", 4);
            vx::qvmulMonsterAttack(vx::Movement().LastStepGroup, 2);
            return true;
        }
    }
    return false;
}

// The wall word of this cell on the facing side, and the level's edge there.
bool AtEdge(const vx::CharacterRecord& c) {
    const auto& level = vx::LevelAt(c.MazeLevel);
    // Cells count from 1, so the last row and column equal the level's sizes. Facing 1 looks
    // towards higher MazeZ, 2 towards higher MazeX, 3 and 4 the opposite ways.
    return (c.Facing == 1 && c.MazeZ >= level.rows) || (c.Facing == 2 && c.MazeX >= level.columns) ||
           (c.Facing == 3 && c.MazeZ <= 1) || (c.Facing == 4 && c.MazeX <= 1);
}

void Walk(vx::CharacterRecord& c) {
    const vx::SideInfo* side = vx::Side(c.Facing);
    if (side == nullptr) return;
    // The edge is tested before the neighbouring cell is looked up, since beyond the edge there is
    // none.
    if (!AtEdge(c)) {
        // A secret door walked through is found: both sides of the wall turn visible.
        auto& here = vx::CellAt(c.MazeX, c.MazeZ, c.MazeLevel);
        auto& word = here.words[static_cast<std::size_t>(side->wallWord)];
        if (word < 0) {
            auto& there = vx::CellAt(c.MazeX + side->dColumn, c.MazeZ + side->dRow, c.MazeLevel);
            // A negative word marks the hidden state and its magnitude the wall, so -3 becomes 3
            // and later steps skip this branch.
            word = static_cast<std::int16_t>(-word);
            vx::Service<vx::RendererBridge>().UpdateAutomapCell(vx::BridgeCell(vx::CellPoint(c.MazeX, c.MazeZ, c.MazeLevel)),
                                             here.words);
            auto& back = there.words[static_cast<std::size_t>(side->oppositeWord)];
            back = static_cast<std::int16_t>(-back);
            vx::Service<vx::RendererBridge>().UpdateAutomapCell(
                vx::BridgeCell(vx::CellPoint(c.MazeX + side->dColumn, c.MazeZ + side->dRow, c.MazeLevel)),
                there.words);
        }
        c.MazeX = vx::Int16(c.MazeX + side->dColumn);
        c.MazeZ = vx::Int16(c.MazeZ + side->dRow);
        vx::Service<vx::RendererExports>().VXVMovePlayer(1);
    } else {
        Bump();
    }
}

// A peaceful group with an aggressive sub-group turns on the party that walks in its area.
void Rouse(int group) {
    if (group < 0 || vx::GroupSlot(group, 0).Hostile != 0) return;
    const auto& c = vx::Party().Member(0);
    for (int sub = 0; sub < 4; ++sub) {
        if (vx::GroupSlot(group, sub).KindIndex < 0 || vx::GroupSlot(group, sub).AttacksOnMove == 0) continue;
        // The leader has already moved, so this asks whether the new cell still belongs to the
        // group that was left; if not, the group stays peaceful.
        if (vx::MazeRules().GetCellGroup(c.MazeX, c.MazeZ, c.MazeLevel) != group) return;
        // With this set, a later call returns at the top, and Blocked can now hold the party.
        vx::GroupSlot(group, 0).Hostile = 1;
        vx::qvmulMonsterAttack(group, 0);
        vx::qvmulLoadFight(group, -1);
        vx::monShowCursor();
        return;
    }
}

} // namespace

void TurnParty(Turn turn) {
    auto& c = vx::Party().Member(0);
    vx::Service<vx::RendererBridge>().SetCameraView();
    int code = 0;
    switch (turn) {
    case Turn::Right:
        // Facings run 1 to 4 and wrap: 3 becomes 4, and 4 becomes 1.
        c.Facing = static_cast<std::int16_t>(c.Facing % 4 + 1);
        code = 7;
        break;
    case Turn::Left:
        c.Facing = static_cast<std::int16_t>(c.Facing == 1 ? 4 : c.Facing - 1);
        code = 6;
        break;
    case Turn::About:
        // Opposite facings differ by two: 1 becomes 3, 4 becomes 2.
        c.Facing = static_cast<std::int16_t>(c.Facing > 2 ? c.Facing - 2 : c.Facing + 2);
        code = 5;
        break;
    }
    vx::mazRefreshView();
    vx::Service<vx::RendererExports>().VXVMovePlayer(code);
    Announce();
    CopyFacing();
}

bool StepForward() {
    auto& c = vx::Party().Member(0);
    vx::Service<vx::RendererBridge>().SetCameraView();
    // Group and position are kept from before the move, because the calls below change the
    // leader's record in place.
    const int group = c.CellGroup;
    const int column = c.MazeX, row = c.MazeZ, level = c.MazeLevel;
    if (Blocked(group)) return false;
    if (vx::QVmazTakeStairs(0) != 0) {
        if (c.MazeLevel != 0) vx::QVUpdateVXVPosition(c.MazeX, c.MazeLevel, c.MazeZ, c.Facing);
    } else if (vx::QVmazGetAheadWall(0, 1) != 0) {
        Bump();
    } else if (vx::QVmazLeaveCharsBehind() != 0) {
        Walk(c);
        Rouse(group);
        // Walk only bumps at the level's edge, so the cell's rules run just when the position
        // really changed.
        if (c.MazeX != column || c.MazeZ != row) {
            Announce();
            vx::QVmazCheckStep(c.MazeLevel, 0);
            vx::mazRefreshView();
        }
    }
    CopyFacing();
    // The level is compared too, so stairs that keep column and row still count as a move.
    return c.MazeX != column || c.MazeZ != row || c.MazeLevel != level;
}

bool OpenDoorAhead() {
    const auto& c = vx::Party().Member(0);
    const vx::SideInfo* side = vx::Side(c.Facing);
    if (side == nullptr) return false;
    const std::int16_t word =
        vx::CellAt(c.MazeX, c.MazeZ, c.MazeLevel).words[static_cast<std::size_t>(side->wallWord)];
    // Word 0 has no wall kind to look up. A hidden wall's sign is dropped first, so its door is
    // found as well.
    if (word == 0 || vx::WallKindAt(word < 0 ? -word : word).door == 0) return false;
    return vx::qvmazOpenDoor(side->doorDir, vx::CellPoint(c.MazeX, c.MazeZ, c.MazeLevel)) != 0;
}

void MoveUpDown(bool down) {
    vx::QVProcessMoveUpDown(down ? vx::kKeyDown : vx::kKeyUp);
}

} // namespace vxplay
