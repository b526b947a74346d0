// The default game system played through the client's windows, as a new user plays it, from the
// main menu on.
#include "tests/uiplay/play_script.hpp"

#include <gtest/gtest.h>

#include <utility>

namespace vxui {
namespace {

TEST(UiPlay, TheDefaultGameFromTheMenuOn) {
    using Stage = void (*)(Player&);
    const std::pair<const char*, Stage> stages[] = {
        {"characters", [](Player& p) { StageCharacters(p); }},
        {"city", StageCity},
        {"walk", StageWalk},
        {"door and mouse", StageDoorAndMouse},
        {"fight", StageFight},
        {"stairs and back", StageStairsAndBack},
        {"spells", StageSpells},
        {"weapon", StageWeapon},
        {"death", StageDeath},
        {"restart", StageRestart},
    };
    Player p;
    for (const auto& [name, stage] : stages) {
        SCOPED_TRACE(name);
        stage(p);
        if (testing::Test::HasFatalFailure()) return;
    }
}

} // namespace
} // namespace vxui
