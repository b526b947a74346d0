// The lists that show the internet game (the server's facts, the multiplayer window's users,
// the main window's user list, the master server's rows) and the ping of a server.
#include "client/net/server_lists.hpp"

#include "client/foundation/game_state.hpp"
#include "client/foundation/multiplayer_window_link.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/maze/perception.hpp"
#include "client/net/client_link.hpp"
#include "client/net/connection_state.hpp"
#include "client/net/player_identity.hpp"
#include "client/net/server_ping.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rules_tables.hpp"
#include "client/rules/users_link.hpp"
#include "platform/tcp/icmp_echo.hpp"
#include "tests/support/param_name.hpp"
#include "tests/support/recording_main_window.hpp"
#include "tests/support/service_fakes.hpp"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Fields not passed in keep the defaults of a fresh record. Since inGame defaults to false, a case
// gets the "(Not yet in game)" line unless it asks otherwise.
vx::clsUserInfo User(const std::string& name, const std::string& character, std::int32_t id,
                     bool inGame = false) {
    vx::clsUserInfo user;
    user.Name = name;
    user.CharName = character;
    user.ConnectionID = id;
    user.InGame = inGame;
    return user;
}

// Built by count because a string made from a plain literal would stop at the first NUL and come
// out empty.
const std::string kUnset(30, '\0');

// The lists read the guild table and server state from global data, so the fixture resets that
// data on both sides of a test. Fixtures that derive from it and override SetUp must call this one
// first.
class ServerLists : public testing::Test {
  protected:
    void SetUp() override {
        vx::ResetGameState();
        // Two rows make index 1 valid, the guild the users below carry. Its name has trailing
        // spaces, yet the expected lines read "Mage (4)", so the lists must trim it.
        vx::RulesData().GuildTable.resize(2);
        vx::RulesData().GuildTable[1].Name = "Mage     ";
    }
    void TearDown() override { vx::ResetGameState(); }
};

TEST_F(ServerLists, ServerFactsDropTheirFillAndTrimTheSystem) {
    vx::ServerInfo info;
    // AssignFixed fills with spaces up to the given width. The leading space is part of the name,
    // which is why the expected line has two spaces after "Name:".
    vx::AssignFixed(info.ServerName, " Keep", 64);
    vx::AssignFixed(info.Address, "10.0.0.1", 128);
    vx::AssignFixed(info.Version, "1.00", 7);
    vx::AssignFixed(info.SystemName, "Home  ", 64);
    vx::AssignFixed(info.SystemVersion, "2.1", 7);
    info.NumUsers = 3;
    info.MaxPlayers = 16;
    const std::vector<std::string> lines = vx::ServerFactLines(info);
    ASSERT_EQ(lines.size(), 5u);
    // Only the trailing fill goes; the stored fields keep their width.
    EXPECT_EQ(lines[0], "Name:  Keep");
    EXPECT_EQ(lines[1], "Address: 10.0.0.1");
    EXPECT_EQ(lines[2], "Version: 1.00");
    EXPECT_EQ(lines[3], "Users: 3(16)");
    EXPECT_EQ(lines[4], "System Info: Home(2.1)");
    // Fields never filled show nothing rather than NUL characters.
    EXPECT_EQ(vx::ServerFactLines(vx::ServerInfo{})[0], "Name: ");
    EXPECT_EQ(info.Address.size(), 128u);
    // Four characters plus three spaces make the width of 7, although the line built from this
    // field showed "1.00" alone.
    EXPECT_EQ(info.Version, "1.00   ");
}

struct ConnectedCase {
    std::string name;
    vx::clsUserInfo user;
    std::string line;
};

// ServerLists already derives from testing::Test, so the parameter comes in through
// WithParamInterface. TestWithParam would add a second Test base.
class ConnectedUsers : public ServerLists, public testing::WithParamInterface<ConnectedCase> {};

TEST_P(ConnectedUsers, Line) {
    // One user goes in and the whole vector is compared, so an extra line fails the case as much
    // as a wrong one.
    EXPECT_EQ(vx::ConnectedUserLines({{"1", GetParam().user}}), std::vector<std::string>{GetParam().line});
}

INSTANTIATE_TEST_SUITE_P(Users, ConnectedUsers,
                         testing::ValuesIn(std::vector<ConnectedCase>{
                             {"WithCharacter", User("ayla", "Aric", 1), "Aric (ayla)"},
                             {"NoCharacter", User("ayla", "", 1), "<None> (ayla)"},
                             {"NeverFilled", User(kUnset, kUnset, 1), "<None> (<Unknown>)"},
                             // Names from the network are shown as they came, markup and all.
                             {"MarkupIsText", User("<b>x</b>", "", 1), "<None> (<b>x</b>)"},
                         }),
                         vxtest::ParamName());

TEST_F(ServerLists, NoUsersGiveAnEmptyList) {
    EXPECT_TRUE(vx::ConnectedUserLines({}).empty());
    EXPECT_TRUE(vx::PlayerListLines({}).empty());
}

struct PlayerCase {
    std::string name;
    vx::clsUserInfo user;
    // Each line pairs its text with a number: 0 on the heading with the names, the user's
    // ConnectionID on the detail line below it.
    std::vector<vx::PlayerListLine> lines;
};

class PlayerList : public ServerLists, public testing::WithParamInterface<PlayerCase> {};

TEST_P(PlayerList, Lines) {
    EXPECT_EQ(vx::PlayerListLines({{"1", GetParam().user}}), GetParam().lines);
}

// A user without a character, or with a blank one, is headed by the user name in angle brackets. A
// NUL in the user name drops the user with both lines, whereas ConnectedUserLines shows an
// unfilled name as <Unknown>. The explicit length 5 carries "ay\0la" past its NUL.
INSTANTIATE_TEST_SUITE_P(
    Users, PlayerList,
    testing::ValuesIn(std::vector<PlayerCase>{
        {"NotYetInGame", User("ayla  ", "", 7), {{"<ayla>", 0}, {"(Not yet in game)", 7}}},
        {"BlankCharacter", User("ayla", "    ", 7), {{"<ayla>", 0}, {"(Not yet in game)", 7}}},
        {"InGame",
         [] {
             vx::clsUserInfo user = User("ayla", "Aric  ", 9, true);
             // Alignment 1 gives the N and Guild 1 the trimmed "Mage" of the table, so the detail
             // line becomes "  N Mage (4) 12/20", with level 4 and hits 12 of 20.
             user.Alignment = 1;
             user.Guild = 1;
             user.Level = 4;
             user.Hits = 12;
             user.MaxHits = 20;
             return user;
         }(),
         {{"Aric (ayla)", 0}, {"  N Mage (4) 12/20", 9}}},
        {"UnfilledNameLeftOut", User(kUnset, "Aric", 3), {}},
        {"NulInsideTheNameLeftOut", User(std::string("ay\0la", 5), "Aric", 3), {}},
    }),
    vxtest::ParamName());

class MainWindowUserList : public ServerLists {
  protected:
    void SetUp() override {
        // Must come first: it resets the game state and would wipe the user and the server facts
        // set below.
        ServerLists::SetUp();
        vx::GameUsersData().users["2"] = User("bea", "Bryn", 2, false);
        vx::AssignFixed(vx::NetState().CurrentServerInfo.ServerName, "Keep", 64);
        // This count is set by hand and does not follow the users map. Captions that show it read
        // "(1 Users)" however many users a test adds.
        vx::NetState().CurrentServerInfo.NumUsers = 1;
    }
    // Declared before mainSlot, which is built from a reference to it. Members are destroyed in
    // reverse order, so the slot goes before the window it refers to.
    vxtest::RecordingMainWindow main;
    vx::ScopedService<vx::MainWindowHooks> mainSlot{main};
    vx::NetUsersLink users;
};

// Both conditions are needed: itemFrame at 3 and userListShown set. Each is tried alone first and
// must give false.
TEST_F(MainWindowUserList, FilledOnlyWhenItsPaneShowsTheUsers) {
    main.itemFrame = 2;
    main.userListShown = true;
    EXPECT_FALSE(users.UpdatePlayerList());
    main.itemFrame = 3;
    main.userListShown = false;
    EXPECT_FALSE(users.UpdatePlayerList());
    // Checked after both refusals: neither may touch the window, not even to clear the list.
    EXPECT_TRUE(main.calls.empty());
    main.userListShown = true;
    EXPECT_TRUE(users.UpdatePlayerList());
    // The order matters: the old list is cleared before the caption and the new lines go in. The
    // numbers are those of PlayerListLines, 0 for the heading and 2 for Bryn's connection.
    EXPECT_EQ(main.calls, (std::vector<std::string>{"ClearUserList", "SetUserListInfo Keep (1 Users)",
                                                    "AddUserListLine 0 Bryn (bea)",
                                                    "AddUserListLine 2 (Not yet in game)"}));
}

// Connected, the area pane lists the players standing in the party's area as soon as it shows,
// each with its guild, level and hits; the right click on its button still chooses every user
// of the server instead.
TEST_F(MainWindowUserList, TheAreaPaneListsThePlayersHereWithoutARightClick) {
    vx::ScopedService<vx::UsersLink> usersSlot{users};
    vx::Flags().Connected = true;
    vx::NetState().characterMode = true;
    vx::NetState().mpOwnConnectionID = 1;
    vx::Party().PartyCharacters.assign(1, vx::CharacterRecord{});
    // Taken after assign, because assign invalidates references to the vector's elements.
    vx::CharacterRecord& me = vx::Party().Member(0);
    me.Name = "Corwen";
    // Level 1 and group 5 are the party's place. The users below are matched against them through
    // SetLocationY and SetGroup.
    me.MazeLevel = 1;
    me.CellGroup = 5;
    auto& known = vx::GameUsersData().users;
    // Drops the user added by SetUp, who would otherwise add two lines to the full list checked at
    // the end.
    known.clear();
    // Corwen and Dagny qualify. Emrys is in the game but in group 9 instead of 5, and Fenn has the
    // right group but is not in the game.
    const struct {
        const char* key;
        const char* character;
        bool inGame;
        std::int16_t group;
    } standing[] = {
        {"1", "Corwen", true, 5}, {"2", "Dagny", true, 5}, {"3", "Emrys", true, 9}, {"4", "Fenn", false, 5}};
    for (const auto& s : standing) {
        // The key is also the connection ID, so user "1" is the client's own connection. The
        // client's own player is listed with the others.
        vx::clsUserInfo user = User(s.character, s.character, std::stoi(s.key), s.inGame);
        user.SetLocationY(1);
        user.SetGroup(s.group);
        user.Guild = 1;
        user.Level = 2;
        user.Hits = 7;
        user.MaxHits = 9;
        known[s.key] = user;
    }
    main.itemFrame = 3;
    // Passed as a variable and set back to -1 before the second call, so both calls start from the
    // same value.
    int fill = -1;
    vx::QVmazLookAround(fill, 0);
    // The area pane uses one line a player, where the user list uses two. Alignment is left unset
    // here and shows as G.
    EXPECT_EQ(main.userList, (std::vector<std::string>{"Corwen, G Mage (2) 7/9", "Dagny, G Mage (2) 7/9"}));
    // Returns the last caption recorded, or an empty string if there was none. rfind with position
    // 0 tests for the prefix, and 16 is the length of "SetUserListInfo " with its space.
    const auto caption = [this] {
        std::string shown;
        for (const std::string& call : main.calls)
            if (call.rfind("SetUserListInfo ", 0) == 0) shown = call.substr(16);
        return shown;
    };
    // Counts the players listed, not NumUsers, which is still 1.
    EXPECT_EQ(caption(), "2 Players, 0 Dead");

    // The user list asked for by the right click: every user, under the server's name.
    main.calls.clear();
    main.userListShown = true;
    fill = -1;
    vx::QVmazLookAround(fill, 0);
    // Four users are known, yet the caption says 1, as it takes the server's own NumUsers.
    EXPECT_EQ(caption(), "Keep (1 Users)");
    // Eight and not ten: the two area lines of the first call have been replaced.
    EXPECT_EQ(main.userList.size(), 8u) << "two lines for each of the four users";
}

// The main window's watch ends the internet game when the client does not count as
// connected: it must while the connection is up.
TEST_F(MainWindowUserList, TheClientCountsAsConnectedWhileItsConnectionIsUp) {
    // The reset in SetUp leaves the client unconnected. From there the answer follows the
    // Connected flag both ways.
    EXPECT_FALSE(users.ClientConnected());
    vx::Flags().Connected = true;
    EXPECT_TRUE(users.ClientConnected());
    vx::Flags().Connected = false;
    EXPECT_FALSE(users.ClientConnected());
}

// UpdatePlayerList has a side effect: it writes the trimmed name back, so the 64-wide field
// shrinks to the four characters of "Keep", with leading spaces gone too.
TEST_F(MainWindowUserList, KeepsTheServerNameTrimmedOnceShown) {
    main.itemFrame = 3;
    main.userListShown = true;
    vx::AssignFixed(vx::NetState().CurrentServerInfo.ServerName, "  Keep", 64);
    ASSERT_TRUE(users.UpdatePlayerList());
    EXPECT_EQ(vx::NetState().CurrentServerInfo.ServerName, "Keep");
    // A name never sent keeps its mark: it still reads as unset.
    vx::NetState().CurrentServerInfo.ServerName = vx::NeverSetText(64);
    ASSERT_TRUE(users.UpdatePlayerList());
    EXPECT_EQ(vx::NetState().CurrentServerInfo.ServerName, vx::NeverSetText(64));
}

// The multiplayer window as the lists reach it: its facts recorded.
class FactsWindow : public vx::MultiplayerWindowLink {
  public:
    bool Loaded() override { return true; }
    // Replaces the earlier lines, so facts holds just the last set shown.
    void ShowServerFacts(const std::vector<std::string>& lines) override { facts = lines; }
    std::vector<std::string> facts;
};

TEST_F(ServerLists, TheWindowsFactsKeepTheSystemTextsTrimmedOnceShown) {
    FactsWindow window;
    vx::ScopedService<vx::MultiplayerWindowLink> windowSlot{window};
    // A reference to the global record, so the checks at the end see what ShowServerInWindow wrote
    // back.
    vx::ServerInfo& info = vx::NetState().CurrentServerInfo;
    vx::AssignFixed(info.ServerName, "Keep", 64);
    vx::AssignFixed(info.SystemName, " Home", 64);
    vx::AssignFixed(info.SystemVersion, "2.1", 7);
    vx::Flags().Connected = true;
    vx::ShowServerInWindow();
    vx::Flags().Connected = false;
    ASSERT_EQ(window.facts.size(), 5u);
    EXPECT_EQ(window.facts[0], "Name: Keep");
    EXPECT_EQ(window.facts[4], "System Info: Home(2.1)");
    EXPECT_EQ(info.SystemName, "Home");
    EXPECT_EQ(info.SystemVersion, "2.1");
    // The shown name's fill is dropped from the line alone: the stored name keeps its width.
    EXPECT_EQ(info.ServerName.size(), 64u);
}

struct MasterRowCase {
    std::string name;
    // Runs after the common values are set, so a case states only what differs from them.
    std::function<void(vx::ServerInfo&)> fill;
    std::string line;
};

class MasterRows : public testing::TestWithParam<MasterRowCase> {};

TEST_P(MasterRows, Line) {
    vx::ServerInfo server;
    // Six characters in a width of 7 leave one trailing space. The row keeps it, hence the two
    // spaces before the dash, while the name and system texts are trimmed.
    vx::AssignFixed(server.Version, "1.00v3", 7);
    vx::AssignFixed(server.ServerName, "Keep", 64);
    vx::AssignFixed(server.SystemName, "Home", 64);
    vx::AssignFixed(server.SystemVersion, "2.1", 7);
    server.NumUsers = 2;
    server.MaxPlayers = 8;
    GetParam().fill(server);
    EXPECT_EQ(vx::MasterListLine(server), GetParam().line);
}

// A password that is not blank adds the mark *PW PROT* but never its own text; one of spaces
// counts as none. A name never set and a blank one both read [NONAME].
INSTANTIATE_TEST_SUITE_P(
    Servers, MasterRows,
    testing::ValuesIn(std::vector<MasterRowCase>{
        {"Plain", [](vx::ServerInfo&) {}, "1.00v3  - Keep  (2/8) Home(2.1)"},
        {"Password", [](vx::ServerInfo& s) { vx::AssignFixed(s.ServerPassword, "sesame", 32); },
         "1.00v3  - *PW PROT* Keep  (2/8) Home(2.1)"},
        {"BlankPassword", [](vx::ServerInfo& s) { vx::AssignFixed(s.ServerPassword, "  ", 32); },
         "1.00v3  - Keep  (2/8) Home(2.1)"},
        {"NoName", [](vx::ServerInfo& s) { s.ServerName = vx::NeverSetText(64); },
         "1.00v3  - [NONAME]  (2/8) Home(2.1)"},
        {"BlankName", [](vx::ServerInfo& s) { vx::AssignFixed(s.ServerName, "", 64); },
         "1.00v3  - [NONAME]  (2/8) Home(2.1)"},
    }),
    vxtest::ParamName());

// The middle server's NumUsers is left at its default and adds nothing: 2 + 0 + 5 = 7, while all
// three servers are counted.
TEST(MasterSummary, AddsTheUsers) {
    std::vector<vx::ServerInfo> servers(3);
    servers[0].NumUsers = 2;
    servers[2].NumUsers = 5;
    EXPECT_EQ(vx::MasterListSummary(servers), "3 Servers, 7 Players");
    EXPECT_EQ(vx::MasterListSummary({}), "0 Servers, 0 Players");
}

// The ping: the host of an address, a refused echo socket, a request that goes out, a reply
// stored in its row.
struct HostCase {
    std::string name;
    std::string address;
    std::string host;
};

class PingHosts : public testing::TestWithParam<HostCase> {};

// The host ends at the first colon, so "a:1:2" gives "a". Without a colon the whole address is the
// host.
TEST_P(PingHosts, Host) {
    EXPECT_EQ(vx::PingHost(GetParam().address), GetParam().host);
}

INSTANTIATE_TEST_SUITE_P(Addresses, PingHosts,
                         testing::ValuesIn(std::vector<HostCase>{
                             {"HostAndPort", "10.0.0.5:26000", "10.0.0.5"},
                             {"HostAlone", "gameserver", "gameserver"},
                             {"NameAndPort", "gameserver:1", "gameserver"},
                             {"TwoColons", "a:1:2", "a"},
                         }),
                         vxtest::ParamName());

class ServerPing : public testing::Test {
  protected:
    void SetUp() override { vx::ResetGameState(); }
    void TearDown() override {
        // Closes the socket ends the test kept for itself. The other end of each pair was handed
        // to the connection by the open call.
        for (int fd : far)
            ::close(fd);
        vx::ResetGameState();
    }
    vxtest::RecordingErrorReporter reporter;
    vx::ScopedService<vx::ErrorReporter> reporterSlot{reporter};
    std::vector<int> far;
};

// The multiplayer window as the client reaches it: loaded or not, what it was told.
class PingWindow : public vx::MultiplayerWindowLink {
  public:
    bool loaded = false;
    std::vector<std::string> unavailable;
    bool Loaded() override { return loaded; }
    bool ShowPingUnavailable(const std::string& why) override {
        // False tells the caller that no window took the message, and nothing is recorded.
        if (!loaded) return false;
        unavailable.push_back(why);
        return true;
    }
};

struct RefusalCase {
    std::string name;
    bool windowOpen;
};

class RefusedPing : public ServerPing, public testing::WithParamInterface<RefusalCase> {};

// A system that refuses ping sockets turns pinging off once; the player meets no box: the
// window, when open, shows the state, and the log keeps the reason.
TEST_P(RefusedPing, TurnsPingingOffOnceWithoutABox) {
    PingWindow window;
    window.loaded = GetParam().windowOpen;
    vx::ScopedService<vx::MultiplayerWindowLink> windowSlot{window};
    int opened = 0;
    tcp::EchoSocketCalls calls;
    // A failed open is reported as a negative errno value in place of a descriptor. The counter
    // shows later whether a second attempt was made.
    calls.open = [&] {
        ++opened;
        return -EACCES;
    };
    calls.send = [](int, std::uint32_t, std::span<const std::uint8_t>) { return 0; };
    // PingServer is not given the connection, but one must exist: without it the call ends in an
    // error report, as a later test shows.
    vx::ClientConnection connection(calls);
    // 0 means that no request went out; a request that is sent returns -1.
    EXPECT_EQ(vx::PingServer("127.0.0.1:26000", 0), 0);
    EXPECT_TRUE(vx::PingingOff());
    // The streamed text is evaluated only when the check fails, so front() is never called on an
    // empty vector.
    EXPECT_TRUE(reporter.reports.empty()) << reporter.reports.front();
    if (GetParam().windowOpen) {
        EXPECT_EQ(window.unavailable,
                  std::vector<std::string>{
                      "Pinging is not allowed on this system (net.ipv4.ping_group_range); pings are off."});
    }
    // Later calls send nothing and say nothing.
    window.loaded = true;
    EXPECT_EQ(vx::PingServer("127.0.0.1:26000", 0), 0);
    EXPECT_EQ(opened, 1);
    // The window counts as loaded by now in both cases. A count of 0 where it was closed at first
    // shows that the message is not delivered late.
    EXPECT_EQ(window.unavailable.size(), GetParam().windowOpen ? 1u : 0u);
    EXPECT_TRUE(reporter.reports.empty());
}

INSTANTIATE_TEST_SUITE_P(Windows, RefusedPing,
                         testing::ValuesIn(std::vector<RefusalCase>{{"WindowOpen", true},
                                                                    {"NoWindow", false}}),
                         vxtest::ParamName());

// No ClientConnection is built here. The first call reports the failure and the second stays
// silent, though both return 0.
TEST_F(ServerPing, WithoutAControlTheFailureIsReportedOnce) {
    EXPECT_EQ(vx::PingServer("h", 0), 0);
    EXPECT_EQ(vx::PingServer("h", 0), 0);
    ASSERT_EQ(reporter.reports.size(), 1u);
    EXPECT_NE(reporter.reports[0].find("frmMultiPlayer:PingServer!"), std::string::npos);
}

TEST_F(ServerPing, ARequestGoesToTheHostWithItsRow) {
    std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> sent;
    tcp::EchoSocketCalls calls;
    // A local socket pair gives the connection a real descriptor without needing the right to open
    // a ping socket.
    calls.open = [&] {
        int pair[2];
        if (::socketpair(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK, 0, pair) != 0) return -errno;
        far.push_back(pair[1]);
        return pair[0];
    };
    calls.send = [&](int, std::uint32_t ipv4, std::span<const std::uint8_t> message) {
        // The span is only a view of the sender's bytes, so they are copied to be readable after
        // the call.
        sent.emplace_back(ipv4, std::vector<std::uint8_t>(message.begin(), message.end()));
        return 0;
    };
    vx::ClientConnection connection(calls);
    ASSERT_EQ(vx::PingServer("127.0.0.1:26000", 2), -1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, 0x7F000001u);
    // An ASSERT, because the payload check below steps past the header and needs those bytes to be
    // there.
    ASSERT_EQ(sent[0].second.size(), tcp::IcmpHeaderSize + 32);
    EXPECT_EQ(sent[0].second[0], tcp::IcmpEchoRequest);
    EXPECT_EQ(std::string(sent[0].second.begin() + tcp::IcmpHeaderSize, sent[0].second.end()),
              std::string(32, '*'));
    const auto& ping = vx::NetState().ping;
    EXPECT_EQ(ping.target, 2);
    // Still -1, the value PingServer returned, as no reply has come in.
    EXPECT_EQ(ping.time, -1);
    EXPECT_EQ(ping.warnThreshold, 50);
    EXPECT_TRUE(reporter.reports.empty());
}

// SetUp emptied the state, so the two addresses take rows 0 and 1.
TEST_F(ServerPing, AReplyIsStoredInItsRow) {
    vx::AppendAddress("a:1", "A");
    vx::AppendAddress("b:2", "B");
    EXPECT_TRUE(vx::SetAddressPing(1, 37, 45000.5));
    EXPECT_EQ(vx::GetAddressString(1), "[B] b:2 ~37ms");
    // The exact comparison holds because 45000.5 has an exact binary form.
    EXPECT_EQ(vx::AddressBookData().AddressBook[1].LastPingTime, 45000.5);
    // The other row is untouched; without a stored ping it reads ~LAN.
    EXPECT_EQ(vx::GetAddressString(0), "[A] a:1 ~LAN");
    // With two rows the valid indexes are 0 and 1. One past the end and a negative index are both
    // refused with false.
    EXPECT_FALSE(vx::SetAddressPing(2, 37, 0));
    EXPECT_FALSE(vx::SetAddressPing(-1, 37, 0));
    // Without a loaded window the main window shows the ping itself.
    EXPECT_FALSE(vx::MultiplayerWindowView().ShowPing(37, 1));
}

} // namespace
