/*
 * Checks the state the library keeps for the whole process: caption, resource folder chains, the
 * current view with its callbacks, and the random sources. VXVPreInit comes first, since it makes
 * the chains that the folder exports need, and callbacks can be set once a view exists. The
 * fixture resets this state before and after each of its tests. The random tests do without it and
 * seed or reset the sequence they read.
 */
#include "view/engine/library_frame.hpp"
#include "view/engine/vxv_exports.hpp"
#include "view/resources/resource_folder.hpp"

#include "tests/view/view_test_support.hpp"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

namespace {

using vxv::Library;
using vxv::Resources;

class LibraryFrameTest : public testing::Test {
  protected:
    void SetUp() override { vxv::ResetLibraryState(); }
    void TearDown() override { vxv::ResetLibraryState(); }
};

// No start call is made here, so the count shows that loading the library was enough.
TEST_F(LibraryFrameTest, LoadingTheLibraryStartsItsFrame) {
    EXPECT_GE(Library().initCount, 1);
    EXPECT_FALSE(vxv::ModuleFolder().empty());
    EXPECT_EQ(vxv::ModuleFolder().back(), '/');
}

TEST_F(LibraryFrameTest, PreInitMakesEmptyChainsOnce) {
    ASSERT_EQ(VXVPreInit(), 1);
    EXPECT_EQ(vxv::LibraryCaption(), "VexmorView");
    ASSERT_TRUE(Resources().textureFolders);
    ASSERT_TRUE(Resources().objectFolders);
    ASSERT_TRUE(Resources().bitmapFolders);
    EXPECT_TRUE(Resources().textureFolders->Members().empty());
    const auto* chain = Resources().textureFolders.get();

    // The caption and one variable are spoiled on purpose: the second call returns 0 and keeps the
    // chains, yet it must put both of these right.
    Library().caption = "changed";
    ::unsetenv("MESA_WGL_FX");
    EXPECT_EQ(VXVPreInit(), 0);
    EXPECT_EQ(Resources().textureFolders.get(), chain); // kept
    EXPECT_EQ(vxv::LibraryCaption(), "VexmorView");     // but the caption and the environment are set again
    ASSERT_NE(std::getenv("MESA_WGL_FX"), nullptr);
    EXPECT_STREQ(std::getenv("MESA_WGL_FX"), "window");
    EXPECT_STREQ(std::getenv("__GL_OVERRIDE_DISPATCH"), "1");
    EXPECT_STREQ(std::getenv("FX_GLIDE_NO_SPLASH"), "1");
    EXPECT_STREQ(std::getenv("FX_GLIDE_SHAMELESS_PLUG"), "");
}

// The refusal comes before any work, so no chains are made either.
TEST_F(LibraryFrameTest, PreInitWhileAViewExistsFails) {
    Library().view = vxv::MakeRef<vxv::DungeonView>();
    EXPECT_EQ(VXVPreInit(), 0);
    EXPECT_FALSE(Resources().textureFolders);
}

void Door(const vxv::Vec3*, int) {}
void Sound(int, const vxv::Vec3*) {}

// Without a view there is nowhere to store a callback, so the setter returns 0 and the function is
// lost. Passing null with a view is a success and clears the entry.
TEST_F(LibraryFrameTest, CallbackSettersNeedAView) {
    EXPECT_EQ(VXVSetDoorCallback(&Door), 0);
    EXPECT_EQ(VXVSetSoundObjectCallback(&Sound), 0);
    Library().view = vxv::MakeRef<vxv::DungeonView>();
    EXPECT_EQ(Library().view->callbacks.door, nullptr); // not remembered from before the view
    EXPECT_EQ(VXVSetDoorCallback(&Door), 1);
    EXPECT_EQ(VXVSetSoundObjectCallback(&Sound), 1);
    EXPECT_EQ(Library().view->callbacks.door, &Door);
    EXPECT_EQ(Library().view->callbacks.soundObject, &Sound);
    EXPECT_EQ(VXVSetDoorCallback(nullptr), 1);
    EXPECT_EQ(Library().view->callbacks.door, nullptr);
    EXPECT_EQ(VXVSetGroupIDCallback(nullptr), 1);
    EXPECT_EQ(VXVSetAutomapMouseCallback(nullptr), 1);
    EXPECT_EQ(VXVSetDungeonMouseCallback(nullptr), 1);
}

TEST_F(LibraryFrameTest, OldErrorCallbackAndViewportSizeAlwaysGiveZero) {
    for (int v : {0, 1, 640, -1}) {
        EXPECT_EQ(VXVSetViewportSize(v), 0);
        // The integer is widened to pointer size before it becomes a pointer, so -1 converts
        // cleanly too.
        EXPECT_EQ(VXVSetErrorCallback(reinterpret_cast<const void*>(static_cast<std::intptr_t>(v))), 0);
    }
}

TEST_F(LibraryFrameTest, FolderExportsBeforePreInitFail) {
    EXPECT_EQ(VXVSetTextureDir(""), 0);
    EXPECT_EQ(VXVSetObjectDir("."), 0);
}

// std::rand is seeded with 99 twice. If one of the 1000 library draws used it, its next number
// would no longer match the one noted at the start.
TEST(LibraryRandom, IsPrivateAndInRange) {
    std::srand(99);
    const int expected = std::rand();
    std::srand(99);
    vxv::SeedLibraryRandom(1);
    // Both start outside the range 0 to 32767, so the first draw replaces them.
    int low = 40000, high = -1;
    for (int i = 0; i < 1000; ++i) {
        const int r = vxv::LibraryRandom();
        low = std::min(low, r);
        high = std::max(high, r);
    }
    EXPECT_GE(low, 0);
    EXPECT_LE(high, 32767);
    EXPECT_GT(high - low, 30000);
    EXPECT_EQ(std::rand(), expected); // the process's generator was not drawn from
}

} // namespace

// Scripted numbers do not use up the seeded sequence: after 7 and 32767 comes the first number of
// seed 5. Clearing a script drops what is left of it, so 1 and 2 are not drawn and the second
// number follows.
TEST(LibraryRandom, AScriptComesFirstThenTheSeededSequenceGoesOn) {
    vxv::SeedLibraryRandom(5);
    const int first = vxv::LibraryRandom(), second = vxv::LibraryRandom();
    vxv::SeedLibraryRandom(5);
    vxv::ScriptLibraryRandom({7, 32767});
    EXPECT_EQ(vxv::ScriptedRandomLeft(), 2u);
    EXPECT_EQ(vxv::LibraryRandom(), 7);
    EXPECT_EQ(vxv::LibraryRandom(), 32767);
    EXPECT_EQ(vxv::LibraryRandom(), first);
    vxv::ScriptLibraryRandom({1, 2});
    vxv::ClearLibraryRandomScript();
    EXPECT_EQ(vxv::LibraryRandom(), second);
}

// The seed export starts both of the library's sequences anew, whatever was drawn or scripted
// before: a replayed play draws the same numbers.
TEST(LibraryRandom, TheSeedExportStartsTheSequencesAnew) {
    VXVSeedRandom(31);
    std::vector<int> numbers;
    for (int i = 0; i < 4; ++i)
        numbers.push_back(vxv::LibraryRandom());
    const std::uint32_t bits = vxv::RandomBits(20);
    // Leaves a script number undrawn and the bit stream at a new place. The export has to undo
    // both, or the replay would begin with 3 and read other bits.
    vxv::ScriptLibraryRandom({3});
    vxv::RandomBits(7);
    VXVSeedRandom(31);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(vxv::LibraryRandom(), numbers[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(vxv::RandomBits(20), bits);
    VXVSeedRandom(32);
    EXPECT_NE(vxv::LibraryRandom(), numbers[0]);
}

TEST(RandomBits, BitsComeLowestFirstFromAnEndlessStreamOfTheTable) {
    vxv::ResetRandomBits();
    std::vector<std::uint32_t> bits;
    // 2048 single bits are 256 bytes, one full turn of the table.
    for (int i = 0; i < 2048; ++i)
        bits.push_back(vxv::RandomBits(1));
    // Whole bytes of the table, lowest bit first: the first byte is 0x3a.
    EXPECT_EQ((std::vector<std::uint32_t>(bits.begin(), bits.begin() + 8)),
              (std::vector<std::uint32_t>{0, 1, 0, 1, 1, 1, 0, 0}));
    // An even mix would have 1024 ones; the bounds leave room on both sides.
    const long ones = std::count(bits.begin(), bits.end(), 1u);
    EXPECT_GT(ones, 900);
    EXPECT_LT(ones, 1150);
    // After 256 bytes the table starts again.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(vxv::RandomBits(1), bits[static_cast<std::size_t>(i)]);
    // Wider reads take the same stream: 25 bits after a 3-bit read.
    vxv::ResetRandomBits();
    // The two reads are made in the order they are written, so the wide one starts at bit 3 of the
    // stream.
    const std::uint32_t low = vxv::RandomBits(3), wide = vxv::RandomBits(25);
    std::uint32_t expected = 0;
    // Rebuilds the wide read from the single bits: stream bit 3 + i becomes bit i of the result,
    // across byte borders.
    for (int i = 0; i < 25; ++i)
        expected |= bits[static_cast<std::size_t>(3 + i)] << i;
    EXPECT_EQ(low, 0x3au & 7);
    EXPECT_EQ(wide, expected);
    // The position in the stream is shared, so it goes back to the start for whatever runs next.
    vxv::ResetRandomBits();
}
