/*
 * Carries out the non-combat spells on the party's position, on other characters and on the chest
 * of a group. RunLocationSpell picks the handler by cast.effect, and the handlers work directly on
 * the shared party, maze, user and treasure state. A handler that returns true has first set
 * either cast.announced, after showing its own message, or cast.target to -1. In a multiplayer
 * game, fetching a character and unlocking a chest also send a message to the server.
 */
#include "client/spells/location_spells.hpp"

#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/renderer_maze_exports.hpp"
#include "client/foundation/sound_services.hpp"
#include "client/maze/cell_entry.hpp"
#include "client/maze/party_in_view.hpp"
#include "client/maze/perception.hpp"
#include "client/rules/party_windows.hpp"
#include "client/spells/teleport_moves.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "client/foundation/client_hooks.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/maze/dungeon_file.hpp"
#include "client/maze/maze_state.hpp"
#include "client/maze/maze_view.hpp"
#include "client/maze/movement_state.hpp"
#include "client/monsters/chest_opening.hpp"
#include "client/monsters/chest_panel.hpp"
#include "client/monsters/group_state.hpp"
#include "client/protocol/client_messages.hpp"
#include "client/rules/active_character.hpp"
#include "client/rules/game_time.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/game_vocabulary.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/spell_record.hpp"
#include "client/rules/stored_characters.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

const std::string Q = "\"";

constexpr int kPortalSound = 52;
constexpr int kOpenChestSound = 43;
constexpr int kPortalAgeDays = 30;

std::string SpellName(const SpellCast& cast) {
    return Q + vb::RTrim(SpellAt(cast.spell).Name) + Q;
}

// The answer comes back as text. The callers read the number -1 as no choice and use anything else
// as a user key.
std::string Prompt(const SpellCast& cast, const std::string& question, const std::string& tag) {
    const std::string title = "Cast " + SpellName(cast);
    return Dialogs().InteractPrompt(title, question, "", tag);
}

void ShowDungeonMessage(const std::string& text) {
    MainPanes().ShowDungeonMessage(text);
}

CharacterRecord& Caster(const SpellCast& cast) {
    return Party().Member(cast.character);
}

std::string UserKeyOf(const CharacterRecord& c) {
    return std::to_string(c.UserKey);
}

// Whether a character on `level` can be reached from the party: the same level, or beyond
// the last level while the party stands on the last one.
bool WithinReach(int level) {
    // Member 0 stands for the whole party. In a dungeon of 10 levels, a party on level 10 reaches
    // level 10 and anything numbered above it, while a party on level 9 reaches level 9 only.
    const int partyLevel = Party().Member(0).MazeLevel;
    const int levels = Maze().dungeon.header.levelCount;
    return level == partyLevel || (level > levels && partyLevel == levels);
}

// The line that tells where `u` is, seen from the caster facing its way.
std::string LocateLine(const CharacterRecord& caster, const clsUserInfo& u) {
    const std::string name = Q + u.Name + Q;
    // Positive when the other character is deeper, negative when it is above the caster.
    const int down = u.LocationY() - caster.MazeLevel;
    int right = 0, forward = 0;
    std::string joint = ", and down ";
    // Turns the map offset into the caster's own right and forward. Forward is +Z for facing 1, +X
    // for 2, -Z for 3 and -X for 4. With the caster at X 5, Z 5 and the target at X 7, Z 9, facing
    // 1 gives right 2, forward 4, and facing 2 gives right -4, forward 2. Negative numbers mean
    // left and behind.
    switch (caster.Facing) {
    case 1:
        right = u.LocationX() - caster.MazeX;
        forward = u.LocationZ() - caster.MazeZ;
        joint = ",  and down ";
        break;
    case 2:
        right = caster.MazeZ - u.LocationZ();
        forward = u.LocationX() - caster.MazeX;
        break;
    case 3:
        right = caster.MazeX - u.LocationX();
        forward = caster.MazeZ - u.LocationZ();
        break;
    case 4:
        right = u.LocationZ() - caster.MazeZ;
        forward = caster.MazeX - u.LocationX();
        break;
    default:
        return {};
    }
    return name + " is right " + std::to_string(right) + ", forward " + std::to_string(forward) + joint +
           std::to_string(down) + ".";
}

} // namespace

bool IsLocationSpell(int effect) {
    return (effect >= 12 && effect <= 17) || effect == 30 || effect == 31 || effect == 37 || effect == 39;
}

bool RunLocationSpell(SpellCast& cast) {
    switch (cast.effect) {
    case 12:
        return CastDetectDepth(cast);
    case 13:
        return CastDetermineFacing(cast);
    case 14:
        return CastLocateCharacter(cast);
    case 15:
        return CastFetchCharacter(cast);
    case 16:
        return CastSetPortal(cast);
    case 17:
        return CastReturnToPortal(cast);
    case 39:
        return CastMapSurroundings(cast);
    // Codes 30, 31 and 37 end up here, but so would any unknown code, so callers have to test with
    // IsLocationSpell first.
    default:
        return CastChestSpell(cast);
    }
}

bool CastDetectDepth(SpellCast& cast) {
    ShowDungeonMessage("You are on level " + std::to_string(Caster(cast).MazeLevel) + ".");
    // The level shown is the caster's, but the mark is cleared on member 0. That has to come
    // before CopyPartyFields and the new look around, so that both work with the cleared mark.
    Party().Member(0).Disoriented[0] = 0;
    CopyPartyFields(false);
    QVmazLookAround();
    cast.announced = true;
    return true;
}

bool CastDetermineFacing(SpellCast& cast) {
    const int facing = Caster(cast).Facing;
    // Facing counts from 1 and the names from 0. A facing of 0 would wrap to a huge index, which
    // `at` rejects with an exception.
    ShowDungeonMessage("You are facing " +
                       std::string(DirectionNames.at(static_cast<std::size_t>(facing - 1))) + ".");
    auto& leader = Party().Member(0);
    leader.Disoriented[2] = 0;
    const std::string key = UserKeyOf(leader);
    // The leader's user entry is cleared along with the character record, provided there is such
    // an entry.
    if (HasGameUser(key)) GameUser(key).Automap[2] = 0;
    CopyPartyFields(false);
    QVmazLookAround();
    cast.announced = true;
    return true;
}

bool CastLocateCharacter(SpellCast& cast) {
    const std::string answer = Prompt(cast, "Locate Who?", "LOCATE");
    // A cancelled prompt or an unknown key ends the cast unpaid.
    if (vb::Val(answer) == -1 || !HasGameUser(answer)) return false;
    const clsUserInfo& u = GameUser(answer);
    const auto& caster = Caster(cast);
    const clsUserInfo& own = GameUser(UserKeyOf(caster));
    std::string line;
    // Distance is tested before the city, which is level 0. From level 5 a character in the city
    // is "too far away", from level 3 it is "in the city".
    if (std::abs(own.LocationY() - u.LocationY()) > 3)
        line = Q + u.Name + Q + " is too far away to locate.";
    else if (u.LocationY() == 0)
        line = Q + u.Name + Q + " is in the city.";
    else
        line = LocateLine(caster, u);
    ShowDungeonMessage(line);
    cast.announced = true;
    return true;
}

// Only a cancelled prompt returns false. A missing character, one out of reach and a failed read
// or write each show a message and still count as a completed cast.
bool CastFetchCharacter(SpellCast& cast) {
    const std::string answer = Prompt(cast, "Fetch Who?", "FETCH");
    if (vb::Val(answer) == -1) return false;
    const auto& party = Party().Member(0);
    if (!HasGameUser(answer)) {
        ShowDungeonMessage("Character doesn't exist anymore!");
    } else if (Users().MultiplayerGame()) {
        // In a multiplayer game nothing is moved here: the request goes to the server and the
        // stored character is left untouched.
        if (WithinReach(GameUser(answer).LocationY()))
            LinkToServer().Send(msg::CastSpellRequest{answer, cast.spell, -1, {}});
        else
            ShowDungeonMessage("Character is out of reach!  You must either be on the same level as target "
                               "character, or as close as possible!");
    } else {
        clsUserInfo& u = GameUser(answer);
        // Single player: the stored record is read, moved to member 0's cell and written back. A
        // nonzero result from reading or writing means failure.
        CharacterRecord fetched;
        if (QVReadCharacter(u.SaveIndex, fetched) != 0) {
            // A record that cannot be read is never written back over the stored one.
            ShowDungeonMessage("Character doesn't exist anymore!");
        } else if (!WithinReach(fetched.MazeLevel)) {
            ShowDungeonMessage(Q + u.Name + Q + " is not within reach from here!");
        } else {
            fetched.MazeLevel = party.MazeLevel;
            fetched.MazeX = party.MazeX;
            fetched.MazeZ = party.MazeZ;
            fetched.CellGroup = static_cast<std::int16_t>(cast.group);
            if (QVWriteCharacter(u.SaveIndex, fetched) != 0) {
                ShowDungeonMessage("Fetch of " + Q + u.Name + Q + " failed!");
            } else {
                // The user entry changes only after the record has been written, so a failed write
                // leaves both as they were. The figure is deleted and created again last, once the
                // entry holds the new place.
                u.SetGroup(static_cast<std::int16_t>(cast.group));
                u.SetLocationX(party.MazeX);
                u.SetLocationY(party.MazeLevel);
                u.SetLocationZ(party.MazeZ);
                Users().DeletePlayerObject(answer);
                Users().CreatePlayerObject(answer);
                ShowDungeonMessage("Fetch of " + Q + u.Name + Q + " was successful!");
            }
        }
    }
    QVmazLookAround();
    cast.announced = true;
    return true;
}

bool CastSetPortal(SpellCast& cast) {
    auto& caster = Caster(cast);
    // Kept on the caster's own record, so each character has its own portal, and a new cast
    // replaces the old point. The order is X, Z, level.
    caster.SavedPosition = MazePosition{caster.MazeX, caster.MazeZ, caster.MazeLevel};
    cast.target = -1;
    return true;
}

bool CastReturnToPortal(SpellCast& cast) {
    auto& caster = Caster(cast);
    const MazePosition portal = caster.SavedPosition;
    // Maze squares count from 1, so a 0 in X or Z means that no portal has been set.
    if (portal.X == 0 || portal.Z == 0) {
        ShowDungeonMessage(Q + "Establish Mystic Portal" + Q + " has not been cast!");
        return false;
    }
    // The portal is the caster's, but member 0 is the one moved. Its fields are written first
    // because the view update below reads the new position from them.
    auto& leader = Party().Member(0);
    leader.MazeX = portal.X;
    leader.MazeZ = portal.Z;
    leader.MazeLevel = portal.Level;
    Service<RendererMazeExports>().VXVAction(1, 1);
    QVUpdateVXVPosition(leader.MazeX, leader.MazeLevel, leader.MazeZ, leader.Facing);
    mazValidateLevel(0);
    QVmazCheckStep(Movement().LastStepLevel, 0);
    mazRefreshView();
    Service<SoundServices>().VXSPlayWave(kPortalSound);
    // The ageing falls on the caster alone, not on the leader who was moved.
    qvcharAddAge(true, cast.character, kPortalAgeDays, 0);
    cast.target = -1;
    if (Users().MultiplayerGame()) SendLeaderTeleport();
    return true;
}

bool CastMapSurroundings(SpellCast& cast) {
    const auto& caster = Caster(cast);
    // A mark of -1 means lost; either of the first two is enough to refuse the spell unpaid.
    if (caster.Disoriented[0] == -1 || caster.Disoriented[1] == -1) {
        ShowDungeonMessage("You cannot cast this spell when lost!");
        return false;
    }
    // Cast level 100 gives Int(1.18) + 1 = 2 and level 255 gives 4. The loops add one more square
    // on each side, so these map 7 by 7 and 11 by 11 squares.
    const int radius = static_cast<int>(vb::Int(cast.level / 255.0 * 3)) + 1;
    const int level = Party().Member(0).MazeLevel;
    auto& dungeon = Maze().dungeon;
    // Levels are indexed from 1 here, so level 0 is refused even though the vector has an element
    // there.
    if (level < 1 || static_cast<std::size_t>(level) >= dungeon.levels.size()) vb::Raise(vb::ErrSubscript);
    const int columns = dungeon.levels[static_cast<std::size_t>(level)].columns;
    const int rows = dungeon.levels[static_cast<std::size_t>(level)].rows;
    // On a level 20 columns wide, i = 22 becomes column 2, 0 becomes 20 and -1 becomes 19. Only
    // one width is added or taken off, so with 3 columns i = 7 becomes 4 and is skipped.
    for (int i = caster.MazeX - radius - 1; i <= caster.MazeX + radius + 1; ++i) {
        for (int j = caster.MazeZ - radius - 1; j <= caster.MazeZ + radius + 1; ++j) {
            // The maze wraps at its edges.
            const int x = i > columns ? i - columns : i < 1 ? columns + i : i;
            const int y = j > rows ? j - rows : j < 1 ? rows + j : j;
            // A level narrower than the square would still leave it: such cells are skipped.
            if (x < 1 || x > columns || y < 1 || y > rows) continue;
            const auto at = static_cast<std::size_t>(QVCurrentDataPosition(static_cast<std::int16_t>(x),
                                                                           static_cast<std::int16_t>(y),
                                                                           static_cast<std::int16_t>(level)));
            auto& cell = dungeon.cells.at(at);
            // The mark goes into the maze data, then the renderer is told about the same cell. It
            // counts from 0 and takes the level as the middle coordinate.
            cell.words[6] = 1;
            Service<RendererMazeExports>().VXVSetCellMisc(vxv::Point3i{x - 1, level - 1, y - 1},
                                                          cell.words[7], 3);
        }
    }
    cast.target = -1;
    return true;
}

// Power minus difficulty around a base of 50. For spell level 20, class level 1, monster level 10
// and byte 20, power is 29.2 and difficulty 47 (12 for effect 30). Effect 37 gives 29 - 47 + 50 =
// 32, effect 30 gives 29 - 12 + 50 = 67, and effect 31, with its power halved to 14.6, gives 15 -
// 47 + 50 = 18.
int ChestSpellChance(int effect, int spellLevel, int spellClassLevel, int monsterLevel, int monsterByte) {
    const int factor = effect == 30 ? 25 : 100;
    // The + 1.0 keeps the logarithm defined for monster level 0, where the difficulty comes out as
    // 0.
    const int difficulty = vb::CLng(vb::Int(monsterLevel / 2.0 + 0.5) / 255 * factor * (monsterByte / 2.0) *
                                    vb::Log(monsterLevel + 1.0));
    double power = spellLevel / 255.0 * 100 * spellClassLevel *
                   vb::Log(vb::IntMul(2, static_cast<std::int16_t>(spellLevel)) + 1.5);
    if (effect == 31) power /= 2;
    const int floor = effect == 30 ? 5 : 1;
    // The caller's roll must lie below the result: 95 succeeds on 1 to 94, the floor of 5 on 1 to
    // 4, and the floor of 1 on no roll at all.
    return std::clamp(vb::CLng(power) - difficulty + 50, floor, 95);
}

// Works in three steps: the conditions of the effect, which can refuse the cast unpaid, then one
// roll shared by all effects, then the effect itself.
bool CastChestSpell(SpellCast& cast) {
    auto& chest = GroupTreasure(cast.group);
    const auto& leader = Party().Member(0);
    const std::string name = SpellName(cast);
    switch (cast.effect) {
    case 30:
        // A lock above 0 is closed. A successful unlock stores -1, so a second cast finds no
        // locked chest.
        if (!(chest.MagicLock > 0 && chest.ContainerColumn == leader.MazeX &&
              chest.ContainerRow == leader.MazeZ && chest.ContainerLevel == leader.MazeLevel)) {
            LogMessage("There is no locked chest here!");
            return false;
        }
        break;
    case 31:
        if (chest.MagicLock == 1) {
            ShowDungeonMessage("Cannot Cast " + name + " on a locked chest!");
            return false;
        }
        if (!(chest.ContainerKind != 0 && chest.Opened == 0)) {
            DungeonScreen().AddCombatMessage("There is no container here!", 0);
            return false;
        }
        break;
    default:
        if (chest.MagicLock == 1) {
            DungeonScreen().AddCombatMessage("Cannot Cast " + name + " on a locked container!", 0);
            return false;
        }
        if (!(chest.ContainerKind != 0 && chest.Opened != -1 && chest.ContainerColumn == leader.MazeX &&
              chest.ContainerRow == leader.MazeZ)) {
            ShowDungeonMessage("There is no container here!");
            return false;
        }
        break;
    }

    // The chest is as hard as the monster kind that owns it.
    const MonsterRecord owner = MonsterKind(monGetTypeIndex(chest.OwnerID));
    const int chance = ChestSpellChance(cast.effect, cast.level, SpellAt(cast.spell).Level, owner.Level,
                                        owner.EncounterLevel);
    // Set before the roll, because a failed attempt completes the cast just as a success does.
    cast.target = -1;
    if (!(vb::Int(vb::Rnd() * 100) + 1 < chance)) {
        ShowDungeonMessage(name + " failed!");
        return true;
    }
    switch (cast.effect) {
    case 30:
        chest.MagicLock = -1;
        SendChestUnlock(cast.group);
        monShowChest();
        ShowDungeonMessage(name + " was successful!");
        break;
    case 31:
        Service<SoundServices>().VXSPlayWaveObject(kOpenChestSound);
        // The trap has to be gone before monOpenChest runs, so that it opens an untrapped chest.
        chest.TrapKind = 0;
        monOpenChest(cast.character, cast.group);
        break;
    default:
        // Kind 0 means no trap; other values index TrapNames directly.
        if (chest.TrapKind == 0)
            ShowDungeonMessage(name + " has identified that the container is not trapped.");
        else
            ShowDungeonMessage(name + " has identified the trap as " + Q +
                               std::string(TrapNames.at(static_cast<std::size_t>(chest.TrapKind))) + Q + ".");
        break;
    }
    return true;
}

void SendChestUnlock(int group) {
    if (!Users().MultiplayerGame()) return;
    LinkToServer().Send(msg::ChestUnlocked{group});
}

} // namespace vx
