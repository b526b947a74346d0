// The monster groups' side of the links other subsystems reach them through: speech garbled
// with the game system's languages, the sub-group records the sounds read, what a generation
// does to figures and containers, the view bridge's group callback, and the monster groups
// as the game rules ask for them. The wiring owns the instances and installs them.
#pragma once

#include "client/monsters/group_generation.hpp"
#include "client/monsters/talk_texts.hpp"
#include "client/presentation/monster_group_services.hpp"
#include "client/rules/rules_environment.hpp"

namespace vx {

// What the rules ask of the monster groups, monster combat, chests and companions, answered
// from the group tables.
class MonsterRulesEnvironment : public RulesEnvironment {
  public:
    std::int16_t GroupMonsterID(int cellGroup) override;
    void monShowMonsters(int group) override;
    void monParalyzeCharacter(int index, int action, int duration) override;
    int monNumMonsters(int group) override;
    MonsterSubGroup MonsInfo(int slot) override;
    bool GroupHasChest(int group) override;
    void monShowCursor() override;
    void monShowMood() override;
    void SetSubGroupHostile(int slot, int hostile) override;
    int LoadedGroup() override;
    bool GroupDataReady() override;
    bool TreasureLooted(int group) override;
    std::int32_t monGetNearestMonsterID(int group, int subGroup, float x, float y, float z) override;
    void monKillMonster(int subGroup, int group, bool ranAway) override;
    std::string monGetMonsterName(int member, int count, int slot) override;
    std::string MonsterKindName(int member, int count, int kindRow) override;
    int monCheckGroupRegen(int group) override;
    void monGenerateMonsters(int group, int column, int row) override;
    bool monGetMonsters(int group) override;
    int LastFetchedGroup() override;
    void monCheckGroupInfo(int group, const std::array<float, 3>& position) override;
    int monGetTalkIndex(int talkId) override;
    std::string monGetTalkTalk(int member, int entry) override;
    void monCheckCompanionBreathing(int member, int slot, int medium) override;
    void monCompanionsAttack(int member, int group) override;
    void monMonsterAttack(int member, int subGroup, int group) override;
    void monCharacterAttack(int member, int group) override;
    int monCheckMonsterAfraid(int slot, int group, int member) override;
    void monShowChest() override;
    void monOpenChest(int member, int group) override;
    void monShowChestRounds() override;
};

// Speech garbled with the game system's language table.
class GameSpeechLanguages : public SpeechLanguages {
  public:
    std::string LanguageName(int language) override;
    std::string Translate(const std::string& text, int language, int skill) override;
};

// The sub-group records and monster figures the sound code reads, and what the view's group
// callback does with a group the view reaches: regenerate or generate it and make its
// figures; and the group tables the bridge resets and counts.
class GroupSoundServices : public MonsterGroupServices {
  public:
    SubGroupSounds SubGroup(int group, int subGroup) override;
    std::int32_t monGetNearestMonsterID(int group, int subGroup, int start, float range,
                                        const SoundVector& position, bool skipStart, bool noCheck) override;
    bool monCheckGroupRegen(int group) override;
    bool monGenerateMonsters(int group) override;
    int SubGroupCount(int group, int subGroup) override;
    void monCreateMonsterObjects(int group, int subGroup) override;
    void ResetMonsterGroups() override;
};

// What a generation does to the figures, the container and the bounties of its group.
class GroupGenerationServices : public GroupGenerationHooks {
  public:
    void monRemoveMonsterObjects(int group, int sub, int count) override;
    void QVAddChestToMaze(int level, int group, TreasureInfo& treasure) override;
    void monCheckBounty(int group) override;
};

} // namespace vx
