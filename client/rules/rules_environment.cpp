#include "client/rules/rules_environment.hpp"

#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {

namespace {
[[noreturn]] void NotAvailable(const char* what) {
    vb::Raise(vb::ErrObjectRequired, std::string(what) + " is not available");
}
} // namespace

std::int16_t RulesEnvironment::GroupMonsterID(int) {
    NotAvailable("The monster groups");
}
void RulesEnvironment::monParalyzeCharacter(int, int, int) {
    NotAvailable("Monster combat");
}
int RulesEnvironment::monNumMonsters(int) {
    NotAvailable("The monster groups");
}
MonsterSubGroup RulesEnvironment::MonsInfo(int) {
    NotAvailable("The monster groups");
}
bool RulesEnvironment::GroupHasChest(int) {
    NotAvailable("The chests");
}
void RulesEnvironment::SetSubGroupHostile(int, int) {
    NotAvailable("The monster groups");
}

int RulesEnvironment::LoadedGroup() {
    NotAvailable("The monster groups");
}
bool RulesEnvironment::GroupDataReady() {
    NotAvailable("The monster groups");
}
int RulesEnvironment::monGetGroup(int group) {
    if (group < 0) return -1;
    for (int sub = 0; sub < 4; ++sub)
        if (MonsInfo(monGetSlotIndex(group, sub)).MonsterCount > 0) return sub;
    return -1;
}
bool RulesEnvironment::TreasureLooted(int) {
    NotAvailable("The treasure records");
}
std::int32_t RulesEnvironment::monGetNearestMonsterID(int, int, float, float, float) {
    NotAvailable("The monster figures");
}
void RulesEnvironment::monKillMonster(int, int, bool) {
    NotAvailable("The monster groups");
}
std::string RulesEnvironment::monGetMonsterName(int, int, int) {
    NotAvailable("The monster names");
}
std::string RulesEnvironment::MonsterKindName(int, int, int) {
    NotAvailable("The monster names");
}
int RulesEnvironment::monGetTalkIndex(int) {
    NotAvailable("The talk texts");
}
std::string RulesEnvironment::monGetTalkTalk(int, int) {
    NotAvailable("The talk texts");
}
void RulesEnvironment::monCharacterAttack(int, int) {
    NotAvailable("Monster combat");
}
void RulesEnvironment::monMonsterAttack(int, int, int) {
    NotAvailable("Monster combat");
}
int RulesEnvironment::monCheckMonsterAfraid(int, int, int) {
    NotAvailable("Monster combat");
}
void RulesEnvironment::monOpenChest(int, int) {
    NotAvailable("The chests");
}
void RulesEnvironment::monCompanionsAttack(int, int) {
    NotAvailable("The companions' turn");
}
void RulesEnvironment::monCheckGroupInfo(int, const std::array<float, 3>&) {
    NotAvailable("The monster groups");
}
int RulesEnvironment::monCheckGroupRegen(int) {
    NotAvailable("The monster groups");
}
void RulesEnvironment::monGenerateMonsters(int, int, int) {
    NotAvailable("The monster groups");
}
bool RulesEnvironment::monGetMonsters(int) {
    NotAvailable("The monster groups");
}
int RulesEnvironment::LastFetchedGroup() {
    NotAvailable("The monster groups");
}
void RulesEnvironment::monCheckCompanionBreathing(int, int, int) {
    NotAvailable("The companions");
}

std::int32_t monGetSlotIndex(int group, int subGroup) {
    // Computed wide: a large group number must never wrap onto another group's slot.
    const std::int64_t slot = std::int64_t{group} * 4 + subGroup;
    if (slot < INT32_MIN || slot > INT32_MAX) vb::Raise(vb::ErrOverflow);
    return static_cast<std::int32_t>(slot);
}

// The default's answers raise "not available" and its displays do nothing.
VX_DEFINE_SERVICE(RulesEnvironment, RulesEnvironment)

RulesEnvironment& Environment() {
    return Service<RulesEnvironment>();
}

} // namespace vx
