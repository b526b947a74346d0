// Hostile and broken peers against the real server: each row sends what such a peer sends
// from a loopback host of its own and names the outcome: its connection closed within a
// bounded time, or only its messages refused (it still answers an echo). After every row two
// well-behaved players still relay to each other in order, nothing the offender aimed at them
// reached them, the server's memory stays bounded, and no password shows in its logs.
#include "tests/server/hostile/live_server.hpp"

#include <poll.h>

#include <functional>
#include <random>

namespace vxtest {
namespace {

namespace hostile = vxproto::hostile;
namespace send = vxproto::send;

enum class Outcome { Closed, Refused, Checked };

struct Context {
    SharedServer& shared;
    ProtocolClient offender;
    std::string host;
    int row = 0;
    int Port() const { return shared.server.process.Port(); }
    bool Connect() {
        offender.SetSourceAddress(host);
        return offender.Connect("127.0.0.1", Port());
    }
    // Logged in under a name and installation of the row's own.
    bool LogIn() {
        const int id = shared.server.LogIn(offender, "Offender" + std::to_string(row),
                                           vxproto::InstallationId(0x100 + row), "offender-pw", host);
        return id > 0;
    }
};

struct Row {
    std::string name;
    bool loggedIn;
    // Sends what the peer sends; for Outcome::Checked, says what went wrong ("" when nothing).
    std::function<std::string(Context&)> act;
    Outcome outcome;
};

// Sends every unit of `bytes` and stops (the outcome is judged after).
std::function<std::string(Context&)> Sends(std::function<vxproto::Bytes()> bytes) {
    return [bytes](Context& c) {
        c.offender.SendBytes(bytes());
        return std::string();
    };
}

std::function<std::string(Context&)> SendsPayloads(std::function<std::vector<hostile::Broken>(int)> list) {
    return [list](Context& c) {
        for (const auto& broken : list(c.shared.bobId))
            if (!c.offender.Send(broken.payload)) return "sending stopped at " + broken.name;
        return std::string();
    };
}

// Sends `payload` `perSecond` times a second for `duration` without reading anything; the
// pacing waits on the socket's hang-up with a deadline.
void SendWithoutReading(ProtocolClient& c, const std::vector<std::u16string>& payloads, int perSecond,
                        Millis duration) {
    const auto end = vxproto::Clock::now() + duration;
    const auto gap = Millis(1000 / perSecond);
    for (std::size_t i = 0; vxproto::Clock::now() < end; ++i) {
        if (!c.Send(payloads[i % payloads.size()])) return;
        pollfd hangUp{c.Fd(), 0, 0};
        if (::poll(&hangUp, 1, static_cast<int>(gap.count())) > 0) return;
    }
}

const std::vector<Row>& Rows() {
    static const std::vector<Row> rows = {
        {"WrongCheckValue", false, Sends([] { return hostile::WrongCheck(u"45"); }), Outcome::Closed},
        {"NoSeparator", false, Sends([] { return hostile::NoSeparator(u"45 and no separator"); }),
         Outcome::Closed},
        {"CheckValueNotANumber", false, Sends([] { return hostile::CheckNotANumber(); }), Outcome::Closed},
        {"FramedUnitPastTheLengthLimit", false, Sends([] { return hostile::PastLimit(24000); }),
         Outcome::Closed},
        {"LineWithoutEndMarkPastTheLimit", false, Sends([] { return hostile::Unterminated(40000); }),
         Outcome::Closed},
        // An odd byte shifts every later mark to an odd offset: the unit never ends, and is
        // dropped once it passes the length limit.
        {"OddLength", false, Sends([] {
             auto bytes = hostile::OddLength();
             const auto pad = hostile::Unterminated(24000);
             bytes.insert(bytes.end(), pad.begin(), pad.end());
             return bytes;
         }),
         Outcome::Closed},
        {"EndMarkAtAnOddOffset", false, Sends([] { return hostile::MarkAtOddOffset(); }), Outcome::Closed},
        {"RandomBytesEndingInTheMark", false, Sends([] {
             std::mt19937 random(83);
             return hostile::RandomEndingInMark(random, 300);
         }),
         Outcome::Closed},
        {"EmptyUnit", false, Sends([] { return hostile::EmptyUnit(); }), Outcome::Closed},
        {"CodeNotANumber", false, Sends([] { return hostile::CodeNotANumber(); }), Outcome::Closed},
        {"LogInWithoutPasswordField", false,
         [](Context& c) {
             if (!c.shared.server.Greet(c.offender, vxproto::InstallationId(0x100 + c.row), c.host))
                 return std::string("not greeted");
             c.offender.Send(vxproto::Join({u"1", u"NoPassword", vxproto::Wide(vxproto::InstallationId(7))}));
             return std::string();
         },
         Outcome::Closed},
        {"ValidFramesBreakingTheirLayout", true, SendsPayloads(hostile::LayoutBreakers), Outcome::Refused},
        {"AnswersWithoutRequests", true, SendsPayloads(hostile::AnswersWithoutRequests), Outcome::Refused},
        {"SecondLogInWhenLoggedIn", true,
         [](Context& c) {
             c.offender.Send(send::Login("Offender" + std::to_string(c.row) + "b",
                                         vxproto::InstallationId(0x100 + c.row), "offender-pw",
                                         c.shared.server.options.serverPassword));
             return std::string();
         },
         Outcome::Refused},
        {"FloodOfMessagesAtThriceTheLimit", true,
         [](Context& c) {
             hostile::Flood(c.offender, send::Echo(), 300, Millis(3000));
             return std::string();
         },
         Outcome::Closed},
        {"FloodOfBytesPastTheLimit", true,
         [](Context& c) {
             std::u16string big = u"45~!:";
             big.append(9000, u'b');
             hostile::Flood(c.offender, big, 40, Millis(3000));
             return std::string();
         },
         Outcome::Closed},
        {"PeerThatStopsReading", true,
         [](Context& c) {
             // A small receive buffer and the largest answer asked for, below the flood limit:
             // the answers fill the system's buffers (about 2 MB on loopback), then pile up in
             // the server until its limit drops the peer.
             c.offender.Close();
             c.offender.SetReceiveBuffer(4096);
             if (!c.LogIn()) return std::string("not logged in again");
             SendWithoutReading(c.offender, {send::GuildSpellTable()}, 90, Millis(10000));
             return std::string();
         },
         Outcome::Closed},
        {"PeerThatVanishesMidLine", true,
         [](Context& c) {
             // Its id is the one the others are told is gone.
             c.offender.Send(send::UserCount());
             c.offender.SendBytes(hostile::HalfFrame(send::Chat(0, 0, "cut short")));
             c.offender.Close();
             std::vector<Message> seen;
             const auto deadline = vxproto::Clock::now() + 5s;
             while (vxproto::Clock::now() < deadline) {
                 const auto m = c.shared.alice.Read(
                     std::chrono::duration_cast<Millis>(deadline - vxproto::Clock::now()));
                 if (!m) break;
                 if (vxproto::read::UserGone(*m)) return std::string();
             }
             return std::string("the others were not told the peer is gone");
         },
         Outcome::Checked},
        {"ConnectionsOpenedAndHeldSilent", false,
         [](Context& c) {
             // The pending cap per host is 4: the offender and three more stay, a fifth is closed.
             std::vector<ProtocolClient> held(3);
             for (auto& h : held) {
                 h.SetSourceAddress(c.host);
                 if (!h.Connect("127.0.0.1", c.Port())) return std::string("a held connection failed");
             }
             ProtocolClient fifth;
             fifth.SetSourceAddress(c.host);
             if (fifth.Connect("127.0.0.1", c.Port()) && !fifth.WaitClosed(5000ms))
                 return std::string("a connection past the pending cap stayed open");
             for (auto& h : held)
                 if (!LiveServer::Answers(h)) return std::string("a held connection was dropped");
             if (!LiveServer::Answers(c.offender))
                 return std::string("the first silent connection was dropped");
             return std::string();
         },
         Outcome::Checked},
        {"LogInStormFromOneHost", false,
         [](Context& c) {
             // Ten log-ins a minute from a host are served; the three after them are refused.
             std::vector<ProtocolClient> storm(13);
             int refused = 0, in = 0;
             for (std::size_t i = 0; i < storm.size(); ++i) {
                 const int id = c.shared.server.LogIn(storm[i], "Storm" + std::to_string(i),
                                                      vxproto::InstallationId(0x300 + static_cast<int>(i)),
                                                      "storm-pw", c.host);
                 if (id > 0) ++in;
                 if (id == -2 && storm[i].WaitClosed(5000ms)) ++refused;
                 // Logged-in ones leave again so the server keeps room for the players.
                 if (id > 0) storm[i].Close();
             }
             if (in + refused != 13 || refused < 3)
                 return "served " + std::to_string(in) + ", refused and closed " + std::to_string(refused);
             return std::string();
         },
         Outcome::Checked},
        {"PostsUnderChangingInstallationIds", false,
         [](Context& c) {
             // Each log-in names a new installation and posts its day's fill (50 each while
             // the settings name none); the host's ceiling is four installations' worth.
             const std::string file = "VEXMORServerProcess.log";
             std::vector<int> ids;
             for (int k = 0; k < 5; ++k) {
                 ProtocolClient poster;
                 const int id =
                     c.shared.server.LogIn(poster, "Poster" + std::to_string(k),
                                           vxproto::InstallationId(0x500 + k), "poster-pw", c.host);
                 if (id <= 0) return "log-in " + std::to_string(k) + " refused: " + std::to_string(id);
                 ids.push_back(id);
                 for (int post = 0; post < 50; ++post)
                     poster.Send(send::AdminMessage("post " + std::to_string(post)));
                 if (!LiveServer::Answers(poster)) return "poster " + std::to_string(k) + " dropped";
                 poster.Close();
             }
             const auto refused = [](int id) {
                 return "from connection " + std::to_string(id) + " not recorded: the day's posts used up";
             };
             if (!c.shared.server.home->WaitForFileText(file, refused(ids.back()), 5000ms))
                 return std::string("the fifth installation's posts were recorded");
             const std::string log = c.shared.server.home->FileText(file);
             for (std::size_t k = 0; k + 1 < ids.size(); ++k)
                 if (log.find(refused(ids[k])) != std::string::npos)
                     return "installation " + std::to_string(k) + " was refused within the ceiling";
             return std::string();
         },
         Outcome::Checked},
    };
    return rows;
}

class HostileClients : public testing::TestWithParam<Row> {
  protected:
    void SetUp() override { ASSERT_TRUE(Shared().error.empty()) << Shared().error; }
    static SharedServer& Shared() { return SharedServer::Get(); }

    // Three private lines from Alice to Bob arrive, in order, once; nothing else of the
    // offender's relays reached Bob.
    void ExpectPairStillRelays(const std::string& tag) {
        auto& s = Shared();
        for (int k = 1; k <= 3; ++k)
            ASSERT_TRUE(s.alice.Send(send::Chat(s.bobId, 0, tag + " seq " + std::to_string(k))));
        int next = 1;
        const auto deadline = vxproto::Clock::now() + 5s;
        while (next <= 3 && vxproto::Clock::now() < deadline) {
            const auto m = s.bob.Read(std::chrono::duration_cast<Millis>(deadline - vxproto::Clock::now()));
            if (!m) break;
            const int code = m->Code();
            EXPECT_FALSE((code >= 12 && code <= 19) || code == 24 || code == 25)
                << "a refused relay reached Bob: " << vxproto::Narrow(m->payload).substr(0, 60);
            if (code == 8) s.bob.Send(send::Ping());
            const auto line = vxproto::read::Chat(*m);
            if (!line || line->line.find(tag + " seq ") == std::string::npos) continue;
            EXPECT_NE(line->line.find(tag + " seq " + std::to_string(next)), std::string::npos)
                << "out of order: " << line->line;
            ++next;
        }
        EXPECT_EQ(next, 4) << "Bob's relays stopped after " << next - 1;
        // Alice's side is read too, so that her pings are answered and nothing piles up.
        while (auto m = s.alice.Read(Millis(0)))
            if (m->Code() == 8) s.alice.Send(send::Ping());
    }
};

TEST_P(HostileClients, OnlyTheOffenderSuffers) {
    const Row& row = GetParam();
    auto& s = Shared();
    int index = 0;
    while (Rows()[static_cast<std::size_t>(index)].name != row.name)
        ++index;
    Context c{s, {}, "127.0.0." + std::to_string(20 + index), index};
    if (row.loggedIn)
        ASSERT_TRUE(c.LogIn()) << "the offender did not log in";
    else
        ASSERT_TRUE(c.Connect());

    const std::string problem = row.act(c);
    EXPECT_EQ(problem, "");
    switch (row.outcome) {
    case Outcome::Closed:
        EXPECT_TRUE(c.offender.WaitClosed(10000ms)) << "the offender's connection stayed open";
        break;
    case Outcome::Refused:
        EXPECT_TRUE(LiveServer::Answers(c.offender)) << "more than the message was refused";
        break;
    case Outcome::Checked:
        break;
    }
    c.offender.Close();
    ExpectPairStillRelays(row.name);
    EXPECT_TRUE(s.server.process.Running());
    const long kb = s.server.process.ResidentKb();
    EXPECT_LT(kb, s.baselineKb + 64 * 1024) << "resident " << kb << " kB against " << s.baselineKb << " kB";
    const std::string logs = s.server.process.Output() + s.server.home->LogFiles();
    for (const char* secret : {SharedServer::kAlicePassword, SharedServer::kBobPassword, "offender-pw",
                               "storm-pw", "poster-pw", "srv-Pa55-word"})
        EXPECT_EQ(logs.find(secret), std::string::npos) << "a password in the logs: " << secret;
}

INSTANTIATE_TEST_SUITE_P(Rows, HostileClients, testing::ValuesIn(Rows()),
                         [](const testing::TestParamInfo<Row>& row) { return row.param.name; });

} // namespace
} // namespace vxtest

namespace vxtest {
namespace {

// The unattended server copies its process log to a file of its folder: the stage that refused
// a peer is named there, the frame reader's for a broken check value, the dispatcher's for a
// relay whose layout is wrong.
TEST(ProcessLog, NamesTheStageThatRefused) {
    auto& s = SharedServer::Get();
    ASSERT_TRUE(s.error.empty()) << s.error;
    ProtocolClient broken, refused;
    broken.SetSourceAddress("127.0.0.91");
    ASSERT_TRUE(broken.Connect("127.0.0.1", s.server.process.Port()));
    broken.SendBytes(vxproto::hostile::WrongCheck(u"45"));
    EXPECT_TRUE(broken.WaitClosed(5000ms));
    const int refusedId =
        s.server.LogIn(refused, "Refused", vxproto::InstallationId(0x92), "refused-pw", "127.0.0.92");
    ASSERT_GT(refusedId, 0);
    refused.Send(vxproto::Join({u"12", vxproto::Num(s.bobId), u"lots"}));
    EXPECT_TRUE(LiveServer::Answers(refused));
    const std::string file = "VEXMORServerProcess.log";
    EXPECT_TRUE(s.server.home->WaitForFileText(file, "failed its check value", 5000ms))
        << s.server.home->FileText(file);
    EXPECT_TRUE(s.server.home->WaitForFileText(
        file, " units from connection " + std::to_string(refusedId) + " refused: field 2", 5000ms))
        << s.server.home->FileText(file);
    EXPECT_EQ(s.server.home->FileText(file).find("refused-pw"), std::string::npos);
}

} // namespace
} // namespace vxtest
