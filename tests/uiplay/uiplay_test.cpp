// The default game system played through the client's windows, as a new user plays it, from the
// main menu on.
#include "tests/uiplay/play_script.hpp"

#include <gtest/gtest.h>

namespace vxui {
namespace {

TEST(UiPlay, TheDefaultGameFromTheMenuOn) {
    Player p;
    for (const NamedStage& stage : Stages()) {
        SCOPED_TRACE(stage.name);
        stage.run(p);
        if (testing::Test::HasFatalFailure()) return;
    }
}

} // namespace
} // namespace vxui
