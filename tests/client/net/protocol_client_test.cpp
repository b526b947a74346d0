// The loopback protocol client, written from the protocol document alone, against the
// client's own framing, reader and server description: the same bytes both ways.
#include "tests/support/protocol_client/protocol_client.hpp"

#include "client/foundation/fixed_seed.hpp"
#include "client/net/server_info.hpp"
#include "client/protocol/message_framing.hpp"
#include "client/protocol/message_reader.hpp"
#include "tests/support/param_name.hpp"
#include "tests/support/service_fakes.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Clearing the fixed seed in SetUp removes whatever an earlier test may have set, so the program's
// framing and the protocol client's default seed can be compared byte for byte.
class ProtocolClientFraming : public testing::Test {
  protected:
    void SetUp() override { vx::SetFixedSeed(std::nullopt); }
    vxtest::RecordingErrorReporter reporter;
    // Must stay below reporter: members are destroyed in reverse order, so the slot, which was
    // given the reporter by reference, goes first.
    vx::ScopedService<vx::ErrorReporter> reporterSlot{reporter};
};

TEST_F(ProtocolClientFraming, TheDocumentedSeedIsTheProgramsDefault) {
    EXPECT_EQ(vxproto::kDefaultSeed, vx::kDefaultFixedSeed);
}

struct PayloadCase {
    std::string name;
    std::u16string payload;
};

// WithParamInterface only adds GetParam to the fixture above; TestWithParam would bring in a
// second testing::Test base.
class SameBytes : public ProtocolClientFraming, public testing::WithParamInterface<PayloadCase> {};

TEST_P(SameBytes, BothWays) {
    const std::u16string& payload = GetParam().payload;
    const std::vector<std::uint8_t> wire = vx::WireBytes(payload);
    // Comparing the bytes matters as well as the round trips below, since a side that both wrote
    // and read a wrong format would still agree with itself.
    EXPECT_EQ(vxproto::Frame(payload), wire);

    // What the protocol client sends, the program's reader takes, and the other way round.
    vxproto::UnitCutter cutter;
    cutter.Add(wire);
    const auto unit = cutter.Next();
    ASSERT_TRUE(unit);
    // The cutter got the unit with its end mark and hands it back without the mark. Zero bytes
    // left shows that the mark was consumed too and can't leak into the next unit.
    EXPECT_EQ(cutter.Buffered(), 0u);
    EXPECT_EQ(vxproto::Unframe(*unit), payload);
    std::u16string text = vx::BytesToUnits(*unit);
    ASSERT_TRUE(vx::UnMangleMessage(text));
    EXPECT_EQ(text, payload);

    // The split rule.
    std::vector<std::u16string> theirs;
    // The fields are copied into owned strings so that the two results have the same type and
    // compare as whole vectors, including how many empty fields each side yields.
    for (auto field : vx::SplitMessage(payload))
        theirs.emplace_back(field);
    EXPECT_EQ(vxproto::Split(payload), theirs);
}

// NulAndSurrogates needs its explicit length of 10, or the string would stop at the NUL after four
// units. It also carries ||| as plain text, the same three characters as the end mark, and
// unpaired surrogates, all of which must survive framing and cutting.
INSTANTIATE_TEST_SUITE_P(Payloads, SameBytes,
                         testing::ValuesIn(std::vector<PayloadCase>{
                             {"Golden", u"21~!:abc"},
                             {"Empty", u""},
                             {"CodeOnly", u"8"},
                             {"TrailingSeparator", u"a~!:"},
                             {"TwoSeparators", u"a~!:~!:"},
                             {"LeadingSeparator", u"~!:a"},
                             {"EmptyInside", u"a~!:~!:b"},
                             {"NulAndSurrogates", std::u16string(u"5~!:\0\xD800|||\xDFFF", 10)},
                         }),
                         vxtest::ParamName());

TEST_F(ProtocolClientFraming, DamagedUnitsAreRefused) {
    std::vector<std::uint8_t> wire = vxproto::Frame(u"3~!:7");
    // Unframe takes a unit without its end mark, which is three 16-bit units, so six bytes come
    // off.
    wire.resize(wire.size() - 6);
    std::vector<std::uint8_t> flipped = wire;
    // Units are little-endian, so the second byte from the end is the low byte of the last unit; a
    // single changed bit there has to be enough for a refusal.
    flipped[flipped.size() - 2] ^= 1;
    EXPECT_FALSE(vxproto::Unframe(flipped));
    std::vector<std::uint8_t> odd = wire;
    odd.pop_back();
    EXPECT_FALSE(vxproto::Unframe(odd));
    EXPECT_FALSE(vxproto::Unframe(wire, vxproto::kDefaultSeed + 1));
    // Accepting the untouched unit last proves that the three refusals came from the changed bit,
    // the odd byte count and the wrong seed, and not from the unit itself.
    EXPECT_EQ(vxproto::Unframe(wire), u"3~!:7");
}

TEST_F(ProtocolClientFraming, TheMarkCountsOnlyAtEvenOffsets) {
    // Units 0x7C00 0x7C00 0x7C00 0x??7C hold the mark's bytes from byte 1: data, not a mark.
    const std::vector<std::uint8_t> straddling = {0x41, 0x7C, 0x00, 0x7C, 0x00, 0x7C, 0x00, 0x42};
    vxproto::UnitCutter cutter;
    cutter.Add(straddling);
    EXPECT_FALSE(cutter.Next());
    // Now a real mark follows at offset 8, which is even, so the first eight bytes come out as one
    // unit. A search at every byte would have matched at offset 1 and cut after the single byte
    // 0x41.
    cutter.Add(std::vector<std::uint8_t>{0x7C, 0x00, 0x7C, 0x00, 0x7C, 0x00});
    const auto unit = cutter.Next();
    ASSERT_TRUE(unit);
    EXPECT_EQ(*unit, straddling);
    EXPECT_FALSE(cutter.Next());
}

TEST_F(ProtocolClientFraming, ServerInfoDecodesTheProgramsImage) {
    vx::ServerInfo info;
    info.NumUsers = 3;
    info.MaxPlayers = 16;
    vx::AssignFixed(info.ServerName, "Loopback", 64);
    vx::AssignFixed(info.Port, "26000", 5);
    vx::AssignFixed(info.ServerPassword, "********", 32);
    const auto decoded = vxproto::DecodeServerInfo(vx::ServerInfoWireImage(info));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->numUsers, 3);
    EXPECT_EQ(decoded->maxPlayers, 16);
    EXPECT_EQ(vxproto::Trimmed(decoded->serverName), "Loopback");
    EXPECT_EQ(vxproto::Trimmed(decoded->port), "26000");
    EXPECT_EQ(vxproto::Trimmed(decoded->serverPassword), "********");
    // The address was never assigned, and the decoder still returns its full width of 128 zero
    // units; shortening is left to Trimmed, which the checks above call themselves.
    EXPECT_EQ(decoded->address, std::u16string(128, u'\0'));
    EXPECT_FALSE(vxproto::DecodeServerInfo(std::vector<std::uint8_t>(873)));
}

// The support library stays a peer built from the document: no include of the programs.
TEST(ProtocolClientSources, IncludeNothingOfTheClientOrServer) {
    const std::filesystem::path folder =
        std::filesystem::path(VEXMOR_SOURCE_DIR) / "tests/support/protocol_client";
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path());
        ++files;
        for (std::string line; std::getline(in, line);)
            if (line.rfind("#include", 0) == 0) {
                // The rfind above, bounded to position 0, matches only lines that begin with the
                // directive, so a path mentioned in a comment doesn't count.
                EXPECT_TRUE(line.find("\"client/") == std::string::npos &&
                            line.find("\"server/") == std::string::npos)
                    << entry.path().filename() << ": " << line;
            }
    }
    // Without this floor, a folder emptied by a move would pass with nothing checked.
    EXPECT_GE(files, 4u);
}

class Loopback : public testing::TestWithParam<std::string> {};

TEST_P(Loopback, MessagesCrossInOrderAndTheCloseIsSeen) {
    vxproto::Listener listener(GetParam());
    // A machine may lack one address family, commonly IPv6; that skips the case instead of failing
    // it.
    if (!listener.Listening()) GTEST_SKIP() << "no " << GetParam() << " on this machine";
    vxproto::ProtocolClient client;
    ASSERT_TRUE(client.Connect(GetParam(), listener.Port()));
    // One thread can connect first and accept afterwards, because the system completes the
    // connection while it waits in the listening socket's queue.
    auto peer = listener.Accept(vxproto::Millis(5000));
    ASSERT_TRUE(peer);

    ASSERT_TRUE(client.SendFields({u"45"}));
    ASSERT_TRUE(client.SendFields({u"4", u"0", u"2", u"hello"}));
    const auto first = peer->Read();
    const auto second = peer->Read();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->Code(), 45);
    EXPECT_EQ(second->Code(), 4);
    // The code itself is field 0, so in 4, 0, 2, hello the text has index 3.
    EXPECT_EQ(second->Text(3), "hello");

    // A damaged unit is counted and skipped; the next one still arrives.
    std::vector<std::uint8_t> damaged = vxproto::Frame(u"3");
    // Only the first byte changes. The end mark behind it stays intact, so the reader can still
    // find where the damaged unit ends and the next begins.
    damaged[0] ^= 0x55;
    ASSERT_TRUE(peer->SendBytes(damaged));
    ASSERT_TRUE(peer->SendFields({u"3", u"1"}));
    const auto count = client.Read();
    ASSERT_TRUE(count);
    EXPECT_EQ(count->Text(1), "1");
    EXPECT_EQ(client.Refused(), 1u);

    // Nothing more comes within a short deadline, then the close is seen.
    EXPECT_FALSE(client.Read(vxproto::Millis(20)));
    peer->Close();
    EXPECT_TRUE(client.WaitClosed());
    EXPECT_FALSE(client.Read(vxproto::Millis(20)));
}

// Test names may hold only letters, digits and underscores, so the addresses can't serve as names
// themselves.
INSTANTIATE_TEST_SUITE_P(Addresses, Loopback, testing::Values("127.0.0.1", "::1"),
                         [](const auto& value) { return value.param == "::1" ? "Ipv6" : "Ipv4"; });

} // namespace
