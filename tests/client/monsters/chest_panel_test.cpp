// The chest panel's four looks, its odds and the trap it shows.
#include <gtest/gtest.h>

#include <map>

#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/monsters/chest_panel.hpp"
#include "tests/client/monsters/monster_fixture.hpp"
#include "tests/support/recording_dungeon.hpp"

namespace {

using Panel = vx::DungeonHooks;

// Puts a leader with Wisdom 10 on the cell of an unlocked chest with trap kind 3, and installs a
// recording panel as the dungeon service. The tests change part of that state, call monShowChest
// and read what the panel was told.
class ChestPanelTest : public monstertest::MonsterTest {
  protected:
    void SetUp() override {
        MonsterTest::SetUp();
        // The service is given the address of a fixture member, so TearDown resets the slots
        // before panel_ is destroyed.
        vx::InstallService<vx::DungeonHooks>(&panel_);
        vx::ResetChestState();
        auto& p = Leader();
        p.MazeX = p.MazeZ = 2;
        p.MazeLevel = 1;
        p.CellGroup = 1;
        p.Attributes[2] = 10;
        p.Attributes[5] = 4;
        vx::MonsterRecord orc = Kind("Orc", 10);
        orc.Stats[5] = 1;
        AddKind(orc);
        auto& t = vx::GroupTreasure(1);
        t.ContainerKind = 1;
        t.OwnerID = 10;
        t.TrapKind = 3;
        t.MagicLock = -1;
        // Column, row and level must match the leader's cell, or the panel stays hidden.
        t.ContainerColumn = t.ContainerRow = 2;
        t.ContainerLevel = 1;
    }
    void TearDown() override {
        vx::ResetServiceSlots();
        vx::ResetChestState();
        MonsterTest::TearDown();
    }
    vxtest::RecordingDungeon panel_;
};

TEST_F(ChestPanelTest, TrapOddsAndCaption) {
    // Wisdom 10 against a kind of level and Dexterity 1 gives 10; no Thieving: d = 5;
    // w = Int(10 + 5 / 1.2) = 14.
    vb::ScriptRandom({0.0f});
    vx::monShowChest();
    EXPECT_TRUE(panel_.chestVisible[Panel::kChestPanel]);
    EXPECT_FALSE(panel_.chestVisible[Panel::kChestLocked]);
    EXPECT_TRUE(panel_.chestVisible[Panel::kChestTrap]);
    EXPECT_TRUE(panel_.chestVisible[Panel::kChestDisarm]);
    EXPECT_TRUE(panel_.chestVisible[Panel::kChestLabel]);
    EXPECT_EQ(panel_.chestGraphics[Panel::kChestTrap], 3003);
    // This picture follows the second figure of the caption: 14 lies in the band 11 to 25, hence
    // 3021, while 5 would give 3020.
    EXPECT_EQ(panel_.chestGraphics[Panel::kChestDisarm], 3021);
    EXPECT_EQ(panel_.chestCaption, "5/14%");
    EXPECT_EQ(vb::RandomDraws(), 1u);
    EXPECT_TRUE(reports_.empty());
}

TEST_F(ChestPanelTest, AFailedIdentificationShowsARandomKindBelow17) {
    vb::ScriptRandom({0.99f, 0.999f});
    vx::monShowChest();
    EXPECT_EQ(panel_.chestGraphics[Panel::kChestTrap], 3016);
    EXPECT_EQ(vb::RandomDraws(), 2u);
}

// The draw of 0.0 identifies the trap, but kind 40 falls back to 3000 instead of asking for
// picture 3040.
TEST_F(ChestPanelTest, ATrapKindOutsideTheTableShowsNoTrap) {
    vx::GroupTreasure(1).TrapKind = 40;
    vb::ScriptRandom({0.0f});
    vx::monShowChest();
    EXPECT_EQ(panel_.chestGraphics[Panel::kChestTrap], 3000);
}

// No kind has ID 99, yet the figures equal those for the level 1 Orc and nothing is reported.
TEST_F(ChestPanelTest, AMissingOwnerKindStillShowsTheOdds) {
    vx::GroupTreasure(1).OwnerID = 99;
    vb::ScriptRandom({0.0f});
    vx::monShowChest();
    EXPECT_EQ(panel_.chestCaption, "5/14%");
    EXPECT_TRUE(reports_.empty());
}

// The lock is settled before any identification roll, so no number is drawn and no trap or odds
// are given away.
TEST_F(ChestPanelTest, ALockedChestShowsOnlyTheLock) {
    vx::GroupTreasure(1).MagicLock = 1;
    vx::monShowChest();
    EXPECT_TRUE(panel_.chestVisible[Panel::kChestPanel]);
    EXPECT_TRUE(panel_.chestVisible[Panel::kChestLocked]);
    EXPECT_EQ(panel_.chestGraphics[Panel::kChestLocked], 3031);
    EXPECT_FALSE(panel_.chestVisible[Panel::kChestTrap]);
    EXPECT_FALSE(panel_.chestVisible[Panel::kChestDisarm]);
    EXPECT_FALSE(panel_.chestVisible[Panel::kChestLabel]);
    EXPECT_EQ(vb::RandomDraws(), 0u);
}

TEST_F(ChestPanelTest, MonstersThePartyCannotSeePastHideTheChest) {
    vx::MonsterRecord guard = Kind("Guard", 11);
    // Ln 2 is about 0.69 and beats the leader's 0, so the guard blocks the view. The picture is
    // 3032, on the same control that shows 3031 for a lock.
    guard.Stats[5] = 16; // Ln(16 / 8) against Ln(4 / 4) = 0
    vx::GroupSlot(1, 0) = SubGroup(AddKind(guard), 1);
    vx::monShowChest();
    EXPECT_TRUE(panel_.chestVisible[Panel::kChestPanel]);
    EXPECT_TRUE(panel_.chestVisible[Panel::kChestLocked]);
    EXPECT_EQ(panel_.chestGraphics[Panel::kChestLocked], 3032);
    EXPECT_FALSE(panel_.chestVisible[Panel::kChestTrap]);
    EXPECT_FALSE(panel_.chestVisible[Panel::kChestLabel]);
}

TEST_F(ChestPanelTest, HiddenAwayFromTheChestOrOnceLootedAndUntouchedWhileBusy) {
    vx::monShowChest();
    Leader().MazeX = 3;
    vx::monShowChest();
    EXPECT_FALSE(panel_.chestVisible[Panel::kChestPanel]);
    Leader().MazeX = 2;
    vx::GroupTreasure(1).Opened = -1;
    // The call above already hid the panel, so the flag is raised by hand to prove that a looted
    // chest hides it too.
    panel_.chestVisible[Panel::kChestPanel] = true;
    vx::monShowChest();
    EXPECT_FALSE(panel_.chestVisible[Panel::kChestPanel]);
    vx::GroupTreasure(1).Opened = 0;
    vx::Chests().ChestBusy = -1;
    // Counting calls also catches a repeated call that would leave every flag unchanged.
    const std::size_t before = panel_.calls.size();
    vx::monShowChest();
    EXPECT_EQ(panel_.calls.size(), before);
}

// Both edges of each band are listed, so a limit moved by one fails: 10 still gives 3020 and 11
// already 3021.
TEST_F(ChestPanelTest, OddsPictures) {
    const std::pair<int, int> kOdds[] = {{1, 3020},  {10, 3020}, {11, 3021}, {25, 3021}, {26, 3022},
                                         {45, 3022}, {46, 3023}, {55, 3023}, {56, 3024}, {75, 3024},
                                         {76, 3025}, {95, 3025}, {96, 3026}, {100, 3026}};
    for (const auto& [chance, graphic] : kOdds)
        EXPECT_EQ(vx::OddsGraphic(chance), graphic) << chance;
}

} // namespace
