// The TCP client's data and ending events against the TCP server control on loopback.
#include "platform/tcp/tcp_client.hpp"
#include "platform/tcp/tcp_server.hpp"

#include "tests/platform/tcp/loopback_peer.hpp"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

using vxtest::PumpUntil;

// One onDataIn call as the client made it. The defaulted comparison lets a whole vector of chunks
// be checked at once, flags included.
struct Chunk {
    std::string bytes;
    bool endOfLine;
    bool operator==(const Chunk&) const = default;
};

// Found by GoogleTest when a comparison fails, so the message shows the text and flag of a chunk
// and not its raw bytes.
std::ostream& operator<<(std::ostream& out, const Chunk& c) {
    return out << '"' << c.bytes << '"' << (c.endOfLine ? " eol" : " partial");
}

// Joins a client and a listening server control in one process and records what the client raises.
// Both ends need the event loop, so a test acts on one end and then pumps until the record shows
// the result. Tests that need another handler replace it before they connect.
class TcpClientEventsTest : public testing::Test {
  protected:
    void SetUp() override {
        listener.onConnected = [this](int id, int, const std::string&) { peer = id; };
        listener.SetNetworkEnabled(true);
        listener.SetLocalAddress("127.0.0.1");
        // Port 0 asks the system for a free port; Connect() reads the real number back from
        // LocalPort().
        listener.SetLocalPort(0);
        listener.SetListening(true);
        client.onConnected = [this](int status, const std::string&) { connectStatus = status; };
        client.onDataIn = [this](const tcp::Bytes& chunk, bool eol) {
            chunks.push_back({std::string(chunk.begin(), chunk.end()), eol});
        };
        client.onDisconnected = [this](int status, const std::string& text) {
            endings.push_back({status, text});
        };
        client.onError = [this](int code, const std::string&) { errors.push_back(code); };
    }

    void Connect() {
        client.SetNetworkEnabled(true);
        client.SetRemoteHost("127.0.0.1");
        client.SetRemotePort(listener.LocalPort());
        client.SetConnected(true);
        // Waits for both ends, in whichever order they report: the client's status alone would not
        // be enough, because PeerSends() needs the id that the listener's event stores in peer.
        ASSERT_TRUE(PumpUntil([&] { return connectStatus == tcp::StatusOk && peer > 0; }));
    }
    void PeerSends(const std::string& text) {
        listener.SetDataToSend(peer, tcp::Bytes(text.begin(), text.end()));
    }

    tcp::TcpServer listener;
    tcp::TcpClient client;
    int peer = 0;
    int connectStatus = -1;
    std::vector<Chunk> chunks;
    std::vector<std::pair<int, std::string>> endings;
    std::vector<int> errors;
};

TEST_F(TcpClientEventsTest, LinesAreCutAtTheEndOfLineMark) {
    client.SetEndOfLine({'\r', '\n'});
    Connect();
    PeerSends("one\r\ntw");
    ASSERT_TRUE(PumpUntil([&] { return chunks.size() == 1; }));
    // The "o" completes the "tw" held from the first send, the second mark directly after gives an
    // empty line, and "three" has no mark yet, so it must not show up as a chunk.
    PeerSends("o\r\n\r\nthree");
    ASSERT_TRUE(PumpUntil([&] { return chunks.size() == 3; }));
    EXPECT_EQ(chunks, (std::vector<Chunk>{{"one", true}, {"two", true}, {"", true}}));
    EXPECT_TRUE(endings.empty());
}

TEST_F(TcpClientEventsTest, ALineOverTheLimitGoesOnInPiecesKeepingAPossibleMarkStart) {
    client.SetEndOfLine({'|', '|'});
    client.SetMaxLineBytes(4);
    Connect();
    PeerSends("abcdef|");
    ASSERT_TRUE(PumpUntil([&] { return !chunks.empty(); }));
    // The first bar joins the one held back and completes the mark, so the over-long line ends
    // with an empty final chunk. "x" is then an ordinary line with its own mark.
    PeerSends("|x||");
    ASSERT_TRUE(PumpUntil([&] { return chunks.size() == 3; }));
    // "abcdef|" passes the limit: all but the last byte (which may start the mark) go partial.
    EXPECT_EQ(chunks, (std::vector<Chunk>{{"abcdef", false}, {"", true}, {"x", true}}));
}

TEST_F(TcpClientEventsTest, WithoutAMarkEachReadIsWhole) {
    Connect();
    PeerSends("raw");
    ASSERT_TRUE(PumpUntil([&] { return !chunks.empty(); }));
    // With no mark set, the data handler gets the bytes with the end-of-line flag true, as if the
    // read were a line.
    EXPECT_EQ(chunks[0], (Chunk{"raw", true}));
}

TEST_F(TcpClientEventsTest, ThePeersCloseIsTheDisconnectedEventAfterTheLastData) {
    client.SetEndOfLine({'\n'});
    Connect();
    PeerSends("bye\n");
    // The close follows the send with no pumping between, so the client may find the data and the
    // end of the stream together. The line must still come out, and the ending must carry StatusOk
    // with no onError.
    listener.SetConnected(peer, false);
    ASSERT_TRUE(PumpUntil([&] { return !endings.empty(); }));
    EXPECT_EQ(chunks, (std::vector<Chunk>{{"bye", true}}));
    EXPECT_EQ(endings[0].first, tcp::StatusOk);
    EXPECT_FALSE(endings[0].second.empty());
    EXPECT_FALSE(client.Connected());
    EXPECT_TRUE(errors.empty());
}

// The handler of the ending may turn the event loop while it puts its program in order (a
// program's disconnection does): the socket that ended is not freed under the toolkit's feet.
TEST_F(TcpClientEventsTest, AnEndingHandlerThatTurnsTheLoopIsSafe) {
    client.SetEndOfLine({'\n'});
    int turned = 0;
    client.onDisconnected = [&](int status, const std::string& text) {
        endings.push_back({status, text});
        // Each turn processes events while the client is still inside its own onDisconnected call.
        // The counter lives outside the handler, so the 50 turns are a total and the check below
        // sees whether they all ran.
        for (; turned < 50; ++turned)
            WaitMessageTimeout(1);
    };
    Connect();
    PeerSends("last\n");
    listener.SetConnected(peer, false);
    ASSERT_TRUE(PumpUntil([&] { return !endings.empty(); }));
    EXPECT_EQ(turned, 50);
    EXPECT_EQ(chunks, (std::vector<Chunk>{{"last", true}}));
    EXPECT_FALSE(client.Connected());
    // And the control connects again afterwards.
    connectStatus = -1;
    // Both values must be cleared, or the wait inside Connect() would be met at once by what the
    // first connection left behind.
    peer = 0;
    Connect();
    EXPECT_TRUE(client.Connected());
}

TEST_F(TcpClientEventsTest, ClosingItselfRaisesNoEvent) {
    Connect();
    client.SetConnected(false);
    bool peerGone = false;
    // Set only now, as the test has no interest in earlier events. The listener seeing the
    // connection end proves the close went through, which gives the empty endings list its
    // meaning.
    listener.onDisconnected = [&](int, int, const std::string&) { peerGone = true; };
    ASSERT_TRUE(PumpUntil([&] { return peerGone; }));
    EXPECT_TRUE(endings.empty());
}

TEST_F(TcpClientEventsTest, AHandlerThatClosesStopsTheRestOfTheChunk) {
    client.SetEndOfLine({'\n'});
    client.onDataIn = [this](const tcp::Bytes& chunk, bool eol) {
        chunks.push_back({std::string(chunk.begin(), chunk.end()), eol});
        // Closes from within the delivery of "a", while "b" and "c" may already sit in the same
        // read. Neither may be raised afterwards.
        client.SetConnected(false);
    };
    Connect();
    PeerSends("a\nb\nc\n");
    ASSERT_TRUE(PumpUntil([&] { return !chunks.empty(); }));
    // An explicit Refresh on the closed client must not bring out the lines that were dropped.
    client.Refresh();
    EXPECT_EQ(chunks, (std::vector<Chunk>{{"a", true}}));
}

TEST_F(TcpClientEventsTest, RefreshWithNothingArrivedRaisesNoEvent) {
    client.SetEndOfLine({'\n'});
    Connect();
    client.Refresh(); // nothing yet: no event
    EXPECT_TRUE(chunks.empty());
    PeerSends("now\n");
    ASSERT_TRUE(PumpUntil([&] { return !chunks.empty(); }));
    EXPECT_EQ(chunks[0], (Chunk{"now", true}));
}

// 16-bit text streams cut at the three-unit mark: with the even-offset rule a mark that
// straddles two units is data. Each stream is sent split at every byte.
struct EvenMarkCase {
    // The name labels the trace, stream is what the peer sends, even switches the offset rule, and
    // lines are the expected results without their marks.
    std::string name;
    std::string stream;
    bool even;
    std::vector<std::string> lines;
};

// The length is given because the text holds zero bytes, at the first of which a plain literal
// would stop. The six bytes are 7C 00 7C 00 7C 00.
const std::string kUnitMark("|\0|\0|\0", 6);

// Every stream ends in a real mark, so nothing is left over for the next round on the same
// connection. In the first two cases the bytes are the same: the look-alike starts at offset 1 and
// the real mark at offset 8. With the rule the first eight bytes are one line; without it the cut
// at offset 1 gives "A", and the zero byte at offset 7 becomes a line of its own.
const std::vector<EvenMarkCase> kEvenMarkCases = {
    // 41 7C | 00 7C 00 7C 00 00: the mark's bytes at offset 1 sit across units.
    {"odd_offset_is_data_when_even",
     std::string("A|\0|\0|\0\0", 8) + kUnitMark,
     true,
     {std::string("A|\0|\0|\0\0", 8)}},
    {"odd_offset_cuts_without_the_rule",
     std::string("A|\0|\0|\0\0", 8) + kUnitMark,
     false,
     {"A", std::string("\0", 1)}},
    {"even_offset_cuts",
     std::string("a\0", 2) + kUnitMark + std::string("b\0", 2) + kUnitMark,
     true,
     {std::string("a\0", 2), std::string("b\0", 2)}},
    {"empty_units", kUnitMark + kUnitMark, true, {"", ""}},
    // After an odd-offset look-alike the real mark still comes at an even offset.
    {"look_alike_then_mark",
     std::string("\0|\0|\0|\0x", 8) + kUnitMark,
     true,
     {std::string("\0|\0|\0|\0x", 8)}},
};

TEST_F(TcpClientEventsTest, MarksCountOnlyAtEvenOffsetsWhereAsked) {
    Connect();
    // The mark is set on a client that is already connected, and the rule is switched between
    // cases without connecting again, so both must take effect on a live connection.
    client.SetEndOfLine(tcp::Bytes(kUnitMark.begin(), kUnitMark.end()));
    for (const EvenMarkCase& c : kEvenMarkCases) {
        client.SetMarkOnEvenOffsets(c.even);
        EXPECT_EQ(client.MarkOnEvenOffsets(), c.even);
        // Runs from 0 to the full size, so the first or the second half is empty at the ends. TCP
        // keeps no message borders, so the halves may also arrive joined; the result must be the
        // same.
        for (std::size_t split = 0; split <= c.stream.size(); ++split) {
            SCOPED_TRACE(c.name + " split at " + std::to_string(split));
            chunks.clear();
            PeerSends(c.stream.substr(0, split));
            PeerSends(c.stream.substr(split));
            // Waits for at least the expected count, and the exact comparison then catches a
            // surplus chunk as well as a wrong one.
            ASSERT_TRUE(PumpUntil([&] { return chunks.size() >= c.lines.size(); }));
            std::vector<Chunk> expected;
            for (const auto& line : c.lines)
                expected.push_back({line, true});
            EXPECT_EQ(chunks, expected);
        }
    }
}

TEST_F(TcpClientEventsTest, AnOverLongLineGoesOnInEvenPieces) {
    client.SetEndOfLine(tcp::Bytes(kUnitMark.begin(), kUnitMark.end()));
    client.SetMarkOnEvenOffsets(true);
    // An odd limit on purpose: pieces cut at exactly 7 bytes would split a two-byte unit.
    client.SetMaxLineBytes(7);
    Connect();
    const std::string line("abcdefghijkl", 12);
    PeerSends(line + kUnitMark);
    // A partial piece has the flag false, so waiting for a last chunk with the flag true waits for
    // the end of the line, however many pieces came before.
    ASSERT_TRUE(PumpUntil([&] { return !chunks.empty() && chunks.back().endOfLine; }));
    std::string joined;
    for (const Chunk& c : chunks) {
        // An odd-sized piece would leave half a unit at the start of the next one. The sizes are
        // not fixed here, only that they are even and join up to the 12 bytes sent.
        EXPECT_EQ(c.bytes.size() % 2, 0u) << c;
        joined += c.bytes;
    }
    EXPECT_EQ(joined, line);
}

// A far end on plain sockets, so bytes can reach the client while no event is processed.
class RawListener {
  public:
    // The zero port in the address lets the system choose one, and getsockname reads it back. From
    // listen() on, the system can complete a client's connection before Accept() is called.
    RawListener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof a;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), length);
        ::listen(fd_, 1);
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &length);
        port_ = ntohs(a.sin_port);
    }
    ~RawListener() {
        if (peer_ >= 0) ::close(peer_);
        ::close(fd_);
    }
    int Port() const { return port_; }
    // Blocks until a connection is waiting, so call it once the client has reported that it is
    // connected.
    bool Accept() { return (peer_ = ::accept(fd_, nullptr, nullptr)) >= 0; }
    bool Send(const std::string& text) {
        return ::send(peer_, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size());
    }

  private:
    int fd_ = -1, peer_ = -1, port_ = 0;
};

// Pumps events for the connection alone, then moves the data with plain system calls, so that
// Refresh has to read the socket by itself.
TEST(TcpClientRefresh, TakesWhatArrivedWithoutTheEventLoop) {
    RawListener far;
    tcp::TcpClient client;
    int status = -1;
    std::vector<Chunk> chunks;
    client.onConnected = [&](int s, const std::string&) { status = s; };
    client.onDataIn = [&](const tcp::Bytes& chunk, bool eol) {
        chunks.push_back({std::string(chunk.begin(), chunk.end()), eol});
    };
    client.SetEndOfLine({'\n'});
    client.SetNetworkEnabled(true);
    client.SetRemoteHost("127.0.0.1");
    client.SetRemotePort(far.Port());
    client.SetConnected(true);
    ASSERT_TRUE(PumpUntil([&] { return status == tcp::StatusOk; }));
    ASSERT_TRUE(far.Accept());
    ASSERT_TRUE(far.Send("line\n"));
    // Only Refresh can deliver here: no event is processed from now on.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Bytes may take a moment to cross loopback, so Refresh is repeated until a chunk comes; the
    // deadline keeps a failure from hanging the test.
    while (chunks.empty() && std::chrono::steady_clock::now() < deadline)
        client.Refresh();
    EXPECT_EQ(chunks, (std::vector<Chunk>{{"line", true}}));
}

} // namespace
