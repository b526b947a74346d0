// The object lists of cells and rooms and the per-cell queries, with stand-in cell
// objects in a box maze on the recording driver.
#include "tests/view/maze/maze_fixture.hpp"
#include "view/engine/scene_passes.hpp"
#include "view/objects/cell_lists.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace vxv;
using vxvtest::MazeView;

namespace {

// The automap hook set in SetUp is a lambda without captures, so the points it receives are kept
// here. SetUp empties the list, so each test counts from zero.
std::vector<Vec3> g_invalidated;

// The answers are fixed by the constructor, and solidity is independent of the definition's
// blocking value, so a test can pair a blocking definition with an object that is not solid.
class Thing : public CellObject {
  public:
    Thing(ObjectDef* def, bool solid, bool shown, CellObjectKind kind = kObjectInstanceObject)
        : CellObject(kind), def_(def), solid_(solid), shown_(shown) {}
    const ObjectDef* Definition() const override { return def_.get(); }
    bool IsSolid() const override { return solid_; }
    bool ShowsOnAutomap() override { return shown_; }
    Vec3* GetPosition(Vec3* out) override {
        *out = at;
        return out;
    }
    // Counts the call and leaves the object as it is, so a test can tell one retirement from two.
    void Retire() override { ++retired; }
    Vec3 at{};
    int retired = 0;

  private:
    // Holds its own reference. The tests pass Def(...).get(), whose temporary handle ends with the
    // statement, and this handle keeps the definition alive after that.
    RefHandle<ObjectDef> def_;
    bool solid_, shown_;
};

RefHandle<ObjectDef> Def(std::uint8_t blocking, float radius = 0.125f, float standHeight = 0) {
    auto def = MakeRef<ObjectDef>();
    def->blocking = blocking;
    def->radius = radius;
    def->standHeight = standHeight;
    return def;
}

class CellLists : public MazeView {
  protected:
    static constexpr int kHole = 6, kDrop = 7, kRaised = 8, kHigh = 9;
    void SetUp() override {
        MazeView::SetUp();
        g_invalidated.clear();
        Scene().invalidateAutomapPoint = [](DungeonView&, const Vec3& p) { g_invalidated.push_back(p); };
        StartMazeView();
        // The four kinds differ in two flags and a height: kHole sets the first flag, kDrop the
        // second, kRaised is 0.3 high and kHigh 0.7, more than the 0.49 at which the standing
        // height is expected to stop.
        ASSERT_EQ(VXVInstallWallKind(kHole, 2, nullptr, 0, 0, 1, 0, 0, 64, 64, -2, -2, -2), 1);
        ASSERT_EQ(VXVInstallWallKind(kDrop, 2, nullptr, 0, 0, 0, 1, 0, 64, 64, -2, -2, -2), 1);
        ASSERT_EQ(VXVInstallWallKind(kRaised, 2, nullptr, 0, 0, 0, 0, 0.3f, 64, 64, -2, -2, -2), 1);
        ASSERT_EQ(VXVInstallWallKind(kHigh, 2, nullptr, 0, 0, 0, 0, 0.7f, 64, 64, -2, -2, -2), 1);
        Box(3, 1, 3);
        Frame(); // builds the rooms
    }
    void TearDown() override {
        // Unset before the base teardown, so nothing that happens there is recorded.
        Scene().invalidateAutomapPoint = nullptr;
        MazeView::TearDown();
    }
    // The result of At is dereferenced unchecked, so x and z must stay within 0 to 2, the box made
    // in SetUp.
    MazeCell& C(int x, int z) { return *M().grid.At(x, 0, z); }
    // Usable once the rooms are built, because the cell's room number is taken as an index: a
    // negative one would become a huge std::size_t.
    Room& RoomOf(int x, int z) { return M().rooms[static_cast<std::size_t>(C(x, z).room)]; }
};

TEST_F(CellLists, FloorsAndBlockersDecideWhoEntersAndWhatItCosts) {
    struct Case {
        const char* name;
        int floor;
        std::vector<std::pair<std::uint8_t, float>> solids; // blocking, radius
        bool walkerEnters, flyerEnters;
        int walkerCost, flyerCost;
    };
    // Blocking and cost are separate columns. On the drop a walker gets kCostBlocked, while a
    // flyer pays just 1 for the 0.35 object. A radius of 0.2 adds nothing, 0.35 adds 1, and even
    // 0.49 does not reach 2. A kBlocksAll object gives both movers the same cost as a missing
    // floor gives a walker.
    const std::vector<Case> cases = {
        {"plain floor", kFloor, {}, true, true, 0, 0},
        {"no floor", 0, {}, false, true, kCostNoFloor, 0},
        {"open floor", kHole, {}, false, true, kCostNoFloor, 0},
        {"drop", kDrop, {{0, 0.35f}}, false, true, kCostBlocked, 1},
        {"radii cut toward zero", kFloor, {{0, 0.35f}, {0, 0.125f}}, true, true, 1, 1},
        {"largest radius", kFloor, {{0, 0.49f}}, true, true, 1, 1},
        {"blocks walkers", kFloor, {{kBlocksWalkers, 0.2f}}, false, true, kCostBlocked, 0},
        {"blocks all", kFloor, {{kBlocksAll, 0.2f}}, false, false, kCostNoFloor, kCostNoFloor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share the cell (1, 1), so each one replaces its floor and empties its list
        // before filling it.
        SetSide(1, 0, 1, kSideFloor, c.floor);
        MazeCell& cell = C(1, 1);
        cell.objects.clear();
        for (auto [blocking, radius] : c.solids)
            cell.objects.emplace_back(new Thing(Def(blocking, radius).get(), true, false));
        EXPECT_EQ(CellIsEnterable(cell, false), c.walkerEnters);
        EXPECT_EQ(CellIsEnterable(cell, true), c.flyerEnters);
        EXPECT_EQ(CellPathCost(cell, false), c.walkerCost);
        EXPECT_EQ(CellPathCost(cell, true), c.flyerCost);
        cell.objects.clear();
    }
}

TEST_F(CellLists, OnlySolidInstancesCostButEveryBlockerStopsEntry) {
    MazeCell& cell = C(1, 1);
    cell.objects.emplace_back(new Thing(Def(kBlocksWalkers, 0.4f).get(), false, false));
    cell.objects.emplace_back(new Thing(Def(0, 0.49f).get(), false, false));
    // A particle system holds no definition and costs nothing.
    cell.objects.emplace_back(new Thing(nullptr, true, false, kParticleSystemObject));
    // Cost and entry disagree on purpose: neither instance is solid, so the cost is 0, yet the
    // first one's kBlocksWalkers still keeps a walker out. A cost of 0 therefore does not mean
    // that the cell can be entered.
    EXPECT_EQ(CellPathCost(cell, false), 0);
    EXPECT_FALSE(CellIsEnterable(cell, false));
    EXPECT_TRUE(CellIsEnterable(cell, true));
}

TEST_F(CellLists, ObjectsStandOnRaisedFloorsAndOnEachOther) {
    struct Case {
        int floor;
        std::vector<float> standHeights;
        bool onFloor, onObjects;
        float height;
    };
    // Up is negative. Without onFloor the raised floor is left out and the stack alone counts: 0.2
    // + 0.1 gives -0.3. With both flags, floor 0.3 and object 0.3 would make 0.6, which is held at
    // 0.49, just as the 0.7 floor is.
    const std::vector<Case> cases = {
        {kRaised, {}, true, true, -0.3f},
        {kHigh, {}, true, false, -0.49f},
        {kFloor, {0.2f}, true, true, -0.2f},
        {kFloor, {0.2f}, true, false, 0.0f},
        {kRaised, {0.2f, 0.1f}, false, true, -0.3f},
        {kRaised, {0.3f}, true, true, -0.49f},
        {0, {}, true, true, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "floor " << c.floor << " stacked " << c.standHeights.size());
        SetSide(1, 0, 1, kSideFloor, c.floor);
        MazeCell& cell = C(1, 1);
        cell.objects.clear();
        for (float h : c.standHeights)
            cell.objects.emplace_back(new Thing(Def(0, 0.1f, h).get(), true, false));
        EXPECT_FLOAT_EQ(StandingHeight(cell, Vec3{1, 0, 1}, c.onFloor, c.onObjects).height, c.height);
        cell.objects.clear();
    }
}

TEST_F(CellLists, AFlexibleFloorIsReportedAndAnEffectFloorRipples) {
    Log().materialsFlexible = true;
    // Asked before the effect is switched on, so the flag is seen with a flat height of 0; the
    // flag comes from the flexible material and not from the ripple.
    const StandingResult plain = StandingHeight(C(1, 1), Vec3{1, 0, 1}, true, false);
    EXPECT_TRUE(plain.floorFlag);
    EXPECT_FLOAT_EQ(plain.height, 0);
    ASSERT_EQ(VXVSetWallEffects(kFloor, 1), 1);
    const StandingResult ripple = StandingHeight(C(1, 1), Vec3{1, 0, 1}, true, false);
    constexpr float kTurn = 6.2831855f;
    // The point (1, 0, 1) gives a + b = b + c = 1.5/16 of a turn, about 0.589. The sines of 4 and
    // 9 times that are about 0.707 and -0.831, so the expected height is about -0.0031, a slight
    // rise.
    const float a = kTurn / 16, b = kTurn * 0.5f / 16, c = kTurn / 16;
    EXPECT_NEAR(ripple.height, 0.025f * (std::sin(4 * (a + b)) + std::sin(9 * (b + c))), 1e-6f);
    EXPECT_FALSE(StandingHeight(C(1, 1), Vec3{1, 0, 1}, false, false).floorFlag);
}

TEST_F(CellLists, AddingEntersCellAndRoomAndMovesWithinARoomTouchOnlyCells) {
    RefHandle<Thing> chest(new Thing(Def(0).get(), true, true));
    chest->at = Vec3{0, 0, 0};
    CellAddObject(C(0, 0), chest.get());
    Room& room = RoomOf(0, 0);
    ASSERT_EQ(C(0, 0).objects.size(), 1u);
    ASSERT_EQ(room.objects.size(), 1u);
    // One reference each for the chest handle, the cell's list and the room's list.
    EXPECT_EQ(chest->RefCount(), 3);
    ASSERT_EQ(g_invalidated.size(), 1u);

    // Within the room: the cells change, the room list keeps it.
    CellRemoveObject(C(0, 0), chest.get());
    chest->at = Vec3{1, 0, 0};
    // Put straight into the list, past CellAddObject, so the room does not gain a second entry and
    // no automap point is reported. The second point counted below comes from the removal.
    C(1, 0).objects.emplace_back(chest.get());
    EXPECT_TRUE(C(0, 0).objects.empty());
    EXPECT_EQ(room.objects.size(), 1u);
    EXPECT_EQ(g_invalidated.size(), 2u);
    EXPECT_TRUE(errors.texts.empty());

    // A second removal from the emptied cell is reported and changes nothing.
    CellRemoveObject(C(0, 0), chest.get());
    EXPECT_EQ(errors.texts, std::vector<std::string>{"Error moving object from cell!"});
    // Still three: the handle, the room and now cell (1, 0). The failed removal must not drop a
    // reference that cell (0, 0) no longer holds.
    EXPECT_EQ(chest->RefCount(), 3);

    // Leaving cell and room; removing again is silent.
    CellRemoveObjectAndRoom(C(1, 0), chest.get());
    EXPECT_TRUE(C(1, 0).objects.empty());
    EXPECT_TRUE(room.objects.empty());
    EXPECT_EQ(chest->RefCount(), 1);
    CellRemoveObjectAndRoom(C(1, 0), chest.get());
    EXPECT_EQ(errors.texts.size(), 1u);
}

TEST_F(CellLists, AParticleSystemRecordsItsRoomUntilItLeaves) {
    RefHandle<Thing> sparks(new Thing(nullptr, false, false, kParticleSystemObject));
    CellAddObject(C(2, 2), sparks.get());
    // Read from the cell before the removal, to compare with what the object recorded on entering.
    const int room = C(2, 2).room;
    EXPECT_EQ(sparks->recordedRoom, room);
    CellRemoveObjectAndRoom(C(2, 2), sparks.get());
    EXPECT_EQ(sparks->recordedRoom, -1);
    EXPECT_TRUE(g_invalidated.empty()); // not shown on the automap
}

TEST_F(CellLists, RetiringACellEmptiesItFirstAndRetiresInOrder) {
    // These handles keep the objects alive after the cell lets go of them, so their counters can
    // still be read; a count of 1 then shows that the cell's reference is gone.
    std::vector<RefHandle<Thing>> things;
    for (int i = 0; i < 3; ++i) {
        things.emplace_back(new Thing(Def(0).get(), true, false));
        C(1, 1).objects.emplace_back(things.back().get());
    }
    CellRetireAll(C(1, 1));
    EXPECT_TRUE(C(1, 1).objects.empty());
    for (const auto& t : things) {
        EXPECT_EQ(t->retired, 1);
        EXPECT_EQ(t->RefCount(), 1);
    }
}

} // namespace
