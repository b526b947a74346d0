/*
 * Starts the fight with a peaceful group and turns charmed monsters into companions:
 * monJoinCharmed takes them out of the front sub-group, and monFollowJoining then settles what
 * becomes of the group and the character's target.
 */
#include "client/monsters/fight_and_join.hpp"

#include "client/monsters/combat_rolls.hpp"
#include "client/monsters/fight_end.hpp"
#include "client/monsters/group_state.hpp"
#include "client/monsters/monster_kills.hpp"
#include "client/monsters/monster_lists.hpp"
#include "client/rules/combat_orders.hpp"
#include "client/rules/companions.hpp"
#include "client/rules/party_state.hpp"

namespace vx {

bool monAttackGroup(int group) {
    auto& front = GroupSlot(group, 0);
    if (front.Hostile != 0) return false;
    front.Hostile = 1;
    qvmulLoadFight(group, -1);
    return true;
}

int monJoinCharmed(int character, int group) {
    auto& front = GroupSlot(group, 0);
    const int charmed = front.JoinCount;
    // Cleared before the loop, so offers that find no room lapse: 3 charmed and one free slot give
    // 1 joined and none left waiting.
    front.JoinCount = 0;
    int joined = 0;
    for (int n = 0; n < charmed; ++n) {
        if (qvcharFreeCompanionSlots(character) <= 0 || front.Count <= 0) break;
        ++joined;
        // Copied before the kill, which changes the front monster this companion is made from.
        const MonsterSubGroup sub = ToMonsterSubGroup(front);
        qvcharCharmMonster(character, sub, sub.FrontHits, -10);
        monKillMonster(character, 0, false, group, true);
    }
    return joined;
}

void monFollowJoining(int character, int group) {
    int sub = -1;
    if (GroupSlot(group, 0).Count > 0) {
        monGetANewMonster(0, group);
    } else if (monGetGroup(sub, group) < 0) {
        monCleanup(group);
    } else {
        Party().CombatActions.at(static_cast<std::size_t>(character)).TargetGroup =
            static_cast<std::int16_t>(sub);
        monShowCursor();
    }
}

} // namespace vx
