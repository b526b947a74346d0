// Message 48: the server's change list for one other player, "|item|value" after "|item|value",
// applied to that player's user record through its setters (which move its figure), then the
// player lists shown again. The whole list is read and converted first: a list with a value
// that cannot be converted changes nothing.
#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "client/foundation/multiplayer_connection.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/net/server_handlers.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/users_link.hpp"
#include "platform/vbrt/conversions.hpp"

namespace vx {
namespace {

constexpr int kLoggedIn = 5;

struct ChangeItem {
    int item = 0;
    std::string value;
};

// The items in order, as the list's format gives them: each item's number is the leading
// number after its "|", its value runs to the next "|" (or to the end).
std::vector<ChangeItem> SplitChangeList(std::string_view rest) {
    std::vector<ChangeItem> items;
    while (rest.size() > 1) {
        rest.remove_prefix(1);
        const double number = vb::Val(std::string(rest.substr(0, rest.find('|'))));
        ChangeItem item;
        item.item = std::fabs(number) < 1e6 ? static_cast<int>(std::nearbyint(number)) : 0;
        const std::size_t bar = rest.find('|');
        rest = bar == std::string_view::npos ? std::string_view{} : rest.substr(bar + 1);
        const std::size_t next = rest.find('|');
        if (next != std::string_view::npos) {
            item.value = std::string(rest.substr(0, next));
            rest = rest.substr(next);
        } else {
            item.value = std::string(rest);
            rest = {};
        }
        items.push_back(std::move(item));
    }
    return items;
}

// A number of the list: its leading number rounded half to even, held to the type.
template <class T> T Number(MessageReader& fields, const ChangeItem& item) {
    const double value = std::nearbyint(vb::Val(item.value));
    if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max())
        fields.Fail(2, "item " + std::to_string(item.item) + " out of range");
    return static_cast<T>(value);
}

bool Truth(MessageReader& fields, const ChangeItem& item) {
    if (item.value == "True") return true;
    if (item.value == "False") return false;
    try {
        return vb::CDbl(item.value) != 0;
    } catch (const std::exception&) {
        fields.Fail(2, "item " + std::to_string(item.item) + " is not a truth value");
    }
}

using Change = std::function<void(clsUserInfo&)>;

// The setter call of one item; nothing for an item number the list does not know.
Change ChangeOf(MessageReader& fields, const ChangeItem& item) {
    const int n = item.item;
    auto integer = [&] { return Number<std::int16_t>(fields, item); };
    switch (n) {
    case 1:
        return [v = Truth(fields, item)](clsUserInfo& u) { u.InGame = v; };
    case 2:
        return [v = item.value](clsUserInfo& u) { u.SetName(v); };
    case 3:
        return [v = item.value](clsUserInfo& u) { u.CharName = v; };
    case 4:
        return [v = item.value](clsUserInfo& u) { u.Address = v; };
    case 5:
        return [v = integer()](clsUserInfo& u) { u.ConnectionID = v; };
    case 6:
        return [v = integer()](clsUserInfo& u) { u.Guild = v; };
    case 7:
        return [v = integer()](clsUserInfo& u) { u.Hits = v; };
    case 8:
        return [v = integer()](clsUserInfo& u) { u.MaxHits = v; };
    case 9:
        return [v = integer()](clsUserInfo& u) { u.Level = v; };
    case 10:
        return [v = integer()](clsUserInfo& u) { u.SetLocationX(v); };
    case 11:
        return [v = integer()](clsUserInfo& u) { u.SetLocationY(v); };
    case 12:
        return [v = integer()](clsUserInfo& u) { u.SetLocationZ(v); };
    case 13:
        return [v = Number<std::int32_t>(fields, item)](clsUserInfo& u) { u.SetGroup(v); };
    case 14:
        return [v = integer()](clsUserInfo& u) { u.Alignment = v; };
    case 15:
        return [v = integer()](clsUserInfo& u) { u.Dead = v; };
    case 16:
        return [v = integer()](clsUserInfo& u) { u.Sex = v; };
    case 17:
        return [v = integer()](clsUserInfo& u) { u.Race = v; };
    case 18:
        return [v = integer()](clsUserInfo& u) { u.Sketch = v; };
    case 19:
        return [v = integer()](clsUserInfo& u) { u.SpellPoints = v; };
    case 20:
        return [v = integer()](clsUserInfo& u) { u.MaxSpellPoints = v; };
    case 30:
        return [v = integer()](clsUserInfo& u) { u.Carried = v; };
    default:
        break;
    }
    if (n >= 21 && n <= 29) return [v = integer(), i = n - 21](clsUserInfo& u) { u.SetSpecial(i, v); };
    if (n >= 31 && n <= 33)
        return [v = Truth(fields, item), i = static_cast<std::size_t>(n - 31)](clsUserInfo& u) {
            u.Automap[i] = v ? -1 : 0;
        };
    return {};
}

} // namespace

void ProcessRemoteUserInfo(MessageReader& message) {
    if (Service<MultiplayerConnection>().ClientState() != kLoggedIn) return;
    MessageReader& fields = message;
    const std::string key = std::to_string(IntegerField(fields, 1));
    if (!HasGameUser(key)) return;
    std::vector<Change> changes;
    // An empty list ends the message at the user's id.
    const std::string list = fields.Has(2) ? fields.Text(2) : std::string{};
    for (const ChangeItem& item : SplitChangeList(list))
        if (Change change = ChangeOf(fields, item)) changes.push_back(std::move(change));
    clsUserInfo& user = GameUser(key);
    for (const Change& change : changes)
        change(user);
    if (Flags().InGame) Users().UpdatePlayerList();
    // The multiplayer window's player list comes with that window.
}

} // namespace vx
