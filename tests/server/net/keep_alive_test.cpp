// The keep-alive tick: each limit at, just under and just over it, while entering the dungeon,
// for connections never logged in (with and without the ban check passed), across midnight on the set clock,
// and two drops in one tick; the characters of logged-in users registered.
#include "server/net/keep_alive.hpp"

#include "server/records/user_registry.hpp"
#include "tests/server/net/net_fixture.hpp"
#include "tests/support/param_name.hpp"

#include "platform/vbrt/dates.hpp"

namespace {

using namespace vx::server;
using Strings = std::vector<std::string>;

class KeepAlive : public vxtest::NetTest {
  protected:
    bool Ended(int id) const { return ServerConnection(id) == nullptr; }
    // Looks at the first payload since the last ClearSent, so a test must clear earlier traffic
    // before the tick.
    bool Pinged(int id) {
        const Strings sent = Sent(id);
        return !sent.empty() && sent.front() == "8";
    }
    // Needs both the end of the connection and the notice "10" as its first payload, so a
    // connection closed without a word does not count.
    bool Dropped(int id) {
        const Strings sent = Sent(id);
        return Ended(id) && !sent.empty() && sent.front() == "10";
    }
};

struct SilenceCase {
    const char* name;
    bool loggedIn;
    int actionStatus;
    double silence;
    bool pinged;
    bool dropped;
    // Not logged in: whether the ban check, the log-in's first step, passed.
    bool banChecked = true;
};

// The limit of 120 seconds and the 10 seconds without a ban check are passed only when exceeded,
// but the 480 seconds of action status 1 already drop when reached. Between 120 and 480 that
// status gets neither ping nor drop. Connections not logged in are never pinged, and status 1
// gains them no time: 200 seconds drops them.
const SilenceCase kSilenceCases[] = {
    {"JustUnderTheLimit", true, 0, 119.5, true, false},
    {"AtTheLimit", true, 0, 120, true, false},
    {"JustOverTheLimit", true, 0, 120.5, false, true},
    {"EnteringTheDungeonOverTheLimit", true, 1, 121, false, false},
    {"EnteringJustUnderItsLimit", true, 1, 479.5, false, false},
    {"EnteringAtItsLimit", true, 1, 480, false, true},
    {"EnteringWithinTheLimit", true, 1, 60, true, false},
    {"InTheDungeonOverTheLimit", true, 2, 121, false, true},
    {"NotLoggedInJustUnder", false, 0, 119.5, false, false},
    {"NotLoggedInAtTheLimit", false, 0, 120, false, false},
    {"NotLoggedInJustOver", false, 0, 120.5, false, true},
    {"NotLoggedInWhileEntering", false, 1, 200, false, true},
    {"NoBanCheckJustUnderItsLimit", false, 0, 9.5, false, false, false},
    {"NoBanCheckAtItsLimit", false, 0, 10, false, false, false},
    {"NoBanCheckJustOverItsLimit", false, 0, 10.5, false, true, false},
};

class Silence : public KeepAlive, public testing::WithParamInterface<SilenceCase> {};

TEST_P(Silence, PingsOrDropsByTheLimit) {
    const SilenceCase& c = GetParam();
    Connect(1);
    if (c.loggedIn) LogIn(1, "Ann");
    if (c.banChecked) NetState().checks[1].banChecked = true;
    ServerUser(1)->SetActionStatus(c.actionStatus);
    ClearSent();
    vb::AdvanceClock(c.silence);
    KeepAliveTick();
    EXPECT_EQ(Pinged(1), c.pinged);
    EXPECT_EQ(Dropped(1), c.dropped);
    // Checked apart from Dropped, which is also false for a connection that ended without its
    // notice.
    EXPECT_EQ(Ended(1), c.dropped);
    if (!c.pinged && !c.dropped) {
        EXPECT_TRUE(Sent(1).empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Server, Silence, testing::ValuesIn(kSilenceCases), vxtest::ParamName());

TEST_F(KeepAlive, AMessageRenewsTheSilence) {
    Connect(1);
    LogIn(1, "Ann");
    vb::AdvanceClock(100);
    Dispatch(1, "8");
    // 200 seconds have passed in all, but only 100 since the message, which is under the limit of
    // 120.
    vb::AdvanceClock(100);
    ClearSent();
    KeepAliveTick();
    EXPECT_TRUE(Pinged(1));
}

TEST_F(KeepAlive, MidnightDropsNoOneEarly) {
    vb::SetClock(vb::DateSerial(2026, 3, 14) + vb::TimeSerial(23, 59, 30));
    Connect(1);
    LogIn(1, "Ann");
    vb::AdvanceClock(25);
    Connect(2); // accepted at 23:59:55, not logged in
    // Without this mark the 10-second limit would apply, and the 15 seconds below would end the
    // connection.
    NetState().checks[2].banChecked = true;
    ClearSent();
    vb::AdvanceClock(15); // 00:00:10
    KeepAliveTick();
    EXPECT_TRUE(Pinged(1)) << "40 seconds of silence";
    EXPECT_FALSE(Ended(2)) << "15 seconds since its acceptance";
    // Brings connection 2 to 15 + 106 = 121 seconds, just past 120, which shows that the limit
    // still works after midnight.
    vb::AdvanceClock(106);
    KeepAliveTick();
    EXPECT_TRUE(Ended(2));
}

TEST_F(KeepAlive, TwoSilentConnectionsAreDroppedInOneTickEachTold) {
    for (int id = 1; id <= 3; ++id)
        Connect(id);
    LogIn(1, "Ann");
    LogIn(2, "Bea");
    LogIn(3, "Cid");
    // Connections 1 and 2 reach 130 seconds of silence; the message in between leaves connection 3
    // at 30. Ending the first must not make the tick pass over the second.
    vb::AdvanceClock(100);
    Dispatch(3, "8");
    vb::AdvanceClock(30);
    ClearSent();
    KeepAliveTick();
    EXPECT_TRUE(Dropped(1));
    EXPECT_TRUE(Dropped(2));
    EXPECT_FALSE(Ended(3));
    EXPECT_EQ(Info().NumUsers, 1);
    EXPECT_TRUE(Logged("Connection 1 dropped: silent too long"));
    EXPECT_TRUE(Logged("Connection 2 dropped: silent too long"));
}

TEST_F(KeepAlive, TheCharactersOfLoggedInUsersAreRegistered) {
    Connect(1);
    Connect(2);
    LogIn(1, "Ann");
    ServerUser(1)->QVUID = "ID1";
    // User 2 has an id and a name, so only the missing log-in can keep it out of the register.
    ServerUser(2)->QVUID = "ID2";
    ServerUser(2)->CharName = "Ghost";
    // The second tick meets a character that is already registered and must neither fail nor add
    // it again.
    KeepAliveTick();
    KeepAliveTick();
    EXPECT_EQ(UserRecords().RegisteredCharacters.Count(), 1);
    // The key is the user's QVUID followed directly by the character's name.
    EXPECT_TRUE(UserRecords().RegisteredCharacters.Contains("ID1Ann's hero"));
}

} // namespace
