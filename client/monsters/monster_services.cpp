/*
 * Answers the calls that the rules, the sounds and the generation code make through their
 * interfaces by handing them to the free functions of the monster code or by reading the group
 * tables. The classes here keep no state of their own; what they share is the group state behind
 * Groups(), GroupSlot and GroupTreasure. Rules callers often name a sub-group by one flat slot
 * number, which is split into group and sub-group by dividing by four. Many methods bear the name
 * of the function they call, so the vx:: prefix is needed: inside the class the plain name finds
 * the method itself.
 */
#include "client/monsters/monster_services.hpp"

#include <vector>

#include "client/maze/maze_object_index.hpp"
#include "client/maze/maze_state.hpp"
#include "client/maze/vertical_moves.hpp"
#include "client/monsters/bounty_kills.hpp"
#include "client/monsters/character_melee.hpp"
#include "client/monsters/chest_opening.hpp"
#include "client/monsters/chest_panel.hpp"
#include "client/monsters/companion_breathing.hpp"
#include "client/monsters/companion_turn.hpp"
#include "client/monsters/game_monster_combat_services.hpp"
#include "client/monsters/group_combat_turn.hpp"
#include "client/monsters/group_containers.hpp"
#include "client/monsters/group_encounters.hpp"
#include "client/monsters/group_generation.hpp"
#include "client/monsters/group_regeneration.hpp"
#include "client/monsters/group_state.hpp"
#include "client/monsters/group_state_file.hpp"
#include "client/monsters/monster_figures.hpp"
#include "client/monsters/monster_flight.hpp"
#include "client/monsters/monster_kills.hpp"
#include "client/monsters/monster_lists.hpp"
#include "client/monsters/monster_names.hpp"
#include "client/monsters/monster_queries.hpp"
#include "client/monsters/monster_talk.hpp"
#include "client/monsters/paralysis_and_experience.hpp"
#include "client/monsters/talk_texts.hpp"
#include "client/presentation/languages.hpp"
#include "client/presentation/monster_group_services.hpp"
#include "client/presentation/view_bridge.hpp"
#include "client/rules/rules_environment.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

// The negative test comes first, since the cast to an unsigned size would turn -1 into a huge
// index. A language outside the table raises a subscript error, and the reference returned is to
// the table's own record, not a copy.
LanguageRecord& LanguageAt(int language) {
    auto& table = Languages().LanguageTable;
    if (language < 0 || static_cast<std::size_t>(language) >= table.size()) vb::Raise(vb::ErrSubscript);
    return table[static_cast<std::size_t>(language)];
}

} // namespace

std::string GameSpeechLanguages::LanguageName(int language) {
    return LanguageAt(language).Name;
}
// The free function writes its answer into a string passed to it, so this wraps it as a return
// value. A bad language number raises before any translating begins, because the record is looked
// up as an argument.
std::string GameSpeechLanguages::Translate(const std::string& text, int language, int skill) {
    std::string result;
    vx::Translate(text, result, LanguageAt(language), skill);
    return result;
}

// The sounds get the real kind, KindIndex, not ShownKindIndex, so a sub-group that the party takes
// for another kind still sounds like what it is.
SubGroupSounds GroupSoundServices::SubGroup(int group, int subGroup) {
    const MonsInfo& info = GroupSlot(group, subGroup);
    return {info.Count, info.KindIndex};
}
std::int32_t GroupSoundServices::monGetNearestMonsterID(int group, int subGroup, int start, float range,
                                                        const SoundVector& position, bool skipStart,
                                                        bool noCheck) {
    return vx::monGetNearestMonsterID(group, subGroup, start, range, position, skipStart, noCheck);
}

void GroupGenerationServices::monRemoveMonsterObjects(int group, int sub, int count) {
    vx::monRemoveMonsterObjects(group, sub, count, true);
}
void GroupGenerationServices::QVAddChestToMaze(int level, int group, TreasureInfo& treasure) {
    vx::QVAddChestToMaze(level, group, treasure);
}
// A generation passes 1 as the first argument, while the checks that follow an identification pass
// 0. Keep the two apart when changing either caller.
void GroupGenerationServices::monCheckBounty(int group) {
    vx::monCheckBounty(1, group);
}

bool GroupSoundServices::monCheckGroupRegen(int group) {
    return vx::monCheckGroupRegen(group);
}
bool GroupSoundServices::monGenerateMonsters(int group) {
    return vx::monGenerateMonsters(group);
}
// The position list goes in empty and is dropped on return, so no places carry over from one call
// to the next.
void GroupSoundServices::monCreateMonsterObjects(int group, int subGroup) {
    std::vector<ViewLocation6> positions;
    vx::monCreateMonsterObjects(group, subGroup, positions, GroupSlot(group, subGroup));
}
// Sizes the tables by the group count in the dungeon header, so the maze must hold the new dungeon
// before this is called. A count of 12 gives twelve chest entries of 0; a count of 0 or less gives
// an empty table.
void GroupSoundServices::ResetMonsterGroups() {
    MonsterGroupState& groups = Groups();
    const std::int32_t count = Maze().dungeon.header.groupCount;
    // Clamped before the cast, as a negative count would become an enormous size.
    const auto size = static_cast<std::size_t>(count > 0 ? count : 0);
    groups.ChestObjects.assign(size, 0);
    // With shared dungeon state each group starts with a blank treasure record. Otherwise the
    // table is not cleared here and the group file is read instead.
    if (groups.SharedDungeonState)
        groups.TreasureInfoTable.assign(size, TreasureInfo{});
    else
        QVReadMonGroupFile();
    ResetMonsterObjects(count);
}
// Unlike the slot lookups of the rules class, a group or sub-group outside the table counts as 0
// monsters instead of raising an error, so callers may probe freely.
int GroupSoundServices::SubGroupCount(int group, int subGroup) {
    const auto& table = Groups().MonsInfoTable;
    // Worked out in 64 bits so that a large group number cannot overflow before the range test.
    // Group 5, sub-group 2 gives slot 22, which needs a table of at least 23 records.
    const std::int64_t slot = std::int64_t{group} * 4 + subGroup;
    if (group < 0 || subGroup < 0 || subGroup > 3 || slot >= static_cast<std::int64_t>(table.size()))
        return 0;
    return table[static_cast<std::size_t>(slot)].Count;
}

std::int16_t MonsterRulesEnvironment::GroupMonsterID(int cellGroup) {
    return monGroupMonsterID(cellGroup);
}
void MonsterRulesEnvironment::monShowMonsters(int group) {
    vx::monShowMonsters(group);
}
void MonsterRulesEnvironment::monParalyzeCharacter(int index, int action, int duration) {
    vx::monParalyzeCharacter(index, action, duration);
}
int MonsterRulesEnvironment::monNumMonsters(int group) {
    return vx::monNumMonsters(group);
}
// Slot 22 is group 5, sub-group 2. Negative slots are refused first because division rounds toward
// zero: -1 would otherwise ask for group 0, sub-group -1. The other methods that take a slot
// follow the same rule.
MonsterSubGroup MonsterRulesEnvironment::MonsInfo(int slot) {
    if (slot < 0) vb::Raise(vb::ErrSubscript);
    return ToMonsterSubGroup(GroupSlot(slot / 4, slot % 4));
}
// A container kind of 0 or below means that the group has no chest.
bool MonsterRulesEnvironment::GroupHasChest(int group) {
    return GroupTreasure(group).ContainerKind > 0;
}
void MonsterRulesEnvironment::monShowCursor() {
    vx::monShowCursor();
}
void MonsterRulesEnvironment::monShowMood() {
    vx::monShowMood();
}
// Writes straight into the group's record, cut to 16 bits. The idle talk takes the mood of the
// whole group from sub-group 0, so changing that slot also changes which talk list its neighbours
// use.
void MonsterRulesEnvironment::SetSubGroupHostile(int slot, int hostile) {
    if (slot < 0) vb::Raise(vb::ErrSubscript);
    GroupSlot(slot / 4, slot % 4).Hostile = static_cast<std::int16_t>(hostile);
}
// The group being entered is the one whose state the client holds.
int MonsterRulesEnvironment::LoadedGroup() {
    return Groups().PendingGroup;
}
bool MonsterRulesEnvironment::GroupDataReady() {
    return Groups().PendingGroupReady;
}
// Any nonzero value counts as opened, so both 1 and -1 answer true.
bool MonsterRulesEnvironment::TreasureLooted(int group) {
    return GroupTreasure(group).Opened != 0;
}
std::int32_t MonsterRulesEnvironment::monGetNearestMonsterID(int group, int subGroup, float x, float y,
                                                             float z) {
    return vx::monGetNearestMonsterID(group, subGroup, 0, -1.0f, ViewPoint{x, y, z});
}
// A monster that runs away leaves as after a talk: its figure walks off and no kill counts.
void MonsterRulesEnvironment::monKillMonster(int subGroup, int group, bool ranAway) {
    vx::monKillMonster(0, subGroup, false, group, false, ranAway);
}
std::string MonsterRulesEnvironment::monGetMonsterName(int member, int count, int slot) {
    if (slot < 0) vb::Raise(vb::ErrSubscript);
    return vx::monGetMonsterName(member, count, GroupSlot(slot / 4, slot % 4));
}

// Names a kind that need not stand in any group, by filling a temporary record. Shown and real
// kind are set alike, so the name is not that of a mistaken sighting; the other fields keep their
// defaults. The row must fit in 16 bits.
std::string MonsterRulesEnvironment::MonsterKindName(int member, int count, int kindRow) {
    vx::MonsInfo kind;
    kind.KindIndex = static_cast<std::int16_t>(kindRow);
    kind.ShownKindIndex = kind.KindIndex;
    return vx::monGetMonsterName(member, count, kind);
}

// True is answered as -1, so callers should test against 0 and not against 1.
int MonsterRulesEnvironment::monCheckGroupRegen(int group) {
    return vx::monCheckGroupRegen(group) ? -1 : 0;
}
void MonsterRulesEnvironment::monGenerateMonsters(int group, int column, int row) {
    GenerationRequest request;
    request.column = column;
    request.row = row;
    vx::monGenerateMonsters(group, request);
}
bool MonsterRulesEnvironment::monGetMonsters(int group) {
    return vx::monGetMonsters(group);
}

// This is a different field from the PendingGroup that LoadedGroup answers with, so the two cannot
// stand in for each other.
int MonsterRulesEnvironment::LastFetchedGroup() {
    return Groups().LastRequestedGroup;
}
void MonsterRulesEnvironment::monCheckGroupInfo(int group, const std::array<float, 3>& position) {
    vx::monCheckGroupInfo(group, position);
}
int MonsterRulesEnvironment::monGetTalkIndex(int talkId) {
    return vx::monGetTalkIndex(talkId);
}
std::string MonsterRulesEnvironment::monGetTalkTalk(int member, int entry) {
    return vx::monGetTalkTalk(member, entry);
}

void MonsterRulesEnvironment::monCheckCompanionBreathing(int member, int slot, int medium) {
    vx::monCheckCompanionBreathing(member, slot, medium);
}

void MonsterRulesEnvironment::monCompanionsAttack(int member, int group) {
    vx::monCompanionsAttack(member, group);
}

void MonsterRulesEnvironment::monMonsterAttack(int member, int subGroup, int group) {
    vx::monMonsterAttack(member, subGroup, group);
}

void MonsterRulesEnvironment::monCharacterAttack(int member, int group) {
    vx::monCharacterAttack(member, group);
}

// The slot picks the monsters and the group picks the treasure, and nothing here checks that they
// agree. For slot 22 the caller has to pass group 5.
int MonsterRulesEnvironment::monCheckMonsterAfraid(int slot, int group, int member) {
    if (slot < 0) vb::Raise(vb::ErrSubscript);
    return vx::monCheckMonsterAfraid(GroupSlot(slot / 4, slot % 4), GroupTreasure(group), member);
}

void MonsterRulesEnvironment::monShowChest() {
    vx::monShowChest();
}

void MonsterRulesEnvironment::monOpenChest(int member, int group) {
    vx::monOpenChest(member, group);
}

void MonsterRulesEnvironment::monShowChestRounds() {
    vx::monShowChestRounds();
}

} // namespace vx
