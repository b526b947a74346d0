/*
 * Answers whether a character can cast a spell, at what cost and how far it reaches, from guild
 * levels, the spell's record and the party's place in the maze. SpellLevelForGuildLevel turns
 * guild levels into spell levels, on which the cost, the best guild and the level test rest.
 * qvcharCheckCast ties these together and, besides answering, can drop the ordered spell, write a
 * combat message or start a fight. Procedures run under Handled keep their result in a local
 * outside the step and reset it at the start, since an accepted error runs the step again.
 */
#include "client/spells/casting_checks.hpp"

#include <algorithm>
#include <cctype>

#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/error_report.hpp"
#include "client/maze/maze_object_index.hpp"
#include "client/maze/maze_state.hpp"
#include "client/maze/perception.hpp"
#include "client/monsters/group_state.hpp"
#include "client/monsters/monster_lists.hpp"
#include "client/rules/combat_orders.hpp"
#include "client/rules/game_vocabulary.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/spell_record.hpp"
#include "client/rules/table_lookups.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

constexpr const char* kModule = "modMainModule2";
constexpr int kAntiMagic = 5, kExtinguish = 1;
const std::string Q = "\"";

std::string Upper(std::string text) {
    for (auto& ch : text)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return text;
}

int Guilds() {
    // Bounded by the guild table and by the record slots, so the loops over guilds stay within
    // both.
    return std::min(GuildCount(), static_cast<int>(kGuildSlots));
}

CombatAction& OrderOf(int character) {
    return Party().CombatActions.at(static_cast<std::size_t>(character));
}

// Runs a procedure under the common handler: an error the filter accepts runs it again,
// any other is reported with `text` built from its description.
template <class Step, class Text> bool Handled(const char* procedure, Text&& text, Step&& step) {
    return RetryOrReportWith(
        procedure, [&](const vb::RuntimeError& err) { ReportError(text(err.description())); },
        std::forward<Step>(step));
}

void CombatText(const std::string& text) {
    DungeonScreen().AddCombatMessage(text, -1);
}

int PartyGroup() {
    return Party().Member(0).CellGroup;
}

} // namespace

int SpellLevelForGuildLevel(int guildLevel) {
    // Two guild levels make one spell level, and the odd one starts it: 1 and 2 give 1, 3 and 4
    // give 2, 5 and 6 give 3.
    return static_cast<int>(vb::Int(guildLevel / 2.0 + 0.5));
}

int qvcharSpellLevelFor(int character, int spell) {
    const auto& c = Party().Member(character);
    const SpellRecord s = SpellAt(spell);
    int best = 0, result = 0;
    for (int g = 0; g < Guilds(); ++g) {
        const int level = c.Guilds[static_cast<std::size_t>(g)].Level;
        if (s.GuildLevel[static_cast<std::size_t>(g)] <= 0 || level <= 0) continue;
        // The result is a guild index, not a level. The strict comparison keeps the earlier guild:
        // levels 5 and 6 are both spell level 3, so the second does not replace the first.
        if (SpellLevelForGuildLevel(level) > best) {
            best = SpellLevelForGuildLevel(level);
            result = g;
        }
    }
    return result;
}

int qvcharGetSpellPoints(int character, int spell) {
    int cost = 0;
    Handled(
        "qvcharGetSpellPoints",
        [](const std::string& d) { return ErrorReportText(d, kModule, "qvcharGetSpellPoints"); },
        [&] {
            cost = 0;
            if (spell < 0) {
                OrderOf(character).Spell = -1;
                return;
            }
            const auto& c = Party().Member(character);
            const SpellRecord s = SpellAt(spell);
            int floor = -1;
            for (int g = 0; g < Guilds(); ++g) {
                const auto gi = static_cast<std::size_t>(g);
                const int r = s.GuildLevel[gi];
                const int level = c.Guilds[gi].Level;
                if (r <= 0 || level <= 0) continue;
                // From guild level 509 on the divisor stays at 255, so a higher level no longer
                // lowers the cost.
                const int sl = std::clamp(SpellLevelForGuildLevel(level), 1, 255);
                const int gc = vb::CInt(vb::Int(static_cast<double>(r) / sl * s.GuildFactor[gi] * 1.9));
                // A cost of 0 means that no guild has been taken yet. A dearer guild is passed
                // over entirely, so its level does not count towards the floor either.
                if (gc > cost && cost != 0) continue;
                cost = gc;
                if (floor == -1 || r < floor) floor = r;
                // For example, a guild requiring 6 at spell level 4 with factor 2 gives 6 / 4 * 2
                // * 1.9 = 5.7, cut to 5 and raised to the floor of 6. A second one requiring 2 at
                // spell level 2 with factor 3 gives 5, which is cheaper; the floor drops to 2 and
                // the cost ends at 5.
                if (cost < floor) cost = floor;
            }
        });
    return cost;
}

int qvcharSpellKind(int spell) {
    const SpellRecord s = SpellAt(spell);
    int kind = kCombatSpell;
    if (s.Power == 0 || s.Class == kClassHeal || s.Class == kClassZerizaHealing ||
        s.Class == kClassZerizaMovement)
        kind = kNonCombatSpell;
    // Tested last and returned at once, so a movement effect wins over both other kinds.
    if (s.EffectCode == 7 || s.EffectCode == 10) return kMovementSpell;
    return kind;
}

bool qvcharCheckCast(int character, int spell, int quiet, bool fromItem) {
    bool allowed = false;
    Handled(
        "qvcharCheckCast",
        [](const std::string& d) {
            std::string text = ErrorReportText(d, kModule, "qvcharCheckCast");
            text.back() = '.';
            return text;
        },
        [&] {
            allowed = false;
            if (spell >= kItemSpellOffset) spell -= kItemSpellOffset;
            auto& c = Party().Member(character);
            const SpellRecord s = SpellAt(spell);
            const std::string name = vb::RTrim(c.Name);
            const bool selected = character == Party().ShownCharacter;
            const std::string spellName = Q + s.Name + Q;
            // A refusal of the character's own ability: the ordered spell is dropped.
            const auto refuse = [&](const std::string& own, const std::string& other, bool clearItem) {
                // allowed is still false here, so after a refusal the step only has to return. A
                // quiet check leaves the order as it was.
                if (quiet != 0) return;
                CombatText(selected ? own : other);
                OrderOf(character).Spell = -1;
                if (clearItem) OrderOf(character).ItemSlot = -1;
            };
            // The tests go from the character's ability to its surroundings, and the first that
            // fails decides the message. Spells from items skip this first half.
            if (!fromItem) {
                bool knows = false;
                for (int g = 0; g < Guilds() && !knows; ++g)
                    knows = c.Guilds[static_cast<std::size_t>(g)].Level >= 1 &&
                            s.GuildLevel[static_cast<std::size_t>(g)] > 0;
                if (!knows) {
                    refuse("You do not know " + spellName + ".",
                           Q + name + Q + " does not know " + spellName + ".", false);
                    return;
                }
                bool levelOk = false;
                for (int g = 0; g < Guilds() && !levelOk; ++g) {
                    const int level = c.Guilds[static_cast<std::size_t>(g)].Level;
                    const int needed = s.GuildLevel[static_cast<std::size_t>(g)];
                    // Level and requirement must meet in the same guild. A requirement of 3 asks
                    // for guild level 5, since 5 / 2 + 0.5 = 3; level 4 gives only 2.
                    levelOk = level > 0 && needed >= 1 && SpellLevelForGuildLevel(level) >= needed;
                }
                if (!levelOk) {
                    refuse("Spell Level too low to cast " + spellName + "!",
                           Q + name + Q + ", your Spell Level is too low to cast " + spellName + "!", false);
                    return;
                }
                for (std::size_t st = 0; st < 6; ++st) {
                    if (c.Attributes[st] + c.AttributeModifiers[st] >= s.StatRequirement[st]) continue;
                    const std::string stat(StatNames[st]);
                    refuse("Your " + stat + " is too low to cast " + spellName + "!",
                           name + "s " + stat + " is too low to cast " + spellName + "!", false);
                    return;
                }
                // A quiet check of a spell not from an item ends here, before the cost, the
                // monsters and the cell are looked at, so its answer does not cover them.
                if (quiet != 0) {
                    allowed = true;
                    return;
                }
                if (c.SpellPoints < qvcharGetSpellPoints(character, spell)) {
                    refuse("Not enough spell points to cast " + spellName + "!",
                           name + " doesn't have enough spell points to cast " + spellName + "!", false);
                    return;
                }
            }
            const int group = PartyGroup();
            const int kind = qvcharSpellKind(spell);
            const int monsters = monNumMonsters(group);
            // The count is tested first so that slot 0 is read only when the group has monsters.
            // Only a Hostile of exactly 1 bars the spell, while the test further down takes every
            // nonzero value as engaged.
            if (monsters > 0 && GroupSlot(group, 0).Hostile == 1 && kind == kNonCombatSpell) {
                refuse(spellName + " is a Non-Combat Spell!",
                       spellName + " is a Non-Combat Spell, " + name + ".", true);
                return;
            }
            const auto& leader = Party().Member(0);
            // An index of 0 or more means that the cell has the modifier. The cell is that of
            // member 0, whoever casts.
            if (CellModifierOfKind(kAntiMagic, leader.MazeX, leader.MazeZ, leader.MazeLevel) >= 0 ||
                CellModifierOfKind(kExtinguish, leader.MazeX, leader.MazeZ, leader.MazeLevel) >= 0) {
                if (quiet != 0) return;
                CombatText("Cannot cast spell!  Anti-Magic area!");
                QVmazPerceiveSquare(kAntiMagic, -1);
                SetCombatState(character, -1);
                return;
            }
            if (kind != kNonCombatSpell) {
                if (monsters < 1) {
                    if (kind == kCombatSpell) {
                        refuse(spellName + " is a Combat Spell!", spellName + " is a Combat Spell!", true);
                        return;
                    }
                } else {
                    const bool engaged = GroupSlot(group, 0).Hostile != 0;
                    // Against a group at peace a spell of level 7 may still be cast and one of
                    // level 8 not, unless it is a charm.
                    if (s.Level > 7 && !engaged && s.Class != kClassCharm) {
                        const std::string text =
                            spellName + " Takes too long to throw when peaced, " + name + ".";
                        refuse(text, text, true);
                        return;
                    }
                    if (!engaged) {
                        // Casting at a peaceful group, charms included, turns it hostile and loads
                        // the fight.
                        GroupSlot(group, 0).Hostile = 1;
                        qvmulLoadFight(group, -1);
                    }
                    monShowMonsters(c.CellGroup);
                }
            }
            monShowCursor();
            allowed = true;
        });
    return allowed;
}

int qvcharFindSpell(const std::string& typed) {
    const std::string wanted = Upper(typed);
    int count = 0, result = -1;
    for (int i = 0; i < SpellCount(); ++i) {
        const std::string name = Upper(SpellRow(i).Name);
        if (name.size() < wanted.size() || name.compare(0, wanted.size(), wanted) != 0) continue;
        // An exact match is returned even after other names began with the text: with Fire and
        // Fire Bolt in the table, typing fire finds Fire.
        if (name == wanted) return i;
        ++count;
        result = i;
    }
    if (count == 0) {
        LogMessage("Spell not found!");
        return -1;
    }
    if (count >= 2) {
        LogMessage("Spell name is ambiguous!");
        return -1;
    }
    return result;
}

bool qvcharGetSpellModifiers(int spell, int spellLevel, SpellReach& reach) {
    bool result = false;
    Handled(
        "qvcharGetSpellModifiers",
        [](const std::string& d) {
            return "Error '" + d + "' occurred in MAINMOD2:qvcharGetSpellModifiers!";
        },
        [&] {
            result = false;
            const SpellRecord s = SpellAt(spell);
            const double p = spellLevel;
            if (s.EffectCode == 7) {
                reach.Down = vb::IntMul(vb::IntAdd(vb::CInt(p / 100), 1), 2);
                // The division is done in doubles before rounding, so level 60 gives 60 / 50 * 5 =
                // 6, doubled to 12, and the reach does not wait for full steps of 50 levels.
                reach.Right = reach.Forward = vb::IntMul(vb::CInt(p / 50 * 5), 2);
                result = true;
            } else if (s.EffectCode == 8) {
                reach.Right = reach.Forward = vb::IntMul(vb::CInt(p / 15 * 5), 2);
                reach.Down = 0;
                result = true;
            }
            const int levelNumber = Party().Member(0).MazeLevel;
            const auto& dungeon = Maze().dungeon;
            if (levelNumber < 0 || levelNumber >= static_cast<int>(dungeon.levels.size()))
                vb::Raise(vb::ErrSubscript);
            const auto& level = dungeon.levels[static_cast<std::size_t>(levelNumber)];
            const auto clip = [](std::int16_t& v, int limit) {
                // Limits the distance and keeps the direction: with 30 columns, 40 becomes 30 and
                // -40 becomes -30.
                v = static_cast<std::int16_t>(std::clamp<int>(v, -std::abs(limit), std::abs(limit)));
            };
            clip(reach.Right, level.columns);
            clip(reach.Forward, level.rows);
            clip(reach.Down, dungeon.header.levelCount);
        });
    return result;
}

} // namespace vx
