// The server's form of the news writer: the party text from the connected users of the
// reporter's group, the reporter's user name, a reporter that cannot be found, and the bytes
// of a first entry.
#include "tests/server/services/record_services_fixture.hpp"

#include "client/records/plain_record_files.hpp"
#include "client/records/records_service.hpp"
#include "client/records/story_news.hpp"
#include "tests/support/param_name.hpp"

#include <gtest/gtest.h>

namespace server_news_test {

using Bytes = std::vector<std::uint8_t>;

// Tests the news writer by calling it directly with a text and, where needed, the connection
// number of a reporter. The writer expands ++ to the reporter's party and ** to the reporter's
// user name, hands the expanded text back through its argument, and adds the entry to the news
// file and its position to the index. The tests therefore compare both the changed string and the
// files, first for the wording, then for refusals, and last for the exact bytes and the entry
// limit.
struct PartyCase {
    std::string name;
    std::vector<std::int16_t> groups; // connections 1, 2, ... stand in these groups
    std::string text;
    std::string written;
};

class PartyPhrases : public vxtest::RecordServicesTest, public testing::WithParamInterface<PartyCase> {};

TEST_P(PartyPhrases, NameTheReportersGroupInConnectionOrder) {
    const PartyCase& c = GetParam();
    const char* names[] = {"ann", "bob", "cyd", "dee"};
    // Connection numbers start at 1, so the first group belongs to the reporter. There are four
    // names, which limits a case to four groups.
    for (std::size_t i = 0; i < c.groups.size(); ++i)
        Player(static_cast<int>(i + 1), names[i], c.groups[i]);
    // The writer changes its argument, and the case itself is const.
    std::string text = c.text;
    ASSERT_TRUE(vx::qvWriteNewsEntry(text, 1));
    EXPECT_EQ(text, c.written);
    const auto news = vx::ReadNewsFile(vx::ReadPlainRecordFile(SystemFile(vx::kServerNewsFile).string()));
    ASSERT_EQ(news.size(), 1u);
    EXPECT_EQ(news[0].Text, c.written);
    EXPECT_TRUE(reports.reports.empty());
}

// A lone member is named without "the party of", and a comma stands before "and" even for two.
// With groups 4, 9, 4, 4, connection 2 is left out although it lies between members.
INSTANTIATE_TEST_SUITE_P(
    ServerNews, PartyPhrases,
    testing::Values(
        PartyCase{"NoMarkers", {4}, "The gates opened.", "The gates opened."},
        PartyCase{"Alone", {4, 5}, "++ won.", "\"ann's hero\" (ann) won."},
        PartyCase{
            "Two", {4, 4}, "++ won.", "the party of \"ann's hero\" (ann), and \"bob's hero\" (bob) won."},
        PartyCase{"MembersApart",
                  {4, 9, 4, 4},
                  "++!",
                  "the party of \"ann's hero\" (ann), \"cyd's hero\" (cyd), and \"dee's hero\" (dee)!"},
        PartyCase{"EveryMarkerTheSame", {4}, "++ and ++", "\"ann's hero\" (ann) and \"ann's hero\" (ann)"},
        PartyCase{"TheUserName", {4}, "** won.", "\"ann\" won."}),
    vxtest::ParamName{});

class ServerNews : public vxtest::RecordServicesTest {
  protected:
    bool Exists(const char* name) const { return std::filesystem::exists(SystemFile(name)); }
};

// Both an unconnected reporter, 7, and no reporter at all are refused while ann is connected. Two
// markers with two calls each make the four reports. A text without markers needs no reporter and
// is written.
TEST_F(ServerNews, AMarkerNeedsAReporterWhileAnybodyIsConnected) {
    Player(1, "ann", 4);
    for (const char* marked : {"++ won.", "** won."}) {
        std::string text = marked;
        EXPECT_FALSE(vx::qvWriteNewsEntry(text, 7)) << marked;
        EXPECT_FALSE(vx::qvWriteNewsEntry(text)) << marked;
    }
    EXPECT_FALSE(Exists(vx::kServerNewsFile));
    ASSERT_EQ(reports.reports.size(), 4u);
    EXPECT_NE(reports.reports[0].find("The news reporter is not connected"), std::string::npos);
    std::string plain = "Nobody in it.";
    EXPECT_TRUE(vx::qvWriteNewsEntry(plain));
}

// With no users the party marker becomes an empty text, leaving the space after it, while the user
// name marker is still refused.
TEST_F(ServerNews, WithNobodyConnectedThePartyIsNobody) {
    std::string text = "++ came.";
    ASSERT_TRUE(vx::qvWriteNewsEntry(text));
    EXPECT_EQ(text, " came.");
    std::string named = "** came.";
    EXPECT_FALSE(vx::qvWriteNewsEntry(named));
}

// The battle end's news reaches the writer through the records' link with its reporter: the
// party of the player who made the last kill is named.
TEST_F(ServerNews, AReportedEntryThroughTheRecordsLinkNamesTheReportersParty) {
    Player(1, "ann", 4);
    vx::RecordsService records;
    records.WriteReportedNewsEntry("++ cleared the den.", 1);
    const auto news = vx::ReadNewsFile(vx::ReadPlainRecordFile(SystemFile(vx::kServerNewsFile).string()));
    ASSERT_EQ(news.size(), 1u);
    EXPECT_EQ(news[0].Text, "\"ann's hero\" (ann) cleared the den.");
}

// Inserted names are not searched for markers. Otherwise the ** inside a**b would be replaced
// again and spoil the entry.
TEST_F(ServerNews, ANameHoldingMarkersIsNotExpandedAgain) {
    Player(1, "a**b", 4);
    std::string text = "** and ++";
    ASSERT_TRUE(vx::qvWriteNewsEntry(text, 1));
    EXPECT_EQ(text, "\"a**b\" and \"a**b's hero\" (a**b)");
}

TEST_F(ServerNews, TheFirstEntryFollowsTheCountAndTheIndexPointsAtIt) {
    std::string text = "Hi";
    ASSERT_TRUE(vx::qvWriteNewsEntry(text));
    const std::int32_t today = vx::TodayDayNumber();
    // The layout is a two-byte count, then for each entry a four-byte day number, a two-byte text
    // length and the text, all low byte first.
    const Bytes news = {1,
                        0,
                        static_cast<std::uint8_t>(today & 0xFF),
                        static_cast<std::uint8_t>((today >> 8) & 0xFF),
                        static_cast<std::uint8_t>((today >> 16) & 0xFF),
                        static_cast<std::uint8_t>((today >> 24) & 0xFF),
                        2,
                        0,
                        'H',
                        'i'};
    EXPECT_EQ(vx::ReadPlainRecordFile(SystemFile(vx::kServerNewsFile).string()), news);
    // The index holds its own count and four-byte positions counted from 1, so the entry right
    // after the two count bytes is at 3.
    EXPECT_EQ(vx::ReadPlainRecordFile(SystemFile(vx::kServerNewsIndexFile).string()),
              (Bytes{1, 0, 3, 0, 0, 0}));
    std::string second = "Again";
    ASSERT_TRUE(vx::qvWriteNewsEntry(second));
    // The first entry takes 4 + 2 + 2 = 8 bytes, which puts the second at 3 + 8 = 11.
    EXPECT_EQ(vx::ReadNewsIndex(vx::ReadPlainRecordFile(SystemFile(vx::kServerNewsIndexFile).string())),
              (std::vector<std::int32_t>{3, 11}));
}

TEST_F(ServerNews, AFullNewsRefusesOneMoreEntryAndKeepsItsFiles) {
    // The Integer count at its top: every entry an empty text of today, the index pointing at each.
    constexpr std::int32_t kFull = 32767;
    // Low byte first, these two bytes are 32767, the highest count a signed 16-bit number can
    // hold.
    Bytes news = {0xFF, 0x7F};
    Bytes index(4 * static_cast<std::size_t>(kFull) + 2, 0);
    index[0] = 0xFF;
    index[1] = 0x7F;
    for (std::int32_t n = 1; n <= kFull; ++n) {
        // Taken before the entry is appended. Positions count from 1, so the first is 2 + 1 = 3
        // and each later one is 6 higher.
        const std::int32_t position = static_cast<std::int32_t>(news.size()) + 1;
        // Writes the position low byte first into slot n, which starts at offset 4n - 2: offset 2
        // for the first entry, right after the count.
        for (int b = 0; b < 4; ++b)
            index[4 * static_cast<std::size_t>(n) - 2 + static_cast<std::size_t>(b)] =
                static_cast<std::uint8_t>((position >> (8 * b)) & 0xFF);
        news.insert(news.end(), {0, 0, 0, 0, 0, 0});
    }
    vx::ReplacePlainRecordFile(SystemFile(vx::kServerNewsFile).string(), news);
    vx::ReplacePlainRecordFile(SystemFile(vx::kServerNewsIndexFile).string(), index);
    // Checks the prepared index itself before it is relied on: the last position is 3 + 6 * 32766
    // = 196599.
    ASSERT_EQ(vx::ReadNewsIndex(index).back(), 3 + 6 * (kFull - 1))
        << "positions past 16 bits are read whole";

    std::string text = "One too many.";
    // A further entry would need the count 32768. The refusal is reported once, and both files
    // must stay the same byte for byte.
    EXPECT_FALSE(vx::qvWriteNewsEntry(text));
    EXPECT_EQ(reports.reports.size(), 1u);
    EXPECT_EQ(vx::ReadPlainRecordFile(SystemFile(vx::kServerNewsFile).string()), news);
    EXPECT_EQ(vx::ReadPlainRecordFile(SystemFile(vx::kServerNewsIndexFile).string()), index);
}

} // namespace server_news_test
