/*
 * Applies spells to characters and companions of this client, whether cast here or by another
 * player. ProcessCastSpellMessage checks the fields of an incoming cast and hands it to
 * qvcharProcessSpell, which builds the target list and picks the effect by code; local casts enter
 * at qvcharProcessSpell with fromServer false. Effects write straight into the party records, and
 * most then refresh the panes that show them. A heal of the Zeriza class first takes its strength
 * from a source, using the answer rules of movement_spells.cpp. Rescue alone answers the caster,
 * through AnswerFetch.
 */
#include "client/spells/remote_spells.hpp"
#include "client/foundation/renderer_maze_exports.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>

#include "client/data/game_tables.hpp"
#include "client/foundation/client_hooks.hpp"
#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/foundation/sound_services.hpp"
#include "client/maze/cell_entry.hpp"
#include "client/maze/dungeon_file.hpp"
#include "client/maze/maze_state.hpp"
#include "client/maze/maze_view.hpp"
#include "client/maze/movement_common.hpp"
#include "client/maze/movement_state.hpp"
#include "client/maze/party_in_view.hpp"
#include "client/maze/perception.hpp"
#include "client/maze/vertical_moves.hpp"
#include "client/monsters/paralysis_and_experience.hpp"
#include "client/presentation/sound_setup.hpp"
#include "client/protocol/client_messages.hpp"
#include "client/rules/carried_characters.hpp"
#include "client/rules/companions.hpp"
#include "client/rules/death.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/powers_and_timers.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/rules_tables.hpp"
#include "client/rules/spell_record.hpp"
#include "client/spells/movement_spells.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

const std::string Q = "\"";

constexpr int kPoisoned = 0, kDiseased = 1, kParalyzed = 2, kLevitating = 3, kInvisible = 4,
              kSeeInvisible = 5, kProtected = 6;
constexpr int kDiseaseResistance = 4, kPoisonResistance = 5;
constexpr int kBreathing = 7;
constexpr int kDiedInRock = 8;
constexpr int kLifeForceSound = 63;

// Hit points never wrap or raise: a sum beyond the Integer range stops at its edge.
std::int16_t SaturatedAdd(int a, int b) {
    // Both parts are added as int, so the sum itself cannot wrap: 32000 + 1000 becomes 33000 and
    // is then held at 32767.
    const int sum = a + b;
    return static_cast<std::int16_t>(std::clamp(sum,
                                                static_cast<int>(std::numeric_limits<std::int16_t>::min()),
                                                static_cast<int>(std::numeric_limits<std::int16_t>::max())));
}

std::string Prompt(const std::string& title, const std::string& question, const std::string& tag) {
    return Dialogs().InteractPrompt(title, question, "", tag);
}

void RefreshStats(bool force, int part) {
    MainPanes().RefreshStats(force, part);
}

CompanionEntry& CompanionOf(int character, int slot) {
    return Party().Member(character).Companions.at(static_cast<std::size_t>(slot));
}

// The slot k of a target or source -(10 + k).
int CompanionSlot(int value) {
    // A value of -12 gives slot 2.
    return std::abs(value + 10);
}

// The stat panel's page of resistances and abilities, when it is the one shown.
void RefreshResistancePane() {
    if (MainWindow().ActiveStatButton() == 1) MainWindow().ActivateDataSection(0, 1);
}

// Where the life force of a Zeriza heal comes from.
struct LifeForceSource {
    bool used = false;
    int source = -1; // a party index, or -(10 + k) for the active character's companion k
};

// Asks whose life force to use; false when the cast ends here.
bool ChooseLifeForce(const SpellRecord& spell, LifeForceSource& out) {
    const std::string answer =
        Prompt("Cast " + Q + vb::RTrim(spell.Name) + Q, "Use whose Life Force?", "SPELLHEAL");
    // A cancelled prompt ends the cast without the refusal meant for another player's character.
    if (vb::Val(answer) == -1) return false;
    int source = -1;
    if (!LifeForceSourceFromAnswer(Party().ActiveCharacter, answer, source)) return false;
    // Set only when a usable source was named. Heal reads it both to charge each target and to
    // choose the closing sound or companion refresh.
    out.used = true;
    out.source = source;
    return true;
}

// Takes the pass's strength from the source; false when a character source lacks it.
bool DrainLifeForce(const LifeForceSource& from, int target, int& heal) {
    auto& party = Party();
    if (from.source >= 0) {
        auto& source = party.Member(from.source);
        // Half the heal is charged, and the test comes before rounding: 3 hits can pay for a heal
        // of 6 and drop to 0, but a heal of 7 would leave -0.5 and is refused.
        const double left = source.Hits - heal / 2.0;
        if (left < 0) {
            if (from.source == target)
                LogMessage("You don't have the strength to cast the spell...");
            else
                LogMessage(Q + TrimmedName(source.Name) + Q +
                           " doesn't have the strength to serve as a source...");
            return false;
        }
        source.Hits = vb::CInt(left);
        return true;
    }
    const int slot = CompanionSlot(from.source);
    auto& companion = CompanionOf(party.ActiveCharacter, slot);
    const double left = companion.Hits - heal / 2.0;
    // A companion must keep at least 1 hit to survive, while a character above may go down to 0.
    if (left >= 1) {
        companion.Hits = vb::CInt(left);
        return true;
    }
    LogMessage("You just killed " + qvcharGetCompName(party.ActiveCharacter, slot) + "!");
    // The dying companion pays with all it has, and since a heal costs half its size, the heal
    // becomes twice its hits: 3 hits against a heal of 10 give 6. This has to be worked out before
    // the hits are cleared.
    heal = 2 * companion.Hits;
    companion.Hits = 0;
    musPlayMonsterHurtSound(companion.MonsterType);
    qvcharGetCarry(party.ActiveCharacter);
    return true;
}

// The heal (codes 0 and 18): one relief draw per target; false when it ended at once.
bool Heal(const SpellRecord& spell, int effect, int target, const std::vector<int>& targets,
          std::int16_t& spellLevel) {
    auto& party = Party();
    LifeForceSource lifeForce;
    if (spell.Class == kClassZerizaHealing && !ChooseLifeForce(spell, lifeForce)) return false;

    for (const int t : targets) {
        // The logarithm and the division by s * s below need at least 1. The level is a reference,
        // so the caller sees the raised value too.
        if (spellLevel < 1) spellLevel = 1;
        const double s = spellLevel;
        const int m = vb::CInt(vb::Log(s) / vb::Log(10));
        // The same arithmetic as LifeForceFor. With Power 8, ExtraPower 6, spell level 20 and a
        // random number of 0.5, m is 1, amount is 16 + 12 = 28, relief is Int(6.99) + 1 = 7 and
        // heal is 21; a life-force source then pays 10.5 hits.
        const float amount = static_cast<float>(vb::IntMul(static_cast<std::int16_t>(m + 1), spell.Power) +
                                                vb::Int(s / 10 * spell.ExtraPower));
        const double relief = vb::Int(vb::Rnd() * (amount - (s - 1) / (s * s)) / 2) + 1;
        int heal = vb::CInt(vb::Int(amount - relief));
        // Charged before the healing because the drain can change `heal`. A refusal stops the loop
        // here, and targets already served keep their points.
        if (lifeForce.used && !DrainLifeForce(lifeForce, t, heal)) return false;

        // Companion targets leave the loop here, so the death check and the cures below apply to
        // characters only.
        if (target < -1) {
            auto& companion = CompanionOf(party.ActiveCharacter, CompanionSlot(target));
            companion.Hits = std::min(SaturatedAdd(companion.Hits, heal), companion.MaxHits);
            qvcharShowCompanions(party.ActiveCharacter);
            break; // a companion is healed once, whatever the target list
        }
        auto& c = party.Member(t);
        c.Hits = std::min(SaturatedAdd(c.Hits, heal), c.MaxHits);
        if (c.DeathState > 0) c.Hits = 0; // healing never brings the dead back
        // Code 18 heals like code 0 and also clears poison and disease, without the rolls that
        // Cure makes.
        if (effect == 18) {
            c.Conditions[kPoisoned] = 0;
            c.Conditions[kDiseased] = 0;
        }
    }

    if (lifeForce.used) {
        if (lifeForce.source >= 0)
            Service<SoundServices>().VXSPlayWaveObject(kLifeForceSound, party.Member(lifeForce.source).Sex);
        else
            qvcharShowCompanions(party.ActiveCharacter);
    }
    RefreshStats(true, 7);
    Service<RendererMazeExports>().VXVAmbientLightEffect({0.0f, 0.3f, 0.5f}, 0.5f, 0.5f);
    return true;
}

// What differs between the two cures. `condition` and `resistance` are indexes into the
// character's Conditions and Resistances; `low` and `high` bound the percentage chance of each
// try, so no try is certain or hopeless.
struct CureTexts {
    int condition, resistance, low, high;
    const char *nothing, *noEffect, *removed, *reduced;
};
constexpr CureTexts kPoisonCure{kPoisoned,
                                kPoisonResistance,
                                5,
                                75,
                                "There is no Poison to cure!",
                                "The spell had no affect on the poison...",
                                "The poison was removed!",
                                "The poison was not entirely removed, but has been reduced...!"};
constexpr CureTexts kDiseaseCure{kDiseased,
                                 kDiseaseResistance,
                                 2,
                                 65,
                                 "There is no Disease to cure!",
                                 "The spell had no affect on the Disease...",
                                 "The Disease was removed!",
                                 "The Disease was not entirely removed, but has been reduced...!"};

// Cure poison or disease: tries while they succeed and something is left; false when there
// was nothing to cure.
bool Cure(const CureTexts& cure, const SpellRecord& spell, CharacterRecord& c, int spellLevel) {
    float& value = c.Conditions.at(static_cast<std::size_t>(cure.condition));
    // Written as a negation so that zero and negative values both land here; the value is then set
    // to a plain 0.
    if (!(value > 0)) {
        value = 0;
        LogMessage(cure.nothing);
        return false;
    }
    const int resistance = c.Resistances.at(static_cast<std::size_t>(cure.resistance));
    bool success = false;
    for (;;) {
        // For spell level 51 and a level 1 spell, 51 / 255 * 200 is 40, times ln 2 is 27.7, plus
        // 50 rounds to 78. A resistance of 20 adds a fifth and gives 94.
        int base = vb::CInt(spellLevel / 255.0 * 200 * vb::Log(spell.Level + 1.0) + 50);
        if (resistance > 0) base = vb::CInt(resistance / 100.0 * base + base);
        // Each point of the condition costs 10 percent: from a base of 94, a poison of 3 gives 64,
        // then 74 at 2, and at 1 the 84 is cut to 75. The chance thus grows as the cure makes
        // headway.
        const int chance =
            std::clamp(static_cast<int>(vb::CInt(base - value / 5.0 * 50)), cure.low, cure.high);
        // The roll runs from 0 to 99, so a chance of 75 wins on 75 of 100 values. The first failed
        // roll ends the cure, keeping what was already removed.
        if (!(vb::Int(vb::Rnd() * 100) < chance)) break;
        value -= 1;
        success = true;
        if (value == 0) break;
    }
    LogMessage(!success ? cure.noEffect : value == 0 ? cure.removed : cure.reduced);
    return true;
}

// Grants each target a spell resistance but never lowers one. Spell level 10 with a level 3 spell
// gives 20 / ln 10 * 2 * 0.4 = 6.95, plus 25, which rounds to 32.
void Resist(const SpellRecord& spell, int kind, const std::vector<int>& targets, int spellLevel) {
    // At spell level 1 or below the formula would divide by Log(1): such a cast grants the base 25.
    const int value = spellLevel <= 1 ? 25
                                      : vb::CInt(vb::IntMul(2, static_cast<std::int16_t>(spellLevel)) /
                                                     vb::Log(spellLevel) * 2 * (spell.Level / 7.5) +
                                                 25);
    for (const int t : targets) {
        auto& granted = Party().Member(t).SpellResistances.at(static_cast<std::size_t>(kind));
        if (granted >= value) continue;
        // The cap is applied when storing, so the formula may exceed 95 but the character's value
        // does not.
        granted = static_cast<std::int16_t>(std::min(value, 95));
        qvcharGetSpecial(t);
    }
    RefreshResistancePane();
}

void Breathe(const SpellRecord& spell, const std::vector<int>& targets, int spellLevel) {
    auto& party = Party();
    const double w = spell.ExtraPower;
    for (const int t : targets) {
        auto& c = party.Member(t);
        const double g = RulesData().RaceTable.at(static_cast<std::size_t>(c.Race)).Ability[kBreathing];
        // The rounded value only decides whether this cast beats the present one; the unrounded
        // one is stored, with twice ExtraPower as its floor. With w 3, g 1 and spell level 20 the
        // product is 4.49, value is 4, and the stored 4.49 is raised to 6. At spell level 1 the
        // logarithm is 0, so a character who has 0 or more gets nothing.
        const int value = vb::CInt(w * g * (vb::Log(spellLevel) / 2));
        auto& granted = c.SpellAbilities[kBreathing];
        if (!(granted < value)) continue;
        granted = static_cast<float>(w * g * vb::Log(spellLevel) / 2);
        if (granted < 2 * w) granted = static_cast<float>(2 * w);
        qvcharGetSpecial(t);
        auto& breathLeft = party.Member(party.ActiveCharacter).AbilityTimers[kBreathing];
        if (breathLeft > 0) breathLeft = static_cast<float>(w * breathLeft);
    }
    if (DungeonScreen().BreathGaugeVisible())
        DungeonScreen().SetBreathGaugeTag(QVGetBreathingTime(party.ActiveCharacter));
    RefreshResistancePane();
}

// The fetched player answers its caster (message 25); 1 when it moved.
void AnswerFetch(int caster, int result) {
    LinkToServer().Send(msg::SpellReply{std::to_string(caster), result});
}

// Pulled from rock or fetched by the player `caster` (message 24 with code 15). A living
// character moves only inside the dungeon and when its player agrees; a refusal is answered 0.
void Rescue(int caster) {
    auto& party = Party();
    auto& c = party.Member(0);
    const clsUserInfo& u = GameUser(caster);
    // Remembered before anything changes, since it decides twice: a dead character is moved
    // without being asked, and its view is not redrawn.
    const bool dead = c.DeathState > 0;
    if (!dead) {
        // The tests stop at the first failure, so the player sees the question only when both
        // places qualify. A fetch that fails the place tests is refused without a word, and the
        // caster still gets its 0.
        const bool agreed =
            c.MazeLevel > 0 && InsideDungeon(u.LocationX(), u.LocationZ(), u.LocationY()) &&
            AskMessageBox(Q + u.CharName + Q +
                              " wants to fetch you to where that character stands.  Go along?",
                          36, "Fetch") == 6;
        if (!agreed) {
            AnswerFetch(caster, 0);
            return;
        }
    }
    // The user's Y is the depth and becomes the maze level, while X and Z become column and row.
    c.MazeX = u.LocationX();
    c.MazeZ = u.LocationZ();
    c.MazeLevel = u.LocationY();
    // Level 0 has no cell group to look up, so it gets -1.
    c.CellGroup =
        static_cast<std::int16_t>(c.MazeLevel == 0 ? -1 : GetCellGroup(c.MazeX, c.MazeZ, c.MazeLevel));
    if (c.DeathState == kDiedInRock) {
        LogMessage("You have been pulled from rock by " + Q + u.CharName + Q + ".");
    } else {
        LogMessage("You have rescued by " + Q + u.CharName + Q + ".");
        if (c.MazeLevel == 0) qvcharIsDead(0, true);
    }
    if (!dead) {
        // A living character sees where it now stands.
        QVUpdateVXVPosition(c.MazeX, c.MazeLevel, c.MazeZ, c.Facing);
        mazValidateLevel(0);
        QVmazCheckStep(Movement().LastStepLevel, 0);
        mazRefreshView();
    }
    // The new place is sent out before the caster is told that the fetch worked.
    Users().SendPlayerMovement(0, 12);
    AnswerFetch(caster, 1);
}

// A whole number in the Integer range, or false.
bool ParseInteger(const std::string& text, int& out) {
    // Six characters are enough for -32768 and keep strtol far from overflow; 999999 still parses
    // and is then refused by the range test. A plus sign, spaces and a lone minus are refused, and
    // `out` is untouched on failure.
    if (text.empty() || text.size() > 6) return false;
    std::size_t at = text[0] == '-' ? 1 : 0;
    if (at == text.size()) return false;
    for (std::size_t i = at; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max())
        return false;
    out = static_cast<int>(value);
    return true;
}

// Returns false in every case, so a check can report and refuse in one statement.
bool IgnoreRemoteCast(const std::string& why) {
    Multiplayer().ShowGameMessage("Spell from another player ignored: " + why);
    return false;
}

} // namespace

// Guards what another client may cast here. It covers all codes of IsTargetSpell and adds 15, the
// rescue; every code allowed has its branch in qvcharProcessSpell.
bool IsRemoteSpellEffect(int effect) {
    return (effect >= 0 && effect <= 6) || effect == 10 || effect == 15 || effect == 18 ||
           (effect >= 50 && effect <= 60) || effect == 105;
}

// A target of 0 or more is a party index, below -1 a companion of the active character, and -1 the
// active character. False means that the spell ended early, for a refused life force, nothing to
// cure or an exception; an effect that finds nothing to act on otherwise returns true.
bool qvcharProcessSpell(std::int16_t& caster, int target, std::int16_t& spell, std::int16_t& spellLevel,
                        bool wholeParty, bool fromServer) {
    try {
        auto& party = Party();
        const SpellRecord record = SpellAt(spell);
        std::vector<int> targets;
        if (wholeParty) {
            for (int i = 0; i <= party.UpperBound(); ++i)
                targets.push_back(i);
        } else {
            // A companion target puts the active character in the list, which gives Heal its
            // single pass; Heal itself then turns to the companion.
            targets.push_back(target >= 0 ? target : party.ActiveCharacter);
        }
        // Casts from another player carry a caster key of 0 or more; they are announced and aimed
        // at party index 0, this client's own character.
        if (Users().MultiplayerGame() && caster >= 0) {
            target = 0;
            LogMessage(Q + GameUser(caster).CharName + Q + " cast '" + vb::RTrim(record.Name) +
                       "' on you...");
        }
        // Codes from 200 up are the same effects with an offset, so 203 runs as 3.
        const int effect = record.EffectCode >= 200 ? record.EffectCode - 200 : record.EffectCode;
        const int s = spellLevel;
        // The effects on "the target argument's character"; companions have no such state.
        CharacterRecord* single =
            target < -1 ? nullptr : &party.Member(target >= 0 ? target : party.ActiveCharacter);

        switch (effect) {
        case 0:
        case 18:
            if (!Heal(record, effect, target, targets, spellLevel)) return false;
            break;
        case 1:
        case 2:
            if (single != nullptr && !Cure(effect == 1 ? kPoisonCure : kDiseaseCure, record, *single, s))
                return false;
            break;
        case 3:
            for (const int t : targets) {
                auto& c = party.Member(t);
                c.Conditions[kLevitating] = record.ExtraPower;
                c.SpellSpecials[0] = record.ExtraPower;
            }
            // Comes after the loop because the height must follow the levitation values just
            // written.
            QVSetHeightOffset(party.ActiveCharacter);
            break;
        case 4:
            for (const int t : targets) {
                auto& c = party.Member(t);
                c.Conditions[kInvisible] = 1.0f;
                c.SpellSpecials[1] = 1.0f;
            }
            break;
        case 5:
            if (single != nullptr) {
                single->Conditions[kSeeInvisible] = 1.0f;
                single->SpellSpecials[3] = 1.0f;
            }
            break;
        case 6:
            for (const int t : targets) {
                auto& c = party.Member(t);
                // Grows by one for every two spell levels: level 4 and level 5 both give 3, level
                // 6 gives 4.
                const auto value = static_cast<float>(vb::Int(s / 2.0) + 1);
                c.Conditions[kProtected] = value;
                c.SpellSpecials[2] = value;
            }
            break;
        case 10:
            // Someone who is not paralysed is left alone, and the spell still counts as
            // successful.
            if (single != nullptr && single->Conditions[kParalyzed] > 0) {
                const int index = target >= 0 ? target : party.ActiveCharacter;
                monParalyzeCharacter(index, kEndParalysis, 0);
                RefreshStats(false, 12);
            }
            break;
        case 15:
            Rescue(caster);
            break;
        case 105:
            Breathe(record, targets, s);
            break;
        default:
            if (effect >= 50 && effect <= 60) Resist(record, effect - 50, targets, s);
            break;
        }

        // A cast from another client repaints the stats and the party pane here.
        if (fromServer) {
            RefreshStats(true, 50);
            MainPanes().UpdatePartyInfo();
        }
        return true;
    } catch (const std::exception& error) {
        ReportError(
            ErrorReportText(AsRuntimeError(error).description(), "modMainModule2", "qvcharProcessSpell"));
        return false;
    }
}

// Fields are the caster's key, the spell's row and the spell level. The order of checks matters:
// the row must be known to lie inside the table before SpellAt reads it, and the caster must exist
// before qvcharProcessSpell asks for its name or place.
bool ProcessCastSpellMessage(const std::vector<std::string>& fields) {
    int caster = 0, spell = 0;
    if (fields.size() < 3 || !ParseInteger(fields[0], caster) || caster < 0)
        return IgnoreRemoteCast("malformed message");
    // Looks up the parsed number, not the raw text, so a field such as 007 finds the user with key
    // 7.
    if (!HasGameUser(std::to_string(caster)))
        return IgnoreRemoteCast("caster " + fields[0] + " is not in the game");
    const auto& spells = Tables().spells;
    if (!ParseInteger(fields[1], spell) || spell < 0 || spell >= spells.SpellCount)
        return IgnoreRemoteCast("spell " + fields[1] + " is not in the spell table");
    const int code = SpellAt(spell).EffectCode;
    // Takes the offset off in the same way as qvcharProcessSpell, so both judge the same effect
    // code.
    if (!IsRemoteSpellEffect(code >= 200 ? code - 200 : code))
        return IgnoreRemoteCast("spell " + fields[1] + " is not cast on other players");
    const double level = vb::Val(fields[2]);
    std::int16_t casterKey = static_cast<std::int16_t>(caster);
    std::int16_t spellRow = static_cast<std::int16_t>(spell);
    // Held to 1 to 255 before narrowing, so a huge number cannot wrap and the logarithms in the
    // effects get at least 1. A level of 12.7 becomes 12, and text that is not a number reads as 0
    // and becomes 1.
    std::int16_t spellLevel = static_cast<std::int16_t>(level < 1 ? 1 : level > 255 ? 255 : vb::Int(level));
    return qvcharProcessSpell(casterKey, 0, spellRow, spellLevel, false, true);
}

// Only reports the outcome to the player: a first field of 1 is success, and an empty field list
// counts as failure.
void ProcessCastSpellSub(const std::vector<std::string>& fields) {
    const bool success = !fields.empty() && vb::Val(fields[0]) == 1;
    LogMessage(success ? "Spell was successful!" : "Problem casting spell on the character!");
}

} // namespace vx
