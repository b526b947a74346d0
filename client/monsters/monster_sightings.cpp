/*
 * Runs two things for the group in the cell of party member 0: a random line of idle talk, and a
 * member's attempts to recognise what it sees. Identification works on two fields of the sub-group
 * record, NameLevel for how well the name is known and ShownKindIndex for the kind the party
 * believes in. Each success changes the record first, then redraws the list, announces the name,
 * checks bounties and records the sighting in the library. The two chance functions are kept apart
 * from the rolls and depend only on skill and fog.
 */
#include "client/monsters/monster_sightings.hpp"

#include "client/data/world_records_link.hpp"
#include "client/maze/cell_hazards.hpp"
#include "client/monsters/group_state.hpp"
#include "client/monsters/monster_kills.hpp"
#include "client/monsters/monster_lists.hpp"
#include "client/monsters/monster_names.hpp"
#include "client/monsters/monster_talk.hpp"
#include "client/monsters/talk_texts.hpp"
#include "client/rules/abilities.hpp"
#include "client/rules/heartbeat_common.hpp"
#include "client/rules/monster_record.hpp"

#include <algorithm>
#include <cmath>

namespace vx::heartbeat {
namespace {

constexpr int kSubGroups = 4;
constexpr int kTalkChance = 25;
constexpr std::size_t kInvisible = 1;

// Rounds to the nearest whole number before limiting it; under the default rounding mode a half
// goes to the even side, so 22.5 becomes 22.
int Chance(double value, int lowest, int highest) {
    return std::clamp(static_cast<int>(std::nearbyint(value)), lowest, highest);
}

// The idle talk list of a group in that mood: peaceful or hostile; -1 for any other mood.
int TalkList(const MonsterRecord& kind, int mood) {
    if (mood == 0) return kind.PeacefulTalk;
    if (mood == 1) return kind.HostileTalk;
    return -1;
}

// A negative value hides the kind from everyone, a positive one only from members without the
// see-invisible condition, and 0 hides it from nobody.
bool HiddenFrom(const MonsterRecord& kind, const CharacterRecord& c) {
    const float invisible = kind.Specials[kInvisible];
    return invisible < 0 || (invisible > 0 && c.Conditions[kSeeInvisible] == 0);
}

// The record travels as an image and is rebuilt from it after the call, so whatever the call left
// in the image replaces the whole record.
void RecordSighting(MonsInfo& sub, int member) {
    auto image = MonsInfoImage(sub);
    Service<WorldRecordsLink>().RecordMonsterInLibrary(image, 0, 0, -1, member);
    sub = MonsInfoFromImage(image);
}

// Reads the record afresh to build the name, so the caller must correct NameLevel or
// ShownKindIndex before calling.
void IdentifiedLine(int member, int group, int s) {
    const MonsInfo& sub = GroupSlot(group, s);
    const std::string name = monGetMonsterName(member, sub.Count, sub);
    const std::string what =
        " properly identified the monster(s) in group " + std::to_string(s + 1) + " as " + name + ".";
    CombatLine(member == Party().ActiveCharacter ? "You" + what : QuotedMemberName(member) + what, 0);
}

} // namespace

// Skill 40 gives 70 in clear air and 60 in fog. Skill 60 in clear air comes to 95 and is held at
// 80.
int FirstIdentificationChance(float skill, bool fog) {
    return Chance(fog ? skill + 20.0 : skill * 1.25 + 20.0, 5, 80);
}

// Skill 40 gives 60 in clear air and 50 in fog.
int CorrectionChance(float skill, bool fog) {
    return Chance(fog ? skill * 0.75 + 20.0 : skill + 20.0, 10, 90);
}

void MonsterTalk() {
    const int group = Party().Member(0).CellGroup;
    for (int s = 0; s < kSubGroups; ++s) {
        const MonsInfo& sub = GroupSlot(group, s);
        if (sub.Count <= 0) continue;
        // The group's mood is that of its first sub-group.
        const int list = TalkList(MonsterKind(sub.KindIndex), GroupSlot(group, 0).Hostile);
        if (list <= -1) continue;
        // Each sub-group with a talk list gets its own roll, and the first success ends the
        // search. With two such sub-groups the first speaks in 25% of calls and the second in
        // 18.75%.
        if (!(vb::Rnd() * 100.0f < kTalkChance)) continue;
        const std::string talk = monGetTalkTalk(Party().ActiveCharacter, monGetTalkIndex(list));
        // Asks for the name of a single monster even when the sub-group has more, since one of
        // them speaks.
        const std::string name = monGetMonsterName(0, 1, sub);
        CombatLine(std::string(sub.Count > 1 ? "A " : "The ") + name + " from Group " +
                       std::to_string(s + 1) + ": " + talk + ".",
                   kPinkLine);
        return;
    }
}

void IdentifyMonsters(int member, SightCount inSight) {
    const CharacterRecord& c = Party().Member(member);
    const int group = Party().Member(0).CellGroup;
    const bool fog = CellHas(ModFog);
    for (int s = 0; s < kSubGroups; ++s) {
        if (!(inSight(s) > 0) || GroupSlot(group, s).Count <= 0) continue;
        if (HiddenFrom(MonsterKind(GroupSlot(group, s).KindIndex), c)) continue;
        const float skill = qvcharGetIDSkill(member);
        const int state = GroupSlot(group, s).NameLevel;
        // The first roll is for a sub-group known by a general name, state 1 or 2. It does not end
        // the pass: the same sub-group may also have its mistaken kind corrected below.
        if ((state == 1 || state == 2) && vb::Rnd() * 100.0f < FirstIdentificationChance(skill, fog)) {
            // Cleared before the redraw and the message, which would otherwise still use the
            // general name.
            GroupSlot(group, s).NameLevel = 0;
            monShowMonsters(group);
            RecordSighting(GroupSlot(group, s), member);
            IdentifiedLine(member, group, s);
            monCheckBounty(0, group);
        }
        if (GroupSlot(group, s).ShownKindIndex == GroupSlot(group, s).KindIndex) continue;
        if (Draw(100) + 1 < CorrectionChance(skill, fog)) {
            MonsInfo& sub = GroupSlot(group, s);
            sub.ShownKindIndex = sub.KindIndex;
            IdentifiedLine(member, group, s);
            monCheckBounty(0, group);
            monShowMonsters(c.CellGroup);
            RecordSighting(GroupSlot(group, s), member);
        }
    }
}

} // namespace vx::heartbeat
