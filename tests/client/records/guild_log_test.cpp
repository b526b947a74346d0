/*
 * Checks where one guild log entry ends up: appended to the log file under a leading count, or
 * sent as a message when the party is an internet one. A test plants a file or leaves it out,
 * calls the writer, then compares the raw bytes or parses them back with ReadGuildLogFile. Dates
 * come from the fixture's clock, and errors collect in reports_, so a refused write is checked by
 * its single report together with the unchanged bytes.
 */
#include "client/records/guild_log.hpp"
#include "tests/client/records/records_fixture.hpp"
#include "tests/support/param_name.hpp"

#include <gmock/gmock.h>

namespace {

using testing::HasSubstr;
using vxtest::ByteBuilder;
using vxtest::Bytes;

class GuildLogTest : public vxtest::RecordsFixture {
  protected:
    static constexpr std::int32_t kToday = 45000; // the fixture's clock
};

TEST_F(GuildLogTest, AMissingFileGetsTheCountAndTheFirstEntry) {
    vx::qvcharWriteGuildLogEntry(0, 3, "Ayla joined");
    EXPECT_EQ(ReadPlain(vx::kGuildLogFile), ByteBuilder{}.I(1).I(3).L(kToday).Counted("Ayla joined").bytes);
    EXPECT_TRUE(reports_.empty());
}

TEST_F(GuildLogTest, AnEmptyFileIsStartedLikeAMissingOne) {
    WritePlain(vx::kGuildLogFile, {});
    // An empty text still takes its length field, here the closing 0, with no bytes after it.
    vx::qvcharWriteGuildLogEntry(0, 1, "");
    EXPECT_EQ(ReadPlain(vx::kGuildLogFile), ByteBuilder{}.I(1).I(1).L(kToday).I(0).bytes);
}

TEST_F(GuildLogTest, EntriesFollowInWritingOrder) {
    vx::qvcharWriteGuildLogEntry(0, 2, "first");
    // 86400 seconds is one full day, so the second entry must carry 45001.
    vb::AdvanceClock(86400.0);
    vx::qvcharWriteGuildLogEntry(0, 5, "second");
    const auto entries = vx::ReadGuildLogFile(ReadPlain(vx::kGuildLogFile));
    EXPECT_EQ(entries, (std::vector<vx::GuildLogFileEntry>{{2, kToday, "first"}, {5, kToday + 1, "second"}}));
}

TEST_F(GuildLogTest, TheFileGoesBackAsItWasRead) {
    const std::vector<vx::GuildLogFileEntry> entries{{1, 7, "a"}, {2, 8, ""}};
    EXPECT_EQ(vx::ReadGuildLogFile(vx::GuildLogFileBytes(entries)), entries);
}

// 32767 is the largest value of a signed 16-bit count, so one more entry cannot be counted. The
// write must stop before it changes any byte.
TEST_F(GuildLogTest, AFullCountIsReportedAndTheFileKept) {
    std::vector<vx::GuildLogFileEntry> full(32767, vx::GuildLogFileEntry{1, 2, ""});
    const auto bytes = vx::GuildLogFileBytes(full);
    WritePlain(vx::kGuildLogFile, bytes);
    vx::qvcharWriteGuildLogEntry(0, 1, "one more");
    EXPECT_EQ(ReadPlain(vx::kGuildLogFile), bytes);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_EQ(reports_[0],
              "Error 'Overflow' in (" + vx::ProgramTitle() + ")modVEXMORRecords:qvcharWriteGuildLogEntry");
}

struct DamagedLog {
    std::string name;
    Bytes bytes;
    std::string message;
};

class DamagedLogs : public GuildLogTest, public testing::WithParamInterface<DamagedLog> {};

TEST_P(DamagedLogs, AreRefusedAndKept) {
    WritePlain(vx::kGuildLogFile, GetParam().bytes);
    vx::qvcharWriteGuildLogEntry(0, 1, "lost");
    EXPECT_EQ(ReadPlain(vx::kGuildLogFile), GetParam().bytes);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_THAT(reports_[0], HasSubstr(GetParam().message));
}
// The damage runs from a count of 3 over one entry, through a length of 50 over two bytes and
// three bytes left over, to a file too short for its count.
INSTANTIATE_TEST_SUITE_P(
    GuildLog, DamagedLogs,
    testing::Values(DamagedLog{"CountBeyondTheEntries", ByteBuilder{}.I(3).I(1).L(1).I(0).bytes,
                               "guild log entry count 3 out of range"},
                    DamagedLog{"TextBeyondTheFile", ByteBuilder{}.I(1).I(1).L(1).I(50).T("ab").bytes,
                               "entry 0"},
                    DamagedLog{"BytesAfterTheEntries", ByteBuilder{}.I(1).I(1).L(1).I(0).Zeros(3).bytes,
                               "3 bytes follow"},
                    DamagedLog{"OneByte", Bytes{1}, "count"}),
    vxtest::ParamName{});

TEST_F(GuildLogTest, AnInternetPartySendsTheEntryAndTouchesNoFile) {
    const Bytes before = ByteBuilder{}.I(1).I(1).L(1).I(0).bytes;
    WritePlain(vx::kGuildLogFile, before);
    users_.internetParty = true;
    // The name is padded to 30 characters, yet the message must carry it without the trailing
    // spaces.
    vx::Party().PartyCharacters[0].Name = "Ayla" + std::string(26, ' ');
    vx::records::WriteGuildLogEntry(0, 4, "Ayla became master");
    EXPECT_EQ(Sent(),
              (std::vector<std::vector<std::string>>{{"30", "40", "Ayla", "4", "Ayla became master", ""}}));
    EXPECT_EQ(ReadPlain(vx::kGuildLogFile), before);
}

// The connected flag by itself does not redirect the entry; the test above gets its message by
// setting internetParty.
TEST_F(GuildLogTest, AConnectionAloneStillWritesTheFile) {
    users_.connected = true;
    vx::qvcharWriteGuildLogEntry(0, 1, "local");
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(vx::ReadGuildLogFile(ReadPlain(vx::kGuildLogFile)).size(), 1u);
}

} // namespace
