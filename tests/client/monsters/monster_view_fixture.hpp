// The monster procedures' view, recorded: the renderer's exports (the shared recorder, on the
// same journal) with object positions set by the test and sight decided by a set of hidden
// objects, and the view's own calls (figures placed and removed, camera turns, particle
// effects) in one call list.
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
#include "tests/support/recording_renderer_exports.hpp"

namespace monstertest {

class RecordingMonsterView : public vx::MonsterView {
  public:
    RecordingMonsterView() = default;
    RecordingMonsterView(const RecordingMonsterView&) = delete;
    RecordingMonsterView& operator=(const RecordingMonsterView&) = delete;

    std::vector<std::string> calls;
    vxtest::RecordingRendererExports exports{calls};
    std::map<std::uint32_t, vxv::Location>& positions = exports.objects; // placed objects
    std::set<std::uint32_t>& hidden = exports.hidden;                    // objects behind a wall
    std::map<std::uint32_t, float>& scales = exports.scales;
    std::map<std::uint32_t, int>& groups = exports.groups;
    std::map<std::uint32_t, vxtest::RecordingRendererExports::ImageArea>& areas = exports.areas; // on screen

    // The journal lines of one call.
    std::vector<std::string> Calls(const std::string& name) const { return vxtest::LinesWith(calls, name); }
    // The journal but the sight questions: what the monster code did to the view.
    std::vector<std::string> Done() const {
        std::vector<std::string> out;
        for (const auto& call : calls)
            if (call.rfind("VXVCheckLineOfSight", 0) != 0 && call.rfind("VXVCheckObjectInView", 0) != 0)
                out.push_back(call);
        return out;
    }
    int AreasMade() const { return exports.areasMade; }
    int Asked(const std::string& question) const {
        const auto found = exports.asked.find(question);
        return found == exports.asked.end() ? 0 : found->second;
    }

    bool VXVLookAtObject(std::int32_t object) override {
        calls.push_back("VXVLookAtObject " + std::to_string(object));
        return true;
    }
    bool VXVActivateMasterParticle(int particle, std::int32_t source, std::int32_t target,
                                   std::optional<int> size, std::optional<float> scale,
                                   bool noBroadcast) override {
        calls.push_back("VXVActivateMasterParticle " + std::to_string(particle) + " " +
                        std::to_string(source) + " " + std::to_string(target) + " " +
                        (size ? std::to_string(*size) : "-") + " " + (scale ? std::to_string(*scale) : "-") +
                        (noBroadcast ? " local" : " sent"));
        return true;
    }
    bool VXVActivateSharedParticle(int particle, std::int32_t source, std::int32_t target, bool skipSelfAimed,
                                   const vx::ParticleParties& p) override {
        calls.push_back("VXVActivateSharedParticle " + std::to_string(particle) + " " +
                        std::to_string(source) + " " + std::to_string(target) +
                        (skipSelfAimed ? " skip " : " all ") + p.sourceKind + "/" + p.sourceKey + "/" +
                        p.sourceNumber + " " + p.targetKind + "/" + p.targetKey + "/" + p.targetNumber);
        return true;
    }

    // Placing and removing figures.
    bool started = true;
    bool dataInstalled = true;
    bool refuseAdd = false; // VXVAddObject answers 0
    std::int32_t nextHandle = 700;
    struct Added {
        vx::ViewLocation6 location{};
        std::int32_t definition = 0;
        std::int32_t handle = 0;
    };
    std::vector<Added> added;
    std::vector<std::int32_t> removed;

    bool RendererStarted() override { return started; }
    bool RendererDataInstalled() override { return dataInstalled; }
    std::int32_t VXVAddObject(const vx::ViewLocation6& location, std::int32_t definition, float) override {
        if (refuseAdd) return 0;
        const std::int32_t handle = nextHandle++;
        added.push_back({location, definition, handle});
        positions[static_cast<std::uint32_t>(handle)] = {location[0], location[1], location[2]};
        return handle;
    }
    int VXVRemoveObject(std::int32_t object) override {
        removed.push_back(object);
        positions.erase(static_cast<std::uint32_t>(object));
        return 1;
    }
};

// Places a monster object of the group's sub-group at `at` (renderer cell units); returns
// its handle.
inline std::int32_t PlaceMonster(RecordingMonsterView& view, int group, int sub, std::int32_t handle,
                                 const vx::ViewPoint& at) {
    const std::int32_t entry = vx::AddMonsterObject(group, sub);
    vx::Maze().monsterObjects.at(static_cast<std::size_t>(entry)).handle = handle;
    view.positions[static_cast<std::uint32_t>(handle)] = {at[0], at[1], at[2]};
    return handle;
}

// The monster tests with the object chains of three groups, the recording view and its
// exports installed and the settings at their defaults.
class MonsterViewTest : public MonsterTest {
  protected:
    void SetUp() override {
        MonsterTest::SetUp();
        vx::ResetMonsterObjects(3);
        vx::InstallService<vx::MonsterView>(&mv_);
        vxtest::InstallRecordingRenderer(&mv_.exports);
    }
    void TearDown() override {
        vxtest::InstallRecordingRenderer(nullptr);
        vx::InstallService<vx::MonsterView>(nullptr);
        vx::ResetMonsterObjects(0);
        MonsterTest::TearDown();
    }
    RecordingMonsterView mv_;
};

} // namespace monstertest
