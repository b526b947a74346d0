// The monster list lines, the textures by sight of the invisible, the combat timer, the
// selection mark and the mood overlay.
#include <gtest/gtest.h>

#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/monsters/monster_lists.hpp"
#include "client/rules/party_state.hpp"
#include "tests/client/monsters/monster_scene_fixture.hpp"
#include "tests/support/recording_dungeon.hpp"

namespace {

using monstertest::PlaceMonster;

// Draws the monster list, the selection mark and the mood overlay for sub-groups of group 1, and
// checks them by the calls that a recording dungeon and the scene's fake view keep. The tests fill
// the slots and place figures first, since the functions under test read both, and then call
// monShowMonsters, monShowCursor or monShowMood. Target and overlay state stays in Party and
// Groups between calls, so several tests call the same function again to see what is redrawn.
class MonsterListsTest : public monstertest::MonsterSceneTest {
  protected:
    void SetUp() override {
        MonsterSceneTest::SetUp();
        vx::InstallService<vx::DungeonHooks>(&dungeon_);
        // No target and no spell chosen, so a test that finds a target afterwards knows the call
        // under test picked it.
        vx::Party().CombatActions[0].TargetGroup = -1;
        vx::Party().CombatActions[0].Spell = -1;
    }
    void TearDown() override {
        // The slot refers to dungeon_, a member of this fixture, so it is emptied before the
        // fixture goes.
        vx::ResetServiceSlots();
        MonsterSceneTest::TearDown();
    }
    int AddListedKind(const std::string& name, std::int16_t id, int groupSize, float invisible = 0) {
        vx::MonsterRecord k = Kind(name, id);
        k.Figure = monstertest::kWalkerTexture;
        k.GroupSize = static_cast<std::uint8_t>(groupSize);
        // The degree of invisibility, 0 for a kind that everyone sees.
        k.Specials[1] = invisible;
        return AddKind(k);
    }
    // `count` figures of the sub-group, in sight unless `hidden`.
    void Figures(int sub, int count, bool hidden = false) {
        for (int i = 0; i < count; ++i) {
            // Handles are unique over the sub-groups as long as each has at most 100 figures:
            // sub-group 0 gets 100, 101 and so on, sub-group 2 starts at 300.
            const std::int32_t handle = 100 * (sub + 1) + i;
            PlaceMonster(mv_, 1, sub, handle, {2, 0, static_cast<float>(sub)});
            if (hidden) mv_.hidden.insert(handle);
        }
    }
    std::vector<std::string> Added() const { return dungeon_.Calls("AddDungeonText"); }
    // The monster list's lines cleared and written, in order.
    std::vector<std::string> List() const {
        std::vector<std::string> lines;
        // The trailing space is part of the search: it matches both "ClearDungeonText " and
        // "AddDungeonText ", and their order in the recording is kept.
        for (const auto& call : dungeon_.calls)
            if (call.find("DungeonText ") != std::string::npos) lines.push_back(call);
        return lines;
    }

    vxtest::RecordingDungeon dungeon_;
};

TEST_F(MonsterListsTest, LinesNameTheMonstersInSight) {
    vx::GroupSlot(1, 0) = SubGroup(AddListedKind("Orc", 10, 5), 3);
    Figures(0, 3);
    vx::GroupSlot(1, 1) = SubGroup(AddListedKind("Rat", 11, 1), 4);
    Figures(1, 2);
    vx::GroupSlot(1, 2) = SubGroup(AddListedKind("Bat", 12, 13), 2);
    Figures(2, 2, true);
    vx::GroupSlot(1, 3) = vx::BlankMonsInfo();
    EXPECT_EQ(vx::monShowMonsters(1), 0);
    // Each line is cleared before it is written, and the blank fourth slot is only cleared, so no
    // old text stays behind. The Rats show no count because their group size is 1, and the Bats
    // are listed without a name because both of their figures are hidden.
    EXPECT_EQ(List(), (std::vector<std::string>{
                          "ClearDungeonText 4 0", "AddDungeonText 4 0 -1 1.3 Orcs", "ClearDungeonText 4 1",
                          "AddDungeonText 4 1 -1 2. Rats", "ClearDungeonText 4 2",
                          "AddDungeonText 4 2 -1 3. <none in sight!>", "ClearDungeonText 4 3"}));
    ASSERT_FALSE(dungeon_.timerSwitches.empty());
    EXPECT_TRUE(dungeon_.timerSwitches.back());
    // The target was -1, so showing the list also selected the first sub-group.
    EXPECT_EQ(vx::Party().CombatActions[0].TargetGroup, 0);
}

TEST_F(MonsterListsTest, TheCountShowsForGroupSizesTwoToTwelve) {
    // The kind's group size decides, not the number present: the sub-group has two monsters in
    // every round, and the "2" appears for sizes 2 and 12 but not for 1 and 13.
    for (const auto& [size, line] : std::vector<std::pair<int, std::string>>{
             {2, "1.2 Orcs"}, {12, "1.2 Orcs"}, {1, "1. Orcs"}, {13, "1. Orcs"}}) {
        vx::MonsterRecord orc = Kind("Orc", 10);
        orc.GroupSize = static_cast<std::uint8_t>(size);
        vx::GroupSlot(1, 0) = SubGroup(AddKind(orc), 2);
        // Each round places figures 100 and 101 again, so those of the round before are cleared
        // first.
        vx::ResetMonsterObjects(3);
        Figures(0, 2);
        // Added() reads the whole recording, which must therefore hold this round's line alone.
        dungeon_.Clear();
        vx::monShowMonsters(0); // 0: the party's group
        EXPECT_EQ(Added(), std::vector<std::string>{"AddDungeonText 4 0 -1 " + line}) << size;
    }
}

TEST_F(MonsterListsTest, TheInvisibleWearInvisUnlessTheActiveCharacterSeesThem) {
    struct Case {
        float invisibility, seeInvisible;
        int texture;
    };
    // Sight of 0.4 does not reach an invisibility of 0.5, while 0.6 does. A negative invisibility
    // is not a low one: -1 stays unseen even by a sight of 1. With 0 the figure keeps its own
    // texture without any sight.
    for (const Case& c : std::vector<Case>{{0.5f, 0.4f, monstertest::kInvisTexture},
                                           {0.5f, 0.6f, monstertest::kWalkerTexture},
                                           {-1.0f, 1.0f, monstertest::kInvisTexture},
                                           {0.0f, 0.0f, monstertest::kWalkerTexture}}) {
        vx::GroupSlot(1, 0) = SubGroup(AddListedKind("Ghost", 10, 1, c.invisibility), 1);
        vx::ResetMonsterObjects(3);
        Figures(0, 1);
        Leader().Conditions[5] = c.seeInvisible;
        // Drops what placing the figure recorded, so that the one override expected below comes
        // from monShowMonsters.
        mv_.calls.clear();
        vx::monShowMonsters(1);
        EXPECT_EQ(mv_.Calls("VXVSetObjectTextureOverride"),
                  std::vector<std::string>{"VXVSetObjectTextureOverride 100 " + std::to_string(c.texture)})
            << c.invisibility << " " << c.seeInvisible;
    }
}

TEST_F(MonsterListsTest, ADeadPartyOfOneSeesNoGroup) {
    vx::GroupSlot(1, 0) = SubGroup(AddListedKind("Orc", 10, 5), 3);
    Figures(0, 3);
    // A target left from before, to show that it is given up and not just left unset.
    vx::Party().CombatActions[0].TargetGroup = 2;
    Leader().DeathState = 1;
    vx::monShowMonsters(1);
    // All four lines are cleared and none is written, even though the Orcs' figures are in view.
    EXPECT_EQ(List(), (std::vector<std::string>{"ClearDungeonText 4 0", "ClearDungeonText 4 1",
                                                "ClearDungeonText 4 2", "ClearDungeonText 4 3"}));
    ASSERT_FALSE(dungeon_.timerSwitches.empty());
    EXPECT_FALSE(dungeon_.timerSwitches.back());
    EXPECT_EQ(vx::Party().CombatActions[0].TargetGroup, -1);
}

// Not even the old lines are cleared while the flag is set: both functions return before they
// touch the dungeon or the overlays.
TEST_F(MonsterListsTest, WhileAFightIsLoadingNothingIsShown) {
    vx::GroupSlot(1, 0) = SubGroup(AddListedKind("Orc", 10, 5), 3);
    vx::Party().LoadingFight = true;
    vx::monShowMonsters(1);
    vx::monShowCursor();
    EXPECT_TRUE(dungeon_.calls.empty());
    EXPECT_EQ(mv_.AreasMade(), 0);
}

TEST_F(MonsterListsTest, CountsLivingMonstersInTheDungeonOnly) {
    const int orc = AddListedKind("Orc", 10, 5);
    vx::GroupSlot(1, 0) = SubGroup(orc, 3);
    vx::GroupSlot(1, 2) = SubGroup(orc, 2);
    // A slot without a kind adds nothing whatever its count, so the total is 3 + 2 = 5.
    vx::GroupSlot(1, 3) = SubGroup(-1, 4);
    EXPECT_EQ(vx::monNumMonsters(), 5);
    EXPECT_EQ(vx::monNumMonsters(2), 0);
    EXPECT_EQ(vx::monNumMonsters(-1), 0);
    // Maze level 0 is outside the dungeon, where the count is 0 although group 1 still has its
    // monsters.
    Leader().MazeLevel = 0;
    EXPECT_EQ(vx::monNumMonsters(1), 0);
}

TEST_F(MonsterListsTest, TheMarkSitsUnderTheTargetsLineAndMovesOnlyWithIt) {
    const int orc = AddListedKind("Orc", 10, 5);
    vx::GroupSlot(1, 0) = SubGroup(orc, 1);
    vx::GroupSlot(1, 2) = SubGroup(orc, 2);
    vx::Party().CombatActions[0].TargetGroup = 2;
    vx::monShowCursor();
    ASSERT_EQ(mv_.areas.size(), 1u);
    const auto& mark = mv_.areas.begin()->second;
    // The mark is 0.05 wide and high, and its left edge follows the target's line: 0.49 for
    // sub-group 2 here, 0.04 for sub-group 0 further down.
    EXPECT_FLOAT_EQ(mark.rect[0], 0.49f);
    EXPECT_FLOAT_EQ(mark.rect[1], 0.92f);
    EXPECT_FLOAT_EQ(mark.rect[2], 0.54f);
    EXPECT_FLOAT_EQ(mark.rect[3], 0.97f);
    EXPECT_EQ(mark.texture, monstertest::kSelectTexture);
    EXPECT_TRUE(dungeon_.combatLabelShown);
    // Only the beginning and the end of the caption are compared, as what stands between the
    // brackets is not this test's concern; 11 is the length of "] selected.".
    EXPECT_EQ(dungeon_.combatLabelCaption.rfind("You currently have [", 0), 0u);
    EXPECT_EQ(dungeon_.combatLabelCaption.substr(dungeon_.combatLabelCaption.size() - 11), "] selected.");

    vx::monShowCursor();
    EXPECT_EQ(mv_.AreasMade(), 1); // same target: left on screen

    vx::GroupSlot(1, 2).Count = 0; // the target is beaten: the first living sub-group
    vx::monShowCursor();
    // The new choice is written back to the party's action, not just drawn, so the mark and the
    // target of the next attack agree.
    EXPECT_EQ(vx::Party().CombatActions[0].TargetGroup, 0);
    // Still one area: the mark under the old line was removed when the new one was made.
    ASSERT_EQ(mv_.areas.size(), 1u);
    EXPECT_FLOAT_EQ(mv_.areas.begin()->second.rect[0], 0.04f);

    vx::GroupSlot(1, 0).Count = 0; // none left: label hidden, mark removed
    vx::monShowCursor();
    EXPECT_FALSE(dungeon_.combatLabelShown);
    EXPECT_TRUE(mv_.areas.empty());
    EXPECT_EQ(vx::Groups().CursorOverlay, 0);
}

TEST_F(MonsterListsTest, ALargerPartyNamesTheActiveCharacterAndASpell) {
    vx::GroupSlot(1, 0) = SubGroup(AddListedKind("Orc", 10, 5), 1);
    vx::Party().PartyCharacters.resize(2);
    // The trailing blanks must not reach the caption, which expects the closing quote right after
    // the name.
    vx::Party().Member(1).Name = "Brenna   ";
    vx::Party().Member(1).CellGroup = 1;
    vx::Party().ActiveCharacter = 1;
    // The active character is member 1, so the target is read from and stored in that member's
    // action rather than the first one's.
    vx::Party().CombatActions[1].TargetGroup = -1;
    vx::Party().CombatActions[1].Spell = -1;
    vx::monShowCursor();
    EXPECT_EQ(dungeon_.combatLabelCaption.rfind("\"Brenna\" currently has [", 0), 0u)
        << dungeon_.combatLabelCaption;
    EXPECT_EQ(vx::Party().CombatActions[1].TargetGroup, 0);
}

TEST_F(MonsterListsTest, TheMoodIsRedrawnOnlyWhenItChanges) {
    const int orc = AddListedKind("Orc", 10, 5);
    vx::GroupSlot(1, 0) = SubGroup(orc, 2);
    vx::GroupSlot(1, 0).Hostile = 1;
    Figures(0, 2);
    vx::monShowMood();
    ASSERT_EQ(mv_.areas.size(), 1u);
    EXPECT_EQ(mv_.areas.begin()->second.texture, monstertest::kWarTexture);
    EXPECT_EQ(mv_.areas.begin()->second.rect, (std::array<float, 4>{0.45f, 0.05f, 0.55f, 0.15f}));
    // A change of mood reaches the figures too: mode 2 for each one while the sub-group is
    // hostile, and mode 1 once it is peaceful.
    EXPECT_EQ(mv_.Calls("VXVSetMonsterMode"),
              (std::vector<std::string>{"VXVSetMonsterMode 100 2", "VXVSetMonsterMode 101 2"}));

    mv_.calls.clear();
    // The mood equals the last one shown, so neither the overlay nor the figures' modes are sent
    // again.
    vx::monShowMood();
    EXPECT_EQ(mv_.AreasMade(), 1);
    EXPECT_TRUE(mv_.calls.empty());

    vx::GroupSlot(1, 0).Hostile = 0;
    vx::monShowMood();
    ASSERT_EQ(mv_.areas.size(), 1u);
    EXPECT_EQ(mv_.areas.begin()->second.texture, monstertest::kPeaceTexture);
    EXPECT_EQ(mv_.Calls("VXVSetMonsterMode"),
              (std::vector<std::string>{"VXVSetMonsterMode 100 1", "VXVSetMonsterMode 101 1"}));

    // Figures placed later have not been given their mode, and an unchanged mood would skip them;
    // -1 matches no mood, so the next call draws the third overlay.
    vx::Groups().LastShownMood = -1; // new figures: forced
    vx::monShowMood();
    EXPECT_EQ(mv_.AreasMade(), 3);

    // With nobody left there is no mood to show: the overlay is removed and its stored handle
    // returns to 0.
    vx::GroupSlot(1, 0).Count = 0;
    vx::monShowMood();
    EXPECT_TRUE(mv_.areas.empty());
    EXPECT_EQ(vx::Groups().MoodOverlay, 0);
}

TEST_F(MonsterListsTest, NoMoodWithoutARenderer) {
    vx::GroupSlot(1, 0) = SubGroup(AddListedKind("Orc", 10, 5), 2);
    // The sub-group alone would be enough for an overlay, so it is the view that has not started
    // which holds it back.
    mv_.started = false;
    vx::monShowMood();
    EXPECT_EQ(mv_.AreasMade(), 0);
}

} // namespace
