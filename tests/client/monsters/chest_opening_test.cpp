// Opening a chest: disarmed or set off, the traps that keep it closed, the busy flag on every
// way out, the opener falling, what goes to the server and the countdown under fire.
#include <gtest/gtest.h>

#include "client/foundation/dungeon_hooks.hpp"
#include "client/monsters/chest_opening.hpp"
#include "client/rules/abilities.hpp"
#include "tests/client/monsters/chest_fixture.hpp"

namespace {

using chesttest::ChestTest;
using Sent = std::vector<std::vector<std::string>>;

TEST_F(ChestTest, ADisarmedTrapGivesExperienceAndTheTreasure) {
    Treasure().TrapKind = 1;
    // The scripted roll of 1 disarms the trap only if the ability is at least 1, so this is
    // checked before the opening is tried.
    ASSERT_GE(vx::qvcharGetAbility(0, 0, false), 1.0f);
    vb::ScriptRandom({0.0f}); // roll 1
    EXPECT_TRUE(vx::monOpenChest(0, 1));
    EXPECT_EQ(vb::RandomDraws(), 1u);
    EXPECT_EQ(screen_.lines,
              (std::vector<std::string>{"You disarmed a 'Poison Gas' trap!", "Your share is 9 Gold!"}));
    EXPECT_EQ(screen_.Calls("SetChestGraphic"),
              (std::vector<std::string>{
                  "SetChestGraphic " + std::to_string(vx::DungeonHooks::kChestDisarm) + " 3033",
                  "SetChestGraphic " + std::to_string(vx::DungeonHooks::kChestTrap) + " 3001"}));
    EXPECT_GT(Leader().Experience, 0);
    EXPECT_EQ(Leader().Conditions[0], 0) << "not poisoned";
    // -1 stands for true here, in the opened mark as well as in the busy flag.
    EXPECT_EQ(Treasure().Opened, -1);
    EXPECT_EQ(Treasure().TrapKind, 1) << "a disarmed trap is not set off";
    EXPECT_EQ(vx::Chests().ChestBusy, 0);
    EXPECT_EQ(vx::Party().ChestRounds[0], -1);
    EXPECT_TRUE(reports_.empty());
}

TEST_F(ChestTest, AFailedRollSetsTheTrapOffAndTheOpeningGoesOn) {
    Treasure().TrapKind = 16; // Alarm: nothing on the client
    // The highest roll, which fails to disarm the trap.
    vb::ScriptRandom({0.999f});
    EXPECT_TRUE(vx::monOpenChest(0, 1));
    EXPECT_EQ(screen_.lines, (std::vector<std::string>{"Opened Chest: Alarm!", "Your share is 9 Gold!"}));
    // A trap that went off is used up, whereas the disarmed one above keeps its kind.
    EXPECT_EQ(Treasure().TrapKind, 0);
    EXPECT_EQ(Treasure().Opened, -1);
    EXPECT_EQ(Leader().Experience, 0);
    EXPECT_EQ(vx::Chests().ChestBusy, 0);
}

TEST_F(ChestTest, AnUntrappedChestIsNeverDisarmed) {
    Treasure().TrapKind = 0;
    // This roll would disarm a trap. With none on the chest there is nothing to disarm, and so no
    // experience.
    vb::ScriptRandom({0.0f});
    EXPECT_TRUE(vx::monOpenChest(0, 1));
    EXPECT_EQ(screen_.lines.front(), "Opened Chest: Not Trapped!");
    EXPECT_EQ(Leader().Experience, 0);
}

TEST_F(ChestTest, AnUnknownChestKindGivesNoExperience) {
    Treasure().TrapKind = 1;
    // No kind in the table has this ID, so there is no monster to base the award on. The thieving
    // ability still reads kind 12 from the fixture's environment, and the missing kind is not
    // reported as an error.
    Treasure().OwnerID = 999;
    vb::ScriptRandom({0.0f});
    EXPECT_TRUE(vx::monOpenChest(0, 1));
    EXPECT_EQ(Leader().Experience, 0);
    EXPECT_TRUE(reports_.empty());
}

TEST_F(ChestTest, ATeleporterThatFindsNoCellKeepsTheChestClosed) {
    // No cell of the level has a floor: the search gives up after its bound.
    Treasure().TrapKind = 7;
    vb::ScriptRandom({0.999f});
    EXPECT_FALSE(vx::monOpenChest(0, 1));
    // The roll, 1000 tries of two draws, and the few rolls of the chest panel redrawn after.
    EXPECT_GE(vb::RandomDraws(), 1u + 2000u);
    EXPECT_LT(vb::RandomDraws(), 1u + 2000u + 10u) << "the search stops after 1000 tries";
    EXPECT_EQ(Treasure().Opened, 0);
    // The trap is spent even though the chest stays closed.
    EXPECT_EQ(Treasure().TrapKind, 0);
    EXPECT_EQ(Leader().MazeX, 2);
    EXPECT_EQ(Leader().MazeZ, 2);
    EXPECT_EQ(vx::Chests().ChestBusy, 0);
    EXPECT_EQ(screen_.lines, std::vector<std::string>{"Opened Chest: Teleporter!"});
}

TEST_F(ChestTest, ConnectedTheServerHearsOfTheTrapAndTheOpeningInOrder) {
    vx::Flags().Connected = true;
    Treasure().TrapKind = 16;
    vb::ScriptRandom({0.999f});
    EXPECT_TRUE(vx::monOpenChest(0, 1));
    // The message about the trap ends with its kind, 16, and goes out before the one about the
    // opening.
    EXPECT_EQ(link_.sent, (Sent{{"36", "1", "6", "1", "16"}, {"36", "1", "5", "1"}}));
    EXPECT_EQ(Leader().Gold, 0) << "the gold comes with the server's answer";
    EXPECT_EQ(Treasure().Opened, -1);

    link_.sent.clear();
    // A blank record wipes what the first opening left, above all its opened mark; the container
    // kind then has to be set again to make it a chest.
    Treasure() = vx::TreasureInfo{};
    Treasure().ContainerKind = 2;
    Treasure().TrapKind = 7;
    vb::ScriptRandom({0.999f});
    EXPECT_FALSE(vx::monOpenChest(0, 1));
    // The teleporter is followed by a different second message, and none about an opening is sent.
    EXPECT_EQ(link_.sent, (Sent{{"36", "1", "6", "1", "7"}, {"36", "1", "8", "1"}}));
    EXPECT_EQ(Treasure().Opened, 0);
}

TEST_F(ChestTest, ConnectedGuardianWithBeatenMonstersLeavesTheChestToTheServer) {
    vx::Flags().Connected = true;
    Treasure().TrapKind = 15;
    vb::ScriptRandom({0.999f});
    // True does not mean that the lid is open here: the opened mark below is still 0.
    EXPECT_TRUE(vx::monOpenChest(0, 1));
    EXPECT_EQ(screen_.lines, (std::vector<std::string>{"Opened Chest: Guardian!", "A creature appears!"}));
    EXPECT_EQ(Treasure().Opened, 0) << "the chest stays closed until the server answers";
}

TEST_F(ChestTest, RefusedOpeningsChangeNothing) {
    Treasure().TrapKind = 3;
    // Looks like an opening that is still running, for example one waiting in a pause.
    vx::Chests().ChestBusy = -1;
    EXPECT_FALSE(vx::monOpenChest(0, 1));
    EXPECT_EQ(vx::Chests().ChestBusy, -1) << "the running opening keeps its flag";
    vx::Chests().ChestBusy = 0;

    vx::GroupSlot(1, 0) = SubGroup(orcRow_, 2); // monsters alive, no countdown ran out
    vx::Party().ChestRounds[0] = 0;
    EXPECT_FALSE(vx::monOpenChest(0, 1));
    vx::Party().ChestRounds[0] = -1;
    Leader().DeathState = 1;
    EXPECT_FALSE(vx::monOpenChest(0, 1));
    // All three refusals come before the disarming roll, so nothing is drawn or shown and the trap
    // stays armed.
    EXPECT_EQ(vb::RandomDraws(), 0u);
    EXPECT_TRUE(screen_.lines.empty());
    EXPECT_EQ(Treasure().TrapKind, 3);
}

TEST_F(ChestTest, AFailingTrapKeepsTheTreasureAndClearsTheBusyFlag) {
    Treasure().TrapKind = 99; // no such kind
    vb::ScriptRandom({0.999f});
    EXPECT_FALSE(vx::monOpenChest(0, 1));
    EXPECT_EQ(reports_.size(), 1u);
    EXPECT_EQ(Treasure().Opened, 0);
    EXPECT_EQ(Treasure().ContainerKind, 2) << "the record is kept";
    // The flag has to be cleared on the failing path too, because a flag left at -1 would refuse
    // every later opening.
    EXPECT_EQ(vx::Chests().ChestBusy, 0);

    reports_.clear();
    EXPECT_FALSE(vx::monOpenChest(0, 7)) << "a group outside the tables";
    EXPECT_FALSE(reports_.empty());
    EXPECT_EQ(vx::Chests().ChestBusy, 0);
}

TEST_F(ChestTest, AnOpenerKilledByTheTrapLeavesTheTreasureUnlooted) {
    // With 1 hit left, any damage from the trap is fatal.
    Leader().Hits = 1;
    Treasure().TrapKind = 3; // Exploding Trap
    vb::ScriptRandom({0.999f, 0.999f});
    EXPECT_FALSE(vx::monOpenChest(0, 1));
    // The hits stop at 0 and do not go negative.
    EXPECT_EQ(Leader().Hits, 0);
    EXPECT_GT(Leader().DeathState, 0);
    // The opening ends with the opener's death, before the lid is raised or the gold is shared
    // out.
    EXPECT_EQ(Treasure().Opened, 0);
    EXPECT_EQ(Treasure().Gold, 9 * vb::kCurrencyScale);
    EXPECT_EQ(vx::Chests().ChestBusy, 0);
}

// The countdown runs from 10 rounds down to 2 as the thieving ability grows. Zero and negative
// abilities count as the slowest, 10, and 50 and 500 both end at the lower bound of 2.
TEST_F(ChestTest, TheRoundsUnderFireAndTheirLine) {
    struct Case {
        float thieving;
        int rounds;
    } cases[] = {{1, 10}, {5, 7}, {20, 4}, {50, 2}, {500, 2}, {0, 10}, {-3, 10}};
    for (const auto& c : cases)
        EXPECT_EQ(vx::ChestOpeningRounds(c.thieving), c.rounds) << c.thieving;

    vx::GroupSlot(1, 0) = SubGroup(orcRow_, 2);
    vx::StartChestOpening(0);
    const int rounds = vx::Party().ChestRounds[0];
    ASSERT_GE(rounds, 2);
    EXPECT_EQ(screen_.lines,
              std::vector<std::string>{"Opening Chest (" + std::to_string(rounds) + " round(s) to go)"});
    // The same call starts and cancels: it cancels when a countdown is already running for the
    // member.
    vx::StartChestOpening(0);
    EXPECT_EQ(vx::Party().ChestRounds[0], -1) << "a second press cancels";
    vx::Party().ChestRounds[0] = 3;
    vx::CancelChestOpening(0);
    EXPECT_EQ(vx::Party().ChestRounds[0], -1);
    // Neither way of cancelling writes a line, so the one from the start is still the only one.
    EXPECT_EQ(screen_.lines.size(), 1u);

    vx::Party().ChestRounds[0] = 2;
    // The line is about the current character's countdown, so that member has to be selected
    // first.
    vx::Party().CurrentCharacter = 0;
    vx::monShowChestRounds();
    EXPECT_EQ(screen_.lines.back(), "Opening Chest (2 round(s) to go)");
    // Emptying the sub-group removes the last monsters while the countdown still stands at 2, so
    // the missing line is due to them alone.
    vx::GroupSlot(1, 0) = vx::BlankMonsInfo();
    vx::monShowChestRounds();
    EXPECT_EQ(screen_.lines.size(), 2u) << "no line without monsters";
}

TEST_F(ChestTest, TheLidOpensWhereTheChestStands) {
    vx::Groups().ChestObjects.assign(3, 0);
    vx::Groups().ChestObjects[1] = 77;
    EXPECT_TRUE(vx::QVOpenChest(1));
    EXPECT_EQ(Treasure().Opened, -1);
    // A group outside the tables gives false and one report.
    EXPECT_FALSE(vx::QVOpenChest(9));
    EXPECT_EQ(reports_.size(), 1u);
}

} // namespace
