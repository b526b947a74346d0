// The spells and drag stages played on their own: the opening stages, back to the city, then
// stages 5 and 6.
#include "client/rules/party_state.hpp"
#include "client/screens/key_commands.hpp"
#include "tests/uiplay/play_script.hpp"

#include <gtest/gtest.h>

namespace vxui {
namespace {

namespace keys = vx::screens::keys;

// From the walk's end, (2,1) facing 3, back to the entry and out to the city.
void BackToTheCity(Player& p) {
    p.Key(kDungeon, keys::kLeft);
    p.Key(kDungeon, keys::kLeft);
    p.Key(kDungeon, keys::kUp);
    p.Play("back to the entry");
    ASSERT_EQ(vx::Party().Member(0).MazeX, 2);
    ASSERT_EQ(vx::Party().Member(0).MazeZ, 2);
    LeaveDungeon(p);
}

TEST(UiPlay, SpellsAndDragFromTheCity) {
    Player p;
    StageCharacters(p);
    if (testing::Test::HasFatalFailure()) return;
    StageCity(p);
    if (testing::Test::HasFatalFailure()) return;
    StageWalk(p);
    if (testing::Test::HasFatalFailure()) return;
    BackToTheCity(p);
    if (testing::Test::HasFatalFailure()) return;
    StageSpells(p);
    if (testing::Test::HasFatalFailure()) return;
    StageWeapon(p);
}

} // namespace
} // namespace vxui
