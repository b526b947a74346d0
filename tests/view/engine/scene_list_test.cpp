// The scene's passes come from one list at library start; an empty pass is named, so a part
// left out of the list stops the load instead of being skipped frame after frame.
#include "view/engine/scene_passes.hpp"

#include <gtest/gtest.h>

namespace {

using vxv::ScenePasses;

class SceneList : public testing::Test {
  protected:
    void TearDown() override { vxv::Scene() = saved_; }

  private:
    ScenePasses saved_ = vxv::Scene();
};

TEST_F(SceneList, TheListFillsEveryPass) {
    vxv::Scene() = ScenePasses{};
    vxv::InstallScenePasses();
    EXPECT_EQ(vxv::MissingScenePasses(vxv::Scene()), std::vector<std::string>{});
}

TEST_F(SceneList, EmptyPassesAreNamedInOrder) {
    const std::vector<std::string> none = vxv::MissingScenePasses(ScenePasses{});
    ASSERT_EQ(none.size(), 23u);
    EXPECT_EQ(none.front(), "refreshWallTextures");
    EXPECT_EQ(none.back(), "roomsMarked");

    vxv::InstallScenePasses();
    ScenePasses partial = vxv::Scene();
    partial.drawRooms = nullptr;
    partial.invalidateAutomapAll = nullptr;
    EXPECT_EQ(vxv::MissingScenePasses(partial),
              (std::vector<std::string>{"drawRooms", "invalidateAutomapAll"}));
}

} // namespace
