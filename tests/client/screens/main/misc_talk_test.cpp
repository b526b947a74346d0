// The misc pane's Talk button: the companion the pane shows is talked with, by its own kind.
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/settings.hpp"
#include "client/rules/companions.hpp"
#include "platform/forms/input.hpp"
#include "tests/client/screens/main/main_window_fixture.hpp"
#include "tests/support/service_fakes.hpp"

#include <gtest/gtest.h>

namespace {

class MiscTalk : public vxtest::MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // Message boxes go to the recorder, so a test can read their text and title and no dialog
        // waits for an answer.
        vx::InstallService<vx::MessageBoxes>(&answers);
        vx::Settings().NoFX = true;
        vx::MonsterRecord rat;
        rat.Name = "Rat";
        rat.TalkNumber = -1;
        // Copied from the rat, so both kinds lack talk and differ in name alone.
        vx::MonsterRecord troll = rat;
        troll.Name = "Troll";
        // The order sets the kind numbers: Troll is 0 and Rat is 1, so a lookup that always took
        // the first record would show the wrong name.
        SetMonsters({troll, rat});
    }
    vxtest::RecordingMessageBoxes answers;
};

TEST_F(MiscTalk, WithNoCompanionShownTheLogSaysSo) {
    // A monster type of -1 means no companion; the answer is then a log line and no box.
    vx::CompanionDetail().entry.MonsterType = -1;
    forms::input::Click(main->panMiscTalk);
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"Cannot talk to a companion that isn't there!"});
    EXPECT_TRUE(answers.boxes.empty());
}

TEST_F(MiscTalk, AKindWithoutTalkGivesNoResponseUnderItsOwnName) {
    vx::CompanionDetail().entry.MonsterType = 1;
    forms::input::Click(main->panMiscTalk);
    EXPECT_EQ(answers.boxes, (std::vector<vxtest::RecordingMessageBoxes::Box>{
                                 {"You get no response...", 64, "Talking with Rat"}}));
    // The streamed text is evaluated only when the check fails, so the first report is read only
    // if there is one.
    EXPECT_TRUE(reports.empty()) << reports.front();
}

} // namespace
