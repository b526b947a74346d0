// What the game rules (abilities, specials, combat, movement) ask of the monster groups,
// monster combat, chests and companions, beside the services every character rule uses
// (rules_services.hpp); the monsters install their one implementation. Until then a call
// that only shows something does nothing, and one whose answer or effect the rules depend
// on raises a run-time error, so it fails visibly. The windows and the maze answer their
// own calls through their own slots (client_hooks.hpp).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "client/foundation/service_slot.hpp"

namespace vx {

// One monster sub-group (MonsInfo) as the party rules read it.
struct MonsterSubGroup {
    std::int16_t TypeIndex = -1; // row of the monster table, -1 empty
    std::int16_t MonsterCount = 0;
    std::int16_t Hostile = 0; // sub-group 0's flag stands for the group
    std::int16_t JoinOffers = 0;
    std::int16_t FrontHits = 0;
    std::int16_t FrontMaxHits = 0;
    std::int16_t Alignment = 0;
    std::int16_t Attack = 0;
    std::int16_t Defence = 0;
};

class RulesEnvironment {
  public:
    virtual ~RulesEnvironment() = default;

    // Monster groups: the monster ID of a cell group's record in the monster group table.
    virtual std::int16_t GroupMonsterID(int cellGroup);
    // Redraws the list of monster groups in sight (monShowMonsters).
    virtual void monShowMonsters(int /*group*/) {}
    // Starts (action 0) or ends (action 1) a paralysis; ending also rebuilds attack and defence.
    virtual void monParalyzeCharacter(int index, int action, int duration);

    // Monster groups and chests, until their owner installs them: the answers raise
    // "not available", the redraws do nothing.
    // Living monsters in the four sub-groups of a cell group (0 outside the dungeon).
    virtual int monNumMonsters(int group);
    // The sub-group record of MonsInfo slot group x 4 + sub-group.
    virtual MonsterSubGroup MonsInfo(int slot);
    // Whether the cell group's treasure record holds a chest to show.
    virtual bool GroupHasChest(int group);
    virtual void monShowCursor() {}
    virtual void monShowChest() {}
    virtual void monShowMood() {}
    // Sets the Hostile flag of MonsInfo slot `slot` (1 starts the fight).
    virtual void SetSubGroupHostile(int slot, int hostile);

    // What the combat round and the monsters' turn ask of the monster groups, monster
    // combat, chests and companions. Answers and effects raise "not available" until
    // their owners install them; redraws do nothing.
    // The cell group whose monster data the client holds, and whether that data arrived.
    virtual int LoadedGroup();
    virtual bool GroupDataReady();
    // The first sub-group 0..3 of `group` with monsters; -1 when none or for a negative group.
    virtual int monGetGroup(int group);
    // Whether the group's treasure was gone through (TreasureInfo Looted).
    virtual bool TreasureLooted(int group);
    // The nearest monster figure of the sub-group in sight of the position (any range); -1 none.
    virtual std::int32_t monGetNearestMonsterID(int group, int subGroup, float x, float y, float z);
    // Removes the front monster of the sub-group; with `ranAway` it flees and no kill counts.
    virtual void monKillMonster(int subGroup, int group, bool ranAway);
    // The sub-group's monster name as the member knows it, singular for count 1.
    virtual std::string monGetMonsterName(int member, int count, int slot);
    // The name of a monster kind (a monster table row) as the member knows it under its
    // own name, singular for count 1.
    virtual std::string MonsterKindName(int member, int count, int kindRow);
    // A random talk entry of the talk id, and its text interpreted for the member.
    virtual int monGetTalkIndex(int talkId);
    virtual std::string monGetTalkTalk(int member, int entry);
    // Monster combat: the member's turn on its target, a sub-group's attack on the member,
    // and the fear (0 to 100) of MonsInfo slot `slot` toward the member given the treasure
    // of `group`.
    virtual void monCharacterAttack(int member, int group);
    virtual void monMonsterAttack(int member, int subGroup, int group);
    virtual int monCheckMonsterAfraid(int slot, int group, int member);
    // Chests and companions: opening the group's chest, the member's companions' turn, and
    // the combat line of the rounds still needed to open it.
    virtual void monOpenChest(int member, int group);
    virtual void monCompanionsAttack(int member, int group);
    virtual void monShowChestRounds() {}
    // What the maze movement rules ask of the monster groups and the combat rounds, until
    // their owners install them: each raises "not available".
    // monCheckGroupInfo: the party enters the group's area at a renderer point.
    virtual void monCheckGroupInfo(int group, const std::array<float, 3>& position);
    // monCheckGroupRegen: -1 when the group's monsters come back now.
    virtual int monCheckGroupRegen(int group);
    // monGenerateMonsters: a new monster group at the cell.
    virtual void monGenerateMonsters(int group, int column, int row);
    // monGetMonsters: makes the group's monsters current.
    virtual bool monGetMonsters(int group);
    // LastFetchedGroup: the group last made current for the party's cell.
    virtual int LastFetchedGroup();
    // monCheckCompanionBreathing(member, companion slot 0 to 4, mode).
    virtual void monCheckCompanionBreathing(int member, int slot, int mode);
};

// monGetSlotIndex: group x 4 + sub-group, in 32 bits (Overflow beyond them).
std::int32_t monGetSlotIndex(int group, int subGroup);

// One slot: the wiring installs the monster groups' environment; tests install a recorder.
VX_DECLARE_SERVICE(RulesEnvironment);

// The one way to the rules' environment: the installed one, else the default, whose displays
// do nothing and whose answers and effects raise "Object required: ... is not available".
RulesEnvironment& Environment();

} // namespace vx
