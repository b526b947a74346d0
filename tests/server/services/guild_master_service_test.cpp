// The guild masters' messages as requests and answers: a query with the master's id only for
// the master's own installation, level reports that appoint, raise or do not count, and the
// claims a report must hold (registered character, guild, level and experience in range).
#include "tests/server/services/services_fixture.hpp"

#include "server/shell/server_logs.hpp"
#include "server/shell/server_world_files.hpp"

#include "client/data/game_tables.hpp"

namespace guild_master_service_test {

using namespace vx::server;
using Strings = std::vector<std::string>;

// Drives the guild master messages through the server's dispatcher and checks replies, stored
// masters and log lines. The fixture gives guild 1 a known master, Ann at level 60 with 5000
// experience, so a report counts or not by comparison with her. The parameterized suite sends one
// request per case and looks at the sender, the other connections and the stored record; the two
// plain tests follow what an appointment or a lesser level leaves behind.
class GuildMasterService : public vxtest::ServicesTest {
  protected:
    void SetUp() override {
        ServicesTest::SetUp();
        auto& data = vx::Tables().data;
        data.GuildCount = 3;
        data.GuildTable.assign(3, vx::GuildTableEntry{});
        data.GuildTable[1].Name = "Thieves";
        CreateDefaultGuildMasters();
        // Starting from the default record keeps its guild number, which the exchanges later
        // expect to be 1 still.
        clsGuildMaster ann = *ServerGuildMasters().Find("1");
        ann.CharName = "Ann's hero";
        ann.UserName = "Ann";
        ann.QVUID = "ID-Ann";
        ann.Level = 60;
        ann.Experience = 5000;
        ann.Time = "3/1/2026";
        ServerGuildMasters().Put(ann);
    }
    static const clsGuildMaster& Master(const std::string& guild) {
        return *ServerGuildMasters().Find(guild);
    }
};

// One request with its expected effects. The last three fields default to Ann's untouched record,
// so a case that states no master also claims that nothing was stored.
struct Report {
    const char* name;
    int sender;
    std::string request;
    Strings answers;
    // The master of guild 1 after: character, level, experience.
    std::string master = "Ann's hero";
    std::int16_t level = 60;
    std::int32_t experience = 5000;
};

class GuildMasterExchanges : public GuildMasterService, public testing::WithParamInterface<Report> {};

TEST_P(GuildMasterExchanges, AnswerTheSenderAlone) {
    const Report& r = GetParam();
    Dispatch(r.sender, r.request);
    EXPECT_EQ(Sent(r.sender), r.answers);
    // A wrongly addressed answer shows up here, even in the cases where the sender expects none.
    for (int other = 1; other <= 3; ++other)
        if (other != r.sender) {
            EXPECT_EQ(Sent(other), Strings{}) << "connection " << other;
        }
    EXPECT_EQ(Master("1").CharName, r.master);
    EXPECT_EQ(Master("1").Level, r.level);
    EXPECT_EQ(Master("1").Experience, r.experience);
    EXPECT_EQ(Master("1").Guild, 1);
}

// A report carries guild, level and experience after sub code 43. Level 60 against Ann's 60
// answers 2 and changes nothing; 61 from Bea answers 1 and stores her with 9000. When Ann reports
// 65 with experience 1, only her level moves and 5000 stays. Guild 3 is refused because the three
// guilds are numbered 0 to 2.
const Report kReports[] = {
    {"AQueryWithoutTheMastersId",
     2,
     "31~!:42~!:1",
     {"31~!:42~!:Ann's hero~!:5000~!:1~!:60~!:~!:3/1/2026~!:Ann~!:"}},
    {"AQueryByTheMaster",
     1,
     "31~!:42~!:1",
     {"31~!:42~!:Ann's hero~!:5000~!:1~!:60~!:ID-Ann~!:3/1/2026~!:Ann~!:"}},
    {"AQueryForNoGuild", 2, "31~!:42~!:7", {}},
    {"ALevelNotHigher", 2, "31~!:43~!:1~!:60~!:9000", {"31~!:2~!:"}},
    {"AHigherLevelAppoints", 2, "31~!:43~!:1~!:61~!:9000", {"31~!:1~!:"}, "Bea's hero", 61, 9000},
    {"TheMasterRaisesTheirLevel", 1, "31~!:43~!:1~!:65~!:1", {"31~!:1~!:"}, "Ann's hero", 65, 5000},
    {"AGuildOutsideTheTable", 2, "31~!:43~!:3~!:61~!:9000", {}},
    {"ALevelAboveTheRules", 2, "31~!:43~!:1~!:1000~!:9000", {}},
    {"ALevelOfZero", 2, "31~!:43~!:1~!:0~!:9000", {}},
    {"NegativeExperience", 2, "31~!:43~!:1~!:61~!:-1", {}},
    {"ExperienceBeyondALong", 2, "31~!:43~!:1~!:61~!:2147483648", {}},
    {"ACharacterNotRegistered", 3, "31~!:43~!:1~!:61~!:9000", {}},
    {"TooFewFields", 2, "31~!:43~!:1~!:61", {}},
    {"ExperienceWithAFraction", 2, "31~!:43~!:1~!:61~!:9000.4", {}},
    {"AQueryOfNoNumber", 2, "31~!:42~!:one", {}},
    {"AnotherSubCodeIsIgnored", 2, "31~!:44~!:1", {}},
};
INSTANTIATE_TEST_SUITE_P(Requests, GuildMasterExchanges, testing::ValuesIn(kReports),
                         [](const auto& test) { return test.param.name; });

TEST_F(GuildMasterService, ANewMasterIsToldAndAQueryRightAfterShowsThem) {
    Dispatch(2, "31~!:43~!:1~!:61~!:9000");
    // The master is looked up only after the report, since an appointment moves guild 1's record
    // to the end of the list.
    const clsGuildMaster& bea = Master("1");
    EXPECT_EQ(bea.UserName, "Bea");
    EXPECT_EQ(bea.QVUID, "ID-Bea");
    EXPECT_EQ(bea.Time, "3/14/2026");
    EXPECT_EQ(ServerGuildMasters().Items().back().Guild, 1)
        << "the new master comes last, as the save writes it";
    const auto& lines = Logs().messages;
    // Stops the test here when lines are missing, because the next checks index the first two.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_NE(lines[0].find("Bea's hero (Bea) just made level 61 in the Thieves' Guild."), std::string::npos)
        << lines[0];
    EXPECT_NE(lines[1].find("NEW GUILDMASTER!"), std::string::npos) << lines[1];
    ClearSent();
    Dispatch(1, "31~!:42~!:1");
    // Ann asks from the installation that was the master's before, and the id field is now empty
    // because the master is Bea.
    EXPECT_EQ(Sent(1), Strings{"31~!:42~!:Bea's hero~!:9000~!:1~!:61~!:~!:3/14/2026~!:Bea~!:"});
}

// Level 12 is far below Ann's 60, so no master changes, yet the level line is logged.
TEST_F(GuildMasterService, ALevelNotHigherIsStillAnnounced) {
    Dispatch(2, "31~!:43~!:1~!:12~!:9000");
    ASSERT_FALSE(Logs().messages.empty());
    EXPECT_NE(Logs().messages[0].find("just made level 12"), std::string::npos);
}

} // namespace guild_master_service_test
