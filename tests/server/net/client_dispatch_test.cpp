// The dispatcher's stages and its own entries: what each kind of bad message leads to, the log-in
// gate over every code, the version check, the user count, echo, ping, group change and the
// description's password mark.
#include "server/net/client_dispatch.hpp"

#include "client/data/sec_library.hpp"
#include "client/data/system_state.hpp"
#include "client/foundation/fixed_seed.hpp"
#include "client/maze/maze_state.hpp"
#include "client/monsters/group_state.hpp"
#include "client/protocol/message_code.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "tests/server/net/net_fixture.hpp"
#include "tests/support/param_name.hpp"

namespace {

using namespace vx::server;
using vxtest::Wide;
using Strings = std::vector<std::string>;

// A payload's text that must never reach a log.
constexpr const char* kSecret = "SECRET";

// Gives each test two connections: 1 has not logged in, 2 has. Many expectations below rest on
// these numbers, on the user count of 2 and on the log lines that connecting leaves behind.
class Dispatcher : public vxtest::NetTest {
  protected:
    // The system header supplies the code, version and name that the version answers quote.
    // ClearSent comes last so that a test sees only what its own messages cause; it leaves the log
    // as it is.
    void SetUp() override {
        NetTest::SetUp();
        vxtest::LoadTestSystemHeader();
        Connect(1);
        Connect(2);
        LogIn(2, "Bea");
        ClearSent();
    }
    // The line through every stage: the socket's hand-in, then the loop's turn.
    MessageOutcome Run(int id, const std::vector<std::uint8_t>& line) {
        // The hand-in may already end the connection, so that is checked before the queue is read.
        // An empty queue with the connection still there counts as Gone; otherwise the second
        // stage decides the outcome.
        transport.Received(id, line);
        if (!ServerConnection(id)) return MessageOutcome::Dropped;
        QueuedMessage message;
        if (!RunState().queue.Take(message)) return MessageOutcome::Gone;
        return ReadClientMessage(message.connectionId, message.bytes);
    }
    bool NothingLoggedOf(const std::string& text) const {
        for (const std::string& line : Lines())
            if (line.find(text) != std::string::npos) return false;
        return true;
    }
};

// Scrambled as the framing does, without the check value and its separator in front.
std::vector<std::uint8_t> Unframed(std::u16string text) {
    // The text is taken by value because it is scrambled in place. Leaving out the check value
    // lets a row reach the stages that look for the separator and for a number in front of it.
    vx::SecMangleString(std::span<char16_t>(text.data(), text.size()), vx::FixedSeed());
    return vx::UnitsToBytes(text);
}

// Flips one bit in the last two-byte unit of a good line. The length stays even, so it is the
// check value that no longer fits and not the length rule that catches it.
std::vector<std::uint8_t> WrongCheckValue() {
    std::vector<std::uint8_t> line = vxtest::Line(Wide(std::string("4~!:0~!:") + kSecret));
    line[line.size() - 2] ^= 0x01;
    return line;
}

// The line is a function, so its bytes are built when the row runs and not while the static table
// is being initialised.
struct StageCase {
    const char* name;
    int sender; // 1 not logged in, 2 logged in
    std::function<std::vector<std::uint8_t>()> line;
    MessageOutcome outcome;
};

// Filler for a record of a chosen length; the rows use 30 and 32 units, one to each side of 31.
std::u16string Item(std::size_t units) {
    return std::u16string(units, u'A');
}

// The outcome turns on whether a code can be read. If the line or its code is unreadable, as with
// "abc" or " 3", the connection is dropped. Once a number is read, even 51 or -3, only the message
// is refused and the connection stays.
const StageCase kStageCases[] = {
    {"EmptyLine", 2, [] { return std::vector<std::uint8_t>{}; }, MessageOutcome::Dropped},
    {"OddLength", 2,
     [] {
         auto line = vxtest::Line(Wide(std::string("4~!:0~!:") + kSecret));
         line.push_back(0x41);
         return line;
     },
     MessageOutcome::Dropped},
    {"OverTheLongest", 2, [] { return vxtest::Line(Wide("4~!:0~!:" + std::string(40000, 'S'))); },
     MessageOutcome::Dropped},
    {"WrongCheckValue", 2, WrongCheckValue, MessageOutcome::Dropped},
    {"NoSeparator", 2, [] { return Unframed(Wide(kSecret)); }, MessageOutcome::Dropped},
    {"CheckValueNoNumber", 2, [] { return Unframed(Wide(std::string("x~!:4~!:") + kSecret)); },
     MessageOutcome::Dropped},
    {"CodeNoNumber", 2, [] { return vxtest::Line(Wide(std::string("abc~!:") + kSecret)); },
     MessageOutcome::Dropped},
    {"CodeWithBlanks", 2, [] { return vxtest::Line(Wide(" 3")); }, MessageOutcome::Dropped},
    {"UnknownCode", 2, [] { return vxtest::Line(Wide(std::string("7~!:") + kSecret)); },
     MessageOutcome::Refused},
    {"CodeAboveTheTable", 2, [] { return vxtest::Line(Wide(std::string("51~!:") + kSecret)); },
     MessageOutcome::Refused},
    {"NegativeCode", 2, [] { return vxtest::Line(Wide("-3")); }, MessageOutcome::Refused},
    {"MissingField", 2, [] { return vxtest::Line(Wide("37")); }, MessageOutcome::Refused},
    {"FieldNoNumber", 2, [] { return vxtest::Line(Wide(std::string("37~!:") + kSecret)); },
     MessageOutcome::Refused},
    {"ShortRecord", 2, [] { return vxtest::Line(u"14~!:3~!:" + Item(30)); }, MessageOutcome::Refused},
    {"LongRecord", 2, [] { return vxtest::Line(u"14~!:3~!:" + Item(32)); }, MessageOutcome::Refused},
    {"NotLoggedIn", 1, [] { return vxtest::Line(Wide(std::string("4~!:0~!:") + kSecret)); },
     MessageOutcome::Refused},
};

class Stages : public Dispatcher, public testing::WithParamInterface<StageCase> {};

TEST_P(Stages, ABadMessageIsDroppedOrRefusedAndChangesNothing) {
    const StageCase& c = GetParam();
    // A third, logged-in user gives a wrongly relayed message someone to reach, so that the check
    // for an empty sent list means something.
    Connect(3);
    LogIn(3, "Cal");
    ClearSent();
    const std::int16_t users = Info().NumUsers;
    const double ping = ServerConnection(c.sender)->LastPing;
    // Moves the clock so that a renewed LastPing would differ from the saved one; without this
    // step the comparison below could not fail.
    vb::AdvanceClock(5);
    EXPECT_EQ(Run(c.sender, c.line()), c.outcome);
    if (c.outcome == MessageOutcome::Dropped) {
        // The user count covers connections, logged in or not, so it falls from 3 to 2 here.
        EXPECT_EQ(ServerConnection(c.sender), nullptr);
        EXPECT_EQ(Info().NumUsers, users - 1);
        EXPECT_TRUE(Logged("Connection " + std::to_string(c.sender) + " dropped"));
    } else {
        // An ASSERT, because the next lines use the connection through its pointer.
        ASSERT_NE(ServerConnection(c.sender), nullptr);
        EXPECT_EQ(ServerConnection(c.sender)->LastPing, ping) << "a refused message is no sign of life";
        EXPECT_EQ(ServerUser(c.sender)->Group(), -1);
        EXPECT_EQ(Info().NumUsers, users);
        EXPECT_TRUE(socket.sent.empty()) << "nothing is relayed or answered";
    }
    EXPECT_TRUE(NothingLoggedOf(kSecret));
    // The row that is too long carries a run of S instead of the secret word, so it needs its own
    // search.
    EXPECT_TRUE(NothingLoggedOf("SSSS"));
}
INSTANTIATE_TEST_SUITE_P(Dispatcher, Stages, testing::ValuesIn(kStageCases), vxtest::ParamName());

TEST_F(Dispatcher, ARefusalNamesCodeAndLengthOnly) {
    EXPECT_EQ(Dispatch(2, std::string("37~!:") + kSecret), MessageOutcome::Refused);
    // The length is that of the payload without the check value: "37~!:" is 5 units and the secret
    // word 6, together 11. Field 1 is the first one after the code.
    EXPECT_EQ(Lines().back(), "Message 37 of 11 units from connection 2 refused: field 1 cannot be read");
}

TEST_F(Dispatcher, ACodeWithoutAnEntryIsReportedOnce) {
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Dispatch(2, "27~!:1"), MessageOutcome::Refused);
    // The whole log is compared, so a second report would fail the test. The first two lines come
    // from the connections made in SetUp.
    EXPECT_EQ(Lines(), Strings({"Socket Connection Request! 1", "Socket Connection Request! 2",
                                "Message 27 has no handling in this server"}));
}

TEST_F(Dispatcher, InstalledEntriesReplaceAndAreReplaced) {
    std::vector<std::string> seen;
    // Installing returns the entry that was there before, which is empty here because this fixture
    // has none for Chat. Field 0 is the code, so field 2 is "hello".
    const MessageHandler previous = InstallMessageHandler(vx::MessageCode::Chat, [&](ClientMessage& message) {
        seen.push_back(std::to_string(message.sender) + ":" + message.fields.Text(2));
    });
    EXPECT_FALSE(previous);
    EXPECT_EQ(Dispatch(2, "4~!:0~!:hello"), MessageOutcome::Served);
    EXPECT_EQ(seen, Strings{"2:hello"});
    // Installing an empty handler removes the entry and hands back the one above, which also ends
    // its hold on the local list.
    EXPECT_TRUE(InstallMessageHandler(vx::MessageCode::Chat, {}));
    EXPECT_FALSE(HasMessageHandler(4));
    EXPECT_THROW(InstallMessageHandler(static_cast<vx::MessageCode>(51), {}), std::out_of_range);
}

TEST_F(Dispatcher, AnEntrysErrorIsShownWithTheCode) {
    InstallMessageHandler(vx::MessageCode::Chat,
                          [](ClientMessage&) { throw vb::RuntimeError(6, "Overflow"); });
    EXPECT_EQ(Dispatch(2, "4~!:0~!:x"), MessageOutcome::Refused);
    // The number in brackets is the message code 4, not the error's own number 6. The exception
    // stops at the dispatcher and turns into a refusal.
    EXPECT_EQ(Lines().back(),
              "Error 'Overflow' (4) occurred in (VEXMOR Server)modServer:ProcessMessageFromClient!");
}

// Every code before and after log-in: before it only the log-in codes reach their entry.
class Gate : public Dispatcher, public testing::WithParamInterface<int> {};

TEST_P(Gate, BeforeLogInOnlyTheLogInCodesAreServed) {
    const int code = GetParam();
    std::vector<int> reached;
    // Every code gets an entry that records it, so a refusal below can come only from the gate and
    // not from a missing entry.
    for (int c = 0; c <= vx::kLastMessageCode; ++c)
        InstallMessageHandler(static_cast<vx::MessageCode>(c),
                              [&reached](ClientMessage& message) { reached.push_back(message.code); });
    const std::string payload = std::to_string(code) + "~!:2";
    // The expectation comes from the server's own function; the test of the exact list further
    // down keeps that function honest.
    const bool before = ServedBeforeLogin(code);
    EXPECT_EQ(Dispatch(1, payload), before ? MessageOutcome::Served : MessageOutcome::Refused);
    EXPECT_EQ(Dispatch(2, payload), MessageOutcome::Served);
    // A log-in code is reached from both connections, any other only from connection 2. For code 4
    // the list is {4}, and the refusal names 5 units, the length of "4~!:2".
    EXPECT_EQ(reached, (before ? std::vector<int>{code, code} : std::vector<int>{code}));
    if (!before) {
        EXPECT_TRUE(Logged("Message " + std::to_string(code) + " of " + std::to_string(payload.size()) +
                           " units from connection 1 refused: not logged in"));
    }
}
// Range leaves out its end, so the 1 is needed to include the last code.
INSTANTIATE_TEST_SUITE_P(Dispatcher, Gate, testing::Range(0, vx::kLastMessageCode + 1));

TEST_F(Dispatcher, TheLogInCodesAreExactlyThese) {
    std::vector<int> codes;
    // Starts one below and ends one above the valid codes, so that numbers outside the table are
    // shown to be closed too.
    for (int c = -1; c <= vx::kLastMessageCode + 1; ++c)
        if (ServedBeforeLogin(c)) codes.push_back(c);
    EXPECT_EQ(codes, (std::vector<int>{0, 1, 2, 3, 8, 21, 45}));
}

TEST_F(Dispatcher, PingRenewsTheTimeAndSendsNothing) {
    const double before = ServerConnection(1)->LastPing;
    vb::AdvanceClock(30);
    EXPECT_EQ(Dispatch(1, "8"), MessageOutcome::Served);
    EXPECT_EQ(ServerConnection(1)->LastPing, before + 30);
    EXPECT_TRUE(socket.sent.empty());
}

TEST_F(Dispatcher, UserCountAndEchoAnswerBeforeLogIn) {
    EXPECT_EQ(Dispatch(1, "3"), MessageOutcome::Served);
    EXPECT_EQ(Dispatch(1, "45"), MessageOutcome::Served);
    // The count of 2 includes the asking connection, although it has not logged in. The echo comes
    // back as the bare code.
    EXPECT_EQ(Sent(1), (Strings{"3~!:2", "45"}));
}

// The answer lists every payload sent to the client, in order, so an extra message fails the row
// as well.
struct VersionCase {
    const char* name;
    const char* payload;
    bool password;
    Strings answer;
    bool stays;
};

// Versions do not compare part by part: 1.3 counts as newer than 1.20, though 3 is less than 20.
// The system code is case-sensitive and is not outweighed by a high version, while a different
// name is accepted. A password adds a second 1 to the acceptance.
const VersionCase kVersionCases[] = {
    {"SameVersion", "2~!:VXQ7~!:1.20~!:Lands", false, {"2~!:1"}, true},
    {"NewerClient", "2~!:VXQ7~!:1.3", false, {"2~!:1"}, true},
    {"WithPassword", "2~!:VXQ7~!:1.20", true, {"2~!:1~!:1"}, true},
    {"OlderClient", "2~!:VXQ7~!:1.19", false, {"2~!:2~!:VXQ7~!:1.20~!:The Test Lands", "10"}, false},
    {"OtherSystem", "2~!:vxq7~!:9.99", false, {"2~!:2~!:VXQ7~!:1.20~!:The Test Lands", "10"}, false},
    {"OtherSystemWithoutVersion", "2~!:OTHER", false, {"2~!:2~!:VXQ7~!:1.20~!:The Test Lands", "10"}, false},
};

class Version : public Dispatcher, public testing::WithParamInterface<VersionCase> {};

TEST_P(Version, TheSystemCodeMustMatchAndTheVersionNotBeOlder) {
    const VersionCase& c = GetParam();
    if (c.password) AssignFixed(Info().ServerPassword, "#h:hash", 32);
    // Served even for a client that is turned away, because the refusal is itself the answer; the
    // connection's end shows in the last check.
    EXPECT_EQ(Dispatch(1, c.payload), MessageOutcome::Served);
    EXPECT_EQ(Sent(1), c.answer);
    EXPECT_EQ(ServerConnection(1) != nullptr, c.stays);
}
INSTANTIATE_TEST_SUITE_P(Dispatcher, Version, testing::ValuesIn(kVersionCases), vxtest::ParamName());

TEST_F(Dispatcher, AVersionMessageWithoutItsCodeIsRefused) {
    // A missing field is a refused message, not a wrong version, so no answer goes out and the
    // client may try again.
    EXPECT_EQ(Dispatch(1, "2"), MessageOutcome::Refused);
    EXPECT_NE(ServerConnection(1), nullptr);
    EXPECT_TRUE(socket.sent.empty());
}

TEST_F(Dispatcher, TheDescriptionCarriesAMarkForAPasswordAndNeverThePassword) {
    AssignFixed(Info().ServerName, "Test Server", 64);
    // The order matters: the run with a password comes last, so the record still holds it for the
    // check after the loop.
    for (const bool password : {false, true}) {
        ClearSent();
        AssignFixed(Info().ServerPassword, password ? "#h:secret-hash" : "", 32);
        EXPECT_EQ(Dispatch(1, "0"), MessageOutcome::Served);
        ASSERT_EQ(Sent(1).size(), 1u);
        const std::u16string payload = Wide(Sent(1)[0]);
        ASSERT_EQ(payload.substr(0, 4), u"0~!:");
        // The record's raw image starts after the code and separator, 4 units in.
        const std::vector<std::uint8_t> image = vx::UnitsToBytes(payload.substr(4));
        const vx::ServerInfo info = vx::ServerInfoFromWire(image);
        EXPECT_EQ(info.ServerName, Info().ServerName);
        EXPECT_EQ(info.NumUsers, 2);
        // The mark is 8 stars padded with 24 blanks to the field's 32, so its length tells nothing
        // about the password.
        EXPECT_EQ(info.ServerPassword, password ? "********" + std::string(24, ' ') : std::string(32, ' '));
    }
    EXPECT_EQ(Info().ServerPassword.substr(0, 14), "#h:secret-hash") << "the server's own record keeps it";
}

TEST_F(Dispatcher, AGroupChangeStaysWithinTheLoadedDungeon) {
    // Five groups allow 0 to 4, and -1 is accepted as well.
    vx::Maze().dungeon.header.groupCount = 5;
    ASSERT_EQ(vx::GroupCount(), 5);
    struct Case {
        const char* payload;
        MessageOutcome outcome;
        std::int16_t group;
    };
    // The rows run in order on one connection, and a refused one must leave the group of the row
    // before: 5 and -2 leave -1, 99999 and the missing field leave 2.
    for (const Case& c :
         {Case{"37~!:4", MessageOutcome::Served, 4}, Case{"37~!:-1", MessageOutcome::Served, -1},
          Case{"37~!:5", MessageOutcome::Refused, -1}, Case{"37~!:-2", MessageOutcome::Refused, -1},
          Case{"37~!:2", MessageOutcome::Served, 2}, Case{"37~!:99999", MessageOutcome::Refused, 2},
          Case{"37", MessageOutcome::Refused, 2}}) {
        EXPECT_EQ(Dispatch(2, c.payload), c.outcome) << c.payload;
        EXPECT_EQ(ServerUser(2)->Group(), c.group) << c.payload;
    }
    EXPECT_EQ(Dispatch(1, "37~!:1"), MessageOutcome::Refused) << "not before log-in";
}

TEST_F(Dispatcher, AMessageOfAnEndedConnectionIsGone) {
    // Number 9 was never connected in this test, so there is no one to serve, answer or drop.
    EXPECT_EQ(Dispatch(9, "3"), MessageOutcome::Gone);
    EXPECT_TRUE(socket.sent.empty());
}

} // namespace
