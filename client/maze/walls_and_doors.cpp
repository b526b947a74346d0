/*
 * Decides whether the wall ahead lets the party through, and opens, closes and reveals doors.
 * QVmazGetAheadWall reads the wall word on the side faced and may pass the door on to
 * qvmazOpenDoor, which ProcessDoorMessage also calls for doors opened elsewhere. Opened doors are
 * kept in Movement().OpenDoors under a key made from their position, and CloseDueDoors must be
 * called repeatedly to shut them and drop their entries. A negative wall word marks a secret door
 * not yet found; walking through it turns the word positive on both sides.
 */
#include "client/maze/walls_and_doors.hpp"
#include "client/foundation/main_loop.hpp"
#include "client/foundation/renderer_maze_exports.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "client/foundation/client_hooks.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/renderer_bridge.hpp"
#include "client/foundation/sound_services.hpp"
#include "client/maze/dungeon_file.hpp"
#include "client/maze/maze_object_index.hpp"
#include "client/maze/movement_common.hpp"
#include "client/maze/movement_state.hpp"
#include "client/protocol/client_messages.hpp"
#include "client/rules/abilities.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/users_link.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

constexpr int kDoorOpenSound = 319;
constexpr int kDoorCloseSound = 320;
constexpr int kPerceptionAbility = 5;
constexpr float kDoorOpenSeconds = 2.0f;

// One decimal is enough because door positions fall on whole or half units: 4 gives "4", 4.5 gives
// "4.5".
std::string NumberText(float value) {
    char buffer[32];
    if (value == std::floor(value))
        std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(value));
    else
        std::snprintf(buffer, sizeof buffer, "%.1f", static_cast<double>(value));
    return buffer;
}

// The mid-wall offset of a renderer door direction (2 and 3 add nothing).
std::array<float, 2> MidWall(std::int32_t direction) {
    switch (direction) {
    case 0:
        return {0.0f, 0.5f};
    case 1:
        return {0.0f, -0.5f};
    case 4:
        return {0.5f, 0.0f};
    case 5:
        return {-0.5f, 0.0f};
    default:
        return {0.0f, 0.0f};
    }
}

std::array<float, 3> MidWallPoint(Point3i cell, std::int32_t direction) {
    const auto offset = MidWall(direction);
    return {static_cast<float>(cell.x) + offset[0], static_cast<float>(cell.y),
            static_cast<float>(cell.z) + offset[1]};
}

bool ClientConnected() {
    return Users().ClientConnected();
}

// Twelve bytes: x, y, z, each with its lowest byte first, as ProcessDoorMessage reads them. The
// unsigned cast lets negative coordinates shift as plain bits.
std::vector<std::uint8_t> CellBytes(Point3i cell) {
    std::vector<std::uint8_t> bytes;
    for (std::int32_t v : {cell.x, cell.y, cell.z})
        for (int b = 0; b < 4; ++b)
            bytes.push_back(static_cast<std::uint8_t>((static_cast<std::uint32_t>(v) >> (8 * b)) & 0xFF));
    return bytes;
}

const char* RelativeSide(int side, int facing) {
    if (side < 1 || side > 4 || facing < 1 || facing > 4) return "";
    static constexpr const char* kNames[] = {"ahead of you", "to your right", "behind you", "to your left"};
    // Counts quarter turns from the facing to the side. Side 1 seen when facing 2 gives -1, which
    // the added 4 turns into 3, "to your left"; without it the index would be negative.
    return kNames[((side - facing) % 4 + 4) % 4];
}

} // namespace

// Names a door by its mid-wall point, so both cells it joins give the same key: cell 3,2,4 in
// direction 0 and cell 3,2,5 in direction 1 are both "3,2,4.5".
std::string DoorKey(Point3i cell, std::int32_t direction) {
    const auto point = MidWallPoint(cell, direction);
    return NumberText(point[0]) + "," + NumberText(point[1]) + "," + NumberText(point[2]);
}

std::int16_t QVmazGetAheadWall(int index, std::optional<int> openDoors) {
    auto& state = Movement();
    // A call that comes in while another is running is answered as a closed wall, and the flag is
    // left for the outer call to clear.
    if (state.AheadWallBusy) return -1;
    state.AheadWallBusy = true;
    std::int16_t result = -1;
    try {
        const bool open = openDoors.has_value() && *openDoors != 0;
        const CharacterRecord& c = Party().Member(index);
        const int level = c.MazeLevel, column = c.MazeX, row = c.MazeZ;
        const SideInfo* side = Side(c.Facing);
        bool blockedByObject = false;
        Point3i ahead{};
        if (side != nullptr) {
            const std::int16_t word =
                CellAt(column, row, level).words[static_cast<std::size_t>(side->wallWord)];
            // The absolute value lets an unfound secret door behave as its real kind, so it can be
            // walked through.
            const WallKind& kind = WallKindAt(std::abs(word));
            const bool solid = kind.door == 0 && kind.walkThrough == 0 && word != 0;
            if (!solid) {
                const DungeonLevel& l = LevelAt(level);
                // The step would leave the level's grid. It counts as open, and the object test is
                // skipped because there is no neighbouring cell to look in.
                const bool leaves = (c.Facing == 1 && row >= l.rows) ||
                                    (c.Facing == 2 && column >= l.columns) || (c.Facing == 3 && row <= 1) ||
                                    (c.Facing == 4 && column <= 1);
                if (leaves) {
                    result = 0;
                } else {
                    const int nColumn = column + side->dColumn, nRow = row + side->dRow;
                    ahead = CellPoint(nColumn, nRow, level);
                    const std::int16_t cellNumber =
                        QVCurrentPosition(Int16(nColumn), Int16(nRow), Int16(level));
                    // An open wall is not enough: a blocking object in the next cell keeps the
                    // result at -1.
                    if (QVGetBlockingObjects(Int16(level), cellNumber) == 0)
                        result = 0;
                    else
                        blockedByObject = true;
                }
            }
            // Independent of the result, so a door swings open even when an object behind it
            // blocks the step.
            if (open && kind.door > 0 && kind.texture > 0)
                qvmazOpenDoor(side->doorDir, CellPoint(column, row, level));
        }
        if (blockedByObject && Leader().Disoriented[1] != -1)
            Service<RendererBridge>().UpdateCellGroup(BridgeCell(ahead), 3);
    } catch (const std::exception& error) {
        // A wall that cannot be read stops the step rather than letting the party through it.
        ReportRuntimeError(AsRuntimeError(error), "modMazeModule", "QVmazGetAheadWall");
        result = -1;
    }
    // Placed after the catch so that it is cleared after a reported error too; left set, it would
    // make every later call answer -1.
    state.AheadWallBusy = false;
    return result;
}

// `fromServer` marks a door somebody else opened: it is shown and recorded, but without the short
// pause and without a report back, which would otherwise echo between clients.
std::int16_t qvmazOpenDoor(std::int32_t direction, Point3i cell, bool fromServer) {
    std::int16_t result = 0;
    RunReported("modMazeModule", "qvmazOpenDoor", [&] {
        if (Leader().MazeLevel == 0) return;
        const std::string key = DoorKey(cell, direction);
        auto& doors = Movement().OpenDoors;
        // A door already open from either side is not opened again. The result is still -1, and
        // its closing time is not extended.
        const bool open =
            std::any_of(doors.begin(), doors.end(), [&](const auto& d) { return d.first == key; });
        if (!open) {
            Service<SoundServices>().VXSPlayWaveAt(kDoorOpenSound, MidWallPoint(cell, direction));
            Service<RendererMazeExports>().VXVOpenDoor(RendererCell(cell), direction, 0.5f);
            if (!fromServer) qvHalt(0.1f);
            // The time is taken after the pause, so the two seconds start once that is over.
            OpenDoor door{Int16(cell.x), Int16(cell.y), Int16(cell.z), vb::Timer(), direction};
            if (ClientConnected() && !fromServer)
                LinkToServer().Send(msg::DoorOpenedReport{{CellBytes(cell)}, direction});
            // Every opened door is recorded, sent or not, so that it closes again.
            doors.emplace_back(key, door);
        }
        result = -1;
    });
    return result;
}

void CloseDueDoors() {
    RunReported("frmDungeonMain", "timAilments_Timer", [] {
        const float now = vb::Timer();
        auto& doors = Movement().OpenDoors;
        for (auto it = doors.begin(); it != doors.end();) {
            const OpenDoor& d = it->second;
            // The timer counts seconds since midnight and starts again at 0. The absolute
            // difference makes a door opened just before midnight close soon after it instead of
            // staying open all day.
            if (std::fabs(now - d.OpenTime) > kDoorOpenSeconds) {
                Service<SoundServices>().VXSPlayWaveAt(kDoorCloseSound, {static_cast<float>(d.LocationX),
                                                                         static_cast<float>(d.LocationY),
                                                                         static_cast<float>(d.LocationZ)});
                Service<RendererMazeExports>().VXVCloseDoor(
                    vxv::Point3i{d.LocationX, d.LocationY, d.LocationZ}, d.OpenDirection, 0.5f);
                // erase returns the next entry, so the iterator advances by itself here and must
                // not be incremented as well.
                it = doors.erase(it);
            } else {
                ++it;
            }
        }
    });
}

// Checks the message before acting on it; false means it was malformed. True means it was
// accepted, even if the door was open already.
bool ProcessDoorMessage(std::span<const std::uint8_t> cellBytes, const std::string& directionText) {
    if (cellBytes.size() != 12) return false;
    std::array<std::int32_t, 3> v{};
    for (std::size_t i = 0; i < 3; ++i) {
        std::uint32_t u = 0;
        for (std::size_t b = 0; b < 4; ++b)
            u |= static_cast<std::uint32_t>(cellBytes[i * 4 + b]) << (8 * b);
        v[i] = static_cast<std::int32_t>(u);
    }
    // One or two digits and nothing else, so stoi cannot fail or overflow.
    if (directionText.empty() || directionText.size() > 2 ||
        directionText.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const int direction = std::stoi(directionText);
    // The four directions for which MidWall has an offset; others would put the door in the middle
    // of the cell.
    if (direction != 0 && direction != 1 && direction != 4 && direction != 5) return false;
    qvmazOpenDoor(direction, Point3i{v[0], v[1], v[2]}, true);
    return true;
}

std::int16_t QVmazSenseWall(int index, std::int16_t, int side) {
    std::int16_t result = 0;
    RunReported("modMazeModule", "QVmazSenseWall", [&] {
        const float ability = qvcharGetAbility(0, kPerceptionAbility, false);
        const int roll = static_cast<int>(std::floor(vb::Rnd() * 100.0f));
        // A fifth of the ability is the chance in percent: ability 60 gives 12, which beats rolls
        // 0 to 11. The ability is that of member 0; `index` supplies the facing for the message.
        if (!(ability / 5 > static_cast<float>(roll))) return;
        const int facing = Party().Member(index).Facing;
        LogMessage(std::string("PERCEPTION: You have sensed a secret door ") + RelativeSide(side, facing) +
                   ".");
        result = -1;
    });
    return result;
}

std::int16_t ProcessPortalSeal() {
    RunReported("modMazeModule", "ProcessPortalSeal", [] {
        // Starts both particles at each of the two points, four in total.
        for (const std::array<float, 3>& at :
             {std::array<float, 3>{20.0f, 29.0f, 4.0f}, std::array<float, 3>{23.0f, 29.0f, 4.0f}})
            for (const char* id : {"PORTAL", "SPORTAL"})
                Service<RendererBridge>().VXVActivateDungeonParticle(
                    at, Service<RendererBridge>().GetParticleDefIndex(id), -1.0f);
    });
    return -1;
}

void RevealSecretDoorWalkedThrough(int column, int row, int level, int side) {
    const SideInfo* wall = Side(side);
    if (wall == nullptr) return;
    auto& here = CellAt(column, row, level);
    auto& word = here.words[static_cast<std::size_t>(wall->wallWord)];
    // Zero and positive words hide nothing, so walking through them changes neither cell.
    if (word >= 0) return;
    word = static_cast<std::int16_t>(-word);
    auto& bridge = Service<RendererBridge>();
    bridge.UpdateAutomapCell(BridgeCell(CellPoint(column, row, level)), here.words);
    // The same door is stored a second time in the neighbouring cell, on its opposite side. Both
    // words must change together, or the door would stay secret when seen from there.
    auto& there = CellAt(column + wall->dColumn, row + wall->dRow, level);
    auto& back = there.words[static_cast<std::size_t>(wall->oppositeWord)];
    back = static_cast<std::int16_t>(-back);
    bridge.UpdateAutomapCell(BridgeCell(CellPoint(column + wall->dColumn, row + wall->dRow, level)),
                             there.words);
}

} // namespace vx
