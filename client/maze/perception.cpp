/*
 * Decides what the party notices around it and tells the player through the log, the dungeon text
 * and the view. Perceiving rolls against the best ability in the party; finds in the cell ahead go
 * on to the square routine, which can place a marker object. Looking around counts the living and
 * the dead near the leader, in single-player play after refreshing the users from the party. The
 * room look compares those counts with the ones kept in Movement() from the last look, so it must
 * store them again each time to speak only of what is new.
 */
#include "client/maze/perception.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/foundation/renderer_bridge.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/foundation/sound_services.hpp"
#include "client/maze/dungeon_file.hpp"
#include "client/maze/maze_object_index.hpp"
#include "client/maze/maze_state.hpp"
#include "client/maze/maze_view.hpp"
#include "client/maze/movement_common.hpp"
#include "client/maze/movement_state.hpp"
#include "client/rules/abilities.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/game_vocabulary.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/rules_tables.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

constexpr int kPerceptionAbility = 5;
constexpr int kDeadBodySound = 63;
constexpr int kNewcomerSound = 62;
constexpr std::size_t kPerceptionOffOption = 4; // the party option that turns perceiving off

bool PerceptionOff() {
    return Leader().PartyOptions[kPerceptionOffOption] != 0;
}

bool ClientConnected() {
    return Users().ClientConnected();
}

bool MultiplayerGame() {
    return Users().MultiplayerGame();
}

// `alone` is a whole sentence for a party of one; `party` is only a tail with a leading blank, put
// after the perceiver's quoted name.
struct AheadMessage {
    int kind;
    const char* alone;
    const char* party;
};
constexpr AheadMessage kAheadMessages[] = {
    {26, "You detect a Teleporter ahead of you.", " detects a Teleporter ahead of the party."},
    {24, "You detect a Pit ahead of you.", " detects a Pit ahead of the party."},
    {4, "You detect a rotator ahead of you.", " detects a Rotator ahead of the party."},
    {1, "You detect an Extinguish square ahead of you.", " detects an Extinguish Square ahead of the party."},
};

void PerceivedMessage(const char* alone, const char* party, int perceiver) {
    if (PartySize() == 1)
        LogMessage(alone);
    else
        LogMessage(QuotedName(Party().Member(perceiver).Name) + party);
}

// The marker object's string id for a modifier kind; "" for none; `mark` set for the kinds
// that mark the cell instead.
std::string MarkerId(int kind, const std::string& objectId, bool& mark) {
    switch (kind) {
    case 1:
        return "EXTING";
    case 5:
        return "AMAGIC";
    case 8:
        return "STUD";
    case 9:
        return "NOTP";
    case 20:
        return "NORTH";
    case 21:
        return "EAST";
    case 22:
        return "SOUTH";
    case 23:
        return "WEST";
    case 4:
    case 24:
    case 26:
        // These kinds have no marker object: the empty id keeps the square routine from placing
        // one, and only the cell is updated.
        mark = true;
        return "";
    default:
        return objectId;
    }
}

std::string ModifierKindName(int kind) {
    const auto& names = Maze().modifierKindNames;
    if (kind < 0 || static_cast<std::size_t>(kind) >= names.size()) vb::Raise(vb::ErrSubscript);
    return vb::RTrim(names[static_cast<std::size_t>(kind)]);
}

void ActiveVoice(int sound) {
    Service<SoundServices>().VXSPlayWaveObject(sound,
                                               Party().Member(Party().ActiveCharacter).Sex != 0 ? 1 : 0);
}

} // namespace

// The party perceives as well as its best member, and values are not added up: 20, 45 and 45 give
// 45 with member 1 as the perceiver, since only a higher value takes over.
PartyPerceptionValue PartyPerception() {
    PartyPerceptionValue best;
    for (int i = 0; i <= Party().UpperBound(); ++i) {
        const float value = qvcharGetAbility(i, kPerceptionAbility, false);
        if (value > best.value) {
            best.value = value;
            best.perceiver = i;
        }
    }
    return best;
}

// The value is floored before it is compared, so 49.9 is still "fairly" and 50 is "strongly".
std::string CertaintyWord(float perception) {
    const int whole = static_cast<int>(std::floor(perception));
    if (whole <= 39) return "kind of";
    if (whole <= 49) return "fairly";
    if (whole <= 59) return "strongly";
    if (whole <= 69) return "very strongly";
    if (whole <= 79) return "almost";
    return "almost absolutely";
}

std::int16_t QVmazPerceiveAhead() {
    std::int16_t result = 0;
    RunReported("modMazeModule", "QVmazPerceiveAhead", [&] {
        if (PerceptionOff()) return;
        PartyPerceptionValue perception = PartyPerception();
        // The cap leaves a chance of about 5 in 100 to miss something even for the best perceiver.
        if (perception.value > 95) perception.value = 95;
        const CharacterRecord& leader = Leader();
        const int level = leader.MazeLevel;
        int column = leader.MazeX, row = leader.MazeZ;
        std::int16_t wall = 0;
        // The wall belongs to the leader's cell on the faced side, so it is read before the step.
        // When Side gives nothing, the cell looked at is the leader's own.
        if (const SideInfo* side = Side(leader.Facing)) {
            wall = CellAt(column, row, level).words[static_cast<std::size_t>(side->wallWord)];
            column += side->dColumn;
            row += side->dRow;
        }
        const DungeonLevel& l = LevelAt(level);
        // Tested before the cell ahead is read; any wall word but 0 blocks the look, and the
        // result stays 0.
        if (column < 1 || column > l.columns || row < 1 || row > l.rows || wall != 0) return;
        std::vector<CellModifier> modifiers;
        std::vector<std::int32_t> ids;
        GetModifiers(Int16(level), modifiers, ids,
                     QVCurrentPosition(Int16(column), Int16(row), Int16(level)));
        for (const AheadMessage& m : kAheadMessages) {
            // Each kind gets its own roll, so one cell can give several messages. With perception
            // 40 a pit ahead is noticed when the roll is below 40.
            const float roll = vb::Rnd() * 100.0f;
            if (roll < perception.value && QVCheckForModifier(Int16(m.kind), modifiers) >= 0) {
                PerceivedMessage(m.alone, m.party, perception.perceiver);
                // The -1 marks the find as certain: the square routine rolls no more and logs
                // nothing further, but updates the cell or places the marker.
                QVmazPerceiveSquare(m.kind, -1, column, row, level);
            }
        }
        DungeonCell& ahead = CellAt(column, row, level);
        const std::int16_t floor = ahead.words[WordFloor];
        const WallKind& kind = WallKindAt(floor);
        result = -1;
        // An ordinary floor ends the look here with -1. A floor of 0, or one of a door or
        // walk-through kind, goes on to the update below, which does not depend on the roll for
        // the message.
        if (kind.door == 0 && kind.walkThrough == 0 && floor != 0) return;
        if (floor > 0 && vb::Rnd() * 100.0f < perception.value)
            PerceivedMessage("You detect that there is a dropoff in front of you.",
                             " detects that there is a dropoff in front of the party.", perception.perceiver);
        ahead.words[WordState] = 3;
        Service<RendererBridge>().UpdateCellGroup(BridgeCell(CellPoint(column, row, level)), 3);
    });
    return result;
}

// With `sure` at 0 a first roll decides whether anything is noticed and a second whether it is
// known for certain; another value skips both rolls and the party's off switch. A missing
// coordinate is taken from the leader.
std::int16_t QVmazPerceiveSquare(int kind, int sure, std::optional<int> columnArg, std::optional<int> rowArg,
                                 std::optional<int> levelArg, const std::string& objectId, bool mark) {
    std::int16_t result = 0;
    RunReported("modMazeModule", "QVmazPerceiveSquare", [&] {
        const CharacterRecord& leader = Leader();
        // Either flag stops the whole routine, even for a find that is sure.
        if (leader.Disoriented[1] == -1 || leader.Disoriented[0] == -1) return;
        const int column = columnArg.value_or(leader.MazeX);
        const int row = rowArg.value_or(leader.MazeZ);
        const int level = levelArg.value_or(leader.MazeLevel);
        if (sure == 0 && PerceptionOff()) return;
        const std::string id = MarkerId(kind, objectId, mark);
        const std::int16_t markerKind = id.empty() ? std::int16_t{0} : GetObjectKindFromStringID(id);
        // A marker needs a known object kind, and none of that kind may be among the party cell's
        // objects, so a repeated visit does not add a second one.
        bool markable = markerKind > 0 && QVCheckForObject(markerKind, Movement().PartyCellObjects) < 0;
        const Point3i point = CellPoint(column, row, level);
        // The cell is updated before any roll. Kinds 4, 24 and 26 end here with result 0, since
        // their empty id never makes them markable.
        if (mark) {
            Service<RendererBridge>().UpdateCellGroup(BridgeCell(point), 3);
            if (!markable) return;
        }
        if (sure == 0) {
            PartyPerceptionValue perception = PartyPerception();
            // This roll runs from 1 to 100 and the second from 0 to 99, so at perception 40 each
            // succeeds 40 times in 100, and both together about 16 times.
            const int roll = static_cast<int>(std::floor(vb::Rnd() * 100.0f)) + 1;
            if (static_cast<float>(roll) > perception.value) return;
            if (markable) {
                std::string word;
                const int second = static_cast<int>(std::floor(vb::Rnd() * 100.0f));
                if (static_cast<float>(second) < perception.value) {
                    word = "absolutely";
                    // Raising the value to 100 leads into the naming branch below, so a party with
                    // perception 20 that wins both rolls still names the square.
                    perception.value = 100;
                } else {
                    word = CertaintyWord(perception.value);
                    // Without certainty only the message is given and no marker is placed.
                    markable = false;
                }
                const std::string who = QuotedName(Party().Member(perception.perceiver).Name);
                if (perception.value > 35) {
                    if (PartySize() == 1)
                        LogMessage("You are " + word + " certain you're standing on a " +
                                   ModifierKindName(kind) + " square.");
                    else
                        LogMessage(who + " is " + word + " certain the party is standing on a " +
                                   ModifierKindName(kind) + " square.");
                } else if (PartySize() == 1) {
                    LogMessage("You sense something different here...");
                } else {
                    LogMessage(who + " senses something different here...");
                }
            }
        }
        if (markable) {
            MazeObject marker;
            marker.kind = markerKind;
            const std::int16_t cell = QVCurrentPosition(Int16(column), Int16(row), Int16(level));
            const std::int32_t pool = AddObject(Int16(level), marker, cell);
            if (MazeViewStarted()) {
                const auto& handles = Maze().objectKinds.defHandles;
                const std::int32_t definition = static_cast<std::size_t>(markerKind) < handles.size()
                                                    ? handles[static_cast<std::size_t>(markerKind)]
                                                    : 0;
                const std::int32_t handle =
                    AddMazeViewObject(vxv::Location{static_cast<float>(point.x), static_cast<float>(point.y),
                                                    static_cast<float>(point.z), 0, 0, 0},
                                      definition);
                auto& objects = Maze().playSet.objects;
                if (pool > 0 && static_cast<std::size_t>(pool) < objects.size())
                    objects[static_cast<std::size_t>(pool)].handle = handle;
                Service<RendererBridge>().UpdateCellGroup(BridgeCell(point), 3);
            }
        }
        result = -1;
    });
    return result;
}

std::int16_t QVmazLookAround(int& fillList, int bodiesOnly) {
    auto& state = Movement();
    // A look started while another is still running returns 0 at once.
    if (state.LookBusy) return 0;
    state.LookBusy = true;
    // The destructor lowers the flag on each way out, also when an exception passes; if it stayed
    // up, all later looks would return 0.
    struct Clear {
        ~Clear() { Movement().LookBusy = false; }
    } clear;
    std::int16_t result = 0;
    RunReported("modMazeModule", "QVmazLookAround", [&] {
        auto& party = Party();
        if (party.SelectedCharacter > party.UpperBound()) party.SelectedCharacter = 0;
        MainWindowHooks& main = MainWindow();
        // Saved before the list can be cleared. The end of the look sets both again, but only if
        // they still lie inside the refilled list, which can be shorter.
        const int selectedIndex = main.UserListIndex();
        const int topIndex = main.UserListTopIndex();
        bool restore = false;
        if (main.ActiveItemFrame() != 3) {
            // Lines are added only while item frame 3 is active; fillList is a reference, so the
            // caller sees the 0 too.
            fillList = 0;
        } else if (fillList == 0) {
        } else if (ClientConnected() && Users().UpdatePlayerList()) {
            // The user list was asked for (a right click on the pane's button): every user on
            // the server is listed.
            restore = true;
            fillList = 0;
        } else {
            // The area list, connected or not: the pane lists the players here as soon as it
            // shows, without the right click first.
            main.ClearUserList();
            restore = true;
        }
        const CharacterRecord& leader = party.Member(0);
        const bool multiplayer = MultiplayerGame();
        int players = 0, dead = 0;
        std::vector<std::string> others; // the names of the other characters standing here
        const std::string own = multiplayer ? std::to_string(Users().OwnConnectionId()) : std::string();
        for (auto& [key, user] : GameUsersData().users) {
            bool counts = false, isDead = false;
            if (multiplayer) {
                counts = user.InGame && user.Group() == leader.CellGroup;
                // A user with the leader's name never counts as dead here, even at 0 hits.
                isDead = TrimmedName(user.Name) != TrimmedName(leader.Name) && user.Hits == 0;
            } else {
                // An index past the end of the party becomes -1, so the user counts as an outsider
                // and no member is read out of range.
                if (user.CIIndex > party.UpperBound()) user.CIIndex = -1;
                if (user.CIIndex >= 0) {
                    // The user takes its values from the party record before it is counted,
                    // because the test below uses its level and group.
                    const CharacterRecord& m = party.Member(user.CIIndex);
                    user.Hits = m.Hits;
                    user.Level = (m.CurrentGuild >= 0 && m.CurrentGuild < kGuildSlots)
                                     ? m.Guilds[static_cast<std::size_t>(m.CurrentGuild)].Level
                                     : std::int16_t{0};
                    user.Guild = m.CurrentGuild;
                    user.SetLocationY(m.MazeLevel);
                    user.SetGroup(m.CellGroup);
                    user.Alignment = m.Alignment;
                    for (std::size_t j = 0; j < m.Conditions.size() && j < user.Special.size(); ++j)
                        user.Special[j] = vb::CInt(m.Conditions[j]);
                }
                // The leader's own user counts on the leader's level even if its group number
                // differs, and it is never taken as dead.
                counts = user.LocationY() == leader.MazeLevel &&
                         (user.Group() == leader.CellGroup || user.Index == leader.Slot);
                isDead = !(user.Index == leader.Slot || user.Dead() < 1);
            }
            if (!counts) continue;
            (isDead ? dead : players) += 1;
            if (!isDead && user.CIIndex < 0 && key != own) others.push_back(TrimmedName(user.CharName));
            if (fillList != 0) {
                const auto& guilds = RulesData().GuildTable;
                const std::string guild =
                    user.Guild >= 0 && static_cast<std::size_t>(user.Guild) < guilds.size()
                        ? vb::RTrim(guilds[static_cast<std::size_t>(user.Guild)].Name)
                        : std::string();
                // A negative alignment turns into a huge unsigned number, fails the test and gives
                // no letter.
                const auto alignment = static_cast<std::size_t>(user.Alignment);
                const std::string letter = alignment < AlignmentNames.size()
                                               ? std::string(AlignmentNames[alignment].substr(0, 1))
                                               : "";
                main.AddUserListLine(TrimmedName(user.CharName) + ", " + letter + " " + guild + " (" +
                                         std::to_string(user.Level) + ") " + std::to_string(user.Hits) + "/" +
                                         std::to_string(user.MaxHits),
                                     multiplayer ? user.SaveIndex : user.ConnectionID);
            }
        }
        const CharacterRecord& selected = party.Member(party.SelectedCharacter);
        // The selected member must be alive and in the dungeon for the line to be renewed, but
        // place and facing come from the leader.
        if (selected.DeathState == 0 && selected.MazeLevel > 0) {
            std::string position;
            const auto& lost = leader.Disoriented;
            // Flag 1 hides column and row, flag 0 together with it hides the level too, and flag 2
            // hides the facing. With none set, column 5, row 7, level 2, facing 1, three living
            // and one dead read "5,7,2 N [ 3+1 ]".
            if (lost[1] == -1)
                position = lost[0] == -1 ? "(Lost) " : "(Lost on " + std::to_string(leader.MazeLevel) + ") ";
            else
                position = std::to_string(leader.MazeX) + "," + std::to_string(leader.MazeZ) + "," +
                           std::to_string(leader.MazeLevel) + " ";
            static constexpr const char* kFacings[] = {"N", "E", "S", "W"};
            if (lost[2] == -1)
                position += "?";
            else if (leader.Facing >= 1 && leader.Facing <= 4)
                position += kFacings[leader.Facing - 1];
            position += " [ " + std::to_string(players) + (dead > 0 ? "+" + std::to_string(dead) : "") + " ]";
            DungeonScreen().ClearDungeonText(0, -1);
            DungeonScreen().AddDungeonText(0, position, -1, -1);
            // Under the count, the names of the others: the figures the party sees here.
            std::string names;
            for (const std::string& name : others)
                names += (names.empty() ? "" : ", ") + name;
            if (!names.empty()) DungeonScreen().AddDungeonText(0, names, -1, -1);
        }
        if (fillList != 0)
            main.SetUserListInfo(std::to_string(players) + " Players, " + std::to_string(dead) + " Dead");
        if (restore) {
            const int count = main.UserListCount();
            if (selectedIndex >= 0 && selectedIndex <= count - 1) main.SetUserListIndex(selectedIndex);
            if (topIndex >= 0 && topIndex <= count - 1) main.SetUserListTopIndex(topIndex);
        }
        result = Int16(bodiesOnly != 0 ? dead : players + dead);
    });
    return result;
}

std::int16_t QVmazLookAround() {
    int fill = 0;
    return QVmazLookAround(fill, 0);
}

std::int16_t QVmazLookRoom() {
    RunReported("QVMazeModule", "QVmazLookRoom", [] {
        auto& state = Movement();
        auto& party = Party();
        // The living include the own character, so a stored 0 is lifted to 1; otherwise a first
        // look in an empty multiplayer area would already sound the newcomer's voice.
        if (state.LastOthersCount == 0) state.LastOthersCount = 1;
        int fill = 0;
        int dead = QVmazLookAround(fill, -1);
        const bool multiplayer = MultiplayerGame();
        if (!multiplayer) {
            // Bodies the party carries are taken off, so they are not announced as lying in the
            // area.
            for (int i = 0; i <= party.UpperBound(); ++i)
                if (party.Member(i).CarriedCharacter >= 4) --dead;
            if (dead < 0) dead = 0;
        }
        const CharacterRecord& leader = party.Member(0);
        // Only a rise over the last look is announced: waiting beside the same body stays quiet,
        // and going from one to two logs the plural message.
        if (dead > state.LastDeadCount && leader.Hits > 0 && dead > 0) {
            if (dead == 1) {
                LogMessage("You can smell a dead body in the area!");
                if (leader.CarriedCharacter != 999) ActiveVoice(kDeadBodySound);
            } else {
                LogMessage("There are dead bodies here!");
                ActiveVoice(kDeadBodySound);
            }
        }
        state.LastDeadCount = Int16(dead);
        fill = 0;
        // Counted again because `dead` may have been lowered for carried bodies, while `all` still
        // includes them.
        const int bodies = QVmazLookAround(fill, -1);
        fill = 0;
        const int all = QVmazLookAround(fill, 0);
        const int others = all - bodies;
        if (multiplayer) {
            if (others > state.LastOthersCount) {
                const auto members = static_cast<int>(party.PartyInfo.Members().size());
                // The gathering of the own party is kept quiet: with three members a rise from 1
                // to 3 says nothing, while a rise from 4 to 5 is announced.
                if (!(members >= 2 && state.LastOthersCount <= members)) {
                    if (leader.DeathState == 0) ActiveVoice(kNewcomerSound);
                    if (others == 2)
                        LogMessage("Somebody else is in the area!");
                    else if (others >= 3)
                        LogMessage("Other characters are in the area!");
                }
            }
            state.LastOthersCount = Int16(others);
        } else if (leader.CellGroup != state.LastLookGroup) {
            // Runs once for each change of group. The party is taken off the count: five living
            // with a party of three leave 2, which logs the plural message.
            state.LastLookGroup = leader.CellGroup;
            const int n = others - PartySize();
            if (n > 0) ActiveVoice(kNewcomerSound);
            if (n == 1)
                LogMessage("Somebody else is in the room!");
            else if (n >= 2)
                LogMessage("Other characters are in the room!");
        }
    });
    return 0;
}

void QVCharIsLost(int index) {
    RunReported("MAZEMOD", "QVCharIsLost", [&] {
        auto& party = Party();
        // Only the active character speaks, so another member losing the way logs nothing.
        if (index != party.ActiveCharacter) return;
        const auto& lost = party.Member(index).Disoriented;
        LogMessage(lost[1] == -1 && lost[0] == -1 ? "You realize that you're completely lost..."
                                                  : "You realize that you're lost...");
    });
}

// Perceives the cell ahead before looking around; the results of both are dropped and 0 is
// returned either way.
std::int16_t mazRefreshView() {
    MainWindow().UpdateInfo(true);
    QVmazPerceiveAhead();
    QVmazLookAround();
    return 0;
}

} // namespace vx
