// The texture table, the companion surfaces, fonts and models, on the recording driver.
#include "tests/support/param_name.hpp"
#include "tests/view/engine/recorded_view.hpp"

#include <algorithm>
#include <cstring>

using namespace vxv;
using vxvtest::RecordedView;

namespace {

// One row of the table test: the indexes installed in order, then one optional removal, then what
// the table must look like.
struct TableCase {
    std::string name;
    std::vector<int> installed;
    int removed; // 0: nothing removed
    // The expected result of VXVGetTextureCount, which is the highest index of the table and not
    // the number of materials in it: index 5 alone gives 5, and a table with nothing in it gives
    // -1.
    int count;
    std::vector<int> empty; // indexes that hold no material afterwards
};

class TextureTableCounts : public RecordedView, public ::testing::WithParamInterface<TableCase> {};

// Installs with plain arguments, so that the index alone decides the outcome.
TEST_P(TextureTableCounts, FollowInstallAndRemove) {
    const TableCase& c = GetParam();
    StartView();
    for (int index : c.installed)
        ASSERT_EQ(VXVInstallTextureFile("Stone", nullptr, index, 0, 0, 0), 1);
    // Zero can stand for "no removal" because -1 is itself a valid argument: it removes every
    // texture.
    if (c.removed != 0) {
        EXPECT_EQ(VXVRemoveTexture(c.removed), 1);
    }
    EXPECT_EQ(VXVGetTextureCount(), c.count);
    for (int index : c.empty)
        EXPECT_FALSE(GetTableTexture(index)) << index;
}

// Removing the last index shortens the table by one entry, even if that leaves empty entries at
// its end: {1, 5} without 5 counts 4, although 2 to 4 hold nothing. Removing an inner index
// empties the entry and keeps the count. Removing an index past the end still succeeds and grows
// the table, so 9 on a table of 5 counts 9.
INSTANTIATE_TEST_SUITE_P(Cases, TextureTableCounts,
                         ::testing::Values(TableCase{"Nothing", {}, 0, -1, {}},
                                           TableCase{"IndexFiveIntoEmpty", {5}, 0, 5, {1, 2, 3, 4}},
                                           TableCase{"RemoveAll", {1, 2}, -1, -1, {1, 2}},
                                           TableCase{"RemoveLastOfFive", {1, 2, 3, 4, 5}, 5, 4, {5}},
                                           TableCase{"RemoveLastKeepsEmptyGap", {1, 5}, 5, 4, {2, 3, 4}},
                                           TableCase{"RemoveMiddle", {1, 2, 3, 4, 5}, 3, 5, {3}},
                                           TableCase{"RemoveBeyondGrows", {5}, 9, 9, {6, 7, 8, 9}}),
                         vxtest::ParamName());

// The empty log shows that both calls give up before they ask the driver for a material, and the
// count of -1 that no table entry was made either.
TEST_F(RecordedView, IndexZeroOrNoNameInstallsNothing) {
    StartView();
    EXPECT_EQ(VXVInstallTextureFile("Stone", nullptr, 0, 0, 0, 0), 0);
    EXPECT_EQ(VXVInstallTextureFile(nullptr, nullptr, 1, 0, 0, 0), 0);
    EXPECT_TRUE(Log().calls.empty());
    EXPECT_EQ(VXVGetTextureCount(), -1);
}

TEST_F(RecordedView, InstallingPassesTheValuesInOrderAndMarksTheView) {
    StartView();
    // Starting a view may leave these flags set, so they are cleared first; found set at the end,
    // they can come from the install alone.
    View().flags &= static_cast<std::uint8_t>(~(kClearRooms | kRefreshWallTextures));
    const float half = 0.5f;
    // The last argument carries a float as its raw 32 bits. Copying the bytes keeps them as they
    // are, where a cast would turn 0.5 into 0; the log below must show the parameter as 0.5 again.
    std::uint32_t bits;
    std::memcpy(&bits, &half, 4);
    ASSERT_EQ(VXVInstallTextureFile("Wall07", "Wall07", 4, 0, 123, bits), 1);
    // The comparison covers the whole log, so a call that is added, lost or moved fails the test.
    // The companion is loaded under "Wall", which is "Wall07" without its two digits, and it gets
    // its size and pixel format before the material is given it.
    EXPECT_EQ(Log().calls,
              (std::vector<std::string>{
                  "Driver1.CreateMaterial", "Material1.Load \"Wall07\"", "Texture2.Load \"Wall07\"",
                  "Driver1.CreateTexture", "Texture3.Load \"Wall\"", "Texture3.SetSize 128 128",
                  "Texture3.SetPixelFormat 0x1008", "Material1.SetCompanion Texture3",
                  "Material1.SetParameter 0.5", "Material1.SetFactorA 0", "Material1.SetFactorD 1"}));
    EXPECT_TRUE(View().flags & kClearRooms);
    EXPECT_TRUE(View().flags & kRefreshWallTextures);
}

// With no file name the second name serves twice: whole, as the name the material loads, and
// without its digits, as the key "Door" of the companion.
TEST_F(RecordedView, ANullFileNameLoadsTheSecondNameAndItsCompanion) {
    StartView();
    ASSERT_EQ(VXVInstallTextureFile(nullptr, "Door01", 2, 0, 0, 0), 1);
    EXPECT_EQ(Log().CallsStartingWith("Material1.Load"),
              std::vector<std::string>{"Material1.Load \"Door01\""});
    EXPECT_EQ(Assets().companionSurfaces.count("Door"), 1u);
}

// Both second names shorten to "Stone", so the second install finds the companion of the first
// under that key. One CreateTexture call and the same Texture3 in both SetCompanion calls prove
// the sharing.
TEST_F(RecordedView, MaterialsOfOneFamilyShareOneCompanionMadeOnce) {
    StartView();
    VXVInstallTextureFile("Stone01", "Stone01", 1, 0, 0, 0);
    VXVInstallTextureFile("Stone02", "Stone02", 2, 0, 0, 0);
    EXPECT_EQ(Log().CallsStartingWith("Driver1.CreateTexture").size(), 1u);
    EXPECT_EQ(Log().CallsStartingWith("Material1.SetCompanion"),
              std::vector<std::string>{"Material1.SetCompanion Texture3"});
    EXPECT_EQ(Log().CallsStartingWith("Material2.SetCompanion"),
              std::vector<std::string>{"Material2.SetCompanion Texture3"});
    EXPECT_EQ(Assets().companionSurfaces.size(), 1u);
}

struct TitleCase {
    std::string name, second, title;
};

class CompanionTitles : public ::testing::TestWithParam<TitleCase> {};

// The digits go only when there are exactly two places to drop and something is left before them:
// "A12" gives "A", but "12" stays "12" and "Wall7" stays whole. Folder and extension go first, so
// "tex/Door01.vxt" becomes "Door01" and then "Door".
TEST_P(CompanionTitles, DropTwoTrailingDigits) {
    EXPECT_EQ(CompanionTitle(GetParam().second), GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(Titles, CompanionTitles,
                         ::testing::Values(TitleCase{"Wall07", "Wall07", "Wall"},
                                           TitleCase{"Wall12", "Wall12", "Wall"},
                                           TitleCase{"A12", "A12", "A"}, TitleCase{"Digits12", "12", "12"},
                                           TitleCase{"Digits01", "01", "01"},
                                           TitleCase{"OneDigit", "Wall7", "Wall7"},
                                           TitleCase{"FolderAndExtension", "tex/Door01.vxt", "Door"}),
                         vxtest::ParamName());

// The second install at index 1 replaces the material of the first. If the old one stayed in
// loadedMaterials, VXVIdle would go on advancing a material that no table entry holds.
TEST_F(RecordedView, ARepeatedInstallDropsTheOldMaterialFromTheAdvancingList) {
    StartView();
    VXVInstallTextureFile("A", nullptr, 1, 0, 0, 0);
    VXVInstallTextureFile("B", nullptr, 1, 0, 0, 0);
    EXPECT_EQ(Assets().loadedMaterials.size(), 1u);
    // From here on the log holds the calls of VXVIdle alone.
    Log().calls.clear();
    VXVIdle();
    EXPECT_TRUE(Log().CallsStartingWith("Material1.Advance").empty());
    EXPECT_EQ(Log().CallsStartingWith("Material2.Advance").size(), 1u);
}

// Installing and removing textures over a long play leaves the advancing list as long as
// the textures still installed, whichever way they go: one index, the last, or all at once.
TEST_F(RecordedView, TexturesInstalledAndRemovedAThousandTimesLeaveNoMaterialBehind) {
    StartView();
    VXVInstallTextureFile("Kept", nullptr, 1, 0, 0, 0);
    // Index 5 is installed twice in each round, so replacing an entry is repeated as often as
    // removing one.
    for (int round = 0; round < 1000; ++round) {
        VXVInstallTextureFile("Door", nullptr, 2, 0, 0, 0);
        VXVInstallTextureFile("Lava", nullptr, 5, 0, 0, 0);
        VXVInstallTextureFile("Lava", nullptr, 5, 0, 0, 0);
        VXVRemoveTexture(5); // the last index: the table shrinks
        VXVRemoveTexture(2); // an inner index: the entry empties
        // Rounds 99, 199 and so on to 999 empty the whole table, "Kept" included, and install it
        // again. The last round is one of them, so exactly one material must be left after the
        // loop.
        if (round % 100 == 99) {
            VXVRemoveTexture(-1);
            VXVInstallTextureFile("Kept", nullptr, 1, 0, 0, 0);
        }
    }
    EXPECT_EQ(Assets().loadedMaterials.size(), 1u);
    Log().calls.clear();
    VXVIdle();
    // Material numbers are unknown after so many installs, so advances are counted for any
    // material by the call's name.
    const auto advances = std::count_if(Log().calls.begin(), Log().calls.end(), [](const std::string& c) {
        return c.find(".Advance ") != std::string::npos;
    });
    EXPECT_EQ(advances, 1);
    VXVRemoveTexture(-1);
    EXPECT_TRUE(Assets().loadedMaterials.empty());
}

// Each effect value v is passed on as the pair v/4 and v/8: 4 gives 1 and 0.5, 0 gives 0 and 0, 1
// gives 0.25 and 0.125. The values reach the material in the order A, C, B, and the last argument,
// 99, appears in no call.
TEST_F(RecordedView, EffectsPassQuarterAndEighthPairs) {
    StartView();
    VXVInstallTextureFile("Lava", nullptr, 1, 0, 0, 0);
    Log().calls.clear();
    VXVSetTextureEffects(1, 4, 0, 1, 99);
    EXPECT_EQ(Log().calls, (std::vector<std::string>{"Material1.SetEffectA 1 0.5", "Material1.SetEffectC 0 0",
                                                     "Material1.SetEffectB 0.25 0.125"}));
}

// Covers three ways to miss: index 2 is a gap below the installed 3, index 7 lies past the end,
// and -1 is negative. None may reach a material or mark the view.
TEST_F(RecordedView, SettersOnAnEmptyIndexChangeNothing) {
    StartView();
    VXVInstallTextureFile("Lava", nullptr, 3, 0, 0, 0);
    View().flags = static_cast<std::uint8_t>(View().flags & ~(kClearRooms | kRefreshWallTextures));
    Log().calls.clear();
    const float colour[3] = {1, 0, 0};
    VXVSetTextureColor(2, colour);
    VXVSetTextureBlend(7, 2);
    VXVSetTextureSky(2, 1, 1);
    VXVSetTextureEffects(-1, 1, 1, 1, 0);
    EXPECT_TRUE(Log().calls.empty());
    EXPECT_FALSE(View().flags & kClearRooms);
    // The same setter on the installed index does log a call and set the flag, which shows that
    // the silence above came from the index.
    VXVSetTextureSky(3, 2, 1);
    EXPECT_EQ(Log().calls, std::vector<std::string>{"Material1.SetSky 2 1"});
    EXPECT_TRUE(View().flags & kClearRooms);
}

// Fonts and models are registered by title, without folder and extension, so different spellings
// of a path share one object and one Load call.
TEST_F(RecordedView, FontsAndModelsAreMadeOncePerName) {
    StartView();
    GraphRef<GraphFont> a = GetFont(*View().driver, "Small.vxt");
    GraphRef<GraphFont> b = GetFont(*View().driver, "Small");
    EXPECT_EQ(a, b);
    EXPECT_EQ(Log().CallsStartingWith("Font1.Load"), std::vector<std::string>{"Font1.Load \"Small\""});
    // FindModel only looks up: it finds nothing before LoadModel has run, and it loads nothing
    // itself.
    EXPECT_FALSE(FindModel("c:\\objects\\Chest.VXO"));
    GraphRef<GraphModel> chest = LoadModel(*View().driver, "objects/Chest.vxo");
    EXPECT_EQ(FindModel("Chest.VXO"), chest);
    EXPECT_EQ(Log().CallsStartingWith("Model1.Load"), std::vector<std::string>{"Model1.Load \"Chest\""});
}

TEST_F(RecordedView, ShutdownEmptiesEveryRegistry) {
    StartView();
    VXVInstallTextureFile("Stone01", "Stone01", 1, 0, 0, 0);
    // The returned reference is dropped at once. One kept here would hold the font alive past
    // VXVDone, and the count of live objects could not reach 0.
    GetFont(*View().driver, "Small");
    VXVDone();
    EXPECT_TRUE(Assets().textureTable.empty());
    EXPECT_TRUE(Assets().loadedMaterials.empty());
    EXPECT_TRUE(Assets().companionSurfaces.empty());
    EXPECT_TRUE(Assets().fonts.empty());
    EXPECT_EQ(Log().liveObjects, 0);
}

} // namespace
