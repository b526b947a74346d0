/*
 * Changes the party's level by stairs, falling or levitation, then fits the renderer's torch and
 * camera to the members. Level numbers grow downwards and level 0 is the city, so going up
 * subtracts one. Each kind of move tests the way first, changes MazeLevel on the member records,
 * and then runs QVmazCheckStep and mazRefreshView for the new place. Falling and levitating work
 * member by member and can leave the party on several levels; QVmazLeaveCharsBehind later decides
 * whether it may walk on like that. Public functions run their work inside RunReported or
 * RetryOrReport.
 */
#include "client/maze/vertical_moves.hpp"
#include "client/foundation/renderer_maze_exports.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "client/foundation/error_report.hpp"
#include "client/foundation/renderer_bridge.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/foundation/sound_services.hpp"
#include "client/maze/cell_entry.hpp"
#include "client/maze/dungeon_file.hpp"
#include "client/maze/maze_object_index.hpp"
#include "client/maze/maze_state.hpp"
#include "client/maze/maze_view.hpp"
#include "client/maze/movement_common.hpp"
#include "client/maze/movement_state.hpp"
#include "client/maze/party_in_view.hpp"
#include "client/maze/perception.hpp"
#include "client/rules/party_movement.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_environment.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/rules_tables.hpp"
#include "client/rules/stored_characters.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

constexpr std::size_t kLevitation = 3; // the status time of levitation and flight
constexpr int kFallSound = 6;
constexpr int kHurtSound = 35;

// Class values 1 and 2 both count as stairs. The kind is checked against the table first, so an
// object with kind 0 or an unknown kind is simply no stairs.
bool IsStairs(const MazeObject& object) {
    const auto& kinds = Maze().objectKinds.kinds;
    if (object.kind <= 0 || static_cast<std::size_t>(object.kind) >= kinds.size()) return false;
    const std::int16_t c = kinds[static_cast<std::size_t>(object.kind)].classValue;
    return c == 1 || c == 2;
}

bool HasStairs(const std::vector<MazeObject>& objects) {
    return GetObjectIndexByClass(2, objects) >= 0 || GetObjectIndexByClass(1, objects) >= 0;
}

// Returns a reference into the shared race table. A race outside it raises the subscript error
// rather than reading past the end.
const RaceRecord& RaceOf(const CharacterRecord& c) {
    const auto& races = RulesData().RaceTable;
    if (c.Race < 0 || static_cast<std::size_t>(c.Race) >= races.size()) vb::Raise(vb::ErrSubscript);
    return races[static_cast<std::size_t>(c.Race)];
}

double NaturalLog(double value) {
    // Written as a negated test so that NaN is refused as well as zero and negative values.
    if (!(value > 0)) vb::Raise(vb::ErrInvalidCall);
    return std::log(value);
}

// A fall's opening: the word itself selects the kind (a negative word is outside the table).
bool FallOpen(std::int16_t word) {
    if (word == 0) return true;
    const WallKind& kind = WallKindAt(word);
    return kind.door != 0 || kind.walkThrough != 0;
}

// Differs from FallOpen for negative words: here they count as open without a table lookup, while
// FallOpen hands them to WallKindAt.
bool MoveOpen(std::int16_t word) {
    if (word < 1) return true;
    const WallKind& kind = WallKindAt(word);
    return kind.door != 0 || kind.walkThrough != 0;
}

bool BlockedAt(int column, int row, int level) {
    const std::int16_t cell = QVCurrentPosition(Int16(column), Int16(row), Int16(level));
    if (cell <= 0) return true; // no cell there: outside the dungeon
    return QVGetBlockingObjects(Int16(level), cell) != 0;
}

int LevelCount() {
    return Maze().dungeon.header.levelCount;
}

} // namespace

std::int16_t QVmazTakeStairs(int index) {
    std::int16_t result = 0;
    RunReported("modMazeModule", "QVmazTakeStairs", [&] {
        const auto objects = Movement().PartyCellObjects;
        if (!HasStairs(objects)) return;
        CharacterRecord& c = Party().Member(index);
        const float facing = QVGetVXVDirectionFromQV(c.Facing);
        // Standing in the cell is not enough: the stairs' location5 must equal the member's
        // facing, converted to the renderer's direction.
        const auto stairs = std::find_if(objects.begin(), objects.end(), [&](const MazeObject& o) {
            return IsStairs(o) && o.location5 == facing;
        });
        if (stairs == objects.end()) return;
        // Level 1 leads out to the city. The level is set to 0 before the return starts, and the
        // dungeon steps below are skipped.
        if (c.MazeLevel == 1) {
            c.MazeLevel = 0;
            MainPanes().SetMousePointer(11);
            DungeonPlay().ReturnToCity();
            result = -1;
            return;
        }
        c.MazeLevel = Int16(c.MazeLevel - 1);
        // The level is already the upper one but column and row are still the old ones, so the
        // cell updated is the one straight above the stairs.
        if (Leader().Disoriented[1] != -1)
            Service<RendererBridge>().UpdateCellGroup(BridgeCell(CellPoint(c.MazeX, c.MazeZ, c.MazeLevel)),
                                                      3);
        // Stairs lead forward as well as up: the climber arrives one cell further in the direction
        // faced. Moving this above the cell update would change which cell is updated.
        if (const SideInfo* side = Side(c.Facing)) {
            c.MazeX = Int16(c.MazeX + side->dColumn);
            c.MazeZ = Int16(c.MazeZ + side->dRow);
        }
        QVmazCheckStep(c.MazeLevel, 0);
        mazValidateLevel(index);
        mazRefreshView();
        result = -1;
    });
    return result;
}

std::int16_t QVmazFallDown(int) {
    RunReported("modMazeModule", "QVmazFallDown", [] {
        auto& party = Party();
        const CharacterRecord& leader = party.Member(0);
        // Copied out because `leader` refers to the live record, whose level changes during the
        // fall; the renderer loop at the end still needs the starting level.
        const int start = leader.MazeLevel;
        const int column = leader.MazeX, row = leader.MazeZ;
        if (!FallOpen(CellAt(column, row, start).words[WordFloor])) return;
        // The level directly below must exist and be free of blocking objects. Deeper levels are
        // tested for their floors alone.
        if (start + 1 > LevelCount() || BlockedAt(column, row, start + 1)) return;
        int depth = 0;
        // Counts open floors down to the first closed one. From level 2 with open floors on 2 and
        // 3 and a closed one on 4, the loop stops at i = 2, so depth is 2 and the landing level 4.
        // The floor at the start is known to be open, so depth is at least 1.
        for (int i = 0;; ++i) {
            const int level = start + i;
            if (level > LevelCount()) return; // the fall would leave the dungeon: nothing happens
            if (!FallOpen(CellAt(column, row, level).words[WordFloor])) {
                depth = i;
                break;
            }
        }
        bool leaderMoved = false;
        std::vector<MazeObject> below;
        std::vector<std::int32_t> ids;
        if (depth == 1) {
            GetObjects(Int16(start + 1), below, ids,
                       QVCurrentPosition(Int16(column), Int16(row), Int16(start + 1)));
        }
        // Stairs one level down turn the fall into a descent: the whole party moves together,
        // without damage or questions.
        if (depth == 1 && HasStairs(below)) {
            for (int i = 0; i <= party.UpperBound(); ++i)
                party.Member(i).MazeLevel = Int16(party.Member(i).MazeLevel + 1);
            leaderMoved = true;
        } else {
            bool answeredYes = false;
            for (int i = 0; i <= party.UpperBound(); ++i) {
                CharacterRecord& m = party.Member(i);
                const float levitation = m.Conditions[kLevitation];
                // Levitation holds a member for n levels. With levitation 3, n is 2: a depth of 2
                // leaves the member hovering, a depth of 4 makes it fall. At 1 or less it falls
                // from any depth.
                int n = vb::CInt(levitation - 1.0f);
                if (n < 0) n = 0;
                const bool falls = levitation > 1 ? depth > n : true;
                bool follows = false;
                // The question goes to a hovering member whose leader is now on another level. The
                // leader is handled first, at i = 0, so its new level is already known here. Once
                // somebody has said yes, nobody else is asked.
                if (levitation > 1 && !falls && party.UpperBound() > 0 && !answeredYes &&
                    m.MazeLevel != party.Member(0).MazeLevel && i > 0) {
                    const int answer =
                        AskMessageBox(QuotedName(TrimmedName(m.Name)) +
                                          ", your party leader has fallen.  Do you wish to follow?",
                                      52, "Follow Leader?");
                    // 6 is the message box's Yes.
                    if (answer == 6) {
                        follows = true;
                        answeredYes = true;
                    }
                }
                if (!falls && !follows) continue;
                // After a yes, those who move from here on land on the leader's level, whatever
                // their own levitation would have given.
                if (answeredYes && i > 0)
                    m.MazeLevel = party.Member(0).MazeLevel;
                else
                    m.MazeLevel = Int16(m.MazeLevel + std::abs(depth - n));
                Service<SoundServices>().VXSPlayWaveObject(kFallSound, m.Sex != 0 ? 1 : 0);
                m.CellGroup = GetCellGroup(m.MazeX, m.MazeZ, m.MazeLevel);
                if (i == 0) leaderMoved = true;
                // Any levitation above 0 spares the damage, even a value too low to prevent the
                // fall.
                if (levitation > 0) continue;
                // Grows with the square of the depth: 5.25 for one level, 21 for two, 47.25 for
                // three.
                const double spread = static_cast<double>(depth) / 2.0 * depth * 10.5;
                const double rolled = std::floor(static_cast<double>(vb::Rnd()) * spread);
                // The 5 is added after the scaling, so a roll of 0 still costs 5 hits. With depth
                // 2, Field60 at 6 and a roll of 10, it is 10 * ln 8 + 5 = 25.8, rounded to 26.
                const int damage = vb::CInt(rolled * NaturalLog(RaceOf(m).Field60 + 2.0) + 5);
                m.Hits = Int16(m.Hits - damage);
                if (i == party.ActiveCharacter) {
                    Service<SoundServices>().VXSPlayWaveObject(kHurtSound, m.Sex != 0 ? 1 : 0);
                    LogMessage("You have fallen from above for " + std::to_string(damage) + " hits.");
                    // The panel is refreshed for the active character; another member gets a
                    // message if it lies on the leader's level.
                    MainPanes().RefreshStats(true, 7);
                } else if (m.MazeLevel == party.Member(0).MazeLevel) {
                    LogMessage(QuotedName(m.Name) + " has fallen from above for " + std::to_string(damage) +
                               " hits.");
                }
            }
        }
        // Runs even when the leader hovered and stayed, unlike the renderer and step calls after
        // it.
        qvmulBreakUpParty();
        if (!leaderMoved) return;
        // The renderer moves one level at a time: a leader who went from level 2 to 4 needs two
        // calls.
        for (int l = start; l < party.Member(0).MazeLevel; ++l)
            Service<RendererMazeExports>().VXVMovePlayer(9);
        QVmazCheckStep(party.Member(0).MazeLevel, 0);
        mazRefreshView();
    });
    return 0;
}

std::int16_t QVProcessMoveUpDown(int key) {
    if (key != kKeyDown && key != kKeyUp) return 0;
    RetryOrReport("modMazeModule", "QVProcessMoveUpDown", [&] {
        const bool down = key == kKeyDown;
        Service<RendererBridge>().SetCameraView();
        auto& party = Party();
        const CharacterRecord& leader = party.Member(0);
        const DungeonCell& cell = CellAt(leader.MazeX, leader.MazeZ, leader.MazeLevel);
        // Down tests the floor of the leader's cell, up its ceiling; the leader's cell decides for
        // the whole party.
        const bool open = MoveOpen(cell.words[down ? WordFloor : WordCeiling]);
        const int target = leader.MazeLevel + (down ? 1 : -1);
        // Level 0 is the city, not a cell above level 1: the ceiling there stays closed.
        if (!open || target < 1 || BlockedAt(leader.MazeX, leader.MazeZ, target)) {
            LogMessage(down ? "The floor or an object is blocking the way!"
                            : "The ceiling or an object is blocking the way!");
            return;
        }
        // Decided for everyone before anybody moves, since the combat rule below needs the total.
        // The threshold is the same as for hovering in QVmazFallDown.
        std::vector<bool> can;
        for (int i = 0; i <= party.UpperBound(); ++i)
            can.push_back(party.Member(i).Conditions[kLevitation] > 1);
        const auto able = std::count(can.begin(), can.end(), true);
        if (able == 0) {
            LogMessage("Nobody in the party has the ability to go up or down!");
            return;
        }
        // Monsters in the leader's cell group stop the move when somebody would have to stay
        // behind. A party that can levitate as a whole may leave them.
        if (able < static_cast<long>(can.size()) && Environment().monNumMonsters(leader.CellGroup) > 0) {
            LogMessage("Not all party members can follow!  You cannot leave them in combat!");
            return;
        }
        bool leaderMoved = false;
        for (int i = 0; i <= party.UpperBound(); ++i) {
            // Members without levitation keep their level, so the party can end up split, even
            // with the leader left below or above.
            if (!can[static_cast<std::size_t>(i)]) continue;
            CharacterRecord& m = party.Member(i);
            m.MazeLevel = Int16(m.MazeLevel + (down ? 1 : -1));
            // The cell group depends on the level and must be worked out after the change.
            m.CellGroup = GetCellGroup(m.MazeX, m.MazeZ, m.MazeLevel);
            if (i == 0) leaderMoved = true;
        }
        if (QVmulCheckGroupChange(0) != -1) qvmulBreakUpParty();
        if (!leaderMoved) return;
        Service<RendererMazeExports>().VXVMovePlayer(down ? 9 : 8);
        QVmazCheckStep(party.Member(0).MazeLevel, 0);
        mazValidateLevel(0);
        mazRefreshView();
    });
    return 0;
}

std::int16_t QVmazLeaveCharsBehind() {
    std::int16_t result = 0;
    RunReported("modMazeModule", "QVmazLeaveCharsBehind", [&] {
        auto& party = Party();
        const CharacterRecord& leader = party.Member(0);
        bool split = false;
        for (int i = 1; i <= party.UpperBound(); ++i)
            split = split || party.Member(i).MazeLevel != leader.MazeLevel;
        if (!split) {
            result = -1;
            return;
        }
        const std::string message =
            "One or more characters is incapable of following one or more party members!";
        auto& environment = Environment();
        const int group = leader.CellGroup;
        // Combat counts when the group has monsters and the one in its first slot has Hostile
        // equal to 1. The count is tested first, so the slot is not looked up for an empty group.
        if (environment.monNumMonsters(group) > 0 &&
            environment.MonsInfo(monGetSlotIndex(group, 0)).Hostile == 1) {
            AskMessageBox(message + "  You cannot leave them in combat!", 48, "Break up Party");
            return;
        }
        // 7 is No: the result stays 0 and the party must remain where it is.
        if (AskMessageBox(message + "  Do you wish to break up the party?", 52, "Break Up Party") == 7)
            return;
        int i = 1;
        // Unloading shortens the party and the next member slides into place i, so i advances for
        // members who stay. With members 0 to 3, unloading 1 makes the former 2 the new 1; `m`
        // must not be used after that.
        while (i <= party.UpperBound()) {
            CharacterRecord& m = party.Member(i);
            if (m.MazeLevel == party.Member(0).MazeLevel) {
                ++i;
                continue;
            }
            LogMessage(QuotedName(m.Name) + " has disappeared from view!");
            const int before = party.UpperBound();
            qvcharUnload(i);
            if (party.UpperBound() == before) ++i; // not saved (reported): stays in the party
        }
        result = -1;
    });
    return result;
}

std::int16_t QVSetCharSight(int index) {
    std::int16_t result = 0;
    RetryOrReport("modMazeModule", "QVSetCharSight", [&] {
        if (!MazeViewStarted()) return;
        RendererMazeExports& view = Service<RendererMazeExports>();
        auto& party = Party();
        int sight = 0;
        if (party.UpperBound() > 0) {
            // The best light in the party sets the torch for everyone, while the sensitivity below
            // comes from the race of member `index`.
            for (int i = 0; i <= party.UpperBound(); ++i)
                sight = std::max<int>(sight, party.Member(i).LightLevel);
        } else {
            sight = party.Member(0).LightLevel;
        }
        // An ability of 5 gives 1.5, one of 0 gives 1.
        const float sensitivity = RaceOf(party.Member(index)).Ability[8] / 10.0f + 1.0f;
        view.VXVSetTorchRange(sight);
        std::array<float, 3> colour{1.4f, 1.35f, 1.25f};
        // Up to sight 3 the base colour stands. Above that it is scaled: sight 4 halves it, 5
        // leaves it unchanged, 6 multiplies by 1.5, where red and green reach the cap of 2 and
        // blue becomes 1.875.
        for (float& c : colour) {
            if (sight > 3) c *= static_cast<float>(sight - 3) / 2.0f;
            if (c > 2) c = 2;
        }
        view.VXVSetTorchColor(colour);
        view.VXVSetLightSensitivity(sensitivity);
        result = -1;
    });
    return result;
}

std::int16_t QVSetHeightOffset(int index) {
    std::int16_t result = 0;
    RunReported("modMazeModule", "QVSetHeightOffset", [&] {
        if (!Service<RendererBridge>().DungeonRegistered()) return;
        const CharacterRecord& m = Party().Member(index);
        // A Field60 of 20 gives a height of 1.8.
        const float height = static_cast<float>(RaceOf(m).Field60) * 0.1f - 0.2f;
        // The camera belongs to the active character; for another member nothing is set, yet the
        // result is still -1.
        if (index == Party().ActiveCharacter)
            Service<RendererMazeExports>().VXVSetCameraHeightOverride(
                height, m.Conditions[kLevitation] == 0 ? 0.0f : 0.025f);
        result = -1;
    });
    return result;
}

} // namespace vx
