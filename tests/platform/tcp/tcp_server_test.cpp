/*
 * Tests the TCP server control with plain sockets as its peers, on IPv4 and IPv6 loopback. The
 * fixture listens on a free port, gives each accepted connection a six-byte end mark and records
 * every event in vectors. A test connects a peer, sends or reads through it, and pumps the event
 * loop until the vectors show the result, since control and peer share one thread. The cases cover
 * cutting lines, size limits, pausing, closing from either side, and the errors for unknown ids
 * and failed binds.
 */
#include "platform/tcp/tcp_server.hpp"
#include "platform/vbrt/vb_error.hpp"

#include "tests/platform/tcp/loopback_peer.hpp"
#include "tests/support/param_name.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using vxtest::LoopbackPeer;
using vxtest::PumpUntil;

// A text as the 16-bit little-endian code units the server's peers send.
std::string U16(std::string_view text) {
    // Puts a zero byte after each character, which is right for ASCII: "ab" becomes 61 00 62 00. A
    // character of several bytes in the source text would come out wrong.
    std::string bytes;
    for (char ch : text) {
        bytes += ch;
        bytes += '\0';
    }
    return bytes;
}

tcp::Bytes ToBytes(std::string_view text) {
    return tcp::Bytes(text.begin(), text.end());
}

std::string FromBytes(const tcp::Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Six bytes, 7C 00 7C 00 7C 00. The cases that split the mark with substr count on this length.
const std::string kMark = U16("|||");

// One entry type for all recorded events. Entries in errors carry id 0, because onError names no
// connection.
struct Event {
    int id;
    int status;
    std::string description;
};

// A listening control on one loopback address, recording its events.
class TcpServerTest : public testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        if (GetParam() == "::1" && !vxtest::HasIpv6Loopback()) GTEST_SKIP() << "no IPv6 loopback here";
        server.onConnected = [this](int id, int status, const std::string& text) {
            connected.push_back({id, status, text});
            // Set within the accept event, so the mark is in place before a test sends its first
            // line.
            server.SetEndMark(id, ToBytes(kMark));
        };
        server.onDataIn = [this](int id, const tcp::Bytes& line) {
            lines.push_back(FromBytes(line));
            lineIds.push_back(id);
            // Lets a test act from inside the data handler, after the line is recorded, for
            // example to pause or close the connection while more lines wait.
            if (afterLine) afterLine(id);
        };
        server.onDataInError = [this](int id, int status, const std::string& text) {
            lineErrors.push_back({id, status, text});
        };
        server.onDisconnected = [this](int id, int status, const std::string& text) {
            disconnected.push_back({id, status, text});
        };
        server.onError = [this](int code, const std::string& text) { errors.push_back({0, code, text}); };
        server.onReadyToSend = [this](int id) { readyToSend.push_back(id); };
        server.SetNetworkEnabled(true);
        server.SetLocalAddress(GetParam());
        server.SetLocalPort(0);
        server.SetListening(true);
    }

    // Connects a peer and waits until the control has accepted it; its id.
    int Connect(std::unique_ptr<LoopbackPeer>& peer, int receiveBuffer = 0, int sendBuffer = 0) {
        const std::size_t before = connected.size();
        // The peer's connect completes in the system's backlog, so it returns although the control
        // has not run yet. The pump then lets the control accept it, which shows as one more entry
        // in connected.
        peer = std::make_unique<LoopbackPeer>(GetParam(), server.LocalPort(), receiveBuffer, sendBuffer);
        EXPECT_TRUE(peer->Connected());
        EXPECT_TRUE(PumpUntil([&] { return connected.size() > before; }));
        // 0 stands for a failed accept; the ids the control hands out are checked elsewhere to be
        // positive.
        return connected.size() > before ? connected.back().id : 0;
    }

    void SendAll(LoopbackPeer& peer, std::string_view bytes) {
        std::size_t sent = 0;
        EXPECT_TRUE(PumpUntil([&] {
            // The peer may take only part of the bytes, so each pass goes on from where the last
            // one stopped. The pumping between passes lets the control read and make room. Empty
            // input is done on the first pass.
            sent += peer.SendSome(bytes.substr(sent));
            return sent == bytes.size();
        }));
    }

    std::string ReadUntil(LoopbackPeer& peer, std::size_t size) {
        std::string got;
        EXPECT_TRUE(PumpUntil([&] {
            got += peer.ReadAvailable();
            // Also stops when the control closes the connection early, so the result may be
            // shorter than size and the caller has to compare it. It can be longer too, if more
            // had arrived.
            return got.size() >= size || peer.Ended();
        }));
        return got;
    }

    tcp::TcpServer server;
    std::vector<Event> connected, lineErrors, disconnected, errors;
    std::vector<std::string> lines;
    std::vector<int> lineIds, readyToSend;
    std::function<void(int)> afterLine;
};

TEST_P(TcpServerTest, BindsAFreePortAndAcceptsWithPositiveIds) {
    EXPECT_TRUE(server.Listening());
    EXPECT_GT(server.LocalPort(), 0);
    std::unique_ptr<LoopbackPeer> first, second;
    const int a = Connect(first);
    const int b = Connect(second);
    EXPECT_GT(a, 0);
    EXPECT_GT(b, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(connected.front().status, tcp::StatusOk);
    EXPECT_EQ(server.RemoteHost(a), GetParam());
    EXPECT_EQ(server.RemotePort(a), first->LocalPort());
    EXPECT_TRUE(server.Connected(a));
    // The list is expected in rising order, whichever of the two ids is the smaller.
    EXPECT_EQ(server.ConnectionIds(), (std::vector<int>{std::min(a, b), std::max(a, b)}));
}

// What the peer sends in each step, and every line the control must have given after it.
struct Step {
    // The list is cumulative: it holds the lines of earlier steps too, and repeats unchanged when
    // a step completes no line.
    std::string bytes;
    std::vector<std::string> linesSoFar;
};

struct CutCase {
    std::string name;
    std::vector<Step> steps;
};

// The splits fall inside the mark and inside a unit. In mark_split_between_reads the first step
// ends after 7C 00 7C and the second begins with 00 7C 00; in the next case the six bytes come as
// 1, 2, 2 and 1. Two bars followed by another character are data, and without the even-offset rule
// a mark counts at offset 1 as well.
const std::vector<CutCase> kCuts = {
    {"whole_lines_in_one_read", {{U16("one|||two|||"), {U16("one"), U16("two")}}}},
    {"line_across_reads",
     {{U16("a|||be"), {U16("a")}}, {U16("gin"), {U16("a")}}, {U16("s|||"), {U16("a"), U16("begins")}}}},
    {"mark_split_between_reads",
     {{U16("a|||tw") + kMark.substr(0, 3), {U16("a")}},
      {kMark.substr(3) + U16("three|||"), {U16("a"), U16("tw"), U16("three")}}}},
    {"mark_split_byte_by_byte",
     {{U16("a|||x"), {U16("a")}},
      {kMark.substr(0, 1), {U16("a")}},
      {kMark.substr(1, 2), {U16("a")}},
      {kMark.substr(3, 2), {U16("a")}},
      {kMark.substr(5, 1), {U16("a"), U16("x")}}}},
    {"empty_lines", {{kMark + kMark, {"", ""}}}},
    {"broken_mark_is_data", {{U16("x||y|||"), {U16("x||y")}}}},
    {"mark_at_odd_offset", {{std::string("\x01", 1) + kMark, {std::string("\x01", 1)}}}},
    {"bytes_kept_unchanged",
     {{std::string("\0\xff\x80\r\n", 5) + kMark, {std::string("\0\xff\x80\r\n", 5)}}}},
};

TEST_P(TcpServerTest, LinesAreCutAtTheMarkAcrossReads) {
    for (const CutCase& c : kCuts) {
        SCOPED_TRACE(c.name);
        lines.clear();
        // A new connection for each case, so bytes held back by one case cannot run into the next.
        // The old peer closes when it goes out of scope.
        std::unique_ptr<LoopbackPeer> peer;
        const int id = Connect(peer);
        for (const Step& step : c.steps) {
            SendAll(*peer, step.bytes);
            // For a step that completes no line this condition holds at once, and the comparison
            // after it shows that the list has not grown.
            EXPECT_TRUE(PumpUntil([&] { return lines.size() >= step.linesSoFar.size(); }));
            EXPECT_EQ(lines, step.linesSoFar);
        }
        // Lines must be reported under the id of the connection that sent them; the list is
        // cleared so that the next case compares against its own id.
        for (int lineId : lineIds)
            EXPECT_EQ(lineId, id);
        lineIds.clear();
    }
}

// With the even-offset rule, the mark's bytes across two units are data; the stream is sent
// split at every byte.
TEST_P(TcpServerTest, MarksAtOddOffsetsAreDataWhenAsked) {
    // 41 7C | 00 7C 00 7C 00 00: the mark's bytes at offset 1 sit across units.
    const std::string straddling("A|\0|\0|\0\0", 8);
    // 22 bytes: 8 of look-alike data, the mark at offset 8, the two bytes of "b" and a second mark
    // at offset 16. Both real marks are at even offsets.
    const std::string stream = straddling + kMark + U16("b") + kMark;
    std::unique_ptr<LoopbackPeer> peer;
    const int id = Connect(peer);
    // The rule is set for one connection by its id, after the accept.
    server.SetMarkOnEvenOffsets(id, true);
    for (std::size_t split = 0; split <= stream.size(); ++split) {
        SCOPED_TRACE("split at " + std::to_string(split));
        lines.clear();
        SendAll(*peer, stream.substr(0, split));
        SendAll(*peer, stream.substr(split));
        // Each round ends with a mark, so the connection holds no left-over bytes when the next
        // split starts.
        EXPECT_TRUE(PumpUntil([&] { return lines.size() >= 2; }));
        EXPECT_EQ(lines, (std::vector<std::string>{straddling, U16("b")}));
    }
    // The same bytes with the rule off: the cut at offset 1 gives "A", the zero byte at offset 7
    // stands alone before the mark at offset 8, and "b" follows, so three lines where there were
    // two.
    server.SetMarkOnEvenOffsets(id, false);
    lines.clear();
    SendAll(*peer, stream);
    EXPECT_TRUE(PumpUntil([&] { return lines.size() >= 3; }));
    EXPECT_EQ(lines, (std::vector<std::string>{"A", std::string("\0", 1), U16("b")}));
}

TEST_P(TcpServerTest, ASkippedLineKeepsTheEvenOffsetsOfTheNext) {
    tcp::ServerLimits limits;
    // Low enough for the line built below, 62 bytes long, to be skipped.
    limits.maxLineBytes = 40;
    server.SetLimits(limits);
    std::unique_ptr<LoopbackPeer> peer;
    const int id = Connect(peer);
    server.SetMarkOnEvenOffsets(id, true);
    // An odd-length run of look-alike bytes inside the skipped line must not shift the cut.
    std::string longLine = "x";
    // After the single "x" these 30 pairs begin at offsets 1, 3, 5 and so on, so they spell the
    // mark many times over, each time at an odd offset.
    for (int i = 0; i < 30; ++i)
        longLine += std::string("|\0", 2);
    // Brings the length to 1 + 60 + 1 = 62 bytes, so the real mark begins at an even offset. If
    // skipping lost count of the bytes, the cut would come in the wrong place and "next" would not
    // be whole.
    longLine += std::string(1, '\0');
    SendAll(*peer, longLine + kMark + U16("next") + kMark);
    EXPECT_TRUE(PumpUntil([&] { return !lines.empty(); }));
    EXPECT_EQ(lines, std::vector<std::string>{U16("next")});
    // One skipped line is one error, however many reads it took.
    EXPECT_EQ(lineErrors.size(), 1u);
}

// A line length in bytes without its mark, set against a limit; refused tells whether it must end
// in onDataInError.
struct LongLineCase {
    std::string name;
    std::size_t limit; // 0: the default
    std::size_t length;
    bool refused;
};

// The limit is the longest length still accepted: 40 bytes pass at a limit of 40 and 41 do not.
// The last case is far longer than the limit, so the rest of the line has to be thrown away while
// it still arrives.
const std::vector<LongLineCase> kLongLines = {
    {"default_longest_fits", 0, 32768, false}, {"default_one_over", 0, 32769, true},
    {"small_limit_fits", 40, 40, false},       {"small_limit_one_over", 40, 41, true},
    {"far_over_the_limit", 40, 300000, true},
};

TEST_P(TcpServerTest, OverLongLinesTakeTheErrorPathAndTheNextLineIsWhole) {
    for (const LongLineCase& c : kLongLines) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so a limit of 0 brings back the default after a case with a
        // small one. The limits are set before the case's peer connects.
        tcp::ServerLimits limits;
        if (c.limit) limits.maxLineBytes = c.limit;
        server.SetLimits(limits);
        lines.clear();
        lineErrors.clear();
        std::unique_ptr<LoopbackPeer> peer;
        const int id = Connect(peer);
        // A mark-like byte pair inside must not end the line early.
        std::string line(c.length, 'x');
        line[c.length / 2] = '|';
        SendAll(*peer, line + kMark + U16("next") + kMark);
        // The line after the long one comes through in either outcome, so its arrival shows that
        // the long one has been dealt with, and both lists can be compared.
        EXPECT_TRUE(PumpUntil([&] { return !lines.empty() && lines.back() == U16("next"); }));
        if (c.refused) {
            EXPECT_EQ(lines, std::vector<std::string>{U16("next")});
            // Asserted, because the entry is read by index just below.
            ASSERT_EQ(lineErrors.size(), 1u);
            EXPECT_EQ(lineErrors[0].id, id);
            EXPECT_EQ(lineErrors[0].status, tcp::StatusNoBufferSpace);
        } else {
            EXPECT_EQ(lines, (std::vector<std::string>{line, U16("next")}));
            EXPECT_TRUE(lineErrors.empty());
        }
    }
}

TEST_P(TcpServerTest, BytesAreSentUnchanged) {
    std::unique_ptr<LoopbackPeer> peer;
    const int id = Connect(peer);
    std::string all;
    // Covers all 256 byte values, zero and those above 127 included, so any text conversion on the
    // way out would show.
    for (int i = 0; i < 256; ++i)
        all += static_cast<char>(i);
    server.SetDataToSend(id, ToBytes(all));
    // Two sends in a row with no pumping between; the peer must get them in order and with nothing
    // added.
    server.SetDataToSend(id, ToBytes(kMark));
    EXPECT_EQ(ReadUntil(*peer, all.size() + kMark.size()), all + kMark);
    // Reading all the bytes at the peer does not mean the control has raised its event yet, so
    // this is a separate wait.
    EXPECT_TRUE(PumpUntil([&] { return !readyToSend.empty(); }));
    EXPECT_EQ(readyToSend.back(), id);
    EXPECT_EQ(server.UnsentBytes(id), 0u);
}

TEST_P(TcpServerTest, APeerThatNeverReadsIsDropped) {
    tcp::ServerLimits limits;
    limits.maxUnsentBytes = 256 * 1024;
    server.SetLimits(limits);
    std::unique_ptr<LoopbackPeer> peer;
    // A small receive buffer at the peer, which never reads, leaves less room for the system to
    // take the control's bytes.
    const int id = Connect(peer, 4096);
    const tcp::Bytes chunk(16 * 1024, 'z');
    int sends = 0;
    // The system's buffers take a few megabytes before the control's own unsent bytes grow.
    EXPECT_TRUE(PumpUntil(
        [&] {
            if (!disconnected.empty()) return true;
            // The control may have let go of the connection before onDisconnected has come.
            // Sending to an id it no longer holds throws, so the list is asked first.
            if (!server.ConnectionIds().empty()) {
                // One 16 KB chunk on each pass, with events processed between, so the system can
                // take what it will before more is added.
                server.SetDataToSend(id, chunk);
                ++sends;
            }
            return false;
        },
        20000));
    ASSERT_EQ(disconnected.size(), 1u);
    EXPECT_EQ(disconnected[0].id, id);
    // The drop is reported twice, as the ending of the connection and through onError, with the
    // same status.
    EXPECT_EQ(disconnected[0].status, tcp::StatusConnectionAborted);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back().status, tcp::StatusConnectionAborted);
    EXPECT_TRUE(server.ConnectionIds().empty());
    // 256 KB divided by 16 KB is 16, so more than 16 sends must have gone in: bytes the system has
    // taken do not count against the limit.
    EXPECT_GT(sends, static_cast<int>(limits.maxUnsentBytes / chunk.size()));
}

TEST_P(TcpServerTest, PausedLinesWaitAndTheSenderIsSlowed) {
    std::unique_ptr<LoopbackPeer> peer;
    // The small send buffer at the peer makes it feel the control's pause sooner.
    const int id = Connect(peer, 0, 8192);
    server.SetPaused(id, true);
    // 1006 bytes: 500 characters of two bytes each, and the six-byte mark.
    const std::string line = U16(std::string(500, 'p')) + kMark;
    // Send whole lines until the peer's system has refused more on many passes of the
    // event loop in a row: the paused side reads nothing, so TCP holds the peer back.
    std::size_t whole = 0;
    // What is still unsent of the current line. It is kept between passes, because a line cut
    // short has to be continued and not started again.
    std::string rest;
    int refusedPasses = 0;
    EXPECT_TRUE(PumpUntil([&] {
        std::size_t sentNow = 0;
        // At most 64 lines in a pass, so the event loop gets its turn even while the system takes
        // everything.
        for (int i = 0; i < 64; ++i) {
            if (rest.empty()) rest = line;
            const std::size_t sent = peer->SendSome(rest);
            sentNow += sent;
            rest.erase(0, sent);
            // A remainder means the system took less than it was offered, so there is no point in
            // trying again before events have run. The line counts as whole only when nothing
            // remains.
            if (!rest.empty()) break;
            ++whole;
        }
        // Counts passes in which not one byte was taken and starts again at 0 when some were, so a
        // short stall does not end the wait.
        refusedPasses = sentNow == 0 ? refusedPasses + 1 : 0;
        return refusedPasses >= 20;
    }));
    EXPECT_TRUE(lines.empty());
    server.SetPaused(id, false);
    EXPECT_TRUE(lines.empty()) << "resuming must not deliver from inside the call";
    // Finishes the line that was cut short; without its mark the control would never report it.
    SendAll(*peer, rest);
    // The finished line counts as one more: with 300 whole lines and a remainder, 301 are
    // expected.
    const std::size_t expected = whole + (rest.empty() ? 0 : 1);
    EXPECT_TRUE(PumpUntil([&] { return lines.size() >= expected; }));
    EXPECT_EQ(lines.size(), expected);
    for (const auto& got : lines)
        EXPECT_EQ(got, line.substr(0, line.size() - kMark.size()));
}

TEST_P(TcpServerTest, PausingInsideAHandlerHoldsTheRestOfTheRead) {
    std::unique_ptr<LoopbackPeer> peer;
    const int id = Connect(peer);
    afterLine = [&](int lineId) {
        // Pauses during the first line only, so the later lines do not pause the connection again
        // once it is resumed.
        if (lines.size() == 1) server.SetPaused(lineId, true);
    };
    SendAll(*peer, U16("a|||b|||c|||"));
    EXPECT_TRUE(PumpUntil([&] { return !lines.empty(); }));
    // "b" and "c" may have been read together with "a", so the pause has to hold back lines
    // already inside the control and not just stop further reading.
    EXPECT_EQ(lines, std::vector<std::string>{U16("a")});
    server.SetPaused(id, false);
    EXPECT_TRUE(PumpUntil([&] { return lines.size() >= 3; }));
    EXPECT_EQ(lines, (std::vector<std::string>{U16("a"), U16("b"), U16("c")}));
}

TEST_P(TcpServerTest, DisconnectedFollowsOurCloseAfterTheUnsentBytes) {
    std::unique_ptr<LoopbackPeer> peer;
    const int id = Connect(peer);
    server.SetDataToSend(id, ToBytes(U16("10") + kMark));
    // Closes while the reply may still be unsent. The id is given up at once, as the throw below
    // shows, while the bytes and the ending event still have to follow.
    server.SetConnected(id, false);
    EXPECT_TRUE(disconnected.empty()) << "the event comes from the event loop, not from the call";
    EXPECT_THROW(server.Connected(id), vb::RuntimeError);
    EXPECT_TRUE(PumpUntil([&] { return !disconnected.empty(); }));
    ASSERT_EQ(disconnected.size(), 1u);
    EXPECT_EQ(disconnected[0].id, id);
    EXPECT_EQ(disconnected[0].status, tcp::StatusOk);
    std::string got;
    // Reads until the stream ends and not to a fixed size, so surplus bytes after the reply would
    // be noticed.
    EXPECT_TRUE(PumpUntil([&] {
        got += peer->ReadAvailable();
        return peer->Ended();
    }));
    EXPECT_EQ(got, U16("10") + kMark);
    EXPECT_TRUE(errors.empty());
}

TEST_P(TcpServerTest, PeerCloseGivesItsLastLinesThenDisconnected) {
    std::unique_ptr<LoopbackPeer> peer;
    const int id = Connect(peer);
    SendAll(*peer, U16("last|||"));
    // The peer closes right behind its last line, so the control may see the data and the end
    // together and must give the line first.
    peer->Close();
    EXPECT_TRUE(PumpUntil([&] { return !disconnected.empty(); }));
    EXPECT_EQ(lines, std::vector<std::string>{U16("last")});
    ASSERT_EQ(disconnected.size(), 1u);
    EXPECT_EQ(disconnected[0].id, id);
    EXPECT_THROW(server.Connected(id), vb::RuntimeError);
}

TEST_P(TcpServerTest, ClosingInsideTheDataHandlerStopsItsLines) {
    std::unique_ptr<LoopbackPeer> peer;
    const int id = Connect(peer);
    // Closes during the line "a", when "b" may already have been read. The line must be dropped,
    // and the ending reported once.
    afterLine = [&](int lineId) { server.SetConnected(lineId, false); };
    SendAll(*peer, U16("a|||b|||"));
    EXPECT_TRUE(PumpUntil([&] { return !disconnected.empty(); }));
    EXPECT_EQ(lines, std::vector<std::string>{U16("a")});
    EXPECT_EQ(disconnected.size(), 1u);
    EXPECT_EQ(disconnected[0].id, id);
}

TEST_P(TcpServerTest, StoppingListeningKeepsTheConnections) {
    std::unique_ptr<LoopbackPeer> peer;
    const int id = Connect(peer);
    // Stops new connections alone: the accepted one keeps its id and still delivers lines.
    server.SetListening(false);
    EXPECT_FALSE(server.Listening());
    EXPECT_TRUE(server.Connected(id));
    SendAll(*peer, U16("still|||"));
    EXPECT_TRUE(PumpUntil([&] { return !lines.empty(); }));
    EXPECT_EQ(lines, std::vector<std::string>{U16("still")});
}

TEST_P(TcpServerTest, MembersRefuseAnIdTheControlDoesNotHold) {
    // No peer connects in this test, so the control holds no ids and 7 is unknown to it. The calls
    // are wrapped so that one loop can check that each raises the same error number.
    const std::vector<std::pair<std::string, std::function<void()>>> calls = {
        {"Connected", [&] { (void)server.Connected(7); }},
        {"SetConnected", [&] { server.SetConnected(7, false); }},
        {"SetDataToSend", [&] { server.SetDataToSend(7, ToBytes("x")); }},
        {"SetEndMark", [&] { server.SetEndMark(7, ToBytes(kMark)); }},
        {"SetPaused", [&] { server.SetPaused(7, true); }},
        {"RemoteHost", [&] { (void)server.RemoteHost(7); }},
        {"RemotePort", [&] { (void)server.RemotePort(7); }},
        {"UnsentBytes", [&] { (void)server.UnsentBytes(7); }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        try {
            call();
            // Reached when the call returned without throwing; the test fails but goes on to the
            // other members.
            ADD_FAILURE() << "no error";
        } catch (const vb::RuntimeError& e) {
            EXPECT_EQ(e.number(), tcp::ErrNoSuchConnection);
        }
    }
}

TEST_P(TcpServerTest, BindFailuresRaiseTheBindError) {
    struct Case {
        std::string name;
        std::function<void(tcp::TcpServer&)> setUp;
    };
    // The fixture's own server is listening on this port and address, so a second bind to them
    // must fail.
    const int taken = server.LocalPort();
    const std::string address = GetParam();
    const std::vector<Case> cases = {
        {"port in use", [&](tcp::TcpServer& s) { s.SetLocalPort(taken); }},
        {"network off", [&](tcp::TcpServer& s) { s.SetNetworkEnabled(false); }},
        {"not an address", [&](tcp::TcpServer& s) { s.SetLocalAddress("no.such address"); }},
        {"port out of range", [&](tcp::TcpServer& s) { s.SetLocalPort(70000); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tcp::TcpServer other;
        other.SetNetworkEnabled(true);
        other.SetLocalAddress(address);
        other.SetLocalPort(0);
        // Runs after the working settings, so each case spoils one of them and the failure can
        // have no other cause.
        c.setUp(other);
        try {
            other.SetListening(true);
            // SetListening has to throw in the call itself, unlike the client's connect, which
            // reports its failure by an event.
            ADD_FAILURE() << "bound";
        } catch (const vb::RuntimeError& e) {
            EXPECT_EQ(e.number(), tcp::ErrBindFailed);
            EXPECT_FALSE(e.description().empty());
        }
        // After the failed bind the control must not claim to be listening.
        EXPECT_FALSE(other.Listening());
    }
}

INSTANTIATE_TEST_SUITE_P(Loopback, TcpServerTest, testing::Values("127.0.0.1", "::1"),
                         [](const testing::TestParamInfo<std::string>& p) {
                             // Test names may hold only letters, digits and underscores, so the
                             // colons and dots of the addresses are replaced by words.
                             return p.param == "::1" ? std::string("ipv6") : std::string("ipv4");
                         });

TEST(TcpServerAddress, DefaultLocalAddressIsAnAddress) {
    tcp::TcpServer server;
    server.SetNetworkEnabled(true);
    // Read before any address is set, so this is the control's own choice; the test asks only that
    // it is not empty, as it differs between machines.
    const std::string address = server.LocalAddress();
    EXPECT_FALSE(address.empty());
    server.SetLocalAddress("127.0.0.1");
    EXPECT_EQ(server.LocalAddress(), "127.0.0.1");
}

} // namespace
