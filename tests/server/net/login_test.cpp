// The log-in: the ban check, the version check and the log-in proper as a table of
// (registration, ban, checks passed, server password, name, password) to the replies in order
// and the end of the connection; the newcomer's messages and the others' notices in order;
// the player limit; the attempt limit per address; bans that end live connections.
#include "server/net/login.hpp"

#include "server/net/transport_limits.hpp"
#include "tests/server/net/net_fixture.hpp"
#include "tests/support/param_name.hpp"

#include "client/data/system_state.hpp"
#include "client/foundation/utilities.hpp"

namespace {

using namespace vx::server;
using Strings = std::vector<std::string>;

// Each message cut after its first three fields: records travel as raw units.
Strings Heads(const Strings& messages) {
    // Walks past at most three separators. For "5~!:5~!:1~!:x" the position goes 4, 8, 12, and the
    // cut at 12 - 3 = 9 leaves "5~!:5~!:1", without the third separator. A message with fewer than
    // three separators reaches npos and is returned whole, so short replies such as "2~!:1"
    // compare exactly.
    Strings heads;
    for (const std::string& message : messages) {
        std::size_t at = 0;
        for (int field = 0; field < 3 && at != std::string::npos; ++field) {
            at = message.find("~!:", at);
            if (at != std::string::npos) at += 3;
        }
        heads.push_back(at == std::string::npos ? message : message.substr(0, at - 3));
    }
    return heads;
}

class Login : public vxtest::NetTest {
  protected:
    void SetUp() override {
        NetTest::SetUp();
        vxtest::LoadTestSystemHeader();
        Settings().WelcomeText = "Hi there";
        Info().MaxPlayers = 16;
    }
    void Register(const std::string& id, const std::string& name, const std::string& password) {
        // Registers through the server's own call with no connection involved. The password
        // travels beside the user, whose own last field stays empty, and the address is only a
        // filler.
        monAddUser(LoginUser{name, id, "10.1.1.1:1", ""}, password);
    }
    // The three requests, each only when asked for.
    void Sequence(int id, const std::string& qvuid, const std::string& name, const std::string& password,
                  bool banCheck = true, bool version = true, const std::string& loginId = "") {
        // A refusal may end the connection, so the later requests first look whether it still
        // exists. With a banned id only "21" is dispatched and the sequence stops there. loginId
        // lets the log-in name another id than the ban check did.
        if (banCheck) Dispatch(id, "21~!:" + qvuid);
        if (version && ServerConnection(id)) Dispatch(id, "2~!:VXQ7~!:1.20");
        if (ServerConnection(id))
            Dispatch(id, "1~!:" + name + "~!:" + (loginId.empty() ? qvuid : loginId) + "~!:" + password);
    }
    // A connection that was never made also reads as ended, so the answer means something only
    // after Connect.
    bool Ended(int id) const { return ServerConnection(id) == nullptr; }
};

// The table fills this struct by position, so the members' order is part of every row: a field
// added in the middle shifts all values after it. Rows that stop after the replies expect the
// connection to stay, as ends defaults to false.
struct LoginCase {
    const char* name;
    // Registrations before: id, name, password.
    std::vector<std::array<std::string, 3>> registered;
    std::string banned;
    bool banCheck = true;
    bool versionCheck = true;
    std::string loginId;        // empty: the id of the ban check
    std::string serverPassword; // as the settings hold it (hash or plain)
    // Sent as it stands behind "1~!:", separators included, which lets a row leave out the
    // password field altogether or add a fourth field with the server password.
    std::string login;          // code 1's fields after the code
    Strings replies;            // in order, first three fields of each
    bool ends = false;
};

// The replies to a complete log-in: ban check, version, log-in, welcome text, user count, list.
// The count and the list both say 1, so this holds only where a single connection exists.
const Strings kWelcomed = {"21~!:1", "2~!:1", "1~!:1~!:1", "23~!:Hi there", "3~!:1", "5~!:5~!:1"};
// Differs from the list above in the version reply alone: with a server password set it carries a
// further field of 1, which tells the client to ask for one.
const Strings kWelcomedWithPassword = {"21~!:1",        "2~!:1~!:1", "1~!:1~!:1",
                                       "23~!:Hi there", "3~!:1",     "5~!:5~!:1"};

// Reading the rows against each other gives the rules. The installation's id decides first: a
// known id gets in under a new name with a wrong password. Another installation's name needs that
// registration's password, compared with regard to case, while ids and names match in any case.
// Refusals are told apart by the code after "1~!:": 2 for a skipped check, a differing id or a
// full server, 3 for the name, 4 for the server password. A log-in without its password field ends
// the connection with no reply to it.
std::vector<LoginCase> LoginCases() {
    return {
        {"NewInstallation", {}, "", true, true, "", "", "Ann~!:ID1~!:pw", kWelcomed},
        {"WithoutTheBanCheck", {}, "", false, true, "", "", "Ann~!:ID1~!:pw", {"2~!:1", "1~!:2"}, true},
        {"WithoutTheVersionCheck", {}, "", true, false, "", "", "Ann~!:ID1~!:pw", {"21~!:1", "1~!:2"}, true},
        {"AnotherIdThanTheBanChecks",
         {},
         "",
         true,
         true,
         "ID2",
         "",
         "Ann~!:ID2~!:pw",
         {"21~!:1", "2~!:1", "1~!:2"},
         true},
        {"BannedAtTheBanCheck", {}, "ID1", true, true, "", "", "Ann~!:ID1~!:pw", {"21~!:2"}, true},
        {"BannedInOtherLetters", {}, "id1", true, true, "", "", "Ann~!:ID1~!:pw", {"21~!:2"}, true},
        {"AdministratorsName",
         {},
         "",
         true,
         true,
         "",
         "",
         "#Admin~!:ID1~!:pw",
         {"21~!:1", "2~!:1", "1~!:3"},
         true},
        {"KnownInstallationAnyNameAnyPassword",
         {{"ID1", "Old", "pw"}},
         "",
         true,
         true,
         "",
         "",
         "Ann~!:ID1~!:zz",
         kWelcomed},
        {"KnownInstallationInOtherLetters",
         {{"id1", "Ann", "pw"}},
         "",
         true,
         true,
         "",
         "",
         "Ann~!:ID1~!:zz",
         kWelcomed},
        {"OthersNameWithItsPassword",
         {{"ID9", "ANN", "pw"}},
         "",
         true,
         true,
         "",
         "",
         "ann~!:ID1~!:pw",
         kWelcomed},
        {"OthersNameWithAnotherPassword",
         {{"ID9", "Ann", "pw"}},
         "",
         true,
         true,
         "",
         "",
         "Ann~!:ID1~!:PW",
         {"21~!:1", "2~!:1", "1~!:3"},
         true},
        {"OthersNameFromARegisteredInstallation",
         {{"ID1", "Me", "mine"}, {"ID9", "Ann", "pw"}},
         "",
         true,
         true,
         "",
         "",
         "Ann~!:ID1~!:mine",
         {"21~!:1", "2~!:1", "1~!:3"},
         true},
        {"OthersNameWithoutAPasswordEitherSide",
         {{"ID9", "Ann", ""}},
         "",
         true,
         true,
         "",
         "",
         "Ann~!:ID1~!:~!:",
         kWelcomed},
        {"ServerPasswordRight",
         {},
         "",
         true,
         true,
         "",
         "#h:tfswfs",
         "Ann~!:ID1~!:pw~!:server",
         kWelcomedWithPassword},
        {"ServerPasswordWrong",
         {},
         "",
         true,
         true,
         "",
         "#h:tfswfs",
         "Ann~!:ID1~!:pw~!:Server",
         {"21~!:1", "2~!:1~!:1", "1~!:4"},
         true},
        {"ServerPasswordMissing",
         {},
         "",
         true,
         true,
         "",
         "#h:tfswfs",
         "Ann~!:ID1~!:pw",
         {"21~!:1", "2~!:1~!:1", "1~!:4"},
         true},
        {"PlainServerPasswordWithBlanksAround",
         {},
         "",
         true,
         true,
         "",
         "  server  ",
         "Ann~!:ID1~!:pw~!:server",
         kWelcomedWithPassword},
        {"PlainServerPasswordGivenWithABlank",
         {},
         "",
         true,
         true,
         "",
         "  server  ",
         "Ann~!:ID1~!:pw~!: server",
         {"21~!:1", "2~!:1~!:1", "1~!:4"},
         true},
        {"NoServerPasswordFieldFourIgnored",
         {},
         "",
         true,
         true,
         "",
         "",
         "Ann~!:ID1~!:pw~!:anything",
         kWelcomed},
        {"WithoutItsPasswordField", {}, "", true, true, "", "", "Ann~!:ID1", {"21~!:1", "2~!:1"}, true},
    };
}

// Takes the setup of Login and adds the row as parameter, so each row runs on a fresh fixture,
// with no registrations or bans left by another.
class LoginTable : public Login, public testing::WithParamInterface<LoginCase> {};

TEST_P(LoginTable, RepliesInOrderAndTheConnectionEndsOrStays) {
    const LoginCase& c = GetParam();
    // Registrations, ban and server password are in place before the first request, as the ban
    // check and the version reply already depend on them.
    for (const auto& [id, name, password] : c.registered)
        Register(id, name, password);
    if (!c.banned.empty()) AddBan(BannedUser{"x", "", c.banned, ""});
    AssignFixed(Info().ServerPassword, c.serverPassword, kPasswordFieldWidth);
    Connect(1);
    ClearSent();
    // The ban check names ID1 in every row; a row tests a differing id by writing another one into
    // its log-in fields. The requests are spelled out here instead of using Sequence because the
    // log-in fields come ready-made.
    if (c.banCheck) Dispatch(1, "21~!:ID1");
    if (c.versionCheck && ServerConnection(1)) Dispatch(1, "2~!:VXQ7~!:1.20");
    if (ServerConnection(1)) Dispatch(1, "1~!:" + c.login);
    EXPECT_EQ(Heads(Sent(1)), c.replies);
    EXPECT_EQ(Ended(1), c.ends);
    // There is no state in between: a connection that survives the whole exchange must be logged
    // in, and one that ended must not be.
    EXPECT_EQ(IsLoggedIn(1), !c.ends);
    if (!c.ends) {
        ASSERT_NE(ServerUser(1), nullptr);
        // Takes the three characters behind the first separator: in "Ann~!:ID1~!:pw" it is found
        // at 3, so the id starts at 6 and reads "ID1". Rows that succeed therefore need an id of
        // exactly three characters.
        EXPECT_EQ(ServerUser(1)->QVUID, c.login.substr(c.login.find("~!:") + 3, 3));
        EXPECT_EQ(ServerUser(1)->Password, "") << "the password is not kept";
        // Holds also for the row registered beforehand as "id1", since registrations are looked up
        // without regard to case.
        EXPECT_TRUE(UserRecords().RegisteredUsers.Contains("ID1"));
    }
}

INSTANTIATE_TEST_SUITE_P(Server, LoginTable, testing::ValuesIn(LoginCases()), vxtest::ParamName());

TEST_F(Login, TheNewcomerAndTheOthersHearOfItInOrder) {
    Connect(1);
    Connect(2);
    Connect(3); // never logs in: told nothing
    Sequence(2, "ID2", "Bea", "b");
    // Bea's own log-in replies are dropped here, so what is recorded for her below comes from
    // Ann's arrival alone.
    ClearSent();
    Sequence(1, "ID1", "  Ann  ", "a");
    // The count and the list say 3 although only two have logged in: the idle third connection is
    // included. It is told nothing itself, as the check on Sent(3) shows.
    EXPECT_EQ(Heads(Sent(1)),
              (Strings{"21~!:1", "2~!:1", "1~!:1~!:1", "23~!:Hi there", "3~!:3", "5~!:5~!:3"}));
    // The order matters to the receiver: the newcomer's record comes first, then the new count,
    // then the notice that names her.
    EXPECT_EQ(Heads(Sent(2)), (Strings{"5~!:5~!:1", "3~!:3", "4~!:0~!:*** Ann connected ***"}));
    EXPECT_TRUE(Sent(3).empty());
    // The connection keeps the name as it was sent, blanks included, while the user record and the
    // notices carry the trimmed one.
    EXPECT_EQ(ServerConnection(1)->Name, "  Ann  ");
    EXPECT_EQ(ServerUser(1)->Name, "Ann");
    EXPECT_TRUE(ServerConnection(1)->Active);
    EXPECT_TRUE(Logged("Ann Connected! (1)"));
    ASSERT_TRUE(UserRecords().RegisteredUsers.Contains("ID1"));
    EXPECT_EQ(UserRecords().RegisteredUsers.Item("ID1").Password, "#h:b") << "only the hash is kept";
}

// An id left empty at the end names no installation: refused as one left out, so no log-in
// follows it.
TEST_F(Login, ABanCheckWithAnEmptyIdIsRefused) {
    Connect(1);
    ClearSent();
    EXPECT_EQ(Dispatch(1, "21~!:"), vx::server::MessageOutcome::Refused);
    Dispatch(1, "2~!:VXQ7~!:1.20");
    Dispatch(1, "1~!:Ann~!:~!:pw");
    EXPECT_FALSE(IsLoggedIn(1));
    // The refused ban check gets no reply and leaves the connection open, so the version request
    // is still answered. The log-in then fails with 2, as for a ban check never made.
    EXPECT_EQ(Heads(Sent(1)), (Strings{"2~!:1", "1~!:2"}));
}

TEST_F(Login, AnEmptyWelcomeTextSendsNoWelcome) {
    Settings().WelcomeText.clear();
    Connect(1);
    Sequence(1, "ID1", "Ann", "a");
    EXPECT_EQ(Heads(Sent(1)), (Strings{"21~!:1", "2~!:1", "1~!:1~!:1", "3~!:1", "5~!:5~!:1"}));
}

TEST_F(Login, TwoConnectionsOfOneInstallationBothLogInAndRegisterOnce) {
    Connect(1);
    Connect(2);
    Sequence(1, "ID1", "Ann", "a");
    // The second id differs only in case and its password is another one, yet it gets in: an
    // installation already registered is not asked for its password. The count of 1 shows that no
    // second registration was added.
    Sequence(2, "id1", "Ann", "other");
    EXPECT_TRUE(IsLoggedIn(1));
    EXPECT_TRUE(IsLoggedIn(2));
    EXPECT_EQ(UserRecords().RegisteredUsers.Count(), 1);
}

TEST_F(Login, TheLimitCountsLoggedInConnectionsAndNeverPassesSixteen) {
    Info().MaxPlayers = 2;
    // Six connections against a limit of two: the idle ones take no place, otherwise not even the
    // first log-in would succeed.
    for (int id = 1; id <= 6; ++id)
        Connect(id);
    Sequence(1, "ID1", "Ann", "a");
    Sequence(2, "ID2", "Bea", "b");
    ClearSent();
    Sequence(3, "ID3", "Cid", "c");
    EXPECT_EQ(Heads(Sent(3)), (Strings{"21~!:1", "2~!:1", "1~!:2"}));
    EXPECT_TRUE(Ended(3));

    // A setting above the built-in maximum must not raise it. Two players are already in, so of
    // the kMostPlayers further log-ins the last two find the server full and the total stays at
    // kMostPlayers. Each comes from its own address, which keeps the limits per address out of the
    // result.
    Info().MaxPlayers = 99;
    for (int id = 10; id < 10 + kMostPlayers; ++id) {
        Connect(id, "10.0." + std::to_string(id) + ".1");
        Sequence(id, "ID" + std::to_string(id), "P" + std::to_string(id), "p");
    }
    int loggedIn = 0;
    for (const auto& [id, connection] : NetState().ServerConnections)
        loggedIn += connection.LoggedIn ? 1 : 0;
    EXPECT_EQ(loggedIn, kMostPlayers);
}

TEST_F(Login, ASecondLoginOfALoggedInConnectionIsRefused) {
    Connect(1);
    Sequence(1, "ID1", "Ann", "a");
    ClearSent();
    // Refused without a reply and without ending the connection: the user keeps the name of the
    // first log-in.
    EXPECT_EQ(Dispatch(1, "1~!:Eve~!:ID1~!:a"), MessageOutcome::Refused);
    EXPECT_TRUE(Sent(1).empty());
    EXPECT_TRUE(IsLoggedIn(1));
    EXPECT_EQ(ServerUser(1)->Name, "Ann");
}

TEST_F(Login, AttemptsFromOneAddressAreLimitedEachMinute) {
    Limits().loginAttempts = 2;
    // All four connect before any attempt, so connection 4 is already there when the clock moves
    // and only its log-in falls into the next window.
    for (int id = 1; id <= 4; ++id)
        Connect(id, "10.9.9.9");
    Connect(5, "10.8.8.8");
    Register("ID9", "Ann", "right");
    Sequence(1, "ID1", "Ann", "wrong");
    Sequence(2, "ID2", "Ann", "wrong");
    ClearSent();
    // The password is right this time, so the reply 2 can come only from the attempt limit, which
    // is checked before the name and password would let it in.
    Sequence(3, "ID3", "Ann", "right");
    EXPECT_EQ(Heads(Sent(3)), (Strings{"21~!:1", "2~!:1", "1~!:2"}));
    EXPECT_TRUE(Logged("too many log-in attempts"));
    Sequence(5, "ID5", "Ann", "right");
    EXPECT_TRUE(IsLoggedIn(5)) << "another address has its own attempts";
    vb::AdvanceClock(kLoginAttemptWindow);
    Sequence(4, "ID4", "Ann", "right");
    EXPECT_TRUE(IsLoggedIn(4)) << "a minute later the address may try again";
}

TEST_F(Login, ABanEndsEveryLiveConnectionOfTheInstallation) {
    for (int id = 1; id <= 3; ++id)
        Connect(id);
    Sequence(1, "ID1", "Ann", "a");
    Sequence(2, "id1", "Ann", "a");
    Sequence(3, "ID3", "Bea", "b");
    ClearSent();
    // The ban's id is written in a third mixture of cases and still reaches both connections. The
    // reason is trimmed before it is sent, and front() shows that it is the first thing each of
    // them gets.
    EXPECT_EQ(BanUser(BannedUser{"Ann", "  cheating  ", "Id1", "somewhere"}), BanResult::Added);
    EXPECT_EQ(Sent(1).front(), "22~!:cheating");
    EXPECT_EQ(Sent(2).front(), "22~!:cheating");
    EXPECT_TRUE(Ended(1));
    EXPECT_TRUE(Ended(2));
    EXPECT_FALSE(Ended(3));
    EXPECT_EQ(BanUser(BannedUser{"Ann", "", "ID1", ""}), BanResult::AlreadyBanned);
    // An empty id must not match anything: the ban is turned down and Bea, whose name it carries,
    // stays connected.
    EXPECT_EQ(BanUser(BannedUser{"Bea", "", "", ""}), BanResult::EmptyId);
    EXPECT_FALSE(Ended(3));
    Connect(4);
    Sequence(4, "iD1", "Ann", "a");
    // The ban also meets later connections: the ban check answers 2 and ends this one, so the
    // sequence sends nothing more.
    EXPECT_EQ(Heads(Sent(4)), Strings{"21~!:2"});
    EXPECT_TRUE(Ended(4));
}

} // namespace
