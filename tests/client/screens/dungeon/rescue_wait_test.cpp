// Waiting for rescue: the days rolled by level and the marked square, halved without a
// server, and the click that brings the dead character home without its gold.
#include "client/rules/game_users.hpp"
#include "client/screens/dungeon/rescue_wait.hpp"
#include "platform/forms/controls.hpp"
#include "platform/forms/form.hpp"
#include "tests/client/screens/dungeon/heartbeat_fixture.hpp"
#include "tests/support/param_name.hpp"

#include <gmock/gmock.h>

namespace vxtest {
namespace {

using testing::ElementsAre;

// One scripted run of the wait: the level and marked-square flag go in with the random draws, and
// the days that come out are compared with the last field.
struct DaysCase {
    const char* name;
    int level;
    bool bonus;
    std::vector<float> draws;
    int days;
};

// Builds n equal draws followed by the tail. Repeat(0.5f, 21, {0.0149f}) gives 22 draws: 21
// misses, then the one that ends the wait.
std::vector<float> Repeat(float value, std::size_t n, std::vector<float> tail = {}) {
    std::vector<float> out(n, value);
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

const DaysCase kDays[] = {
    {"LevelOneFirstDay", 1, false, {0.0014f}, 1},
    {"LevelOneMissesAtFifteenAndAHalf", 1, false, {0.00155f, 0.0014f}, 2},
    {"LevelOneSurerAfterTwentyOneDays", 1, false, Repeat(0.5f, 21, {0.0149f}), 22},
    {"TheMarkedSquareDoublesTheChance", 2, true, {0.0027f}, 1},
    {"DeepLevelsOnlyEndAtTheDayLimit", 20, true, Repeat(0.0f, 201), 201},
};

class RescueDaysTest : public HeartbeatTest, public testing::WithParamInterface<DaysCase> {};

TEST_P(RescueDaysTest, RolledDayByDay) {
    const auto& k = GetParam();
    vb::ScriptRandom(k.draws);
    EXPECT_EQ(vx::screens::RollRescueDays(k.level, k.bonus), k.days);
    // Exactly one draw is used per day, with none taken after the day of rescue or after the
    // limit.
    EXPECT_EQ(vb::RandomDraws(), k.draws.size());
}
INSTANTIATE_TEST_SUITE_P(Table, RescueDaysTest, testing::ValuesIn(kDays), ParamName());

// Halves go to the even neighbour: 1 becomes 0.5 and then 0, 3 becomes 1.5 and then 2, 5 becomes
// 2.5 and then 2, and 201 becomes 100.5 and then 100. With a server the days pass through
// unchanged.
TEST(RescueDays, HalvedToEvenWithoutAServer) {
    EXPECT_EQ(vx::screens::RescueDays(1, false), 0);
    EXPECT_EQ(vx::screens::RescueDays(3, false), 2);
    EXPECT_EQ(vx::screens::RescueDays(5, false), 2);
    EXPECT_EQ(vx::screens::RescueDays(201, false), 100);
    EXPECT_EQ(vx::screens::RescueDays(7, true), 7);
}

class RescueClickTest : public HeartbeatTest {
  protected:
    void SetUp() override {
        HeartbeatTest::SetUp();
        // A party of one, dead on level one with gold, an age and a group, so that each change the
        // rescue makes shows against a known start.
        auto& c = MakeUsableParty(1);
        c.MazeLevel = 1;
        c.MazeX = 2;
        c.MazeZ = 2;
        c.DeathState = 1;
        c.Gold = 500000;
        c.AgeDays = 7000;
        c.CellGroup = 3;
        c.MaxHits = 20;
        party_.boxAnswer = 7;
    }
    // The rescue's boxes; the dead screen in the city that follows asks its own.
    std::vector<std::string> Boxes() const { return CallsOf("Box 48 Wait for Rescue"); }
    // The form stands before the button because the button is built on it, and so it also outlives
    // the button.
    forms::Form form{"frmRescueTest"};
    forms::Image button{form, "imgWait"};
};

TEST_F(RescueClickTest, ALivingCharacterWaitsForNothing) {
    // Overrides the dead state from the set-up; the unchanged level shows that the click returned
    // without moving the character.
    Member(0).DeathState = 0;
    vx::screens::WaitForRescue(button);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Member(0).MazeLevel, 1);
}

TEST_F(RescueClickTest, FoundOnTheFirstDayInSinglePlayerAfterNoDaysAndPoor) {
    // The first draw hits, so the roll gives one day, which halves to 0. That is why the box
    // reports 0 days and the age stays at 7000.
    vb::ScriptRandom({0.0f});
    vx::screens::WaitForRescue(button);
    const auto& c = Member(0);
    EXPECT_EQ(c.MazeLevel, 0);
    EXPECT_EQ(c.Gold, 0);
    EXPECT_EQ(c.CellGroup, -1);
    EXPECT_EQ(c.AgeDays, 7000);
    // Still dead, and not healed by the age rule.
    EXPECT_EQ(c.Hits, 0);
    EXPECT_THAT(Boxes(),
                ElementsAre("Box 48 Wait for Rescue: In waiting for rescuers, you have lost all of the "
                            "gold on your character...",
                            "Box 48 Wait for Rescue: You have been found after 0 day(s)!"));
    EXPECT_TRUE(button.Enabled());
}

TEST_F(RescueClickTest, TheDaysAddToTheAge) {
    // Three misses and a hit make four days, halved to two: 7000 + 2 = 7002.
    vb::ScriptRandom({0.5f, 0.5f, 0.5f, 0.0f});
    vx::screens::WaitForRescue(button);
    EXPECT_EQ(Member(0).AgeDays, 7002);
    EXPECT_THAT(Boxes().back(), testing::EndsWith("found after 2 day(s)!"));
    EXPECT_FALSE(CallsOf("Box 36 Welcome to the morgue!").empty()) << "the dead screen of the city";
}

TEST_F(RescueClickTest, AnotherUsersCharacterComesHomeOnlyWhenItsSlotHoldsIt) {
    auto& other = vx::GameUsersData().users["9"];
    other.Name = "Zora";
    other.SaveIndex = 40;
    // The same group as the dead character's CellGroup, which makes this user a candidate for
    // being found along with it.
    other.SetGroup(3);
    vb::ScriptRandom({0.0f});
    vx::screens::WaitForRescue(button);
    // Nothing stored under that slot: nobody else is found, nothing is written.
    EXPECT_THAT(Boxes().back(), testing::EndsWith("You have been found after 0 day(s)!"));
}

} // namespace
} // namespace vxtest
