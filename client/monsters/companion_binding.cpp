/*
 * Runs the loyalty of companions. On each tick monCheckCompanionBinding may move BindLevel by one
 * and then rolls the loss chance; a companion that wants to go is offered to monCheckCompAttack,
 * which may turn it into a monster, and otherwise it is simply removed. Positive levels read as
 * bound, negative ones as content, and 100 is for life. A turned companion is copied into a free
 * sub-group before its entry is removed; with a server connection the sub-group is sent, otherwise
 * the fight starts locally.
 */
#include "client/monsters/companion_binding.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <string>

#include "client/foundation/client_hooks.hpp"
#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/monsters/chest_panel.hpp"
#include "client/monsters/group_records.hpp"
#include "client/monsters/group_state.hpp"
#include "client/monsters/monster_figures.hpp"
#include "client/monsters/monster_lists.hpp"
#include "client/protocol/client_messages.hpp"
#include "client/rules/abilities.hpp"
#include "client/rules/combat_orders.hpp"
#include "client/rules/companions.hpp"
#include "client/rules/monster_attack.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/users_link.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/strings.hpp"

namespace vx {
namespace {

constexpr int kBoundForLife = 100;
constexpr int kEntryRoom = 1;
constexpr int kCharisma = 4;
constexpr int kNeutral = 1;
constexpr int kEvil = 2;
constexpr float kMaxLossChance = 90;
constexpr int kEnteringAttack = 1;

CompanionEntry& Entry(int character, int slot) {
    return Party().Member(character).Companions.at(static_cast<std::size_t>(slot));
}

int PartyGroup() {
    return Party().Member(0).CellGroup;
}

std::string Owner(int character) {
    return "\"" + vb::RTrim(Party().Member(character).Name) + "\"";
}

void Log(const std::string& text) {
    LogMessage(text);
}

// The share of hits a companion is missing; maximum hits of 0 count as unhurt.
float Wounds(const CompanionEntry& entry) {
    if (entry.MaxHits == 0) return 0;
    return static_cast<float>(entry.MaxHits - entry.Hits) / static_cast<float>(entry.MaxHits);
}

float DriftStrength(int character, const CompanionEntry& entry) {
    if (entry.BindLevel < 0) return std::max(Wounds(entry) * 15.0f, 0.5f);
    const double level = MonsterKind(entry.MonsterType).Level;
    const double guild = qvcharGetMaxGuildLevel(character);
    const float h = static_cast<float>(2 * level / vb::Log(3)) -
                    static_cast<float>(guild / vb::Log(12) * std::fabs(entry.BindLevel / 2.0));
    return std::max(h, 1.0f);
}

// A companion's sub-group of the party's group, made from its entry.
void JoinGroup(int group, int sub, const CompanionEntry& entry) {
    MonsInfo& m = GroupSlot(group, sub);
    m.KindIndex = entry.MonsterType;
    m.ShownKindIndex = entry.MonsterType;
    m.NameLevel = 0;
    m.Count = 1;
    m.JoinCount = 0;
    m.Attack = entry.Attack;
    m.Defence = entry.Defence;
    m.Hits = entry.Hits;
    m.MaxHits = entry.MaxHits;
    GroupSlot(group, 0).Hostile = 1;
    m.Alignment = entry.Alignment;
    m.LastTime = vb::Timer();
}

void SendTurnedCompanion(int group, int sub) {
    LinkToServer().Send(msg::SubGroupReplaced{group, sub, {MonsInfoImage(GroupSlot(group, sub))}});
}

// The new monster appears; alone against the party it strikes at once.
void StartFight(int group, int sub, bool monstersWerePresent) {
    const int shown = Groups().PendingGroup;
    std::vector<ViewLocation6> positions;
    monCreateMonsterObjects(shown, sub, positions, GroupSlot(group, sub));
    monShowMood();
    monShowChest();
    monShowMonsters(shown);
    monShowCursor();
    // The combat timer stays off during the opening attack and is switched on again before the
    // fight is loaded.
    if (!monstersWerePresent) {
        DungeonScreen().SetCombatTimer(false);
        qvmulMonsterAttack(group, kEnteringAttack);
        DungeonScreen().SetCombatTimer(true);
    }
    qvmulLoadFight(group, -1);
    MainPanes().UpdatePartyInfo();
}

bool CompanionTurns(int character, int slot, bool attacked) {
    CompanionEntry& entry = Entry(character, slot);
    // A content companion, or one with no binding left, never turns by itself; the false answer
    // lets the tick remove it.
    if (!attacked && entry.BindLevel <= 0) return false;
    const int group = PartyGroup();
    if (group == kEntryRoom) {
        Log(attacked ? "You cannot kick out companions in the entry room!"
                     : "Your companion wanted to leave, but won't because you're in the entry room!");
        return false;
    }
    const int kindAlignment = MonsterKind(entry.MonsterType).Alignment;
    // Alignments more than one step apart, such as 0 against evil's 2, decide for turning.
    // Otherwise an evil kind turns in 75 percent of cases and a neutral one in 15. Both draws are
    // made whatever the alignment, so the random sequence does not depend on it.
    bool turn = std::abs(kindAlignment - Party().Member(character).Alignment) > 1;
    const float r1 = vb::Rnd() * 100;
    if (r1 < 75 && kindAlignment == kEvil) turn = true;
    const float r2 = vb::Rnd() * 100;
    if (r2 < 15 && kindAlignment == kNeutral) turn = true;
    if (attacked) turn = true;
    int any = -1;
    const bool monstersPresent = monGetGroup(any, group) > -1;
    if (monstersPresent) {
        const MonsInfo& lead = GroupSlot(group, 0);
        // The lead sub-group speaks for all: a group that is not hostile, or whose alignment is
        // more than one step from the kind's, is not joined, even when the companion was attacked.
        if (std::abs(lead.Alignment - kindAlignment) > 1 || lead.Hostile == 0) {
            Log(character == Party().ShownCharacter
                    ? "Your companion refuses to join the current monsters!"
                    : Owner(character) + " - Your companion refuses to join the current monsters!");
            return false;
        }
    }
    if (!turn) return false;
    int sub = -1;
    for (int u = 0; u < 4 && sub < 0; ++u)
        if (GroupSlot(group, u).Count == 0) sub = u;
    if (sub < 0) return false;
    JoinGroup(group, sub, entry);
    // The sub-group is filled and the name read while the entry still holds the companion; neither
    // step may move below qvcharRemoveComp.
    const std::string comp = qvcharGetCompName(character, slot);
    qvcharRemoveComp(character, slot);
    if (character == Party().ShownCharacter)
        Log(attacked ? "You've attacked " + comp + "!" : comp + " has turned on you!");
    else
        Log(Owner(character) + ": " + comp + " has turned on the party!");
    if (Flags().Connected) {
        SendTurnedCompanion(group, sub);
        return true;
    }
    StartFight(group, sub, monstersPresent);
    return true;
}

} // namespace

float monGetBindingLossChance(int character, int slot) {
    const CompanionEntry& entry = Entry(character, slot);
    if (entry.BindLevel == kBoundForLife) return 0;
    const double level = MonsterKind(entry.MonsterType).Level;
    const double guild = qvcharGetMaxGuildLevel(character);
    const CharacterRecord& owner = Party().Member(character);
    const int charisma = owner.Attributes[kCharisma] + owner.AttributeModifiers[kCharisma];
    // CInt rounds halves to even: binding 1 gives 4 and binding 3 gives 14. The absolute value
    // makes a content companion's level count like a binding.
    const int k = vb::CInt(std::abs(entry.BindLevel) * 4.5);
    const float s1 = static_cast<float>(vb::Log(level + 1) * 6);
    const double s2 = vb::Log(guild / 10 + 1);
    float x = static_cast<float>(s1 * 4 - (s2 * 4 + k * 2));
    x = static_cast<float>(x - charisma / 2.0);
    // Worked example: an unhurt level 20 kind, guild level 10, binding 4 and charisma 16 give 73.1
    // - 38.8 - 8 = 26.3, halved here to about 13.1 and again below to 6.6, which reads as "Fairly
    // bound".
    x = static_cast<float>(x / 200.0 * 100);
    float y = static_cast<float>(Wounds(entry) * 15 + x);
    y = y / 2;
    if (y > kMaxLossChance) return kMaxLossChance;
    if (y < 0) return 0;
    return y;
}

std::string monGetBindingText(int character, int slot) {
    const CompanionEntry& entry = Entry(character, slot);
    if (entry.BindLevel == kBoundForLife) return "Bound for Life";
    const float x = monGetBindingLossChance(character, slot);
    // Comparing a float with 0 works here because the loss chance returns a literal 0 for anything
    // below it.
    std::string degree = x == 0    ? "Completely"
                         : x <= 3  ? "Excellently"
                         : x <= 10 ? "Fairly"
                         : x <= 15 ? "Marginally"
                         : x <= 20 ? "Weakly"
                                   : "Very Weakly";
    return degree + (entry.BindLevel < 0 ? " content" : " bound");
}

void monCheckCompanionBinding(int character) {
    for (int slot = 0; slot < 4; ++slot) {
        CompanionEntry& entry = Entry(character, slot);
        if (entry.MonsterType <= -1 || entry.Hits <= 0 || entry.BindLevel >= kBoundForLife) continue;
        const float h = DriftStrength(character, entry);
        if (vb::Rnd() * 200 < h) {
            // Both signs move toward 0: -3 becomes -2 and 4 becomes 3.
            entry.BindLevel =
                static_cast<std::int16_t>(entry.BindLevel <= 0 ? entry.BindLevel + 1 : entry.BindLevel - 1);
            const std::string comp = qvcharGetCompName(character, slot);
            Log(Owner(character) + " - " + comp +
                (entry.BindLevel < 0 ? " is becoming restless!" : " has broken a level of binding!"));
            qvcharShowCompanions(character);
        }
        // The binding still drifts in the entry room, but no companion leaves there.
        if (PartyGroup() == kEntryRoom) continue;
        const float p = monGetBindingLossChance(character, slot);
        const float r2 = vb::Rnd() * 200;
        // The draw is out of 200, so a loss chance of 6.6 means 3.3 percent per tick; a companion
        // at level 0 goes whatever was drawn.
        if (!(p > r2 || entry.BindLevel == 0)) continue;
        // One that turned is already gone from the slot; any false answer, a refusal or a reported
        // error included, makes it leave.
        if (monCheckCompAttack(character, slot, false)) continue;
        const std::string comp = qvcharGetCompName(character, slot);
        qvcharRemoveComp(character, slot);
        Log(character == Party().ShownCharacter ? comp + " Left!"
                                                : Owner(character) + ": " + comp + " Left!");
    }
}

bool monCheckCompAttack(int character, int slot, bool attacked) {
    try {
        return CompanionTurns(character, slot, attacked);
    } catch (const std::exception& error) {
        ReportError("Error '" + AsRuntimeError(error).description() + "' occurred in (" + ProgramTitle() +
                    ")modVEXMORMonsters:monCheckCompAttack.");
        return false;
    }
}

} // namespace vx
