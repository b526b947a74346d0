#include "client/presentation/view_adapters.hpp"

#include "client/foundation/program_flags.hpp"
#include "client/presentation/view_bridge.hpp"

namespace vx {

bool BridgeMazeView::ViewStarted() const {
    return Flags().RendererStarted;
}
int BridgeMazeView::VXVGetCellMisc(Point3i cell, std::int32_t& value, std::int32_t& type) {
    return Renderer().VXVGetCellMisc(vxv::Point3i{cell.x, cell.y, cell.z}, value, type);
}
std::int32_t BridgeMazeView::VXVAddObject(const ViewLocation& l, std::int32_t definition, std::int32_t flag) {
    return static_cast<std::int32_t>(Renderer().VXVAddObject(vxv::Location{l.x, l.y, l.z, l.a, l.b, l.c},
                                                             static_cast<std::uint32_t>(definition),
                                                             static_cast<float>(flag)));
}
void BridgeMazeView::VXVRemoveObject(std::int32_t handle) {
    Renderer().VXVRemoveObject(static_cast<std::uint32_t>(handle));
}
void BridgeMazeView::VXVMovePlayer(std::int32_t code) {
    Renderer().VXVMovePlayer(code);
}
void BridgeMazeView::VXVSetCameraSpeed(float move, float turn) {
    Renderer().VXVSetCameraSpeed(turn, move);
}
void BridgeMazeView::VXVSetCameraHeightOverride(float height, float second) {
    Renderer().VXVSetCameraHeightOverride(height, second);
}
void BridgeMazeView::VXVAction(std::int32_t type, std::int32_t flag) {
    Renderer().VXVAction(type, flag);
}
void BridgeMazeView::VXVSetTorchRange(std::int32_t cells) {
    Renderer().VXVSetTorchRange(cells);
}
void BridgeMazeView::VXVSetTorchColor(const std::array<float, 3>& colour) {
    Renderer().VXVSetTorchColor(colour);
}
void BridgeMazeView::VXVSetLightSensitivity(float value) {
    Renderer().VXVSetLightSensitivity(value);
}
void BridgeMazeView::VXVAmbientLightEffect(const std::array<float, 3>& colour, float first, float second) {
    Renderer().VXVAmbientLightEffect(colour, first, second);
}
int BridgeMazeView::VXVOpenDoor(Point3i cell, std::int32_t direction, float speed) {
    return Renderer().VXVOpenDoor(vxv::Point3i{cell.x, cell.y, cell.z}, direction, speed);
}
int BridgeMazeView::VXVCloseDoor(Point3i cell, std::int32_t direction, float speed) {
    return Renderer().VXVCloseDoor(vxv::Point3i{cell.x, cell.y, cell.z}, direction, speed);
}
void BridgeMazeView::VXVSetAutomapCursor(std::int32_t show) {
    Renderer().VXVSetAutomapCursor(show);
}
void BridgeMazeView::VXVSetAutomapPos(Point3i cell) {
    const vxv::Point3i at{cell.x, cell.y, cell.z};
    Renderer().VXVSetAutomapPos(&at);
}
void BridgeMazeView::VXVInstantaneous() {
    Renderer().VXVInstantaneous();
}

int BridgeMonsterView::VXVCheckLineOfSight(const ViewPoint& from, const ViewPoint& to) {
    return Renderer().VXVCheckLineOfSight(vxv::Vec3{from[0], from[1], from[2]},
                                          vxv::Vec3{to[0], to[1], to[2]});
}
int BridgeMonsterView::VXVMonsterAction(std::int32_t object, std::int32_t action) {
    return Renderer().VXVMonsterAction(static_cast<std::uint32_t>(object), action);
}
int BridgeMonsterView::VXVSetMonsterMode(std::int32_t object, std::int32_t mode) {
    return Renderer().VXVSetMonsterMode(static_cast<std::uint32_t>(object), mode);
}
int BridgeMonsterView::VXVSetObjectScale(std::int32_t object, float scale) {
    return Renderer().VXVSetObjectScale(static_cast<std::uint32_t>(object), scale);
}
int BridgeMonsterView::VXVSetMonsterGroup(std::int32_t object, std::int32_t group) {
    return Renderer().VXVSetMonsterGroup(static_cast<std::uint32_t>(object), group);
}
int BridgeMonsterView::VXVSetObjectDefRadius(std::int32_t definition, float radius) {
    return Renderer().VXVSetObjectDefRadius(static_cast<std::uint32_t>(definition), radius);
}
std::int32_t BridgeMonsterView::VXVImageAreaInit(float left, float top, float right, float bottom,
                                                 std::int32_t texture) {
    return static_cast<std::int32_t>(Renderer().VXVImageAreaInit(left, top, right, bottom, texture));
}
void BridgeMonsterView::VXVImageAreaDone(std::int32_t area) {
    Renderer().VXVImageAreaDone(static_cast<std::uint32_t>(area));
}
int BridgeMonsterView::VXVSetObjectTextureOverride(std::int32_t object, std::int32_t texture) {
    return Renderer().VXVSetObjectTextureOverride(object, texture);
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
    args.bloodScale = bloodScale.value_or(1.0f);
    args.noBroadcast = noBroadcast;
    return vx::VXVActivateMasterParticle(args);
}

bool BridgeMonsterView::VXVActivateSharedParticle(int particle, std::int32_t source, std::int32_t target,
                                                  bool skipSelfAimed, const ParticleParties& parties) {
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

void InstallViewAdapters() {
    static BridgeMazeView maze;
    static BridgeMonsterView monsters;
    SetMazeView(&maze);
    SetMonsterView(&monsters);
}

} // namespace vx
