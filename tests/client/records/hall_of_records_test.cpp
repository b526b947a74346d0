// The hall of records: categories compared as a table, the announcements, the connected
// forms and a hall that cannot be read.
#include "client/data/record_files.hpp"
#include "client/data/secured_io.hpp"
#include "client/protocol/server_link.hpp"
#include "client/records/hall_of_records.hpp"
#include "client/records/library_recording.hpp"
#include "client/rules/abilities.hpp"
#include "client/rules/worth.hpp"
#include "platform/vbrt/files.hpp"
#include "tests/client/records/records_fixture.hpp"
#include "tests/support/data_fakes.hpp"

#include <fstream>
#include <iterator>

namespace vxtest {
namespace {

// Currency counts ten-thousandths, so whole figures are multiplied by this and 455000 stands for
// 45.5.
constexpr vb::Currency kOne = 10000;

// Reads the raw stored bytes, past the record functions, so a comparison notices any rewrite. A
// file that cannot be opened gives an empty vector, not an error.
std::vector<char> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class HallOfRecords : public RecordsFixture {
  protected:
    // The base set-up runs first because the rest builds on its fakes. The recorder is installed
    // before any check so guild log entries land in records, and InGame is on because
    // announcements appear only during play. Three guild rows cover the indexes 0 to 2 that the
    // experience test uses.
    void SetUp() override {
        RecordsFixture::SetUp();
        PartyOfTwoWithTables();
        vx::InstallService<vx::WorldRecordsLink>(&records);
        ASSERT_EQ(vx::qvCreateHallFile(), 0);
        vx::Flags().InGame = true;
        vx::RulesData().GuildTable.assign(3, vx::GuildRecord{});
    }

    // Uses EXPECT because a gtest ASSERT cannot be used in a function that returns a value; after
    // a failed read the caller gets a default record.
    vx::HallRecord Entry(int category) {
        vx::HallRecord record;
        EXPECT_EQ(vx::qvhalReadEntry(category, record), 0);
        return record;
    }
    // Plants a standing record through the real writer. Date keeps its default, which lets a test
    // tell a planted record (0) from one set by a check (today). The holder is padded with spaces
    // to 30 characters, so tests compare only its first letters.
    void Set(int category, vb::Currency value, const std::string& holder) {
        vx::HallRecord record;
        record.Value = value;
        record.Holder = holder;
        record.Holder.resize(30, ' ');
        ASSERT_EQ(vx::qvhalWriteEntry(category, record), 0);
    }
    std::string HallPath() { return vx::sysGetFileName(vx::HallFileName()); }

    RecordingWorldRecords records;
};

struct CompareCase {
    const char* name;
    int category;
    vb::Currency record;
    vb::Currency value;
    bool broken;
};

// The fourth case sets 45.4 against 45.5: cut to whole numbers both would be 45 and the record
// would wrongly stand.
const std::vector<CompareCase> kCompareCases = {
    {"equal is no record", 0, 15 * kOne, 15 * kOne, false},
    {"one more is", 0, 15 * kOne, 16 * kOne, true},
    {"less is not", 5, 15 * kOne, 14 * kOne, false},
    {"a tenth more is, as Currency", 9, 454000, 455000, true},
    {"gold in the bank", 8, 5466 * kOne, 5467 * kOne, true},
};

TEST_F(HallOfRecords, AValueBreaksARecordOnlyWhenGreater) {
    for (const auto& c : kCompareCases) {
        SCOPED_TRACE(c.name);
        Set(c.category, c.record, "Old Tamsin");
        // The recorder lives through the whole loop, so without this an entry from an earlier case
        // would be counted again.
        records.guildLog.clear();
        vx::qvhalCheckRecord(c.category, 1, c.value);
        const auto stored = Entry(c.category);
        EXPECT_EQ(stored.Value, c.broken ? c.value : c.record);
        EXPECT_EQ(stored.Holder.substr(0, 3), c.broken ? "Bob" : "Old");
        EXPECT_EQ(stored.Date, c.broken ? Today() : 0);
        EXPECT_EQ(records.guildLog.size(), c.broken ? 1u : 0u);
    }
    EXPECT_TRUE(reports_.empty()) << reports_.front();
}

// In this category the value names a kind of creature, with 101 standing for index 0, 102 for 1
// and 103 for 2. Worth decides, not the number: 103 fails against 101 because both are worth the
// same, while 101 beats 999, which has no worth.
TEST_F(HallOfRecords, TheDeadliestCreatureIsComparedByWorth) {
    // These two conditions on the table data carry the cases below; if the worths changed, the
    // later expectations would prove nothing.
    ASSERT_EQ(vx::qvcharGetMonsterWorth(0), vx::qvcharGetMonsterWorth(2));
    ASSERT_GT(vx::qvcharGetMonsterWorth(1), vx::qvcharGetMonsterWorth(0));
    Set(6, 101 * kOne, "Old Tamsin");
    vx::qvhalCheckRecord(6, 0, 103 * kOne);
    EXPECT_EQ(Entry(6).Value, 101 * kOne) << "equal worth";
    vx::qvhalCheckRecord(6, 0, 102 * kOne);
    EXPECT_EQ(Entry(6).Value, 102 * kOne) << "worth more";
    EXPECT_EQ(Entry(6).Holder.substr(0, 4), "Ann ");
    Set(6, 999 * kOne, "Old Tamsin");
    vx::qvhalCheckRecord(6, 0, 101 * kOne);
    EXPECT_EQ(Entry(6).Value, 101 * kOne) << "an unknown kind is worth 0";
    ASSERT_FALSE(records.guildLog.empty());
    EXPECT_EQ(records.guildLog.back().text,
              "\"Ann\" set the record for most powerful creature defeated with a value of 101.");
}

// The value passed in is ignored for category 7 and the sum is worked out from the character.
// Guild 0 gives 1000, guild 1 is skipped at level 0, and the current guild 2 counts through
// Experience, 250, making 1250. With 240 the sum is 1240, which only equals the record.
TEST_F(HallOfRecords, ExperienceIsSummedOverTheGuildsJoined) {
    auto& ann = vx::Party().Member(0);
    ann.Guilds[0].Level = 3;
    ann.Guilds[0].GuildExperience = 1000 * kOne;
    ann.Guilds[1].GuildExperience = 5000 * kOne; // never joined
    ann.Guilds[2].Level = 1;
    ann.Guilds[2].GuildExperience = 7 * kOne; // the stored figure of the current guild is not read
    ann.CurrentGuild = 2;
    ann.Experience = 250 * kOne;
    Set(7, 1249 * kOne, "Old Tamsin");
    vx::qvhalCheckRecord(7, 0, 0);
    EXPECT_EQ(Entry(7).Value, 1250 * kOne);
    ann.Experience = 240 * kOne;
    Set(7, 1240 * kOne, "Old Tamsin");
    vx::qvhalCheckRecord(7, 0, 0);
    EXPECT_EQ(Entry(7).Holder.substr(0, 3), "Old") << "a sum not greater sets nothing";
}

// When the holder beats their own figure, value and date are still stored, but neither the message
// log nor the guild log gets a line.
TEST_F(HallOfRecords, AnOwnRecordIsRaisedSilently) {
    Set(0, 18 * kOne, "Ann");
    vx::qvhalCheckRecord(0, 0, 19 * kOne);
    EXPECT_EQ(Entry(0).Value, 19 * kOne);
    EXPECT_EQ(Entry(0).Date, Today());
    EXPECT_TRUE(log_.lines.empty());
    EXPECT_TRUE(records.guildLog.empty());
}

struct AnnounceCase {
    const char* name;
    int members;
    bool inGame;
    std::string line;
};

// Party size picks the wording and InGame decides whether a line is shown at all. The guild log
// entry is written in all three cases, under the character's current guild and with the value
// grouped as 1,234.
TEST_F(HallOfRecords, ARecordIsAnnouncedByPartySizeAndPlay) {
    const std::vector<AnnounceCase> cases = {
        {"a party", 2, true, "\"Ann\" just set the record for Strongest Character!"},
        {"alone", 1, true, "You have just set the record for Strongest Character!"},
        {"outside play", 2, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Resizing keeps member 0, so Ann stays the record setter even after the party has shrunk
        // to one.
        vx::Party().PartyCharacters.resize(static_cast<std::size_t>(c.members));
        vx::Flags().InGame = c.inGame;
        vx::Party().Member(0).CurrentGuild = 1;
        log_.lines.clear();
        records.guildLog.clear();
        Set(0, 14 * kOne, "Old Tamsin");
        vx::qvhalCheckRecord(0, 0, 1234 * kOne);
        ASSERT_EQ(log_.lines.size(), c.line.empty() ? 0u : 1u);
        if (!c.line.empty()) {
            EXPECT_EQ(log_.lines[0].text, c.line);
        }
        ASSERT_EQ(records.guildLog.size(), 1u);
        EXPECT_EQ(records.guildLog[0].guild, 1);
        EXPECT_EQ(records.guildLog[0].text,
                  "\"Ann\" set the record for Strongest Character with a value of 1,234.");
    }
}

// Exactly three messages for three checks means no record is fetched first: the client sends its
// figure without comparing it. Experience is still summed here, which is why 77 goes out although
// 0 was passed, and 455000 is sent as 45.5.
TEST_F(HallOfRecords, ConnectedACheckGoesToTheServerAndTheFileStaysUntouched) {
    auto& ann = vx::Party().Member(0);
    ann.Guilds[0].Level = 1;
    ann.Experience = 77 * kOne;
    users_.connected = true;
    const auto before = Bytes(HallPath());
    vx::qvhalCheckRecord(7, 0, 0);
    vx::qvhalCheckRecord(6, 0, 103 * kOne);
    vx::qvhalCheckRecord(9, 0, 455000);
    using F = vx::MessageField;
    ASSERT_EQ(server_.sent.size(), 3u);
    EXPECT_EQ(server_.sent[0], (std::vector<F>{F::Text("42"), F::Text("1"), F::Text("7"), F::Text("77")}));
    EXPECT_EQ(server_.sent[1], (std::vector<F>{F::Text("42"), F::Text("1"), F::Text("6"), F::Text("103")}));
    EXPECT_EQ(server_.sent[2], (std::vector<F>{F::Text("42"), F::Text("1"), F::Text("9"), F::Text("45.5")}));
    EXPECT_EQ(Bytes(HallPath()), before);
}

TEST_F(HallOfRecords, ConnectedAReadWaitsForTheAnswerOrFiveSeconds) {
    users_.connected = true;
    vx::HallRecord answer;
    answer.Value = 21 * kOne;
    answer.Holder = "Cid";
    // Stands in for the server: the reply arrives while the read is pumping the message queue.
    queue_.onPump = [&] {
        vx::RecordReplies().HallReplyRecord = answer;
        vx::RecordReplies().HallReplyCategory = 3;
    };
    vx::HallRecord record;
    EXPECT_EQ(vx::qvhalReadEntry(3, record), 0);
    EXPECT_EQ(record.Value, 21 * kOne);
    using F = vx::MessageField;
    EXPECT_EQ(server_.sent.back(), (std::vector<F>{F::Text("42"), F::Text("0"), F::Text("3")}));

    int turns = 0;
    // No reply comes now, and each pump moves the clock one second, so the wait ends after five
    // turns. The category 3 answer from the first read must not satisfy this one, and the caller's
    // record stays as it was.
    queue_.onPump = [&] {
        ++turns;
        vb::AdvanceClock(1);
    };
    vx::HallRecord untouched;
    untouched.Value = 5;
    EXPECT_EQ(vx::qvhalReadEntry(3, untouched), -1);
    EXPECT_EQ(untouched.Value, 5);
    EXPECT_EQ(turns, 5);
}

TEST_F(HallOfRecords, AHallThatCannotBeReadIsNeitherWrittenNorAnnouncedOn) {
    {
        // The inner block closes the stream, so all 600 bytes are on disk before the hall is read.
        std::ofstream out(HallPath(), std::ios::binary | std::ios::trunc);
        out << std::string(600, 'x');
    }
    const auto before = Bytes(HallPath());
    vx::HallRecord record;
    EXPECT_EQ(vx::qvhalReadEntry(0, record), -2);
    vx::qvhalCheckRecord(0, 0, 99 * kOne);
    EXPECT_EQ(Bytes(HallPath()), before);
    EXPECT_TRUE(log_.lines.empty());
    EXPECT_TRUE(records.guildLog.empty());
}

// This file goes through the secured writer and is merely too short, which gives -1 where the
// plain text above gives -2. The read and the write each add a report; category 12 is tried after
// they are counted, so it cannot disturb the total.
TEST_F(HallOfRecords, AShortHallIsRefusedWithAClearMessage) {
    ASSERT_EQ(vx::WriteSecuredFile(HallPath(), std::vector<std::uint8_t>(100, 0)), 0);
    vx::HallRecord record;
    EXPECT_EQ(vx::qvhalReadEntry(5, record), -1);
    EXPECT_EQ(vx::qvhalWriteEntry(5, record), -1);
    ASSERT_EQ(reports_.size(), 2u);
    EXPECT_NE(reports_[0].find("VEXMORHallOfRecords.VXD"), std::string::npos) << reports_[0];
    EXPECT_NE(reports_[0].find(")modVEXMORRecords:qvhalReadEntry!"), std::string::npos) << reports_[0];
    EXPECT_EQ(vx::qvhalReadEntry(12, record), -1) << "no such category";
}

TEST_F(HallOfRecords, TheMeasuresOfTheRatings) {
    auto& ann = vx::Party().Member(0);
    ann.Attributes[5] = 10;
    const double thieving = std::max(1, vx::qvcharGetSkill(0, 0) * 10) / 3500.0 * 100;
    EXPECT_DOUBLE_EQ(*vx::qvhalGetIndexValue(11, 0, 0), thieving);
    // A product of 0 is raised to 1, so the rating is then 1 / 3500 of the scale and not zero. The
    // check is conditional because the skill may not be 0 with this data.
    ann.Attributes[5] = 0;
    if (vx::qvcharGetSkill(0, 0) == 0) {
        EXPECT_DOUBLE_EQ(*vx::qvhalGetIndexValue(11, 0, 0), 1 / 3500.0 * 100);
    }
    // Category 0 has no index value and creature 999 is unknown; both give an empty result without
    // a report, as the single report counted at the end shows.
    EXPECT_FALSE(vx::qvhalGetIndexValue(0, 0, 0).has_value());
    EXPECT_FALSE(vx::qvhalGetIndexValue(6, 0, 999).has_value());
    EXPECT_DOUBLE_EQ(*vx::qvhalGetIndexValue(6, 0, 101), vb::CurToDouble(vx::qvcharGetMonsterWorth(0)));
    EXPECT_FALSE(vx::qvhalGetIndexValue(10, 0, 0).has_value()) << "no spell level: 0 / 0";
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_EQ(reports_[0], "Error 'Overflow' occurred in HALL:qvhalGetIndexValue.");
}

// Inputs for one rating; rounded is the expected whole figure before it becomes a percentage, so
// 100 out of 160 means 62.5.
struct FightingCase {
    int fighting, critical, backstab, swings;
    double rounded; // the figure out of 160
};

TEST(HallRatings, TheFightingRatingRoundsEachFifthInTurn) {
    const FightingCase cases[] = {
        {0, 0, 0, 0, 0},      {100, 0, 0, 0, 100}, {160, 0, 0, 0, 160}, {10, 3, 0, 0, 11}, // 10.6 up
        {10, 2, 2, 2, 10}, // 10.4 down, three times
        {10, 3, 3, 3, 13}, // 10.6, 11.6, 12.6: each fifth rounded in turn, not 11.8 at once
        {50, 12, 12, 12, 56}, {1, 1, 1, 1, 1}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(vx::FightingRatingOf(c.fighting, c.critical, c.backstab, c.swings),
                         c.rounded / 160 * 100)
            << c.fighting << " " << c.critical << " " << c.backstab << " " << c.swings;
}

} // namespace
} // namespace vxtest
