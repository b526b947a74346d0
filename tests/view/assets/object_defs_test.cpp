// Object definitions through the exports: the setters' clamps and refusals, one shared
// model per file with one definition given to it, removal while something still holds
// a definition, and stale handles.
#include "tests/view/maze/maze_fixture.hpp"
#include "view/engine/handle_table.hpp"

#include <cmath>
#include <limits>

using namespace vxv;
using vxvtest::MazeView;

namespace {

class ObjectDefs : public MazeView {
  protected:
    std::uint32_t Install(const char* file = "Chest") {
        return VXVInstallObjectDefFile(0, 0, 0, 0.2f, 1, -1, file);
    }
};

TEST_F(ObjectDefs, InstallingStoresTheArgumentsAndTheDefaults) {
    StartMazeView();
    const std::uint32_t h = VXVInstallObjectDefFile(17, 1, 5, 0.25f, 0x10003, 0x10004, "");
    ASSERT_NE(h, 0u);
    const ObjectDef& d = *ResolveObjectDef(h);
    EXPECT_EQ(d.soundId, 17);
    EXPECT_EQ(d.blocking, kBlocksAll | kBlocksWalkers);
    EXPECT_FLOAT_EQ(d.standHeight, 0.25f);
    EXPECT_EQ(d.placement, 3);   // low 16 bits
    EXPECT_EQ(d.automapIcon, 4); // low 16 bits
    EXPECT_FALSE(d.model);       // no file named
    EXPECT_FLOAT_EQ(d.radius, 0.125f);
    EXPECT_FLOAT_EQ(d.scale, 1);
    EXPECT_FLOAT_EQ(d.monsterSpeed, 1);
    EXPECT_EQ(VXVGetObjectDefCount(), 1);
}

TEST_F(ObjectDefs, SettersClampOrRefuseTheirValues) {
    StartMazeView();
    const std::uint32_t h = Install();
    ObjectDef& d = *ResolveObjectDef(h);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct RadiusCase {
        float in;
        int result;
        float stored;
    };
    for (const RadiusCase& k : {RadiusCase{0, 1, 0.05f},
                                {0.3f, 1, 0.35f},
                                {0.44f, 1, 0.49f},
                                {3, 1, 0.49f},
                                {-0.1f, 0, 0.49f},
                                {nan, 0, 0.49f}}) {
        EXPECT_EQ(VXVSetObjectDefRadius(h, k.in), k.result) << k.in;
        EXPECT_FLOAT_EQ(d.radius, k.stored) << k.in;
    }
    struct SpeedCase {
        float in, stored;
    };
    for (const SpeedCase& k : {SpeedCase{75, 50}, {-3, 0}, {nan, 0}, {2.5f, 2.5f}}) {
        EXPECT_EQ(VXVSetObjectDefMonsterSpeed(h, k.in), 1);
        EXPECT_FLOAT_EQ(d.monsterSpeed, k.stored) << k.in;
    }
    EXPECT_EQ(VXVSetObjectDefScale(h, 1e-6f), 0);
    EXPECT_EQ(VXVSetObjectDefScale(h, -2), 0);
    EXPECT_EQ(VXVSetObjectDefScale(h, nan), 0);
    EXPECT_FLOAT_EQ(d.scale, 1);
    EXPECT_EQ(errors.texts, std::vector<std::string>(3, "Invalid object def scale!"));
    EXPECT_EQ(VXVSetObjectDefScale(h, 2e-6f), 1);
    EXPECT_FLOAT_EQ(d.scale, 2e-6f);
    EXPECT_EQ(VXVSetObjectDefTextureOverride(h, 9), 1);
    EXPECT_EQ(VXVSetObjectDefAnimation(h, 2.0f, 0.5f), 1);
    EXPECT_EQ(d.textureOverride, 9);
    EXPECT_FLOAT_EQ(d.animationBase, 2.0f);
    EXPECT_FLOAT_EQ(d.animationRange, 0.5f);
    // A null handle changes nothing; the setters that always answer 1 still do.
    EXPECT_EQ(VXVSetObjectDefScale(0, 2), 0);
    EXPECT_EQ(VXVSetObjectDefRadius(0, 0.2f), 0);
    EXPECT_EQ(VXVSetObjectDefMonsterSpeed(0, 2), 1);
    EXPECT_EQ(VXVSetObjectDefTextureOverride(0, 2), 1);
    EXPECT_EQ(VXVSetObjectDefAnimation(0, 1, 1), 1);
}

TEST_F(ObjectDefs, DefinitionsNamingOneFileShareOneModelGivenOneDefinition) {
    StartMazeView();
    const std::uint32_t a = Install("Chest");
    const std::uint32_t b = Install("objects/Chest.VXO");
    const std::uint32_t c = Install("Barrel");
    ASSERT_TRUE(a && b && c);
    EXPECT_TRUE(ResolveObjectDef(a)->model);
    EXPECT_EQ(ResolveObjectDef(a)->model, ResolveObjectDef(b)->model);
    EXPECT_NE(ResolveObjectDef(a)->model, ResolveObjectDef(c)->model);
    // Model1 is the door model of the wall kinds.
    EXPECT_EQ(Log().CallsStartingWith("Model2.SetDefinition").size(), 1u);
    EXPECT_EQ(Log().CallsStartingWith("Model3.SetDefinition").size(), 1u);
    EXPECT_EQ(Log().CallsStartingWith("Driver1.CreateModel").size(), 2u);
    EXPECT_EQ(VXVGetObjectDefCount(), 3);
}

TEST_F(ObjectDefs, ARemovedDefinitionLivesOnWhileHeldAndItsHandleEndsWithIt) {
    StartMazeView();
    const std::uint32_t h = Install();
    const std::uint32_t other = Install();
    RefHandle<ObjectDef> placed(ResolveObjectDef(h)); // as a placed object holds it
    EXPECT_EQ(VXVRemoveObjectDef(h), 1);
    EXPECT_EQ(VXVGetObjectDefCount(), 1);
    EXPECT_TRUE(View().flags & kClearRooms);
    EXPECT_EQ(ResolveObjectDef(h), placed.get()); // still there for its objects
    EXPECT_EQ(VXVSetObjectDefRadius(h, 0.2f), 1);
    EXPECT_EQ(VXVRemoveObjectDef(h), 1); // not in the table: nothing more
    EXPECT_EQ(VXVGetObjectDefCount(), 1);
    placed.reset();
    // Freed: the handle is refused from now on.
    EXPECT_EQ(ResolveObjectDef(h), nullptr);
    EXPECT_EQ(VXVRemoveObjectDef(h), 0);
    EXPECT_EQ(VXVSetObjectDefScale(h, 2), 0);
    EXPECT_EQ(VXVSetObjectDefRadius(h, 0.2f), 0);
    EXPECT_EQ(VXVRemoveObjectDef(0), 0);
    EXPECT_EQ(VXVRemoveObjectDef(other), 1);
    EXPECT_EQ(VXVGetObjectDefCount(), 0);
    EXPECT_EQ(Handles().Resolve(other, HandleKind::ObjectDef), nullptr);
}

TEST_F(ObjectDefs, WithoutAViewARemovalOnlyLeavesTheTable) {
    StartMazeView();
    const std::uint32_t h = Install();
    RefHandle<ObjectDef> held(ResolveObjectDef(h));
    VXVDone();
    // The view's shutdown emptied the table; the definition lives on in its holder.
    EXPECT_EQ(VXVGetObjectDefCount(), 0);
    ObjectDefTable().push_back(held);
    EXPECT_EQ(VXVRemoveObjectDef(h), 1);
    EXPECT_EQ(VXVGetObjectDefCount(), 0);
}

} // namespace
