// Keeping a party together on a set clock: the leader's watch that hurries and drops members,
// a member's line on where its leader is, the kick, the teleport message, and the multiplayer
// client's answers about the session users' companions and figures.
#include "client/net/party_leader_watch.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/game_state.hpp"
#include "client/foundation/message_log_hooks.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/net/connection_state.hpp"
#include "client/net/server_dispatch.hpp"
#include "client/protocol/server_link.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/users_link.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/dates.hpp"
#include "tests/support/recording_dungeon.hpp"
#include "tests/support/service_fakes.hpp"

namespace {

using Strings = std::vector<std::string>;

// Colour numbers hold red in the low byte, so 0x00FFFF is full red and full green without blue.
constexpr std::int32_t kYellow = 0x00FFFF;

// Stands in for the users link and only writes down what it is asked. CheckSingleParty changes
// nothing here, so the member lists the tests read after a drop or a kick are the work of the code
// under test alone.
class WatchUsers : public vx::UsersLink {
  public:
    Strings calls;
    bool MultiplayerMode() override { return true; }
    void CheckSingleParty() override { calls.push_back("CheckSingleParty"); }
    void DeleteCompanionFigure(const std::string& key, int slot) override {
        calls.push_back("DeleteCompanionFigure " + key + " " + std::to_string(slot));
    }
};

class PartyWatchTest : public testing::Test {
  protected:
    // Makes this client user "1" at 5,5 on level 1 in area 2. That area number is what the
    // members' groups are set against in the tests, and the state is global, so it has to be reset
    // before it is filled.
    void SetUp() override {
        vx::ResetGameState();
        // Ten seconds before midnight: a look 14.4 seconds later falls at 00:00:04.4 on the next
        // day, so elapsed time must be taken over the date change.
        vb::SetClock(vb::DateSerial(2024, 5, 6) + vb::TimeSerial(23, 59, 50));
        vx::Flags().Connected = true;
        vx::Flags().RendererDataLoaded = true;
        vx::NetState().mpOwnConnectionID = 1;
        vx::Party().PartyCharacters.assign(1, vx::CharacterRecord{});
        auto& me = vx::Party().Member(0);
        me.MazeX = 5;
        me.MazeZ = 5;
        me.MazeLevel = 1;
        me.CellGroup = 2;
        User("1", "Ann", 2);
    }
    // The clock and the game state outlive the fixture, so a set clock left here would reach the
    // tests that run afterwards.
    void TearDown() override {
        vx::ResetGameState();
        vb::UseSystemClock();
    }

    // Writes into the entry for the key, making it if there is none. A second call with the same
    // key moves the same user and leaves the fields not named here, such as PartyTime, as they
    // were.
    static vx::clsUserInfo& User(const std::string& key, const std::string& name, int group, int x = 5,
                                 int z = 5) {
        vx::clsUserInfo& user = vx::GameUsersData().users[key];
        user.Key = key;
        user.CharName = name;
        user.SetGroup(static_cast<std::int16_t>(group));
        user.SetLocationX(static_cast<std::int16_t>(x));
        user.SetLocationZ(static_cast<std::int16_t>(z));
        return user;
    }
    // Sets the party directly without any message. The leader is given apart from the members, so
    // a test can also have a party whose leader is empty.
    static void PartyOf(const Strings& members, const std::string& leader) {
        vx::Party().PartyInfo.SetMembers(members);
        vx::Party().PartyInfo.Leader = leader;
    }
    // The party lines shown in the dungeon window's text area 3.
    const Strings& PartyLines() { return dungeon_.dungeonTexts[vx::kPartyTextArea]; }
    // Gives each sent message as one line with its code first, so "47|6|5" is message 47 with the
    // fields 6 and 5. Raw bytes show only as a mark.
    Strings Sent() const {
        Strings out;
        for (const auto& fields : link_.sent) {
            std::string line;
            for (const auto& f : fields)
                line += (line.empty() ? "" : "|") + (f.raw ? std::string("<raw>") : f.text);
            out.push_back(line);
        }
        return out;
    }

    vxtest::RecordingServerLink link_;
    vxtest::RecordingMessageLog log_;
    vxtest::RecordingDungeon dungeon_;
    vxtest::RecordingErrorReporter errors_;
    WatchUsers users_;
    // The slots refer to the recorders above. Members are destroyed in reverse order, so each slot
    // goes before the recorder it points to.
    vx::ScopedService<vx::ServerLink> linkSlot_{link_};
    vx::ScopedService<vx::MessageLogHooks> logSlot_{log_};
    vx::ScopedService<vx::DungeonHooks> dungeonSlot_{dungeon_};
    vx::ScopedService<vx::ErrorReporter> errorSlot_{errors_};
    vx::ScopedService<vx::UsersLink> usersSlot_{users_};
};

// What one look at the party must do. The test asks for hurried first, so a row with both flags
// set would never have its drop checked.
struct TickCase {
    double at; // seconds since the first look
    bool hurried;
    bool dropped;
    std::string line;
};

// A member away from the leader's area is hurried at every third second and dropped after 15,
// across midnight too.
TEST_F(PartyWatchTest, TheLeaderHurriesAMissingMemberAndDropsItAfterFifteenSeconds) {
    // Area 3 against the leader's area 2: Bela stands on the same cell numbers as Ann, yet counts
    // as missing.
    User("5", "Bela", 3);
    PartyOf({"1", "5"}, "1");
    // The edges are 15 and 16: fifteen seconds is a third second and not yet past the limit, so it
    // still hurries, and 16 is the first look past it. At 14.4 the limit is near but no third
    // second is reached. The drop changes the line within the same look.
    const TickCase ticks[] = {
        {0, true, false, "Missing 1 party members!"},     {1, false, false, "Missing 1 party members!"},
        {3, true, false, "Missing 1 party members!"},     {6, true, false, "Missing 1 party members!"},
        {14.4, false, false, "Missing 1 party members!"}, {15, true, false, "Missing 1 party members!"},
        {16, false, true, "All party members are here"},
    };
    double now = 0;
    for (const TickCase& t : ticks) {
        // The rows hold times since the first look but the clock moves by differences, so going
        // from 6 to 14.4 advances it by 8.4.
        vb::AdvanceClock(t.at - now);
        now = t.at;
        // Cleared so that each row sees only its own look. The calls in users_ are kept, so the
        // single CheckSingleParty expected at the drop also shows that no earlier look made one.
        log_.lines.clear();
        link_.sent.clear();
        dungeon_.dungeonTexts.clear();
        EXPECT_EQ(vx::CheckPartyLocation(), -1) << t.at;
        if (t.hurried) {
            EXPECT_EQ(log_.lines, (std::vector<vxtest::RecordingMessageLog::Line>{
                                      {"The party is waiting for \"Bela\"!", kYellow}}))
                << t.at;
            // The second field is the member's key and the third this client's own connection, so
            // the text goes to Bela alone.
            EXPECT_EQ(Sent(), Strings{"4|5|1|The party is waiting for you!  Hurry up!"}) << t.at;
        } else if (t.dropped) {
            EXPECT_EQ(Sent(), Strings{"47|6|5"}) << t.at;
            EXPECT_EQ(vx::Party().PartyInfo.Members(), Strings{"1"}) << t.at;
            EXPECT_EQ(users_.calls, Strings{"CheckSingleParty"}) << t.at;
        } else {
            EXPECT_TRUE(log_.lines.empty()) << t.at;
            EXPECT_TRUE(link_.sent.empty()) << t.at;
        }
        EXPECT_EQ(PartyLines(), Strings{t.line}) << t.at;
    }
    // The streamed text is evaluated only when the check fails, so front() is not reached on an
    // empty list.
    EXPECT_TRUE(errors_.reports.empty()) << errors_.reports.front();
}

// Bela shares area 2 with the leader; Cid in area 4 and Dag in area 0 do not, which gives two
// missing.
TEST_F(PartyWatchTest, MembersInTheLeadersAreaAreNeverMissing) {
    User("5", "Bela", 2);
    User("6", "Cid", 4);
    User("7", "Dag", 0);
    PartyOf({"1", "5", "6", "7"}, "1");
    vx::CheckPartyLocation();
    EXPECT_EQ(PartyLines(), Strings{"Missing 2 party members!"});
    // Copied before the clock moves, as the next look overwrites it. Being above zero shows that
    // the first look stamped a member who is present.
    const double seen = vx::GameUser("5").PartyTime;
    EXPECT_GT(seen, 0);
    vb::AdvanceClock(20);
    vx::CheckPartyLocation();
    EXPECT_GT(vx::GameUser("5").PartyTime, seen) << "seen again";
    // Nothing is cleared between the looks, so this is the traffic of both. After 20 seconds Cid
    // and Dag are equally late, but Cid is dropped first and Dag gets neither a drop nor a second
    // hurry in that look.
    EXPECT_EQ(Sent(), (Strings{"4|6|1|The party is waiting for you!  Hurry up!",
                               "4|7|1|The party is waiting for you!  Hurry up!", "47|6|6"}))
        << "the first dropped ends the pass";
    EXPECT_EQ(vx::Party().PartyInfo.Members(), (Strings{"1", "5", "7"}));
    EXPECT_EQ(PartyLines(), Strings{"All party members are here"}) << "each report replaces the one before";
}

TEST_F(PartyWatchTest, OutsideTheDungeonTheLeaderSeesNoLine) {
    // Level 0 is outside the dungeon; it silences the line in the window but not the watch itself.
    vx::Party().Member(0).MazeLevel = 0;
    User("5", "Bela", 3);
    PartyOf({"1", "5"}, "1");
    EXPECT_EQ(vx::CheckPartyLocation(), -1);
    EXPECT_TRUE(dungeon_.dungeonTexts.empty());
    EXPECT_EQ(log_.lines.size(), 1u) << "the member is hurried all the same";
}

// Both parties return 0 but differ in the window: a party of one writes an empty text over the old
// line, and a party without a leader writes nothing at all.
TEST_F(PartyWatchTest, APartyOfOneClearsTheLineAndOneWithoutLeaderDoesNothing) {
    PartyOf({"1"}, "1");
    EXPECT_EQ(vx::CheckPartyLocation(), 0);
    EXPECT_EQ(PartyLines(), Strings{""});
    dungeon_.dungeonTexts.clear();
    User("5", "Bela", 3);
    PartyOf({"1", "5"}, "");
    EXPECT_EQ(vx::CheckPartyLocation(), 0);
    EXPECT_TRUE(dungeon_.dungeonTexts.empty());
    EXPECT_TRUE(link_.sent.empty());
}

struct LeaderCase {
    const char* name;
    int group, x, z;
    std::string line;
};

TEST_F(PartyWatchTest, AMemberIsToldWhereItsLeaderIs) {
    PartyOf({"1", "5"}, "5");
    // Ann stands at 5,5 in area 2. A leader in her area is named whatever its cell, hence 9,9.
    // Otherwise the cells are compared: row 8 is north of 5, and column 2 with row 1 is south
    // west. Group -1 wins over the direction, since 1,1 would also read as south west.
    const LeaderCase cases[] = {
        {"same area", 2, 9, 9, "Party Leader is Bela in area"},
        {"north", 3, 5, 8, "Party Leader is North of you."},
        {"south west", 3, 2, 1, "Party Leader is SouthWest of you."},
        {"east", 3, 7, 5, "Party Leader is East of you."},
        {"the city", -1, 1, 1, "in the city"},
    };
    for (const LeaderCase& c : cases) {
        User("5", "Bela", c.group, c.x, c.z);
        dungeon_.dungeonTexts.clear();
        EXPECT_EQ(vx::CheckPartyLocation(), -1) << c.name;
        EXPECT_EQ(PartyLines(), Strings{c.line}) << c.name;
        // The watch's next beats tell it again in the same one line.
        vx::CheckPartyLocation();
        vx::CheckPartyLocation();
        EXPECT_EQ(PartyLines(), Strings{c.line}) << c.name << ", told three times";
    }
    // The result stays -1 without the renderer's data; only the line is left out.
    vx::Flags().RendererDataLoaded = false;
    dungeon_.dungeonTexts.clear();
    EXPECT_EQ(vx::CheckPartyLocation(), -1);
    EXPECT_TRUE(dungeon_.dungeonTexts.empty()) << "no report without the renderer's data";
    // The list was not cleared since the start, so this covers every case above: a member's look
    // sends nothing to anyone.
    EXPECT_TRUE(link_.sent.empty());
}

TEST(LeaderDirection, WordsFollowTheStepSenses) {
    struct Case {
        int dx, dz;
        const char* word;
    };
    // The senses run from the leader to the member. A leader at column 7 seen from column 5 gives
    // dx -1, which reads East, and a leader at row 8 seen from row 5 gives dz -1, which reads
    // North.
    const Case cases[] = {{-1, -1, "NorthEast"}, {-1, 0, "East"}, {-1, 1, "SouthEast"},
                          {1, -1, "NorthWest"},  {1, 0, "West"},  {1, 1, "SouthWest"},
                          {0, -1, "North"},      {0, 1, "South"}, {0, 0, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(vx::LeaderDirectionWord(c.dx, c.dz), c.word) << c.dx << " " << c.dz;
}

// Without a connection the kick returns 0 and must leave the member list alone, or this client
// would differ from the others. Connected, it sends the same 47 with sub-code 6 as the watch's own
// drop.
TEST_F(PartyWatchTest, AKickNeedsAConnection) {
    User("5", "Bela", 3);
    PartyOf({"1", "5"}, "1");
    vx::Flags().Connected = false;
    EXPECT_EQ(vx::KickPlayerFromParty("5"), 0);
    EXPECT_TRUE(link_.sent.empty());
    EXPECT_EQ(vx::Party().PartyInfo.Members().size(), 2u);
    vx::Flags().Connected = true;
    EXPECT_EQ(vx::KickPlayerFromParty("5"), -1);
    EXPECT_EQ(Sent(), Strings{"47|6|5"});
    EXPECT_EQ(vx::Party().PartyInfo.Members(), Strings{"1"});
}

TEST_F(PartyWatchTest, TheTeleportMessageNeedsTheWholePlace) {
    PartyOf({"1"}, "1");
    // Builds the message text and hands it to the dispatcher, so the fields are packed and read
    // back as for a message from the server.
    const auto dispatch = [](const std::vector<vx::MessageField>& fields) {
        return vx::DispatchServerMessage(vx::ServerMessageText(47, fields));
    };
    // Two bytes hold one 16-bit number, but a place takes three, so this is refused and the six
    // bytes below are accepted.
    EXPECT_EQ(dispatch({vx::MessageField::Text("10"), vx::MessageField::Raw({1, 0})}),
              vx::DispatchResult::Refused);
    EXPECT_EQ(dispatch({vx::MessageField::Text("10"), vx::MessageField::Raw({2, 0, 5, 0, 1, 0})}),
              vx::DispatchResult::Handled);
    // A leader's step without place or facing is still handled, because a party of one has nobody
    // to follow.
    EXPECT_EQ(dispatch({vx::MessageField::Text("9")}), vx::DispatchResult::Handled);
    EXPECT_TRUE(log_.lines.empty()) << "a party of one does not follow";
}

} // namespace
