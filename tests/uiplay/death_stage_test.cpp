// The death-and-restart stages on their own: the opening stages, a short way back to the city,
// then the member's death and raise, and the party saved, quit and loaded again.
#include "tests/uiplay/play_script.hpp"

#include <gtest/gtest.h>

namespace vxui {
namespace {

TEST(UiPlay, ADeathAndARestartFromTheCity) {
    Player p;
    StageCharacters(p);
    if (testing::Test::HasFatalFailure()) return;
    StageCity(p);
    if (testing::Test::HasFatalFailure()) return;
    StageWalk(p);
    if (testing::Test::HasFatalFailure()) return;
    // Back to the city the way the game offers: west onto the stairs up and out.
    LeaveByTheStairs(p);
    if (testing::Test::HasFatalFailure()) return;
    StageDeath(p);
    if (testing::Test::HasFatalFailure()) return;
    StageRestart(p);
}

} // namespace
} // namespace vxui
