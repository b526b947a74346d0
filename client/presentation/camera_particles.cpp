// Placing the camera, turning it toward objects and monsters, and starting particle effects.
#include "client/data/game_tables.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/renderer_effect_exports.hpp"
#include "client/foundation/renderer_maze_exports.hpp"
#include "client/foundation/renderer_object_exports.hpp"
#include "client/foundation/settings.hpp"
#include "client/maze/dungeon_file.hpp"
#include "client/presentation/monster_group_services.hpp"
#include "client/presentation/view_bridge.hpp"
#include "client/protocol/client_messages.hpp"
#include "client/rules/party_state.hpp"
#include "platform/vbrt/conversions.hpp"

#include "platform/vbrt/clock_random.hpp"
#include <cmath>
#include <cstring>

namespace vx {
namespace {

// The first party character, or null for an empty party. The pointer leads into the party's own
// list, so fetch it anew rather than keeping it.
const CharacterRecord* Leader() {
    const auto& party = Party().PartyCharacters;
    return party.empty() ? nullptr : &party.front();
}

// The leader's cell in renderer units: (column - 1, level - 1, row - 1).
vxv::Vec3 LeaderCell() {
    // A leader at column 5, level 2, row 7 gives (4, 1, 6). An empty party gives a default vector.
    const CharacterRecord* leader = Leader();
    if (!leader) return {};
    return vxv::Vec3{static_cast<float>(leader->MazeX - 1), static_cast<float>(leader->MazeLevel - 1),
                     static_cast<float>(leader->MazeZ - 1)};
}

float LeaderHeading() {
    const CharacterRecord* leader = Leader();
    return leader ? QVGetVXVDirectionFromQV(leader->Facing) : 0.0f;
}

bool SameCell(const vxv::Vec3& a, const vxv::Vec3& b) {
    // Rounding places each cell's centre on a whole number: 2.6 and 3.4 both count as 3, while 3.4
    // and 3.6 are in different cells.
    return std::nearbyint(a.x) == std::nearbyint(b.x) && std::nearbyint(a.y) == std::nearbyint(b.y) &&
           std::nearbyint(a.z) == std::nearbyint(b.z);
}

vxv::Vec3 ObjectPosition(std::int32_t object) {
    // The renderer fills six floats, of which the first three are the position.
    std::array<float, 6> at{};
    Service<RendererObjectExports>().VXVGetObjectLocation(object, at);
    return vxv::Vec3{at[0], at[1], at[2]};
}

std::vector<std::uint8_t> PositionBytes(const std::optional<vxv::Vec3>& position) {
    // Three floats in 12 bytes. An absent position is sent as zeros, so it looks the same as the
    // origin.
    std::vector<std::uint8_t> bytes(12, 0);
    if (position) std::memcpy(bytes.data(), &*position, 12);
    return bytes;
}

} // namespace

// Steps, not a proportion: 1.9 gives 1, 2.0 gives 4, 5.9 gives 6, and anything from 6 up gives 10.
float BloodScaleFactor(float scale) {
    if (scale < 2.0f) return 1.0f;
    if (scale < 4.0f) return 4.0f;
    if (scale < 6.0f) return 6.0f;
    return 10.0f;
}

// Each argument left out falls back by itself: the place to the leader's cell, the heading to the
// leader's facing, and the other angles to 0. Returns true once the renderer has been given the
// camera.
bool SetCameraView(const CameraViewArgs& args) {
    bool placed = false;
    RetryOrReport("modVXVModule", "modVXVModule:SetCameraView!", [&] {
        if (!Flags().RendererStarted) return;
        const vxv::Vec3 cell = LeaderCell();
        // A reference, so the new view is also stored in the bridge, where VXVLookAtObject reads
        // it as its starting point.
        vxv::Location& camera = ViewBridge().CameraView;
        camera = vxv::Location{args.x.value_or(cell.x),
                               args.y.value_or(cell.y),
                               args.z.value_or(cell.z),
                               args.pitch.value_or(0.0f),
                               args.heading.value_or(LeaderHeading()),
                               args.sixth.value_or(0.0f)};
        Service<RendererMazeExports>().VXVSetCameraPos(camera);
        placed = true;
    });
    return placed;
}

bool VXVLookAtObject(std::uint32_t object, std::optional<float> heading) {
    bool result = false;
    RetryOrReport("modVXVModule", "modVXVModule:VXVLookAtObject", [&] {
        // Cleared inside the body too, so that if the body is run again it does not return a
        // result left from the earlier run.
        result = false;
        if (!Flags().RendererStarted || Settings().NoAutolook) return;
        RendererObjectExports& objects = Service<RendererObjectExports>();
        RendererMazeExports& maze = Service<RendererMazeExports>();
        vxv::Location centre;
        objects.VXVGetObjectCenterLocation(object, centre);
        const vxv::Location& camera = ViewBridge().CameraView;
        const vxv::Vec3 c{centre.x, centre.y, centre.z};
        const vxv::Vec3 p{camera.x, camera.y, camera.z};
        // Line of sight is asked for only between different cells. An answer of 0 means the object
        // is hidden, and the function returns false.
        if (!SameCell(c, p) && maze.VXVCheckLineOfSight(p, c) == 0) return;
        const vxv::Vec3 d = maze.VXVLocToLook(camera);
        const vxv::Vec3 v{c.x - p.x, c.y - p.y, c.z - p.z};
        const float a = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        const float b = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        const float dot = d.x * v.x + d.y * v.y + d.z * v.z;
        // Set before the angle test: true says the object could be seen, not that the camera
        // turned.
        result = true;
        // 44 degrees or more off the view direction: the camera stays.
        if (a * b * 0.7193398f >= dot) return;
        // Aims from the leader's cell along the line from camera to object. The result stays in
        // this local and is not written to CameraView.
        vxv::Location look = maze.VXVLookToLoc(LeaderCell(), v);
        look.pitch = -look.pitch;
        // Limits the tilt to 0.2 either way: 0.5 becomes 0.2 and -0.35 becomes -0.2.
        if (std::fabs(look.pitch) > 0.2f) look.pitch = look.pitch > 0 ? 0.2f : -0.2f;
        // A given heading replaces just the yaw; the tilt toward the object stays.
        if (heading) look.yaw = *heading;
        maze.VXVSetCameraPos(look);
    });
    return result;
}

// False means automatic looking is switched off. True is returned even when the subgroup is empty,
// has no object yet, or its object is out of sight.
bool VXVLookAtMonster(int group, int subGroup) {
    if (Settings().NoAutolook) return false;
    ViewBridgeServices& services = BridgeServices();
    if (MonsterGroups().SubGroupCount(group, subGroup) > 0) {
        const std::int32_t first = services.SubGroupFirstObject(group, subGroup);
        if (first > 0) VXVLookAtObject(static_cast<std::uint32_t>(first));
    }
    return true;
}

// Walks the chain of links of one master effect, starting a particle effect for each and then
// reporting to the server once. A return from inside the chain gives false and sends no report,
// but effects started by earlier links keep running.
bool VXVActivateMasterParticle(const MasterParticleArgs& args) {
    bool started = false;
    RunReported("modVXVModule", "VXVActivateMasterParticle", [&] {
        if (Settings().NoParticles || !RendererDataInstalled()) return;
        const CoreTables& tables = Tables().data;
        // The index may come from a peer's message: one outside the table starts nothing.
        if (args.index < 0 || static_cast<std::size_t>(args.index) >= tables.MasterParticleTable.size())
            return;
        RendererEffectExports& view = Service<RendererEffectExports>();
        std::optional<float> size;
        if (args.size) {
            const float s = static_cast<float>(*args.size);
            const float r1 = vb::Rnd();
            // The first random number picks larger or smaller, the second how much, up to half the
            // size. For size 10 a second draw of 0.4 gives 12 or 8.
            size = r1 < 0.5f ? s + vb::Rnd() * s / 2.0f : s - vb::Rnd() * s / 2.0f;
        }
        // Carried from link to link: a link whose kind sets no position of its own starts where
        // the previous one did.
        std::optional<vxv::Vec3> current;
        if (args.position) current = *args.position;
        float lastFirst = size.value_or(0.0f), lastSecond = 0.0f;
        std::uint32_t handle = 0;
        const auto& links = tables.ParticleLinkTable;
        std::int32_t e = tables.MasterParticleTable[static_cast<std::size_t>(args.index)].FirstLink;
        // Every element index is checked, and a chain may not take more steps than there are
        // elements (a damaged table could loop).
        for (std::size_t steps = 0; e >= 0; ++steps) {
            // With three elements, steps 0 to 2 are allowed and a fourth step ends the effect. A
            // negative NextLink is the normal end of a chain.
            if (static_cast<std::size_t>(e) >= links.size() || steps >= links.size()) return;
            const ParticleLinkRecord& link = links[static_cast<std::size_t>(e)];
            switch (link.SourceKind) {
            case 1:
                // The position may come from the caller or from an earlier link; without either,
                // the whole effect is given up.
                if (!current) return;
                break;
            case 2:
                if (args.sourceObject <= 0) return;
                current = ObjectPosition(args.sourceObject);
                break;
            case 3:
                if (!args.otherPosition) return;
                current = *args.otherPosition;
                break;
            case 4:
                if (args.targetObject <= 0) return;
                current = ObjectPosition(args.targetObject);
                break;
            default:
                break;
            }
            // Moves on before the tests below, since the continue would otherwise come back to the
            // same link.
            e = link.NextLink;
            if (args.skipSelfAimed && link.SourceKind == 2 && link.TargetKind == 2) continue;
            if (link.Def < 0 || static_cast<std::size_t>(link.Def) >= tables.ParticleDefTable.size()) return;
            const auto def = static_cast<std::size_t>(link.Def);
            const ParticleDefRecord& d = tables.ParticleDefTable[def];
            const std::uint32_t h = def < tables.ParticleHandleTable.size()
                                        ? static_cast<std::uint32_t>(tables.ParticleHandleTable[def])
                                        : 0;
            // The caller's size and second value take the place of the table's starting figures
            // for every link in the chain.
            float first = size.value_or(d.StartCount);
            const float second = args.secondValue.value_or(d.StartSpan);
            float third = d.StartValue;
            lastFirst = first;
            lastSecond = second;
            const vxv::Vec3* at = current ? &*current : nullptr;
            switch (d.Kind) {
            case 2:
                if (args.bloodScale != 1.0f) {
                    // For scale 3 the factor is 4: a first value of 10 becomes 40, and a third
                    // value of 0.5 becomes -2.5, which is clamped to -1.
                    const float f = BloodScaleFactor(args.bloodScale);
                    first *= f;
                    third = std::clamp(third - (f - 1.0f), -1.0f, 0.9f);
                    // The report then carries the scaled figure, not the one before scaling.
                    lastFirst = first;
                }
                handle = view.VXVAddBloodParticles(h, first, second, third, at);
                break;
            case 0:
                handle = view.VXVAddRadialParticles(h, first, second, third, at, args.direction);
                break;
            case 1:
                handle = view.VXVAddTargetParticles(h, first, second, at, args.direction);
                break;
            default:
                break;
            }
            if (args.sourceObject > 0) {
                if (link.SourceKind == 2) view.VXVSetParticleSourceObj(handle, args.sourceObject);
                if (link.SourceKind == 4) view.VXVSetParticleSourceObj(handle, args.targetObject);
            }
            if (args.targetObject > 0) {
                if (link.TargetKind == 2) view.VXVSetParticleTargetObj(handle, args.sourceObject);
                if (link.TargetKind == 4) view.VXVSetParticleTargetObj(handle, args.targetObject);
            }
        }
        // Sent after the chain has ended, so it carries the position and the two figures of the
        // last link started or passed. Callers set noBroadcast to keep an effect local.
        if (Flags().Connected && !args.noBroadcast) {
            LinkToServer().Send(msg::DungeonEffectReport{args.index,
                                                         {PositionBytes(current)},
                                                         args.sourceKind,
                                                         args.sourceKey,
                                                         args.sourceNumber,
                                                         args.targetKind,
                                                         args.targetKey,
                                                         args.targetNumber,
                                                         args.skipSelfAimed,
                                                         vb::CStr(lastFirst),
                                                         vb::CStr(lastSecond)});
        }
        started = true;
    });
    return started;
}

bool VXVActivateDungeonParticle(const vxv::Vec3& position, const MazeObject& object) {
    const vxv::Vec3 direction{object.location5, object.location4, object.location6};
    MasterParticleArgs args;
    // Particle objects have negative kinds that count from -1: kind -3 is table index 2. Kind 0
    // would give -1, which the range check in VXVActivateMasterParticle turns away.
    args.index = std::abs(object.kind) - 1;
    // The arguments hold addresses, not copies, so the position and the direction above must
    // outlive the call.
    args.position = &position;
    args.direction = &direction;
    args.secondValue = object.scale;
    args.noBroadcast = true;
    VXVActivateMasterParticle(args);
    return true;
}

bool VXVActivateParticlesInCell(const std::vector<MazeObject>& objects, int column, int row, int level,
                                bool restart) {
    RunReported("modVXVModule", "VXVActivateParticlesInCell", [&] {
        // The same shift by one as in LeaderCell: column 5, level 2, row 7 is cell (4, 1, 6).
        const vxv::Point3i cell{column - 1, level - 1, row - 1};
        // Clears the cell first, so restarted effects are not added on top of the ones already
        // running.
        if (restart) Service<RendererEffectExports>().VXVRemoveParticlesCell(cell);
        for (const MazeObject& o : objects) {
            // Objects with a kind of 0 or more are not particle effects.
            if (o.kind >= 0) continue;
            // A scale of exactly -1 marks an effect that starts only on a restart; the others
            // start on each call.
            if (o.scale != -1.0f || restart) {
                // Offsets are fractions of a cell added to its number: cell 4 with an offset of
                // 0.25 puts the effect at 4.25.
                const vxv::Vec3 at{static_cast<float>(cell.x) + o.offsetX,
                                   static_cast<float>(cell.level) + o.offsetY,
                                   static_cast<float>(cell.z) + o.offsetZ};
                VXVActivateDungeonParticle(at, o);
            }
        }
    });
    return true;
}

} // namespace vx
