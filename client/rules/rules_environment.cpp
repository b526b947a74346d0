/*
 * Supplies the default answers for the rules' questions about monster groups, combat, chests and
 * companions. Nearly all of them raise an error naming what is not available; monGetGroup instead
 * builds its answer on the virtual MonsInfo, so an implementation that overrides MonsInfo gets it
 * working too. Environment() is where callers obtain the installed object or this default.
 */
#include "client/rules/rules_environment.hpp"

#include "client/foundation/error_report.hpp"

#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {

// These bodies have no return statement and rely on RaiseNotAvailable never returning.
std::int16_t RulesEnvironment::GroupMonsterID(int) {
    RaiseNotAvailable("The monster groups");
}
// An effect raises as well, so a rule does not carry on as if the paralysis had taken place.
void RulesEnvironment::monParalyzeCharacter(int, int, int) {
    RaiseNotAvailable("Monster combat");
}
int RulesEnvironment::monNumMonsters(int) {
    RaiseNotAvailable("The monster groups");
}
MonsterSubGroup RulesEnvironment::MonsInfo(int) {
    RaiseNotAvailable("The monster groups");
}
bool RulesEnvironment::GroupHasChest(int) {
    RaiseNotAvailable("The chests");
}
void RulesEnvironment::SetSubGroupHostile(int, int) {
    RaiseNotAvailable("The monster groups");
}

int RulesEnvironment::LoadedGroup() {
    RaiseNotAvailable("The monster groups");
}
bool RulesEnvironment::GroupDataReady() {
    RaiseNotAvailable("The monster groups");
}
int RulesEnvironment::monGetGroup(int group) {
    // Answered before MonsInfo is asked, so a negative group gives -1 even with the default
    // environment, where other groups raise.
    if (group < 0) return -1;
    // Group 5 looks at slots 20 to 23 in order; counts of 0, 0, 3 and 1 give 2.
    for (int sub = 0; sub < 4; ++sub)
        if (MonsInfo(monGetSlotIndex(group, sub)).MonsterCount > 0) return sub;
    return -1;
}
bool RulesEnvironment::TreasureLooted(int) {
    RaiseNotAvailable("The treasure records");
}
std::int32_t RulesEnvironment::monGetNearestMonsterID(int, int, float, float, float) {
    RaiseNotAvailable("The monster figures");
}
void RulesEnvironment::monKillMonster(int, int, bool) {
    RaiseNotAvailable("The monster groups");
}
std::string RulesEnvironment::monGetMonsterName(int, int, int) {
    RaiseNotAvailable("The monster names");
}
std::string RulesEnvironment::MonsterKindName(int, int, int) {
    RaiseNotAvailable("The monster names");
}
int RulesEnvironment::monGetTalkIndex(int) {
    RaiseNotAvailable("The talk texts");
}
std::string RulesEnvironment::monGetTalkTalk(int, int) {
    RaiseNotAvailable("The talk texts");
}
void RulesEnvironment::monCharacterAttack(int, int) {
    RaiseNotAvailable("Monster combat");
}
void RulesEnvironment::monMonsterAttack(int, int, int) {
    RaiseNotAvailable("Monster combat");
}
int RulesEnvironment::monCheckMonsterAfraid(int, int, int) {
    RaiseNotAvailable("Monster combat");
}
void RulesEnvironment::monOpenChest(int, int) {
    RaiseNotAvailable("The chests");
}
void RulesEnvironment::monCompanionsAttack(int, int) {
    RaiseNotAvailable("The companions' turn");
}
void RulesEnvironment::monCheckGroupInfo(int, const std::array<float, 3>&) {
    RaiseNotAvailable("The monster groups");
}
int RulesEnvironment::monCheckGroupRegen(int) {
    RaiseNotAvailable("The monster groups");
}
void RulesEnvironment::monGenerateMonsters(int, int, int) {
    RaiseNotAvailable("The monster groups");
}
bool RulesEnvironment::monGetMonsters(int) {
    RaiseNotAvailable("The monster groups");
}
int RulesEnvironment::LastFetchedGroup() {
    RaiseNotAvailable("The monster groups");
}
void RulesEnvironment::monCheckCompanionBreathing(int, int, int) {
    RaiseNotAvailable("The companions");
}

// Group 7, sub-group 2 is slot 30. The sub-group is not checked, so callers must keep it within 0
// to 3: 4 would give 32, which is group 8's first slot.
std::int32_t monGetSlotIndex(int group, int subGroup) {
    // Computed wide: a large group number must never wrap onto another group's slot.
    const std::int64_t slot = std::int64_t{group} * 4 + subGroup;
    // Group 536870911 with sub-group 3 gives 2147483647, the last slot that fits; the next group
    // raises Overflow.
    if (slot < INT32_MIN || slot > INT32_MAX) vb::Raise(vb::ErrOverflow);
    return static_cast<std::int32_t>(slot);
}

// The default's answers raise "not available" and its displays do nothing.
VX_DEFINE_SERVICE(RulesEnvironment, RulesEnvironment)

RulesEnvironment& Environment() {
    // Looked up on each call, with no reference cached here.
    return Service<RulesEnvironment>();
}

} // namespace vx
