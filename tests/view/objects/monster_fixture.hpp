// Monsters on the recording driver: an open box maze with a camera inside, a monster
// definition whose model has animations 0-17 of half a second each, and helpers that
// run one decision with scripted random numbers.
#pragma once

#include "tests/view/maze/maze_fixture.hpp"
#include "view/assets/object_defs.hpp"
#include "view/engine/frame_loop.hpp"
#include "view/engine/library_frame.hpp"
#include "view/engine/scene_passes.hpp"
#include "view/objects/object_instance.hpp"
#include "view/objects/sight.hpp"

#include <gtest/gtest.h>

#include <initializer_list>

namespace vxvtest {

class MonsterView : public MazeView {
  protected:
    // A door that walkers may cross and a plain wall that they may pass through.
    static constexpr int kOpenDoor = 6, kCurtain = 7;

    void SetUp() override {
        MazeView::SetUp();
        vxv::InstallObjectScene();
        vxv::InstallSightScene();
        StartMazeView();
        ASSERT_EQ(VXVInstallWallKind(kOpenDoor, 0, "Door", 1, 0, 1, 0, 0, 64, 64, -2, -2, -2), 1);
        ASSERT_EQ(VXVInstallWallKind(kCurtain, 1, nullptr, 0, 1, 1, 0, 0, 64, 64, -2, -2, -2), 1);
        Box(6, 1, 6);
        CameraAt(0, 0);
        ogre = VXVInstallObjectDefFile(0, 0, 0, 0, vxv::kRestsOnFloor, -1, "Ogre");
        ASSERT_NE(ogre, 0u);
        ASSERT_EQ(VXVSetObjectDefRadius(ogre, 0.2f), 1);
        ASSERT_EQ(VXVSetObjectDefMonsterSpeed(ogre, 1.0f), 1);
        vxv::ObjectDef* def = vxv::ResolveObjectDef(ogre);
        ASSERT_TRUE(def && def->model);
        for (int i = 0; i < 18; ++i) {
            const auto animation = vxv::GraphRef<vxv::GraphAnimation>::Adopt(def->model->AddAnimation());
            animation->SetValue(500);
        }
        vxv::SeedLibraryRandom(7);
    }
    void TearDown() override {
        vxv::ClearLibraryRandomScript();
        MazeView::TearDown();
    }
    // The camera (and the party) stand at the cell at once.
    void CameraAt(float x, float z, float yaw = 0) {
        const vxv::Location l{x, 0, z, 0, yaw, 0};
        ASSERT_EQ(VXVSetCameraPos(&l), 1);
        ASSERT_EQ(VXVInstantaneous(), 1);
        Frame();
    }
    std::uint32_t Add(float x, float z, float yaw = 0) {
        const vxv::Location at{x, 0, z, 0, yaw, 0};
        return VXVAddObject(&at, ogre, 0);
    }
    vxv::ObjectInstance& O(std::uint32_t h) { return *vxv::ResolveObjectInstance(h); }
    // One update of the instance outside a frame, game time standing still, with the
    // random numbers it must draw, all of them.
    void Decide(std::uint32_t h, std::initializer_list<int> randoms) {
        ++vxv::FrameLoop().frameNumber;
        vxv::ScriptLibraryRandom(randoms);
        O(h).Update(0.02f);
        EXPECT_EQ(vxv::ScriptedRandomLeft(), 0u) << "random numbers left unused";
        vxv::ClearLibraryRandomScript();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    static vxv::Vec3 At(const vxv::ObjectInstance& o) { return o.position; }
    static vxv::Vec3 Target(const vxv::ObjectInstance& o) {
        return vxv::Vec3{o.walkTarget.x, o.walkTarget.y, o.walkTarget.z};
    }
    static float Distance2(const vxv::Vec3& a, const vxv::Vec3& b) {
        return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z);
    }
    vxv::GraphAnimation* Animation(int number) {
        return vxv::ResolveObjectDef(ogre)->model->GetAnimation(number) /* adds a reference */;
    }
    // Whether the player's queue begins with the model's animation of that number.
    bool Plays(std::uint32_t h, int number) {
        const auto wanted = vxv::GraphRef<vxv::GraphAnimation>::Adopt(Animation(number));
        const auto& segments = O(h).player.Segments();
        return !segments.empty() && segments.front().animation.get() == wanted.get();
    }

    std::uint32_t ogre = 0;
};

} // namespace vxvtest
