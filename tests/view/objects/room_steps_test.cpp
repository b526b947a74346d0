// The room pass's object steps: sounds of objects every quarter second, and cells in
// sight ahead of the camera becoming known to the automap while its cursor shows.
#include "tests/view/objects/monster_fixture.hpp"

#include <gtest/gtest.h>

#include <vector>

using namespace vxv;

namespace {

struct Heard {
    int id;
    Vec3 at;
};
std::vector<Heard> g_heard;
std::vector<Vec3> g_redrawn;
bool g_cursorShown = true;

class RoomSteps : public vxvtest::MonsterView {
  protected:
    void SetUp() override {
        MonsterView::SetUp();
        g_heard.clear();
        g_redrawn.clear();
        g_cursorShown = true;
    }
};

TEST_F(RoomSteps, ObjectsWithASoundReportItEveryQuarterSecond) {
    const std::uint32_t bell = VXVInstallObjectDefFile(42, 0, 0, 0, kRestsOnFloor, -1, "Bell");
    ASSERT_NE(bell, 0u);
    const Location at{2, 0, 3, 0, 0, 0};
    ASSERT_NE(VXVAddObject(&at, bell, 0), 0u);
    ASSERT_NE(Add(3, 3), 0u); // silent
    Frames(20);
    EXPECT_TRUE(g_heard.empty()); // no callback, no sound frames
    ASSERT_EQ(VXVSetSoundObjectCallback([](int id, const Vec3* p) { g_heard.push_back({id, *p}); }), 1);
    Frames(51); // 1.02 s
    ASSERT_GE(g_heard.size(), 3u);
    ASSERT_LE(g_heard.size(), 4u);
    EXPECT_EQ(g_heard[0].id, 42);
    EXPECT_FLOAT_EQ(g_heard[0].at.x, 2);
    EXPECT_FLOAT_EQ(g_heard[0].at.z, 3);
}

TEST_F(RoomSteps, CellsAheadAndInSightBecomeKnownWhileTheCursorShows) {
    Wall(3, 0, 2, kSidePlusZ, kStone);
    Frame();
    Scene().invalidateAutomapPoint = [](DungeonView&, const Vec3& p) { g_redrawn.push_back(p); };
    CameraAt(3, 1); // facing +z
    for (MazeCell& c : M().grid.cells)
        c.miscFlags = 0;
    Frame();
    EXPECT_TRUE(g_redrawn.empty()); // no automap cursor step installed
    Scene().automapCursorShown = [](DungeonView&) { return g_cursorShown; };
    Frame();
    const auto known = [&](int x, int z) { return (M().grid.At(x, 0, z)->miscFlags & 1) != 0; };
    EXPECT_TRUE(known(3, 2));
    EXPECT_TRUE(known(2, 2));
    EXPECT_TRUE(known(4, 3));  // beside the wall, seen past its end
    EXPECT_FALSE(known(3, 3)); // behind the wall
    EXPECT_FALSE(known(3, 1)); // the camera's own cell
    EXPECT_FALSE(known(3, 0)); // behind the camera
    EXPECT_FALSE(known(3, 5)); // too far
    EXPECT_FALSE(known(0, 1)); // off to the side
    const std::size_t redrawn = g_redrawn.size();
    EXPECT_GT(redrawn, 0u);
    Frame();
    EXPECT_EQ(g_redrawn.size(), redrawn); // known cells are not redrawn again
    g_cursorShown = false;
    M().grid.At(3, 0, 2)->miscFlags = 0;
    Frame();
    EXPECT_FALSE(known(3, 2));
}

} // namespace
