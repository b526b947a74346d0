/*
 * Decides whether a connection becomes a user. ProcessCheckForBan records the installation id in
 * the connection's checks; ProcessLogin demands that record and the version check's, then tests
 * the ban, the player limit, the name and the server password in turn. Until the last test passes,
 * the connection and its user stay unchanged; then both are filled in, the client is accepted and
 * the notices go out. BanUser later ends users who are already in.
 */
#include "server/net/login.hpp"

#include "server/net/server_connections.hpp"
#include "server/net/transport_limits.hpp"
#include "server/net/user_lists.hpp"
#include "server/shell/server_logs.hpp"
#include "server/shell/server_password.hpp"
#include "server/shell/server_settings.hpp"

#include "client/foundation/utilities.hpp"
#include "client/protocol/client_messages.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/strings.hpp"

#include <algorithm>

namespace vx::server {
namespace {

// The refusal's answer, sent before the connection ends, then the reason in the process log.
template <class Answer> void Refuse(std::int32_t id, const Answer& answer, const std::string& reason) {
    AddProcess("Log-in of connection " + std::to_string(id) + " refused: " + reason);
    Send(ToConnection(id), answer);
    TerminateConnection(id);
}

// A log-in that ends without an answer.
void EndLogin(std::int32_t id, const std::string& reason) {
    AddProcess("Log-in of connection " + std::to_string(id) + " refused: " + reason);
    TerminateConnection(id);
}

constexpr std::int32_t kLoggedIn = 1, kRefused = 2, kNameTaken = 3, kWrongServerPassword = 4;
// The same number differs by message: 2 is a refusal in a log-in answer and a ban in a ban-check
// answer.
constexpr std::int32_t kNotBanned = 1, kBanned = 2;

// One more attempt from the connection's host; false when the host used up its minute.
bool WithinLoginAttempts(std::int32_t id) {
    const clsConnect* connection = ServerConnection(id);
    if (!connection) return false;
    // Counted by host, so all connections from one host share the same attempts.
    std::vector<double>& attempts = NetState().loginAttempts[HostOf(connection->Address)];
    const double now = vb::MonotonicSeconds();
    std::erase_if(attempts, [&](double at) { return now - at >= kLoginAttemptWindow; });
    // A refused attempt is not added, so it does not lengthen the wait. With a limit of 3 and
    // attempts at 0, 20 and 40 s, one at 50 s is refused and one at 60 s passes, because the first
    // has then left the window.
    if (attempts.size() >= Limits().loginAttempts) return false;
    attempts.push_back(now);
    return true;
}

std::size_t LoggedInConnections() {
    return static_cast<std::size_t>(std::count_if(NetState().ServerConnections.begin(),
                                                  NetState().ServerConnections.end(),
                                                  [](const auto& entry) { return entry.second.LoggedIn; }));
}

std::size_t PlayerLimit() {
    // A setting of 40 gives 16 and a negative one gives 0, which lets nobody in.
    return static_cast<std::size_t>(std::clamp<int>(Info().MaxPlayers, 0, kMostPlayers));
}

// The name as the user's 30-character field keeps it.
std::string StoredName(const std::string& name) {
    clsUserInfo probe;
    probe.SetName(name);
    return probe.Name;
}

// A password left out matches none.
bool ServerPasswordMatches(const std::string& given) {
    const std::string stored = vb::Trim(ExtractNullString(Info().ServerPassword));
    // With no password set, whatever the client gave is accepted.
    if (stored.empty()) return true;
    if (given.empty()) return false;
    // The setting may hold a hash or plain text. Plain text must match exactly, upper and lower
    // case included; only the stored side is trimmed.
    if (Service<PasswordHasher>().IsPasswordHash(stored)) return CheckServerPassword(given, stored);
    return given == stored;
}

void SendLoginNotices(std::int32_t id, clsUserInfo& user, const std::string& password) {
    // Collected first: a send that fails ends its connection.
    std::vector<std::int32_t> ids;
    for (const auto& [other, connection] : NetState().ServerConnections)
        ids.push_back(other);
    for (const std::int32_t other : ids) {
        // The others are sent the new user's entry; the new user gets the welcome and the list
        // instead.
        if (other != id) {
            if (IsLoggedIn(other)) SendUserInfo(id, other, true);
            continue;
        }
        SendWelcomeMessage(id);
        SendUserList(id, true);
        // The password must still be readable here; ProcessLogin overwrites it after this function
        // returns.
        monAddUser(LoginUser{user.Name, user.QVUID, user.Address, user.CharName}, password);
    }
    Send(ToLoggedIn(id), msg::UserCount{Info().NumUsers});
    Send(ToLoggedIn(id), msg::Chat{ChatKind::Say, "*** " + vb::Trim(user.Name) + " connected ***"});
}

} // namespace

void ProcessCheckForBan(ClientMessage& message) {
    const std::int32_t id = message.sender;
    const std::string qvuid = msg::Read<msg::BanCheck>(message.fields).installationId;
    // An empty id at the end is no id: the check would pass for any installation.
    if (qvuid.empty()) message.fields.Fail(1, "no installation id");
    if (IsBanned(qvuid)) {
        Refuse(id, msg::BanCheckAnswer{kBanned}, "its installation is banned");
        return;
    }
    // The entry is made if it is absent and otherwise kept, so the ban check and the version check
    // may come in either order. A repeated ban check replaces the installation id.
    LoginChecks& checks = NetState().checks[id];
    checks.banChecked = true;
    checks.qvuid = qvuid;
    Send(ToConnection(id), msg::BanCheckAnswer{kNotBanned});
}

bool ProcessUserRegistration(std::int32_t id, const std::string& name, const std::string& qvuid,
                             const std::string& password) {
    // "#" names are the administrator's own.
    if (!name.empty() && name.front() == '#') {
        Send(ToConnection(id), msg::LogInAnswer{kNameTaken, {}});
        AddProcess("Name reserved for the administrator: '" + name + "'");
        return false;
    }
    // Compared in upper case and as the name field stores it, so "Bob" and "BOB" are the same
    // name, and an overlong name is compared by the part that is kept.
    const std::string wanted = vb::UCase(StoredName(name));
    const std::string installation = vb::UCase(qvuid);
    // Every other installation that registered the name must be answered with its password,
    // also for an installation that is registered itself.
    for (const RegisteredUser& registered : UserRecords().RegisteredUsers) {
        // An installation's own registration is passed over, so it can use its name again without
        // a password match.
        if (vb::UCase(registered.Name) != wanted || vb::UCase(registered.QVUID) == installation) continue;
        if (RegistrationPasswordMatches(password, registered.Password)) continue;
        // This sends the answer but leaves the connection open; the caller has to end it when
        // false comes back.
        Send(ToConnection(id), msg::LogInAnswer{kNameTaken, {}});
        AddProcess("Name already registered for User '" + name + "'");
        return false;
    }
    return true;
}

bool SendWelcomeMessage(std::int32_t id) {
    const std::string& text = Settings().WelcomeText;
    if (!text.empty()) Send(ToConnection(id), msg::Welcome{text});
    return true;
}

void ProcessLogin(ClientMessage& message) {
    const std::int32_t id = message.sender;
    // Thrown, not answered: the dispatcher logs the refusal and the user stays logged in.
    if (IsLoggedIn(id)) throw MessageRefused("a second log-in of a logged-in connection");
    clsConnect* connection = ServerConnection(id);
    clsUserInfo* user = ServerUser(id);
    if (!connection || !user) return;
    MessageReader& fields = message.fields;
    // Counted before the fields are read, so incomplete log-ins use up attempts as well.
    if (!WithinLoginAttempts(id))
        return Refuse(id, msg::LogInAnswer{kRefused, {}}, "too many log-in attempts from its address");
    if (!fields.Has(3)) return EndLogin(id, "its log-in lacks fields");
    msg::LogIn login = msg::Read<msg::LogIn>(fields);
    const std::string& name = login.userName;
    const std::string& qvuid = login.installationId;
    // A reference, so the overwriting at the end reaches the text inside the log-in itself.
    std::string& password = login.userPassword;
    const auto checks = NetState().checks.find(id);
    // The id must equal the checked one exactly, letter case included. Otherwise a client could
    // pass the ban check with one id and log in with another.
    if (checks == NetState().checks.end() || !checks->second.banChecked || !checks->second.versionPassed ||
        checks->second.qvuid != qvuid)
        return Refuse(id, msg::LogInAnswer{kRefused, {}},
                      "without the ban and version checks of its installation");
    // Asked again because the ban may have been added since the check. The answer is the ban
    // check's, not the log-in's.
    if (IsBanned(qvuid)) return Refuse(id, msg::BanCheckAnswer{kBanned}, "its installation is banned");
    // This connection is not yet counted, hence the one added: with a limit of 16 it passes when
    // 15 are logged in and is refused at 16.
    if (LoggedInConnections() + 1 > PlayerLimit())
        return Refuse(id, msg::LogInAnswer{kRefused, {}}, "the server is full");
    if (!ProcessUserRegistration(id, name, qvuid, password)) {
        TerminateConnection(id);
        return;
    }
    if (!ServerPasswordMatches(login.serverPassword.text))
        return Refuse(id, msg::LogInAnswer{kWrongServerPassword, {}}, "a wrong server password");

    connection->Name = name;
    // Set before the answer and the notices, which go to a connection that must already count as
    // logged in.
    connection->LoggedIn = true;
    user->SetName(name);
    user->QVUID = qvuid;
    // Checked: the password is kept only as the registration's hash.
    user->Password.clear();
    connection->Active = true;
    std::string line = user->Name + " Connected!";
    AddServerMessage(line);
    AddProcess(user->Name + " Connected! (" + std::to_string(id) + ")");
    Send(ToConnection(id), msg::LogInAnswer{kLoggedIn, static_cast<std::int16_t>(id)});
    SendLoginNotices(id, *user, password);
    // Overwritten after their last use; clearing the strings would leave the characters in their
    // buffers.
    password.assign(password.size(), '\0');
    login.serverPassword.text.assign(login.serverPassword.text.size(), '\0');
}

BanResult BanUser(const BannedUser& ban) {
    const BanResult result = AddBan(ban);
    // A ban that was not added ends no connection.
    if (result != BanResult::Added) return result;
    // The ids are gathered first, so that ending connections cannot disturb the loop over the
    // users. Connections still before their log-in are left out here; ProcessLogin turns them
    // away.
    std::vector<std::int32_t> banned;
    for (const auto& [id, user] : NetState().ServerUsers)
        if (IsLoggedIn(id) && vb::UCase(user.QVUID) == vb::UCase(ban.QVUID)) banned.push_back(id);
    // Every one told before any ends: an end's notices reach the others.
    for (const std::int32_t id : banned)
        Send(ToConnection(id), msg::Banned{vb::Trim(ban.Reason)});
    for (const std::int32_t id : banned) {
        AddProcess("Connection " + std::to_string(id) + " ended: its installation was banned");
        TerminateConnection(id);
    }
    return result;
}

void InstallLoginHandlers() {
    InstallMessageHandler(MessageCode::LogIn, ProcessLogin);
    InstallMessageHandler(MessageCode::BanCheck, ProcessCheckForBan);
}

} // namespace vx::server
