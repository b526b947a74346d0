// The default game system played through the client's windows, as a new user plays it, from the
// main menu on.
#include "tests/uiplay/play_script.hpp"

#include <gtest/gtest.h>

namespace vxui {
namespace {

TEST(UiPlay, TheDefaultGameFromTheMenuOn) {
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
    StageStairsDown(p);
    if (testing::Test::HasFatalFailure()) return;
    StageLoot(p);
    if (testing::Test::HasFatalFailure()) return;
    StageStairsAndBack(p);
}

} // namespace
} // namespace vxui
