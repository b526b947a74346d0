// A view that records what the monster procedures ask of it: object positions set by the
// test, sight decided by a set of hidden objects, and every action, mode, texture, camera
// turn and particle effect in one call list.
#pragma once

#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "client/foundation/settings.hpp"
#include "client/maze/maze_object_index.hpp"
#include "client/maze/maze_state.hpp"
#include "client/presentation/monster_view.hpp"
#include "tests/client/monsters/monster_fixture.hpp"

namespace monstertest {

class RecordingMonsterView : public vx::MonsterView {
  public:
    std::map<std::int32_t, vx::ViewPoint> positions; // placed objects
    std::set<std::int32_t> hidden;                   // objects behind a wall
    std::vector<std::string> calls;
    int locationQueries = 0;
    int sightQueries = 0;

    int VXVGetObjectLocation(std::int32_t object, std::array<float, 6>& location) override {
        ++locationQueries;
        location = {};
        const auto found = positions.find(object);
        if (found == positions.end()) return 0;
        location = {found->second[0], found->second[1], found->second[2], 0, 0, 0};
        return 1;
    }
    int VXVCheckLineOfSight(const vx::ViewPoint&, const vx::ViewPoint& to) override {
        ++sightQueries;
        for (const auto& [object, at] : positions)
            if (at == to) return hidden.count(object) ? 0 : 1;
        return 0;
    }
    int VXVMonsterAction(std::int32_t object, std::int32_t action) override {
        calls.push_back("action " + std::to_string(object) + " " + std::to_string(action));
        return 1;
    }
    int VXVSetMonsterMode(std::int32_t object, std::int32_t mode) override {
        calls.push_back("mode " + std::to_string(object) + " " + std::to_string(mode));
        return 1;
    }
    int VXVSetObjectTextureOverride(std::int32_t object, std::int32_t texture) override {
        calls.push_back("texture " + std::to_string(object) + " " + std::to_string(texture));
        return 1;
    }
    bool VXVLookAtObject(std::int32_t object) override {
        calls.push_back("look " + std::to_string(object));
        return true;
    }
    bool VXVActivateMasterParticle(int particle, std::int32_t source, std::int32_t target,
                                   std::optional<int> size, std::optional<float> scale,
                                   bool noBroadcast) override {
        calls.push_back("particle " + std::to_string(particle) + " " + std::to_string(source) + " " +
                        std::to_string(target) + " " + (size ? std::to_string(*size) : "-") + " " +
                        (scale ? std::to_string(*scale) : "-") + (noBroadcast ? " local" : " sent"));
        return true;
    }
    bool VXVActivateSharedParticle(int particle, std::int32_t source, std::int32_t target, bool skipSelfAimed,
                                   const vx::ParticleParties& p) override {
        calls.push_back("shared " + std::to_string(particle) + " " + std::to_string(source) + " " +
                        std::to_string(target) + (skipSelfAimed ? " skip " : " all ") + p.sourceKind + "/" +
                        p.sourceKey + "/" + p.sourceNumber + " " + p.targetKind + "/" + p.targetKey + "/" +
                        p.targetNumber);
        return true;
    }

    // Placing, removing and shaping figures and overlays.
    bool started = true;
    bool dataInstalled = true;
    bool refuseAdd = false; // VXVAddObject answers 0
    std::int32_t nextHandle = 700;
    std::int32_t nextArea = 900;
    struct Added {
        vx::ViewLocation6 location{};
        std::int32_t definition = 0;
        std::int32_t handle = 0;
    };
    std::vector<Added> added;
    std::vector<std::int32_t> removed;
    std::map<std::int32_t, float> scales;
    std::map<std::int32_t, std::int32_t> groups;
    std::vector<std::pair<std::int32_t, float>> radii;
    struct Area {
        std::array<float, 4> rect{};
        std::int32_t texture = 0;
    };
    std::map<std::int32_t, Area> areas; // image areas on screen
    int areasMade = 0;

    bool RendererStarted() override { return started; }
    bool RendererDataInstalled() override { return dataInstalled; }
    std::int32_t VXVAddObject(const vx::ViewLocation6& location, std::int32_t definition, float) override {
        if (refuseAdd) return 0;
        const std::int32_t handle = nextHandle++;
        added.push_back({location, definition, handle});
        positions[handle] = {location[0], location[1], location[2]};
        return handle;
    }
    int VXVRemoveObject(std::int32_t object) override {
        removed.push_back(object);
        positions.erase(object);
        return 1;
    }
    int VXVSetObjectScale(std::int32_t object, float scale) override {
        scales[object] = scale;
        return 1;
    }
    int VXVSetMonsterGroup(std::int32_t object, std::int32_t group) override {
        groups[object] = group;
        return 1;
    }
    int VXVSetObjectDefRadius(std::int32_t definition, float radius) override {
        radii.emplace_back(definition, radius);
        return 1;
    }
    std::int32_t VXVImageAreaInit(float left, float top, float right, float bottom,
                                  std::int32_t texture) override {
        ++areasMade;
        const std::int32_t area = nextArea++;
        areas[area] = {{left, top, right, bottom}, texture};
        return area;
    }
    void VXVImageAreaDone(std::int32_t area) override { areas.erase(area); }
};

// Places a monster object of the group's sub-group at `at` (renderer cell units); returns
// its handle.
inline std::int32_t PlaceMonster(RecordingMonsterView& view, int group, int sub, std::int32_t handle,
                                 const vx::ViewPoint& at) {
    const std::int32_t entry = vx::AddMonsterObject(group, sub);
    vx::Maze().monsterObjects.at(static_cast<std::size_t>(entry)).handle = handle;
    view.positions[handle] = at;
    return handle;
}

// The monster tests with the object chains of three groups, the recording view installed
// and the settings at their defaults.
class MonsterViewTest : public MonsterTest {
  protected:
    void SetUp() override {
        MonsterTest::SetUp();
        vx::ResetMonsterObjects(3);
        vx::InstallService<vx::MonsterView>(&mv_);
    }
    void TearDown() override {
        vx::InstallService<vx::MonsterView>(nullptr);
        vx::ResetMonsterObjects(0);
        MonsterTest::TearDown();
    }
    RecordingMonsterView mv_;
};

} // namespace monstertest
