// The connections: their records, sending to one, to all and to a group (logged-in users only),
// the end of a connection with its notices and counts in order, the caps on connections not
// logged in, the flood budget and each connection's share of the receive ring.
#include "server/net/server_connections.hpp"

#include "server/records/board_records.hpp"
#include "server/records/record_journal.hpp"

#include "client/data/data_paths.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "tests/server/net/net_fixture.hpp"

#include <filesystem>

namespace {

using namespace vx::server;
using Strings = std::vector<std::string>;

// Three connections from one address, of which 1 and 2 are logged in and 3 is not. Most tests use
// 3 to show where a log-in matters.
class Connections : public vxtest::NetTest {
  protected:
    void SetUp() override {
        NetTest::SetUp();
        Connect(1);
        Connect(2);
        Connect(3);
        LogIn(1, "Ann");
        LogIn(2, "Bea");
        // Clears what was sent but not the log, so the lines written for the three connection
        // requests can still be read by the tests.
        ClearSent();
    }
    // Takes every waiting message through the loop; the ids dispatched, in order.
    void TakeAll() {
        // Each call that takes a message returns true, so the loop ends with the first call that
        // finds none.
        while (ProcessServerQueue()) {
        }
    }
};

TEST_F(Connections, EachAcceptedConnectionHasItsPairOfRecords) {
    EXPECT_EQ(Info().NumUsers, 3);
    ASSERT_NE(ServerConnection(3), nullptr);
    EXPECT_EQ(ServerConnection(3)->Address, "127.0.0.1:40003");
    EXPECT_EQ(ServerUser(3)->Address, "127.0.0.1:40003");
    EXPECT_EQ(ServerUser(3)->ConnectionID, 3);
    EXPECT_FALSE(IsLoggedIn(3));
    EXPECT_TRUE(RequestConnection(3));
    EXPECT_EQ(Info().NumUsers, 3) << "a second request for the id changes nothing";
    EXPECT_EQ(Lines().front(), "Socket Connection Request! 1");
}

TEST_F(Connections, BroadcastsAndGroupSendsReachLoggedInConnectionsOnly) {
    using vx::ChatKind;
    EXPECT_TRUE(Send(vx::ToLoggedIn(), vx::msg::Chat{ChatKind::Say, "all"}));
    EXPECT_TRUE(Send(vx::ToLoggedIn(1), vx::msg::Chat{ChatKind::Say, "others"}));
    ServerUser(1)->SetGroup(4);
    ServerUser(2)->SetGroup(4);
    // Connection 3 joins the group without being logged in, so belonging to the group alone must
    // not bring it a message.
    ServerUser(3)->SetGroup(4);
    EXPECT_TRUE(Send(vx::ToGroup(4), vx::msg::GroupOutdated{4}));
    // The second argument leaves out one member: 2 is skipped, 3 is not logged in, and only 1
    // receives it.
    EXPECT_TRUE(Send(vx::ToGroup(4, 2), vx::msg::ChestOpened{4}));
    EXPECT_EQ(Sent(1), (Strings{"4~!:0~!:all", "36~!:1~!:1~!:4", "36~!:3~!:4"}));
    EXPECT_EQ(Sent(2), (Strings{"4~!:0~!:all", "4~!:0~!:others", "36~!:1~!:1~!:4"}));
    EXPECT_TRUE(Sent(3).empty());
}

TEST_F(Connections, AListOfConnectionsIsSentToInItsOrderLeavingOutTheOneExcepted) {
    // The excepted connection stands in the list itself, so the exception has to win over the
    // naming.
    EXPECT_TRUE(Send(vx::ToConnections({3, 2, 1}, 1), vx::msg::Ping{}));
    EXPECT_EQ(Sent(3), Strings{"8"}) << "a list names its connections, logged in or not";
    EXPECT_EQ(Sent(2), Strings{"8"});
    EXPECT_TRUE(Sent(1).empty());
}

TEST_F(Connections, SendingCountsTheBytesAndFailsForAConnectionThatIsGone) {
    EXPECT_TRUE(Send(vx::ToConnection(3), vx::msg::Echo{}));
    // Removes 3 from the test socket only. The server still holds its record, so this failure
    // comes from the socket, while 9 fails for want of any connection.
    socket.connected.erase(3);
    EXPECT_FALSE(Send(vx::ToConnection(3), vx::msg::Echo{}));
    EXPECT_FALSE(Send(vx::ToConnection(9), vx::msg::Echo{}));
    EXPECT_EQ(Sent(3), Strings{"45"});
}

TEST_F(Connections, TheEndOfALoggedInUserTellsTheOthersInOrder) {
    EXPECT_TRUE(TerminateConnection(1));
    // The farewell comes first, then the notice with the id, then the new count. The count is 2
    // because it includes connection 3, which is not logged in.
    EXPECT_EQ(Sent(2), (Strings{"4~!:0~!:*** Ann disconnected ***", "5~!:6~!:1", "3~!:2"}));
    EXPECT_TRUE(Sent(1).empty());
    EXPECT_TRUE(Sent(3).empty()) << "not logged in";
    EXPECT_EQ(ServerConnection(1), nullptr);
    EXPECT_EQ(ServerUser(1), nullptr);
    EXPECT_EQ(Info().NumUsers, 2);
    EXPECT_EQ(socket.closed, std::vector<int>{1});
    EXPECT_EQ(Lines().back(), "Connection 1 was TERMINATED!");
    ASSERT_EQ(Logs().messages.size(), 1u);
    EXPECT_NE(Logs().messages[0].find("Ann (Ann's hero) disconnected!"), std::string::npos);
}

TEST_F(Connections, TheEndBeforeLogInIsUnknownToTheOthersAndNotInTheList) {
    EXPECT_TRUE(TerminateConnection(3));
    EXPECT_EQ(Sent(1), (Strings{"4~!:0~!:*** (unknown) disconnected ***", "5~!:6~!:3", "3~!:2"}));
    // The main window lists departures of logged-in users only, though the other players are told
    // either way.
    EXPECT_TRUE(Logs().messages.empty());
}

TEST_F(Connections, DisconnectingAUserTellsItAndTheOthers) {
    EXPECT_TRUE(DisconnectUser(1));
    EXPECT_EQ(Sent(1), Strings{"10"});
    // The notice with the id arrives twice: once from the disconnecting itself, before the
    // farewell, and once from the ending of the connection that follows. The user concerned
    // receives just the 10.
    EXPECT_EQ(Sent(2), (Strings{"5~!:6~!:1", "4~!:0~!:*** Ann disconnected ***", "5~!:6~!:1", "3~!:2"}));
}

TEST_F(Connections, TheEndCompletesWithoutTheUserObject) {
    // Takes away the user but leaves its connection, a state the ending must cope with. The name
    // is lost with the user, so the farewell says (unknown).
    NetState().ServerUsers.erase(1);
    EXPECT_TRUE(TerminateConnection(1));
    EXPECT_EQ(ServerConnection(1), nullptr);
    EXPECT_EQ(Info().NumUsers, 2) << "the count follows the connection, whose user may be gone already";
    EXPECT_EQ(Sent(2), (Strings{"4~!:0~!:*** (unknown) disconnected ***", "5~!:6~!:1", "3~!:2"}));
    EXPECT_EQ(socket.closed, std::vector<int>{1});
}

TEST_F(Connections, TheSocketsEndEndsTheConnectionOnce) {
    transport.Ended(2, 0, "closed by the peer");
    // A repeated report finds the connection gone and must do nothing. Otherwise 1 would receive a
    // second set of notices and the count would fall below 2.
    transport.Ended(2, 0, "closed by the peer");
    EXPECT_EQ(ServerConnection(2), nullptr);
    EXPECT_EQ(Sent(1), (Strings{"4~!:0~!:*** Bea disconnected ***", "5~!:6~!:2", "3~!:2"}));
    EXPECT_EQ(Lines().back(), "Socket Disconnection 2 -- closed by the peer (0)");
}

TEST_F(Connections, ControlErrorsAreLoggedButAResetIsNot) {
    const auto before = Lines().size();
    // 10054 is Winsock's code for a connection reset by the peer, and 10053 the one for an aborted
    // connection. Only the second leaves a line, and neither ends a connection.
    transport.ControlError(10054, "reset");
    EXPECT_EQ(Lines().size(), before);
    transport.ControlError(10053, "Aborted");
    EXPECT_EQ(Lines().back(), "ERROR 10053(Aborted) Occurred with the Daemon!");
    EXPECT_EQ(Info().NumUsers, 3);
}

TEST_F(Connections, ActivationHandsTheLimitsToTheSocket) {
    CreateClientKey();
    ASSERT_TRUE(vx::WriteSetting("ServerMaxMessageBytes", "9000"));
    ASSERT_TRUE(vx::WriteSetting("ServerFloodMessages", "-4"));
    ASSERT_TRUE(vx::WriteSetting("ServerQueueShare", "12x"));
    // The settings are read during activation, so they have to be written before this call.
    transport.Activating();
    EXPECT_EQ(socket.limits.maxLineBytes, 9000u);
    // No setting was written for this limit, so it keeps its default.
    EXPECT_EQ(socket.limits.maxUnsentBytes, TransportLimits{}.maxUnsentBytes);
    EXPECT_EQ(Limits().floodMessages, TransportLimits{}.floodMessages) << "not positive: the default";
    EXPECT_EQ(Limits().queueShare, TransportLimits{}.queueShare) << "no number: the default";
}

// The caps count connections not logged in. With every place taken, a newcomer from a host that
// holds fewer places than the busiest host takes the place of that host's oldest connection,
// hosts that lost places before first; one from the busiest host itself is closed before it is
// registered.
TEST_F(Connections, ANewcomerOverTheCapTakesThePlaceOfTheBusiestHostsOldest) {
    Limits().pendingConnections = 3;
    vb::AdvanceClock(1);
    Connect(4, "127.0.0.9");
    vb::AdvanceClock(1);
    Connect(5, "127.0.0.1");
    vb::AdvanceClock(1);
    Connect(6, "127.0.0.8");
    EXPECT_EQ(ServerConnection(3), nullptr) << "the oldest of the host holding two places";
    EXPECT_NE(ServerConnection(5), nullptr);
    EXPECT_NE(ServerConnection(6), nullptr);
    EXPECT_EQ(socket.closed, std::vector<int>{3});
    EXPECT_TRUE(Logged("Connection 3 dropped: its place taken by a newcomer: too many connections waiting to "
                       "log in from its address"));
    // Every host holds one place now: the host that lost one before gives way again, although 4
    // is older; a burst of connections from the hosts of an attack cannot push out a newcomer
    // whose first message waits behind it.
    vb::AdvanceClock(1);
    // Now 4, 5 and 6 hold one place each, all from different hosts. Age alone would choose 4, but
    // the host of 5 lost connection 3 before, so 5 goes.
    Connect(7, "127.0.0.7");
    EXPECT_EQ(ServerConnection(5), nullptr);
    EXPECT_NE(ServerConnection(4), nullptr);
    EXPECT_NE(ServerConnection(7), nullptr);
    // A host that holds as many as the busiest gains nothing by coming again.
    Connect(8, "127.0.0.7");
    EXPECT_EQ(ServerConnection(8), nullptr);
    EXPECT_TRUE(Logged("Connection 8 closed: too many connections waiting to log in"));
    // Connections 1, 2, 4, 6 and 7. The refused 8 was never counted.
    EXPECT_EQ(Info().NumUsers, 5);
    // Leaves 6 and 7 waiting, so 9 takes the third place without pushing anyone out, even though
    // it comes from the host that was refused a moment ago.
    LogIn(4, "Dan");
    Connect(9, "127.0.0.7");
    EXPECT_NE(ServerConnection(9), nullptr) << "a log-in frees a place";
    EXPECT_NE(ServerConnection(6), nullptr);
}

TEST_F(Connections, ANewcomerTakesTheSilentConnectionsPlaceNotOneLoggingIn) {
    // Connections 3 and 4 fill the two places, one from each host. By age 3 would have to go, but
    // its passed check protects it.
    Limits().pendingConnections = 2;
    NetState().checks[3].banChecked = true; // 3 is logging in: its ban check passed
    vb::AdvanceClock(1);
    Connect(4, "127.0.0.9");
    vb::AdvanceClock(1);
    Connect(5, "127.0.0.8");
    EXPECT_NE(ServerConnection(3), nullptr);
    EXPECT_EQ(ServerConnection(4), nullptr) << "younger, but it has said nothing";
    EXPECT_NE(ServerConnection(5), nullptr);
}

TEST_F(Connections, ASocketOverTheCapOfOneAddressIsClosedAtOnce) {
    // 4 and 5 use up the places of ::1. The third from there is closed without taking an older
    // one's place, and 7 from another address is not affected.
    Limits().pendingPerAddress = 2;
    Connect(4, "::1");
    Connect(5, "::1");
    Connect(6, "::1");
    Connect(7, "127.0.0.2");
    EXPECT_EQ(socket.closed, std::vector<int>{6});
    EXPECT_NE(ServerConnection(5), nullptr);
    EXPECT_NE(ServerConnection(7), nullptr);
    EXPECT_EQ(Lines().back(), "Socket Connection Request! 7");
    EXPECT_TRUE(Logged("Connection 6 closed: too many connections waiting to log in from its address"));
}

TEST_F(Connections, AFlooderIsDroppedWhileAnothersRelaysGoOnInOrder) {
    Limits().floodMessages = 5;
    // A relay needs a target that is logged in.
    LogIn(3, "Cal");
    for (int i = 0; i < 8; ++i) {
        Receive(1, "45");
        // Connection 2 sends four messages between those of 1 and stays within the budget of five,
        // which the eight from 1 exceed.
        if (i < 4) Receive(2, "16~!:3~!:" + std::to_string(i));
    }
    EXPECT_EQ(ServerConnection(1), nullptr);
    // The drop happens on receipt: no message has been taken from the queue yet.
    EXPECT_TRUE(Logged("Connection 1 dropped: over its flood budget"));
    TakeAll();
    Strings relayed;
    for (const std::string& payload : Sent(3))
        if (payload.rfind("16~!:", 0) == 0) relayed.push_back(payload);
    EXPECT_EQ(relayed, (Strings{"16~!:2~!:0", "16~!:2~!:1", "16~!:2~!:2", "16~!:2~!:3"}));
    EXPECT_NE(ServerConnection(2), nullptr);
}

TEST_F(Connections, TheFloodBudgetRefillsWithTime) {
    Limits().floodMessages = 3;
    Limits().floodBytes = 1000;
    // Three messages a second for four seconds use the whole budget each time. Without the refill
    // the fourth message would end the connection. Nothing takes them from the queue, so all
    // twelve are still waiting.
    for (int second = 0; second < 4; ++second) {
        for (int i = 0; i < 3; ++i)
            Receive(2, "8");
        vb::AdvanceClock(1);
    }
    EXPECT_NE(ServerConnection(2), nullptr);
    EXPECT_EQ(RunState().queue.Count(), 12u);
    // A single message is well within the count of three, so it is the byte budget that ends the
    // connection.
    Receive(2, std::string(600, 'b'));
    EXPECT_EQ(ServerConnection(2), nullptr) << "over a thousand bytes in a second";
    EXPECT_EQ(RunState().queue.Waiting(2), 0u) << "its waiting messages went with it";
}

TEST_F(Connections, AConnectionOverItsShareOfTheRingPausesUntilHalfIsTaken) {
    Limits().queueShare = 4;
    for (int i = 0; i < 4; ++i)
        Receive(2, "8");
    Receive(1, "8");
    EXPECT_TRUE(socket.paused[2]);
    // Asked with count, because the index operator would insert an entry for 1.
    EXPECT_EQ(socket.paused.count(1), 0u);
    // The messages of 2 were queued before that of 1, so each pass takes one of 2's. Four become
    // three and then two, which is half the share, and only then is it resumed.
    ProcessServerQueue();
    EXPECT_TRUE(socket.paused[2]) << "three wait: more than half";
    ProcessServerQueue();
    EXPECT_FALSE(socket.paused[2]) << "two wait: half";
}

TEST_F(Connections, TheMessagesOfAnEndedConnectionAreNeverDispatched) {
    std::vector<int> served;
    // The handler holds a reference to the local list, so it must not run after this test has
    // returned.
    InstallMessageHandler(vx::MessageCode::Echo,
                          [&served](ClientMessage& message) { served.push_back(message.sender); });
    Receive(3, "45");
    Receive(2, "45");
    // The first message of 3 is still waiting. It must go with its connection, or the id's next
    // holder would have it dispatched as its own and 3 would be served twice.
    TerminateConnection(3);
    Connect(3); // the id given out again
    Receive(3, "45");
    TakeAll();
    EXPECT_EQ(served, (std::vector<int>{2, 3}));
    EXPECT_EQ(RunState().queue.Count(), 0u);
}

TEST_F(Connections, AFullRingRefusesTheNewestMessage) {
    // The share and the flood budget are raised above the number of slots. Otherwise a pause or a
    // drop would come before the ring is full.
    Limits().queueShare = ServerMessageRing::kSlots + 1;
    Limits().floodMessages = ServerMessageRing::kSlots + 1;
    Limits().floodBytes = 1u << 30;
    const std::vector<std::uint8_t> line = vxtest::Line(u"8");
    for (std::size_t i = 0; i < ServerMessageRing::kSlots; ++i)
        transport.Received(2, line);
    EXPECT_EQ(RunState().queue.Count(), ServerMessageRing::kSlots);
    transport.Received(2, vxtest::Line(u"45"));
    EXPECT_EQ(RunState().queue.Count(), ServerMessageRing::kSlots);
    EXPECT_EQ(Lines().back(), "A message of connection 2 refused: the receive ring is full");
    QueuedMessage first;
    // Take hands out the oldest message, the one a wrapped-around write would have replaced first.
    ASSERT_TRUE(RunState().queue.Take(first));
    EXPECT_EQ(first.bytes, line) << "no waiting message was overwritten";
}

} // namespace

namespace {

// An answer leaves only once the records made before it are on disk: the gift's transfer record
// is in its journal when the relay reaches its target, and while more messages wait (within the
// group's few milliseconds) every send waits with it, in order.
TEST_F(Connections, AnAnswerLeavesOnlyOnceTheRecordsBeforeItAreOnDisk) {
    // The journal's path is asked for below under these folders, so they are set, and their
    // directories created, before it is used.
    vx::Folders().systemFolder = dir.folder() + "System/";
    vx::Folders().currentSystemFolder = "Vexmor/";
    std::filesystem::create_directories(dir.path() / "System" / "Vexmor");
    const std::string journal = JournalPath(kTransactionsFileName, RecordFolder::System);
    Options().RecordTransactions = -1;
    std::vector<std::uintmax_t> journalAtSend;
    socket.onSend = [&](int) {
        // Notes the journal's size at the moment of every send. A journal that does not exist yet
        // counts as 0, because file_size would throw.
        journalAtSend.push_back(std::filesystem::exists(journal) ? std::filesystem::file_size(journal) : 0);
    };
    Receive(1, "12~!:2~!:50");
    Receive(1, "45");
    Receive(1, "12~!:2~!:60");
    // Each pass takes one message. This one records the gift of 50 and holds its relay back.
    ASSERT_TRUE(ProcessServerQueue());
    EXPECT_TRUE(journalAtSend.empty()) << "held: more messages wait and the group's time has not passed";
    // Twice the group's time has passed, so the second pass writes the record and then releases
    // the relay and the echo together.
    vb::AdvanceClock(kGroupCommitSeconds * 2);
    ASSERT_TRUE(ProcessServerQueue());
    ASSERT_EQ(journalAtSend.size(), 2u) << "the gift's relay and the echo";
    EXPECT_GT(journalAtSend.front(), 0u);
    EXPECT_EQ(Sent(2), Strings{"12~!:1~!:50"});
    EXPECT_EQ(Sent(1), Strings{"45"});
    // The last message leaves the ring empty: its answer goes at once, after its record.
    ASSERT_TRUE(ProcessServerQueue());
    ASSERT_EQ(journalAtSend.size(), 3u);
    // The journal has grown again, so the record of the second gift was written before its relay
    // left.
    EXPECT_GT(journalAtSend.back(), journalAtSend.front());
    EXPECT_EQ(Sent(2), (Strings{"12~!:1~!:50", "12~!:1~!:60"}));
    EXPECT_FALSE(JournalsPending());
}

} // namespace
