// A recording stand-in for the renderer library's exports: every call becomes one line of
// text in a journal (its own, or one shared with other recorders so that the order across
// them shows), but for the readings of object positions and the camera, which are counted by
// name; the answers come from settable values.
#pragma once

#include "client/foundation/renderer_exports.hpp"
#include "tests/support/call_journal.hpp"

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace vxtest {

inline std::string P(const vxv::Point3i& p) {
    return "(" + std::to_string(p.x) + "," + std::to_string(p.level) + "," + std::to_string(p.z) + ")";
}
inline std::string V(const vxv::Vec3* v) {
    return v ? "(" + N(v->x) + "," + N(v->y) + "," + N(v->z) + ")" : std::string("null");
}
inline std::string L(const vxv::Location& l) {
    return "(" + N(l.x) + "," + N(l.y) + "," + N(l.z) + "," + N(l.pitch) + "," + N(l.yaw) + "," + N(l.roll) +
           ")";
}

class RecordingRendererExports : public vx::RendererExports, public CallJournal {
  public:
    using CallJournal::CallJournal;

    int initResult = 1;
    int installResult = 1;
    std::uint32_t nextHandle = 100;
    std::vector<std::string> enumDrivers;
    std::vector<vx::ParticleDefArgs> particleDefs;
    std::vector<std::vector<float>> particleBlocks;
    std::map<std::uint32_t, vxv::Location> objects; // what GetObject(Center)Location answer
    std::map<std::string, std::pair<int, int>> cellMisc;
    // Sight answers `sight`, but 0 to the position of a placed object that is `hidden`.
    std::set<std::uint32_t> hidden;
    int sight = 1;
    std::map<std::string, int> asked; // how often each reading was asked, by export name
    // The scale and group each object was last given.
    std::map<std::uint32_t, float> scales;
    std::map<std::uint32_t, int> groups;
    // The image areas on the view: rectangle (left, top, right, bottom) and texture.
    struct ImageArea {
        std::array<float, 4> rect{};
        int texture = 0;
    };
    std::map<std::uint32_t, ImageArea> areas;
    int areasMade = 0;
    int unpackResult = 1;
    vxv::Location camera; // what VXVGetCameraPos answers
    vx::ViewSoundObjectCallback sound = nullptr;
    vx::ViewGroupIdCallback group = nullptr;
    vx::ViewAutomapMouseCallback automap = nullptr;
    vx::ViewDungeonMouseCallback dungeon = nullptr;

    std::uint32_t Next() { return nextHandle++; }

    void VXVSetFullScreen(int on) override { calls.push_back("VXVSetFullScreen " + std::to_string(on)); }
    void VXVRenderPriority(int on) override { calls.push_back("VXVRenderPriority " + std::to_string(on)); }
    void VXVDone() override { calls.push_back("VXVDone"); }
    int VXVPause(int on) override {
        calls.push_back("VXVPause " + std::to_string(on));
        return 1;
    }
    int VXVSetGraphicsDriver(const std::string& name) override {
        calls.push_back("VXVSetGraphicsDriver " + name);
        return 0;
    }
    int VXVInitHWNDContainerMap(HWND view, HWND automapWindow) override {
        calls.push_back("VXVInitHWNDContainerMap " + std::to_string(view) + " " +
                        std::to_string(automapWindow));
        return initResult;
    }
    int VXVEnumGraphicsDrivers(vx::ViewDriverEnumCallback callback) override {
        calls.push_back("VXVEnumGraphicsDrivers");
        for (const auto& d : enumDrivers)
            callback(d.c_str());
        return enumDrivers.empty() ? 0 : 1;
    }
    void VXVSetAutomapEdges(int on) override { calls.push_back("VXVSetAutomapEdges " + std::to_string(on)); }
    void VXVSetDetailLevel(int level) override {
        calls.push_back("VXVSetDetailLevel " + std::to_string(level));
    }
    void VXVSetLightFlares(int on) override { calls.push_back("VXVSetLightFlares " + std::to_string(on)); }
    void VXVSetSoundObjectCallback(vx::ViewSoundObjectCallback cb) override {
        calls.push_back("VXVSetSoundObjectCallback");
        sound = cb;
    }
    void VXVSetGroupIDCallback(vx::ViewGroupIdCallback cb) override {
        calls.push_back("VXVSetGroupIDCallback");
        group = cb;
    }
    void VXVSetAutomapMouseCallback(vx::ViewAutomapMouseCallback cb) override {
        calls.push_back("VXVSetAutomapMouseCallback");
        automap = cb;
    }
    void VXVSetDungeonMouseCallback(vx::ViewDungeonMouseCallback cb) override {
        calls.push_back("VXVSetDungeonMouseCallback");
        dungeon = cb;
    }
    int VXVRemoveTexture(int index) override {
        calls.push_back("VXVRemoveTexture " + std::to_string(index));
        return 1;
    }
    int VXVInstallTextureFile(const std::string& file, const std::string& name, int index, std::int32_t v1,
                              std::int32_t v2, float v3) override {
        calls.push_back("VXVInstallTextureFile " + file + "|" + name + "|" + std::to_string(index) + "|" +
                        std::to_string(v1) + "|" + std::to_string(v2) + "|" + N(v3));
        return installResult;
    }
    void VXVSetTextureSlide(int index, float x, float y) override {
        calls.push_back("VXVSetTextureSlide " + std::to_string(index) + " " + N(x) + " " + N(y));
    }
    void VXVSetTextureEffects(int index, int e1, int e2, int e3, int e4) override {
        calls.push_back("VXVSetTextureEffects " + std::to_string(index) + " " + std::to_string(e1) + " " +
                        std::to_string(e2) + " " + std::to_string(e3) + " " + std::to_string(e4));
    }
    void VXVSetTextureSky(int index, float a, float b) override {
        calls.push_back("VXVSetTextureSky " + std::to_string(index) + " " + N(a) + " " + N(b));
    }
    void VXVSetTextureBlend(int index, int mode) override {
        calls.push_back("VXVSetTextureBlend " + std::to_string(index) + " " + std::to_string(mode));
    }
    int VXVRemoveWallKind(int index) override {
        calls.push_back("VXVRemoveWallKind " + std::to_string(index));
        return 0;
    }
    int VXVInstallWallKind(int kind, int texture, const char* second,
                           const std::array<std::int32_t, 10>& a) override {
        std::string line = "VXVInstallWallKind " + std::to_string(kind) + " " + std::to_string(texture) +
                           " " + (second ? std::string(second) : std::string("<0>"));
        for (int v : a)
            line += " " + std::to_string(v);
        calls.push_back(line);
        return installResult;
    }
    int VXVSetWallEffects(int kind, int effects) override {
        calls.push_back("VXVSetWallEffects " + std::to_string(kind) + " " + std::to_string(effects));
        return 1;
    }
    std::uint32_t VXVInstallObjectDefFile(int soundId, int f1, int f2, std::int32_t v1, std::int32_t v2,
                                          std::int32_t v3, const std::string& file) override {
        calls.push_back("VXVInstallObjectDefFile " + std::to_string(soundId) + " " + std::to_string(f1) +
                        " " + std::to_string(f2) + " " + std::to_string(v1) + " " + std::to_string(v2) + " " +
                        std::to_string(v3) + " " + file);
        return installResult ? Next() : 0;
    }
    int VXVSetObjectDefScale(std::uint32_t def, float scale) override {
        calls.push_back("VXVSetObjectDefScale " + std::to_string(def) + " " + N(scale));
        return def ? 1 : 0;
    }
    int VXVSetObjectDefAnimation(std::uint32_t def, float speed, float phase) override {
        calls.push_back("VXVSetObjectDefAnimation " + std::to_string(def) + " " + N(speed) + " " + N(phase));
        return 1;
    }
    int VXVSetObjectDefMonsterSpeed(std::uint32_t def, float speed) override {
        calls.push_back("VXVSetObjectDefMonsterSpeed " + std::to_string(def) + " " + N(speed));
        return 1;
    }
    std::uint32_t Particle(const char* kind, const vx::ParticleDefArgs& args) {
        calls.push_back(std::string("VXVInstall") + kind + "ParticleDef " +
                        std::to_string(args.values.size()));
        particleDefs.push_back(args);
        std::vector<float> blocks;
        for (const float* b : args.blocks)
            if (b) blocks.insert(blocks.end(), b, b + 4);
        particleBlocks.push_back(blocks);
        return Next();
    }
    std::uint32_t VXVInstallRadialParticleDef(const vx::ParticleDefArgs& a) override {
        return Particle("Radial", a);
    }
    std::uint32_t VXVInstallTargetParticleDef(const vx::ParticleDefArgs& a) override {
        return Particle("Target", a);
    }
    std::uint32_t VXVInstallBloodParticleDef(const vx::ParticleDefArgs& a) override {
        return Particle("Blood", a);
    }
    int VXVSetMazeDimensions(const vxv::Point3i& size) override {
        calls.push_back("VXVSetMazeDimensions " + P(size));
        return 1;
    }
    static std::string Walls(const std::array<int, 6>& w) {
        std::string out;
        for (int v : w)
            out += " " + std::to_string(v);
        return out;
    }
    int VXVSetCellWalls(const vxv::Point3i& cell, const std::array<int, 6>& w) override {
        calls.push_back("VXVSetCellWalls " + P(cell) + Walls(w));
        return 1;
    }
    int VXVSetCellWallsFast(const vxv::Point3i& cell, const std::array<int, 6>& w) override {
        calls.push_back("VXVSetCellWallsFast " + P(cell) + Walls(w));
        return 1;
    }
    int VXVGetCellWalls(const vxv::Point3i& cell, std::array<int, 6>& w) override {
        calls.push_back("VXVGetCellWalls " + P(cell));
        w = {};
        return 1;
    }
    int VXVSetCellMisc(const vxv::Point3i& cell, int value, int type) override {
        calls.push_back("VXVSetCellMisc " + P(cell) + " " + std::to_string(value) + " " +
                        std::to_string(type));
        return 1;
    }
    int VXVGetCellMisc(const vxv::Point3i& cell, int& value, int& type) override {
        calls.push_back("VXVGetCellMisc " + P(cell));
        const auto found = cellMisc.find(P(cell));
        value = found == cellMisc.end() ? 0 : found->second.first;
        type = found == cellMisc.end() ? 0 : found->second.second;
        return 1;
    }
    std::uint32_t VXVAddObject(const vxv::Location& l, std::uint32_t def, float value) override {
        calls.push_back("VXVAddObject " + L(l) + " " + std::to_string(def) + " " + N(value));
        return def ? Next() : 0;
    }
    int VXVRemoveObject(std::uint32_t object) override {
        calls.push_back("VXVRemoveObject " + std::to_string(object));
        return 1;
    }
    int VXVGetObjectLocation(int object, std::array<float, 6>& location) override {
        ++asked["VXVGetObjectLocation"];
        const auto found = objects.find(static_cast<std::uint32_t>(object));
        if (found == objects.end()) {
            location = {};
            return 0;
        }
        const vxv::Location& l = found->second;
        location = {l.x, l.y, l.z, 0, l.yaw, 0};
        return 1;
    }
    int VXVGetObjectCenterLocation(std::uint32_t object, vxv::Location& location) override {
        ++asked["VXVGetObjectCenterLocation"];
        const auto found = objects.find(object);
        if (found == objects.end()) return 0;
        location = found->second;
        return 1;
    }
    int VXVSetObjectScale(std::uint32_t object, float scale) override {
        calls.push_back("VXVSetObjectScale " + std::to_string(object) + " " + N(scale));
        scales[object] = scale;
        return 1;
    }
    int VXVSetMonsterGroup(std::uint32_t object, int groupId) override {
        calls.push_back("VXVSetMonsterGroup " + std::to_string(object) + " " + std::to_string(groupId));
        groups[object] = groupId;
        return 1;
    }
    int VXVSetObjectDefRadius(std::uint32_t definition, float radius) override {
        calls.push_back("VXVSetObjectDefRadius " + std::to_string(definition) + " " + N(radius));
        return 1;
    }
    std::uint32_t VXVImageAreaInit(float left, float top, float right, float bottom, int texture) override {
        calls.push_back("VXVImageAreaInit " + N(left) + " " + N(top) + " " + N(right) + " " + N(bottom) +
                        " " + std::to_string(texture));
        const std::uint32_t area = Next();
        areas[area] = ImageArea{{left, top, right, bottom}, texture};
        ++areasMade;
        return area;
    }
    int VXVImageAreaDone(std::uint32_t area) override {
        calls.push_back("VXVImageAreaDone " + std::to_string(area));
        areas.erase(area);
        return 1;
    }
    // Text areas: each call a line; the lines printed are kept per area as well.
    std::uint32_t VXVTextAreaInit(float left, float top, float right, float bottom, float opacity,
                                  const std::array<float, 3>& backdrop, const std::string& font) override {
        const std::uint32_t area = Next();
        calls.push_back("VXVTextAreaInit " + std::to_string(area) + " " + N(left) + " " + N(top) + " " +
                        N(right) + " " + N(bottom) + " " + N(opacity) + " " + C(backdrop) + " " + font);
        return area;
    }
    int VXVTextAreaSetColor(std::uint32_t area, float opacity,
                            const std::array<float, 3>& backdrop) override {
        calls.push_back("VXVTextAreaSetColor " + std::to_string(area) + " " + N(opacity) + " " + C(backdrop));
        return 1;
    }
    std::uint32_t VXVTextAreaClear(std::uint32_t area) override {
        calls.push_back("VXVTextAreaClear " + std::to_string(area));
        printed.erase(area);
        return area;
    }
    int VXVTextAreaPrint(std::uint32_t area, const std::array<float, 3>& colour,
                         const std::string& text) override {
        calls.push_back("VXVTextAreaPrint " + std::to_string(area) + " " + C(colour) + " " + text);
        printed[area].push_back(text);
        return 1;
    }
    int VXVTextAreaDone(std::uint32_t area) override {
        calls.push_back("VXVTextAreaDone " + std::to_string(area));
        printed.erase(area);
        return 1;
    }
    std::map<std::uint32_t, std::vector<std::string>> printed;
    static std::string C(const std::array<float, 3>& c) {
        return "(" + N(c[0]) + "," + N(c[1]) + "," + N(c[2]) + ")";
    }

    int VXVAnimate(std::uint32_t object, float value) override {
        calls.push_back("VXVAnimate " + std::to_string(object) + " " + N(value));
        return 1;
    }
    int VXVSetObjectIconOverride(std::int32_t object, int icon) override {
        calls.push_back("VXVSetObjectIconOverride " + std::to_string(object) + " " + std::to_string(icon));
        return 1;
    }
    int VXVSetObjectTextureOverride(std::int32_t object, int texture) override {
        calls.push_back("VXVSetObjectTextureOverride " + std::to_string(object) + " " +
                        std::to_string(texture));
        return 1;
    }
    int VXVCheckLineOfSight(const vxv::Vec3& from, const vxv::Vec3& to) override {
        calls.push_back("VXVCheckLineOfSight " + V(&from) + " " + V(&to));
        for (const std::uint32_t object : hidden) {
            const auto found = objects.find(object);
            if (found != objects.end() && found->second.x == to.x && found->second.y == to.y &&
                found->second.z == to.z)
                return 0;
        }
        return sight;
    }
    void VXVSetCameraPos(const vxv::Location& l) override { calls.push_back("VXVSetCameraPos " + L(l)); }
    int VXVMovePlayer(int code) override {
        calls.push_back("VXVMovePlayer " + std::to_string(code));
        return 1;
    }
    int VXVSetCameraSpeed(float turnRate, float moveRate) override {
        calls.push_back("VXVSetCameraSpeed " + N(turnRate) + " " + N(moveRate));
        return 1;
    }
    int VXVSetCameraHeightOverride(float height, float second) override {
        calls.push_back("VXVSetCameraHeightOverride " + N(height) + " " + N(second));
        return 1;
    }
    int VXVInstantaneous() override {
        calls.push_back("VXVInstantaneous");
        return 1;
    }
    int VXVAction(int type, int flag) override {
        calls.push_back("VXVAction " + std::to_string(type) + " " + std::to_string(flag));
        return 1;
    }
    int VXVSetTorchRange(int cells) override {
        calls.push_back("VXVSetTorchRange " + std::to_string(cells));
        return 1;
    }
    int VXVSetTorchColor(const std::array<float, 3>& c) override {
        calls.push_back("VXVSetTorchColor (" + N(c[0]) + "," + N(c[1]) + "," + N(c[2]) + ")");
        return 1;
    }
    int VXVSetLightSensitivity(float value) override {
        calls.push_back("VXVSetLightSensitivity " + N(value));
        return 1;
    }
    int VXVAmbientLightEffect(const std::array<float, 3>& c, float first, float second) override {
        calls.push_back("VXVAmbientLightEffect (" + N(c[0]) + "," + N(c[1]) + "," + N(c[2]) + ") " +
                        N(first) + " " + N(second));
        return 1;
    }
    int VXVOpenDoor(const vxv::Point3i& cell, int side, float speed) override {
        calls.push_back("VXVOpenDoor " + P(cell) + " " + std::to_string(side) + " " + N(speed));
        return 1;
    }
    int VXVCloseDoor(const vxv::Point3i& cell, int side, float speed) override {
        calls.push_back("VXVCloseDoor " + P(cell) + " " + std::to_string(side) + " " + N(speed));
        return 1;
    }
    int VXVMonsterSetMaster(std::uint32_t object, std::uint32_t master) override {
        calls.push_back("VXVMonsterSetMaster " + std::to_string(object) + " " + std::to_string(master));
        return 1;
    }
    int permanentMasterResult = 1;
    int VXVMonsterSetPermanentMaster(std::uint32_t object, std::uint32_t master) override {
        calls.push_back("VXVMonsterSetPermanentMaster " + std::to_string(object) + " " +
                        std::to_string(master));
        return permanentMasterResult;
    }
    int VXVSetObjectLocation(std::uint32_t object, const vxv::Location& l) override {
        calls.push_back("VXVSetObjectLocation " + std::to_string(object) + " " + L(l));
        return 1;
    }
    int VXVMonsterWalk(std::uint32_t object, const vxv::Location& l) override {
        calls.push_back("VXVMonsterWalk " + std::to_string(object) + " " + L(l));
        return 1;
    }
    std::uint32_t VXVAddRadialParticles(std::uint32_t def, float a, float b, float c, const vxv::Vec3* at,
                                        const vxv::Vec3* dir) override {
        calls.push_back("VXVAddRadialParticles " + std::to_string(def) + " " + N(a) + " " + N(b) + " " +
                        N(c) + " " + V(at) + " " + V(dir));
        return Next();
    }
    std::uint32_t VXVAddTargetParticles(std::uint32_t def, float a, float b, const vxv::Vec3* at,
                                        const vxv::Vec3* dir) override {
        calls.push_back("VXVAddTargetParticles " + std::to_string(def) + " " + N(a) + " " + N(b) + " " +
                        V(at) + " " + V(dir));
        return Next();
    }
    std::uint32_t VXVAddBloodParticles(std::uint32_t def, float a, float b, float c,
                                       const vxv::Vec3* at) override {
        calls.push_back("VXVAddBloodParticles " + std::to_string(def) + " " + N(a) + " " + N(b) + " " + N(c) +
                        " " + V(at));
        return Next();
    }
    int VXVSetParticleSourceObj(std::uint32_t s, std::uint32_t o) override {
        calls.push_back("VXVSetParticleSourceObj " + std::to_string(s) + " " + std::to_string(o));
        return 1;
    }
    int VXVSetParticleTargetObj(std::uint32_t s, std::uint32_t o) override {
        calls.push_back("VXVSetParticleTargetObj " + std::to_string(s) + " " + std::to_string(o));
        return 1;
    }
    int VXVRemoveParticlesCell(const vxv::Point3i& cell) override {
        calls.push_back("VXVRemoveParticlesCell " + P(cell));
        return 1;
    }
    void VXVSetAutomapCursor(int on) override {
        calls.push_back("VXVSetAutomapCursor " + std::to_string(on));
    }
    void VXVSetAutomapPos(const vxv::Point3i* cell) override {
        calls.push_back("VXVSetAutomapPos " + (cell ? P(*cell) : std::string("null")));
    }
    void VXVAdjustAutomapPosPixels(int dx, int dy) override {
        calls.push_back("VXVAdjustAutomapPosPixels " + std::to_string(dx) + " " + std::to_string(dy));
    }
    int VXVPreInit() override {
        calls.push_back("VXVPreInit");
        return 1;
    }
    int VXVSetBitmapDir(const std::string& path) override {
        calls.push_back("VXVSetBitmapDir " + path);
        return 1;
    }
    int VXVSetTextureDir(const std::string& path) override {
        calls.push_back("VXVSetTextureDir " + path);
        return 1;
    }
    int VXVSetObjectDir(const std::string& path) override {
        calls.push_back("VXVSetObjectDir " + path);
        return 1;
    }
    int VXVUnpackVXI(const std::string& path) override {
        calls.push_back("VXVUnpackVXI " + path);
        return unpackResult;
    }
    void VXVIdle() override { calls.push_back("VXVIdle"); }
    int VXVMonsterAction(std::uint32_t object, int action) override {
        calls.push_back("VXVMonsterAction " + std::to_string(object) + " " + std::to_string(action));
        return 1;
    }
    int VXVSetMonsterMode(std::uint32_t object, int mode) override {
        calls.push_back("VXVSetMonsterMode " + std::to_string(object) + " " + std::to_string(mode));
        return 1;
    }
    vxv::Location VXVGetCameraPos() override {
        ++asked["VXVGetCameraPos"];
        return camera;
    }
    HBITMAP VXVLoadBitmap(const std::string& name) override {
        calls.push_back("VXVLoadBitmap " + name);
        return 0;
    }
    HBITMAP VXVRenderObject(std::int32_t object, float scale, float light) override {
        calls.push_back("VXVRenderObject " + std::to_string(object) + " " + N(scale) + " " + N(light));
        return 0;
    }
};

} // namespace vxtest
