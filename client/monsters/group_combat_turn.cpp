/*
 * Plays the turn of one monster sub-group against one party member. monMonsterAttack sets up a
 * MonsterTurn and RunTurn carries it through: each attacker may flee, breathe or spit, cast and
 * strike. After the attackers the report is told, the member's death handled, the fight closed if
 * the group is empty, and a cry for help made if the member is badly hurt. Pauses and attacks can
 * change the group, so the sub-group is looked up again through Front. The helpers at the end
 * serve the turn's steps.
 */
#include "client/monsters/group_combat_turn.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "client/data/world_records_link.hpp"
#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/game_state.hpp"
#include "client/foundation/main_loop.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/foundation/settings.hpp"
#include "client/monsters/attack_report_text.hpp"
#include "client/monsters/combat_rolls.hpp"
#include "client/monsters/fight_end.hpp"
#include "client/monsters/group_state.hpp"
#include "client/monsters/monster_flight.hpp"
#include "client/monsters/monster_kills.hpp"
#include "client/monsters/monster_lists.hpp"
#include "client/monsters/monster_names.hpp"
#include "client/monsters/monster_queries.hpp"
#include "client/monsters/monster_turn_steps.hpp"
#include "client/presentation/sound_effects.hpp"
#include "client/presentation/sound_setup.hpp"
#include "client/rules/carried_characters.hpp"
#include "client/rules/death.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rules_services.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

constexpr int kFleeSound = 34, kHelpSound = 56;
constexpr int kFleeColour = 2, kDeathColour = 8;
constexpr std::int32_t kAttackAction = 1;
constexpr float kTurnPause = 0.25f;
constexpr float kHelpCryPause = 5.0f;
constexpr int kHugeSize = 5;
const std::string kQuote = "\"";

MonsInfo& Front(const MonsterTurn& turn) {
    return GroupSlot(turn.group, turn.subGroup);
}

CharacterRecord& Member(const MonsterTurn& turn) {
    return Party().Member(turn.character);
}

bool IsActive(const MonsterTurn& turn) {
    return turn.character == Party().ActiveCharacter;
}

// Checked by hand so that a bad member number becomes a VB-style runtime error, like the other
// range checks here. A negative value in the result means that the member has no target.
std::int16_t& TargetSubGroup(const MonsterTurn& turn) {
    auto& actions = Party().CombatActions;
    if (turn.character < 0 || static_cast<std::size_t>(turn.character) >= actions.size())
        vb::Raise(vb::ErrSubscript);
    return actions[static_cast<std::size_t>(turn.character)].TargetGroup;
}

// The front monster flees; true when another monster of the sub-group takes its place.
bool Flee(MonsterTurn& turn) {
    TurnSound(kFleeSound);
    DungeonScreen().AddCombatMessage(
        "One " + monGetMonsterName(turn.character, 1, Front(turn)) + " got away!", kFleeColour);
    monKillMonster(0, turn.subGroup, false, turn.group, false, true);
    if (Front(turn).Count > 0) {
        monGetANewMonster(turn.subGroup);
        monShowMonsters(turn.group);
        return true;
    }
    monShowMonsters(0);
    return false;
}

// The pause is the party's: any member found badly hurt starts it again, heard or not.
void CryForHelp(const MonsterTurn& turn) {
    const CharacterRecord& c = Member(turn);
    // 12 of 200 hits is within a tenth and 4 of 10 is under 5, so both cry; 6 of 50 is neither.
    if (!(c.Hits <= c.MaxHits * 0.1 || c.Hits < 5)) return;
    const float now = vb::Timer();
    // The timer counts seconds since midnight and falls back to 0 there. The absolute value keeps
    // that jump from silencing the cry.
    if (std::fabs(now - MonsterTurns().LastHelpCryTime) > kHelpCryPause) {
        if (!Settings().NoHelpSound) TurnSound(kHelpSound, c.Sex);
        LogMessage(vb::RTrim(c.Name) + " - " + kQuote + "Help! My hits are " + std::to_string(c.Hits) + "/" +
                   std::to_string(c.MaxHits) + "!" + kQuote);
    }
    MonsterTurns().LastHelpCryTime = now;
}

bool RunTurn(MonsterTurn& turn) {
    turn.position = MemberPoint(turn.character);
    if (Member(turn).DeathState > 0) return false;
    // An empty sub-group skips the attacks, yet the member may still cry for help and the turn
    // counts as finished.
    if (Front(turn).Count > 0) {
        if (Member(turn).MazeLevel == 0) return false;
        // A sub-group out of the party's view takes no turn: it neither strikes nor runs off unseen.
        if (monGetNearestMonsterID(turn.group, turn.subGroup, -1, -1.0f, turn.position) < 0) return true;
        if (IsActive(turn)) qvWait(kTurnPause);
        // The pause lets server messages in: the sub-group may have gone meanwhile.
        if (Front(turn).KindIndex == -1 || Front(turn).Count < 1) return false;

        const MonsInfo& m = Front(turn);
        const MonsterRecord kind = MonsterKind(m.KindIndex);
        turn.attack = m.Attack;
        turn.attackerHealth = static_cast<float>(vb::Div(m.Hits, m.MaxHits) * 100);
        turn.level = kind.Level;
        turn.strength = kind.Stats[0];
        turn.blows = std::max<std::int16_t>(kind.Blows, 1);
        const int attackers = MonsterTurnAttackers(kind.Size, m.Count);
        // A copy, because the sub-group can change during the attacks below, while the report text
        // needs it as it was.
        turn.groupBefore = m;

        for (int attacker = 1; attacker <= attackers; ++attacker) {
            // Fleeing uses up this attacker's turn: when another monster takes the front, the loop
            // goes on with the next attacker.
            if (monCheckMonsterFlee(Front(turn), GroupTreasure(turn.group), turn.character)) {
                if (!Flee(turn)) break;
                continue;
            }
            // This exit skips the report, the death handling and the cleanup below, so a step that
            // answers EndsTurn leaves none of that to this function.
            if (MonsterBreathAndAcid(turn) == TurnStep::EndsTurn) return false;
            MonsterCastsInCombat(turn);
            if (MonsterMelee(turn) && TargetSubGroup(turn) < 0) break;
        }

        monProcessAttackString(turn.character, turn.Report(0), turn.groupBefore);
        const AttackReport& report = turn.Report(0);
        monSetMonsterAction(turn.group, turn.subGroup, report.MonstersHit + report.MonstersMissed,
                            kAttackAction);
        if (IsActive(turn)) qvWait(kTurnPause);

        // Comes after the report, so the blows are told before the death they caused. The killer's
        // name is taken before MemberKilled runs.
        if (Member(turn).Hits < 1) {
            const std::string name = monGetMonsterName(turn.character, 1, Front(turn));
            if (IsActive(turn))
                LogMessage("You were killed by a " + name + ".");
            else
                DungeonScreen().AddCombatMessage(kQuote + vb::RTrim(Member(turn).Name) + kQuote +
                                                     " was killed by a " + name + ".",
                                                 kDeathColour);
            MemberKilled(turn, true);
            return false;
        }
        // Only an empty group leads to cleanup, and the turn then still finishes. If other
        // sub-groups remain but this one, the target or the combat timer is gone, it stops with
        // false.
        int anySub = -1;
        if (monGetGroup(anySub, turn.group) < 0) {
            monCleanup(turn.group);
        } else if (Front(turn).KindIndex == -1 || TargetSubGroup(turn) < 0 ||
                   !DungeonScreen().CombatTimerEnabled()) {
            return false;
        }
    }
    CryForHelp(turn);
    return true;
}

} // namespace

MonsterTurnState& MonsterTurns() {
    static MonsterTurnState state;
    return state;
}
void ResetMonsterTurnState() {
    MonsterTurns() = MonsterTurnState{};
}
VX_GAME_STATE_PART(World, Monsters, "monster turns", ResetMonsterTurnState)

int MonsterTurnAttackers(int size, int count) {
    // Size 2 gives 4 to the power 1.5, which is 8 attackers; size 4 gives 2.83, rounded to 3; size
    // 5 gives 1. The result is limited to the monsters present, so 3 of size 2 attack as 3.
    const int attackers = vb::CInt(std::pow(6.0 - TurnKindSize(size), 1.5));
    return std::min(attackers, count);
}

bool monMonsterAttack(int character, int subGroup, int group) {
    bool finished = false;
    // Reported once, never run again: a turn run twice would strike twice.
    RunReported("modVEXMORMonsters", "monMonsterAttack", [&] {
        auto turn = std::make_unique<MonsterTurn>();
        turn->character = character;
        turn->subGroup = subGroup;
        turn->group = group;
        finished = RunTurn(*turn);
    });
    return finished;
}

// ---- helpers of the turn's steps ----

int TurnKindSize(int size) {
    // Without the cap a size of 6 would give no attackers, and a larger one a negative base, whose
    // power of 1.5 is not a number.
    return std::min(size, kHugeSize);
}

// With the party sounds switched off, the active character's are still heard.
bool PartySoundRule(const MonsterTurn& turn) {
    return !Settings().NoPartyFX || IsActive(turn);
}

void TurnSound(int sound, int variant) {
    ObjectWaveOptions options;
    options.variant = variant;
    VXSPlayWaveObject(sound, options);
}

CompanionEntry& TurnCompanion(int character, int slot) {
    auto& companions = Party().Member(character).Companions;
    if (slot < 0 || slot > 3) vb::Raise(vb::ErrSubscript);
    return companions[static_cast<std::size_t>(slot)];
}

// Kind 0 counts as living here as long as it has hits.
bool CompanionLiving(const CompanionEntry& companion) {
    return companion.MonsterType >= 0 && companion.Hits > 0;
}

std::int32_t MemberFigureOf(int character) {
    return MemberUser(character).PlayerObjectID;
}

std::int32_t CompanionFigureOf(int character, int slot) {
    clsUserInfo& user = MemberUser(character);
    // Companions are filed under the slot number as text, so slot 2 is found as "2".
    const auto found = user.Companions.find(std::to_string(slot));
    // As the keyed collection answers a missing key.
    if (found == user.Companions.end()) vb::Raise(vb::ErrInvalidCall);
    return found->second.ObjectID;
}

ViewPoint MemberPoint(int character) {
    const CharacterRecord& c = Party().Member(character);
    return {static_cast<float>(c.MazeX - 1), static_cast<float>(c.MazeLevel - 1),
            static_cast<float>(c.MazeZ - 1)};
}

std::int16_t CurrentGuildLevel(int character) {
    const CharacterRecord& c = Party().Member(character);
    // CurrentGuild is used as an index below, so it must lie from 0 to kGuildSlots - 1.
    if (c.CurrentGuild < 0 || c.CurrentGuild >= kGuildSlots) vb::Raise(vb::ErrSubscript);
    return c.Guilds[static_cast<std::size_t>(c.CurrentGuild)].Level;
}

void Count16(std::int16_t& counter, int amount) {
    counter = vb::IntAdd(counter, vb::CInt(static_cast<double>(amount)));
}

void CompanionFell(MonsterTurn& turn, CompanionEntry& companion) {
    if (PartySoundRule(turn)) musPlayMonsterHurtSound(companion.MonsterType);
    companion.Hits = 0;
    qvcharGetCarry(turn.character);
}

// The library record is made from the front monster as it stands at that moment; the flag decides
// whether this happens before or after the member is set dead.
void MemberKilled(MonsterTurn& turn, bool libraryFirst) {
    const auto record = [&] {
        auto image = MonsInfoImage(Front(turn));
        Service<WorldRecordsLink>().RecordMonsterInLibrary(image, -1, 0, 0, turn.character);
    };
    if (libraryFirst) record();
    qvcharSetDead(turn.character, kDeathDead);
    if (!libraryFirst) record();
}

} // namespace vx
