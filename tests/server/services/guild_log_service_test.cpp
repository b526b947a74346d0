// The guild log's messages: a guild's entries answered in the log's order, the guild read as a
// number is read; an entry recorded with its writer's names from the connection; every claim
// that does not hold refused with nothing kept.
#include "server/records/board_records.hpp"
#include "server/services/guild_log_service.hpp"

#include "client/data/game_tables.hpp"
#include "tests/server/net/net_fixture.hpp"
#include "tests/support/param_name.hpp"

namespace guild_log_service_test {

using namespace vx::server;
using Strings = std::vector<std::string>;

// Time, writer and names are the same for all entries, and the expected answers kDied and kLevel
// spell them out; a change here must be made there too.
vx::clsGuildLogEntry Entry(std::int32_t id, std::int16_t guild, const std::string& text) {
    return vx::clsGuildLogEntry{"3/1/2026 1:00:00 PM", "QV-9", text, "Old hero", "Old", id, guild};
}

class GuildLog : public vxtest::NetTest {
  protected:
    // With six guilds, 5 is the highest an entry may name. The ids are added falling, 33, 22, 11,
    // so an answer sorted by id would show up as wrong. Each entry's key is its id as text, and
    // clearing at the end drops what the logins sent.
    void SetUp() override {
        NetTest::SetUp();
        InstallGuildLogHandlers();
        vx::Tables().data.GuildCount = 6;
        for (const int id : {2, 3}) {
            Connect(id);
            ServerUser(id)->QVUID = "QV-" + std::to_string(id);
        }
        LogIn(2, "Bea");
        LogIn(3, "Cal");
        auto& entries = BoardRecords().GuildLogEntries;
        for (const auto& entry : {Entry(33, 3, "died"), Entry(22, 1, "raised"), Entry(11, 3, "made level 5")})
            entries.Add(entry, std::to_string(entry.EntryID));
        ClearSent();
    }
    Strings Texts() {
        Strings texts;
        for (vx::clsGuildLogEntry& entry : BoardRecords().GuildLogEntries)
            texts.push_back(entry.LogEntry);
        return texts;
    }
};

struct AskCase {
    std::string name;
    std::string guild;
    Strings answers;
};

// An answer carries the id, character, text, time and user name. The writer's QVUID is left out,
// so "QV-9" must not appear.
const std::string kDied = "30~!:39~!:33~!:Old hero~!:died~!:3/1/2026 1:00:00 PM~!:Old";
const std::string kLevel = "30~!:39~!:11~!:Old hero~!:made level 5~!:3/1/2026 1:00:00 PM~!:Old";

// The guild is compared as a number: "  3" and "3.0" both find guild 3. "3.5" finds nothing;
// cutting it to 3 would wrongly bring both entries. Text that is no number is served with no
// answer, not refused.
const AskCase kAskCases[] = {
    {"OneGuildInLogOrder", "3", {kDied, kLevel}},
    {"LeadingBlanks", "  3", {kDied, kLevel}},
    {"ZeroFraction", "3.0", {kDied, kLevel}},
    {"OtherFraction", "3.5", {}},
    {"GuildWithoutEntries", "4", {}},
    {"NoNumber", "x", {}},
};

class AskForEntries : public GuildLog, public testing::WithParamInterface<AskCase> {};

TEST_P(AskForEntries, AnswersEachEntryOfTheGuildAndNothingElse) {
    EXPECT_EQ(Dispatch(3, "30~!:38~!:" + GetParam().guild), MessageOutcome::Served);
    EXPECT_EQ(Sent(3), GetParam().answers);
    EXPECT_TRUE(Sent(2).empty());
}
INSTANTIATE_TEST_SUITE_P(GuildLog, AskForEntries, testing::ValuesIn(kAskCases), vxtest::ParamName());

TEST_F(GuildLog, AnEntryTakesItsWritersNamesFromTheConnectionAndAnswersNothing) {
    // The new entry's id is drawn at random, so the draw is fixed to make the key 783226716 known
    // below.
    vb::ScriptRandom({0.5f});
    // The name in the message, "Somebody Else", is a claim the server does not use: the entry gets
    // the names and QVUID of connection 2.
    EXPECT_EQ(Dispatch(2, "30~!:40~!:Somebody Else~!:3~!:slew a dragon~!:"), MessageOutcome::Served);
    EXPECT_TRUE(Sent(2).empty());
    ASSERT_TRUE(BoardRecords().GuildLogEntries.Contains("783226716"));
    const vx::clsGuildLogEntry& entry = BoardRecords().GuildLogEntries.Item("783226716");
    EXPECT_EQ(entry.CharName, "Bea's hero");
    EXPECT_EQ(entry.UserName, "Bea");
    EXPECT_EQ(entry.QVUID, "QV-2");
    EXPECT_EQ(entry.Guild, 3);
    EXPECT_EQ(entry.LogEntry, "slew a dragon");
    EXPECT_EQ(entry.Time, RecordTimeNow());
    // Another player asking for the guild sees it last, without its writer's id.
    EXPECT_EQ(Dispatch(3, "30~!:38~!:3"), MessageOutcome::Served);
    // The two older entries of guild 3 come first, then the new one; the ASSERT keeps back() off
    // an empty list.
    ASSERT_EQ(Sent(3).size(), 3u);
    EXPECT_EQ(Sent(3).back(),
              "30~!:39~!:783226716~!:Bea's hero~!:slew a dragon~!:" + RecordTimeNow() + "~!:Bea");
}

struct RefusalCase {
    std::string name;
    std::string message;
    std::string charName; // of connection 2
};

// Each case breaks one thing. The first five keep a proper character and spoil the guild or the
// text; the last two send a proper message from a connection whose character name is blank or
// starts with a NUL.
const RefusalCase kRefusalCases[] = {
    {"GuildBeyondTheTable", "30~!:40~!:Hero~!:6~!:text", "Bea's hero"},
    {"NegativeGuild", "30~!:40~!:Hero~!:-1~!:text", "Bea's hero"},
    {"GuildNoNumber", "30~!:40~!:Hero~!:three~!:text", "Bea's hero"},
    {"NoText", "30~!:40~!:Hero~!:3", "Bea's hero"},
    {"TextOverItsLength", "30~!:40~!:Hero~!:3~!:" + std::string(kMostGuildLogText + 1, 'x'), "Bea's hero"},
    {"NoCharacterChosen", "30~!:40~!:Hero~!:3~!:text", "  "},
    {"CharacterStartingWithNul", "30~!:40~!:Hero~!:3~!:text", std::string(1, '\0') + "Hero"},
};

class RefusedEntries : public GuildLog, public testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusedEntries, KeepNothing) {
    ServerUser(2)->CharName = GetParam().charName;
    EXPECT_EQ(Dispatch(2, GetParam().message), MessageOutcome::Refused);
    // Comparing the texts in order shows that nothing was added and that the older entries were
    // neither lost nor moved.
    EXPECT_EQ(Texts(), (Strings{"died", "raised", "made level 5"}));
    EXPECT_TRUE(Sent(2).empty());
}
INSTANTIATE_TEST_SUITE_P(GuildLog, RefusedEntries, testing::ValuesIn(kRefusalCases), vxtest::ParamName());

// The accepted side of both limits at once: the longest text, and 5 as the last guild of six. The
// count goes from 3 to 4.
TEST_F(GuildLog, ATextOfTheLongestLengthIsKept) {
    EXPECT_EQ(Dispatch(2, "30~!:40~!:Hero~!:5~!:" + std::string(kMostGuildLogText, 'x')),
              MessageOutcome::Served);
    EXPECT_EQ(BoardRecords().GuildLogEntries.Count(), 4);
}

// 39 is the code the server itself answers with. Coming from a client, it is served without
// effect, as is 41, even though its fields would make a proper entry.
TEST_F(GuildLog, OtherSubCodesDoNothing) {
    EXPECT_EQ(Dispatch(2, "30~!:39~!:3"), MessageOutcome::Served);
    EXPECT_EQ(Dispatch(2, "30~!:41~!:Hero~!:3~!:text"), MessageOutcome::Served);
    EXPECT_TRUE(Sent(2).empty());
    EXPECT_EQ(BoardRecords().GuildLogEntries.Count(), 3);
}

// The asker gets no message at all, so an empty log looks the same to a client as a guild without
// entries.
TEST_F(GuildLog, AnEmptyLogAnswersNothing) {
    BoardRecords().GuildLogEntries = {};
    EXPECT_EQ(Dispatch(2, "30~!:38~!:3"), MessageOutcome::Served);
    EXPECT_TRUE(Sent(2).empty());
}

} // namespace guild_log_service_test
