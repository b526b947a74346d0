/*
 * Holds the session's users by string key, each with its companions, and carries changes on to the
 * figures, the combat groups and the server. Setters for place and carrying redraw the figure,
 * while on the server a change of group or death moves the user in or out of combat membership.
 * Adding or deleting a companion goes through Users() for its figure and LinkToServer() for the
 * report in multiplayer mode. A deleted companion stays in the map with type -1, so a lookup has
 * to test the type.
 */
#include "client/rules/game_users.hpp"

#include "client/foundation/game_state.hpp"
#include "client/foundation/program_role.hpp"
#include "client/protocol/client_messages.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/users_link.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {
constexpr int kBreathingAbility = 7;
} // namespace

void clsCompanion::ResetBreathing() {
    QVSetAbilitiesTime(0, kBreathingAbility, QVGetBreathingTime(0, this), this);
}

void clsCompanion::SetCompType(std::int16_t type) {
    // Setting the same type again must not refill the breath.
    if (type == compType_) return;
    compType_ = type;
    if (!IsServer()) ResetBreathing();
}

void clsCompanion::SetHits(std::int16_t hits) {
    // Back to life: a full breath, as a new companion has.
    if (!IsServer() && hits > 0 && hits_ <= 0) ResetBreathing();
    // Stored after the test above, which needs the old hits to tell a revival from further
    // healing.
    hits_ = hits;
}

void clsUserInfo::ApplyFigure() {
    Users().CreatePlayerObject(Key);
}
void clsUserInfo::SetGroup(std::int16_t group) {
    if (!IsServer()) {
        group_ = group;
        ApplyFigure();
        return;
    }
    if (group == group_) return;
    // Leave needs the old group, so it runs before group_ changes. A negative group means none,
    // and nothing is entered.
    Service<CombatMembership>().Leave(*this, group_);
    group_ = group;
    if (group >= 0) Service<CombatMembership>().Enter(*this, group);
}

void clsUserInfo::SetDead(std::int16_t dead) {
    if (IsServer()) {
        // A change of state is needed to move the user: a repeated death or raise passes both
        // branches and leaves the membership alone.
        if (dead > 0 && dead_ == 0)
            Service<CombatMembership>().Leave(*this, group_);
        else if (dead == 0 && dead_ > 0 && group_ >= 0)
            Service<CombatMembership>().Enter(*this, group_);
    }
    dead_ = dead;
}

void clsUserInfo::Release() {
    if (IsServer()) Service<CombatMembership>().Leave(*this, group_);
    Companions.clear();
    IgnoreList.clear();
}
void clsUserInfo::SetLocationX(std::int16_t v) {
    location_[0] = v;
    ApplyFigure();
}
void clsUserInfo::SetLocationY(std::int16_t v) {
    location_[1] = v;
    ApplyFigure();
}
void clsUserInfo::SetLocationZ(std::int16_t v) {
    location_[2] = v;
    ApplyFigure();
}
void clsUserInfo::SetCarried(std::int16_t carried) {
    Carried = carried;
    ApplyFigure();
}

std::int16_t clsUserInfo::SpecialValue(int i) const {
    // Special grows on writing, so a place not yet written reads as 0 instead of raising an error.
    if (i < 0 || static_cast<std::size_t>(i) >= Special.size()) return 0;
    return Special[static_cast<std::size_t>(i)];
}

void clsUserInfo::SetSpecial(int i, std::int16_t value) {
    if (i < 0) vb::Raise(vb::ErrSubscript);
    // Writing place 5 into an array of 3 fills places 3 and 4 with 0.
    if (static_cast<std::size_t>(i) >= Special.size()) Special.resize(static_cast<std::size_t>(i) + 1, 0);
    Special[static_cast<std::size_t>(i)] = value;
}

std::int16_t& clsUserInfo::AutomapFlag(int i) {
    if (i < 0 || static_cast<std::size_t>(i) >= Automap.size()) vb::Raise(vb::ErrSubscript);
    return Automap[static_cast<std::size_t>(i)];
}

void clsUserInfo::SetActionStatus(std::int32_t status) {
    actionStatus_ = status;
    if (status == 2) ApplyFigure();
}

void clsUserInfo::SetName(const std::string& name) {
    // The cut comes first, so blanks at the start count towards the 30 characters.
    Name = vb::Trim(name.substr(0, 30));
}

GameUsersState& GameUsersData() {
    static GameUsersState state;
    return state;
}

void ResetGameUsers() {
    GameUsersData() = GameUsersState{};
}
VX_GAME_STATE_PART(World, Rules, "game users", ResetGameUsers)

bool HasGameUser(const std::string& key) {
    return GameUsersData().users.count(key) != 0;
}

clsUserInfo& GameUser(const std::string& key) {
    auto& users = GameUsersData().users;
    const auto found = users.find(key);
    if (found == users.end()) vb::Raise(vb::ErrInvalidCall);
    return found->second;
}

clsUserInfo& GameUser(int key) {
    return GameUser(std::to_string(key));
}

clsUserInfo& MemberUser(int index) {
    return GameUser(Party().Member(index).UserKey);
}

std::vector<std::string> GameUserKeys() {
    // The keys are copied, so a caller may add or remove users while going through them.
    std::vector<std::string> keys;
    for (const auto& [key, user] : GameUsersData().users)
        keys.push_back(key);
    return keys;
}

void ClearCarryLinkKey() {
    GameUsersData().CarryLinkKey.clear();
}

namespace {
// Two bytes of an Integer, low byte first.
void PutInteger(std::vector<std::uint8_t>& bytes, std::int16_t v) {
    // The unsigned form gives negatives their two's complement bytes: -2 goes out as FE FF, and
    // 258 as 02 01.
    const auto u = static_cast<std::uint16_t>(v);
    bytes.push_back(static_cast<std::uint8_t>(u & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(u >> 8));
}
} // namespace

bool AddCompanionObject(clsUserInfo& user, CompanionEntry& entry, int key, bool redraw, bool noSend) {
    // No maximum hits means an empty slot, and the caller's entry is changed to say so.
    if (entry.MaxHits == 0) {
        entry.MonsterType = -1;
        return false;
    }
    const std::string slot = std::to_string(key);
    // The old companion goes without a report of its own, as the new one takes over the same slot
    // and is reported below when sending is on.
    if (const auto found = user.Companions.find(slot); found != user.Companions.end())
        DeleteCompanionObject(user, found->second, true);
    clsCompanion companion;
    companion.SetCompType(entry.MonsterType);
    companion.SetHits(entry.Hits);
    companion.MaxHits = entry.MaxHits;
    companion.Index = static_cast<std::int16_t>(key);
    user.Companions[slot] = companion;
    UsersLink& users = Users();
    // Drawing gets just the user and slot keys, so the companion has to be in the map by now.
    if (redraw) users.CreatePlayerCompanions(user.Key, true, key);
    if (!noSend && users.MultiplayerMode()) {
        // The image every receiver reads: kind, hits and maximum hits (the entry's own order
        // would put its monster id where the hits are read).
        std::vector<std::uint8_t> bytes;
        // Type 5 with 30 of 300 hits gives 05 00 1E 00 2C 01.
        PutInteger(bytes, entry.MonsterType);
        PutInteger(bytes, entry.Hits);
        PutInteger(bytes, entry.MaxHits);
        LinkToServer().Send(msg::CompanionAppearedReport{key, {std::move(bytes)}});
    }
    return true;
}

void AddUserCompanion(const std::string& userKey, const CompanionEntry& entry, int slot) {
    // Works on a copy, because an entry without maximum hits gets its monster type set to -1.
    CompanionEntry copy = entry;
    AddCompanionObject(GameUser(userKey), copy, slot, false);
}

bool DeleteCompanionObject(clsUserInfo& user, clsCompanion& companion, bool noSend) {
    UsersLink& users = Users();
    // The figure is removed while ObjectID is still set. The map entry itself stays, which lets
    // DeleteCompanions call this from inside its loop over the map.
    users.DeleteCompanionFigure(user.Key, companion.Index);
    companion.SetCompType(-1);
    companion.ObjectID = 0;
    if (!noSend && users.MultiplayerMode()) LinkToServer().Send(msg::CompanionGoneReport{companion.Index});
    return true;
}

int CompanionCount(const std::string& userKey) {
    return HasGameUser(userKey) ? static_cast<int>(GameUser(userKey).Companions.size()) : 0;
}

void DeleteCompanions(const std::string& userKey) {
    if (!HasGameUser(userKey)) return;
    clsUserInfo& user = GameUser(userKey);
    for (auto& [slot, companion] : user.Companions)
        DeleteCompanionObject(user, companion);
}

bool HasCompanion(const std::string& userKey, int slot) {
    if (!HasGameUser(userKey)) return false;
    const auto& companions = GameUser(userKey).Companions;
    const auto found = companions.find(std::to_string(slot));
    return found != companions.end() && found->second.CompType() != -1;
}

std::vector<std::vector<CompanionFigure>> SessionCompanions() {
    std::vector<std::vector<CompanionFigure>> users;
    for (const auto& [key, user] : GameUsersData().users) {
        // Each user gets a list, even an empty one, so the outer positions follow the users' order
        // in the map.
        std::vector<CompanionFigure>& figures = users.emplace_back();
        for (const auto& [slot, companion] : user.Companions)
            figures.push_back({companion.CompType(), companion.ObjectID});
    }
    return users;
}

void ForgetSessionFigures() {
    for (auto& [key, user] : GameUsersData().users) {
        // Just the figures' numbers are dropped; the users, their companions and the types stay.
        user.PlayerObjectID = 0;
        for (auto& [slot, companion] : user.Companions)
            companion.ObjectID = 0;
    }
}

VX_DEFINE_SERVICE(GameUsersBuilder, GameUsersBuilder)
VX_DEFINE_SERVICE(CombatMembership, CombatMembership)

} // namespace vx
