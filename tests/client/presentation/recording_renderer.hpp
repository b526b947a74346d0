// A recording stand-in for the renderer library's exports: every call becomes one line of
// text, answers come from settable values, and the bridge's other services are scripted.
#pragma once

#include "client/foundation/client_hooks.hpp"
#include "client/presentation/view_bridge.hpp"

#include <cstdio>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace vxtest {

inline std::string N(float f) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", f);
    return text;
}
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

class RecordingRenderer : public vx::RendererHooks {
  public:
    std::vector<std::string> calls;
    int initResult = 1;
    int installResult = 1;
    std::uint32_t nextHandle = 100;
    std::vector<std::string> enumDrivers;
    std::vector<vx::ParticleDefArgs> particleDefs;
    std::vector<std::vector<float>> particleBlocks;
    std::map<std::uint32_t, vxv::Location> objects; // what GetObject(Center)Location answer
    std::map<std::string, std::pair<int, int>> cellMisc;
    int sight = 1;
    vx::ViewSoundObjectCallback sound = nullptr;
    vx::ViewGroupIdCallback group = nullptr;
    vx::ViewAutomapMouseCallback automap = nullptr;
    vx::ViewDungeonMouseCallback dungeon = nullptr;

    std::vector<std::string> Calls(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& c : calls)
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        return out;
    }
    std::uint32_t Next() { return nextHandle++; }

    void VXVSetFullScreen(int on) override { calls.push_back("VXVSetFullScreen " + std::to_string(on)); }
    void VXVRenderPriority(int on) override { calls.push_back("VXVRenderPriority " + std::to_string(on)); }
    void VXVDone() override { calls.push_back("VXVDone"); }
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
        const auto found = objects.find(object);
        if (found == objects.end()) return 0;
        location = found->second;
        return 1;
    }
    int VXVSetObjectScale(std::uint32_t object, float scale) override {
        calls.push_back("VXVSetObjectScale " + std::to_string(object) + " " + N(scale));
        return 1;
    }
    int VXVSetMonsterGroup(std::uint32_t object, int groupId) override {
        calls.push_back("VXVSetMonsterGroup " + std::to_string(object) + " " + std::to_string(groupId));
        return 1;
    }
    int VXVSetObjectDefRadius(std::uint32_t definition, float radius) override {
        calls.push_back("VXVSetObjectDefRadius " + std::to_string(definition) + " " + N(radius));
        return 1;
    }
    std::uint32_t VXVImageAreaInit(float left, float top, float right, float bottom, int texture) override {
        calls.push_back("VXVImageAreaInit " + N(left) + " " + N(top) + " " + N(right) + " " + N(bottom) +
                        " " + std::to_string(texture));
        return nextHandle++;
    }
    int VXVImageAreaDone(std::uint32_t area) override {
        calls.push_back("VXVImageAreaDone " + std::to_string(area));
        return 1;
    }
    int VXVAnimate(std::uint32_t object, float value) override {
        calls.push_back("VXVAnimate " + std::to_string(object) + " " + N(value));
        return 1;
    }
    int VXVSetObjectTextureOverride(std::int32_t object, int texture) override {
        calls.push_back("VXVSetObjectTextureOverride " + std::to_string(object) + " " +
                        std::to_string(texture));
        return 1;
    }
    int VXVCheckLineOfSight(const vxv::Vec3& from, const vxv::Vec3& to) override {
        calls.push_back("VXVCheckLineOfSight " + V(&from) + " " + V(&to));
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
};

// The loading window as lines of text.
class RecordingLoading : public vx::LoadingWindowHooks {
  public:
    std::vector<std::string> calls;
    void AdvanceStep() override { calls.push_back("step"); }
    void SetInfo(const std::string& text, int steps) override {
        calls.push_back("info " + text + " " + std::to_string(steps));
    }
    void Hide() override { calls.push_back("hide"); }
};

// The bridge's other services, recorded and scripted.
class ScriptedServices : public vx::ViewBridgeServices {
  public:
    std::vector<std::string> calls;
    bool resources = true;
    int saveResult = 0;
    bool connected = false;
    bool dropped = false;
    int dropAfterPumps = -1; // the connection drops at this pump
    int pumps = 0;
    std::deque<float> rnd;
    float now = 1000.0f;
    float tick = 0.0f; // added to the clock at each reading
    std::string firstLoad;
    std::vector<std::pair<int, std::vector<vx::MessageField>>> sent;
    std::map<std::pair<int, int>, int> counts;
    std::map<std::pair<int, int>, std::int32_t> firstObjects;
    bool regen = false, generated = true, city = false, fullSize = false;
    std::array<bool, 2> panes{true, true};

    std::vector<std::string> Calls(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& c : calls)
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        return out;
    }

    bool RegisterResources() override {
        calls.push_back("RegisterResources");
        return resources;
    }
    void LoadDungeonForm() override { calls.push_back("LoadDungeonForm"); }
    HWND MazeWindowHandle() override { return 11; }
    HWND AutomapWindowHandle() override { return 12; }
    int SaveGameData() override {
        calls.push_back("SaveGameData");
        return saveResult;
    }
    int ShowBox(const std::string& text, int style, const std::string& title) override {
        calls.push_back("box " + text + "|" + std::to_string(style) + "|" + title);
        return 1;
    }
    void AddMessage(const std::string& text) override { calls.push_back("message " + text); }
    void SetMousePointer(int pointer) override { calls.push_back("pointer " + std::to_string(pointer)); }
    void PumpEvents() override {
        ++pumps;
        if (pumps == dropAfterPumps) dropped = true;
    }
    float Timer() override {
        const float t = now;
        now += tick;
        return t;
    }
    float Rnd() override {
        if (rnd.empty()) return 0.25f;
        const float r = rnd.front();
        rnd.pop_front();
        return r;
    }
    bool Connected() override { return connected; }
    bool ConnectionDropped() override { return dropped; }
    void SendMessageToServer(int code, const std::vector<vx::MessageField>& fields) override {
        sent.emplace_back(code, fields);
    }
    void ForgetSessionFigures() override { calls.push_back("ForgetSessionFigures"); }
    void ResetMonsterGroups() override { calls.push_back("ResetMonsterGroups"); }
    bool StoryIndexReached(int) override { return false; }
    std::string FirstDungeonLoad() override { return firstLoad; }
    void SetFirstDungeonLoad(const std::string& value) override { firstLoad = value; }
    void PlayWaveObject(int sound, const vxv::Vec3& at, bool looping) override {
        calls.push_back("play " + std::to_string(sound) + " " + V(&at) + (looping ? " loop" : ""));
    }
    bool monCheckGroupRegen(int group) override {
        calls.push_back("regen? " + std::to_string(group));
        return regen;
    }
    bool monGenerateMonsters(int group) override {
        calls.push_back("generate " + std::to_string(group));
        return generated;
    }
    int SubGroupCount(int g, int s) override { return counts[{g, s}]; }
    std::int32_t SubGroupFirstObject(int g, int s) override { return firstObjects[{g, s}]; }
    void monCreateMonsterObjects(int g, int s) override {
        calls.push_back("create " + std::to_string(g) + " " + std::to_string(s));
    }
    bool CityLoaded() override { return city; }
    bool MazeFullSize() override { return fullSize; }
    void ConfigureUI() override { calls.push_back("ConfigureUI"); }
    bool CharPaneVisible(int i) override { return panes[static_cast<std::size_t>(i)]; }
    void SetCharPaneVisible(int i, bool v) override {
        panes[static_cast<std::size_t>(i)] = v;
        calls.push_back("pane " + std::to_string(i) + (v ? " on" : " off"));
    }
    HWND AutomapParent() override { return 77; }
    void MaximiseAutomap() override { calls.push_back("maximise"); }
    void RestoreAutomap(HWND parent) override { calls.push_back("restore " + std::to_string(parent)); }
    void ShowAutomapCoords(const std::string& text) override { calls.push_back("coords " + text); }
    void HideAutomapCoords() override { calls.push_back("coords hidden"); }
    void ActivateAutomapMenu(bool write, bool read) override {
        calls.push_back(std::string("menu") + (write ? " write" : "") + (read ? " read" : ""));
    }
};

} // namespace vxtest
