/*
 * Plays one party member's companions through a combat round. monCompanionsAttack builds a Turn
 * and hands it to RunTurn, which walks the four slots and passes the same Turn through breath,
 * acid, spell and blow, so each step sees the kills and the chosen spell left by the steps before
 * it. Damage runs through Wound, which lowers the hits and awards experience, and then Kill, which
 * removes the monster and counts it. The order matters: a chosen spell blocks the blow, and an
 * emptied group ends the loop before cleanup. TurnEnds unwinds from inside a step when the turn
 * must stop at once.
 */
#include "client/monsters/companion_turn.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <string>

#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/main_loop.hpp"
#include "client/foundation/renderer_object_exports.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/foundation/sound_services.hpp"
#include "client/maze/maze_object_index.hpp"
#include "client/maze/movement_state.hpp"
#include "client/monsters/combat_rolls.hpp"
#include "client/monsters/companion_accidents.hpp"
#include "client/monsters/fight_end.hpp"
#include "client/monsters/group_state.hpp"
#include "client/monsters/monster_combat_services.hpp"
#include "client/monsters/monster_figures.hpp"
#include "client/monsters/monster_kills.hpp"
#include "client/monsters/monster_lists.hpp"
#include "client/monsters/monster_queries.hpp"
#include "client/monsters/paralysis_and_experience.hpp"
#include "client/presentation/sound_setup.hpp"
#include "client/rules/companions.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_services.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

constexpr int kSeeInvisible = 0; // monster kind specials
constexpr int kInvisible = 1;
constexpr int kStoneResistance = 7;
constexpr int kStrength = 0;
constexpr int kConstitution = 3;
constexpr int kParalyzed = 2; // character condition
constexpr int kAntiMagic = 5; // cell modifier kind
constexpr float kBlowReach = 1, kAcidReach = 3, kBreathReach = 5;
constexpr int kSpellRange = 1; // monGetRadius kind
constexpr float kCompanionShare = 0.25f;
constexpr int kAnnounceColour = 8, kKillColour = 3;
constexpr int kBreathSound = 28, kAcidSound = 50, kStoneSound = 52, kShockSound = 33;
constexpr float kKillPause = 0.25f;
constexpr int kMostBreathKills = 4;

// Shared by all steps of one owner's turn. Some fields last the whole turn and others are set
// again for each companion, so a new field needs its place among RunTurn's resets.
struct Turn {
    int owner = 0;
    int group = 0;
    ViewPoint position{};
    int spellsCast = 0;
    bool breathKilled = false;
    int kills = 0;
    int spell = -1;
    int slot = 0;
};

// Ends the whole turn with false: a member slain by accident, or an empty target kind.
struct TurnEnds {};

CharacterRecord& Owner(const Turn& t) {
    return Party().Member(t.owner);
}
CompanionEntry& Companion(const Turn& t) {
    return Owner(t).Companions.at(static_cast<std::size_t>(t.slot));
}
// Returned by reference because a step may point the member at another sub-group. A negative value
// means no target.
std::int16_t& TargetOf(int member) {
    return Party().CombatActions.at(static_cast<std::size_t>(member)).TargetGroup;
}
bool Active(const CompanionEntry& entry) {
    return entry.MonsterType > 0 && entry.Hits > 0;
}

void Play(int sound, int gateMember) {
    if (PartySoundAllowed(gateMember)) Service<SoundServices>().VXSPlayWaveObject(sound);
}

// Monsters of party member 0's target sub-group within `range` of the party.
int InRangeOfLeadersTarget(float range) {
    const int target = TargetOf(0);
    return target < 0 ? 0 : monGetNumMonstersInRange(target, range);
}

void Announce(const Turn& t, const std::string& what) {
    DungeonScreen().AddCombatMessage(
        vb::Trim(Owner(t).Name) + "'s " + qvcharGetCompName(t.owner, t.slot) + what, kAnnounceColour);
}

void KillReport(const Turn& t, int slot) {
    std::string text = Party().UpperBound() > 0 ? vb::Trim(Owner(t).Name) + "'s " : std::string();
    text += qvcharGetCompName(t.owner, slot) + " killed " + std::to_string(t.kills) + " monster" +
            (t.kills > 1 ? "s" : "") + "!";
    DungeonScreen().AddCombatMessage(text, kKillColour);
}

// The front monster of `sub` loses `damage` hits; its fall is only noted here.
void Wound(const Turn& t, int sub, int damage) {
    MonsInfo& m = GroupSlot(t.group, sub);
    // Kept from before the change, because experience is given for the hits really lost: 12 damage
    // to a monster with 10 hits pays for 10, 4 damage pays for 4.
    const std::int16_t old = m.Hits;
    const int kind = m.KindIndex;
    const int left = m.Hits - damage;
    // The subtraction is done in int, so large damage gives a negative number here and not a
    // wrapped 16-bit one. Hits stops at 0, which callers test for before they call Kill.
    if (left < 0) {
        m.Hits = 0;
    } else {
        m.Hits = static_cast<std::int16_t>(left);
        musPlayMonsterDeathSound(kind);
    }
    monAwardDamageExperience(t.owner, old - m.Hits, kind, kCompanionShare);
}

void Kill(Turn& t, int sub) {
    monKillMonster(t.owner, sub, true, t.group);
    ++t.kills;
}

void Breath(Turn& t) {
    const CompanionEntry& entry = Companion(t);
    const MonsterRecord kind = MonsterKind(entry.MonsterType);
    const bool fire = kind.SpecialAttack[kSpecialBreatheFire] > 0;
    const bool cold = kind.SpecialAttack[kSpecialBreatheCold] > 0 && !t.breathKilled &&
                      InRangeOfLeadersTarget(kBreathReach) > 0;
    if (!fire && !cold) return;
    float chance = 50;
    // With no kind in sub-group 0 there is no level to compare: the plain chance holds.
    if (const MonsInfo& lead = GroupSlot(t.group, 0); lead.KindIndex >= 0) {
        // Held as double so that the quarter keeps its fraction. Level 10 gives bounds of 12.5 and
        // 7.5: a lead monster of level 13 or more makes breath 80 percent likely, 7 or less 20
        // percent, and 8 to 12 leaves 50.
        const double own = kind.Level;
        const double theirs = MonsterKind(lead.KindIndex).Level;
        if (own + own / 4 < theirs) chance = 80;
        if (own - own / 4 > theirs) chance = 20;
    }
    if (!(vb::Int(vb::Rnd() * 100) < chance)) return;
    Announce(t, " is breath attacking...");
    // The check answers with a number counted from 1, and 0 or less for nobody, hence the victim -
    // 1 passed on.
    if (const int victim = monCheckAccidentalHit(t.owner, entry.MonsterType, kAccidentBreath); victim > 0) {
        if (BreathGoesAstray({t.owner, t.slot, t.group, &t.position}, victim - 1)) throw TurnEnds{};
        return;
    }
    for (int sub = 0; sub < 4; ++sub) {
        if (GroupSlot(t.group, sub).Count <= 0 ||
            monGetNearestMonsterID(t.group, sub, -1, 1.0f, t.position) < 0)
            continue;
        // One breath goes on through a sub-group as long as its front monster falls. It stops at
        // the first survivor, when the sub-group is empty, or at the kill limit.
        for (;;) {
            int defender = GroupSlot(t.group, sub).KindIndex;
            const std::int16_t damage = monGetSpecialHits(kSpecialBreath, entry.MonsterType, defender);
            if (damage > 0) Play(kBreathSound, t.owner);
            Wound(t, sub, damage);
            if (GroupSlot(t.group, sub).Hits > 0) break;
            Kill(t, sub);
            // The limit is tested only after a kill and counts over all sub-groups. With 5 kills
            // in the first sub-group the next one is still breathed on, and its first kill stops
            // it there.
            if (GroupSlot(t.group, sub).Count <= 0 || t.kills > kMostBreathKills) break;
        }
    }
    if (t.kills > 0) t.breathKilled = true;
}

// The range test counts monsters of member 0's target, while the acid goes to the owner's own
// target. That target must be present and within 1 as well, or nothing is struck after the
// announcement.
void AcidSpit(Turn& t) {
    const CompanionEntry& entry = Companion(t);
    if (!(MonsterKind(entry.MonsterType).SpecialAttack[kSpecialSpitAcid] > 0 &&
          InRangeOfLeadersTarget(kAcidReach) > 0))
        return;
    Announce(t, " is spitting acid...");
    const int sub = TargetOf(t.owner);
    if (sub < 0 || GroupSlot(t.group, sub).Count < 1 ||
        monGetNearestMonsterID(t.group, sub, -1, 1.0f, t.position) < 0)
        return;
    int defender = GroupSlot(t.group, sub).KindIndex;
    const std::int16_t damage = monGetSpecialHits(kSpecialAcid, entry.MonsterType, defender);
    if (damage > 0) Play(kAcidSound, t.owner);
    Wound(t, sub, damage);
    if (GroupSlot(t.group, sub).Hits <= 0) Kill(t, sub);
}

// Leaves its outcome in t.spell, which RunTurn reads to decide about the blow. Since spellsCast is
// not reset between slots, at most one companion casts per turn of the owner.
void Spell(Turn& t) {
    const CompanionEntry& entry = Companion(t);
    if (!monHasSpells(entry.MonsterType) || t.spellsCast != 0 ||
        QVCheckForModifier(kAntiMagic, Movement().PartyCellModifiers) != -1)
        return;
    t.spell = MonsterCombat().monCastSpell(entry.MonsterType);
    if (t.spell < 0) return;
    if (InRangeOfLeadersTarget(monGetRadius(kSpellRange, t.spell)) <= 0) {
        // A spell out of range is dropped before spellsCast is raised: this companion may still
        // strike, and a later one may still cast.
        t.spell = -1;
        return;
    }
    ++t.spellsCast;
    if (const int victim = monCheckAccidentalHit(t.owner, entry.MonsterType, kAccidentSpell); victim > 0) {
        // The spell stays chosen: the companion strikes no blow this round.
        if (SpellGoesAstray({t.owner, t.slot, t.group, &t.position}, victim - 1, t.spell)) throw TurnEnds{};
        return;
    }
    // A cast that fails frees the companion for a blow, but the turn's one spell is used up all
    // the same.
    if (!SpellRules().qvcharCastKnownSpell(t.owner, t.spell, t.group, t.slot)) t.spell = -1;
}

std::string SpecialBlowLine(const Turn& t, const std::string& what) {
    const std::string companion = qvcharGetCompName(t.owner, t.slot);
    if (t.owner == Party().ActiveCharacter) return companion + what;
    return "\"" + vb::RTrim(Owner(t).Name) + "\", your " + companion + what;
}

void SpecialBlowKill(Turn& t, int sub, const std::string& what) {
    DungeonScreen().AddCombatMessage(SpecialBlowLine(t, what), kKillColour);
    if (t.owner == Party().ActiveCharacter) qvWait(kKillPause);
    Kill(t, sub);
}

// Runs after a blow that did damage. Stoning comes first and may empty the sub-group or put
// another monster in front, so the shock looks everything up afresh.
void SpecialBlows(Turn& t, int sub, const MonsterRecord& kind) {
    if (kind.SpecialAttack[kSpecialStone] > 0) {
        const MonsterRecord target = MonsterKind(GroupSlot(t.group, sub).KindIndex);
        const int roll = static_cast<int>(vb::Int(vb::Rnd() * 100)) + 1;
        if (roll > target.Resistances[kStoneResistance]) {
            // A constitution of 0 or below counts as 1, which has no save of its own.
            const double con = std::max<int>(target.Stats[kConstitution], 1);
            // Constitution 10 gives 10 * ln 10 / ln 2.5, about 25.1. An encounter level of 2 with
            // a stoning strength of 3 takes off 6, so the save is about 19 and stoning succeeds in
            // some 81 of 100 draws.
            auto save = static_cast<float>(con * std::log(con) / std::log(2.5) -
                                           kind.EncounterLevel * kind.SpecialAttack[kSpecialStone]);
            save = std::min(save, 95.0f);
            if (vb::Rnd() * 100 > save) {
                Play(kStoneSound, t.owner);
                const MonsInfo& m = GroupSlot(t.group, sub);
                // Stoning bypasses Wound, so the experience for all remaining hits is awarded
                // here, before Kill can replace the front monster.
                monAwardDamageExperience(t.owner, m.Hits, m.KindIndex, kCompanionShare);
                SpecialBlowKill(t, sub, " stoned one!");
            }
        }
    }
    if (kind.SpecialAttack[kSpecialElectrocute] > 0 && GroupSlot(t.group, sub).Count > 0) {
        int defender = GroupSlot(t.group, sub).KindIndex;
        const std::int16_t damage = monGetSpecialHits(kSpecialShock, Companion(t).MonsterType, defender);
        if (damage > 0) Play(kShockSound, t.owner);
        Wound(t, sub, damage);
        if (GroupSlot(t.group, sub).Hits <= 0) SpecialBlowKill(t, sub, " Electrocuted one!");
    }
}

void Blow(Turn& t) {
    const CompanionEntry& entry = Companion(t);
    const MonsterRecord kind = MonsterKind(entry.MonsterType);
    const int sub = TargetOf(t.owner);
    MonsInfo& m = GroupSlot(t.group, sub);
    // Floating-point division by zero would not stop the code but send infinity or NaN into the
    // hit roll, so it is raised as an error.
    if (entry.MaxHits == 0 || m.MaxHits == 0) vb::Raise(vb::ErrDivisionByZero);
    const float health = static_cast<float>(entry.Hits) / static_cast<float>(entry.MaxHits) * 100;
    const float targetHealth = static_cast<float>(m.Hits) / static_cast<float>(m.MaxHits) * 100;
    if (PartySoundAllowed(t.owner)) musPlayMonsterAttackSound(entry.MonsterType);
    // An empty target kind ends the turn before anything is drawn against it.
    if (m.KindIndex < 0) throw TurnEnds{};
    const MonsterRecord target = MonsterKind(m.KindIndex);
    float multiplier = 1;
    if (kind.SpecialAttack[kSpecialCriticalHit] > 0) {
        const float c =
            CompanionSpecialHitChance(kind.Level, 650, kind.EncounterLevel,
                                      kind.SpecialAttack[kSpecialCriticalHit], target.Level, 2, 50);
        if (vb::Int(vb::Rnd() * 100) + 1 <= c) multiplier += 4;
    }
    if (kind.SpecialAttack[kSpecialBackstab] > 0) {
        const float c = CompanionSpecialHitChance(kind.Level, 500, kind.EncounterLevel,
                                                  kind.SpecialAttack[kSpecialBackstab], target.Level, 4, 75);
        if (vb::Int(vb::Rnd() * 100) + 1 <= c) multiplier += 1;
    }
    // Halves what the special hits have built up: a critical hit alone goes from 5 to 2.5, both
    // together from 6 to 3, and a plain blow from 1 to 0.5.
    if (target.Specials[kInvisible] > 0 && kind.Specials[kSeeInvisible] == 0) multiplier -= multiplier / 2;
    const std::int16_t damage = monRollHit(entry.Attack, m.Defence, kind.Level, kind.Stats[kStrength],
                                           multiplier, health, targetHealth);
    if (damage > 0) {
        const float wound = static_cast<float>(damage) / static_cast<float>(m.MaxHits);
        const std::int32_t object = monGetNearestMonsterID(t.group, sub, -1, kBlowReach, t.position);
        monShowBloodSplats(target.BloodKind, object, std::nullopt, wound);
        const int targetKind = m.KindIndex;
        Wound(t, sub, damage);
        if (GroupSlot(t.group, sub).Hits <= 0) {
            if (PartySoundAllowed(t.owner)) musPlayMonsterHurtSound(targetKind);
            Kill(t, sub);
        }
    }
    if (damage > 0 && GroupSlot(t.group, sub).Count > 0 && GroupSlot(t.group, sub).Hits > 0)
        SpecialBlows(t, sub, kind);
    // The emptied sub-group gives up its place as target, so that the next companion in the loop
    // can strike another; a negative answer leaves the owner without one.
    if (GroupSlot(t.group, sub).Count < 1) {
        int any = -1;
        TargetOf(t.owner) = static_cast<std::int16_t>(monGetGroup(any));
        monShowCursor();
    }
    const int next = TargetOf(t.owner);
    if (next < 0 || GroupSlot(t.group, next).Hits >= 0) monShowMonsters(t.group);
}

void AnimateFigure(const Turn& t) {
    if (const std::int32_t figure = CompanionFigureObject(t.owner, t.slot); figure >= 0)
        Service<RendererObjectExports>().VXVMonsterAction(figure, 1);
}

bool RunTurn(Turn& t) {
    CharacterRecord& owner = Owner(t);
    if (std::none_of(owner.Companions.begin(), owner.Companions.begin() + 4, Active)) return false;
    if (!DungeonScreen().CombatTimerEnabled() || TargetOf(t.owner) == -1) return false;
    // An empty target costs the companions this turn: a new one is chosen and false returned, and
    // the attack can start with the next call.
    if (GroupSlot(t.group, TargetOf(t.owner)).Count < 1) {
        int any = -1;
        TargetOf(t.owner) = static_cast<std::int16_t>(monGetGroup(any));
        return false;
    }
    t.spellsCast = 0;
    // Maze coordinates count from 1 and the view's from 0, so cell 5 becomes 4.
    t.position = {static_cast<float>(owner.MazeX - 1), static_cast<float>(owner.MazeLevel - 1),
                  static_cast<float>(owner.MazeZ - 1)};
    for (t.slot = 0; t.slot < 4; ++t.slot) {
        t.kills = 0;
        if (Active(Companion(t))) {
            t.spell = -1;
            AnimateFigure(t);
            Breath(t);
            AcidSpit(t);
            // Tested before the spell and the blow, which need a monster. The break skips the
            // report in the loop and keeps t.slot on this companion for the one after it.
            if (monNumMonsters(t.group) == 0) break;
            monShowMonsters(t.group);
            Spell(t);
            const int target = TargetOf(t.owner);
            if (target >= 0 && monGetNearestMonsterID(t.group, target, -1, kBlowReach, t.position) >= 0 &&
                t.spell == -1 && monGetNumMonstersInRange(target, kBlowReach, t.slot, t.owner) > 0)
                Blow(t);
            if (monNumMonsters(t.group) == 0) break;
        }
        if (t.kills > 0) KillReport(t, t.slot);
        // Clears what has just been reported; otherwise the last companion's kills would be told a
        // second time after the loop.
        if (t.slot == 3) t.kills = 0;
    }
    // Kills are left over here only when the loop was broken off by an empty group.
    if (t.kills > 0) KillReport(t, std::min(t.slot, 3));
    if (monNumMonsters(t.group) == 0) {
        if (owner.Conditions[kParalyzed] > 0) {
            monParalyzeCharacter(t.owner, 1, 0);
            MainPanes().RefreshStats(false, 12);
        }
        monCleanup(t.group);
    }
    monShowMonsters(t.group);
    return true;
}

} // namespace

// Level 20 on scale 650 with power class 5 and strength 2 gives ln(1.0308) * 100 * ln 6 * 2, about
// 10.86. A target of level 10 takes off 1.00, leaving 9.86, so a roll of 1 to 9 succeeds.
float CompanionSpecialHitChance(double level, double scale, int powerClass, float strength,
                                double targetLevel, float lowest, float highest) {
    const auto c =
        static_cast<float>(std::log(level / scale + 1) * 100 * std::log(powerClass + 1.0) * strength -
                           std::log(targetLevel / 999 + 1) * 100);
    return std::clamp(c, lowest, highest);
}

bool monCompanionsAttack(int owner, int group) {
    bool result = false;
    RetryOrReportWith(
        "monCompanionsAttack",
        [](const vb::RuntimeError& err) {
            ReportError("Error '" + err.description() + "' occurred in (" + ProgramTitle() +
                        ")modVEXMORMonsters:monCompanionsAttack.  Please report.");
        },
        [&] {
            // Every try starts a fresh turn.
            Turn turn;
            turn.owner = owner;
            turn.group = group;
            try {
                // TurnEnds is caught inside the retried code, so a deliberate stop gives false and
                // does not reach the error handling.
                result = RunTurn(turn);
            } catch (const TurnEnds&) {
                result = false;
            }
        });
    return result;
}

} // namespace vx
