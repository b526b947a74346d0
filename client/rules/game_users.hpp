// The users of the game in progress (GameUsers): every player's user object with its
// companions, the local party's characters included, also in single-player play; and
// the key of the player at the other end of a multiplayer carry. One resettable state
// object; the 3D figures the setters move belong to the multiplayer client (UsersLink).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "client/foundation/service_slot.hpp"
#include "client/rules/character_record.hpp"
#include "client/rules/powers_and_timers.hpp"

namespace vx {

// A player's companion: its monster type, hits, slot and breath, and its 3D figure. On the
// client a new type, and hits that bring it back to life, fill its breath from its type's
// breathing time; on the server both only store.
class clsCompanion : public CompanionBreath {
  public:
    std::int16_t CompType() const override { return compType_; }
    void SetCompType(std::int16_t type);
    std::int16_t Hits() const { return hits_; }
    void SetHits(std::int16_t hits);
    void SetBreathing(float ticks) override { Breathing = ticks; }

    std::int16_t MaxHits = 0;
    std::int16_t Index = 0; // the slot, 0 to 3
    float Breathing = 0;
    std::int32_t ObjectID = 0; // 0 = no figure

  private:
    void ResetBreathing();
    std::int16_t compType_ = -1;
    std::int16_t hits_ = 0;
};

class clsUserInfo {
  public:
    std::string Name;
    std::string CharName;
    std::string Key; // decimal text of the user key
    std::string QVUID;
    std::int16_t CIIndex = -1; // index in PartyCharacters, -1 none
    bool InGame = false;
    std::int16_t SaveIndex = 0; // slot in the character file
    std::int16_t PartyPosition = 0;
    std::int16_t Carried = -1;
    std::int16_t Raise = 0;
    std::int16_t Hits = 0;
    std::int16_t MaxHits = 0;
    std::int32_t PlayerObjectID = 0; // above 0 while the user has a figure
    std::array<std::int16_t, 3> Automap{};
    std::map<std::string, clsCompanion> Companions; // keyed by the slot's decimal text
    // What the area list and the position line read of a user.
    std::int16_t Alignment = 0;
    std::int16_t Guild = 0;
    std::int16_t Level = 0; // level in the current guild
    std::int16_t Race = 0;
    std::int16_t Sex = 0;
    std::int16_t Sketch = 0;
    std::int16_t SpellPoints = 0;
    std::int16_t MaxSpellPoints = 0;
    std::int16_t Index = 0; // the character file slot in single-player play
    bool SinglePlayer = false;
    std::int32_t ConnectionID = 0;
    // Character states by the states' numbers (0 Poisoned .. 6 Protected); grows when a
    // higher state is set (SetSpecial).
    std::vector<std::int16_t> Special = std::vector<std::int16_t>(10);
    // The user's connection as the server reports it ("host:port"), the last log-in's time
    // as text and the registration password (kept by the server only).
    std::string Address;
    std::string Time;
    std::string Password;
    bool Hiding = false;
    // Monotonic seconds of the party location check's last look at this user.
    double PartyTime = 0;
    // The characters this user ignores in chat, by name (each name maps to itself).
    std::map<std::string, std::string> IgnoreList;

    // Special(i): 0 for a state outside the array. SetSpecial grows the array to take `i`
    // (keeping what it holds); a negative index raises the subscript error and stores nothing.
    std::int16_t SpecialValue(int i) const;
    void SetSpecial(int i, std::int16_t value);
    // Automap(i) for i 0 to 2; another index raises the subscript error.
    std::int16_t& AutomapFlag(int i);
    // 1 while the user enters the dungeon, 2 once it is ready: then the figure is applied.
    std::int32_t ActionStatus() const { return actionStatus_; }
    void SetActionStatus(std::int32_t status);
    // The user name as its 30-character field keeps it: cut at 30, blanks at both ends gone.
    void SetName(const std::string& name);

    // Above 0 while dead. On the server a death leaves the group's combat queue and a
    // revival in a group enters it again; the client only stores.
    std::int16_t Dead() const { return dead_; }
    void SetDead(std::int16_t dead);
    // On the client the setter stores the group and re-applies the figure. On the server a
    // new group (only a change counts) leaves the old group's combat queue and enters the new
    // one's.
    std::int16_t Group() const { return group_; }
    void SetGroup(std::int16_t group);
    // The record's end, when the server lets its user go: on the server its group's combat
    // queue hears of it by connection id; then its companions and ignore list are emptied.
    void Release();
    // Each setter stores the value and re-applies the figure (created, moved or removed).
    std::int16_t LocationX() const { return location_[0]; }
    std::int16_t LocationY() const { return location_[1]; }
    std::int16_t LocationZ() const { return location_[2]; }
    void SetLocationX(std::int16_t v);
    void SetLocationY(std::int16_t v);
    void SetLocationZ(std::int16_t v);
    // A body put down (-1) or picked up: stored, and the figure re-applied, whichever of the
    // record's fields came first.
    void SetCarried(std::int16_t carried);

  private:
    void ApplyFigure();
    std::int16_t group_ = -1;
    std::int16_t dead_ = 0;
    std::int32_t actionStatus_ = 0;
    std::array<std::int16_t, 3> location_{};
};

// The server's combat queues as the user records reach them: the default, the client's,
// keeps no queues. Only a user's live record takes part; a copy of it never does.
class CombatMembership {
  public:
    virtual ~CombatMembership() = default;
    // The user enters the group's queue when it is ready in the dungeon.
    virtual void Enter(clsUserInfo& /*user*/, int /*group*/) {}
    // The user leaves the group's queue at the queues' next tick; the removal keeps the
    // connection id and the group, never the record.
    virtual void Leave(const clsUserInfo& /*user*/, int /*group*/) {}
};

struct GameUsersState {
    std::map<std::string, clsUserInfo> users;
    // In a multiplayer game the key of the player at the other end of a carry; empty when none.
    std::string CarryLinkKey;
};

GameUsersState& GameUsersData();
void ResetGameUsers();

// mpIsInCollection for GameUsers.
bool HasGameUser(const std::string& key);
// The user under `key`; a missing key is "Invalid procedure call or argument", as the
// collection raises it.
clsUserInfo& GameUser(const std::string& key);
// The user under the decimal text of `key`.
clsUserInfo& GameUser(int key);
// The user of a party member (the decimal text of its UserKey).
clsUserInfo& MemberUser(int index);
// The keys of GameUsers in order.
std::vector<std::string> GameUserKeys();
// No carry between players is going on any more.
void ClearCarryLinkKey();

// Puts a companion object for `entry` into the user's companions under `key` (replacing
// one there); with `redraw` its figure is made; in a multiplayer game, unless `noSend`,
// the server is told. An entry without maximum hits is emptied instead (false).
bool AddCompanionObject(clsUserInfo& user, CompanionEntry& entry, int key, bool redraw, bool noSend = false);
// AddCompanionObject without a redraw for the user under `userKey`, from a copy of the entry
// (the caller's entry is never emptied).
void AddUserCompanion(const std::string& userKey, const CompanionEntry& entry, int slot);
// Removes the companion's figure and empties it (it stays in the collection); in a
// multiplayer game, unless `noSend`, the server is told.
bool DeleteCompanionObject(clsUserInfo& user, clsCompanion& companion, bool noSend = false);

// A companion of a user as the view knows it: its monster number and the renderer object of
// its figure (0 when it has none).
struct CompanionFigure {
    std::int16_t CompType = 0;
    std::int32_t ObjectID = 0;
};

// The companions of the user under `userKey` (none for a user not in the game): how many, and
// each removed through DeleteCompanionObject.
int CompanionCount(const std::string& userKey);
void DeleteCompanions(const std::string& userKey);
// The companion in a slot is in the user's collection with a figure (CompType not -1).
bool HasCompanion(const std::string& userKey, int slot);
// The companions of every user of the game (the party's own members among them), user by user
// in order.
std::vector<std::vector<CompanionFigure>> SessionCompanions();
// The renderer dropped every object: the users' and companions' figures are forgotten (made
// anew when the users are shown again).
void ForgetSessionFigures();

// QVmazGetChars as the users link asks it: the maze rebuilds GameUsers from the roster
// (MazeGameUsers, installed by the client's wiring). The default has no roster to read and
// builds nothing: the server never holds a party of its own.
class GameUsersBuilder {
  public:
    virtual ~GameUsersBuilder() = default;
    virtual void BuildGameUsers() {}
};
VX_DECLARE_SERVICE(GameUsersBuilder);
VX_DECLARE_SERVICE(CombatMembership);

} // namespace vx
