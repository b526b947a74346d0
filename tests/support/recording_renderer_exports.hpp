// Recording stand-ins for the renderer library's exports, one per slot: every call becomes
// one line of text in a journal (its own, or one shared with other recorders so that the
// order across them shows), but for the readings of object positions and the camera, which
// are counted by name; the answers come from settable values. The recorders of one renderer
// share one record (journal, handles, placed objects), so sight can see the objects placed;
// RecordingRendererExports is the whole renderer, and ScopedRecordingRenderer installs it in
// every slot.
#pragma once

#include "client/foundation/renderer_callback_exports.hpp"
#include "client/foundation/renderer_driver_exports.hpp"
#include "client/foundation/renderer_effect_exports.hpp"
#include "client/foundation/renderer_maze_exports.hpp"
#include "client/foundation/renderer_object_exports.hpp"
#include "client/foundation/renderer_resource_exports.hpp"
#include "client/foundation/renderer_view_exports.hpp"
#include "client/foundation/renderer_window_exports.hpp"
#include "tests/support/call_journal.hpp"

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace vxtest {

// Gives a cell as "(x,level,z)" with the level in the middle, so x 1, level 2, z 3 reads
// "(1,2,3)". Besides forming journal text, this string is the key of `cellMisc`, so changing its
// format changes both the expected lines and the lookups.
inline std::string P(const vxv::Point3i& p) {
    return "(" + std::to_string(p.x) + "," + std::to_string(p.level) + "," + std::to_string(p.z) + ")";
}
// Takes a pointer because the particle exports pass positions and directions that way. A null one
// becomes the word "null", which a test can tell apart from a vector of zeros.
inline std::string V(const vxv::Vec3* v) {
    return v ? "(" + N(v->x) + "," + N(v->y) + "," + N(v->z) + ")" : std::string("null");
}
// The order is position first, then pitch, yaw and roll. All six values appear, so two placements
// that differ in roll alone give different lines.
inline std::string L(const vxv::Location& l) {
    return "(" + N(l.x) + "," + N(l.y) + "," + N(l.z) + "," + N(l.pitch) + "," + N(l.yaw) + "," + N(l.roll) +
           ")";
}

// What the recorders of one renderer share: the journal and the values they answer from.
class RendererRecord : public CallJournal {
  public:
    using CallJournal::CallJournal;

    // The answer of VXVInitHWNDContainerMap. The call is journaled whatever this value is.
    int initResult = 1;
    // Shared by the texture file, wall kind and object definition installs, so setting it to 0
    // makes all three answer 0 at once. The particle definition installs don't look at it.
    int installResult = 1;
    // One counter serves every kind of handle: object and particle definitions, placed objects,
    // particle effects, image areas and text areas. Expected numbers therefore depend on the order
    // of all such calls: a definition installed first gets 100, and an object then made from it
    // gets 101.
    std::uint32_t nextHandle = 100;
    // Handed to the callback of VXVEnumGraphicsDrivers in this order. While the list is empty that
    // call answers 0.
    std::vector<std::string> enumDrivers;
    // Runs in step with `particleBlocks`: entry i of both comes from the same install call,
    // whichever of the three particle kinds it was.
    std::vector<vx::ParticleDefArgs> particleDefs;
    // The floats behind the block pointers, copied at the time of the call, so a test can compare
    // them after the caller's own arrays have gone or changed.
    std::vector<std::vector<float>> particleBlocks;
    // Filled by the test itself. VXVAddObject, VXVSetObjectLocation and VXVRemoveObject write
    // journal lines but leave this map as it is, so an object is known here once a test enters its
    // handle.
    std::map<std::uint32_t, vxv::Location> objects; // what GetObject(Center)Location answer
    // Keyed by the text P() gives for the cell, with the value first and the type second.
    // VXVSetCellMisc doesn't write here, so a test that wants a cell to answer something must
    // enter it.
    std::map<std::string, std::pair<int, int>> cellMisc;
    // Sight answers `sight`, but 0 to the position of a placed object that is `hidden`.
    std::set<std::uint32_t> hidden;
    // Answers both VXVCheckLineOfSight and VXVCheckObjectInView when no entry of `hidden` applies.
    int sight = 1;
    std::map<std::string, int> asked; // how often each reading was asked, by export name
    // The scale and group each object was last given.
    std::map<std::uint32_t, float> scales;
    // The last call wins: a second VXVSetMonsterGroup for the same object overwrites the first,
    // while the journal keeps both.
    std::map<std::uint32_t, int> groups;
    // The image areas on the view: rectangle (left, top, right, bottom) and texture.
    struct ImageArea {
        // Kept in the order in which VXVImageAreaInit receives its edges, not as a position with a
        // size.
        std::array<float, 4> rect{};
        int texture = 0;
    };
    // Holds the areas that are open now: VXVImageAreaInit adds an entry and VXVImageAreaDone
    // erases it.
    std::map<std::uint32_t, ImageArea> areas;
    // Counts up on every VXVImageAreaInit and isn't lowered when an area is closed. After two
    // areas made and one closed, `areas` has one entry and this is 2, which shows whether an area
    // was kept or made anew.
    int areasMade = 0;
    // The lines printed, per text area.
    std::map<std::uint32_t, std::vector<std::string>> printed;
    // The answer of VXVUnpackVXI, for every path alike.
    int unpackResult = 1;
    // No recorder changes this, not even VXVInitHWNDContainerMap, so a test that needs a started
    // view sets it itself.
    bool viewStarted = false; // what ViewStarted answers
    // Applies to VXVMonsterSetPermanentMaster alone; VXVMonsterSetMaster answers 1 regardless.
    int permanentMasterResult = 1;
    // VXVSetCameraPos doesn't update this. A test that moves the camera and then needs the new
    // position read back must set it.
    vxv::Location camera; // what VXVGetCameraPos answers
    // This and the three callbacks below stay null until the client registers them. A test can
    // then call them as the renderer would, and should check for null first if the registration is
    // itself in question.
    vx::ViewSoundObjectCallback sound = nullptr;
    vx::ViewGroupIdCallback group = nullptr;
    vx::ViewAutomapMouseCallback automap = nullptr;
    vx::ViewDungeonMouseCallback dungeon = nullptr;

    // Hands out the current number and then steps on, so the first call gives 100 and the second
    // 101. Calling it more often or in another order shifts every later handle that a test
    // expects.
    std::uint32_t Next() { return nextHandle++; }
};

// Covers start-up, drivers, folders and general settings. Apart from the two answers taken from
// the record, the results are fixed, so a test can't make the other calls fail through the record.
class RecordingViewExports : public vx::RendererViewExports {
  public:
    // Keeps a reference and no copy, so the record must outlive the recorder. Changes a test makes
    // to the record later show in the very next answer.
    explicit RecordingViewExports(RendererRecord& record) : r_(record) {}

    void VXVSetFullScreen(int on) override { r_.calls.push_back("VXVSetFullScreen " + std::to_string(on)); }
    void VXVRenderPriority(int on) override { r_.calls.push_back("VXVRenderPriority " + std::to_string(on)); }
    void VXVDone() override { r_.calls.push_back("VXVDone"); }
    int VXVPause(int on) override {
        r_.calls.push_back("VXVPause " + std::to_string(on));
        return 1;
    }
    // Answers 0, unlike the folder setters below, which answer 1.
    int VXVSetGraphicsDriver(const std::string& name) override {
        r_.calls.push_back("VXVSetGraphicsDriver " + name);
        return 0;
    }
    // The handles are printed as numbers, the view first and the automap window second, so a test
    // sees whether the two were swapped.
    int VXVInitHWNDContainerMap(HWND view, HWND automapWindow) override {
        r_.calls.push_back("VXVInitHWNDContainerMap " + std::to_string(view) + " " +
                           std::to_string(automapWindow));
        return r_.initResult;
    }
    void VXVSetDetailLevel(int level) override {
        r_.calls.push_back("VXVSetDetailLevel " + std::to_string(level));
    }
    void VXVSetLightFlares(int on) override { r_.calls.push_back("VXVSetLightFlares " + std::to_string(on)); }
    int VXVPreInit() override {
        r_.calls.push_back("VXVPreInit");
        return 1;
    }
    int VXVSetBitmapDir(const std::string& path) override {
        r_.calls.push_back("VXVSetBitmapDir " + path);
        return 1;
    }
    int VXVSetTextureDir(const std::string& path) override {
        r_.calls.push_back("VXVSetTextureDir " + path);
        return 1;
    }
    int VXVSetObjectDir(const std::string& path) override {
        r_.calls.push_back("VXVSetObjectDir " + path);
        return 1;
    }
    int VXVUnpackVXI(const std::string& path) override {
        r_.calls.push_back("VXVUnpackVXI " + path);
        return r_.unpackResult;
    }
    void VXVIdle() override { r_.calls.push_back("VXVIdle"); }
    // Answers a null bitmap handle for every name, so callers under test take their path for a
    // bitmap that isn't there.
    HBITMAP VXVLoadBitmap(const std::string& name) override {
        r_.calls.push_back("VXVLoadBitmap " + name);
        return 0;
    }

  private:
    RendererRecord& r_;
};

// Installs draw handles from the shared counter, which lets a definition's handle be followed into
// the later lines that place or change objects.
class RecordingResourceExports : public vx::RendererResourceExports {
  public:
    explicit RecordingResourceExports(RendererRecord& record) : r_(record) {}

    // The common path of the three particle installs. `kind` is spliced into the export's name, so
    // "Radial" with 12 values gives "VXVInstallRadialParticleDef 12". The line shows just the
    // number of values; the values and blocks themselves go to `particleDefs` and
    // `particleBlocks`.
    std::uint32_t Particle(const char* kind, const vx::ParticleDefArgs& args) {
        r_.calls.push_back(std::string("VXVInstall") + kind + "ParticleDef " +
                           std::to_string(args.values.size()));
        r_.particleDefs.push_back(args);
        std::vector<float> blocks;
        // Each block that isn't null must point to at least four floats. Null blocks are skipped
        // without leaving a gap: with the first and third of three blocks given, the result has 8
        // floats and the third block starts at index 4.
        for (const float* b : args.blocks)
            if (b) blocks.insert(blocks.end(), b, b + 4);
        // Pushed even when no block was given, because an empty entry keeps the index in step with
        // `particleDefs`.
        r_.particleBlocks.push_back(blocks);
        return r_.Next();
    }
    int VXVRemoveTexture(int index) override {
        r_.calls.push_back("VXVRemoveTexture " + std::to_string(index));
        return 1;
    }
    // Bars separate the fields here, where the other lines use spaces, so a space inside the file
    // or the name doesn't blur where one ends. Index 5 with values 1 and 2 reads "...|5|1|2|"
    // followed by the last number.
    int VXVInstallTextureFile(const std::string& file, const std::string& name, int index, std::int32_t v1,
                              std::int32_t v2, float v3) override {
        r_.calls.push_back("VXVInstallTextureFile " + file + "|" + name + "|" + std::to_string(index) + "|" +
                           std::to_string(v1) + "|" + std::to_string(v2) + "|" + N(v3));
        return r_.installResult;
    }
    void VXVSetTextureSlide(int index, float x, float y) override {
        r_.calls.push_back("VXVSetTextureSlide " + std::to_string(index) + " " + N(x) + " " + N(y));
    }
    void VXVSetTextureEffects(int index, int e1, int e2, int e3, int e4) override {
        r_.calls.push_back("VXVSetTextureEffects " + std::to_string(index) + " " + std::to_string(e1) + " " +
                           std::to_string(e2) + " " + std::to_string(e3) + " " + std::to_string(e4));
    }
    void VXVSetTextureSky(int index, float a, float b) override {
        r_.calls.push_back("VXVSetTextureSky " + std::to_string(index) + " " + N(a) + " " + N(b));
    }
    void VXVSetTextureBlend(int index, int mode) override {
        r_.calls.push_back("VXVSetTextureBlend " + std::to_string(index) + " " + std::to_string(mode));
    }
    // Answers 0, whereas VXVRemoveTexture answers 1.
    int VXVRemoveWallKind(int index) override {
        r_.calls.push_back("VXVRemoveWallKind " + std::to_string(index));
        return 0;
    }
    int VXVInstallWallKind(int kind, int texture, const char* second,
                           const std::array<std::int32_t, 10>& a) override {
        // A null second name is written as "<0>", so it can be told from an empty string, which
        // would leave two spaces in a row.
        std::string line = "VXVInstallWallKind " + std::to_string(kind) + " " + std::to_string(texture) +
                           " " + (second ? std::string(second) : std::string("<0>"));
        // All ten numbers follow in array order, each with a space before it, zeros included. An
        // expected line must therefore spell out every one.
        for (int v : a)
            line += " " + std::to_string(v);
        r_.calls.push_back(line);
        return r_.installResult;
    }
    int VXVSetWallEffects(int kind, int effects) override {
        r_.calls.push_back("VXVSetWallEffects " + std::to_string(kind) + " " + std::to_string(effects));
        return 1;
    }
    std::uint32_t VXVInstallObjectDefFile(int soundId, int f1, int f2, std::int32_t v1, std::int32_t v2,
                                          std::int32_t v3, const std::string& file) override {
        r_.calls.push_back("VXVInstallObjectDefFile " + std::to_string(soundId) + " " + std::to_string(f1) +
                           " " + std::to_string(f2) + " " + std::to_string(v1) + " " + std::to_string(v2) +
                           " " + std::to_string(v3) + " " + file);
        // A failed install answers 0 and takes no number from the counter, so the next successful
        // one still gets the handle it would have had. With the counter at 100, a failure followed
        // by a success gives 0 and then 100.
        return r_.installResult ? r_.Next() : 0;
    }
    int VXVSetObjectDefScale(std::uint32_t def, float scale) override {
        r_.calls.push_back("VXVSetObjectDefScale " + std::to_string(def) + " " + N(scale));
        // Definition 0, the answer of a failed install, is refused here, though the call still
        // leaves its line. The animation and monster speed setters below answer 1 even for 0.
        return def ? 1 : 0;
    }
    int VXVSetObjectDefAnimation(std::uint32_t def, float speed, float phase) override {
        r_.calls.push_back("VXVSetObjectDefAnimation " + std::to_string(def) + " " + N(speed) + " " +
                           N(phase));
        return 1;
    }
    int VXVSetObjectDefMonsterSpeed(std::uint32_t def, float speed) override {
        r_.calls.push_back("VXVSetObjectDefMonsterSpeed " + std::to_string(def) + " " + N(speed));
        return 1;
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

  private:
    RendererRecord& r_;
};

// Covers the maze's cells, sight, camera, light and doors. The setters only journal: what they are
// given isn't fed back to the matching getters, which answer from values a test puts in the
// record.
class RecordingMazeExports : public vx::RendererMazeExports {
  public:
    explicit RecordingMazeExports(RendererRecord& record) : r_(record) {}

    bool ViewStarted() override { return r_.viewStarted; }

    // Every number brings its own leading space, so the result is appended straight after P(cell):
    // cell (3,0,4) with walls 1 0 0 0 0 2 ends in "(3,0,4) 1 0 0 0 0 2".
    static std::string Walls(const std::array<int, 6>& w) {
        std::string out;
        for (int v : w)
            out += " " + std::to_string(v);
        return out;
    }
    int VXVSetMazeDimensions(const vxv::Point3i& size) override {
        r_.calls.push_back("VXVSetMazeDimensions " + P(size));
        return 1;
    }
    int VXVSetCellWalls(const vxv::Point3i& cell, const std::array<int, 6>& w) override {
        r_.calls.push_back("VXVSetCellWalls " + P(cell) + Walls(w));
        return 1;
    }
    // Has its own name in the journal, so a test can tell which of the two ways of setting walls
    // was taken.
    int VXVSetCellWallsFast(const vxv::Point3i& cell, const std::array<int, 6>& w) override {
        r_.calls.push_back("VXVSetCellWallsFast " + P(cell) + Walls(w));
        return 1;
    }
    int VXVGetCellWalls(const vxv::Point3i& cell, std::array<int, 6>& w) override {
        r_.calls.push_back("VXVGetCellWalls " + P(cell));
        // Reports six zeros for every cell, even one given walls earlier, and overwrites whatever
        // the caller had in the array.
        w = {};
        return 1;
    }
    int VXVSetCellMisc(const vxv::Point3i& cell, int value, int type) override {
        r_.calls.push_back("VXVSetCellMisc " + P(cell) + " " + std::to_string(value) + " " +
                           std::to_string(type));
        return 1;
    }
    int VXVGetCellMisc(const vxv::Point3i& cell, int& value, int& type) override {
        r_.calls.push_back("VXVGetCellMisc " + P(cell));
        // Looks up with find, since indexing the map would add an entry for each cell that is
        // merely asked about.
        const auto found = r_.cellMisc.find(P(cell));
        // A cell without an entry gives value 0 and type 0, and the call still answers 1. The
        // result therefore doesn't tell an unknown cell from one entered as zeros.
        value = found == r_.cellMisc.end() ? 0 : found->second.first;
        type = found == r_.cellMisc.end() ? 0 : found->second.second;
        return 1;
    }
    int VXVCheckLineOfSight(const vxv::Vec3& from, const vxv::Vec3& to) override {
        r_.calls.push_back("VXVCheckLineOfSight " + V(&from) + " " + V(&to));
        // Only the end point counts; `from` is journaled but not compared. With object 100 hidden
        // and entered at (5,0,7), a line to (5,0,7) is blocked, while one to (5,0,8) gets `sight`.
        // A hidden handle without an entry in `objects` blocks nothing.
        for (const std::uint32_t object : r_.hidden) {
            const auto found = r_.objects.find(object);
            // The floats are compared exactly, so the caller must aim at the stored position
            // itself. A point worked out with an offset, such as eye height, doesn't match.
            if (found != r_.objects.end() && found->second.x == to.x && found->second.y == to.y &&
                found->second.z == to.z)
                return 0;
        }
        return r_.sight;
    }
    int VXVCheckObjectInView(std::uint32_t object) override {
        r_.calls.push_back("VXVCheckObjectInView " + std::to_string(object));
        // Goes by handle and not by position, so here a hidden object needs no entry in `objects`.
        for (const std::uint32_t hidden : r_.hidden)
            if (hidden == object) return 0;
        return r_.sight;
    }
    void VXVSetCameraPos(const vxv::Location& l) override { r_.calls.push_back("VXVSetCameraPos " + L(l)); }
    int VXVMovePlayer(int code) override {
        r_.calls.push_back("VXVMovePlayer " + std::to_string(code));
        return 1;
    }
    int VXVSetCameraSpeed(float turnRate, float moveRate) override {
        r_.calls.push_back("VXVSetCameraSpeed " + N(turnRate) + " " + N(moveRate));
        return 1;
    }
    int VXVSetCameraHeightOverride(float height, float second) override {
        r_.calls.push_back("VXVSetCameraHeightOverride " + N(height) + " " + N(second));
        return 1;
    }
    int VXVInstantaneous() override {
        r_.calls.push_back("VXVInstantaneous");
        return 1;
    }
    int VXVPrepareFirstFrame(const vxv::Location& at) override {
        r_.calls.push_back("VXVPrepareFirstFrame " + L(at));
        return 1;
    }
    int VXVAction(int type, int flag) override {
        r_.calls.push_back("VXVAction " + std::to_string(type) + " " + std::to_string(flag));
        return 1;
    }
    int VXVSetTorchRange(int cells) override {
        r_.calls.push_back("VXVSetTorchRange " + std::to_string(cells));
        return 1;
    }
    int VXVSetTorchColor(const std::array<float, 3>& c) override {
        r_.calls.push_back("VXVSetTorchColor (" + N(c[0]) + "," + N(c[1]) + "," + N(c[2]) + ")");
        return 1;
    }
    int VXVSetLightSensitivity(float value) override {
        r_.calls.push_back("VXVSetLightSensitivity " + N(value));
        return 1;
    }
    int VXVAmbientLightEffect(const std::array<float, 3>& c, float first, float second) override {
        r_.calls.push_back("VXVAmbientLightEffect (" + N(c[0]) + "," + N(c[1]) + "," + N(c[2]) + ") " +
                           N(first) + " " + N(second));
        return 1;
    }
    int VXVOpenDoor(const vxv::Point3i& cell, int side, float speed) override {
        r_.calls.push_back("VXVOpenDoor " + P(cell) + " " + std::to_string(side) + " " + N(speed));
        return 1;
    }
    int VXVCloseDoor(const vxv::Point3i& cell, int side, float speed) override {
        r_.calls.push_back("VXVCloseDoor " + P(cell) + " " + std::to_string(side) + " " + N(speed));
        return 1;
    }
    vxv::Location VXVGetCameraPos() override {
        // Indexing starts a missing counter at 0, so the first reading makes it 1. No line is
        // written, which keeps repeated readings out of the order a test compares.
        ++r_.asked["VXVGetCameraPos"];
        return r_.camera;
    }

  private:
    RendererRecord& r_;
};

// Journals what is done to placed objects. Scale and group are also kept by handle, so a test can
// check the final state without searching the lines.
class RecordingObjectExports : public vx::RendererObjectExports {
  public:
    explicit RecordingObjectExports(RendererRecord& record) : r_(record) {}

    std::uint32_t VXVAddObject(const vxv::Location& l, std::uint32_t def, float value) override {
        r_.calls.push_back("VXVAddObject " + L(l) + " " + std::to_string(def) + " " + N(value));
        // Definition 0 gives object 0 and takes no handle. A failed VXVInstallObjectDefFile thus
        // carries through: its 0 passed in here comes out as 0 again.
        return def ? r_.Next() : 0;
    }
    int VXVRemoveObject(std::uint32_t object) override {
        r_.calls.push_back("VXVRemoveObject " + std::to_string(object));
        return 1;
    }
    // Takes a signed handle, unlike the centre reading below, and converts it to the unsigned key
    // of `objects`. A value of -1 becomes 4294967295 and normally finds nothing.
    int VXVGetObjectLocation(int object, std::array<float, 6>& location) override {
        ++r_.asked["VXVGetObjectLocation"];
        const auto found = r_.objects.find(static_cast<std::uint32_t>(object));
        if (found == r_.objects.end()) {
            // An unknown object clears the caller's array as well as answering 0, so no earlier
            // reading is left in it.
            location = {};
            return 0;
        }
        const vxv::Location& l = found->second;
        // Pitch and roll are reported as 0 whatever the entry holds: position (1,2,3) with pitch
        // 10, yaw 90 and roll 5 comes out as 1, 2, 3, 0, 90, 0.
        location = {l.x, l.y, l.z, 0, l.yaw, 0};
        return 1;
    }
    int VXVGetObjectCenterLocation(std::uint32_t object, vxv::Location& location) override {
        ++r_.asked["VXVGetObjectCenterLocation"];
        const auto found = r_.objects.find(object);
        // Unlike VXVGetObjectLocation, an unknown object leaves the caller's location untouched,
        // so the caller has to go by the answer 0.
        if (found == r_.objects.end()) return 0;
        location = found->second;
        return 1;
    }
    int VXVSetObjectScale(std::uint32_t object, float scale) override {
        r_.calls.push_back("VXVSetObjectScale " + std::to_string(object) + " " + N(scale));
        r_.scales[object] = scale;
        return 1;
    }
    int VXVSetMonsterGroup(std::uint32_t object, int groupId) override {
        r_.calls.push_back("VXVSetMonsterGroup " + std::to_string(object) + " " + std::to_string(groupId));
        r_.groups[object] = groupId;
        return 1;
    }
    // This is about a definition, not a placed object, and nothing but the journal line is kept of
    // it.
    int VXVSetObjectDefRadius(std::uint32_t definition, float radius) override {
        r_.calls.push_back("VXVSetObjectDefRadius " + std::to_string(definition) + " " + N(radius));
        return 1;
    }
    int VXVAnimate(std::uint32_t object, float value) override {
        r_.calls.push_back("VXVAnimate " + std::to_string(object) + " " + N(value));
        return 1;
    }
    // The handle is signed here and in the texture override, so -1 is journaled as "-1". The calls
    // that take an unsigned handle would show 4294967295.
    int VXVSetObjectIconOverride(std::int32_t object, int icon) override {
        r_.calls.push_back("VXVSetObjectIconOverride " + std::to_string(object) + " " + std::to_string(icon));
        return 1;
    }
    int VXVSetObjectTextureOverride(std::int32_t object, int texture) override {
        r_.calls.push_back("VXVSetObjectTextureOverride " + std::to_string(object) + " " +
                           std::to_string(texture));
        return 1;
    }
    int VXVMonsterSetMaster(std::uint32_t object, std::uint32_t master) override {
        r_.calls.push_back("VXVMonsterSetMaster " + std::to_string(object) + " " + std::to_string(master));
        return 1;
    }
    int VXVMonsterSetPermanentMaster(std::uint32_t object, std::uint32_t master) override {
        r_.calls.push_back("VXVMonsterSetPermanentMaster " + std::to_string(object) + " " +
                           std::to_string(master));
        return r_.permanentMasterResult;
    }
    int VXVSetObjectLocation(std::uint32_t object, const vxv::Location& l) override {
        r_.calls.push_back("VXVSetObjectLocation " + std::to_string(object) + " " + L(l));
        return 1;
    }
    int VXVMonsterWalk(std::uint32_t object, const vxv::Location& l) override {
        r_.calls.push_back("VXVMonsterWalk " + std::to_string(object) + " " + L(l));
        return 1;
    }
    int VXVMonsterAction(std::uint32_t object, int action) override {
        r_.calls.push_back("VXVMonsterAction " + std::to_string(object) + " " + std::to_string(action));
        return 1;
    }
    int VXVSetMonsterMode(std::uint32_t object, int mode) override {
        r_.calls.push_back("VXVSetMonsterMode " + std::to_string(object) + " " + std::to_string(mode));
        return 1;
    }
    // Answers a null bitmap handle, so no picture ever reaches the caller through this recorder.
    HBITMAP VXVRenderObject(std::int32_t object, float scale, float light) override {
        r_.calls.push_back("VXVRenderObject " + std::to_string(object) + " " + N(scale) + " " + N(light));
        return 0;
    }

  private:
    RendererRecord& r_;
};

// Every particle effect gets a handle from the shared counter, which the source and target calls
// then name in their own lines.
class RecordingEffectExports : public vx::RendererEffectExports {
  public:
    explicit RecordingEffectExports(RendererRecord& record) : r_(record) {}

    std::uint32_t VXVAddRadialParticles(std::uint32_t def, float a, float b, float c, const vxv::Vec3* at,
                                        const vxv::Vec3* dir) override {
        r_.calls.push_back("VXVAddRadialParticles " + std::to_string(def) + " " + N(a) + " " + N(b) + " " +
                           N(c) + " " + V(at) + " " + V(dir));
        // Gives a handle even for definition 0, where VXVAddObject would answer 0. The same holds
        // for the target and blood particles.
        return r_.Next();
    }
    std::uint32_t VXVAddTargetParticles(std::uint32_t def, float a, float b, const vxv::Vec3* at,
                                        const vxv::Vec3* dir) override {
        r_.calls.push_back("VXVAddTargetParticles " + std::to_string(def) + " " + N(a) + " " + N(b) + " " +
                           V(at) + " " + V(dir));
        return r_.Next();
    }
    std::uint32_t VXVAddBloodParticles(std::uint32_t def, float a, float b, float c,
                                       const vxv::Vec3* at) override {
        r_.calls.push_back("VXVAddBloodParticles " + std::to_string(def) + " " + N(a) + " " + N(b) + " " +
                           N(c) + " " + V(at));
        return r_.Next();
    }
    int VXVSetParticleSourceObj(std::uint32_t s, std::uint32_t o) override {
        r_.calls.push_back("VXVSetParticleSourceObj " + std::to_string(s) + " " + std::to_string(o));
        return 1;
    }
    int VXVSetParticleTargetObj(std::uint32_t s, std::uint32_t o) override {
        r_.calls.push_back("VXVSetParticleTargetObj " + std::to_string(s) + " " + std::to_string(o));
        return 1;
    }
    int VXVRemoveParticlesCell(const vxv::Point3i& cell) override {
        r_.calls.push_back("VXVRemoveParticlesCell " + P(cell));
        return 1;
    }

  private:
    RendererRecord& r_;
};

// Keeps a small model beside the journal: the open image areas and the text standing in each text
// area. Tests can look at what would be on the view now as well as at the calls that led there.
class RecordingWindowExports : public vx::RendererWindowExports {
  public:
    explicit RecordingWindowExports(RendererRecord& record) : r_(record) {}

    // Writes three floats in the same bracketed form as V(), but from an array and without a null
    // case.
    static std::string C(const std::array<float, 3>& c) {
        return "(" + N(c[0]) + "," + N(c[1]) + "," + N(c[2]) + ")";
    }
    void VXVSetAutomapEdges(int on) override {
        r_.calls.push_back("VXVSetAutomapEdges " + std::to_string(on));
    }
    std::uint32_t VXVImageAreaInit(float left, float top, float right, float bottom, int texture) override {
        r_.calls.push_back("VXVImageAreaInit " + N(left) + " " + N(top) + " " + N(right) + " " + N(bottom) +
                           " " + std::to_string(texture));
        // The new handle isn't part of the line just written. A test finds it through `areas` or
        // from the value returned to the caller.
        const std::uint32_t area = r_.Next();
        r_.areas[area] = RendererRecord::ImageArea{{left, top, right, bottom}, texture};
        ++r_.areasMade;
        return area;
    }
    int VXVImageAreaDone(std::uint32_t area) override {
        r_.calls.push_back("VXVImageAreaDone " + std::to_string(area));
        // Closing an area that isn't open erases nothing and still answers 1, so a double close
        // shows in the journal alone.
        r_.areas.erase(area);
        return 1;
    }
    // Text r_.areas: each call a line; the lines r_.printed are kept per area as well.
    std::uint32_t VXVTextAreaInit(float left, float top, float right, float bottom, float opacity,
                                  const std::array<float, 3>& backdrop, const std::string& font) override {
        // Drawn before the line is built, because a text area's line begins with its own handle,
        // unlike that of an image area. No entry is made in `printed` until the first print.
        const std::uint32_t area = r_.Next();
        r_.calls.push_back("VXVTextAreaInit " + std::to_string(area) + " " + N(left) + " " + N(top) + " " +
                           N(right) + " " + N(bottom) + " " + N(opacity) + " " + C(backdrop) + " " + font);
        return area;
    }
    int VXVTextAreaSetColor(std::uint32_t area, float opacity,
                            const std::array<float, 3>& backdrop) override {
        r_.calls.push_back("VXVTextAreaSetColor " + std::to_string(area) + " " + N(opacity) + " " +
                           C(backdrop));
        return 1;
    }
    // Answers the handle it was given, so a caller that stores the result goes on with the same
    // area.
    std::uint32_t VXVTextAreaClear(std::uint32_t area) override {
        r_.calls.push_back("VXVTextAreaClear " + std::to_string(area));
        // Removes the whole entry and not just its lines. After a clear, the area is missing from
        // `printed` until something is printed again, so a test should look it up with find or
        // count.
        r_.printed.erase(area);
        return area;
    }
    int VXVTextAreaPrint(std::uint32_t area, const std::array<float, 3>& colour,
                         const std::string& text) override {
        r_.calls.push_back("VXVTextAreaPrint " + std::to_string(area) + " " + C(colour) + " " + text);
        // Indexing creates the area's list on the first print. Lines are added in call order and
        // without their colour, which is found in the journal alone.
        r_.printed[area].push_back(text);
        return 1;
    }
    int VXVTextAreaDone(std::uint32_t area) override {
        r_.calls.push_back("VXVTextAreaDone " + std::to_string(area));
        r_.printed.erase(area);
        return 1;
    }
    void VXVSetAutomapCursor(int on) override {
        r_.calls.push_back("VXVSetAutomapCursor " + std::to_string(on));
    }
    // A null cell is a valid argument and is journaled as "null", apart from cell (0,0,0).
    void VXVSetAutomapPos(const vxv::Point3i* cell) override {
        r_.calls.push_back("VXVSetAutomapPos " + (cell ? P(*cell) : std::string("null")));
    }
    void VXVAdjustAutomapPosPixels(int dx, int dy) override {
        r_.calls.push_back("VXVAdjustAutomapPosPixels " + std::to_string(dx) + " " + std::to_string(dy));
    }

  private:
    RendererRecord& r_;
};

// Keeps the callback as well as the line, since the line doesn't say which function was passed.
// Registering again replaces the earlier one, and registering null takes it away.
class RecordingCallbackExports : public vx::RendererCallbackExports {
  public:
    explicit RecordingCallbackExports(RendererRecord& record) : r_(record) {}

    void VXVSetSoundObjectCallback(vx::ViewSoundObjectCallback cb) override {
        r_.calls.push_back("VXVSetSoundObjectCallback");
        r_.sound = cb;
    }
    void VXVSetGroupIDCallback(vx::ViewGroupIdCallback cb) override {
        r_.calls.push_back("VXVSetGroupIDCallback");
        r_.group = cb;
    }
    void VXVSetAutomapMouseCallback(vx::ViewAutomapMouseCallback cb) override {
        r_.calls.push_back("VXVSetAutomapMouseCallback");
        r_.automap = cb;
    }
    void VXVSetDungeonMouseCallback(vx::ViewDungeonMouseCallback cb) override {
        r_.calls.push_back("VXVSetDungeonMouseCallback");
        r_.dungeon = cb;
    }

  private:
    RendererRecord& r_;
};

class RecordingDriverExports : public vx::RendererDriverExports {
  public:
    explicit RecordingDriverExports(RendererRecord& record) : r_(record) {}

    int VXVEnumGraphicsDrivers(vx::ViewDriverEnumCallback callback) override {
        r_.calls.push_back("VXVEnumGraphicsDrivers");
        // The callback runs within this call, once per name. It mustn't change `enumDrivers`,
        // which is being walked, and must copy a name it wants to keep, as the pointer belongs to
        // the string in the list.
        for (const auto& d : r_.enumDrivers)
            callback(d.c_str());
        return r_.enumDrivers.empty() ? 0 : 1;
    }

  private:
    RendererRecord& r_;
};

// The whole renderer: one record and a recorder for every slot.
class RecordingRendererExports : public RendererRecord,
                                 public RecordingViewExports,
                                 public RecordingResourceExports,
                                 public RecordingMazeExports,
                                 public RecordingObjectExports,
                                 public RecordingEffectExports,
                                 public RecordingWindowExports,
                                 public RecordingCallbackExports,
                                 public RecordingDriverExports {
  public:
    // Bases are built in the order of the class's base list, not of this one. RendererRecord has
    // to stay first there, so that the record exists before the recorders that refer to it.
    RecordingRendererExports()
        : RecordingViewExports(Record()), RecordingResourceExports(Record()), RecordingMazeExports(Record()),
          RecordingObjectExports(Record()), RecordingEffectExports(Record()),
          RecordingWindowExports(Record()), RecordingCallbackExports(Record()),
          RecordingDriverExports(Record()) {}
    // Lines go to the given journal, but handles and answers stay this renderer's own. Two
    // renderers on one journal both count from 100, so equal numbers in it needn't mean the same
    // object.
    explicit RecordingRendererExports(std::vector<std::string>& journal)
        : RendererRecord(journal), RecordingViewExports(Record()), RecordingResourceExports(Record()),
          RecordingMazeExports(Record()), RecordingObjectExports(Record()), RecordingEffectExports(Record()),
          RecordingWindowExports(Record()), RecordingCallbackExports(Record()),
          RecordingDriverExports(Record()) {}

  private:
    // Names this object's own RendererRecord base, so all eight recorders refer to one record, and
    // a value set on the whole renderer reaches each of them.
    RendererRecord& Record() { return *this; }
};

// Installs `renderer` in every slot of the renderer's exports (null: the defaults again).
inline void InstallRecordingRenderer(RecordingRendererExports* renderer) {
    // The pointer converts to a different base in each of these calls, so the interface must be
    // named each time. A null pointer stays null through the conversion. A new slot needs its line
    // here and a member in ScopedRendererSlots.
    vx::InstallService<vx::RendererViewExports>(renderer);
    vx::InstallService<vx::RendererResourceExports>(renderer);
    vx::InstallService<vx::RendererMazeExports>(renderer);
    vx::InstallService<vx::RendererObjectExports>(renderer);
    vx::InstallService<vx::RendererEffectExports>(renderer);
    vx::InstallService<vx::RendererWindowExports>(renderer);
    vx::InstallService<vx::RendererCallbackExports>(renderer);
    vx::InstallService<vx::RendererDriverExports>(renderer);
}

// Installs one answer in each slot of the renderer's exports for a scope, then puts the previous
// ones back.
class ScopedRendererSlots {
  public:
    // Takes one argument per slot, so a test can put its own answer in one of them and recorders
    // in the rest. The objects passed must outlive this scope.
    ScopedRendererSlots(vx::RendererViewExports& view, vx::RendererResourceExports& resources,
                        vx::RendererMazeExports& maze, vx::RendererObjectExports& objects,
                        vx::RendererEffectExports& effects, vx::RendererWindowExports& windows,
                        vx::RendererCallbackExports& callbacks, vx::RendererDriverExports& drivers)
        : view_(view), resources_(resources), maze_(maze), objects_(objects), effects_(effects),
          windows_(windows), callbacks_(callbacks), drivers_(drivers) {}

  private:
    // The slots are filled in the order of these members and given back in reverse when the scope
    // ends. Nested scopes must end innermost first for each to find the answers it replaced.
    vx::ScopedService<vx::RendererViewExports> view_;
    vx::ScopedService<vx::RendererResourceExports> resources_;
    vx::ScopedService<vx::RendererMazeExports> maze_;
    vx::ScopedService<vx::RendererObjectExports> objects_;
    vx::ScopedService<vx::RendererEffectExports> effects_;
    vx::ScopedService<vx::RendererWindowExports> windows_;
    vx::ScopedService<vx::RendererCallbackExports> callbacks_;
    vx::ScopedService<vx::RendererDriverExports> drivers_;
};

// `renderer` in every slot for a scope.
class ScopedRecordingRenderer : public ScopedRendererSlots {
  public:
    // The same object is passed eight times, each time as another of its bases. Declare the
    // renderer before this scope, so that it is destroyed after the slots have been given back.
    explicit ScopedRecordingRenderer(RecordingRendererExports& renderer)
        : ScopedRendererSlots(renderer, renderer, renderer, renderer, renderer, renderer, renderer,
                              renderer) {}
};

} // namespace vxtest
