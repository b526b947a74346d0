/*
 * Works out the special effects of one monster blow on a character or one of its companions.
 * monMonsterAttack2 gathers the blow's data, checks its indexes and runs the steps in a fixed
 * order, from electrocution to theft. The steps share the caller's damage figure: electrocution
 * may rewrite it, and ageing, draining, poison, disease and paralysis act only while it is above
 * zero. What takes effect is added to the caller's report for that sub-group and target. Target 0
 * is the character; higher targets are companions.
 */
#include "client/monsters/monster_blow_effects.hpp"

#include "client/data/world_records_link.hpp"
#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/rules/party_windows.hpp"

#include <algorithm>
#include <cmath>

#include "client/foundation/error_report.hpp"
#include "client/foundation/settings.hpp"
#include "client/foundation/sound_services.hpp"
#include "client/monsters/group_state.hpp"
#include "client/monsters/monster_names.hpp"
#include "client/monsters/monster_theft.hpp"
#include "client/monsters/paralysis_and_experience.hpp"
#include "client/presentation/sound_setup.hpp"
#include "client/rules/abilities.hpp"
#include "client/rules/attack_defence.hpp"
#include "client/rules/carried_characters.hpp"
#include "client/rules/companions.hpp"
#include "client/rules/damage_messages.hpp"
#include "client/rules/death.hpp"
#include "client/rules/equipping.hpp"
#include "client/rules/game_time.hpp"
#include "client/rules/inventory.hpp"
#include "client/rules/item_checks.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rule_reports.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/table_lookups.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

constexpr const char* kModule = "modVEXMORMonsters";
constexpr const char* kProcedure = "monMonsterAttack2";

// Resistance kinds, condition slots and attributes the steps read.
constexpr std::size_t kResistElectrical = 2, kResistDisease = 4, kResistPoison = 5, kResistStone = 7,
                      kResistParalysis = 8, kResistDrain = 9;
constexpr std::size_t kPoisoned = 0, kDiseased = 1, kParalyzed = 2;
constexpr std::size_t kConstitution = 3, kDexterity = 5;

constexpr int kElectrocuteSound = 33, kAgeSound = 52, kDrainSound = 47, kStoneSound = 51, kPoisonSound = 38,
              kDiseaseSound = 39, kParalyzeSound = 37, kDestroySound = 49;
constexpr int kHitsLine = 7, kStatesLine = 12, kAllLines = 50;
constexpr int kStatueColour = 1;
constexpr int kDeathByElectrocution = 1, kDeathByStone = 2;

CharacterRecord& Member(int character) {
    return Party().Member(character);
}

// Attribute plus modifier: the figure that the ageing, draining, stone and paralysis checks use
// for a character.
int Constitution(int character) {
    const CharacterRecord& c = Member(character);
    return vb::IntAdd(c.Attributes[kConstitution], c.AttributeModifiers[kConstitution]);
}

// Target 1 is entry 0. Target 0 must not come here: its index would wrap to a huge value and at()
// would throw.
CompanionEntry& Companion(const MonsterBlow& blow) {
    return Member(blow.character).Companions.at(static_cast<std::size_t>(blow.target - 1));
}

MonsterRecord CompanionKind(const MonsterBlow& blow) {
    return MonsterKind(Companion(blow).MonsterType);
}

bool OnCharacter(const MonsterBlow& blow) {
    return blow.target == 0;
}

void RefreshStats(bool force, int line) {
    MainPanes().RefreshStats(force, line);
}

void PlaySound(int character, int sound, int variant = -1) {
    if (PartySoundPlays(character)) Service<SoundServices>().VXSPlayWaveObject(sound, variant);
}

// Keeps a sum and a number of hits for each effect: ageing by 200 and then 100 days leaves an
// amount of 300 and 2 blows.
void Count(AttackReport& tally, int kind, std::int32_t amount) {
    const auto k = static_cast<std::size_t>(kind);
    tally.SpecialAmounts[k] = vb::LngAdd(tally.SpecialAmounts[k], amount);
    tally.SpecialBlows[k] = vb::IntAdd(tally.SpecialBlows[k], 1);
}

void RecordEncounter(const MonsterBlow& blow) {
    const MonsInfo& info = blow.SubGroup();
    auto image = MonsInfoImage(info);
    Service<WorldRecordsLink>().RecordMonsterInLibrary(image, -1, 0, 0, blow.character);
}

// Electrocution; false when it killed the character.
bool Electrocute(const MonsterBlow& blow) {
    // A reference to the caller's figure: what is written here is the damage that the later steps
    // test and the caller gets back.
    int& damage = *blow.damage;
    if (!(blow.Special(kSpecialElectrocute) > 0 && damage > 0)) return true;
    const int level = blow.kind.Level;
    const int targetLevel =
        OnCharacter(blow) ? qvcharGetMaxGuildLevel(blow.character) : CompanionKind(blow).Level;
    // The chance in percent that the current strikes. For a monster of level 20, a target above
    // level 25 gives 90, one below level 15 gives 10, and those between give 50.
    int chance = 50;
    if (level / 4.0 + level < targetLevel) chance = 90;
    if (level - level / 4.0 > targetLevel) chance = 10;
    if (std::floor(vb::Rnd() * 100.0f) >= static_cast<float>(chance)) return true;

    // One is added so that a level of 0 does not ask for the logarithm of 0.
    const int l = level + 1;
    // Monster level 29 against target level 20 gives a power of 69. The random half then runs from
    // 0 to 34, so at a special strength of 1 the damage is 24 to 48.
    const double power = vb::Int((vb::Log(l) + l / 15.0) / vb::Log(1.08) - targetLevel / 10.0 + 1);
    const float half = std::floor((vb::Rnd() * static_cast<float>(power) + 1.0f) / 2.0f);
    damage = vb::CInt((half + power / 2) * 0.7 * blow.Special(kSpecialElectrocute));
    // Counted at full strength, before any resistance.
    Count(blow.Tally(), kSpecialElectrocute, damage);
    const int resistance = OnCharacter(blow) ? Member(blow.character).Resistances[kResistElectrical]
                                             : CompanionKind(blow).Resistances[kResistElectrical];
    // Resistance is a percentage taken off: 40 turns 50 damage into 30.
    if (resistance > 0) damage = vb::CInt(damage - resistance * 0.01 * damage);
    // Full resistance leaves 0 in the shared damage, so the later steps that need damage above
    // zero do nothing either.
    if (damage < 1) return true;

    if (OnCharacter(blow)) {
        PlaySound(blow.character, kElectrocuteSound);
        ShortPause(blow.character);
    }
    if (PartySoundPlays(blow.character)) Service<SoundServices>().VXSPlayWave(kElectrocuteSound);

    if (OnCharacter(blow)) {
        qvcharApplyDamage(blow.character, static_cast<std::int16_t>(damage));
        if (Member(blow.character).Hits >= 1) {
            RefreshStats(false, kHitsLine);
            return true;
        }
        const std::string monster = blow.MonsterName();
        // A party of one is addressed as "you"; in a larger party the message names the victim.
        LogMessage(Party().UpperBound() == 0
                       ? "You were electrocuted to death by a " + monster + "."
                       : QuotedName(blow.character) + " was electrocuted to death by a " + monster + ".");
        RecordEncounter(blow);
        qvcharSetDead(blow.character, kDeathByElectrocution);
        // False makes Steps stop here, so no further effect is tried on the dead character.
        return false;
    }
    CompanionEntry& companion = Companion(blow);
    companion.Hits = vb::IntSub(companion.Hits, static_cast<std::int16_t>(damage));
    if (companion.Hits < 1) {
        // It stays in its slot with 0 hits; the group's turn deals with it.
        if (PartySoundPlays(blow.character)) musPlayMonsterHurtSound(companion.MonsterType);
        Companion(blow).Hits = 0;
        qvcharGetCarry(blow.character);
    }
    qvcharShowCompanions(blow.character);
    return true;
}

void Age(const MonsterBlow& blow) {
    // Companions do not age, and a blow without damage ages nobody.
    if (!(OnCharacter(blow) && blow.Special(kSpecialAge) > 0 && *blow.damage > 0)) return;
    const int roll = PercentRoll();
    // Constitution 18 against encounter level 10 at strength 1 gives 45 - 20 = 25, so rolls of 1
    // to 25 resist.
    const double resistance =
        2.5 * Constitution(blow.character) - 2.0 * blow.kind.EncounterLevel * blow.Special(kSpecialAge);
    if (resistance >= roll) return;
    const int years = std::clamp<int>(vb::CInt(blow.kind.Level / 50.0), 1, 5);
    // The roll covers 1 to 1825 days, five years, and is then cut to the monster's limit. At level
    // 100 the limit is 730 days, and every higher roll ends there.
    const int days = std::min(static_cast<int>(std::floor(vb::Rnd() * 1825.0f)) + 1, years * 365);
    Count(blow.Tally(), kSpecialAge, days);
    qvcharAddAge(true, blow.character, days, 0);
    PlaySound(blow.character, kAgeSound);
}

void DrainOne(const MonsterBlow& blow, int which) {
    CharacterRecord& c = Member(blow.character);
    // Values 1 to 5 are attribute indexes; 6 falls through to the maximum hits.
    if (which <= 5) {
        qvcharSetAD(blow.character, 0);
        // Read after qvcharSetAD has run, and held by reference so that the loss and the lower
        // bound below act on the stored attribute.
        auto& attribute = Member(blow.character).Attributes[static_cast<std::size_t>(which)];
        attribute = vb::IntSub(attribute, 1);
        // Never below the race's base: the message of a loss is still written.
        const std::int16_t base =
            RaceRow(Member(blow.character).Race).StatMinimum[static_cast<std::size_t>(which)];
        if (attribute < base) attribute = base;
        qvcharStatRaiseMessage(blow.character, which, -1);
        // Closes the bracket opened with mode 0 before the attribute changed; a paralyzed
        // character gets mode 1 instead of 2.
        qvcharSetAD(blow.character, Member(blow.character).Conditions[kParalyzed] == 0 ? 2 : 1);
        RefreshStats(false, kAllLines);
        return;
    }
    // Two points go, but not below the highest guild level: with a level of 20, a maximum of 21
    // ends at 20 rather than 19. Current hits are then cut to the new maximum.
    c.MaxHits = vb::IntSub(c.MaxHits, 2);
    const std::int16_t floor = qvcharGetMaxGuildLevel(blow.character);
    CharacterRecord& again = Member(blow.character);
    if (again.MaxHits < floor) again.MaxHits = floor;
    if (again.Hits > again.MaxHits) again.Hits = again.MaxHits;
    RefreshStats(false, kHitsLine);
}

void Drain(const MonsterBlow& blow) {
    if (!(OnCharacter(blow) && blow.Special(kSpecialDrain) > 0 && *blow.damage > 0)) return;
    const int power = blow.kind.EncounterLevel;
    // Encounter level 10 gives 1 to 5 tries; the lower bound of 1 also covers a roll of 0.
    const int tries = std::max(1, static_cast<int>(std::floor(vb::Rnd() * vb::CInt(power / 2.0 + 0.5))));
    bool drained = false;
    for (int t = 0; t < tries; ++t) {
        // Each try has to pass two separate rolls, first against the drain resistance and then
        // against the Constitution figure below.
        if (PercentRoll() <= Member(blow.character).Resistances[kResistDrain]) continue;
        // Constitution 18 against encounter level 10 at strength 1 gives 45 + 25 - 20 = 50
        // percent.
        const double resistance =
            2.5 * Constitution(blow.character) + 25 - 2.0 * power * blow.Special(kSpecialDrain);
        if (resistance >= PercentRoll()) continue;
        // 1 to 6: Strength is never drained, 6 stands for the maximum hits.
        const int which = static_cast<int>(std::floor(vb::Rnd() * 6.0f + 1.0f));
        Count(blow.Tally(), kSpecialDrain, 1);
        drained = true;
        DrainOne(blow, which);
    }
    // The sound, the pause and the item check come once after the last try, however many points
    // were lost, and are skipped when nothing was.
    if (!drained) return;
    PlaySound(blow.character, kDrainSound);
    ShortPause(blow.character);
    qvcharCheckItems(blow.character, true);
}

void Stone(const MonsterBlow& blow) {
    // Damage is not asked for here: a blow that did none can still turn its target to stone, and
    // companions are open to it too.
    if (!(blow.Special(kSpecialStone) > 0)) return;
    const bool self = OnCharacter(blow);
    const int resistance = self ? Member(blow.character).Resistances[kResistStone]
                                : CompanionKind(blow).Resistances[kResistStone];
    if (PercentRoll() <= resistance) return;
    int con = self ? Constitution(blow.character) : CompanionKind(blow).Stats[kConstitution];
    const int roll = PercentRoll();
    if (con <= 0) {
        // A record without Constitution: counted as 1 rather than ending the blow.
        ReportGuardedFault(vb::ErrInvalidCall, kProcedure);
        con = 1;
    }
    // The logarithm of Constitution to base 2.5, rounded. For 18 it is 3, so the product is 54,
    // and encounter level 10 at strength 1 leaves 44 percent to withstand the blow.
    const int factor = vb::CInt(vb::Log(con) / vb::Log(2.5));
    const std::int16_t product =
        vb::IntMul(static_cast<std::int16_t>(con), static_cast<std::int16_t>(factor));
    // The cap of 95 means that rolls of 96 to 100 get past even the highest Constitution.
    const int keep = std::min(
        95, static_cast<int>(vb::CInt(product - blow.kind.EncounterLevel * blow.Special(kSpecialStone))));
    if (keep >= roll) return;

    PlaySound(blow.character, kStoneSound);
    Count(blow.Tally(), kSpecialStone, 1);
    if (self) {
        ShortPause(blow.character);
        RecordEncounter(blow);
        qvcharSetDead(blow.character, kDeathByStone);
        return;
    }
    const int slot = blow.target - 1;
    // Kind and name are taken while the companion is still in its slot; the message and the hurt
    // sound use them, and the removal comes last.
    const std::int16_t companionKind = Companion(blow).MonsterType;
    const std::string name = qvcharGetCompName(blow.character, slot);
    DungeonScreen().AddCombatMessage(blow.character == Party().ActiveCharacter
                                         ? name + " is now a statue."
                                         : QuotedName(blow.character) + ": " + name + " is now a statue.",
                                     kStatueColour);
    ShortPause(blow.character);
    if (PartySoundPlays(blow.character)) musPlayMonsterHurtSound(companionKind);
    qvcharRemoveComp(blow.character, slot);
}

// Poison (kind 0) or disease (kind 1); false when the sub-group emptied meanwhile.
bool Afflict(const MonsterBlow& blow, int kind) {
    const bool poison = kind == kSpecialPoison;
    // Rolled even when the blow carries no poison or disease, so each call uses up one random
    // number.
    const int roll = PercentRoll();
    if (OnCharacter(blow) && blow.Special(kind) > 0 && *blow.damage > 0) {
        CharacterRecord& c = Member(blow.character);
        float& state = c.Conditions[poison ? kPoisoned : kDiseased];
        // A resistance of 30 stops rolls of 1 to 30. A character who already has the condition
        // keeps its present strength; a second blow neither adds to it nor replaces it.
        if (!(c.Resistances[poison ? kResistPoison : kResistDisease] >= roll || state != 0)) {
            Count(blow.Tally(), kind, 1);
            // The condition slot holds the strength of the affliction, not just a mark; 0 is the
            // healthy state tested above.
            state = blow.Special(kind);
            PlaySound(blow.character, poison ? kPoisonSound : kDiseaseSound, c.Sex);
            RefreshStats(true, kStatesLine);
        }
    }
    // A server message handled during a pause may have emptied the sub-group.
    return blow.SubGroup().KindIndex != -1;
}

void Paralyze(const MonsterBlow& blow) {
    if (!(OnCharacter(blow) && blow.Special(kSpecialParalyze) > 0 && *blow.damage > 0)) return;
    // Resistance 40 and Constitution 18 add up to 58, so only rolls from 59 up paralyze. The cap
    // of 95 keeps a 5 percent risk for the best protected.
    const int resistance =
        std::min(95, Member(blow.character).Resistances[kResistParalysis] + Constitution(blow.character));
    const int roll = PercentRoll();
    // A character who is already paralyzed is left alone, so a further blow does not start the
    // paralysis again.
    if (!(roll > resistance && Member(blow.character).Conditions[kParalyzed] == 0)) return;
    Count(blow.Tally(), kSpecialParalyze, 1);
    monParalyzeCharacter(blow.character, kParalyze, blow.kind.Level);
    if (PartySoundPlays(blow.character)) {
        Service<SoundServices>().VXSPlayWaveObject(kParalyzeSound, Member(blow.character).Sex);
        RefreshStats(false, kStatesLine);
    }
}

// The item is always the character's, whoever was struck.
void DestroyItem(const MonsterBlow& blow) {
    const float strength = blow.Special(kSpecialDestroyItem);
    if (!(strength > 0)) return;
    // Picks slots 1 to 39; slot 0 is never chosen. An empty slot ends the step without a second
    // pick, so a fuller inventory is hit more often.
    const int slot = static_cast<int>(std::floor(vb::Rnd() * 39.0f)) + 1;
    const std::int16_t row = Member(blow.character).Inventory[static_cast<std::size_t>(slot)].TableIndex;
    if (row < 1) return;
    const int power = blow.kind.EncounterLevel;
    const std::int16_t dexterity = Member(blow.character).Attributes[kDexterity];
    const std::int16_t twice = vb::IntAdd(dexterity, dexterity);
    const bool paralyzed = Member(blow.character).Conditions[kParalyzed] != 0;
    // Paralysis cuts the share of Dexterity to a quarter: a value of 15 counts as 60 when the
    // character can move, and as 15 when not.
    const double agility = paralyzed ? twice / 2.0 : twice * 2.0;
    // Encounter level 10 at strength 1, agility 60 and a monster Dexterity of 12 give 45 - 10 + 60
    // - 24 = 71 percent. The limits keep the protection between 25 and 90.
    const int protection = std::clamp<int>(
        vb::CInt(45 - power * strength + agility - 2.0 * blow.kind.Stats[kDexterity]), 25, 90);
    if (PercentRoll() <= protection) return;
    const ItemRecord item = ItemKind(row);
    // An item more than two levels above the encounter level is out of reach: at 10, a level 12
    // item can be destroyed and a level 13 item cannot.
    if (item.Level - 2 > power) return;
    if (!qvcharIsNotGuildCoded(row)) return;
    // Clamped before rounding: a costly item survives instead of overflowing the figure.
    const double worth = static_cast<double>(item.Price) * item.DamageModifier + 50 - blow.kind.Level / 2.0;
    const int survival = vb::CInt(std::clamp(worth, 10.0, 98.0));
    if (vb::Rnd() * 100.0f <= static_cast<float>(survival)) return;

    const std::string monster = blow.MonsterName();
    LogMessage(blow.character == Party().ActiveCharacter ? monster + ": " + item.Name + " destroyed!."
                                                         : vb::RTrim(Member(blow.character).Name) + ", " +
                                                               monster + ": " + item.Name + " destroyed!.");
    PlaySound(blow.character, kDestroySound);
    Count(blow.Tally(), kSpecialDestroyItem, 1);
    qvcharRemoveItem(blow.character, slot);
    RefreshStats(false, kAllLines);
}

// Electrocution has to come first because it rewrites the damage that later steps read. A false
// from it or from Afflict skips the rest; theft comes last, and its answer becomes the result of
// the whole blow.
bool Steps(MonsterBlow& blow) {
    if (!Electrocute(blow)) return false;
    Age(blow);
    Drain(blow);
    Stone(blow);
    if (!Afflict(blow, kSpecialPoison)) return false;
    if (!Afflict(blow, kSpecialDisease)) return false;
    Paralyze(blow);
    DestroyItem(blow);
    if (!(blow.Special(kSpecialSteal) > 0)) return true;
    return monStealFromCharacter(blow);
}

} // namespace

AttackReport& MonsterBlow::Tally() const {
    // Both indexes run from 0 to 4. The reference points into the caller's reports, which must
    // outlive the blow.
    if (subGroup < 0 || subGroup >= 5 || target < 0 || target >= 5) vb::Raise(vb::ErrSubscript);
    return (*reports)[static_cast<std::size_t>(subGroup)][static_cast<std::size_t>(target)];
}
MonsInfo& MonsterBlow::SubGroup() const {
    return GroupSlot(group, subGroup);
}
std::string MonsterBlow::MonsterName() const {
    return monGetMonsterName(character, 1, SubGroup());
}

// NoPartyFX silences the other members only; the active character is heard in either case.
bool PartySoundPlays(int character) {
    return !Settings().NoPartyFX || character == Party().ActiveCharacter;
}
void ShortPause(int character) {
    // Other messages may be handled during the pause, so callers should read party and group
    // records again after it rather than rely on earlier values.
    if (character == Party().ActiveCharacter) MonsterCombat().CombatPause(0.25f);
}
int PercentRoll() {
    // Gives 1 to 100, so a test of roll <= p holds in p percent of cases: never for 0, always for
    // 100.
    return static_cast<int>(std::floor(vb::Rnd() * 100.0f)) + 1;
}
std::string QuotedName(int character) {
    return "\"" + vb::RTrim(Party().Member(character).Name) + "\"";
}
void ReportGuardedFault(int errorNumber, const char* procedure) {
    ReportRuleErrorOnce(ErrorReportText(vb::ErrorDescription(errorNumber), kModule, procedure));
}

// Gives true when the steps ran to their end and a theft step, if there was one, agreed. After an
// error the result is false, but hits, conditions, tallies and damage changed by earlier steps
// stay changed.
bool monMonsterAttack2(int character, int callerSubGroup, AttackReports& reports, int subGroup, int target,
                       int& damage, int group) {
    bool result = false;
    try {
        MonsterBlow blow;
        blow.character = character;
        blow.callerSubGroup = callerSubGroup;
        blow.reports = &reports;
        blow.subGroup = subGroup;
        blow.target = target;
        // The blow only borrows the caller's damage and reports, so it must not be kept beyond
        // this call.
        blow.damage = &damage;
        blow.group = group;
        blow.Tally(); // the indexes are checked before anything changes
        Party().Member(character);
        // The kind is read once, before the steps, so they all work with the same monster even if
        // the sub-group changes during a pause.
        blow.kind = MonsterKind(blow.SubGroup().KindIndex);
        result = Steps(blow);
    } catch (const std::exception& error) {
        // Never retried: a step run twice would strike twice. The same fault is told once.
        ReportRuleError(AsRuntimeError(error), kModule, kProcedure);
        return false;
    }
    return result;
}

} // namespace vx
