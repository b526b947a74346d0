/*
 * Settles an arrival in the cell where the party leader stands. The cell being left is dealt with
 * first, then the other members are pulled to the leader, the cell's object and modifier lists are
 * reloaded, and the special squares are applied through one CellEntryPass. Movement() holds the
 * shared state: the lists that the square functions read, and the LastStep fields that describe
 * the previous arrival. Those fields must be compared before they are overwritten, which fixes
 * much of the order. A teleporter makes the check run once more for the destination, inside the
 * first run.
 */
#include "client/maze/cell_entry.hpp"

#include <vector>

#include "client/data/world_records_link.hpp"
#include "client/foundation/client_hooks.hpp"
#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/renderer_bridge.hpp"
#include "client/foundation/renderer_maze_exports.hpp"
#include "client/foundation/renderer_window_exports.hpp"
#include "client/foundation/settings.hpp"
#include "client/foundation/sound_services.hpp"
#include "client/maze/automap_file.hpp"
#include "client/maze/dungeon_file.hpp"
#include "client/maze/maze_object_index.hpp"
#include "client/maze/maze_state.hpp"
#include "client/maze/maze_view.hpp"
#include "client/maze/movement_common.hpp"
#include "client/maze/movement_state.hpp"
#include "client/maze/party_in_view.hpp"
#include "client/maze/perception.hpp"
#include "client/maze/vertical_moves.hpp"
#include "client/rules/active_character.hpp"
#include "client/rules/carried_characters.hpp"
#include "client/rules/death.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/monster_attack.hpp"
#include "client/rules/party_movement.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_environment.hpp"
#include "client/rules/rules_services.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

bool HasModifier(int kind) {
    return QVCheckForModifier(Int16(kind), Movement().PartyCellModifiers) >= 0;
}

// The caller tests HasModifier first: a negative index from the lookup would turn into a huge
// subscript.
std::int16_t ModifierValue(int kind) {
    const auto& modifiers = Movement().PartyCellModifiers;
    return modifiers[static_cast<std::size_t>(QVCheckForModifier(Int16(kind), modifiers))].value;
}

bool MultiplayerGame() {
    return Users().MultiplayerGame();
}

// The automap record's level raised to `level` when it is deeper and within the dungeon;
// true when it was raised. An automap file that cannot be opened is passed over.
bool RaiseAutomapRecord(int record, int level) {
    if (mazOpenAutomapFile() == 0) return false;
    // An equal level does not count as a raise. With a record of 3, level 4 writes and returns
    // true, and a second visit to level 4 returns false, which keeps the guild log entry below
    // from repeating.
    if (GetAutomapRecord(record) < level && level <= Maze().dungeon.header.levelCount) {
        PutAutomapRecord(record, Int16(level));
        return true;
    }
    return false;
}

void RunCheck(int levelArgument, int inPlace, bool nested) {
    auto& state = Movement();
    auto& party = Party();
    CharacterRecord& leader = party.Member(0);
    if (leader.MazeLevel == 0 || leader.MazeLevel > Maze().dungeon.header.levelCount || leader.DeathState > 0)
        return;
    const bool groupChanged = qvmazCheckGroupChange() != 0;
    // A PendingGroup other than -1 was left by the teleporter. LastStepGroup then keeps its older
    // value, so the group test further down can see that the destination belongs to another group.
    if (state.PendingGroup == -1) state.LastStepGroup = leader.CellGroup;
    state.PendingGroup = -1;
    qvmulUpdatePosition();
    DungeonScreen().SetCombatLabelCaption("");
    // Values from 4 up hold an index shifted by 4, so 6 updates entry 2; lower values are skipped.
    for (int i = 0; i <= party.UpperBound(); ++i)
        if (party.Member(i).CarriedCharacter >= 4)
            UpdateCarriedCharacter(party.Member(i).CarriedCharacter - 4, 0, 0);
    if (groupChanged) QVmazLookRoom();

    // A LastStepLevel below 1 names no cell to leave. Only column and row are compared, so a move
    // straight up or down plays no leaving sound. The old cell's modifiers go into local lists
    // because the party's own lists are meant for the new cell.
    if (state.LastStepLevel >= 1 &&
        (leader.MazeX != state.LastStepColumn || leader.MazeZ != state.LastStepRow)) {
        const std::int16_t cell =
            QVCurrentPosition(state.LastStepColumn, state.LastStepRow, state.LastStepLevel);
        if (cell > 0) {
            std::vector<CellModifier> left;
            std::vector<std::int32_t> ids;
            GetModifiers(state.LastStepLevel, left, ids, cell);
            const std::int16_t at = QVCheckForModifier(ModPlaySoundLeave, left);
            if (at >= 0) Service<SoundServices>().VXSPlayWave(left[static_cast<std::size_t>(at)].value);
        }
    }
    if (state.LastStepLevel != leader.MazeLevel) RaiseAutomapRecord(kAutomapDeepestEntered, leader.MazeLevel);
    // This follows the leaving sound and the depth record, which both need the old value. From
    // here on the field holds the level before the move, for the group test below.
    state.LastStepLevel = Int16(levelArgument);
    qvmulCheckIfLost();

    const std::int16_t keptMember = state.CurrentMember;
    for (int i = 1; i <= party.UpperBound(); ++i) {
        party.Member(i).MazeX = leader.MazeX;
        party.Member(i).MazeZ = leader.MazeZ;
        party.Member(i).MazeLevel = leader.MazeLevel;
    }
    const int column = leader.MazeX, row = leader.MazeZ, level = leader.MazeLevel;
    const std::int16_t cellNumber = QVCurrentPosition(Int16(column), Int16(row), Int16(level));
    // All later HasModifier tests, here and in the square functions, read these lists, so they are
    // loaded before any square is looked at.
    GetObjects(Int16(level), state.PartyCellObjects, state.PartyCellObjectIds, cellNumber);
    GetModifiers(Int16(level), state.PartyCellModifiers, state.PartyCellModifierIds, cellNumber);
    Service<RendererBridge>().VXVActivateParticlesInCell(column, row, level);

    if (HasModifier(ModEnterCity)) {
        MainPanes().SetMousePointer(11);
        DungeonPlay().ReturnToCity();
        return;
    }
    // A cell with a negative group ends the check, so of its special squares only the city exit
    // has worked by now.
    if (GetCellGroup(Int16(column), Int16(row), Int16(level)) < 0) return;
    if (level == 1 && (GetObjectIndexByClass(1, state.PartyCellObjects) >= 0 ||
                       GetObjectIndexByClass(2, state.PartyCellObjects) >= 0)) {
        QVmazTakeStairs(0);
        // A leader that walked over the stairs without taking them still stepped: its members
        // step after it as on any other cell.
        if (leader.MazeLevel == level) Users().ProcessPartyMove();
        return;
    }
    auto& lost = leader.Disoriented;
    // State 3 is the mark set at the end of this check when the leader is not lost. Reaching such
    // a cell again clears all three flags, but the message needs flag 0 or 1; flag 2 alone is
    // cleared silently.
    if (CellAt(column, row, level).words[WordState] == 3) {
        if (lost[1] == -1 || lost[0] == -1) LogMessage("You've found yourself!");
        lost[2] = lost[1] = lost[0] = 0;
        const std::string key = std::to_string(leader.UserKey);
        if (HasGameUser(key)) GameUser(key).Automap = {0, 0, 0};
        CopyPartyFields(false);
    }
    // The order of the test matters: while flag 0 is set, the record is not even tried, so a lost
    // leader neither raises it nor makes a log entry.
    if (lost[0] == 0 && RaiseAutomapRecord(kAutomapFirstArrival, level))
        Service<WorldRecordsLink>().WriteGuildLogEntry(
            0, leader.CurrentGuild,
            QuotedName(leader.Name) + " was the first to go to level " + std::to_string(level) + ".");
    if (lost[1] != -1 && lost[0] != -1 && !HasModifier(ModFog)) SenseSecretDoors();

    CellEntryPass pass;
    pass.inPlace = inPlace;
    pass.nested = nested;
    // The teleporter comes last because it moves the members, while the other squares belong to
    // the cell just entered. The member and teleporter steps use CurrentMember as their loop
    // counter and leave it past the last member, hence the restore after each.
    ApplyEntrySquares(pass);
    ApplyMemberSquares(pass);
    state.CurrentMember = keptMember;
    ApplyItemSquare(pass);
    ApplyTeleporter(pass);
    state.CurrentMember = keptMember;

    qvmulBreakUpParty();
    Users().ProcessPartyMove();
    // A pit lowers hits without handling death. Only a party of one is settled here.
    if (party.UpperBound() == 0 && party.Member(0).Hits <= 0) {
        qvcharSetDead(0, 1);
        qvcharIsDead(0);
    }
    if (pass.hurt) {
        MainPanes().RefreshStats(true, 7);
        MainPanes().UpdatePartyList();
        qvmulUpdatePosition(true);
        QVmazGetChars();
    }
    if (pass.teleported) {
        mazRefreshView();
        // The nested pass ignores teleporters, so the recursion goes one level deep at most. It
        // also reloads the cell lists, so the tests after this call see the destination's
        // modifiers.
        RunCheck(party.Member(0).MazeLevel, 0, true);
    }
    if (HasModifier(ModPlaySoundEnter))
        Service<SoundServices>().VXSPlayWave(ModifierValue(ModPlaySoundEnter));

    CharacterRecord& now = party.Member(0);
    // The second condition catches a change of level where the group number happens to be the
    // same. The entry position is zero-based with the level in the middle: column 5, level 2, row
    // 7 gives (4, 1, 6).
    if (now.CellGroup != state.LastStepGroup ||
        (now.MazeLevel != state.LastStepLevel && now.CellGroup >= 0)) {
        state.GroupEntryPos = {static_cast<float>(now.MazeX - 1), static_cast<float>(now.MazeLevel - 1),
                               static_cast<float>(now.MazeZ - 1)};
        state.GroupAreaEntered = true;
        auto& environment = Environment();
        environment.monCheckGroupInfo(now.CellGroup, state.GroupEntryPos);
        const MonsterSubGroup first = environment.MonsInfo(monGetSlotIndex(now.CellGroup, 0));
        // Only the group's first slot decides whether it attacks on entry, and the combat timer is
        // stopped for the length of that attack.
        if (first.TypeIndex != -1 && first.Hostile != 0) {
            DungeonScreen().SetCombatTimer(false);
            qvmulMonsterAttack(now.CellGroup, 1);
            DungeonScreen().SetCombatTimer(true);
        }
    }
    pass.text += state.AreaDescription;
    DungeonScreen().ClearDungeonText(1, -1);
    DungeonScreen().AddDungeonText(1, pass.text, -1, -1);
    // Stored after the group test, which needs the old level and group, and before the fall, which
    // comes last of the moves.
    state.LastStepLevel = now.MazeLevel;
    state.LastStepGroup = now.CellGroup;
    state.LastStepColumn = now.MazeX;
    state.LastStepRow = now.MazeZ;

    if (inPlace == 0) QVmazFallDown(0);
    RendererMazeExports& maze = Service<RendererMazeExports>();
    RendererWindowExports& windows = Service<RendererWindowExports>();
    // Sent on each full pass, with 0 as well as 1, so that leaving the water switches the effect
    // off again.
    if (!Settings().NoUnderwater) maze.VXVAction(3, HasModifier(ModUnderWater) ? 1 : 0);
    CharacterRecord& after = party.Member(0);
    if (MultiplayerGame()) MemberUser(0).SetGroup(after.CellGroup);
    // A lost leader gets no automap cursor, and the cell stays unmarked, so it cannot later serve
    // as a place where the party finds itself.
    if (after.Disoriented[1] != -1 && after.Disoriented[0] != -1) {
        const Point3i point = CellPoint(after.MazeX, after.MazeZ, after.MazeLevel);
        state.AutomapCursorPos = {point.x, point.y, point.z};
        windows.VXVSetAutomapCursor(-1);
        const vxv::Point3i at = RendererCell(point);
        windows.VXVSetAutomapPos(&at);
        CellAt(after.MazeX, after.MazeZ, after.MazeLevel).words[WordState] = 3;
    } else {
        windows.VXVSetAutomapCursor(0);
    }
    Environment().monShowCursor();
    Environment().monShowChest();
}

} // namespace

void QVmazCheckStep(int level, int inPlace) {
    RunReported("modMazeModule", "QVmazCheckStep", [&] { RunCheck(level, inPlace, false); });
}

} // namespace vx
