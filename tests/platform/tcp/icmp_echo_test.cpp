/*
 * Tests the ICMP echo messages and the control that sends them, in three stages. The message
 * functions are first checked on plain bytes. The control then runs on one end of a local datagram
 * socket pair, while the test reads requests from the other end and writes replies there, so no
 * network or special right is needed. Results come through callbacks that fill vectors, and those
 * run only while PumpUntil turns the event loop. A last test uses the system's own echo socket and
 * is skipped where the system refuses it.
 */
#include "platform/tcp/icmp_echo.hpp"
#include "platform/vbrt/vb_error.hpp"

#include "tests/platform/tcp/loopback_peer.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

using vxtest::PumpUntil;

tcp::Bytes Of(const std::string& text) {
    return tcp::Bytes(text.begin(), text.end());
}

// ---- the messages ---------------------------------------------------------------------------

struct ChecksumCase {
    std::string name;
    tcp::Bytes bytes;
    std::uint16_t sum;
};

class InternetChecksumTest : public testing::TestWithParam<ChecksumCase> {};

TEST_P(InternetChecksumTest, IsTheOnesComplementSum) {
    EXPECT_EQ(tcp::InternetChecksum(GetParam().bytes), GetParam().sum);
}

// The odd case adds 0x1234 and 0x5600 to 0x6834 and complements it to 0x97CB. In the carry case
// 0xFFFF + 0x0001 is 0x10000; the carry is added back to give 0x0001, whose complement is 0xFFFE.
INSTANTIATE_TEST_SUITE_P(
    Sums, InternetChecksumTest,
    testing::Values(ChecksumCase{"empty", {}, 0xFFFF},
                    // The worked example of RFC 1071: the sum ddf2, complemented.
                    ChecksumCase{"rfc_example", {0x00, 0x01, 0xF2, 0x03, 0xF4, 0xF5, 0xF6, 0xF7}, 0x220D},
                    ChecksumCase{"odd_length_pads_with_zero",
                                 {0x12, 0x34, 0x56},
                                 static_cast<std::uint16_t>(~(0x1234 + 0x5600))},
                    ChecksumCase{"carry_folds_back", {0xFF, 0xFF, 0x00, 0x01}, 0xFFFE}),
    [](const testing::TestParamInfo<ChecksumCase>& p) { return p.param.name; });

TEST(EchoMessages, ARequestCarriesTypeSequenceAndPayloadWithASoundChecksum) {
    const tcp::Bytes payload(32, '*');
    const tcp::Bytes message = tcp::BuildEchoRequest(0x1234, 0x0102, payload);
    ASSERT_EQ(message.size(), tcp::IcmpHeaderSize + 32);
    EXPECT_EQ(message[0], tcp::IcmpEchoRequest);
    EXPECT_EQ(message[1], 0);
    // Identifier and sequence are written high byte first, in network order.
    EXPECT_EQ(message[4], 0x12);
    EXPECT_EQ(message[5], 0x34);
    EXPECT_EQ(message[6], 0x01);
    EXPECT_EQ(message[7], 0x02);
    // Summing a message together with its own stored check sum gives 0 when it is intact, so the
    // field needn't be picked out.
    EXPECT_EQ(tcp::InternetChecksum(message), 0);
    EXPECT_EQ(tcp::Bytes(message.begin() + 8, message.end()), payload);
}

// The request's bytes with the reply's type and a fresh check sum.
tcp::Bytes ReplyTo(const tcp::Bytes& request) {
    tcp::Bytes reply = request;
    reply[0] = tcp::IcmpEchoReply;
    // The sum is defined with its own field taken as zero; leaving the request's sum in place
    // would spoil the new one.
    reply[2] = reply[3] = 0;
    const std::uint16_t sum = tcp::InternetChecksum(reply);
    reply[2] = static_cast<std::uint8_t>(sum >> 8);
    reply[3] = static_cast<std::uint8_t>(sum & 0xFF);
    return reply;
}

TEST(EchoMessages, AReplyIsReadBack) {
    // Three payload bytes make a message of 11, so the round trip also covers the padding of an
    // odd length.
    const auto reply = tcp::ParseEchoReply(ReplyTo(tcp::BuildEchoRequest(7, 9, Of("abc"))));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->identifier, 7);
    EXPECT_EQ(reply->sequence, 9);
    EXPECT_EQ(reply->payload, Of("abc"));
}

struct NotAReply {
    std::string name;
    tcp::Bytes message;
};

class EchoReplyRefusalTest : public testing::TestWithParam<NotAReply> {};

TEST_P(EchoReplyRefusalTest, IsNoReply) {
    EXPECT_FALSE(tcp::ParseEchoReply(GetParam().message));
}

// Works on its own copy, so kGoodReply stays intact for the other rows. The check sum is not
// worked out again, and the position must lie inside the message.
tcp::Bytes Changed(tcp::Bytes bytes, std::size_t at, std::uint8_t value) {
    bytes[at] = value;
    return bytes;
}

// Twelve bytes: the 8-byte header and "ping".
const tcp::Bytes kGoodReply = ReplyTo(tcp::BuildEchoRequest(1, 2, Of("ping")));

// Seven bytes are one short of a header. The request row has a valid check sum and differs from
// the good reply only in its type. Position 9 is the "i" of "ping", so there the header is
// untouched and only the check sum can show the damage.
INSTANTIATE_TEST_SUITE_P(Messages, EchoReplyRefusalTest,
                         testing::Values(NotAReply{"empty", {}},
                                         NotAReply{"header_cut_short",
                                                   tcp::Bytes(kGoodReply.begin(), kGoodReply.begin() + 7)},
                                         NotAReply{"a_request", tcp::BuildEchoRequest(1, 2, Of("ping"))},
                                         NotAReply{"unreachable", Changed(kGoodReply, 0, 3)},
                                         NotAReply{"other_code", Changed(kGoodReply, 1, 1)},
                                         NotAReply{"damaged_payload", Changed(kGoodReply, 9, 'x')}),
                         [](const testing::TestParamInfo<NotAReply>& p) { return p.param.name; });

// ---- the control over a socket pair that plays the far end ---------------------------------

class IcmpEchoTest : public testing::Test {
  protected:
    // The control gets its socket calls from here. Opening returns a descriptor or a negative
    // errno; sending returns 0 or a positive errno. The address is only noted, since the socket
    // pair is already connected.
    IcmpEchoTest()
        : echo(
              tcp::EchoSocketCalls{[this] { return Open(); },
                                   [this](int fd, std::uint32_t ipv4, std::span<const std::uint8_t> message) {
                                       // Noted before the forced failure, so a send that fails is
                                       // listed too.
                                       sentTo.push_back(ipv4);
                                       if (sendFails != 0) return sendFails;
                                       return ::send(fd, message.data(), message.size(), 0) < 0 ? errno : 0;
                                   }}) {
        echo.onReply = [this](const std::string& host, int sequence, double ms, const tcp::Bytes& data) {
            replies.push_back({host, sequence, ms, data});
        };
        echo.onTimeout = [this](const std::string&, int sequence) { timeouts.push_back(sequence); };
        echo.onError = [this](int code, const std::string& text) { errors.push_back({code, text}); };
    }
    // Closes the far end only; the near end was handed to the control by Open.
    ~IcmpEchoTest() override {
        if (peer >= 0) ::close(peer);
    }

    int Open() {
        if (refuse != 0) return -refuse;
        int fds[2];
        // Datagrams keep message boundaries, so one receive gives one message. Non-blocking mode
        // lets Received return empty instead of hanging when nothing was sent.
        if (::socketpair(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK, 0, fds) != 0) return -errno;
        // Switching on again opens a new pair, and the old far end would otherwise leak.
        if (peer >= 0) ::close(peer);
        peer = fds[1];
        return fds[0];
    }

    // The set-up order of the ping call.
    void SwitchOn(const std::string& host) {
        echo.SetActive(false);
        echo.SetRemoteHost(host);
        echo.SetActive(true);
        // Type 8 with code 0 is an echo request.
        echo.SetIcmpType(8);
        echo.SetIcmpCode(0);
    }

    // The request the far end received, empty when none.
    tcp::Bytes Received() {
        tcp::Bytes buffer(2048);
        // Doesn't run the event loop, so it sees only what the control has already sent. An empty
        // socket gives -1, which becomes an empty result below.
        const ssize_t got = ::recv(peer, buffer.data(), buffer.size(), 0);
        buffer.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        return buffer;
    }
    void Answer(const tcp::Bytes& message) { ASSERT_GT(::send(peer, message.data(), message.size(), 0), 0); }

    struct Reply {
        std::string host;
        int sequence;
        double ms;
        tcp::Bytes data;
    };
    struct Error {
        int code;
        std::string text;
    };
    int peer = -1;
    // An errno that makes Open fail; 0 lets it succeed.
    int refuse = 0;
    // An errno returned in place of sending; 0 sends for real.
    int sendFails = 0;
    std::vector<std::uint32_t> sentTo;
    std::vector<Reply> replies;
    std::vector<int> timeouts;
    std::vector<Error> errors;
    // Declared last, so it is destroyed first, while the vectors its callbacks write to still
    // exist.
    tcp::IcmpEcho echo;
};

TEST_F(IcmpEchoTest, AReplyIsTimedAndReportedFromTheEventLoop) {
    SwitchOn("127.0.0.1");
    const int sequence = echo.SetDataToSend(tcp::Bytes(32, '*'));
    // Read without pumping: with a dotted address the request goes out inside SetDataToSend.
    const tcp::Bytes request = Received();
    ASSERT_EQ(request.size(), 40u);
    EXPECT_EQ(request[0], tcp::IcmpEchoRequest);
    EXPECT_EQ((request[6] << 8) | request[7], sequence);
    EXPECT_EQ(sentTo, std::vector<std::uint32_t>{0x7F000001});
    EXPECT_EQ(echo.Outstanding(), 1u);

    Answer(ReplyTo(request));
    // The answer is already waiting in the socket, but nothing may be reported until the event
    // loop runs.
    EXPECT_TRUE(replies.empty());
    ASSERT_TRUE(PumpUntil([&] { return !replies.empty(); }));
    EXPECT_EQ(replies[0].host, "127.0.0.1");
    EXPECT_EQ(replies[0].sequence, sequence);
    EXPECT_GE(replies[0].ms, 0.0);
    EXPECT_EQ(replies[0].data, tcp::Bytes(32, '*'));
    EXPECT_EQ(echo.Outstanding(), 0u);
    EXPECT_TRUE(errors.empty());
}

TEST_F(IcmpEchoTest, OnlyAnOutstandingRequestIsAnsweredAndOnlyOnce) {
    SwitchOn("127.0.0.1");
    echo.SetDataToSend(Of("first"));
    const tcp::Bytes first = Received();
    // Both requests are out before either is answered, so replies have to be matched by sequence
    // and not by order of sending.
    const int second = echo.SetDataToSend(Of("second"));
    const tcp::Bytes request = Received();
    // A stranger's sequence, a damaged reply, then the real one twice.
    Answer(ReplyTo(tcp::BuildEchoRequest(0, 999, Of("x"))));
    // Position 9 is the "e" of "second"; the check sum no longer fits, and the request must stay
    // open for the real reply.
    Answer(Changed(ReplyTo(request), 9, '?'));
    Answer(ReplyTo(request));
    Answer(ReplyTo(request));
    ASSERT_TRUE(PumpUntil([&] { return !replies.empty(); }));
    // Sent after the duplicate. If the duplicate had been reported, the second entry would hold
    // "second" and not "first".
    Answer(ReplyTo(first));
    ASSERT_TRUE(PumpUntil([&] { return replies.size() == 2; }));
    EXPECT_EQ(replies[0].sequence, second);
    EXPECT_EQ(replies[1].data, Of("first"));
    EXPECT_EQ(echo.Outstanding(), 0u);
}

TEST_F(IcmpEchoTest, AnUnansweredRequestTimesOutAndALateReplyIsIgnored) {
    SwitchOn("127.0.0.1");
    echo.SetTimeoutMs(1);
    const int sequence = echo.SetDataToSend(Of("late"));
    const tcp::Bytes request = Received();
    ASSERT_TRUE(PumpUntil([&] { return !timeouts.empty(); }));
    EXPECT_EQ(timeouts, std::vector<int>{sequence});
    EXPECT_EQ(echo.Outstanding(), 0u);
    Answer(ReplyTo(request));
    // A later request's reply shows the late one was read and passed over.
    echo.SetTimeoutMs(60000);
    echo.SetDataToSend(Of("next"));
    Answer(ReplyTo(Received()));
    ASSERT_TRUE(PumpUntil([&] { return !replies.empty(); }));
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].data, Of("next"));
}

TEST_F(IcmpEchoTest, SwitchingOffForgetsTheRequestsOut) {
    SwitchOn("127.0.0.1");
    echo.SetTimeoutMs(1);
    echo.SetDataToSend(Of("gone"));
    // Done while the request is still out; it must be dropped without a timeout being reported.
    echo.SetActive(false);
    EXPECT_FALSE(echo.Active());
    EXPECT_EQ(echo.Outstanding(), 0u);
    SwitchOn("127.0.0.1");
    echo.SetTimeoutMs(1);
    const int sequence = echo.SetDataToSend(Of("kept"));
    ASSERT_TRUE(PumpUntil([&] { return !timeouts.empty(); }));
    // Only the request made after switching on again may appear; the dropped one had an equally
    // short limit.
    EXPECT_EQ(timeouts, std::vector<int>{sequence});
}

TEST_F(IcmpEchoTest, ARefusedSocketRaisesTheUnsupportedSocketErrorWithTheReason) {
    // Open now returns -EACCES, as if the system had denied the socket.
    refuse = EACCES;
    echo.SetRemoteHost("127.0.0.1");
    try {
        echo.SetActive(true);
        FAIL() << "no error raised";
    } catch (const vb::RuntimeError& error) {
        EXPECT_EQ(error.number(), tcp::ErrSocketTypeNotSupported);
        // On Linux this setting decides which groups may open ICMP echo sockets without extra
        // rights, so the message must point the user to it.
        EXPECT_NE(error.description().find("ping_group_range"), std::string::npos) << error.description();
    }
    EXPECT_FALSE(echo.Active());
    // With no socket open, sending raises at once instead of going through onError.
    EXPECT_THROW(echo.SetDataToSend(Of("x")), vb::RuntimeError);
    EXPECT_TRUE(replies.empty());
}

TEST_F(IcmpEchoTest, OnlyEchoRequestsCanBeSent) {
    SwitchOn("127.0.0.1");
    echo.SetIcmpType(13);
    EXPECT_THROW(echo.SetDataToSend(Of("x")), vb::RuntimeError);
    echo.SetIcmpType(8);
    echo.SetIcmpCode(1);
    EXPECT_THROW(echo.SetDataToSend(Of("x")), vb::RuntimeError);
    // Neither refused attempt may have put anything on the socket.
    EXPECT_TRUE(Received().empty());
}

struct UnsendableCase {
    std::string name;
    std::string host;
    int sendFails;
    // The code expected in onError: a status of the library, or the errno of the failed send
    // passed on unchanged.
    int code;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base beside the one from IcmpEchoTest.
class IcmpEchoUnsendableTest : public IcmpEchoTest, public testing::WithParamInterface<UnsendableCase> {};

TEST_P(IcmpEchoUnsendableTest, FailsThroughTheErrorEventNotInsideTheCall) {
    const auto& c = GetParam();
    SwitchOn(c.host);
    sendFails = c.sendFails;
    echo.SetDataToSend(Of("x"));
    // The call itself must return normally; the failure is reported only once the loop runs.
    EXPECT_TRUE(errors.empty());
    ASSERT_TRUE(PumpUntil([&] { return !errors.empty(); }));
    EXPECT_EQ(errors[0].code, c.code);
    EXPECT_FALSE(errors[0].text.empty());
    // A request that couldn't be sent must not stay behind and time out later as well.
    EXPECT_EQ(echo.Outstanding(), 0u);
    EXPECT_TRUE(replies.empty());
}

INSTANTIATE_TEST_SUITE_P(Hosts, IcmpEchoUnsendableTest,
                         testing::Values(UnsendableCase{"no_host", "", 0, tcp::StatusHostNotFound},
                                         UnsendableCase{"ipv6_host", "::1", 0, tcp::StatusNotIpv4},
                                         UnsendableCase{"network_unreachable", "127.0.0.1", ENETUNREACH,
                                                        ENETUNREACH}),
                         [](const testing::TestParamInfo<UnsendableCase>& p) { return p.param.name; });

TEST_F(IcmpEchoTest, AHostNameIsLookedUpBeforeSending) {
    SwitchOn("localhost");
    echo.SetDataToSend(Of("named"));
    // Waiting for either outcome lets a failed lookup end the wait at once, and the next check
    // then prints its text.
    ASSERT_TRUE(PumpUntil([&] { return !sentTo.empty() || !errors.empty(); }));
    ASSERT_EQ(sentTo.size(), 1u) << (errors.empty() ? "" : errors[0].text);
    // Only the first byte is compared, so whichever 127.x.x.x address the system gives for the
    // name will do.
    EXPECT_EQ(sentTo[0] >> 24, 127u);
    Answer(ReplyTo(Received()));
    ASSERT_TRUE(PumpUntil([&] { return !replies.empty(); }));
    // The reply carries the host as it was set, not the address it was resolved to.
    EXPECT_EQ(replies[0].host, "localhost");
}

// ---- the system's own echo socket on loopback -----------------------------------------------

TEST(IcmpEchoLoopback, TheLoopbackAnswers) {
    // Built without socket calls of its own, so it uses the system's.
    tcp::IcmpEcho echo;
    std::vector<double> replies;
    std::vector<std::string> errors;
    echo.onReply = [&](const std::string&, int, double ms, const tcp::Bytes& data) {
        if (data == tcp::Bytes(32, '*')) replies.push_back(ms);
    };
    echo.onError = [&](int, const std::string& text) { errors.push_back(text); };
    echo.SetRemoteHost("127.0.0.1");
    try {
        echo.SetActive(true);
    } catch (const vb::RuntimeError& error) {
        // Only a refused socket type may lead to the skip; another error number fails the test.
        ASSERT_EQ(error.number(), tcp::ErrSocketTypeNotSupported);
        GTEST_SKIP() << error.description();
    }
    echo.SetDataToSend(tcp::Bytes(32, '*'));
    ASSERT_TRUE(PumpUntil([&] { return !replies.empty() || !errors.empty(); }));
    // The text is read only when the check fails, and then there is at least one entry.
    ASSERT_TRUE(errors.empty()) << errors[0];
    EXPECT_GE(replies[0], 0.0);
}

} // namespace
