/*
 * Checks the way a payload travels: a check value and a separator are put before it, the result is
 * scrambled with a fixed seed, and an end mark closes the bytes; the receiving side undoes this in
 * reverse. Scrambling and unscrambling both work in place on the caller's text, and a failure must
 * leave that text as it was and yield one report. The tests share a fixture that resets the seed
 * and catches the reports, and those for damaged input build their units with the same scrambling
 * call. Turning arriving bytes into text is tested apart from this, with a carried byte as its
 * only state.
 */
#include "client/protocol/message_framing.hpp"

#include "client/data/sec_library.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/fixed_seed.hpp"
#include "client/protocol/server_link.hpp"
#include "tests/support/param_name.hpp"
#include "tests/support/service_fakes.hpp"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Gives two lower-case digits per byte without gaps, the form of the pinned strings below.
std::string Hex(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    // Two digits and the closing NUL; a byte is at most 255, so ff is the longest output.
    char two[3];
    for (const auto b : bytes) {
        std::snprintf(two, sizeof two, "%02x", b);
        out += two;
    }
    return out;
}

class Framing : public testing::Test {
  protected:
    // The seed is set through a free function and outlives a test, so each test starts by clearing
    // whatever an earlier one set.
    void SetUp() override { vx::SetFixedSeed(std::nullopt); }
    vxtest::RecordingErrorReporter reporter;
    // Has to follow the reporter: members are destroyed in reverse order, so the slot goes before
    // the object it refers to.
    vx::ScopedService<vx::ErrorReporter> reporterSlot{reporter};
};

// Pinned bytes: the check value, the scrambling and the end mark as every peer must send them
// with the default fixed seed. A change here breaks the server and the master server.
TEST_F(Framing, GoldenWireBytes) {
    // BanCheck has code 21, so the payload is 21~!:abc, 8 units. The 44 bytes before the mark are
    // 22 units: 11 of check text, 3 of separator and these 8.
    EXPECT_EQ(Hex(vx::WireBytes(vx::MessageCode::BanCheck, {vx::MessageField::Text("abc")})),
              "534d803f3f0e01df25925feda79786e578f1120075f16f436f3480b2ecb15c97736d7f0d7e1153c13d98d75c7c007c"
              "007c00");
    EXPECT_EQ(Hex(vx::WireBytes(u"")),
              "534d803f390e09df259250eda39789e57ef1140070f16f436f3480b27c007c007c00");
    // Three | characters of two bytes each. The mark is not scrambled, which is why both strings
    // above end in it unchanged.
    EXPECT_EQ(Hex(vx::EndMarkBytes()), "7c007c007c00");
}

struct RoundTripCase {
    std::string name;
    std::u16string payload;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in testing::Test a second
// time, next to the one from Framing.
class RoundTrip : public Framing, public testing::WithParamInterface<RoundTripCase> {};

TEST_P(RoundTrip, UnmanglesToThePayload) {
    std::u16string text = GetParam().payload;
    // ASSERT, since the length and tail checks below mean nothing on text that was not scrambled.
    ASSERT_TRUE(vx::MangleMessage(text));
    // Scrambled text keeps its length: the check text, the separator and the payload.
    const std::string check = std::to_string(vx::MessageCheckValue(GetParam().payload));
    EXPECT_EQ(text.size(), check.size() + 3 + GetParam().payload.size());
    // The tail must no longer read as the payload. For an empty payload the tail is empty too and
    // would equal it, so that case compares with "x" instead.
    EXPECT_NE(text.substr(check.size() + 3), GetParam().payload.empty() ? u"x" : GetParam().payload);
    ASSERT_TRUE(vx::UnMangleMessage(text));
    EXPECT_EQ(text, GetParam().payload);
    EXPECT_TRUE(reporter.reports.empty());
}

INSTANTIATE_TEST_SUITE_P(Payloads, RoundTrip,
                         testing::ValuesIn(std::vector<RoundTripCase>{
                             {"Empty", u""},
                             {"Code", u"8"},
                             {"NulUnits", std::u16string(u"1~!:a\0b\0", 8)},
                             {"LoneSurrogates", u"46~!:\xD800x\xDFFF"},
                             {"AllUnitValues",
                              [] {
                                  // Takes every seventh value from 0 to 65534, 9363 units in all,
                                  // surrogates among them.
                                  std::u16string all;
                                  // The counter is wider than char16_t on purpose: a 16-bit one
                                  // would wrap after 65534 to 5 and the loop would not end.
                                  for (unsigned u = 0; u < 0x10000; u += 7)
                                      all.push_back(static_cast<char16_t>(u));
                                  return all;
                              }()},
                             {"SeparatorsOnly", u"~!:~!:~!:"},
                         }),
                         vxtest::ParamName());

TEST_F(Framing, NegativeCheckValuesTravelWithTheirSign) {
    // The first of a few payloads whose check value is negative.
    std::u16string payload;
    // Candidates vary in one letter and a tail of x: i = 27 gives 5~!:Bx. The loop stops at the
    // first hit.
    for (int i = 0; i < 1000 && payload.empty(); ++i) {
        std::u16string candidate = u"5~!:" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) +
                                   std::u16string(static_cast<std::size_t>(i / 26), u'x');
        if (vx::MessageCheckValue(candidate) < 0) payload = candidate;
    }
    ASSERT_FALSE(payload.empty()) << "no negative check value among the candidates";
    std::u16string text = payload;
    ASSERT_TRUE(vx::MangleMessage(text));
    std::u16string plain = text;
    // The same call that scrambles also restores the text when given the same seed. It works on a
    // copy, because UnMangleMessage below still needs the scrambled one.
    vx::SecMangleString(std::span<char16_t>(plain.data(), plain.size()), vx::FixedSeed());
    EXPECT_EQ(plain.front(), u'-');
    ASSERT_TRUE(vx::UnMangleMessage(text));
    EXPECT_EQ(text, payload);
}

// A framed text written as it is before scrambling, to build damaged units.
std::u16string Scrambled(std::u16string plain) {
    // Adds no check value or separator, so a test decides freely what stands before the payload.
    vx::SecMangleString(std::span<char16_t>(plain.data(), plain.size()), vx::FixedSeed());
    return plain;
}

struct RefusalCase {
    std::string name;
    // A function, so the unit is scrambled while the test runs, after SetUp has reset the seed,
    // and not when the table is built.
    std::function<std::u16string()> unit;
    std::string switchOff; // the line the reporter gets
    std::string switchOn;  // the line the debug log gets ("" = it goes to the reporter then too)
};

class Refusals : public Framing, public testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusals, ReportTheirLineAndLeaveTheText) {
    const RefusalCase& c = GetParam();
    // Runs the same unit without and with a debug log, and the line must go to exactly one of the
    // two places.
    for (const bool debug : {false, true}) {
        SCOPED_TRACE(debug ? "debug log" : "reporter");
        // The reporter lasts for both passes, so lines from the first would otherwise count in the
        // second.
        reporter.reports.clear();
        std::vector<std::string> logged;
        const std::u16string unit = c.unit();
        std::u16string text = unit;
        // Left empty when debug is off, which is how the callee learns that there is no log.
        vx::FramingDebugLog log;
        if (debug) log = [&](const std::string& line) { logged.push_back(line); };
        EXPECT_FALSE(vx::UnMangleMessage(text, log));
        EXPECT_EQ(text, unit);
        if (debug && !c.switchOn.empty()) {
            EXPECT_EQ(logged, std::vector<std::string>{c.switchOn});
            EXPECT_TRUE(reporter.reports.empty());
        } else {
            EXPECT_EQ(reporter.reports, std::vector<std::string>{c.switchOff});
            EXPECT_TRUE(logged.empty());
        }
    }
}

// Builds the expected line from the computed check value, the received one and the payload's
// length, so for "secret" it ends in ,12345) --|payload(6).
std::string Mismatch(const char* head, std::u16string_view payload, std::int32_t received) {
    return std::string(head) + "  (" + std::to_string(vx::MessageCheckValue(payload)) + "," +
           std::to_string(received) + ") --|payload(" + std::to_string(payload.size()) + ")";
}

// The rows follow the order of the checks: no separator, a check text that is no 32-bit number,
// then a number that does not match. 99999999999 is past 2147483647 and gives an overflow, not a
// mismatch. An empty second line marks errors that reach the reporter in both modes.
INSTANTIATE_TEST_SUITE_P(
    Units, Refusals,
    testing::ValuesIn(std::vector<RefusalCase>{
        {"NoSeparator", [] { return Scrambled(u"secret"); }, "R ERROR NO DELIM: (6 units)",
         "R ERROR NO DELIM: (6 units)"},
        {"EmptyUnit", [] { return std::u16string(); }, "R ERROR NO DELIM: (0 units)",
         "R ERROR NO DELIM: (0 units)"},
        {"EmptyCheckText", [] { return Scrambled(u"~!:secret"); },
         "Error 'Type mismatch' occurred in (VEXMOR)modClientServer:UnMangleMessage!", ""},
        {"CheckTextNoNumber", [] { return Scrambled(u"12a~!:secret"); },
         "Error 'Type mismatch' occurred in (VEXMOR)modClientServer:UnMangleMessage!", ""},
        {"CheckTextPast32Bits", [] { return Scrambled(u"99999999999~!:secret"); },
         "Error 'Overflow' occurred in (VEXMOR)modClientServer:UnMangleMessage!", ""},
        {"WrongCheckValue", [] { return Scrambled(u"12345~!:secret"); },
         Mismatch("R Message ERROR:", u"secret", 12345), Mismatch("R ERROR:", u"secret", 12345)},
    }),
    vxtest::ParamName());

TEST_F(Framing, AChangedUnitFailsItsCheck) {
    for (std::size_t at = 0; at < 6; ++at) {
        std::u16string unit = u"21~!:1";
        ASSERT_TRUE(vx::MangleMessage(unit));
        // Flips the lowest bit of one unit, counted from the end. The payload has 6 units, so at
        // runs over exactly those and leaves the check text and separator alone.
        unit[unit.size() - 1 - at] ^= 1;
        const std::u16string sent = unit;
        reporter.reports.clear();
        EXPECT_FALSE(vx::UnMangleMessage(unit)) << at;
        EXPECT_EQ(unit, sent);
        EXPECT_EQ(reporter.reports.size(), 1u);
    }
}

TEST_F(Framing, AFailingLibraryIsReportedAndLeavesTheText) {
    vx::SetSecLibraryFile("/nonexistent/libVexmorSec.so");
    std::u16string text = u"21~!:x";
    EXPECT_FALSE(vx::MangleMessage(text));
    EXPECT_EQ(text, u"21~!:x");
    EXPECT_FALSE(vx::UnMangleMessage(text));
    EXPECT_EQ(text, u"21~!:x");
    // The path also outlives the test. It is set again before the ASSERT, which would leave the
    // function on failure and pass the bad path on to later tests.
    vx::SetSecLibraryFile("");
    ASSERT_EQ(reporter.reports.size(), 2u);
    EXPECT_NE(reporter.reports[0].find(")modClientServer:MangleMessage!"), std::string::npos);
    EXPECT_NE(reporter.reports[1].find(")modClientServer:UnMangleMessage!"), std::string::npos);
}

TEST_F(Framing, TheWireUnitIsTheMangledPayloadAndTheMark) {
    const std::u16string payload = vx::ServerMessageText(1, vx::TextFields({"name", "id", "pw", ""}));
    const std::vector<std::uint8_t> bytes = vx::WireBytes(payload);
    // Keeps end() - 6 below within the buffer.
    ASSERT_GE(bytes.size(), 6u);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.end() - 6, bytes.end()), vx::EndMarkBytes());
    std::u16string unit = vx::BytesToUnits(std::vector<std::uint8_t>(bytes.begin(), bytes.end() - 6));
    ASSERT_TRUE(vx::UnMangleMessage(unit));
    EXPECT_EQ(unit, payload);
    // The log-in's empty fourth field still ends with its separator.
    EXPECT_EQ(unit, u"1~!:name~!:id~!:pw~!:");
}

// The bytes of a connection arrive in chunks of any length: whole characters only, an odd
// byte kept for the next chunk.
struct ChunkCase {
    std::string name;
    std::vector<std::vector<std::uint8_t>> chunks;
    // One text per chunk, even when a chunk completes no character and gives an empty one.
    std::vector<std::u16string> texts;
};
// The low byte comes first: 0x3A, 0x26 is U+263A. In the second row the B waits without its high
// byte until the next chunk brings the 0.
const ChunkCase kChunks[] = {
    {"EightBytesFourCharacters", {{'H', 0, 'i', 0, '~', 0, 0x3A, 0x26}}, {u"Hi~\u263A"}},
    {"OddByteCarriedOver", {{'A', 0, 'B'}, {0, 'C', 0}}, {u"A", u"BC"}},
    {"SingleByte", {{'Z'}, {0}}, {u"", u"Z"}},
    {"Empty", {{}}, {u""}},
};
class Chunks : public testing::TestWithParam<ChunkCase> {};
TEST_P(Chunks, DecodeWholeCharacters) {
    // Lives outside the loop, because it hands the odd byte from one call to the next.
    std::optional<std::uint8_t> carry;
    std::vector<std::u16string> texts;
    for (const auto& chunk : GetParam().chunks)
        texts.push_back(vx::DecodeChunk(chunk, carry));
    EXPECT_EQ(texts, GetParam().texts);
    // Each row's bytes add up to an even number, so nothing may be left waiting.
    EXPECT_FALSE(carry.has_value());
}
INSTANTIATE_TEST_SUITE_P(Bytes, Chunks, testing::ValuesIn(kChunks), vxtest::ParamName());

} // namespace
