// The monster groups' side of the links the sound and speech code reaches them through:
// speech garbled with the game system's languages, the sub-group records the sounds read,
// and the monster groups as the game rules ask for them.
#pragma once

#include "client/rules/rules_environment.hpp"

namespace vx {

// What the rules ask of the monster groups, answered from the group tables. The calls of
// other owners (the view's sight, the main window's panel, the dungeon window's gauge, the
// item store) show nothing; paralysis, which the rules depend on, is not available.
class MonsterRulesEnvironment : public RulesEnvironment {
  public:
    std::int16_t GroupMonsterID(int cellGroup) override;
    void monShowMonsters(int group) override;
    void monParalyzeCharacter(int index, int action, int duration) override;
    // The light and camera height are the maze's.
    void QVSetCharSight(int index) override;
    void QVSetHeightOffset(int index) override;
    int ActiveStatButton() override { return 0; }
    void ActivateDataSection(int /*panel*/, int /*section*/) override {}
    void SetBreathingGaugeTag(const std::string& /*tag*/) override {}
    void RefreshItemStoreInfo() override {}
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
    int monCheckGroupRegen(int group) override;
    void monGenerateMonsters(int group, int column, int row) override;
    bool monGetMonsters(int group) override;
    std::int64_t monGetGold(int group) override;
    void monCheckCompanionBreathing(int member, int slot, int medium) override;
    void monCompanionsAttack(int member, int group) override;
    void monOpenChest(int member, int group) override;
    bool QVOpenChest(int group) override;
    void monShowChestRounds() override;
};

// Installs the languages into the talk texts, the group records into the sound code, and
// (when none is installed) the rules' environment.
void InstallMonsterServices();

} // namespace vx
