/*
 * Keeps the view, the game's users and the group areas in step with where the party stands. A move
 * goes to the view first, then each member's place is copied to the matching user, and
 * QVmazLookRoom counts who is near from those users. In single-player play the users are made from
 * the roster under their slot numbers, so the look-around has something to count. The group check
 * compares the leader's cell with the last group and level held in Movement(), and settles the
 * group left behind before the new area's text and sound.
 */
#include "client/maze/party_in_view.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "client/data/info_files.hpp"
#include "client/foundation/client_hooks.hpp"
#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/renderer_bridge.hpp"
#include "client/foundation/sound_services.hpp"
#include "client/maze/automap_file.hpp"
#include "client/maze/dungeon_file.hpp"
#include "client/maze/maze_state.hpp"
#include "client/maze/maze_view.hpp"
#include "client/maze/movement_common.hpp"
#include "client/maze/movement_state.hpp"
#include "client/maze/perception.hpp"
#include "client/protocol/client_messages.hpp"
#include "client/rules/abilities.hpp"
#include "client/rules/carried_characters.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/monster_attack.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_environment.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/stored_characters.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

bool MultiplayerGame() {
    return Users().MultiplayerGame();
}

// Walks up to UpperBound inclusive and returns the first match, or -1 for a character outside the
// party. The caller must trim its name, since only the party's side is trimmed here.
int PartyIndexNamed(const std::string& trimmedName) {
    auto& party = Party();
    for (int i = 0; i <= party.UpperBound(); ++i)
        if (TrimmedName(party.Member(i).Name) == trimmedName) return i;
    return -1;
}

// The index is checked first, so a group below zero or past the end raises the VB subscript error
// instead of reading out of range.
const GroupDefinition& GroupDefinitionOf(int group) {
    const auto& defs = Maze().dungeon.groupDefinitions;
    if (group < 0 || static_cast<std::size_t>(group) >= defs.size()) vb::Raise(vb::ErrSubscript);
    return defs[static_cast<std::size_t>(group)];
}

} // namespace

std::int16_t QVUpdateVXVPosition(int column, int level, int row, int facing, bool moveFigures) {
    std::int16_t result = 0;
    RunReported("QVMazeModule", "QVUpdateVXVPosition", [&] {
        // Dungeon cells count from 1 and the view from 0: column 5, level 2, row 7 becomes 4, 1,
        // 6.
        VXVTeleportPlayer(static_cast<float>(column - 1), static_cast<float>(level - 1),
                          static_cast<float>(row - 1), QVGetVXVDirectionFromQV(Int16(facing)));
        const std::array<float, 3> point{static_cast<float>(column - 1), static_cast<float>(level - 1),
                                         static_cast<float>(row - 1)};
        if (MultiplayerGame())
            Users().SendPlayerMovement(0, 12);
        else
            Service<RendererBridge>().SetCameraView();
        auto& party = Party();
        for (int i = 0; i <= party.UpperBound(); ++i) {
            const CharacterRecord& m = party.Member(i);
            // Values from 4 up hold an index plus 4, so 7 is passed on as 3; smaller values are
            // skipped.
            if (m.CarriedCharacter >= 4) UpdateCarriedCharacter(m.CarriedCharacter - 4, 0, 0);
            const std::string name = TrimmedName(m.Name);
            for (auto& [key, user] : GameUsersData().users) {
                if (user.Name != name) continue;
                user.SetLocationX(m.MazeX);
                user.SetLocationY(m.MazeLevel);
                user.SetLocationZ(m.MazeZ);
                if (moveFigures) {
                    // The locations are set first, so the figure moves for a user already placed
                    // in the new cell.
                    Users().MoveUserFigure(key, point, false);
                    if (!user.Companions.empty()) Users().CreatePlayerCompanions(key, false, -1);
                }
                break;
            }
        }
        // Looks only after the users have moved, because the counts are taken from their locations
        // and groups.
        QVmazLookRoom();
        result = -1;
    });
    return result;
}

std::int16_t QVmazGetChars() {
    std::int16_t result = 0;
    RunReported("QVMazeModule", "QVmazGetChars", [&] {
        auto& users = GameUsersData().users;
        if (MultiplayerGame()) {
            const std::string own = std::to_string(Users().OwnConnectionId());
            // The key is tested before indexing, since operator[] would add an empty user under a
            // missing key.
            if (!users.empty() && users.count(own) != 0) users[own].CIIndex = 0;
            return;
        }
        std::vector<CharacterRecord> roster;
        QVCharGetList(roster, false);
        auto& party = Party();
        for (const CharacterRecord& c : roster) {
            if (c.MultiplayerCharacter != 0) continue;
            const std::string key = std::to_string(c.Slot);
            const std::string name = TrimmedName(c.Name);
            const int member = PartyIndexNamed(name);
            // Only a missing user is created, and its Key and QVUID are set just then; the fields
            // below are copied on each call, so an existing user is brought up to date in place.
            if (users.count(key) == 0) {
                clsUserInfo created;
                created.Name = name;
                created.Key = key;
                created.CIIndex = static_cast<std::int16_t>(member);
                if (member >= 0) {
                    created.QVUID = party.Member(member).UniqueID;
                    created.PartyPosition = static_cast<std::int16_t>(member);
                }
                users.emplace(key, std::move(created));
            }
            clsUserInfo& user = users[key];
            user.CIIndex = static_cast<std::int16_t>(member);
            user.Name = name;
            user.CharName = name;
            user.Race = c.Race;
            user.Sex = c.Sex;
            user.Guild = c.CurrentGuild;
            user.Alignment = c.Alignment;
            user.Level = (c.CurrentGuild >= 0 && c.CurrentGuild < kGuildSlots)
                             ? c.Guilds[static_cast<std::size_t>(c.CurrentGuild)].Level
                             : std::int16_t{0};
            user.Hits = c.Hits;
            user.MaxHits = c.MaxHits;
            user.Raise = c.RaiseChance;
            user.Sketch = c.Sketch;
            user.SpellPoints = c.SpellPoints;
            user.MaxSpellPoints = qvcharBaseValue(c);
            user.SaveIndex = c.Slot;
            user.Index = c.Slot;
            user.SinglePlayer = true;
            user.ConnectionID = c.Slot;
            user.InGame = true;
            // Hits decide first: with 3 hits the character counts as alive whatever DeathState
            // holds.
            user.SetDead(c.Hits > 0 ? std::int16_t{0} : c.DeathState);
            // The location before the group: the figure follows each setter.
            user.SetLocationX(c.MazeX);
            user.SetLocationY(c.MazeLevel);
            user.SetLocationZ(c.MazeZ);
            user.SetGroup(c.CellGroup);
            if (user.LocationY() > 0) Users().CreatePlayerObject(key);
        }
        auto& info = party.PartyInfo;
        // Emptied before the checks, so when member 0 has no name or no user the party stays empty
        // instead of keeping old keys.
        info.Leader.clear();
        info.SetMembers({});
        const CharacterRecord& leader = party.Member(0);
        const std::string leaderKey = std::to_string(leader.UserKey);
        if (!TrimmedName(leader.Name).empty() && users.count(leaderKey) != 0) {
            info.Leader = leaderKey;
            for (int i = 0; i <= party.UpperBound(); ++i) {
                const CharacterRecord& m = party.Member(i);
                // Members without a positive UserKey or without a user are left out, so the list
                // can be shorter than the party; PartyPosition is the index in the party, not in
                // that list.
                if (m.UserKey <= 0) continue;
                const std::string key = std::to_string(m.UserKey);
                if (users.count(key) == 0) continue;
                users[key].PartyPosition = static_cast<std::int16_t>(i);
                info.AddMember(key);
            }
        }
        result = -1;
    });
    return result;
}

void qvmazHearSounds() {
    RetryOrReport("modMazeModule", "qvmazHearSounds", [] {
        const CharacterRecord& leader = Leader();
        if (leader.DeathState > 0) return;
        // Rnd stays below 1, so the result runs from 1 to 4: 0.6 gives 2.4, floored to 2, then 3.
        const int direction = static_cast<int>(std::floor(vb::Rnd() * 4.0f)) + 1;
        const SideInfo* side = Side(direction);
        const DungeonLevel& level = LevelAt(leader.MazeLevel);
        int column = leader.MazeX, row = leader.MazeZ;
        int found = -1;
        for (int step = 0; step < 2; ++step) {
            column += side->dColumn;
            row += side->dRow;
            if (column < 1 || row < 1 || column > level.columns || row > level.rows) return;
            const int group = GetCellGroup(Int16(column), Int16(row), leader.MazeLevel);
            // A cell of the leader's own group is passed over and the next one tried. Column and
            // row stop on the cell where the other group was met, and monGenerateMonsters gets
            // that cell below.
            if (group == leader.CellGroup) continue;
            found = group;
            break;
        }
        if (found <= 0) return;
        auto& environment = Environment();
        if (MultiplayerGame()) {
            environment.monGetMonsters(found);
        } else {
            environment.monGetMonsters(found);
            if (environment.monCheckGroupRegen(found) == -1) {
                environment.monGenerateMonsters(found, column, row);
                // Fetched a second time, so that the sound below is chosen after the new monsters
                // exist.
                environment.monGetMonsters(found);
            }
        }
        Service<SoundServices>().qvPlayMonsterGeneralSounds(found);
    });
}

std::int16_t qvmazCheckGroupChange() {
    std::int16_t result = 0;
    RunReported("modMazeModule", "qvmazCheckGroupChange", [&] {
        auto& state = Movement();
        CharacterRecord& leader = Leader();
        const std::int16_t group = GetCellGroup(leader.MazeX, leader.MazeZ, leader.MazeLevel);
        // All three must hold for a quiet return: a pending group or a differing level runs the
        // full change even when the group number is the same.
        if (group == leader.CellGroup && state.PendingGroup == -1 && state.LastStepLevel == leader.MazeLevel)
            return;
        auto& environment = Environment();
        if (state.LastStepLevel != leader.MazeLevel) {
            if (leader.MazeLevel == 0) state.LastStepLevel = 0;
            if (state.PendingGroup == -1) state.PendingGroup = Int16(environment.LastFetchedGroup());
            if (leader.MazeLevel != 0) mazValidateLevel(0);
        } else {
            state.PendingGroup = Int16(environment.LastFetchedGroup());
        }
        if (state.LastStepGroup >= 0) {
            // The group left behind is dealt with before CellGroup takes the new number, and it
            // attacks only when its first slot is filled and hostile.
            const MonsterSubGroup first = environment.MonsInfo(monGetSlotIndex(state.LastStepGroup, 0));
            if (first.TypeIndex != -1 && first.Hostile == 1) {
                DungeonScreen().SetCombatTimer(false);
                qvmulMonsterAttack(state.LastStepGroup, 2);
                MainPanes().UpdatePartyList();
            }
        }
        if (leader.MazeLevel != 0) {
            leader.CellGroup = group;
            if (MultiplayerGame()) LinkToServer().Send(msg::GroupChange{group});
            const GroupDefinition& definition = GroupDefinitionOf(group);
            // A kind above 2 matches neither branch below and leaves the earlier description
            // standing.
            const std::int16_t kind = definition.EventKind();
            if (kind <= 0)
                state.AreaDescription.clear();
            else if (kind == 1 || kind == 2)
                state.AreaDescription = qvReadInfoFile("VEXMORInfoDungeon.VXD", definition.EventValue());
            const std::int16_t sound = definition.BackgroundSound();
            if (sound == -1) {
                state.AreaSound = -1;
                Service<SoundServices>().VXSPlayWave(-1, true);
            } else if (sound != state.AreaSound) {
                // An unchanged sound makes no call at all. A value below -1 is passed on as -1 but
                // stored as it is, so -3 followed by -3 calls once.
                Service<SoundServices>().VXSPlayWave(sound < -1 ? -1 : sound, true);
                state.AreaSound = sound;
            }
        } else {
            leader.CellGroup = -1;
        }
        DungeonScreen().SetCombatTimer(false);
        result = -1;
    });
    return result;
}

std::int16_t mazValidateLevel(int index) {
    try {
        CharacterRecord& m = Party().Member(index);
        // Level 0 is accepted: with 10 levels, -1 and 11 become 1, while 0 and 10 are kept.
        if (m.MazeLevel < 0 || m.MazeLevel > Maze().dungeon.header.levelCount) m.MazeLevel = 1;
        if (mazOpenAutomapFile() == 0)
            AskMessageBox("Error 'File not found' opening AutoMap File!", 48, "Error!");
        // Also returned after the box, so -1 does not prove that the automap file is open.
        return -1;
    } catch (const std::exception&) {
        return 0;
    }
}

std::int16_t mazGetCharCellNumber(int index) {
    try {
        const CharacterRecord& m = Party().Member(index);
        const DungeonLevel& level = LevelAt(Leader().MazeLevel);
        // Cells run row by row from 1: with 30 columns, column 5 of row 3 is 5 + 2 * 30 = 65. The
        // width is that of the leader's level, so the number fits only a member on a level equally
        // wide.
        return Int16(m.MazeX + (m.MazeZ - 1) * level.columns);
    } catch (const std::exception&) {
        return 0;
    }
}

} // namespace vx
