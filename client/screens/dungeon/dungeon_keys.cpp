// The dungeon's key table (qvcharProcessKeyD) with its movement and camera keys: the camera
// tilted or turned for a look, the party turned, stepped and taken up or down a level.
#include "client/foundation/error_report.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/renderer_bridge.hpp"
#include "client/foundation/renderer_maze_exports.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/foundation/sound_services.hpp"
#include "client/maze/cell_entry.hpp"
#include "client/maze/dungeon_file.hpp"
#include "client/maze/movement_common.hpp"
#include "client/maze/party_in_view.hpp"
#include "client/maze/perception.hpp"
#include "client/maze/vertical_moves.hpp"
#include "client/maze/walls_and_doors.hpp"
#include "client/monsters/chest_opening.hpp"
#include "client/monsters/chest_panel.hpp"
#include "client/monsters/group_encounters.hpp"
#include "client/monsters/group_state.hpp"
#include "client/monsters/monster_flight.hpp"
#include "client/monsters/monster_lists.hpp"
#include "client/presentation/view_bridge.hpp"
#include "client/rules/combat_orders.hpp"
#include "client/rules/monster_attack.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/users_link.hpp"
#include "client/screens/dungeon/key_commands.hpp"
#include "client/screens/main/message_log.hpp"
#include "platform/vbrt/clock_random.hpp"

#include <cmath>

namespace vx::screens {
namespace {

constexpr int kBumpSound = 35;
constexpr int kForward = RendererMazeExports::kMoveForward, kHalfTurn = RendererMazeExports::kMoveHalfTurn,
              kQuarterLeft = RendererMazeExports::kMoveQuarterLeft,
              kQuarterRight = RendererMazeExports::kMoveQuarterRight;
constexpr int kMoveInPlace = 11;
// How long WaitingForServer holds the party back. Its message spells out the same 5 as text, so
// the two change together.
constexpr float kGroupWaitSeconds = 5;
constexpr float kTilt = 0.1f, kLookAside = 0.125f;
constexpr int kParalysed = 2; // condition

CharacterRecord& ActiveMember() {
    return Party().Member(Party().ActiveCharacter);
}

bool ActiveParalysed() {
    return ActiveMember().Conditions[kParalysed] != 0;
}

void Bump() {
    Service<SoundServices>().VXSPlayWaveObject(kBumpSound, ActiveMember().Sex);
}

// SendPlayerMovement: the server hears of the party's cell and facing when connected; the
// camera returns to the standard view either way.
void AnnounceMove() {
    if (Users().MultiplayerMode())
        Users().SendPlayerMovement(0, kMoveInPlace);
    else
        Service<RendererBridge>().SetCameraView();
}

// Works because the four arrow codes are consecutive, left first and down last.
bool IsArrow(int keyCode) {
    return keyCode >= keys::kLeft && keyCode <= keys::kDown;
}

} // namespace

// Returns whether the key is taken. A branch that takes its key sets the flag before running the
// command, so the result stays true when the command then does nothing, as with G outside the
// dungeon. The Alt looks, the level keys, K and the view reset act but still return false.
bool PlayKeys::qvcharProcessKeyD(int keyCode, int shift) {
    using namespace keys;
    bool taken = false;
    RunReported("modMainModule", "qvcharProcessKeyD", [&] {
        const bool alt = shift == kAlt;
        // The Alt tests must come before the arrow test, or Alt with an arrow would turn or step
        // the party. The match is exact: Alt held together with Shift is no look.
        if (alt && (keyCode == kUp || keyCode == kNumpad8)) {
            TiltCamera(kTilt);
        } else if (alt && (keyCode == kDown || keyCode == kNumpad2)) {
            TiltCamera(-kTilt);
        } else if (alt && (keyCode == kRight || keyCode == kNumpad6)) {
            TurnCamera(kLookAside);
        } else if (alt && (keyCode == kLeft || keyCode == kNumpad4)) {
            TurnCamera(-kLookAside);
        } else if (keyCode == 'G') {
            taken = true;
            if (Flags().InDungeon) TakeItem();
        } else if (keyCode == kNumpadPlus || keyCode == kNumpadMinus) {
            QVProcessMoveUpDown(keyCode);
        } else if (keyCode == 'K') {
            if (alt) Suicide();
        } else if (keyCode == kNumpad5 || keyCode == kClear) {
            Service<RendererBridge>().SetCameraView();
        } else if (keyCode == 'D') {
            taken = true;
            Defend();
        } else if (IsArrow(keyCode)) {
            taken = true;
            ArrowKey(keyCode, shift);
        } else if (keyCode == 'T') {
            // T needs a modifier. Pressed alone, or while combat is paused, it is left untaken.
            if (shift != kNone && !Flags().CombatPaused) {
                taken = true;
                Talk();
            }
        } else if (keyCode == 'F') {
            taken = true;
            if (alt)
                ShowFrameRate();
            else
                Fight();
        } else if (keyCode == kSpace) {
            // Space is taken without running a command.
            taken = true;
        } else if (keyCode == 'O') {
            taken = true;
            if (alt)
                PartyOptions();
            else
                OpenChest();
        } else if (keyCode == 'J') {
            taken = true;
            JoinCharmed();
        } else if (keyCode >= kDigit0 && keyCode <= kDigit9) {
            taken = true;
            // Plain 1 to 4 give targets 0 to 3. With Shift, 1 to 9 give buffers 0 to 8 and 0 gives
            // buffer 9. Other combinations, such as a plain 7, are taken and do nothing.
            if (shift == kNone && keyCode >= kDigit1 && keyCode <= kDigit4)
                Target(keyCode - kDigit1);
            else if (shift == kShift)
                QuickBuffer(keyCode == kDigit0 ? 9 : keyCode - kDigit1);
        }
    });
    return taken;
}

// The look offsets do not add up: each stands alone on the party's own view.
void PlayKeys::TiltCamera(float pitch) {
    CameraViewArgs look;
    look.pitch = pitch;
    SetCameraView(look);
}

void PlayKeys::TurnCamera(float offset) {
    CameraViewArgs look;
    look.heading = QVGetVXVDirectionFromQV(Party().Member(0).Facing) + offset;
    SetCameraView(look);
}

// The order matters: the camera leaves any look even while combat is paused, and the active
// member's chest rounds are called off even if paralysis or a busy chest then stops the move. Down
// is not a step back but a half turn, made by Turn.
void PlayKeys::ArrowKey(int keyCode, int shift) {
    Service<RendererBridge>().SetCameraView();
    if (Flags().CombatPaused) return;
    auto& party = Party();
    auto& rounds = party.ChestRounds;
    // A negative index becomes a huge unsigned value here, so the size test below rejects it too.
    const auto active = static_cast<std::size_t>(party.ActiveCharacter);
    if (active < rounds.size() && rounds[active] > 0) {
        rounds[active] = -1;
        monShowChestRounds();
    }
    if (ActiveParalysed() || Chests().ChestBusy != 0) return;
    const int group = party.Member(0).CellGroup;
    // The group number is tested first because a negative one means there is no slot to look up.
    if (group >= 0 && GroupSlot(group, 0).KindIndex >= 0) monShowCursor();
    if (keyCode == keys::kUp)
        StepForward();
    else
        Turn(keyCode, shift);
}

// Facing runs from 1 to 4 and wraps: right from 4 gives 1, left from 1 gives 4. By the edge tests
// in Walk, 1 heads for higher MazeZ, 2 for higher MazeX, 3 for lower MazeZ and 4 for lower MazeX.
void PlayKeys::Turn(int keyCode, int shift) {
    auto& facing = Party().Member(0).Facing;
    int code = kHalfTurn;
    if (keyCode == keys::kRight) {
        facing = static_cast<std::int16_t>(facing + 1 > 4 ? 1 : facing + 1);
        code = kQuarterRight;
    } else if (keyCode == keys::kLeft) {
        facing = static_cast<std::int16_t>(facing - 1 < 1 ? 4 : facing - 1);
        code = kQuarterLeft;
    } else {
        // Opposite facings differ by 2: 4 becomes 2, while 1 would fall to -1 and so becomes 3.
        facing = static_cast<std::int16_t>(facing - 2 < 1 ? facing + 2 : facing - 2);
    }
    mazRefreshView();
    Service<RendererMazeExports>().VXVMovePlayer(code);
    AnnounceMove();
    // Shift turns and walks on in one key.
    if (shift == keys::kShift) qvcharProcessKeyD(keys::kUp, keys::kNone);
    // Needed even after a Shift step, since that step can end early, before StepForward makes its
    // own copy.
    CopyFacing();
}

// Tries the ways forward in turn: stairs, then a wall, then a walk once QVmazLeaveCharsBehind
// allows it. The group is read before anything moves, so monRouseOnStep gets the one the party had
// when the key was pressed.
void PlayKeys::StepForward() {
    auto& leader = Party().Member(0);
    const int group = leader.CellGroup;
    if (WaitingForServer()) return;
    if (monCheckStepBlocked()) return;
    if (QVmazTakeStairs(0) != 0) {
        // Level 0 means the stairs led out of the maze, so there is no position to show and no
        // facing to copy.
        if (leader.MazeLevel == 0) return;
        QVUpdateVXVPosition(leader.MazeX, leader.MazeLevel, leader.MazeZ, leader.Facing);
    } else if (QVmazGetAheadWall(0, 1) != 0) {
        Bump();
    } else if (QVmazLeaveCharsBehind() != 0) {
        Walk();
        monRouseOnStep(group);
        if (prevStepX_ != leader.MazeX || prevStepY_ != leader.MazeZ) {
            AnnounceMove();
            // Runs after the move is announced and may itself change the level, which is why the
            // level is read again below.
            QVmazCheckStep(leader.MazeLevel, 0);
            // The first level's stairs up take the party into the city as it steps onto them:
            // no maze is left to look at.
            if (leader.MazeLevel > 0) mazRefreshView();
        }
    }
    CopyFacing();
}

// True while a requested group is still awaited, which blocks the step. Once the time is up the
// wait is cancelled and false returned, so the same key press goes on to step.
bool PlayKeys::WaitingForServer() {
    if (!monWaitingForGroup()) return false;
    // Timer counts seconds since midnight. A wait begun at 86399 and checked at 1 gives 86398 with
    // the sign dropped, so midnight ends the wait instead of prolonging it.
    const float elapsed = std::fabs(vb::Timer() - Groups().PendingGroupTime);
    if (elapsed < kGroupWaitSeconds) {
        // CInt rounds, so the message can already read 5 of 5 at 4.6 seconds while the step is
        // still held.
        GameLog().qvcharMessage("Waiting for server data..." + std::to_string(vb::CInt(elapsed)) + " of 5",
                                -1);
        return true;
    }
    GameLog().qvcharMessage("Server data wait cancelled...", -1);
    monCancelGroupWait();
    return false;
}

// Moves member 0 one cell along its facing. Cells count from 1 up to the level's rows and columns,
// so on a level of 20 rows facing 1 at MazeZ 20 is the edge and gives a bump. A facing without a
// side does nothing.
void PlayKeys::Walk() {
    auto& c = Party().Member(0);
    const SideInfo* side = Side(c.Facing);
    if (side == nullptr) return;
    const auto& level = LevelAt(c.MazeLevel);
    const bool atEdge = (c.Facing == 1 && c.MazeZ >= level.rows) ||
                        (c.Facing == 2 && c.MazeX >= level.columns) || (c.Facing == 3 && c.MazeZ <= 1) ||
                        (c.Facing == 4 && c.MazeX <= 1);
    // Must run before the coordinate changes, as it is given the cell being left; at the edge
    // there is no cell beyond to walk into.
    if (!atEdge) RevealSecretDoorWalkedThrough(c.MazeX, c.MazeZ, c.MazeLevel, c.Facing);
    const bool northSouth = side->dRow != 0;
    // A reference into the leader's record: the assignment below is what moves the party, along
    // this one axis.
    auto& coordinate = northSouth ? c.MazeZ : c.MazeX;
    (northSouth ? prevStepY_ : prevStepX_) = coordinate;
    if (atEdge) {
        Bump();
        return;
    }
    coordinate = Int16(coordinate + (northSouth ? side->dRow : side->dColumn));
    Service<RendererMazeExports>().VXVMovePlayer(kForward);
}

// Starts at member 1, as member 0 is the source; UpperBound is the last index, not a count.
void PlayKeys::CopyFacing() {
    auto& party = Party();
    for (int m = 1; m <= party.UpperBound(); ++m)
        party.Member(m).Facing = party.Member(0).Facing;
}

} // namespace vx::screens
