// The monster groups as the sound and speech code reach them once the client is wired.
#include <gtest/gtest.h>

#include "client/monsters/game_monster_combat_services.hpp"
#include "client/monsters/group_generation.hpp"
#include "client/monsters/group_state.hpp"
#include "client/monsters/monster_names.hpp"
#include "client/monsters/monster_services.hpp"
#include "client/monsters/talk_texts.hpp"
#include "client/presentation/languages.hpp"
#include "client/presentation/monster_group_services.hpp"
#include "client/rules/game_rule_hooks.hpp"
#include "client/rules/rules_environment.hpp"
#include "tests/client/monsters/monster_fixture.hpp"

namespace {

// Installs the real monster services behind the interfaces that sound, speech and rules code call,
// so each test goes through the installed slot and compares the answer with the group tables.
class MonsterServicesTest : public monstertest::MonsterTest {
  protected:
    // The monster groups' implementations, installed as the wiring installs them.
    vx::GameSpeechLanguages languages_;
    vx::GroupSoundServices groups_;
    vx::GroupGenerationServices generation_;
    vx::GameMonsterCombatServices combat_;
    vx::MonsterRulesEnvironment environment_;
    // The slots come after the objects they refer to. Members are destroyed in reverse order, so
    // each slot is released while its service still exists.
    vx::ScopedService<vx::SpeechLanguages> languagesSlot_{languages_};
    vx::ScopedService<vx::MonsterGroupServices> groupsSlot_{groups_};
    vx::ScopedService<vx::GroupGenerationHooks> generationSlot_{generation_};
    vx::ScopedService<vx::MonsterCombatServices> combatSlot_{combat_};
    vx::ScopedService<vx::RulesEnvironment> environmentSlot_{environment_};
};

TEST_F(MonsterServicesTest, SpeechIsGarbledWithTheLoadedLanguages) {
    vx::LanguageRecord language;
    language.Name = "Grellish";
    language.Difficulty = 100;
    // Every substitution is "x", so garbled text can't come out equal to "Abba" by chance.
    language.Substitutions.fill("x");
    language.Weights.fill(60);
    // The blank first entry puts the test language at index 1, the number used in the calls below.
    vx::Languages().LanguageTable = {vx::LanguageRecord{}, language};

    std::string direct;
    // Translating directly from the record gives the reference text that the service must match.
    vx::Translate("Abba", direct, language, 100);
    EXPECT_EQ(vx::CurrentSpeechLanguages().Translate("Abba", 1, 100), direct);
    // Without this check the comparison above would also pass if neither path changed the text.
    EXPECT_NE(direct, "Abba");
    EXPECT_EQ(vx::CurrentSpeechLanguages().LanguageName(1), "Grellish");
    // A language outside the table is an error the talk reports, never another language.
    EXPECT_THROW(vx::CurrentSpeechLanguages().LanguageName(2), vb::RuntimeError);
    EXPECT_THROW(vx::CurrentSpeechLanguages().Translate("Abba", -1, 100), vb::RuntimeError);
}

TEST_F(MonsterServicesTest, TheSoundsReadTheSubGroupRecords) {
    vx::GroupSlot(2, 1).Count = 3;
    vx::GroupSlot(2, 1).KindIndex = 4;
    const vx::SubGroupSounds sub = vx::MonsterGroups().SubGroup(2, 1);
    EXPECT_EQ(sub.Count, 3);
    EXPECT_EQ(sub.KindIndex, 4);
    // Sub-group index 4 is out of range and throws instead of giving a blank record.
    EXPECT_THROW(vx::MonsterGroups().SubGroup(2, 4), vb::RuntimeError);
}

// Follows one group through the installed environment: reads must reflect the tables filled here,
// and changes made through it must show up in those same tables.
TEST_F(MonsterServicesTest, TheRulesReachTheGroupTablesThroughTheInstalledEnvironment) {
    vx::MonsterRecord orc = Kind("Orc", 10);
    const int kind = AddKind(orc);
    vx::GroupSlot(1, 0) = SubGroup(kind, 3);
    // Sub-group 1 is left blank between the two orc sub-groups, so the total of 5 is 3 + 2 across
    // a gap.
    vx::GroupSlot(1, 2) = SubGroup(kind, 2);
    vx::GroupTreasure(1).OwnerID = 10;
    vx::GroupTreasure(1).ContainerKind = 2;
    Leader().MazeLevel = 1;
    // The hook's monNumMonsters takes no group, so it relies on the leader's CellGroup to reach
    // group 1.
    Leader().CellGroup = 1;

    vx::RulesEnvironment& environment = vx::Environment();
    EXPECT_EQ(environment.monNumMonsters(1), 5);
    vx::GameRuleHooks hooks;
    EXPECT_EQ(hooks.monNumMonsters(), 5);
    EXPECT_EQ(environment.GroupMonsterID(1), 10);
    EXPECT_TRUE(environment.GroupHasChest(1));
    // monGetSlotIndex folds group and sub-group into the single index that the environment's calls
    // take.
    EXPECT_EQ(environment.MonsInfo(vx::monGetSlotIndex(1, 2)).MonsterCount, 2);
    environment.SetSubGroupHostile(vx::monGetSlotIndex(1, 0), 1);
    EXPECT_EQ(vx::GroupSlot(1, 0).Hostile, 1);
    environment.monParalyzeCharacter(0, 0, 5);
    EXPECT_EQ(Leader().Conditions[2], 5.0f) << "paralysis is the monster combat's own";

    // The combat round's questions: the group the client holds, its treasure, a runaway.
    vx::Groups().PendingGroup = 1;
    // The group number and the ready flag are separate values, read by LoadedGroup and
    // GroupDataReady in turn.
    vx::Groups().PendingGroupReady = true;
    EXPECT_EQ(environment.LoadedGroup(), 1);
    EXPECT_TRUE(environment.GroupDataReady());
    EXPECT_FALSE(environment.TreasureLooted(1));
    // Opened set to -1 marks the treasure as looted; before this the same question was answered
    // false.
    vx::GroupTreasure(1).Opened = -1;
    EXPECT_TRUE(environment.TreasureLooted(1));
    EXPECT_EQ(environment.monGetMonsterName(0, 2, vx::monGetSlotIndex(1, 2)),
              vx::monGetMonsterName(0, 2, vx::GroupSlot(1, 2)));
    // The arguments are sub-group, group and whether the monster ran away. The count drops from 2
    // to 1.
    environment.monKillMonster(2, 1, true);
    EXPECT_EQ(vx::GroupSlot(1, 2).Count, 1);
    EXPECT_EQ(vx::GroupSlot(1, 2).Kills, 0) << "a monster that ran away is no kill";

    // The pointer form of dynamic_cast gives null on a mismatch, so this checks the concrete type
    // in the slot without throwing.
    EXPECT_NE(dynamic_cast<vx::GameMonsterCombatServices*>(&vx::MonsterCombat()), nullptr)
        << "the group's turn reaches the special attacks";
}

} // namespace
