/*
 * Moves the party by changing the maze position of its leader, entry 0, and then settles what the
 * destination does to it. Teleport works out the new place from typed coordinates, or finds it
 * already stored for a follower, refuses anti-teleport cells, and ends in a move, a fall, a
 * collision or solid rock. The deaths run through PartyDeath or HandleDeathsOfLeader. For a party
 * of several players, SendLeaderTeleport sends the leader's place as six bytes, and
 * ProcessLeaderTeleport stores such a place before running the same rules with the old place as
 * fallback.
 */
#include "client/spells/teleport_moves.hpp"
#include "client/foundation/renderer_maze_exports.hpp"

#include <cstdlib>

#include "client/foundation/client_hooks.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/sound_services.hpp"
#include "client/foundation/utilities.hpp"
#include "client/maze/cell_entry.hpp"
#include "client/maze/dungeon_file.hpp"
#include "client/maze/maze_object_index.hpp"
#include "client/maze/maze_state.hpp"
#include "client/maze/maze_view.hpp"
#include "client/maze/movement_common.hpp"
#include "client/maze/movement_state.hpp"
#include "client/maze/party_in_view.hpp"
#include "client/maze/perception.hpp"
#include "client/protocol/client_messages.hpp"
#include "client/rules/death.hpp"
#include "client/rules/party_movement.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rules_services.hpp"
#include "platform/vbrt/strings.hpp"

namespace vx {
namespace {

constexpr int kNoTeleport = 9; // the anti-teleport cell modifier kind
constexpr int kTeleportSound = 29;
const std::string Q = "\"";

// Brings a value outside 1..count back into it, as if the level wrapped around.
int Wrap(int value, int count) {
    // With a count of 30, 31 becomes 1 and 0 becomes 30. The remainder of a negative number is
    // negative in C++, hence the added count: for 0, -1 turns into 29 and then 30. A count of 0 or
    // less returns the value unchanged, which avoids dividing by zero.
    if (count <= 0 || (value >= 1 && value <= count)) return value;
    const int rest = (value - 1) % count;
    return (rest < 0 ? rest + count : rest) + 1;
}

// The party's name in a death message: "You" for one, the leader's name for several.
std::string Subject(const std::string& own, const std::string& quoted) {
    auto& party = Party();
    if (party.UpperBound() > 0) return Q + vb::RTrim(party.Member(0).Name) + Q + quoted;
    return own;
}

// Runs the death of entry 0 again while others remain; bounded, so that death rules which
// leave a dead member in the party cannot keep the loop going.
void HandleDeathsOfLeader() {
    // With three members rounds is 3, so at most four passes run even if nobody leaves the party.
    const int rounds = Party().UpperBound() + 1;
    int done = 0;
    do {
        qvcharIsDead(0);
        ++done;
    } while (Party().UpperBound() > 0 && done <= rounds);
}

// A place outside the dungeon counts as having no anti-teleport, so the modifiers are looked up
// only for a real cell; such a place is dealt with later as a fall or as rock.
bool HasNoTeleport(int column, int row, int level) {
    if (!InsideDungeon(column, row, level)) return false;
    std::vector<CellModifier> modifiers;
    std::vector<std::int32_t> ids;
    const auto lv = Int16(level);
    GetModifiers(lv, modifiers, ids, QVCurrentPosition(Int16(column), Int16(row), lv));
    return QVCheckForModifier(kNoTeleport, modifiers) >= 0;
}

void PutBack(CharacterRecord& leader, const PartyPlace& place) {
    leader.MazeX = place.column;
    leader.MazeZ = place.row;
    leader.MazeLevel = place.level;
}

// The steps depend on their order: the start is saved before any field changes, refusals come
// before deaths, and the cell is examined only once column, row and level are final. A follower's
// leader record already holds the destination on entry, so the coordinates are not parsed for
// REMOTETP.
std::int16_t Teleport(const std::string& kind, const std::string& coordinates, const SpellReach& reach,
                      const PartyPlace* followerOrigin) {
    if (coordinates.empty()) return kTeleportNothing;
    auto& party = Party();
    auto& leader = party.Member(0);
    const bool remote = vb::SameText(kind, "REMOTETP");
    const bool editor = kind == "EDITTELEPORT";
    const bool spell = kind == "TELEPORT" || kind == "DISPLACEMENT";
    PartyPlace saved{leader.MazeX, leader.MazeZ, leader.MazeLevel};
    int x = 0, y = 0, z = 0;
    int column = leader.MazeX, row = leader.MazeZ;
    if (!remote) {
        auto& movement = Movement();
        // Group and level are recorded before the move, because QVmazCheckStep is later given the
        // level the party came from.
        movement.PendingGroup = leader.CellGroup;
        movement.LastStepLevel = leader.MazeLevel;
        const MazeCoords typed = QVGetCoords(coordinates);
        x = typed.X;
        y = typed.Y;
        z = typed.Z;
        if (x == 0 && y == 0 && z == 0) return kTeleportNothing;
        if (spell) {
            // Each axis is limited in both directions: with a Right reach of 3, x may be -3 to 3.
            // An axis left at 0 is not tested.
            if ((x != 0 && std::abs(x) > reach.Right) || (y != 0 && std::abs(y) > reach.Forward) ||
                (z != 0 && std::abs(z) > reach.Down)) {
                LogMessage("The passed coords of '" + coordinates +
                           "' are out of the power level of this spell.  Try a closer location...");
                return kTeleportNothing;
            }
            // Spell coordinates are relative to the party: x is to the right, y is forward. From
            // column 10, row 10, an entry of x 1 and y 2 leads to 11,12 for facing 1, 12,9 for
            // facing 2, 9,8 for facing 3 and 8,11 for facing 4.
            switch (leader.Facing) {
            case 1:
                column += x, row += y;
                break;
            case 2:
                column += y, row -= x;
                break;
            case 3:
                column -= x, row -= y;
                break;
            case 4:
                column -= y, row += x;
                break;
            default:
                break;
            }
        } else if (editor) {
            const auto& here = LevelAt(leader.MazeLevel);
            // The editor gives absolute positions, so one beyond the level is refused here and not
            // wrapped.
            if (x < 0 || y < 0 || x > here.columns || y > here.rows) return kTeleportNothing;
            column = x;
            row = y;
        }
    } else if (followerOrigin) {
        // The leader record already contains the target, so the place to return to must come from
        // the caller.
        saved = *followerOrigin;
    }

    const auto& here = LevelAt(leader.MazeLevel);
    // Wrapping uses the size of the level the leader is on now, before the level itself changes.
    leader.MazeX = Int16(Wrap(column, here.columns));
    leader.MazeZ = Int16(Wrap(row, here.rows));
    Service<SoundServices>().VXSPlayWaveObject(kTeleportSound);

    const int levelCount = Maze().dungeon.header.levelCount;
    if ((kind == "TELEPORT" || editor) && z != 0) {
        // For the spell z is a step, for the editor a level number. From level 2, a step of -3
        // gives -1, which is not validated but raised to 0 and ends as the fall below. A level
        // past the last one is kept and left to the cell test.
        const int level = editor ? z : leader.MazeLevel + z;
        if (editor && (level < 1 || level > levelCount)) {
            // A bad level leaves the party where it was, column and row included.
            PutBack(leader, saved);
            return kTeleportNothing;
        }
        leader.MazeLevel = Int16(level);
        if (level >= 1 && level <= levelCount) mazValidateLevel(0);
        if (leader.MazeLevel < 0) leader.MazeLevel = 0;
    }

    if (!editor && HasNoTeleport(leader.MazeX, leader.MazeZ, leader.MazeLevel)) {
        LogMessage("Anti-teleport at the destination!");
        // Without an origin a remote teleport has no earlier place to restore, as saved then
        // equals the destination. The level is validated again because the leader may be back on
        // another one.
        if (!remote || followerOrigin) PutBack(leader, saved);
        mazValidateLevel(0);
        return kTeleportNothing;
    }

    if (leader.MazeLevel < 1) {
        const std::string text =
            party.UpperBound() > 0
                ? "The party has teleported hundreds of feet above the city and fallen to their deaths!"
                : "You have teleported hundreds of feet above the city and fallen to your death!";
        leader.MazeLevel = 0;
        AskMessageBox(text, 48, "Teleport");
        // Everyone is marked dead before the first death is processed, unlike PartyDeath, which
        // marks entry 0 anew on each pass.
        for (int i = 0; i <= party.UpperBound(); ++i)
            qvcharSetDead(i, kDeathDead);
        HandleDeathsOfLeader();
        return kTeleportPartyDied;
    }

    const int column2 = leader.MazeX, row2 = leader.MazeZ, level2 = leader.MazeLevel;
    const bool inside = InsideDungeon(column2, row2, level2);
    // Index 0 stands for no cell. It makes the destination count as rock, and it keeps the
    // position functions from being asked about a place outside the dungeon.
    const std::int32_t cellIndex =
        inside ? QVCurrentDataPosition(Int16(column2), Int16(row2), Int16(level2)) : 0;
    const bool free =
        inside && cellIndex > 0 && Maze().dungeon.cells[static_cast<std::size_t>(cellIndex)].rock == 0;
    if (free) {
        const auto cellNumber = QVCurrentPosition(Int16(column2), Int16(row2), Int16(level2));
        // A cell without rock can still hold a blocking object. The view and the cell group are
        // brought to that cell before PartyDeath, so the party dies at the destination and not at
        // its starting point.
        if (QVGetBlockingObjects(Int16(level2), cellNumber) != 0) {
            Service<RendererMazeExports>().VXVAction(1, 1);
            QVUpdateVXVPosition(column2, level2, row2, leader.Facing);
            LogMessage(Subject("You teleported into a solid object!", " teleported into a solid object!"));
            leader.CellGroup = GetCellGroup(Int16(column2), Int16(row2), Int16(level2));
            PartyDeath(kDeathDead);
            return kTeleportPartyDied;
        }
        Service<RendererMazeExports>().VXVAction(1, 1);
        QVUpdateVXVPosition(column2, level2, row2, leader.Facing, true);
        QVmazCheckStep(Movement().LastStepLevel, 0);
        mazRefreshView();
        return kTeleportMoved;
    }
    LogMessage(Subject("You teleported into solid rock!", " teleported into solid rock!"));
    // Only an existing cell has its state changed; a destination outside the dungeon writes
    // nothing.
    if (cellIndex > 0) Maze().dungeon.cells[static_cast<std::size_t>(cellIndex)].words[WordState] = 3;
    leader.CellGroup = GetCellGroup(Int16(column2), Int16(row2), Int16(level2));
    PartyDeath(kDeathRock);
    return kTeleportPartyDied;
}

} // namespace

// Turns an exception into an error report and kTeleportNothing, so callers get the same result as
// for a refused teleport.
std::int16_t qvcharTeleport(const std::string& kind, const std::string& coordinates, const SpellReach& reach,
                            const PartyPlace* followerOrigin) {
    try {
        return Teleport(kind, coordinates, reach, followerOrigin);
    } catch (const std::exception& error) {
        ReportError(ErrorReportText(AsRuntimeError(error).description(), "modMainModule2", "qvcharTeleport"));
    }
    return kTeleportNothing;
}

// Updates the position first, while the party is still whole, then kills entry 0 repeatedly as the
// others move up. If three members leave one by one, the loop runs twice and stops with one left,
// whose death the two calls after it carry out. The bound on the passes ends the loop even if
// nobody leaves.
void PartyDeath(int deadState) {
    qvmulUpdatePosition();
    const int rounds = Party().UpperBound() + 1;
    int done = 0;
    do {
        qvcharSetDead(0, deadState);
        qvcharIsDead(0);
        ++done;
    } while (Party().UpperBound() > 0 && done <= rounds);
    qvcharSetDead(0, deadState);
    qvcharIsDead(0);
}

std::optional<PartyPlace> PartyPlaceFromBytes(const std::vector<std::uint8_t>& bytes) {
    // Exactly three 16-bit values are accepted, which keeps the reads below in range. The low byte
    // comes first and the cast restores the sign: FF FF is read as -1.
    if (bytes.size() != 6) return std::nullopt;
    const auto integerAt = [&](std::size_t at) {
        return static_cast<std::int16_t>(bytes[at] | (bytes[at + 1] << 8));
    };
    return PartyPlace{integerAt(0), integerAt(2), integerAt(4)};
}

// The inverse of PartyPlaceFromBytes, in the same order of column, row and level: 300 is written
// as 2C 01. Going through the unsigned type gives negative values their two's complement bytes.
std::vector<std::uint8_t> PartyPlaceBytes(const PartyPlace& place) {
    std::vector<std::uint8_t> bytes;
    for (const std::int16_t value : {place.column, place.row, place.level}) {
        const auto u = static_cast<std::uint16_t>(value);
        bytes.push_back(static_cast<std::uint8_t>(u & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    return bytes;
}

// Reads the leader's record at the moment of the call, so it has to follow the move it announces.
void SendLeaderTeleport() {
    const auto& leader = Party().Member(0);
    LinkToServer().Send(
        msg::LeaderTeleported{{PartyPlaceBytes({leader.MazeX, leader.MazeZ, leader.MazeLevel})}});
}

// Accepts the message only in a party of two or more, from its known leader, and never on the
// leader's own client. True means the message was acted on, even if the teleport was then refused
// or killed the party.
bool ProcessLeaderTeleport(const std::string& senderKey, const std::vector<std::uint8_t>& position) {
    auto& party = Party();
    const auto& info = party.PartyInfo;
    const std::string own = std::to_string(Users().OwnConnectionId());
    if (info.Members().size() < 2 || info.Leader == own || info.Leader.empty() || senderKey != info.Leader)
        return false;
    const std::optional<PartyPlace> place = PartyPlaceFromBytes(position);
    // The received place is checked before it reaches the leader record, since Teleport uses that
    // record's level to look up the level size.
    if (!place || !InsideDungeon(place->column, place->row, place->level)) return false;
    const PartyPlace target = *place;

    LogMessage("Party Leader has teleported the party!");
    auto& leader = party.Member(0);
    // Must be taken before PutBack overwrites the record with the target; an anti-teleport cell
    // sends the follower back here.
    const PartyPlace origin{leader.MazeX, leader.MazeZ, leader.MazeLevel};
    PutBack(leader, target);
    // The coordinates are not read for this kind, but they must not be empty, or Teleport would
    // return before doing anything.
    if (qvcharTeleport("REMOTETP", " ", SpellReach{}, &origin) == kTeleportPartyDied)
        LogMessage("The idiot party leader just teleported the party into an object, or solid rock!!!");
    return true;
}

} // namespace vx
