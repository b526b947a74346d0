/*
 * Moves the party by spell, or tests a square ahead for rock. qvcharCastSpell2 is the entry: it
 * logs the cast, lets a movement-class spell take its strength through DrawLifeForce, then picks
 * the effect by the record's effect code. For that draw LifeForceSourceFromAnswer turns the
 * player's answer into a source and LifeForceFor works out the price. Each effect reports in two
 * ways: the returned bool says whether the cast goes on, and `announced` is set separately. Portal
 * and DetectRock write the shared party and dungeon records directly.
 */
#include "client/spells/movement_spells.hpp"
#include "client/foundation/renderer_maze_exports.hpp"
#include "client/rules/game_users.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "client/foundation/error_report.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/renderer_bridge.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/maze/cell_entry.hpp"
#include "client/maze/dungeon_file.hpp"
#include "client/maze/maze_object_index.hpp"
#include "client/maze/maze_state.hpp"
#include "client/maze/maze_view.hpp"
#include "client/maze/movement_common.hpp"
#include "client/maze/movement_state.hpp"
#include "client/maze/party_in_view.hpp"
#include "client/maze/perception.hpp"
#include "client/presentation/sound_setup.hpp"
#include "client/rules/abilities.hpp"
#include "client/rules/carried_characters.hpp"
#include "client/rules/companions.hpp"
#include "client/rules/death.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/spell_record.hpp"
#include "client/spells/casting_checks.hpp"
#include "client/spells/teleport_moves.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

constexpr int kNoTeleport = 9; // the anti-teleport cell modifier kind
const std::string Q = "\"";

bool PartyCellHasNoTeleport() {
    return QVCheckForModifier(kNoTeleport, Movement().PartyCellModifiers) >= 0;
}

// A hit value after a drain, rounded halves to even and held to the Integer range.
std::int16_t Drained(int hits, int drain) {
    // The source pays half the drain: 10 hits and a drain of 5 give 7.5, stored as 8, while 9 hits
    // give 6.5, stored as 6. Clamping comes first so that the conversion stays within the Integer
    // range.
    return vb::CInt(std::clamp(hits - drain / 2.0, -32768.0, 32767.0));
}

// False when the source refused (the cast ends).
bool DrawLifeForce(int character, int spell, const SpellRecord& record, int power) {
    const std::string answer =
        InteractPrompt("Cast " + Q + record.Name + Q, "Use whose Life Force?", "", "SPELLHEAL");
    const LifeForceDrain d = LifeForceFor(spell, power, vb::Rnd());
    // A cancelled prompt ends the cast without a word.
    if (answer == "-1") return false;
    int source = -1;
    // After this check source is 0 or more for a party member or below -1 for a companion; -1 has
    // been refused.
    if (!LifeForceSourceFromAnswer(character, answer, source)) return false;
    auto& party = Party();
    if (source < -1) {
        const int k = std::abs(source + 10);
        auto& companion = party.Member(character).Companions.at(static_cast<std::size_t>(k));
        // The test uses the unrounded rest: 3 hits against a drain of 5 leave 0.5, so the
        // companion dies. The spell still has its strength then, and the cast goes on.
        if (companion.Hits - d.drain / 2.0 >= 1) {
            companion.Hits = Drained(companion.Hits, d.drain);
            qvcharShowCompanions(character);
        } else {
            LogMessage("You just killed " + qvcharGetCompName(character, k) + "!");
            companion.Hits = 0;
            musPlayMonsterHurtSound(companion.MonsterType);
            qvcharGetCarry(character);
            qvcharShowCompanions(character);
        }
        return true;
    }
    auto& member = party.Member(source);
    // A character may drop to exactly 0 but not below: 3 hits pay a drain of 6, while a drain of 7
    // would leave -0.5 and refuses the cast with no hits taken.
    if (member.Hits - d.drain / 2.0 >= 0) {
        member.Hits = Drained(member.Hits, d.drain);
        MainPanes().RefreshStats(false, 7);
        return true;
    }
    if (source == character)
        LogMessage("You don't have the strength to cast the spell...");
    else
        LogMessage(Q + vb::RTrim(member.Name) + Q + " doesn't have the strength to serve as a source...");
    return false;
}

bool TeleportOrDisplace(const SpellRecord& record, int spell, int power, bool& announced) {
    if (PartyCellHasNoTeleport()) {
        QVmazPerceiveSquare(kNoTeleport, -1);
        LogMessage("Anti-Teleport area!");
        return false;
    }
    SpellReach reach;
    qvcharGetSpellModifiers(spell, power, reach);
    const bool teleport = record.EffectCode == 7;
    const std::string question =
        teleport ? "Enter coords as follows (using +/-) -- Right, Fwds, Down (ie +3,-2,-1 with a max of " +
                       std::to_string(reach.Right) + "," + std::to_string(reach.Forward) + "," +
                       std::to_string(reach.Down) + ")."
                 : "Enter coords as follows (using +/-) -- Right, Forwards (ie +3,-2, with a max of " +
                       std::to_string(reach.Right) + "," + std::to_string(reach.Forward) + ").";
    const std::string kind = teleport ? "TELEPORT" : "DISPLACEMENT";
    const std::string answer = InteractPrompt("Cast " + Q + record.Name + Q, question, "", kind);
    if (answer == "-1") return false;
    const std::int16_t result = qvcharTeleport(kind, answer, reach);
    if (result == kTeleportNothing) return false;
    // When the move killed the party, no cast sound is played and `announced` stays as it was, but
    // the cast still counts as done and a connected game still gets the leader's place.
    if (result != kTeleportPartyDied) {
        qvPlaySpellCast(spell);
        announced = true;
    }
    if (Users().ClientConnected()) SendLeaderTeleport();
    return true;
}

// Puts the leader's record on the next square first and checks that square afterwards, so a
// refusal has to call putBack; death in rock keeps the new position. An anti-teleport area at
// either end returns false, a solid object on the far side returns true.
bool Portal(bool& announced) {
    if (PartyCellHasNoTeleport()) {
        LogMessage("Anti-Teleport area!");
        QVmazPerceiveSquare(kNoTeleport, -1);
        return false;
    }
    auto& leader = Party().Member(0);
    const int savedColumn = leader.MazeX, savedRow = leader.MazeZ, level = leader.MazeLevel;
    const auto& here = LevelAt(level);
    int column = savedColumn, row = savedRow;
    switch (leader.Facing) {
    case 1:
        ++row;
        break;
    case 2:
        ++column;
        break;
    case 3:
        --row;
        break;
    case 4:
        --column;
        break;
    default:
        break;
    }
    // The level joins at its edges: on 30 columns a step east from 30 gives 31 and becomes 1, a
    // step west from 1 gives 0 and becomes 30.
    if (column > here.columns) column = 1;
    if (column < 1) column = here.columns;
    if (row > here.rows) row = 1;
    if (row < 1) row = here.rows;
    leader.MazeX = Int16(column);
    leader.MazeZ = Int16(row);
    if (Users().MultiplayerGame()) SendLeaderTeleport();

    const auto putBack = [&] {
        leader.MazeX = Int16(savedColumn);
        leader.MazeZ = Int16(savedRow);
    };
    DungeonCell& cell = CellAt(column, row, level);
    if (cell.rock != 0) {
        leader.CellGroup = -1;
        PartyDeath(kDeathRock);
        LogMessage("You walked into solid rock!");
        cell.words[WordState] = 3;
        announced = true;
        return true;
    }
    std::vector<CellModifier> modifiers;
    std::vector<std::int32_t> ids;
    const std::int16_t cellNumber = QVCurrentPosition(Int16(column), Int16(row), Int16(level));
    GetModifiers(Int16(level), modifiers, ids, cellNumber);
    if (QVCheckForModifier(kNoTeleport, modifiers) >= 0) {
        LogMessage("Destination is Anti-Teleport area!");
        putBack();
        announced = true;
        return false;
    }
    if (QVGetBlockingObjects(Int16(level), cellNumber) != 0) {
        LogMessage("As the portal opens, you see a solid object on the other side that prevents you from "
                   "stepping through!");
        putBack();
        announced = true;
        return true;
    }
    // A step from column 30 of 30 to 1, or back, crossed an edge. The renderer gets such a jump as
    // a full position and an ordinary step as a move of 1.
    const bool wrapped = (savedColumn == here.columns && column == 1) ||
                         (savedColumn == 1 && column == here.columns) ||
                         (savedRow == here.rows && row == 1) || (savedRow == 1 && row == here.rows);
    if (wrapped)
        QVUpdateVXVPosition(column, level, row, leader.Facing);
    else
        Service<RendererMazeExports>().VXVMovePlayer(1);
    QVmazCheckStep(level, 0);
    mazRefreshView();
    announced = true;
    return true;
}

// Corrects once, which is enough for DetectRock's two squares on levels at least two wide: with a
// count of 30, 32 becomes 2, 0 becomes 30 and -1 becomes 29.
int WrapAhead(int value, int count) {
    if (value > count) return value - count;
    if (value < 1) return count - std::abs(value);
    return value;
}

// The square is counted from the caster's own position and facing, but the level is the party
// leader's. The cast completes whatever is found.
bool DetectRock(int character, int effect, bool& announced) {
    const int d = effect == 11 ? 1 : 2;
    const auto& caster = Party().Member(character);
    int column = caster.MazeX, row = caster.MazeZ;
    switch (caster.Facing) {
    case 1:
        row += d;
        break;
    case 2:
        column += d;
        break;
    case 3:
        row -= d;
        break;
    case 4:
        column -= d;
        break;
    default:
        column = row = 0;
        break;
    }
    const int level = Party().Member(0).MazeLevel;
    const auto& here = LevelAt(level);
    column = WrapAhead(column, here.columns);
    row = WrapAhead(row, here.rows);
    DungeonCell& cell = CellAt(column, row, level);
    if (cell.rock != 0) {
        LogMessage("The square is Rock.");
        // With either disorientation value set, the caster still hears the answer, but the rock
        // square is neither marked nor passed to the renderer.
        if (caster.Disoriented[0] == 0 && caster.Disoriented[1] == 0) {
            cell.words[WordState] = 3;
            // Maze coordinates count from 1; this call takes them from 0, in the order column,
            // level, row.
            Service<RendererBridge>().UpdateCellGroup({column - 1, level - 1, row - 1}, 3);
        }
    } else {
        cell.words[WordState] = 3;
        LogMessage("The square is not Rock.");
    }
    announced = true;
    return true;
}

} // namespace

// With Power 10, ExtraPower 5, power 20 and r 0.5, lg is 1, cost is 20 + 10 = 30, relief is
// Int(29.9525 * 0.25) + 1 = 8 and drain is 22. DrawLifeForce then takes half of that, 11 hits.
LifeForceDrain LifeForceFor(int spell, int power, float r) {
    const SpellRecord record = SpellAt(spell);
    const double p = std::max(power, 1);
    // Rounded, not cut off: power 31 gives 1.49 and so 1, power 32 gives 1.51 and so 2, which adds
    // one more Power to the cost.
    const int lg = vb::CInt(std::log10(p));
    LifeForceDrain d;
    d.cost = static_cast<float>(record.Power * (1.0 + lg) + vb::Int(p / 10 * record.ExtraPower));
    d.relief = static_cast<int>(vb::Int((d.cost - (p - 1) / (p * p)) * r / 2)) + 1;
    d.drain = static_cast<int>(vb::Int(d.cost - d.relief));
    return d;
}

// `source` is written before it is checked, so it may be used only when the result is true. A
// source of -1 returns false without a message.
bool LifeForceSourceFromAnswer(int character, const std::string& answer, int& source) {
    if (!QVCheckForLocalCharacer(answer)) {
        LogMessage(
            "You cannot drain the life-force of another player in multiplayer mode!  Choose a companion!");
        return false;
    }
    // The key of a known user gives that user's party index. Anything else is read as a number, so
    // -12 stays -12 and names companion slot 2.
    source = HasGameUser(answer) ? GameUser(answer).CIIndex : vb::CInt(vb::Val(answer));
    if (source == -1) return false;
    if (source < -1 &&
        Party().Member(character).Companions.at(static_cast<std::size_t>(std::abs(source + 10))).Hits < 1) {
        LogMessage("Companion is Dead!");
        return false;
    }
    return true;
}

bool qvcharCastSpell2(int character, int spell, std::int16_t& spellLevel, std::int16_t& /*caster*/,
                      bool /*fromItem*/, bool& announced) {
    // Changes only once an effect has returned, so an exception in a prompt, a move or the
    // life-force draw leaves it false and the cast ends.
    bool result = false;
    try {
        const int power = spellLevel >= 1 ? spellLevel : GetBestSpellGuildLevel(character, spell);
        const SpellRecord record = SpellAt(spell);
        LogMessage(Q + record.Name + Q + " thrown.");
        if (record.Class == kClassZerizaMovement && !DrawLifeForce(character, spell, record, power))
            return false;
        switch (record.EffectCode) {
        case 7:
        case 8:
            result = TeleportOrDisplace(record, spell, power, announced);
            break;
        case 9:
            result = Portal(announced);
            break;
        case 11:
        case 38:
            result = DetectRock(character, record.EffectCode, announced);
            break;
        default:
            result = true;
            break;
        }
    } catch (const std::exception& error) {
        // Reported once: running a prompt or a move again would repeat what the player saw.
        ReportError(
            ErrorReportText(AsRuntimeError(error).description(), "modMainModule2", "qvcharCastSpell2"));
    }
    return result;
}

} // namespace vx
