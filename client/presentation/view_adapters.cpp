/*
 * Lets the client and the monster code reach the view through two interfaces, with thin methods
 * that pass each call to the free function of the view bridge that does the work. On the way they
 * change the form of the arguments: windows become handles, arrays become points, and loose values
 * are gathered into a record. The adapters keep no state of their own; what they need beyond their
 * arguments they read from the dungeon screen, the bridge state or the movement state.
 */
#include "client/presentation/view_adapters.hpp"

#include "client/foundation/client_hooks.hpp"
#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/renderer_maze_exports.hpp"
#include "client/foundation/renderer_object_exports.hpp"
#include "client/maze/movement_state.hpp"
#include "client/presentation/view_bridge.hpp"
#include "platform/forms/form.hpp"

namespace vx {

bool ViewRendererBridge::HasRendererBridge() {
    // Tells only that the dungeon screen has a window, not that the renderer has been started on
    // it.
    return DungeonScreen().MazeWindow() != nullptr;
}
bool ViewRendererBridge::InitializeVXVEngine(forms::Visual* view, forms::Visual* automap) {
    // A missing view or automap is passed on as window handle 0.
    return vx::InitializeVXVEngine(view ? view->hWnd() : 0, automap ? automap->hWnd() : 0);
}
void ViewRendererBridge::DeInitializeViewport() {
    // The vx:: is needed here: without it the name would mean this method, which would call itself
    // without end.
    vx::DeInitializeViewport();
}
bool ViewRendererBridge::InitializeVXVData() {
    return vx::InitializeVXVData();
}
bool ViewRendererBridge::DungeonRegistered() {
    return ViewBridge().DungeonRegistered;
}
void ViewRendererBridge::UpdateCellGroup(const std::array<std::int32_t, 3>& cell, int state) {
    vx::UpdateCellGroup(vxv::Point3i{cell[0], cell[1], cell[2]}, state);
}
void ViewRendererBridge::SetCameraView() {
    vx::SetCameraView();
}
int ViewRendererBridge::GetParticleDefIndex(const std::string& id) {
    return vx::GetParticleDefIndex(id);
}

void ViewRendererBridge::UpdateAutomapCell(const std::array<std::int32_t, 3>& cell,
                                           const std::array<std::int16_t, 8>& words) {
    // Only the words are filled in; the rest of the record keeps its defaults.
    DungeonCell record;
    record.words = words;
    vx::UpdateAutomapCell(vxv::Point3i{cell[0], cell[1], cell[2]}, record);
}

void ViewRendererBridge::VXVActivateParticlesInCell(int column, int row, int level) {
    // The objects come from the movement state, not from the cell named here, so PartyCellObjects
    // has to hold that cell's objects before the call.
    vx::VXVActivateParticlesInCell(Movement().PartyCellObjects, column, row, level);
}

void ViewRendererBridge::VXVActivateDungeonParticle(const std::array<float, 3>& position, int particle,
                                                    float duration) {
    if (particle < 0) return; // no definition of that name
    // The particle as a maze emitter object: kind -(index + 1), its time in the scale.
    MazeObject emitter;
    // The 1 is added so that index 0 also gives a negative kind: 0 becomes -1 and 4 becomes -5. An
    // index up to 32767 still fits the 16 bits.
    emitter.kind = static_cast<std::int16_t>(-(particle + 1));
    emitter.scale = duration;
    vx::VXVActivateDungeonParticle(vxv::Vec3{position[0], position[1], position[2]}, emitter);
}

bool BridgeMonsterView::VXVLookAtObject(std::int32_t object) {
    return vx::VXVLookAtObject(static_cast<std::uint32_t>(object));
}
bool BridgeMonsterView::VXVActivateMasterParticle(int particle, std::int32_t source, std::int32_t target,
                                                  std::optional<int> size, std::optional<float> bloodScale,
                                                  bool noBroadcast) {
    MasterParticleArgs args;
    args.index = particle;
    args.sourceObject = source;
    args.targetObject = target;
    args.size = size;
    // A blood scale left out becomes 1, while a size left out is passed on as absent for the
    // callee to settle.
    args.bloodScale = bloodScale.value_or(1.0f);
    args.noBroadcast = noBroadcast;
    return vx::VXVActivateMasterParticle(args);
}

bool BridgeMonsterView::VXVActivateSharedParticle(int particle, std::int32_t source, std::int32_t target,
                                                  bool skipSelfAimed, const ParticleParties& parties) {
    // Size, blood scale and noBroadcast keep their defaults. The kind, key and number strings
    // identify both parties to the other clients, so they go along with the object numbers.
    MasterParticleArgs args;
    args.index = particle;
    args.sourceObject = source;
    args.targetObject = target;
    args.skipSelfAimed = skipSelfAimed;
    args.sourceKind = parties.sourceKind;
    args.sourceKey = parties.sourceKey;
    args.sourceNumber = parties.sourceNumber;
    args.targetKind = parties.targetKind;
    args.targetKey = parties.targetKey;
    args.targetNumber = parties.targetNumber;
    return vx::VXVActivateMasterParticle(args);
}

} // namespace vx
