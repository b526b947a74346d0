// The dispatch of the server's messages: the table over its codes, the client's own answers
// and boxes, chat lines, and the answers that fill the records' and stores' state.
#include "client/net/server_dispatch.hpp"
#include "client/rules/party_windows.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "client/city/companion_store_list.hpp"
#include "client/city/guild_masters.hpp"
#include "client/city/item_store_state.hpp"
#include "client/data/data_paths.hpp"
#include "client/data/game_tables.hpp"
#include "client/data/system_identity.hpp"
#include "client/data/system_state.hpp"
#include "client/foundation/client_hooks.hpp"
#include "client/foundation/game_state.hpp"
#include "client/foundation/message_units.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/net/connection_state.hpp"
#include "client/net/server_info.hpp"
#include "client/protocol/message_framing.hpp"
#include "client/protocol/server_link.hpp"
#include "client/records/record_replies.hpp"
#include "client/rules/character_record.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/record_forms.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/rules_tables.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "tests/support/param_name.hpp"
#include "tests/support/service_fakes.hpp"

namespace {

using vx::MessageField;

// The identifier SetUp plants in the cache, so that the answer to message 20 has a known text and
// no test depends on an identifier already on the machine.
constexpr const char* kOwnId = "0123456789ABCDEF012345";
// A date serial: the whole part counts days and the fraction .5 is midday. Midday gives
// vb::Timer() a value well away from zero, which lets the store tests read a zero time as "not
// set".
constexpr double kNoon = 46000.5;

// Builds a message as the server would write it: the code, then the fields, joined by "~!:".
// Payload(0) uses the empty default and gives the code alone. This overload is for messages with
// raw fields, whose bytes are put in as units and not converted as text.
std::u16string Payload(int code, std::vector<MessageField> fields = {}) {
    return vx::ServerMessageText(code, fields);
}
// The shorter form for messages made of text fields alone, so Payload(3, {"12"}) gives 3~!:12.
std::u16string Payload(int code, std::initializer_list<std::string> texts) {
    return vx::ServerMessageText(code, vx::TextFields(texts));
}

// Lays out 16-bit integers low byte first, as a raw field carries them: 5 becomes 05 00 and -6
// becomes FA FF. Two bytes make one message unit, so one integer takes one unit of the payload.
std::vector<std::uint8_t> Integers(std::initializer_list<std::int16_t> values) {
    std::vector<std::uint8_t> bytes;
    for (const std::int16_t v : values) {
        bytes.push_back(static_cast<std::uint8_t>(v & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    }
    return bytes;
}

// Stands in for both screen interfaces and writes into one list, so a test sees which calls came
// and also their order across the two.
class ScreensFake : public vx::PartyPanes, public vx::GuildHallScreen {
  public:
    std::vector<std::string> calls;
    void RefreshGuildHall() override { calls.push_back("refresh guild hall"); }
    void LoadSpellClasses(int index) override {
        calls.push_back("load spell classes " + std::to_string(index));
    }
    void ShowSpellClasses(int top) override { calls.push_back("show spell classes " + std::to_string(top)); }
};

// The common ground of the tests: fresh game state, and recording fakes in place of the link, log,
// boxes, error reports and screens. A test dispatches a payload and then looks at what the fakes
// recorded and at the global state, which the handlers change directly.
class DispatchTest : public testing::Test {
  protected:
    void SetUp() override {
        // The reset comes first, so that the identifier and the flag set below it stand when the
        // test begins.
        vx::ResetGameState();
        auto& system = vx::System();
        system.CachedIdentifier = kOwnId;
        // The cached identifier is stored together with the name of the system data file it
        // belongs to. Both are set so that the cached value is the one used.
        system.CachedIdentifierFolder = vx::sysGetFileName(vx::kSystemDataFile);
        // Chat lines reach the log only during play, so most tests need this flag;
        // ChatBeforePlayIsNotWrittenToTheLog clears it again.
        vx::Flags().InGame = true;
    }
    void TearDown() override { vx::ResetGameState(); }

    vx::DispatchResult Dispatch(const std::u16string& payload) { return vx::DispatchServerMessage(payload); }
    // Turns the i-th recorded answer back into message text: its first field is the code, the rest
    // are passed on as fields, raw ones staying raw. If fewer answers went out, at() throws and
    // the test fails instead of reading past the end.
    std::u16string Sent(std::size_t i) const {
        const auto& fields = link_.sent.at(i);
        return vx::ServerMessageText(std::stoi(fields.front().text), {fields.begin() + 1, fields.end()});
    }

    vxtest::RecordingServerLink link_;
    vxtest::RecordingMessageLog log_;
    vxtest::RecordingMessageBoxes boxes_;
    vxtest::RecordingErrorReporter errors_;
    ScreensFake screens_;
    // The slots are declared after the fakes on purpose. Members are destroyed in reverse order,
    // so each slot goes while the fake it refers to is still alive.
    vx::ScopedService<vx::ServerLink> linkSlot_{link_};
    vx::ScopedService<vx::MessageLogHooks> logSlot_{log_};
    vx::ScopedService<vx::MessageBoxes> boxSlot_{boxes_};
    vx::ScopedService<vx::ErrorReporter> errorSlot_{errors_};
    vx::ScopedService<vx::PartyPanes> panesSlot_{screens_};
    vx::ScopedService<vx::GuildHallScreen> hallSlot_{screens_};
};

// ---- the table --------------------------------------------------------------------------

TEST_F(DispatchTest, TableHasOneEntryPerCodeAndIgnoresTheCodesNoServerSends) {
    // The codes that must have a handler. A code inside the table's range but not in this set has
    // to be Ignored, so giving a new code a handler means adding it here as well.
    const std::set<int> handled{0,  1,  2,  3,  4,  5,  8,  10, 12, 13, 14, 15, 16, 17,
                                18, 19, 20, 21, 22, 23, 24, 25, 27, 29, 30, 31, 32, 35,
                                36, 38, 39, 40, 41, 42, 43, 44, 46, 47, 48, 49};
    const auto& table = vx::ServerDispatchTable();
    for (int code = vx::kFirstDispatchCode; code <= vx::kLastDispatchCode; ++code) {
        const vx::DispatchEntry& entry = vx::DispatchEntryFor(table, code);
        if (handled.count(code)) {
            EXPECT_EQ(entry.kind, vx::DispatchKind::Handled) << code;
            EXPECT_NE(entry.handler, nullptr) << code;
        } else {
            EXPECT_EQ(entry.kind, vx::DispatchKind::Ignored) << code;
        }
        // The two truths must differ: an entry has a procedure name exactly when it is not
        // Ignored. Error reports use that name, as the Broken handler's test below shows, so a
        // nameless handler would give a report nobody can place.
        EXPECT_NE(std::string(entry.procedure).empty(), entry.kind != vx::DispatchKind::Ignored) << code;
    }
    // The table is an array indexed by the code less kFirstDispatchCode. A code looked up from
    // outside has to come back as Ignored and must not become an index beyond the array.
    EXPECT_EQ(vx::DispatchEntryFor(table, -2).kind, vx::DispatchKind::Ignored);
    EXPECT_EQ(vx::DispatchEntryFor(table, 52).kind, vx::DispatchKind::Ignored);
}

// A payload as the ring hands it on: checked and scrambled, without its end mark.
std::u16string Wire(std::u16string payload) {
    // EXPECT_TRUE and not ASSERT_TRUE, since the ASSERT forms return without a value and cannot be
    // used in a function that returns one. MangleMessage changes the text in place.
    EXPECT_TRUE(vx::MangleMessage(payload));
    return payload;
}

TEST_F(DispatchTest, IgnoredCodesChangeNothingButTheTimeOfTheLastData) {
    vb::SetClock(kNoon);
    // Beside plain ignored codes the list holds one with a field, a negative code, a code that is
    // no number and one too large for an int. None may throw or be reported, and each gives -1,
    // the same result a handled message gives.
    for (const char16_t* text : {u"37", u"50", u"45", u"6~!:1", u"-1", u"x~!:y", u"99999999999"}) {
        EXPECT_EQ(vx::ProcessMessageFromServer(Wire(text)), -1);
    }
    EXPECT_TRUE(link_.sent.empty());
    EXPECT_TRUE(errors_.reports.empty());
    EXPECT_TRUE(log_.lines.empty());
    // The reset left this time at zero, so a value above zero shows that even an ignored message
    // counts as a sign of life from the server.
    EXPECT_GT(vx::NetState().mpLastReceived, 0);
    vb::UseSystemClock();
}

TEST_F(DispatchTest, MessageFailingItsCheckIsDroppedAfterNotingTheTime) {
    vb::SetClock(kNoon);
    // An empty message is turned away before the time is noted, while a damaged one is turned away
    // after it. The two checks of mpLastReceived pin down that order.
    EXPECT_EQ(vx::ProcessMessageFromServer(u""), 0);
    EXPECT_EQ(vx::NetState().mpLastReceived, 0);
    std::u16string damaged = Wire(u"8");
    // XOR with a value other than zero surely changes the unit, so the check cannot pass by chance
    // because the damage left the text as it was.
    damaged.back() = static_cast<char16_t>(damaged.back() ^ 0x55);
    EXPECT_EQ(vx::ProcessMessageFromServer(damaged), 0);
    EXPECT_GT(vx::NetState().mpLastReceived, 0);
    EXPECT_TRUE(link_.sent.empty());
    ASSERT_FALSE(errors_.reports.empty());
    EXPECT_EQ(errors_.reports.back(), "Error!  Invalid Message received!");
    // The same message undamaged gives -1 and its one answer. This shows that 0 above came from
    // the damage and that a dropped message does not disturb the next one.
    EXPECT_EQ(vx::ProcessMessageFromServer(Wire(u"8")), -1);
    EXPECT_EQ(link_.sent.size(), 1u);
    vb::UseSystemClock();
}

// A table whose one handler fails as `failure` says, counting its runs.
int runs = 0;
int failuresLeft = 0;
// Fails as long as failuresLeft lasts, then succeeds. An error with number 0 and no description is
// the kind the dispatcher tries again: with failuresLeft at 1 the first run throws, the second
// returns, and runs ends at 2.
void FlakyHandler(vx::MessageReader&) {
    ++runs;
    if (failuresLeft > 0) {
        --failuresLeft;
        throw vb::RuntimeError(0, ""); // no number, no description: may go away by itself
    }
}
// Fails with a real error number. Running it again would fail in the same way, so the dispatcher
// is expected to run it once and report.
void BrokenHandler(vx::MessageReader&) {
    ++runs;
    throw vb::RuntimeError(vb::ErrOverflow, "Overflow");
}
// Asks for field 2 as a number. In 9~!:1~!:MY SECRET WORDS the code is field 0, so field 2 is the
// words, and the read fails as a refusal of the message and not as an error of the program.
void SecretReadingHandler(vx::MessageReader& message) {
    ++runs;
    message.Number(2);
}

TEST_F(DispatchTest, IgnorableErrorsRetryDeterministicOnesAreReportedOnceRefusalsNeverRetry) {
    // The braces clear the table, so only the three codes filled in below have handlers. The index
    // is the code less kFirstDispatchCode, as in the real table.
    vx::DispatchTable table{};
    table[7 - vx::kFirstDispatchCode] = {vx::DispatchKind::Handled, "Flaky", &FlakyHandler};
    table[8 - vx::kFirstDispatchCode] = {vx::DispatchKind::Handled, "Broken", &BrokenHandler};
    table[9 - vx::kFirstDispatchCode] = {vx::DispatchKind::Handled, "Reading", &SecretReadingHandler};

    runs = 0;
    failuresLeft = 1;
    EXPECT_EQ(vx::DispatchServerMessage(u"7", table), vx::DispatchResult::Handled);
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(errors_.reports.empty());

    runs = 0;
    EXPECT_EQ(vx::DispatchServerMessage(u"8", table), vx::DispatchResult::Failed);
    EXPECT_EQ(runs, 1);
    ASSERT_EQ(errors_.reports.size(), 1u);
    // The report must carry the procedure name from the table entry, since the error alone does
    // not tell which handler failed.
    EXPECT_NE(errors_.reports[0].find("Broken"), std::string::npos);

    runs = 0;
    errors_.reports.clear();
    EXPECT_EQ(vx::DispatchServerMessage(u"9~!:1~!:MY SECRET WORDS", table), vx::DispatchResult::Refused);
    EXPECT_EQ(runs, 1);
    ASSERT_EQ(errors_.reports.size(), 1u);
    EXPECT_NE(errors_.reports[0].find("Message 9"), std::string::npos);
    // A refused message is reported by its code and length, not by its text, because what players
    // write does not belong in an error report. The length counts the whole payload: 9, the
    // separator, 1 and the separator make 8, and the words add 15, giving 23.
    EXPECT_NE(errors_.reports[0].find("(23 characters)"), std::string::npos) << errors_.reports[0];
    EXPECT_EQ(errors_.reports[0].find("SECRET"), std::string::npos);
}

TEST_F(DispatchTest, IgnorableErrorThatNeverGoesAwayDoesNotHoldTheClient) {
    vx::DispatchTable table{};
    table[7 - vx::kFirstDispatchCode] = {vx::DispatchKind::Handled, "Flaky", &FlakyHandler};
    runs = 0;
    // Far more failures than the dispatcher may retry. The test asks for a bound below 200 runs
    // without fixing the exact number, and for one report in total, not one for each try.
    failuresLeft = 1000000;
    EXPECT_EQ(vx::DispatchServerMessage(u"7", table), vx::DispatchResult::Failed);
    EXPECT_LT(runs, 200);
    EXPECT_EQ(errors_.reports.size(), 1u);
    // The counter outlives the test, so it is cleared to keep a later use of FlakyHandler from
    // failing unexpectedly.
    failuresLeft = 0;
}

// ---- the client's own answers ------------------------------------------------------------

TEST_F(DispatchTest, PingIsAnsweredWithTheCodeAlone) {
    Dispatch(u"8");
    // Fields after the code are neither read nor sent back: the answer is the bare 8 both times.
    Dispatch(u"8~!:anything");
    ASSERT_EQ(link_.sent.size(), 2u);
    EXPECT_EQ(Sent(0), u"8");
    EXPECT_EQ(Sent(1), u"8");
}

TEST_F(DispatchTest, IdentifierQuestionIsAnsweredWithTheInstallationsIdentifier) {
    Dispatch(u"20");
    ASSERT_EQ(link_.sent.size(), 1u);
    EXPECT_EQ(Sent(0), u"20~!:0123456789ABCDEF012345");
}

TEST_F(DispatchTest, CharacterQuestionIsAnsweredWithTheMemoryFormOfCharacterZero) {
    vx::CharacterRecord& own = vx::Party().Member(0);
    own.Name = "Ahlgren";
    // The name is a fixed field of 30 characters, so the 7 letters are followed by 23 spaces. Its
    // length has to be right for the record's memory form to have its proper size.
    own.Name.resize(30, ' ');
    own.CurrentGuild = 3;
    own.CellGroup = 12;
    Dispatch(u"49");
    ASSERT_EQ(link_.sent.size(), 1u);
    const std::u16string expected = u"49~!:" + vx::CharacterToMessageUnits(own);
    EXPECT_EQ(Sent(0), expected);
    // The prefix 49~!: takes 5 units, and the record takes one unit for two of its bytes, hence
    // half its memory size.
    EXPECT_EQ(Sent(0).size(), 5u + vx::kCharacterMemorySize / 2);
    // The record must go out as a raw field. Sent as text, its units would be converted like
    // characters and binary values could change on the way.
    EXPECT_TRUE(link_.sent[0][1].raw);
}

TEST_F(DispatchTest, AnswerThatCannotGoOutIsReported) {
    // The message itself is in order and only the sending fails, so the result is Failed with a
    // report, not Refused.
    link_.refuse = true;
    EXPECT_EQ(Dispatch(u"8"), vx::DispatchResult::Failed);
    EXPECT_EQ(errors_.reports.size(), 1u);
}

// ---- the server's description -------------------------------------------------------------

TEST_F(DispatchTest, ServerInfoIsTheServersButTheDialledAddressStays) {
    vx::ServerInfo& current = vx::NetState().CurrentServerInfo;
    // The address the player dialled is known to reach the server, while the one in the
    // description is the server's own idea of itself. The handler takes over the other fields and
    // leaves this one alone.
    vx::AssignFixed(current.Address, "dialled.example:26000", 128);
    vx::ServerInfo sent;
    sent.NumUsers = 4;
    sent.MaxPlayers = 32;
    vx::AssignFixed(sent.ServerName, "Deep~!:Halls", 64);
    vx::AssignFixed(sent.Address, "10.0.0.9", 128);
    vx::AssignFixed(sent.SystemName, "Vexmor", 64);
    // The code without a record changes nothing: the user count is still the 0 left by the reset.
    Dispatch(Payload(0));
    EXPECT_EQ(current.NumUsers, 0);
    Dispatch(Payload(0, {MessageField::Raw(vx::ServerInfoWireImage(sent))}));
    EXPECT_EQ(current.ServerName, sent.ServerName);
    EXPECT_EQ(current.NumUsers, 4);
    EXPECT_EQ(current.SystemName, sent.SystemName);
    // The field is padded to 128 characters, so only its first 21, the length of the dialled
    // address, are compared.
    EXPECT_EQ(current.Address.substr(0, 21), "dialled.example:26000");
    EXPECT_TRUE(errors_.reports.empty());
}

TEST_F(DispatchTest, ShortServerInfoCopiesOnlyWhatArrived) {
    vx::ServerInfo& current = vx::NetState().CurrentServerInfo;
    vx::AssignFixed(current.ServerName, "Old Name", 64);
    // Four bytes arrive, enough for the first two counts. NumUsers and MaxPlayers change, while
    // the name behind them keeps its old text.
    Dispatch(Payload(0, {MessageField::Raw(Integers({9, 20}))}));
    EXPECT_EQ(current.NumUsers, 9);
    EXPECT_EQ(current.MaxPlayers, 20);
    EXPECT_EQ(current.ServerName.substr(0, 8), "Old Name");
    // Message 3 carries the user count alone, as text. A count that is no number is refused and
    // the 12 from before stays.
    Dispatch(Payload(3, {"12"}));
    EXPECT_EQ(current.NumUsers, 12);
    EXPECT_EQ(Dispatch(Payload(3, {"lots"})), vx::DispatchResult::Refused);
    EXPECT_EQ(current.NumUsers, 12);
}

// The description is taken by its length where it arrived whole, its name may hold the
// separator; else as far as its field arrived, the rest staying as it was.
struct ServerInfoCase {
    // Becomes part of the test's name through ParamName, so it must be unique within its suite and
    // hold only characters a test name allows. The same holds for the other case tables.
    std::string name;
    std::string sentName;
    // Receives the full image of the sent description and returns the fields to send, which lets
    // each case pass the image on whole or cut, lengthen or drop it.
    std::function<std::vector<MessageField>(std::vector<std::uint8_t> image)> fields;
    std::string serverName; // the current name after it
    std::int16_t users;
};

class ServerDescriptions : public DispatchTest, public testing::WithParamInterface<ServerInfoCase> {};

TEST_P(ServerDescriptions, AreTakenWholeOrAsFarAsTheyArrived) {
    const ServerInfoCase& c = GetParam();
    vx::ServerInfo& current = vx::NetState().CurrentServerInfo;
    // The old values differ from those sent, 1 user against 4 and another name, so the result
    // shows which parts were overwritten and which were kept.
    current.NumUsers = 1;
    vx::AssignFixed(current.ServerName, "Old Name Here", 64);
    vx::ServerInfo sent;
    sent.NumUsers = 4;
    vx::AssignFixed(sent.ServerName, c.sentName, 64);
    EXPECT_EQ(Dispatch(Payload(0, c.fields(vx::ServerInfoWireImage(sent)))), vx::DispatchResult::Handled);
    std::string expected;
    // The expected name is padded to 64 like the real field, so the comparison covers the fill
    // characters too and would catch a leftover of the old name.
    vx::AssignFixed(expected, c.serverName, 64);
    EXPECT_EQ(current.ServerName, expected);
    EXPECT_EQ(current.NumUsers, c.users);
    EXPECT_TRUE(errors_.reports.empty());
}

std::vector<MessageField> Whole(std::vector<std::uint8_t> image) {
    return {MessageField::Raw(image)};
}
// With a further field behind the record, its end can be found only by counting its length; taking
// everything up to the end of the message would give too much.
std::vector<MessageField> WholeThenAField(std::vector<std::uint8_t> image) {
    return {MessageField::Raw(image), MessageField::Text("x")};
}
// Twelve bytes are two counts of 2 bytes each and four characters of 2 bytes each. Laid over "Old
// Name Here", the four characters "Deep" replace "Old " and give "DeepName Here".
std::vector<MessageField> FirstTwelveBytes(std::vector<std::uint8_t> image) {
    image.resize(12);
    return {MessageField::Raw(image)};
}
// Long enough to hold the whole name, yet shorter than the record. The pieces are not rejoined, so
// the field ends at the separator after "Deep" and the outcome is the same as with twelve bytes.
std::vector<MessageField> FirstHalf(std::vector<std::uint8_t> image) {
    image.resize(436);
    return {MessageField::Raw(image)};
}
// Two extra units follow the record. If no separator lies inside, the surplus is dropped; if the
// name holds one, the length no longer fits the record and the field ends at that separator.
std::vector<MessageField> LongerByTwoUnits(std::vector<std::uint8_t> image) {
    image.insert(image.end(), {7, 0, 7, 0});
    return {MessageField::Raw(image)};
}
std::vector<MessageField> NoRecord(std::vector<std::uint8_t>) {
    return {};
}

INSTANTIATE_TEST_SUITE_P(
    Records, ServerDescriptions,
    testing::ValuesIn(std::vector<ServerInfoCase>{
        {"Whole", "Deep Halls", Whole, "Deep Halls", 4},
        {"NameHoldingTheSeparator", "Deep~!:Halls", Whole, "Deep~!:Halls", 4},
        {"NameHoldingTheSeparatorThenAField", "Deep~!:Halls", WholeThenAField, "Deep~!:Halls", 4},
        // The counts and four characters of the name arrived.
        {"CutShort", "Deep Halls", FirstTwelveBytes, "DeepName Here", 4},
        // A record cut short is no record to rejoin: its field ends at the name's separator.
        {"CutShortAtTheSeparatorInItsName", "Deep~!:Halls", FirstHalf, "DeepName Here", 4},
        {"LongerThanTheRecord", "Deep Halls", LongerByTwoUnits, "Deep Halls", 4},
        {"LongerWithTheSeparatorInItsName", "Deep~!:Halls", LongerByTwoUnits, "DeepName Here", 4},
        {"WithoutItsRecord", "Deep Halls", NoRecord, "Old Name Here", 1},
    }),
    vxtest::ParamName());

// ---- boxes and chat lines ------------------------------------------------------------------

struct BoxCase {
    std::string name;
    std::u16string payload;
    std::string text;
    std::string title;
};
class Boxes : public DispatchTest, public testing::WithParamInterface<BoxCase> {};

// The text goes to the box as it came: markup such as <b> is shown literally and carriage returns
// are kept as line breaks.
TEST_P(Boxes, ShowTheServersTextAsPlainText) {
    Dispatch(GetParam().payload);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, GetParam().text);
    EXPECT_EQ(boxes_.boxes[0].title, GetParam().title);
    EXPECT_TRUE(errors_.reports.empty());
}

// Message 22 works with or without a reason, and the reason is added on a line of its own. In the
// case outside the code page, é has the single byte E9 and stays, while U+4E00 has no place there
// and becomes a question mark. Message 46 opens a box for kind 0; its kind 1 goes to the log and
// is tested with the chat lines.
INSTANTIATE_TEST_SUITE_P(
    ServerBoxes, Boxes,
    testing::ValuesIn(std::vector<BoxCase>{
        {"BannedWithoutReason", u"22", "You have been BANNED from the server!", "BANNED!"},
        {"BannedWithReason", u"22~!:Cheating <b>twice</b>",
         "You have been BANNED from the server!\rThe following reason was given: \rCheating <b>twice</b>",
         "BANNED!"},
        {"Welcome", u"23~!:Welcome to the\rDeep", "Welcome to the\rDeep", "WELCOME!"},
        {"WelcomeOutsideTheCodePage", u"23~!:Caf\u00e9 \u4e00", "Caf\xe9 ?", "WELCOME!"},
        {"GameMessageBox", u"46~!:0~!:Server restarts soon", "Server restarts soon", "Game Message"},
    }),
    vxtest::ParamName());

TEST_F(DispatchTest, WelcomeWithoutItsTextIsRefused) {
    // Unlike the reason of a ban, the welcome text is required. Without it no box opens and the
    // message is reported.
    EXPECT_EQ(Dispatch(u"23"), vx::DispatchResult::Refused);
    EXPECT_TRUE(boxes_.boxes.empty());
    EXPECT_EQ(errors_.reports.size(), 1u);
}

struct ChatCase {
    std::string name;
    std::u16string payload;
    // The group of the player's own character. Lines for a group depend on it: -1 lets them
    // through and -2 drops them.
    std::int16_t group;
    // The whole log expected afterwards, each line with its colour. An empty list means the
    // message wrote nothing.
    std::vector<vxtest::RecordingMessageLog::Line> lines;
};
class ChatLines : public DispatchTest, public testing::WithParamInterface<ChatCase> {};

// Packs a colour with red in the lowest byte, as Windows does: Rgb(255, 255, 0) is 65535 and
// Rgb(0, 0, 255) is 16711680.
constexpr int Rgb(int r, int g, int b) {
    return r | (g << 8) | (b << 16);
}

TEST_P(ChatLines, TakeTheColourOfTheirKind) {
    vx::Party().Member(0).CellGroup = GetParam().group;
    Dispatch(GetParam().payload);
    EXPECT_EQ(log_.lines, GetParam().lines);
}

// Kinds 0 to 5 have colours of their own, and kind 5 also puts a sentence before the text. An
// unknown number such as 7 is still shown, in red, but a kind that is no number or a missing text
// writes nothing. The notice of message 10 and the log line of message 46 carry -1 in place of a
// colour.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ChatLines,
    testing::ValuesIn(std::vector<ChatCase>{
        {"Talk", u"4~!:0~!:hi", -1, {{"hi", Rgb(0, 255, 0)}}},
        {"Whisper", u"4~!:1~!:psst", -1, {{"psst", Rgb(255, 255, 0)}}},
        {"GroupInTheCity", u"4~!:2~!:all", -1, {{"all", Rgb(0, 255, 255)}}},
        {"GroupWithoutAGroup", u"4~!:2~!:all", -2, {}},
        {"Emote", u"4~!:3~!:waves", -1, {{"waves", Rgb(255, 0, 255)}}},
        {"Party", u"4~!:4~!:go", -1, {{"go", Rgb(255, 255, 255)}}},
        {"Ignored", u"4~!:5~!:x", -1, {{"You've been placed on Ignore!: x", Rgb(0, 0, 255)}}},
        {"Unknown", u"4~!:7~!:x", -1, {{"x", Rgb(255, 0, 0)}}},
        {"KindNoNumber", u"4~!:a~!:x", -1, {}},
        {"TextMissing", u"4~!:0", -1, {}},
        {"Notice", u"10", -1, {{"Disconnection received from Server!", -1}}},
        {"LogLineOfTheServer", u"46~!:1~!:note", -1, {{"note", -1}}},
        {"UnknownGameCharSub", u"46~!:2~!:note", -1, {}},
    }),
    vxtest::ParamName());

TEST_F(DispatchTest, ChatBeforePlayIsNotWrittenToTheLog) {
    vx::Flags().InGame = false;
    Dispatch(u"4~!:0~!:hi");
    EXPECT_TRUE(log_.lines.empty());
}

// ---- store answers ---------------------------------------------------------------------------

vx::StoreStockEntry Entry(std::int16_t kind) {
    vx::StoreStockEntry e;
    e.Kind = kind;
    e.Number = static_cast<std::int16_t>(kind * 10);
    e.Amount = {1, 2, 3, 4, static_cast<std::int16_t>(-kind)};
    return e;
}
// Puts the memory images of the entries end to end with nothing between them, which is how a list
// answer carries them.
std::vector<std::uint8_t> StockBytes(std::initializer_list<std::int16_t> kinds) {
    std::vector<std::uint8_t> all;
    for (const std::int16_t k : kinds) {
        const auto one = vx::ToMemoryBytes(Entry(k));
        all.insert(all.end(), one.begin(), one.end());
    }
    return all;
}

class StoreAnswers : public DispatchTest {
  protected:
    void SetUp() override {
        // The base class resets the game state, so it has to run before the tables get their test
        // sizes.
        DispatchTest::SetUp();
        // The two tables differ in size, 4 and 3, so a count or index checked against the wrong
        // table gives a wrong result.
        vx::Tables().StoreStock.assign(4, vx::StoreStockEntry{});
        vx::Tables().CompanionStoreStock.assign(3, vx::StoreStockEntry{});
        vx::ItemStoreStock() = {};
        vb::SetClock(kNoon);
    }
    void TearDown() override {
        vb::UseSystemClock();
        DispatchTest::TearDown();
    }
};

TEST_F(StoreAnswers, WholeStockFillsItsEntriesThenTheTimeAndTheFlag) {
    // Sub-code 30 brings a count and that many entries. They fill the table from slot 0, and slots
    // beyond the count keep what they had.
    Dispatch(Payload(
        29, {MessageField::Text("30"), MessageField::Text("2"), MessageField::Raw(StockBytes({5, 6}))}));
    EXPECT_EQ(vx::Tables().StoreStock[0], Entry(5));
    EXPECT_EQ(vx::Tables().StoreStock[1], Entry(6));
    EXPECT_EQ(vx::Tables().StoreStock[2], vx::StoreStockEntry{});
    EXPECT_TRUE(vx::ItemStoreStock().StoreStockComplete);
    // An exact comparison is possible because the clock stands still at kNoon.
    EXPECT_EQ(vx::ItemStoreStock().StoreStockTime, vb::Timer());
}

TEST_F(StoreAnswers, EntryHoldingTheSeparatorIsRejoinedByItsLength) {
    // Kind, number and first amount make the units "~!:" inside the record.
    vx::StoreStockEntry odd;
    // The three values are 16 bits each and so become three units in a row, which the split takes
    // for a separator. The handler has to join the pieces again by the known length of an entry.
    // Sub-code 34 names a slot, here 2, of the companion table.
    odd.Kind = u'~';
    odd.Number = u'!';
    odd.Amount = {u':', 0, 0, 0, 0};
    const auto bytes = vx::ToMemoryBytes(odd);
    Dispatch(Payload(29, {MessageField::Text("34"), MessageField::Text("2"), MessageField::Raw(bytes)}));
    EXPECT_EQ(vx::Tables().CompanionStoreStock[2], odd);
    EXPECT_TRUE(errors_.reports.empty());
}

struct StoreCase {
    std::string name;
    std::vector<MessageField> fields;
    bool refused;
    std::vector<std::int16_t> itemKinds;      // StoreStock's kinds afterwards
    std::vector<std::int16_t> companionKinds; // CompanionStoreStock's kinds afterwards
    bool complete;
    bool itemTimeSet;
    bool companionTimeSet;
};
class StoreCases : public StoreAnswers, public testing::WithParamInterface<StoreCase> {};

TEST_P(StoreCases, LeaveTheStockAsTheTableSays) {
    const auto& p = GetParam();
    // Slot 3 is filled and the flag is set beforehand. A refused answer must leave both as they
    // are, while an accepted one shows its effect on the flag or leaves the flag true for a reason
    // of its own.
    vx::Tables().StoreStock[3] = Entry(9);
    vx::ItemStoreStock().StoreStockComplete = true;
    const auto result = Dispatch(Payload(29, p.fields));
    EXPECT_EQ(result == vx::DispatchResult::Refused, p.refused);
    EXPECT_EQ(errors_.reports.size(), p.refused ? 1u : 0u);
    std::vector<std::int16_t> items, companions;
    for (const auto& e : vx::Tables().StoreStock)
        items.push_back(e.Kind);
    for (const auto& e : vx::Tables().CompanionStoreStock)
        companions.push_back(e.Kind);
    EXPECT_EQ(items, p.itemKinds);
    EXPECT_EQ(companions, p.companionKinds);
    EXPECT_EQ(vx::ItemStoreStock().StoreStockComplete, p.complete);
    // The clock stands at midday, so a time that was set cannot be zero by accident.
    EXPECT_EQ(vx::ItemStoreStock().StoreStockTime != 0, p.itemTimeSet);
    EXPECT_EQ(vx::companion_store::CompanionStock().CompanionStockTime != 0, p.companionTimeSet);
}

// Sub-codes 30 and 33 bring lists for the item and companion tables, 31 and 34 a single entry for
// a slot. After 31 the flag follows the truth in its last field. The refused cases show that
// everything is checked before anything is stored: four companions for a table of three store
// none, not the first three, and the entry before the truth "maybe" stays out of slot 1.
INSTANTIATE_TEST_SUITE_P(
    Answers, StoreCases,
    testing::ValuesIn(std::vector<StoreCase>{
        {"OneEntryStillLoading",
         {MessageField::Text("31"), MessageField::Text("1"), MessageField::Raw(StockBytes({7})),
          MessageField::Text("0")},
         false,
         {0, 7, 0, 9},
         {0, 0, 0},
         false,
         true,
         false},
        {"OneEntryCompleting",
         {MessageField::Text("31"), MessageField::Text("0"), MessageField::Raw(StockBytes({7})),
          MessageField::Text("True")},
         false,
         {7, 0, 0, 9},
         {0, 0, 0},
         true,
         true,
         false},
        {"CompanionList",
         {MessageField::Text("33"), MessageField::Text("3"), MessageField::Raw(StockBytes({1, 2, 3}))},
         false,
         {0, 0, 0, 9},
         {1, 2, 3},
         false,
         false,
         true},
        {"EmptyListSetsTheTime",
         {MessageField::Text("30"), MessageField::Text("0")},
         false,
         {0, 0, 0, 9},
         {0, 0, 0},
         true,
         true,
         false},
        {"RefusedPurchase", {MessageField::Text("2")}, false, {0, 0, 0, 9}, {0, 0, 0}, false, false, false},
        {"CountBeyondTheTable",
         {MessageField::Text("33"), MessageField::Text("4"), MessageField::Raw(StockBytes({1, 2, 3, 4}))},
         true,
         {0, 0, 0, 9},
         {0, 0, 0},
         true,
         false,
         false},
        {"CountBeyondItsField",
         {MessageField::Text("30"), MessageField::Text("3"), MessageField::Raw(StockBytes({1, 2}))},
         true,
         {0, 0, 0, 9},
         {0, 0, 0},
         true,
         false,
         false},
        {"ShortEntry",
         {MessageField::Text("34"), MessageField::Text("1"), MessageField::Raw({1, 0, 2, 0})},
         true,
         {0, 0, 0, 9},
         {0, 0, 0},
         true,
         false,
         false},
        {"IndexOutsideTheTable",
         {MessageField::Text("31"), MessageField::Text("4"), MessageField::Raw(StockBytes({7})),
          MessageField::Text("0")},
         true,
         {0, 0, 0, 9},
         {0, 0, 0},
         true,
         false,
         false},
        {"NegativeIndex",
         {MessageField::Text("34"), MessageField::Text("-1"), MessageField::Raw(StockBytes({7}))},
         true,
         {0, 0, 0, 9},
         {0, 0, 0},
         true,
         false,
         false},
        {"TruthNeitherWordNorNumber",
         {MessageField::Text("31"), MessageField::Text("1"), MessageField::Raw(StockBytes({7})),
          MessageField::Text("maybe")},
         true,
         {0, 0, 0, 9},
         {0, 0, 0},
         true,
         false,
         false},
    }),
    vxtest::ParamName());

// ---- billboard, guild log, guild master ----------------------------------------------------

std::vector<std::string> Bounty(const std::string& id, const std::string& offered) {
    return {"22", id, "a@b", "QV1", offered, "500", "Char", "Comment", "User", "noon", "0", "77"};
}

TEST_F(DispatchTest, BountiesAreKeptOnceByTheirNumber) {
    auto send = [&](const std::vector<std::string>& fields) {
        return Dispatch(vx::ServerMessageText(27, vx::TextFields(fields)));
    };
    // The first bounty with a number wins: the second 12 differs in its kind of goods and its
    // comment, and neither may show afterwards. The third has an offered kind that is no number,
    // so it is refused and number 13 does not appear.
    send(Bounty("12", "1"));
    auto second = Bounty("12", "0");
    second[7] = "changed";
    send(second);
    EXPECT_EQ(send(Bounty("13", "x")), vx::DispatchResult::Refused);
    auto& bounties = vx::RecordReplies().BillboardBounties;
    ASSERT_EQ(bounties.size(), 1u);
    const vx::clsBounty& kept = bounties.at("12");
    EXPECT_EQ(kept.SourceMessage, "Comment");
    EXPECT_EQ(kept.Offered, vx::BountyGoods::Gold);
    EXPECT_EQ(kept.OfferedValue, 500);
    EXPECT_EQ(kept.WantedValue, 77);
    EXPECT_EQ(kept.EMailAddress, "a@b");
}

TEST_F(DispatchTest, BillboardLinesAndMessages) {
    Dispatch(Payload(27, {"1"}));
    Dispatch(Payload(27, {"2"}));
    Dispatch(Payload(27, {"26", "1"}));
    Dispatch(Payload(27, {"26", "0"}));
    // A message is stored under its last field, here 40. The second one with that number is
    // ignored, and 4x is refused because this number is read strictly. Storing a message writes no
    // log line, so the log holds only the four answers before it.
    Dispatch(Payload(27, {"25", "Char", "QV", "Hello", "noon", "User", "40"}));
    Dispatch(Payload(27, {"25", "Char", "QV", "Again", "noon", "User", "40"}));
    EXPECT_EQ(Dispatch(Payload(27, {"25", "Char", "QV", "Bad", "noon", "User", "4x"})),
              vx::DispatchResult::Refused);
    EXPECT_EQ(log_.Texts(), (std::vector<std::string>{"Server has accepted your last command!",
                                                      "Server has REJECTED your last command!",
                                                      "Billboard message successfully posted!",
                                                      "Billboard message post FAILED!  Proper Names used?"}));
    const auto& messages = vx::RecordReplies().BillboardMessages;
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages.at("40").Message, "Hello");
}

TEST_F(DispatchTest, GuildLogEntriesAreKeptOnce) {
    Dispatch(Payload(30, {"39", "5", "Char", "Entry", "noon", "User"}));
    Dispatch(Payload(30, {"39", "5", "Char", "Other", "noon", "User"}));
    // Sub-code 38 stores nothing, though it has the same fields as 39; the entry numbered 6 must
    // not turn up in the log entries.
    Dispatch(Payload(30, {"38", "6", "Char", "Entry", "noon", "User"}));
    EXPECT_EQ(Dispatch(Payload(30, {"39", "7", "Char"})), vx::DispatchResult::Refused);
    const auto& log = vx::RecordReplies().GuildLogEntries;
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log.at("5").LogEntry, "Entry");
}

class HallFake : public vx::guild::HallView {
  public:
    std::vector<std::string> lines;
    void ShowMasterLine(const std::string& line) override { lines.push_back(line); }
};

TEST_F(DispatchTest, GuildMasterAnswerShowsItsLineAndANewMasterNeedsAnAnswerFirst) {
    HallFake hall;
    // A global pointer to a local object. It is cleared right after the answer that needs it, so
    // it cannot outlive the hall or reach another test.
    vx::guild::LoadedHall() = &hall;
    // News of a new guild master builds on a master answer already received. None has arrived yet,
    // so it is refused.
    EXPECT_EQ(Dispatch(Payload(31, {"1"})), vx::DispatchResult::Refused);
    // The fields are name, experience, guild, level, two texts, the time and the user name. The
    // spaces around the name are gone in the line shown.
    Dispatch(Payload(31, {"42", "  Bjorn  ", "1000", "2", "17", "OTHER", "noon", "bj"}));
    vx::guild::LoadedHall() = nullptr;
    ASSERT_TRUE(vx::guild::ServerGuildMaster().has_value());
    EXPECT_EQ(vx::guild::ServerGuildMaster()->Level, 17);
    EXPECT_EQ(hall.lines, (std::vector<std::string>{"Guildmaster is Bjorn (bj) at level 17"}));
    // Guild 70000 does not fit 16 bits. The answer is refused as a whole and the master stored
    // before, of guild 2, stays.
    EXPECT_EQ(Dispatch(Payload(31, {"42", "Bjorn", "1000", "70000", "17", "OTHER", "noon", "bj"})),
              vx::DispatchResult::Refused);
    EXPECT_EQ(vx::guild::ServerGuildMaster()->Guild, 2);
}

// ---- story, seer, hall, library, tavern, companions -----------------------------------------

TEST_F(DispatchTest, StoryAnswersRenewOneEntryAndCurrentIndexMakesNone) {
    vb::SetClock(kNoon);
    Dispatch(Payload(38, {"0", "12", "1"}));
    auto& cache = vx::RecordReplies().StoryInfoCache;
    ASSERT_EQ(cache.size(), 1u);
    EXPECT_TRUE(cache.at("12").Exists);
    const double first = cache.at("12").Time;
    // The clock is moved on so that the renewed entry must have a later time. Without it, an entry
    // whose time was not renewed would look the same.
    vb::AdvanceClock(4.0);
    Dispatch(Payload(38, {"0", "12", "0"}));
    EXPECT_FALSE(cache.at("12").Exists);
    EXPECT_GT(cache.at("12").Time, first);
    // A third field of -1 marks the number as the current story index. It goes into
    // CurrentStoryReply and makes no cache entry, so the size stays 1.
    Dispatch(Payload(38, {"0", "5", "-1"}));
    EXPECT_EQ(vx::RecordReplies().CurrentStoryReply, 5);
    EXPECT_EQ(cache.size(), 1u);
    Dispatch(Payload(38, {"2", "9"}));
    EXPECT_EQ(vx::RecordReplies().NewsCountReply, 9);
    // Here the first text stays and the second is ignored, the opposite of the story entries
    // above, which each answer renews.
    Dispatch(Payload(38, {"3", "4", "first text"}));
    Dispatch(Payload(38, {"3", "4", "second text"}));
    EXPECT_EQ(vx::RecordReplies().NewsInfoCache.at("4").NewsString, "first text");
    // Sub-codes 1 and 4 are accepted without effect. The single report counted at the end belongs
    // to the refused story number x.
    Dispatch(Payload(38, {"1", "4"}));
    Dispatch(Payload(38, {"4", "4"}));
    EXPECT_EQ(Dispatch(Payload(38, {"0", "x", "1"})), vx::DispatchResult::Refused);
    EXPECT_EQ(vx::RecordReplies().NewsInfoCache.size(), 1u);
    EXPECT_EQ(errors_.reports.size(), 1u);
    vb::UseSystemClock();
}

// The server answers a number outside the news with the entry and an empty text; the empty
// last field leaves no field behind the split, yet the answer is whole: the waiting read gets
// its empty text at once instead of waiting out its time.
TEST_F(DispatchTest, NewsNumberOutsideTheNewsIsAnsweredWithAnEmptyEntry) {
    vb::SetClock(kNoon);
    // Written out by hand so that the closing separator is plain to see. It is the sole difference
    // from the refused message below.
    EXPECT_EQ(Dispatch(u"38~!:3~!:9~!:"), vx::DispatchResult::Handled);
    const auto& cache = vx::RecordReplies().NewsInfoCache;
    ASSERT_EQ(cache.count("9"), 1u);
    EXPECT_EQ(cache.at("9").NewsIndex, 9);
    EXPECT_EQ(cache.at("9").NewsString, "");
    EXPECT_EQ(cache.at("9").Time, vb::MonotonicSeconds());
    EXPECT_TRUE(errors_.reports.empty());
    // Without the separator the text was never written: refused.
    EXPECT_EQ(Dispatch(u"38~!:3~!:8"), vx::DispatchResult::Refused);
    EXPECT_EQ(cache.count("8"), 0u);
    vb::UseSystemClock();
}

TEST_F(DispatchTest, SeerAnswerStoresThePlaceBeforeTheFlag) {
    auto& seer = vx::RecordReplies().SeerReply;
    // A column left from before. An answer of "not found" sets Arrived but does not touch the
    // place, so the 9 must survive.
    seer.Column = 9;
    Dispatch(Payload(39, {"0"}));
    EXPECT_TRUE(seer.Arrived);
    EXPECT_FALSE(seer.Found);
    EXPECT_EQ(seer.Column, 9);
    seer = {};
    // A found place needs three integers, which is 6 bytes; here are 3. The refusal has to come
    // before Arrived is set, or a reader would take the empty place for an answer.
    EXPECT_EQ(Dispatch(Payload(39, {MessageField::Text("-1"), MessageField::Raw({3, 0, 4})})),
              vx::DispatchResult::Refused);
    EXPECT_FALSE(seer.Arrived);
    Dispatch(Payload(39, {MessageField::Text("True"), MessageField::Raw(Integers({3, 4, 5}))}));
    EXPECT_TRUE(seer.Arrived);
    EXPECT_TRUE(seer.Found);
    EXPECT_EQ(seer.Column, 3);
    EXPECT_EQ(seer.Row, 4);
    EXPECT_EQ(seer.Third, 5);
}

TEST_F(DispatchTest, HallAnswerStoresTheRecordThenTheCategory) {
    vx::HallRecord record;
    record.Value = 123450000;
    record.Holder = vx::PadText("Ahlgren", 30);
    record.Date = 40000;
    const auto bytes = vx::ToMemoryBytes(record);
    ASSERT_EQ(bytes.size(), 72u);
    // The category doubles as the sign of arrival: while it holds kReplyWaiting, no answer is in.
    // A refused answer must leave it so, which is why the record has to be stored before the
    // category.
    vx::RecordReplies().HallReplyCategory = vx::kReplyWaiting;
    // Category 12 is out of range, and the next message holds 70 of the record's 72 bytes. Both
    // are refused without ending the wait.
    EXPECT_EQ(
        Dispatch(Payload(42, {MessageField::Text("0"), MessageField::Text("12"), MessageField::Raw(bytes)})),
        vx::DispatchResult::Refused);
    EXPECT_EQ(Dispatch(Payload(42, {MessageField::Text("0"), MessageField::Text("3"),
                                    MessageField::Raw({bytes.begin(), bytes.begin() + 70})})),
              vx::DispatchResult::Refused);
    EXPECT_EQ(vx::RecordReplies().HallReplyCategory, vx::kReplyWaiting);
    Dispatch(Payload(42, {MessageField::Text("0"), MessageField::Text("3"), MessageField::Raw(bytes)}));
    EXPECT_EQ(vx::RecordReplies().HallReplyCategory, 3);
    EXPECT_EQ(vx::RecordReplies().HallReplyRecord.Value, record.Value);
    EXPECT_EQ(vx::RecordReplies().HallReplyRecord.Holder, record.Holder);
    EXPECT_EQ(vx::RecordReplies().HallReplyRecord.Date, record.Date);
}

TEST_F(DispatchTest, LibraryAnswerFillsItsListWhole) {
    std::vector<std::uint8_t> slots;
    for (std::int16_t id : {4, 8}) {
        vx::LibraryRecord entry;
        entry.Id = id;
        entry.Recorder = vx::PadText("Sage", 30);
        auto one = vx::ToMemoryBytes(entry);
        // A record in this list takes a slot of 100 bytes, with zeros after its own bytes. The
        // second record is therefore read from byte 100 and not from the end of the first record's
        // data.
        one.resize(100, 0);
        slots.insert(slots.end(), one.begin(), one.end());
    }
    auto send = [&](const std::string& kind, const std::string& count, std::vector<std::uint8_t> raw) {
        return Dispatch(Payload(44, {MessageField::Text("2"), MessageField::Text(kind),
                                     MessageField::Text(count), MessageField::Raw(std::move(raw))}));
    };
    // The count says 3 but 200 bytes hold two slots. The list is refused whole, so the two good
    // entries are not stored either.
    EXPECT_EQ(send("0", "3", slots), vx::DispatchResult::Refused);
    EXPECT_TRUE(vx::RecordReplies().MonsterLibraryReply.empty());
    // Kind 1 is the item list and kind 0 the monster list. A count of 0 is a valid, empty answer.
    send("1", "0", {});
    EXPECT_TRUE(vx::RecordReplies().ItemLibraryReply.empty());
    send("0", "2", slots);
    ASSERT_EQ(vx::RecordReplies().MonsterLibraryReply.size(), 2u);
    EXPECT_EQ(vx::RecordReplies().MonsterLibraryReply[1].Id, 8);
    EXPECT_EQ(vx::RecordReplies().MonsterLibraryReply[0].Recorder, vx::PadText("Sage", 30));
    EXPECT_TRUE(vx::RecordReplies().ItemLibraryReply.empty());
}

TEST_F(DispatchTest, TavernNoticesMoveTheUserBetweenGroups) {
    vx::GameUsersData().users["7"] = vx::clsUserInfo{};
    Dispatch(Payload(32, {"45", "12", "7"}));
    EXPECT_EQ(vx::GameUser("7").Group(), 12);
    Dispatch(Payload(32, {"46", "12", "7", "30"}));
    EXPECT_EQ(vx::GameUser("7").Group(), 30);
    // User 8 is not known. The notice is passed over without making an entry, as the user count of
    // 1 below confirms. Sub-code 47 on the next line names user 7 and still leaves the group at
    // 30.
    Dispatch(Payload(32, {"46", "12", "8", "31"}));
    Dispatch(Payload(32, {"47", "12", "7", "31"}));
    EXPECT_EQ(vx::GameUser("7").Group(), 30);
    EXPECT_EQ(vx::GameUsersData().users.size(), 1u);
    EXPECT_TRUE(log_.lines.empty());
}

TEST_F(DispatchTest, CompanionsOfOtherPlayersComeAndGo) {
    vx::GameUsersData().users["7"] = vx::clsUserInfo{};
    auto companion = [&](std::initializer_list<std::int16_t> image) {
        return Payload(43, {MessageField::Text("5"), MessageField::Text("7"), MessageField::Text("2"),
                            MessageField::Raw(Integers(image))});
    };
    // The first integer is the companion's type and the third its maximum hits. With 0 hits no
    // companion is added, although the message is well formed.
    Dispatch(companion({14, 5, 0}));
    EXPECT_TRUE(vx::GameUser("7").Companions.empty());
    EXPECT_EQ(Dispatch(Payload(43, {MessageField::Text("5"), MessageField::Text("7"), MessageField::Text("2"),
                                    MessageField::Raw({14, 0})})),
              vx::DispatchResult::Refused);
    Dispatch(companion({14, 5, 9}));
    ASSERT_EQ(vx::GameUser("7").Companions.count("2"), 1u);
    EXPECT_EQ(vx::GameUser("7").Companions.at("2").CompType(), 14);
    EXPECT_EQ(vx::GameUser("7").Companions.at("2").MaxHits, 9);
    // These messages tell of changes made by others. Taking them in must not send anything back to
    // the server.
    EXPECT_TRUE(link_.sent.empty());
    Dispatch(Payload(43, {"6", "7", "2"}));
    EXPECT_TRUE(vx::GameUser("7").Companions.empty());
    // Removing a companion of an unknown user does nothing.
    Dispatch(Payload(43, {"6", "8", "2"}));
    EXPECT_TRUE(link_.sent.empty());
}

// A key that is no companion slot of a character record is refused, added or removed.
TEST_F(DispatchTest, ACompanionKeyMustBeASlotOfTheRecord) {
    vx::GameUsersData().users["7"] = vx::clsUserInfo{};
    // A companion is already there, so that a removal with a bad key that still removed something
    // would show in the count of 1.
    vx::GameUser("7").Companions["2"] = vx::clsCompanion{};
    for (const char* key : {"5", "-1", "40000", "x", ""}) {
        EXPECT_EQ(Dispatch(Payload(43, {MessageField::Text("5"), MessageField::Text("7"),
                                        MessageField::Text(key), MessageField::Raw(Integers({14, 5, 9}))})),
                  vx::DispatchResult::Refused)
            << key;
        EXPECT_EQ(Dispatch(Payload(43, {"6", "7", key})), vx::DispatchResult::Refused) << key;
    }
    EXPECT_EQ(vx::GameUser("7").Companions.size(), 1u);
    EXPECT_EQ(Dispatch(Payload(43, {MessageField::Text("5"), MessageField::Text("7"), MessageField::Text("4"),
                                    MessageField::Raw(Integers({14, 5, 9}))})),
              vx::DispatchResult::Handled)
        << "the record's last slot";
    EXPECT_EQ(vx::GameUser("7").Companions.count("4"), 1u);
}

// What a service answer the client reads through its message does when malformed or at its
// edges: refused with one report and nothing stored, or taken as the server wrote it.
struct ServiceAnswerCase {
    std::string name;
    std::u16string payload;
    vx::DispatchResult result;
};
class ServiceAnswerEdges : public DispatchTest, public testing::WithParamInterface<ServiceAnswerCase> {};

TEST_P(ServiceAnswerEdges, AreRefusedWholeOrTakenAsWritten) {
    vx::GameUsersData().users["7"] = vx::clsUserInfo{};
    // A group known beforehand, so that the refused tavern cases can show it unchanged.
    vx::GameUser("7").SetGroup(3);
    EXPECT_EQ(Dispatch(GetParam().payload), GetParam().result);
    const bool refused = GetParam().result == vx::DispatchResult::Refused;
    EXPECT_EQ(errors_.reports.size(), refused ? 1u : 0u);
    // For accepted answers the result and the absence of reports are enough here. The checks below
    // apply to refusals, which must leave no trace in the user, the replies, the log or the boxes.
    if (!refused) return;
    EXPECT_EQ(vx::GameUser("7").Group(), 3);
    EXPECT_FALSE(vx::RecordReplies().SeerReply.Arrived);
    EXPECT_TRUE(vx::RecordReplies().StoryInfoCache.empty());
    EXPECT_TRUE(log_.lines.empty());
    EXPECT_TRUE(boxes_.boxes.empty());
}

// Twelve zero bytes, thus 6 units: the full length of a sound's place. The case SoundPlaceShort
// sends "ab" instead, 2 units or 4 bytes, and is refused.
const std::u16string kSoundPlace = vx::BytesToUnits(std::vector<std::uint8_t>(12, 0));

// Numbers out of range are refused, not cut down: 40000 is above the 16-bit limit of 32767, and
// 9999999999 is above the 32-bit limit of 2147483647. Some numbers are read leniently, so " 7x"
// counts as a bounty's number and " 0 entries" as a count of 0. A closing separator makes an empty
// text count as written, and an unknown sub-code is accepted without effect, even when fields are
// lacking.
INSTANTIATE_TEST_SUITE_P(
    Malformed, ServiceAnswerEdges,
    testing::ValuesIn(std::vector<ServiceAnswerCase>{
        {"UserCountBeyond16Bits", u"3~!:40000", vx::DispatchResult::Refused},
        {"ChatKindBeyond16Bits", u"4~!:70000~!:x", vx::DispatchResult::Refused},
        {"ChatLineWrittenEmpty", u"4~!:0~!:", vx::DispatchResult::Handled},
        {"WelcomeWrittenEmpty", u"23~!:", vx::DispatchResult::Handled},
        {"SoundNoNumber", u"40~!:x~!:1~!:" + kSoundPlace, vx::DispatchResult::Refused},
        {"SoundVariantBeyond16Bits", u"40~!:1~!:70000~!:" + kSoundPlace, vx::DispatchResult::Refused},
        {"SoundPlaceShort", u"40~!:1~!:2~!:ab", vx::DispatchResult::Refused},
        {"Sound", u"40~!:1~!:2~!:" + kSoundPlace, vx::DispatchResult::Handled},
        {"SeerFoundWithoutAPlace", u"39~!:True", vx::DispatchResult::Refused},
        {"SeerNoTruth", u"39~!:maybe", vx::DispatchResult::Refused},
        {"StoryAnswerBeyond16Bits", u"38~!:0~!:12~!:40000", vx::DispatchResult::Refused},
        {"StoryOtherSubCode", u"38~!:7~!:x", vx::DispatchResult::Handled},
        {"TavernMoveWithoutTheGroup", u"32~!:46~!:12~!:7", vx::DispatchResult::Refused},
        {"TavernGroupBeyond16Bits", u"32~!:45~!:40000~!:7", vx::DispatchResult::Refused},
        {"TavernGroupReadLeniently", u"32~!:45~!:x~!:8", vx::DispatchResult::Handled},
        {"GameMessageWithoutText", u"46~!:0", vx::DispatchResult::Refused},
        {"GameMessageKindBeyond16Bits", u"46~!:70000~!:x", vx::DispatchResult::Refused},
        {"GameMessageOtherKind", u"46~!:5", vx::DispatchResult::Handled},
        {"HallOtherSubCode", u"42~!:5", vx::DispatchResult::Handled},
        {"HallCategoryNoNumber", u"42~!:0~!:x~!:" + kSoundPlace, vx::DispatchResult::Refused},
        {"CompanionOtherSubCode", u"43~!:7", vx::DispatchResult::Handled},
        {"CompanionOwnerNoNumber", u"43~!:6~!:seven~!:2", vx::DispatchResult::Refused},
        {"BountyWithoutItsWantedValue", u"27~!:22~!:7~!:a~!:~!:1~!:50~!:K~!:T~!:k~!:t~!:0",
         vx::DispatchResult::Refused},
        {"BountyNumberReadLeniently", u"27~!:22~!: 7x~!:a~!:~!:1~!:50~!:K~!:T~!:k~!:t~!:0~!:12~!:",
         vx::DispatchResult::Handled},
        {"PersonalMessageAnswerBeyond32Bits", u"27~!:26~!:9999999999", vx::DispatchResult::Refused},
        {"GuildMasterExperienceBeyond32Bits", u"31~!:42~!:B~!:9999999999~!:2~!:17~!:O~!:n~!:b",
         vx::DispatchResult::Refused},
        {"LibraryNegativeCount", u"44~!:2~!:0~!:-1", vx::DispatchResult::Refused},
        {"LibraryKindBeyond16Bits", u"44~!:2~!:70000~!:0", vx::DispatchResult::Refused},
        {"LibraryOfAnotherKind", u"44~!:2~!:5~!:0~!:", vx::DispatchResult::Handled},
        {"StockListNegativeCount", u"29~!:30~!:-1~!:", vx::DispatchResult::Refused},
        {"StockListCountReadLeniently", u"29~!:33~!: 0 entries", vx::DispatchResult::Handled},
        {"CastSpellFromNoConnection", u"24~!:x~!:1~!:2~!:", vx::DispatchResult::Refused},
        {"SpellAnswerWithoutItsAnswerer", u"25~!:1", vx::DispatchResult::Refused},
        {"RaiseOfNoSpellNumber", u"16~!:7~!:x", vx::DispatchResult::Refused},
        {"PickUpWithoutItsKind", u"18~!:7", vx::DispatchResult::Refused},
    }),
    vxtest::ParamName());

// ---- guild spells ------------------------------------------------------------------------------

class GuildSpells : public DispatchTest {
  protected:
    void SetUp() override {
        DispatchTest::SetUp();
        auto& tables = vx::Tables();
        // Spells 0 and 1 count, though the table has three rows. Spell 2 lies in memory but beyond
        // SpellCount, so a check against the table's size would wrongly let it through.
        tables.spells.SpellCount = 2;
        tables.spells.SpellTable.assign(3, vx::SpellTableEntry{});
        vx::RulesData().GuildTable.assign(16, vx::GuildRecord{});
        vx::RulesData().GuildTable[3].Name = "Mage";
        // Negative values mark a spell as not yet open to the guild. Teaching it turns -4 into 4
        // and -7 into 7.
        tables.spells.SpellTable[1].SetGuildLevel(3, -4);
        tables.spells.SpellTable[1].SetGuildValue(3, -7);
    }
    static const vx::SpellTableEntry& Spell(int row) {
        return vx::Tables().spells.SpellTable[static_cast<std::size_t>(row)];
    }
};

TEST_F(GuildSpells, TaughtSpellIsOpenedForTheGuildAndAnnounced) {
    // Sub-code 1 carries the spell and then the guild. The guild's name for the announcement comes
    // from GuildTable.
    Dispatch(Payload(41, {"1", "1", "3"}));
    EXPECT_EQ(Spell(1).GuildLevel(3), 4);
    EXPECT_EQ(Spell(1).GuildValue(3), 7);
    EXPECT_EQ(log_.Texts(),
              (std::vector<std::string>{"*** Somebody just taught the Mage's guild a new spell! ***"}));
    // The classes have to be loaded before they are shown, so the order of the calls matters.
    EXPECT_EQ(screens_.calls, (std::vector<std::string>{"load spell classes 0", "show spell classes 0"}));
}

struct GuildSpellCase {
    std::string name;
    std::vector<MessageField> fields;
};
class GuildSpellRefusals : public GuildSpells, public testing::WithParamInterface<GuildSpellCase> {};

TEST_P(GuildSpellRefusals, ChangeNoSpell) {
    EXPECT_EQ(Dispatch(Payload(41, GetParam().fields)), vx::DispatchResult::Refused);
    EXPECT_EQ(Spell(1).GuildLevel(3), -4);
    // The two table cases begin with a good triple that would set level 5 for spell 0 and guild 0.
    // It must still be 0, which proves that the whole table is checked before the first change.
    EXPECT_EQ(Spell(0).GuildLevel(0), 0);
    EXPECT_TRUE(log_.lines.empty());
}

// Guild 16 is one past the 16 guilds, numbered 0 to 15. A table is a run of triples of spell,
// guild and level: in one case the second triple ends after its first value, in the other it names
// guild 20.
INSTANTIATE_TEST_SUITE_P(Malformed, GuildSpellRefusals,
                         testing::ValuesIn(std::vector<GuildSpellCase>{
                             {"GuildSixteen", vx::TextFields({"1", "1", "16"})},
                             {"SpellOutsideTheTable", vx::TextFields({"1", "2", "3"})},
                             {"TableCutInsideAnEntry",
                              {MessageField::Text("0"), MessageField::Raw(Integers({0, 0, 5, 1}))}},
                             {"TableWithALaterBadGuild",
                              {MessageField::Text("0"), MessageField::Raw(Integers({0, 0, 5, 1, 20, 2}))}},
                         }),
                         vxtest::ParamName());

TEST_F(GuildSpells, WholeTableSetsLevelsAsSentAndNothingIsAnnounced) {
    // Two triples: spell 0, guild 2, level 5, and spell 1, guild 3, level -6. The level is stored
    // with its sign, but the guild value of the listed spell loses its own and goes from -7 to 7.
    Dispatch(Payload(41, {MessageField::Text("0"), MessageField::Raw(Integers({0, 2, 5, 1, 3, -6}))}));
    EXPECT_EQ(Spell(0).GuildLevel(2), 5);
    EXPECT_EQ(Spell(1).GuildLevel(3), -6);
    EXPECT_EQ(Spell(1).GuildValue(3), 7);
    // An empty table is valid and changes nothing. Neither table message may write to the log or
    // redraw the screens, unlike a single taught spell.
    Dispatch(Payload(41, {MessageField::Text("0"), MessageField::Text("")}));
    EXPECT_TRUE(log_.lines.empty());
    EXPECT_TRUE(screens_.calls.empty());
}

// ---- another player's changes ------------------------------------------------------------------

struct ChangeCase {
    std::string name;
    // A bar, then an item number and its value in turn: "|7|55|13|120" sets item 7 to 55 and item
    // 13 to 120.
    std::string list;
    bool refused;
    std::function<void(const vx::clsUserInfo&)> check;
};
class RemoteChanges : public DispatchTest, public testing::WithParamInterface<ChangeCase> {};

TEST_P(RemoteChanges, ApplyEveryItemOrNone) {
    vx::clsUserInfo user;
    user.Hits = 1;
    vx::GameUsersData().users["7"] = user;
    // Changes to other players are taken in only once the client is logged in, so this state has
    // to be set before the dispatch.
    vx::NetState().mpClientState = vx::kLoggedIn;
    const auto result = Dispatch(Payload(48, {"7", GetParam().list}));
    EXPECT_EQ(result == vx::DispatchResult::Refused, GetParam().refused);
    GetParam().check(vx::GameUser("7"));
}

// Items 21 to 29 are Special 0 to 8. By the same step 30 would be Special 9, yet it is Carried,
// and one case guards that exception. A truth is stored as -1 or 0, whether it came as a word or a
// number. An unknown item is skipped together with its value; otherwise the 5 after 34 would be
// read as an item. In the last two cases the good change to Hits is withheld because a later item
// is bad.
INSTANTIATE_TEST_SUITE_P(Lists, RemoteChanges,
                         testing::ValuesIn(std::vector<ChangeCase>{
                             {"HitsAndGroup", "|7|55|13|120", false,
                              [](const vx::clsUserInfo& u) {
                                  EXPECT_EQ(u.Hits, 55);
                                  EXPECT_EQ(u.Group(), 120);
                              }},
                             {"AutomapTruths", "|31|True|32|0|33|-1", false,
                              [](const vx::clsUserInfo& u) {
                                  EXPECT_EQ(u.Automap[0], -1);
                                  EXPECT_EQ(u.Automap[1], 0);
                                  EXPECT_EQ(u.Automap[2], -1);
                              }},
                             {"CarriedIsNotASpecial", "|30|999|21|4|29|8", false,
                              [](const vx::clsUserInfo& u) {
                                  EXPECT_EQ(u.Carried, 999);
                                  EXPECT_EQ(u.Special[0], 4);
                                  EXPECT_EQ(u.Special[8], 8);
                                  EXPECT_EQ(u.Special[9], 0);
                              }},
                             {"UnknownItemsSkipped", "|34|5|0|9|7|3", false,
                              [](const vx::clsUserInfo& u) { EXPECT_EQ(u.Hits, 3); }},
                             {"NamesAsSent", "|2|bj|3|Bjorn the Bold|4|10.0.0.1:5", false,
                              [](const vx::clsUserInfo& u) {
                                  EXPECT_EQ(u.Name, "bj");
                                  EXPECT_EQ(u.CharName, "Bjorn the Bold");
                                  EXPECT_EQ(u.Address, "10.0.0.1:5");
                              }},
                             {"LoneBar", "|", false, [](const vx::clsUserInfo& u) { EXPECT_EQ(u.Hits, 1); }},
                             {"Empty", "", false, [](const vx::clsUserInfo& u) { EXPECT_EQ(u.Hits, 1); }},
                             {"BadTruthChangesNothing", "|7|55|31|maybe", true,
                              [](const vx::clsUserInfo& u) { EXPECT_EQ(u.Hits, 1); }},
                             {"TooLargeChangesNothing", "|7|55|8|40000", true,
                              [](const vx::clsUserInfo& u) { EXPECT_EQ(u.Hits, 1); }},
                         }),
                         vxtest::ParamName());

TEST_F(DispatchTest, RemoteChangesWaitForTheLogInAndAKnownUser) {
    vx::GameUsersData().users["7"] = vx::clsUserInfo{};
    // Before the log-in is complete, the change is dropped silently. It is neither refused nor
    // kept for later.
    vx::NetState().mpClientState = vx::kLogInSent;
    Dispatch(Payload(48, {"7", "|7|55"}));
    EXPECT_EQ(vx::GameUser("7").Hits, 0);
    vx::NetState().mpClientState = vx::kLoggedIn;
    // A change for an unknown user does not create that user.
    Dispatch(Payload(48, {"8", "|7|55"}));
    EXPECT_EQ(vx::GameUser("7").Hits, 0);
    EXPECT_FALSE(vx::HasGameUser("8"));
    EXPECT_EQ(Dispatch(Payload(48, {"x", "|7|55"})), vx::DispatchResult::Refused);
    EXPECT_EQ(Dispatch(Payload(48, {"40000", "|7|55"})), vx::DispatchResult::Refused)
        << "an id beyond 16 bits";
    EXPECT_EQ(Dispatch(Payload(48, {"7"})), vx::DispatchResult::Handled) << "an empty list ends at the id";
    EXPECT_EQ(vx::GameUser("7").Hits, 0);
}

} // namespace
