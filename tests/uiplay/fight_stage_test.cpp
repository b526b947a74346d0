// The fight's stages alone after the opening stages, while the other stages are built.
#include "tests/uiplay/play_script.hpp"

#include <gtest/gtest.h>

namespace vxui {
namespace {

TEST(UiPlayFight, DoorsStairsAndAFightFromTheWalkOn) {
    Player p;
    StageCharacters(p);
    if (testing::Test::HasFatalFailure()) return;
    StageCity(p);
    if (testing::Test::HasFatalFailure()) return;
    StageWalk(p);
    if (testing::Test::HasFatalFailure()) return;
    StageDoorAndMouse(p);
    if (testing::Test::HasFatalFailure()) return;
    StageFight(p);
    if (testing::Test::HasFatalFailure()) return;
    StageStairsAndBack(p);
}

} // namespace
} // namespace vxui
