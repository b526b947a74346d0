/*
 * Resolves a sprung chest trap against the party. monActivateTrap guards against a dead first
 * character and runs Activate under error reporting. Activate copies the trap kind and the chest's
 * monster figures, clears the kind, tells the server, plays particle, light and sound, and then
 * applies the effect to the live character records. Damage kinds go through a table and the rest
 * through a switch. Most paths finish in CommonEnding, which evens out hits and refreshes the
 * panes, so effects may leave hits below zero until then. The boolean passed back says whether the
 * opening of the chest may go on.
 */
#include "client/monsters/chest_traps.hpp"
#include "client/foundation/renderer_maze_exports.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "client/foundation/client_hooks.hpp"
#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/renderer_bridge.hpp"
#include "client/foundation/sound_services.hpp"
#include "client/maze/maze_view.hpp"
#include "client/monsters/chest_panel.hpp"
#include "client/monsters/group_containers.hpp"
#include "client/monsters/group_state.hpp"
#include "client/presentation/monster_view.hpp"
#include "client/protocol/client_messages.hpp"
#include "client/rules/abilities.hpp"
#include "client/rules/attack_defence.hpp"
#include "client/rules/carried_characters.hpp"
#include "client/rules/companions.hpp"
#include "client/rules/damage_messages.hpp"
#include "client/rules/death.hpp"
#include "client/rules/game_time.hpp"
#include "client/rules/game_vocabulary.hpp"
#include "client/rules/inventory.hpp"
#include "client/rules/item_checks.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/powers_and_timers.hpp"
#include "client/rules/raising.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/rules_tables.hpp"
#include "client/rules/table_lookups.hpp"
#include "client/rules/users_link.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/strings.hpp"

namespace vx {
namespace {

// The numbers are the values stored in TreasureInfo::TrapKind and also index kLooks and TrapNames,
// so they can't be renumbered on their own. 7 and 15 are absent here because the header holds them
// as kTrapTeleporter and kTrapGuardian.
enum TrapKind {
    kNotTrapped = 0,
    kPoisonGas = 1,
    kPlagueSpores = 2,
    kExploding = 3,
    kStrikingFlame = 4,
    kCorrosion = 5,
    kFate = 6,
    kAntiMagic = 8,
    kFright = 9,
    kFieldOfAge = 10,
    kFleshToStone = 11,
    kLifeDrain = 12,
    kAcidSpray = 13,
    kDischarge = 14,
    kAlarm = 16,
    kDestruction = 17,
};

// Resistance kinds of a character.
constexpr int kFire = 0;
constexpr int kElectrical = 2;
constexpr int kDisease = 4;
constexpr int kPoison = 5;
constexpr int kStone = 7;
constexpr int kDrain = 9;
constexpr int kAcid = 10;
// Character conditions.
constexpr int kPoisoned = 0;
constexpr int kDiseased = 1;
constexpr int kParalyzed = 2;
// From here on the constants no longer index Conditions: this one indexes Attributes, kStonedState
// is the state handed to qvcharSetDead, and kBoundForLife is compared with a companion's
// BindLevel.
constexpr int kConstitution = 3;
constexpr int kStonedState = 2;
constexpr int kBoundForLife = 100;
constexpr int kLastSlotStruck = 39;
constexpr int kPainSound = 35;
constexpr int kStoneSound = 51;
constexpr int kSprungPictures = 3034;

struct Light {
    bool on = false;
    std::array<float, 3> colour{};
    float up = 0, back = 0;
};

// The light and first sounds of each kind; `voice` plays them with the active character's voice.
struct KindLook {
    Light light;
    std::array<int, 2> sounds{};
    bool voice = false;
};

// Indexed directly by trap kind, so the row order must follow the kind numbers, including rows 7
// and 15. A row left out at the end would silently become an empty look, while one left out in the
// middle would shift the later kinds.
const std::array<KindLook, kTrapKindCount> kLooks = {{
    {},                                                    // Not Trapped
    {{true, {0, 0.5f, 0}, 0.5f, 0.5f}, {38, 0}, true},     // Poison Gas
    {{true, {0.5f, 0.5f, 0}, 0.5f, 0.5f}, {39, 0}, true},  // Plague Spores
    {{true, {1, 1, 1}, 0.5f, 0.5f}, {43, 0}, false},       // Exploding Trap
    {{true, {1, 0, 0}, 0.5f, 0.5f}, {28, 0}, false},       // Striking Flame
    {{}, {49, 0}, false},                                  // Corrosion
    {{true, {0.5f, 1, 1}, 1, 1}, {44, 0}, false},          // Fate
    {{true, {0, 1, 0}, 1, 1}, {29, 0}, false},             // Teleporter
    {{true, {0, 0, 0}, 1, 1}, {7, 0}, false},              // Anti-Magic
    {{true, {0, 0, 0.3f}, 0.5f, 0.5f}, {48, 0}, false},    // Fright
    {{}, {52, 0}, false},                                  // Field of Age
    {},                                                    // Flesh to Stone: its sound only when it stones
    {{true, {1, 0, 0.3f}, 0.5f, 0.5f}, {47, 0}, false},    // Life Drain
    {},                                                    // Acid Spray
    {{true, {1, 1, 1}, 0.5f, 0.5f}, {33, 0}, false},       // Discharge
    {},                                                    // Guardian
    {},                                                    // Alarm
    {{true, {1, 0.5f, 0.5f}, 0.5f, 0.5f}, {4, 43}, false}, // Destruction
}};

// Kinds that strike only the opener. When such a trap was set off by another player, Activate
// stops after the light and sound, so the personal cases of its switch run only for the party's
// own opening.
bool IsPersonal(int kind) {
    return kind == kCorrosion || kind == kFate || kind == kTrapTeleporter || kind == kAntiMagic ||
           kind == kFieldOfAge || kind == kFleshToStone || kind == kLifeDrain;
}

PartyState& P() {
    return Party();
}

bool Alone() {
    // UpperBound is the index of the last member, so 0 means a party of one.
    return P().UpperBound() == 0;
}

// A line about a member: first person for a party of one, else the quoted name and `third`.
std::string About(int member, const std::string& third, const std::string& first) {
    if (Alone()) return first;
    // `third` is appended directly after the closing quote and therefore has to begin with its own
    // space.
    return "\"" + vb::RTrim(P().Member(member).Name) + "\"" + third;
}

void CombatLine(const std::string& text) {
    DungeonScreen().AddCombatMessage(text, -1);
}

void Voice(int sound) {
    // The voice follows the sex of the active character, whoever was hurt; LifeDrain plays its
    // sound itself in order to use the opener's.
    Service<SoundServices>().VXSPlayVoiceWave(sound, P().Member(P().ActiveCharacter).Sex);
}

void PlayLook(const KindLook& look) {
    if (look.light.on)
        Service<RendererMazeExports>().VXVAmbientLightEffect(look.light.colour, look.light.up,
                                                             look.light.back);
    for (int sound : look.sounds) {
        // 0 marks an unused place in the pair, which lets Destruction play two sounds and the
        // other kinds one or none.
        if (sound == 0) continue;
        if (look.voice)
            Voice(sound);
        else
            Service<SoundServices>().VXSPlayWave(sound);
    }
}

// Gives 1 to 100, so a test of the form `Draw100() <= r` succeeds in r percent of cases: a
// resistance of 0 never helps and one of 100 always does.
int Draw100() {
    return static_cast<int>(vb::Rnd() * 100) + 1;
}

int Constitution(const CharacterRecord& c) {
    const int con = c.Attributes[kConstitution] + c.AttributeModifiers[kConstitution];
    return std::max(con, 1); // no logarithm of 0 or below
}

struct DamageKind {
    int kind;
    int divisor;    // of the guild level in the trap strength
    double bPart;   // of B added to X
    double factor;  // after 0.7
    int resistance; // -1 none
    const char* third;
    const char* first;
};

// A kind listed here is handled by DamageParty and never reaches the switch in Activate. The
// factors written as products keep a shared 0.5 visible beside the kind's own adjustment.
const DamageKind kDamageKinds[] = {
    {kExploding, 20, 4, 0.5, -1, " was damaged for ", "You were damaged for "},
    {kStrikingFlame, 20, 4, 0.5 * 1.25, kFire, " was fried for ", "You were fried for "},
    {kAcidSpray, 10, 4, 1, kAcid, " was burned for ", "You were burned for "},
    {kDischarge, 20, 2, 1, kElectrical, " was electrocuted for ", "You were electrocuted for "},
    {kDestruction, 20, 4, 0.5 * 0.5, -1, " was damaged for ", "You were damaged for "},
};

const DamageKind* FindDamageKind(int kind) {
    for (const DamageKind& d : kDamageKinds)
        if (d.kind == kind) return &d;
    return nullptr;
}

// Rolls damage for each member separately. The monster's level sets a strength, which the member's
// guild level lowers; about half of the strength is random and strength / bPart is fixed.
// Resistance then takes off its percentage. Hits are not limited here, so they can drop below
// zero.
void DamageParty(const DamageKind& d, const ChestMonster& monster) {
    const double level = monster.level;
    // Needs a level of at least 1, which ChestMonsterOf provides: level 1 gives 0.69, rounded to
    // 1, whose logarithm is 0, whereas level 0 would ask for the logarithm of 0.
    const int a = vb::CInt(level * std::log(level + 1));
    for (int m = 0; m <= P().UpperBound(); ++m) {
        const double guild = qvcharGetMaxGuildLevel(m);
        // With level 10, `a` is 24, and (3.18 + 1.6) / 0.077 is about 62.1. A member of guild
        // level 20 facing divisor 20 loses 1 and the closing + 1 restores it, leaving a strength
        // of 62. A very high guild level can make this negative, which ends as no damage below.
        const int strength =
            vb::CInt(std::floor((std::log(a) + a / 15.0) / std::log(1.08) - guild / d.divisor + 1));
        // Strength 62 gives 0 to 31 here. A middle draw of 0.5 gives 16, and for the exploding
        // trap (16 + 15.5) * 0.7 * 0.5 = 11.03, so 11 hits.
        const int x = static_cast<int>(std::floor((vb::Rnd() * strength + 1) / 2.0));
        int damage = vb::CInt((x + strength / d.bPart) * 0.7 * d.factor);
        CharacterRecord& c = P().Member(m);
        // A resistance of 40 turns 11 hits into 11 - 4.4 = 6.6, rounded to 7. Zero or negative
        // resistance changes nothing, and one of 100 or more leads to the message for no damage.
        if (d.resistance >= 0 && c.Resistances[static_cast<std::size_t>(d.resistance)] > 0)
            damage =
                vb::CInt(damage - damage * (c.Resistances[static_cast<std::size_t>(d.resistance)] * 0.01));
        if (damage < 1) {
            CombatLine("The trap caused no damage!");
            continue;
        }
        c.Hits = vb::IntSub(c.Hits, static_cast<std::int16_t>(damage));
        const std::string n = std::to_string(damage);
        CombatLine(About(m, d.third + n + "!", d.first + n + "!"));
    }
    if (d.kind != kAcidSpray) Voice(kPainSound); // the acid makes no sound
}

// Poisons or infects each member who fails a resistance roll. Both traps share the code and differ
// in the resistance read, the condition set and the wording.
void Ailment(int kind) {
    const bool poison = kind == kPoisonGas;
    // Depth comes from the active character and applies to the whole party; the + 1 keeps the
    // divisor above zero on level 0.
    const double depth = P().Member(P().ActiveCharacter).MazeLevel + 1;
    for (int m = 0; m <= P().UpperBound(); ++m) {
        CharacterRecord& c = P().Member(m);
        const float r100 = vb::Rnd() * 100;
        // Depth weakens resistance: 60 on maze level 2 is 60 / 3 = 20, so the member escapes in
        // about 20 percent of cases.
        const double ratio = c.Resistances[poison ? kPoison : kDisease] / depth;
        if (ratio >= r100) continue;
        // The severity grows with the member's maze level and stops at 5: level 1 gives 1, level 4
        // gives 1.83 rounded to 2, and level 15 would give 6 but is held at 5.
        c.Conditions[poison ? kPoisoned : kDiseased] =
            static_cast<float>(std::min(vb::CInt(c.MazeLevel / 3.0 + 0.5), std::int16_t{5}));
        CombatLine(poison ? About(m, " was poisoned!", "You were Poisoned!")
                          : About(m, " was Diseased!", "You were Diseased!"));
    }
}

void Corrosion(int opener) {
    CharacterRecord& c = P().Member(opener);
    // On maze level 5 the limit is 60, so draws of 1 to 59 go on. From level 26 the limit exceeds
    // 100 and the trap always gets as far as choosing a slot.
    if (Draw100() >= c.MazeLevel * 2 + 50) return;
    // Picks slot 1 to 39; slot 0 is never struck. An empty slot, or an item that fails the guild
    // check below, ends the trap without a loss.
    const int slot = static_cast<int>(vb::Rnd() * kLastSlotStruck) + 1;
    const int row = c.Inventory[static_cast<std::size_t>(slot)].TableIndex;
    if (row < 1 || !qvcharIsNotGuildCoded(row)) return;
    const ItemRecord& item = ItemKind(row);
    // The chance in percent that the item survives: a base of 10 with a modifier of 6 gives 30.
    // The cap of 98 leaves even the strongest item a small chance of being destroyed.
    const double keep = std::min(item.GuildLevelBase * static_cast<double>(item.DamageModifier) / 2, 98.0);
    if (vb::Rnd() * 100 > keep) {
        LogMessage("SLIME: " + item.Name + " Destroyed!");
        qvcharRemoveItem(opener, slot);
    }
}

void AntiMagic(int opener) {
    qvcharResetSpecial(opener);
    if (MainWindow().ActiveStatButton() == 1) MainWindow().ActivateDataSection(0, 1);
    CombatLine(About(opener, " lost all of their temporary magical modifiers!",
                     "You lost all of your temporary magical modifiers!"));
}

// Drives off companions of the whole party, not just the opener's. The opener is only used to
// redraw the companion display, once after all removals and only if somebody fled.
void Fright(int opener) {
    int fled = 0;
    for (int i = 0; i <= P().UpperBound(); ++i)
        for (int k = 0; k < 4; ++k) {
            const CompanionEntry& e = P().Member(i).Companions[static_cast<std::size_t>(k)];
            // Skips empty entries, companions without hits and those bound for life, which cannot
            // be scared away.
            if (e.MonsterType < 0 || e.Hits <= 0 || e.BindLevel == kBoundForLife) continue;
            qvcharRemoveComp(i, k);
            ++fled;
        }
    if (fled == 0) return;
    qvcharShowCompanions(opener);
    qvcharShowCharry();
    LogMessage("Your companions were scared away!");
}

// The opener has two ways to escape: a resistance roll, then a constitution roll made harder by
// the monster's power class. Sound, message and death come only after both have failed.
void FleshToStone(int opener, const ChestMonster& monster) {
    CharacterRecord& c = P().Member(opener);
    if (Draw100() <= c.Resistances[kStone]) return;
    const double con = Constitution(c);
    const int roll2 = Draw100();
    // Constitution 10 gives 10 * 2.51 = 25.1; power class 3 takes off 6, so rolls of 1 to 19 save
    // the opener. The cap of 95 means that rolls above 95 turn even the toughest character to
    // stone.
    const double keep = std::min(con * (std::log(con) / std::log(2.5)) - monster.powerClass * 2, 95.0);
    if (roll2 <= keep) return;
    Service<SoundServices>().VXSPlayWave(kStoneSound);
    CombatLine(About(opener, " was turned to Stone!", "You were turned to Stone!"));
    qvcharSetDead(opener, kStonedState);
}

// Makes one or more attempts to drain the opener, each with its own resistance and constitution
// rolls. A successful attempt costs maximum hits or one attribute point, and a single closing line
// covers all of them.
void LifeDrain(int opener, const ChestMonster& monster) {
    const int p = monster.powerClass;
    // Power class 5 gives n = 3 and so 1 to 3 attempts; power class 0 still leaves one, because 1
    // is added after the draw.
    const int n = vb::CInt(p / 2.0 + 0.5);
    const int tries = static_cast<int>(vb::Rnd() * n) + 1;
    bool drained = false;
    for (int t = 0; t < tries; ++t) {
        CharacterRecord& c = P().Member(opener);
        if (Draw100() <= c.Resistances[kDrain]) continue;
        const int roll2 = Draw100();
        // Constitution 14 against power class 5 gives 35 - 20 = 15, so rolls of 1 to 15 resist
        // this attempt.
        const double keep = Constitution(c) * 2.5 - p * 4;
        if (keep >= roll2) continue;
        Service<SoundServices>().VXSPlayVoiceWave(kPainSound, c.Sex);
        // Uniform over 1 to 6: 6 stands for maximum hits and 1 to 5 are indexes into Attributes,
        // so attribute 0 is never drained.
        const int what = static_cast<int>(vb::Rnd() * 6 + 1);
        drained = true;
        if (what == 6) {
            const int floor = qvcharGetMaxGuildLevel(opener);
            // Maximum hits fall by 2 but not below the guild level: 21 with guild level 20 becomes
            // 20. Current hits are then lowered to match, so they never exceed the new maximum.
            c.MaxHits = static_cast<std::int16_t>(std::max(c.MaxHits - 2, floor));
            if (c.Hits > c.MaxHits) c.Hits = c.MaxHits;
            MainPanes().RefreshStats(false, 7);
            LogMessage(About(opener, " has lost hits!", "You have lost hits!"));
        } else {
            // The attribute changes between two qvcharSetAD calls, and the second one picks its
            // mode from the paralysis condition. Keep the change between them.
            qvcharSetAD(opener, 0);
            auto& attribute = c.Attributes[static_cast<std::size_t>(what)];
            const std::int16_t base = RaceRow(c.Race).StatMinimum[static_cast<std::size_t>(what)];
            // The race's minimum is the lower limit, so a character already at it loses nothing
            // although the drain message still appears.
            attribute = static_cast<std::int16_t>(std::max(attribute - 1, static_cast<int>(base)));
            qvcharStatRaiseMessage(opener, what, -1);
            qvcharSetAD(opener, c.Conditions[kParalyzed] != 0 ? 1 : 2);
            MainPanes().RefreshStats(false, 50);
        }
    }
    if (drained) CombatLine(About(opener, " was Drained by the trap!", "You were Drained by the trap!"));
}

// Looks the effect up by the first three letters of the trap's name, so renaming a trap can lose
// its particle. The effect is tied to the chest object of the first member's group; if the
// definition, group or chest is not there, the trap simply runs without it.
void StartParticle(const std::string& name) {
    const int particle = Service<RendererBridge>().GetParticleDefIndex(name.substr(0, 3));
    if (particle < 0) return;
    const int group = P().Member(0).CellGroup;
    if (group <= 0 || group >= GroupCount()) return;
    auto& chests = Groups().ChestObjects;
    if (static_cast<std::size_t>(group) >= chests.size()) return;
    const std::int32_t chest = chests[static_cast<std::size_t>(group)];
    if (chest == 0) return;
    MonsterViewHooks().VXVActivateMasterParticle(particle, chest, chest, std::nullopt, std::nullopt, true);
}

// Closes a trap after which the opening may go on. It must run after the effects, since it lifts
// the negative hits that damage can leave to 0 before the panes are redrawn. It always gives true
// so that Activate can return it directly.
bool CommonEnding() {
    for (int m = 0; m <= P().UpperBound(); ++m)
        if (P().Member(m).Hits < 1) P().Member(m).Hits = 0;
    const int group = P().Member(0).CellGroup;
    // Clears the kind in the group's own record as well, because the `treasure` passed in need not
    // be that same object.
    if (group >= 0 && group < GroupCount()) GroupTreasure(group).TrapKind = 0;
    MainPanes().RefreshStats(true, 50);
    return true;
}

bool Activate(int opener, TreasureInfo& treasure, bool relayed) {
    const int kind = treasure.TrapKind;
    // Checked before the panel or the record is touched, because `kind` indexes TrapNames and
    // kLooks below.
    if (kind < 0 || kind >= kTrapKindCount) vb::Raise(vb::ErrSubscript); // nothing has happened yet
    const std::string name(TrapNames[static_cast<std::size_t>(kind)]);
    const ChestMonster monster = ChestMonsterOf(treasure);
    DungeonHooks& panel = DungeonScreen();
    panel.SetChestGraphic(DungeonHooks::kChestTrap, kTrapGraphic + kind);
    // -1 is passed for an untrapped chest; otherwise the kind is an offset, so poison gas shows
    // 3035 and destruction 3051.
    panel.SetChestGraphic(DungeonHooks::kChestDisarm, kind < 1 ? -1 : kind + kSprungPictures);
    CombatLine("Opened Chest: " + name + "!");
    // From here on the code must use the local `kind`, since the record no longer knows which trap
    // it was.
    treasure.TrapKind = 0;
    // A relayed trap is not reported again; otherwise one opening would be sent back by each party
    // that received it.
    if (Flags().Connected && !relayed)
        LinkToServer().Send(msg::TrapWentOffReport{P().Member(0).CellGroup, kind});
    if (kind >= 1) StartParticle(name);
    // Handled ahead of PlayLook because its sound belongs to the outcome and is played by
    // FleshToStone itself. A relayed one goes straight to the ending.
    if (kind == kFleshToStone) {
        if (!relayed) FleshToStone(opener, monster);
        return CommonEnding();
    }
    PlayLook(kLooks[static_cast<std::size_t>(kind)]);
    // Placed after PlayLook, so members who did not open the chest still see and hear a personal
    // trap without being struck by it.
    if (relayed && IsPersonal(kind)) return CommonEnding();
    if (const DamageKind* damage = FindDamageKind(kind)) {
        DamageParty(*damage, monster);
        // The chest itself is gone, so gold and container are emptied and the false result stops
        // the opening. ChestBusy is released only when this party was the one opening it.
        if (kind == kDestruction) {
            QVRemoveChestFromMaze(P().Member(0).CellGroup);
            treasure.Gold = 0;
            treasure.ContainerKind = 0;
            if (!relayed) Chests().ChestBusy = 0;
            return false;
        }
        return CommonEnding();
    }
    switch (kind) {
    case kPoisonGas:
    case kPlagueSpores:
        Ailment(kind);
        break;
    case kCorrosion:
        Corrosion(opener);
        break;
    case kFate:
        qvcharRollHits(opener);
        break;
    case kTrapTeleporter:
        // True means the move has ended the trap, so the common ending is skipped; false falls
        // through to it.
        if (trapmoves::Teleport(opener, relayed)) return false;
        break;
    case kAntiMagic:
        AntiMagic(opener);
        break;
    case kFright:
        Fright(opener);
        break;
    case kFieldOfAge:
        qvcharAddAge(true, opener, 28, 0);
        break;
    case kLifeDrain:
        LifeDrain(opener, monster);
        break;
    case kTrapGuardian:
        if (trapmoves::Guardian()) return false;
        break;
    default:
        break; // Not Trapped and Alarm: the server acts on the alarm
    }
    return CommonEnding();
}

} // namespace

// Leaves the defaults in place for an unknown owner or a kind without a positive level, which
// keeps the logarithms in DamageParty defined.
ChestMonster ChestMonsterOf(const TreasureInfo& treasure) {
    ChestMonster monster;
    const int index = monGetTypeIndex(treasure.OwnerID);
    if (index < 0) return monster;
    const MonsterRecord kind = MonsterKind(index);
    if (kind.Level <= 0) return monster;
    monster.level = kind.Level;
    monster.powerClass = kind.EncounterLevel;
    return monster;
}

bool monActivateTrap(int opener, TreasureInfo& treasure, bool relayed) {
    // Leaves before anything is changed, so the trap stays set.
    if (P().Member(0).DeathState > 0) return false;
    // Stays false if Activate raises an error, so a failed trap also stops the opening.
    bool result = false;
    RunReported("modVEXMORMonsters", "monActivateTrap",
                [&] { result = Activate(opener, treasure, relayed); });
    return result;
}

} // namespace vx
