/*
 * Answers questions about a sub-group's monster objects and passes orders to them, by following
 * linked entries in the maze's object list. The search returns one object handle, and the counting
 * functions call it again from the last handle found until it answers -1. Actions, modes and
 * textures share a simpler walk that tests neither distance nor sight. Entries are linked by index
 * but known to callers by handle, so a search that resumes must first find its handle in the chain
 * again.
 */
#include "client/monsters/monster_queries.hpp"

#include <cmath>
#include <string>

#include "client/foundation/error_report.hpp"
#include "client/foundation/renderer_maze_exports.hpp"
#include "client/foundation/renderer_object_exports.hpp"
#include "client/foundation/settings.hpp"
#include "client/maze/maze_state.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/party_state.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

constexpr const char* kModule = "modVEXMORMonsters";

// Checks the sub-group too, although only the group's row is returned, so callers may index count
// and first with it directly.
const GroupMonsterObjectList& Chains(int group, int sub) {
    const auto& lists = Maze().groupMonsterObjects;
    if (group < 0 || static_cast<std::size_t>(group) >= lists.size() || sub < 0 || sub >= kSubGroups)
        vb::Raise(vb::ErrSubscript);
    return lists[static_cast<std::size_t>(group)];
}

// Entry indexes start at 1, so a link of 0 raises an error here just as one past the end does.
const MonsterObjectEntry& Entry(std::int32_t index) {
    const auto& entries = Maze().monsterObjects;
    if (index < 1 || static_cast<std::size_t>(index) >= entries.size()) vb::Raise(vb::ErrSubscript);
    return entries[static_cast<std::size_t>(index)];
}

// A chain longer than the list is a damaged (cyclic) chain: an error, never an endless walk.
void CountStep(std::size_t& steps) {
    // With a list of size 5, the sixth step raises the error. Each walk needs a counter of its
    // own, starting at 0.
    if (++steps > Maze().monsterObjects.size()) vb::Raise(vb::ErrSubscript);
}

// The walk of the action, mode and texture calls: the head always, then while fewer than
// `count` objects were handled and the next entry is above 0.
template <class Apply> void WalkChain(int group, int sub, int count, Apply&& apply) {
    // An empty chain is left alone, but otherwise the head is handled even for a count of 0. With
    // a count of 3 the walk stops after the third object, or earlier at the chain's end. The entry
    // is held by reference while apply runs, so apply must not resize the object list.
    const GroupMonsterObjectList& list = Chains(group, sub);
    if (list.count[sub] <= 0) return;
    std::int32_t e = list.first[sub];
    std::size_t steps = 0;
    for (int handled = 1;; ++handled) {
        CountStep(steps);
        const MonsterObjectEntry& entry = Entry(e);
        apply(entry.handle);
        if (handled >= count || entry.next <= 0) break;
        e = entry.next;
    }
}

float Distance(const ViewPoint& a, const std::array<float, 6>& b) {
    const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return static_cast<float>(std::sqrt(static_cast<double>(dx * dx + dy * dy + dz * dz)));
}

} // namespace

// Cells and levels count from 1 and renderer positions from 0, with the level as the middle
// coordinate: X 5, level 2 and Z 3 become (4, 1, 2).
ViewPoint PartyViewPoint() {
    const CharacterRecord& leader = Party().Member(0);
    return {static_cast<float>(leader.MazeX - 1), static_cast<float>(leader.MazeLevel - 1),
            static_cast<float>(leader.MazeZ - 1)};
}

// Takes the first object in chain order that qualifies, which need not be the closest one. Callers
// that want more than one pass the last handle back with skipStart.
std::int32_t monGetNearestMonsterID(int group, int sub, std::int32_t startObject, float range,
                                    const ViewPoint& point, bool skipStart, bool noCheck) {
    std::int32_t result = -1;
    RunReported(kModule, "monGetNearestMonsterID", [&] {
        result = -1;
        // A sub-group of -1 quietly means none; without this test Chains would raise an error for
        // it.
        if (sub == -1) return;
        const GroupMonsterObjectList& list = Chains(group, sub);
        if (list.count[sub] <= 0) return;
        std::int32_t e = list.first[sub];
        std::size_t steps = 0;
        if (startObject > 0) {
            while (e != -1 && Entry(e).handle != startObject) {
                CountStep(steps);
                e = Entry(e).next;
            }
            // A start object that is no longer in the chain sends the search back to the head.
            if (e == -1) e = list.first[sub];
        }
        // A start of -1 does not skip the head, so a counting loop can begin with -1 and keep
        // skipStart set throughout.
        if (startObject >= 0 && skipStart) {
            e = Entry(e).next;
            if (e == -1) return;
        }
        RendererObjectExports& objects = Service<RendererObjectExports>();
        RendererMazeExports& maze = Service<RendererMazeExports>();
        // An exact comparison of floats works here because the party's callers pass the value of
        // this same function, built from whole numbers.
        const bool partyView = point == PartyViewPoint();
        steps = 0;
        for (;;) {
            CountStep(steps);
            const MonsterObjectEntry& entry = Entry(e);
            if (noCheck) {
                result = entry.handle;
                return;
            }
            std::array<float, 6> location{};
            if (objects.VXVGetObjectLocation(entry.handle, location) == 0) {
                // Callers take 0 as a found object: a lost object answers "none".
                ReportError("GetNearestMonsterID -- Object not found! " + std::to_string(entry.handle));
                return;
            }
            const float d = Distance(point, location);
            // A range of exactly -1 switches the distance limit off, but the view or sight test
            // below still applies.
            const bool inRange = d <= range || range == -1.0f;
            // The party counts what its view shows, near or far: a figure behind a wall, behind
            // the party or beyond the view's depth is neither listed nor fought. Another point
            // (a companion's, another player's cell) reaches one cell through anything.
            if (partyView) {
                if ((inRange || d <= 1.0f) &&
                    maze.VXVCheckObjectInView(static_cast<std::uint32_t>(entry.handle)) != 0) {
                    result = entry.handle;
                    return;
                }
            } else {
                const vxv::Vec3 from{point[0], point[1], point[2]}, at{location[0], location[1], location[2]};
                // The distance comes first, so the line of sight is not asked for within one cell.
                if (d <= 1.0f || (maze.VXVCheckLineOfSight(from, at) != 0 && inRange)) {
                    result = entry.handle;
                    return;
                }
            }
            // An entry linked to itself ends the search like the chain's end; a longer loop is
            // stopped by CountStep.
            if (entry.next == -1 || entry.next == e) return;
            e = entry.next;
        }
    });
    return result;
}

int monGetNumMonstersInRange(int sub, float range, int companionSlot, int member) {
    int count = 0;
    RunReported(kModule, "monGetNumMonstersInRange", [&] {
        count = 0;
        const int group = Party().Member(0).CellGroup;
        ViewPoint point = PartyViewPoint();
        if (companionSlot >= 0 && member >= 0) {
            clsUserInfo& user = MemberUser(member);
            const auto found = user.Companions.find(std::to_string(companionSlot));
            // A slot with no companion counts no monsters.
            if (found == user.Companions.end()) return;
            std::array<float, 6> location{};
            Service<RendererObjectExports>().VXVGetObjectLocation(found->second.ObjectID, location);
            point = {location[0], location[1], location[2]};
        }
        std::int32_t last = -1, previous = -1;
        for (;;) {
            // Each round resumes after the last object found. If handles 11, 12 and 13 are chained
            // and 12 is out of reach, the rounds give 11, 13 and -1, a count of 2. The comparison
            // with the previous handle ends the loop should a search return the same object twice.
            const std::int32_t e = monGetNearestMonsterID(group, sub, last, range, point, true);
            if (e < 0 || e == previous) break;
            ++count;
            previous = e;
            last = e;
        }
    });
    return count;
}

int monGetNumMonstersInSight(int sub) {
    int count = 0;
    RunReported(kModule, "monGetNumMonstersInSight", [&] {
        // The maze's largest column count serves as the range, which leaves the choice mainly to
        // the view test.
        count = monGetNumMonstersInRange(sub, static_cast<float>(Maze().dungeon.header.largestColumns));
    });
    return count;
}

int monGetNearestMonsterGroup(int group) {
    int result = -1;
    RunReported(kModule, "monGetNearestMonsterGroup", [&] {
        result = -1;
        const ViewPoint point = PartyViewPoint();
        // The lowest sub-group number wins, even if a later sub-group stands closer.
        for (int sub = 0; sub <= 3; ++sub) {
            if (monGetNearestMonsterID(group, sub, 0, 1.0f, point) >= 0) {
                result = sub;
                return;
            }
        }
    });
    return result;
}

bool monSetMonsterAction(int group, int sub, int count, std::int32_t action) {
    return RunReported(kModule, "monSetMonsterAction", [&] {
        WalkChain(group, sub, count, [&](std::int32_t object) {
            Service<RendererObjectExports>().VXVMonsterAction(object, action);
            MonsterViewHooks().VXVLookAtObject(object);
        });
    });
}

bool monSetMonsterMode(int group, int sub, int count, std::int32_t mode) {
    return RunReported(kModule, "monSetMonsterMode", [&] {
        WalkChain(group, sub, count, [&](std::int32_t object) {
            Service<RendererObjectExports>().VXVSetMonsterMode(object, mode);
        });
    });
}

bool monApplyTextureToGroup(int group, int sub, int texture) {
    return RunReported(kModule, "monApplyTextureToGroup", [&] {
        // The chain's own count is the limit, so the texture is not held to a part of the
        // sub-group.
        const int count = Chains(group, sub).count[sub];
        WalkChain(group, sub, count, [&](std::int32_t object) {
            Service<RendererObjectExports>().VXVSetObjectTextureOverride(object, texture);
        });
    });
}

bool monShowBloodSplats(int particle, std::int32_t object, std::optional<int> particleCount,
                        std::optional<float> scale) {
    bool shown = false;
    RunReported(kModule, "monShowBloodSplats", [&] {
        shown = false;
        if (Settings().NoBlood) return;
        MonsterViewHooks().VXVActivateMasterParticle(particle, object, object, particleCount, scale, true);
        // Set only after the call has returned, so an error in it still answers false.
        shown = true;
    });
    return shown;
}

} // namespace vx
