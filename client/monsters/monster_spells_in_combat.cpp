// An acting monster's spell on the member and then on as many of its companions as the spell
// strikes; a draining spell heals the monster in front by half the damage.
#include <algorithm>
#include <string>

#include "client/maze/maze_object_index.hpp"
#include "client/maze/movement_state.hpp"
#include "client/monsters/combat_rolls.hpp"
#include "client/monsters/group_state.hpp"
#include "client/monsters/monster_figures.hpp"
#include "client/monsters/monster_queries.hpp"
#include "client/monsters/monster_turn_steps.hpp"
#include "client/presentation/sound_setup.hpp"
#include "client/rules/companions.hpp"
#include "client/rules/damage_messages.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/table_lookups.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

// Fields of a spell record (after its name).
constexpr std::size_t kSpellClassAt = 2, kSpellRangeAt = 8, kSpellMonstersPerGroupAt = 12,
                      kSpellParticleAt = 112;
constexpr int kFirstDrainClass = 18, kLastDrainClass = 20;
constexpr std::int16_t kExtinguish = 1, kAntiMagic = 5;
constexpr int kSpellReach = 1; // monGetRadius kind
constexpr int kLastCompanionSlot = 3;

bool CastingBlocked() {
    const auto& modifiers = Movement().PartyCellModifiers;
    return QVCheckForModifier(kExtinguish, modifiers) != -1 ||
           QVCheckForModifier(kAntiMagic, modifiers) != -1;
}

// A draining spell heals the monster in front by half the damage, up to its kind's base hits.
void Drain(MonsterTurn& turn, int spellClass, int damage) {
    if (spellClass < kFirstDrainClass || spellClass > kLastDrainClass) return;
    MonsInfo& front = GroupSlot(turn.group, turn.subGroup);
    front.Hits = vb::CInt(damage / 2.0 + front.Hits);
    const std::int16_t baseHits = MonsterKind(front.KindIndex).BaseHits;
    if (front.Hits > baseHits) front.Hits = baseHits;
}

// The spell's particles from the casting monster to a figure of the member's; the later ones
// of a turn leave out the elements aimed at the caster itself.
void ShowParticles(MonsterTurn& turn, int particle, std::int32_t figure, bool skipSelfAimed) {
    ParticleParties parties;
    parties.sourceKind = "2";
    parties.sourceKey = std::to_string(turn.subGroup);
    parties.sourceNumber = "1";
    parties.targetKind = "0";
    parties.targetKey = std::to_string(Users().OwnConnectionId());
    MonsterViewHooks().VXVActivateSharedParticle(particle, turn.nearest, figure, skipSelfAimed, parties);
    ++turn.particlesShown;
}

void StrikeCompanions(MonsterTurn& turn, const SpellTableEntry& spell, int spellClass, int particle) {
    const int last = std::min<int>(spell.IntegerAt(kSpellMonstersPerGroupAt), kLastCompanionSlot);
    for (int slot = 0; slot <= last; ++slot) {
        CompanionEntry& companion = TurnCompanion(turn.character, slot);
        if (!CompanionLiving(companion)) continue;
        if (monGetNumMonstersInRange(turn.subGroup, monGetRadius(kSpellReach, turn.spell), slot,
                                     turn.character) > 0) {
            int d = monGetSpellHits(turn.character, turn.spell, turn.subGroup, slot, 0);
            // The figure is found by its slot's key, as a blow finds it.
            if (turn.nearest >= 0)
                ShowParticles(turn, particle, CompanionFigureOf(turn.character, slot), true);
            AttackReport& report = turn.Report(slot + 1);
            report.SpellDamage = vb::LngAdd(report.SpellDamage, d);
            Count16(report.SpellsCast, 1);
            companion.Hits = vb::IntSub(companion.Hits, vb::CInt(static_cast<double>(d)));
            if (companion.Hits < 1) d += companion.Hits; // what the companion still had
            Drain(turn, spellClass, d);
            if (companion.Hits < 1) CompanionFell(turn, companion);
        }
        qvcharShowCompanions(turn.character);
    }
}

} // namespace

void MonsterCastsInCombat(MonsterTurn& turn) {
    turn.spell = -1;
    const std::int16_t kind = GroupSlot(turn.group, turn.subGroup).KindIndex;
    if (!monHasSpells(kind)) return;
    if (CastingBlocked()) return;
    turn.spell = MonsterCombat().monCastSpell(kind);
    if (turn.spell < 0) return;
    if (monGetNumMonstersInRange(turn.subGroup, monGetRadius(kSpellReach, turn.spell)) < 1) {
        turn.spell = -1;
        return;
    }
    const SpellTableEntry& spell = SpellRow(turn.spell);
    const int spellClass = spell.IntegerAt(kSpellClassAt);
    const int particle = spell.IntegerAt(kSpellParticleAt);
    turn.damage = monGetSpellHits(turn.character, turn.spell, turn.subGroup, -1, 0);

    if (turn.damage > 0) {
        qvPlaySpellCast(turn.spell);
        turn.position = MemberPoint(turn.character);
        turn.nearest = monGetNearestMonsterID(
            turn.group, turn.subGroup, -1, static_cast<float>(spell.IntegerAt(kSpellRangeAt)), turn.position);
        if (turn.nearest >= 0)
            ShowParticles(turn, particle, MemberFigureOf(turn.character), turn.particlesShown > 0);
    }

    AttackReport& report = turn.Report(0);
    report.SpellDamage = vb::LngAdd(report.SpellDamage, turn.damage);
    Count16(report.SpellsCast, 1);
    if (turn.spell >= kReportSpellSlots) vb::Raise(vb::ErrSubscript);
    Count16(report.SpellCounts[static_cast<std::size_t>(turn.spell)], 1);

    if (turn.damage <= 0) return;
    Drain(turn, spellClass, turn.damage);
    qvcharApplyDamage(turn.character, vb::CInt(static_cast<double>(turn.damage)));
    const std::int16_t front = GroupSlot(turn.group, turn.subGroup).KindIndex;
    if (PartySoundRule(turn) && turn.lastSoundSubGroup != turn.subGroup) {
        musPlayMonsterAttackSound(front);
        turn.lastSoundSubGroup = turn.subGroup;
    }
    // An earlier monster of this turn has wounded the member in melee.
    if (turn.Report(0).MeleeDamage > 0) musPlayMonsterHitSound(front);
    StrikeCompanions(turn, spell, spellClass, particle);
}

} // namespace vx
