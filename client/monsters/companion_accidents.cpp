/*
 * Decides whether a companion's attack strikes a party member instead of the monsters, and carries
 * the strike out. monCheckAccidentalHit rolls the chance and picks a member, monPickCompanion
 * chooses among a character's companions, and the two GoesAstray functions hit the member first
 * and its companions second. A slain member ends the strike at once, so its companions go
 * unharmed. Damage comes from the combat rolls, and the hits are kept in the shared party record.
 */
#include "client/monsters/companion_accidents.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/main_loop.hpp"
#include "client/foundation/renderer_object_exports.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/foundation/settings.hpp"
#include "client/foundation/sound_services.hpp"
#include "client/monsters/combat_rolls.hpp"
#include "client/monsters/monster_figures.hpp"
#include "client/monsters/monster_queries.hpp"
#include "client/presentation/sound_setup.hpp"
#include "client/rules/carried_characters.hpp"
#include "client/rules/character_texts.hpp"
#include "client/rules/companions.hpp"
#include "client/rules/damage_messages.hpp"
#include "client/rules/death.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/spell_record.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/strings.hpp"

namespace vx {
namespace {

constexpr int kBreathSound = 28;
constexpr int kAccidentColour = 1;
constexpr float kAccidentPause = 0.25f;
constexpr int kDead = 1;
constexpr int kSpellRange = 1; // monGetRadius kind

struct ChanceRule {
    double factor;
    float lowest, highest;
};

// A fallen companion keeps its MonsterType but has 0 hits, so both tests are needed to tell a
// living one from an empty or fallen slot.
bool Present(const CompanionEntry& entry) {
    return entry.MonsterType >= 0 && entry.Hits > 0;
}

std::string Quoted(int member) {
    return "\"" + vb::RTrim(Party().Member(member).Name) + "\"";
}

void AccidentLine(const std::string& text) {
    DungeonScreen().AddCombatMessage(text, kAccidentColour);
}

// "You were accidently <what> for<X>!" when the owner is the active character, else the
// victim named.
std::string StruckText(int owner, int victim, const std::string& what, int damage) {
    const std::string tail = " for" + std::to_string(damage) + "!";
    if (owner == Party().ActiveCharacter) return "You were accidently " + what + tail;
    return Quoted(victim) + " was accidently " + what + tail;
}

// The sound is gated by a member the caller picks: the breath passes the attacker's owner, the
// spell the victim. Hits is set to exactly 0 before qvcharGetCarry runs, so an overkill such as -7
// does not stay in the record.
void CompanionFalls(int member, CompanionEntry& entry, int gateMember) {
    if (PartySoundAllowed(gateMember)) musPlayMonsterHurtSound(entry.MonsterType);
    entry.Hits = 0;
    qvcharGetCarry(member);
}

} // namespace

std::int32_t CompanionFigureObject(int owner, int slot) {
    const std::string key = std::to_string(Party().Member(owner).UserKey);
    if (!HasGameUser(key)) return -1;
    const auto& companions = GameUser(key).Companions;
    const auto found = companions.find(std::to_string(slot));
    return found == companions.end() ? -1 : found->second.ObjectID;
}

bool PartySoundAllowed(int member) {
    return !Settings().NoPartyFX || member == Party().ActiveCharacter;
}

int monCheckAccidentalHit(int owner, int companionKind, int accidentKind) {
    static constexpr std::array<ChanceRule, 3> kRules{{{2, 2, 40}, {1.5, 1, 40}, {1, 0.5f, 20}}};
    if (accidentKind < 0 || accidentKind >= static_cast<int>(kRules.size())) return 0;
    const ChanceRule& rule = kRules[static_cast<std::size_t>(accidentKind)];
    // A kind of level 0 counts as level 1, the most dangerous.
    const double level = std::max<int>(MonsterKind(companionKind).Level, 1);
    const double beings = qvcharCountBeings();
    // Example: a spell (factor 1.5) from a level 50 kind with 4 beings gives 999 / 50 x 4 / 20 x
    // 1.5, about 6 percent. The clamp keeps a spell between 1 and 40 percent, whatever the level.
    const auto p = std::clamp(static_cast<float>(999.0 / level * (beings / 20.0) * rule.factor), rule.lowest,
                              rule.highest);
    if (!(vb::Rnd() * 100 < p)) return 0;
    // CInt rounds to the nearest index, so with an upper bound of 3 members 0 and 3 each come up
    // in a sixth of the draws, 1 and 2 in a third. Landing on the owner means no accident and is
    // not redrawn, which makes the real chance lower than p.
    const int k = vb::CInt(vb::Rnd() * static_cast<float>(Party().UpperBound()));
    if (k == owner) return 0;
    return k + 1;
}

int monPickCompanion(int character) {
    const auto& companions = Party().Member(character).Companions;
    int present = 0;
    for (int i = 0; i < 4; ++i)
        if (Present(companions[static_cast<std::size_t>(i)])) ++present;
    if (present == 0) return -1;
    const float x = vb::Rnd() * 100;
    // The character itself counts as one more target beside its companions: 1 present gives them
    // 50 percent, 2 about 67 and 4 gives 80.
    if (!(static_cast<float>(static_cast<double>(present) / (present + 1) * 100) > x)) return -1;
    // Draws until a filled slot comes up, which gives the filled slots equal odds; it ends because
    // the count above found at least one.
    for (;;) {
        const int slot = static_cast<int>(vb::Int(vb::Rnd() * 4));
        const auto& entry = companions[static_cast<std::size_t>(slot)];
        if (entry.MonsterType != -1 && entry.Hits != 0) return slot;
    }
}

bool BreathGoesAstray(const AstrayAttack& attack, int victim) {
    const int kind =
        Party().Member(attack.owner).Companions.at(static_cast<std::size_t>(attack.slot)).MonsterType;
    // Characters are passed as negative numbers, member 2 as -3, to tell them from monster kinds;
    // the call writes the plain index back into this local.
    int defender = -(victim + 1);
    const std::int16_t damage = monGetSpecialHits(kSpecialBreath, kind, defender);
    if (damage > 0) {
        if (PartySoundAllowed(victim)) Service<SoundServices>().VXSPlayWaveObject(kBreathSound);
        AccidentLine(StruckText(attack.owner, victim, "Breathed on", damage));
        if (attack.owner == Party().ActiveCharacter) qvWait(kAccidentPause);
        qvcharApplyDamage(victim, damage);
        if (Party().Member(victim).Hits < 1) {
            qvcharSetDead(victim, kDead);
            return true;
        }
        MainPanes().RefreshStats(false, 7);
    }
    for (int i = 0; i < 4; ++i) {
        CompanionEntry& struck = Party().Member(victim).Companions[static_cast<std::size_t>(i)];
        if (!Present(struck)) continue;
        int struckKind = struck.MonsterType;
        struck.Hits = vb::IntSub(struck.Hits, monGetSpecialHits(kSpecialBreath, kind, struckKind));
        // A companion left with no hits has fallen, exactly 0 included.
        if (struck.Hits <= 0) CompanionFalls(victim, struck, attack.owner);
    }
    qvcharShowCompanions(victim);
    return false;
}

bool SpellGoesAstray(const AstrayAttack& attack, int victim, int spell) {
    const SpellRecord record = SpellAt(spell);
    const std::string companion = qvcharGetCompName(attack.owner, attack.slot);
    // monGetSpellHits may rewrite its row argument, so it gets a copy and spell stays usable for
    // the sound, the radius and the later calls.
    int row = spell;
    const std::int16_t damage =
        monGetSpellHits(attack.owner, row, kCompanionAtCharacter, attack.slot, victim);
    if (damage > 0) {
        qvPlaySpellCast(spell);
        // A companion without a figure gives -1, which is raised to object 0 before the location
        // is asked for. The location then overwrites the caller's position, from which the nearest
        // monster is sought, so attack.position must not be null here.
        const std::int32_t figure = std::max(CompanionFigureObject(attack.owner, attack.slot), 0);
        std::array<float, 6> location{};
        Service<RendererObjectExports>().VXVGetObjectLocation(figure, location);
        *attack.position = {location[0], location[1], location[2]};
        const int target = Party().CombatActions[0].TargetGroup;
        const std::int32_t monster =
            target < 0 ? -1
                       : monGetNearestMonsterID(attack.group, target, -1, monGetRadius(kSpellRange, spell),
                                                *attack.position);
        // The stray spell's particles stay on this client: the other players are not told.
        if (monster >= 0)
            MonsterViewHooks().VXVActivateMasterParticle(record.Particle, figure, monster, std::nullopt,
                                                         std::nullopt, true);
        if (attack.owner == Party().ActiveCharacter) qvWait(kAccidentPause);
        AccidentLine(StruckText(attack.owner, victim, "damaged", damage));
        qvcharApplyDamage(victim, damage);
        if (Party().Member(victim).Hits < 1) {
            AccidentLine(companion + " - \"Oops...\"");
            qvcharSetDead(victim, kDead);
            return true;
        }
        MainPanes().RefreshStats(false, 7);
    }
    std::string suffix;
    // MaxPerGroup acts as the last slot reached, not as a count: 0 strikes slot 0 alone, 2 strikes
    // three slots, 3 and above all four. This runs even when the member took no damage.
    for (int i = 0; i <= std::min<int>(record.MaxPerGroup, 3); ++i) {
        CompanionEntry& struck = Party().Member(victim).Companions[static_cast<std::size_t>(i)];
        if (Present(struck)) {
            suffix = " and " + qvcharHisHer(victim) + " companions";
            int again = spell;
            // Source -3 - i names the struck slot: -3 for slot 0, -6 for slot 3.
            struck.Hits =
                vb::IntSub(struck.Hits, monGetSpellHits(attack.owner, again, -3 - i, attack.slot, victim));
            if (struck.Hits < 1) CompanionFalls(victim, struck, victim);
        }
        qvcharShowCompanions(victim);
    }
    LogMessage(vb::RTrim(Party().Member(attack.owner).Name) + ": " + companion + " accidently cast \"" +
               record.Name + "\" on " + Quoted(victim) + suffix + "!");
    return false;
}

} // namespace vx
