// The combat queues: users enter and leave through their records' setters, removals wait for
// the tick, the tick gives turns among the queue's ready and living players in connection
// order and drops a player idle for more than 30 s on the monotonic clock.
#include <gtest/gtest.h>

#include "server/dungeon/combat_queues.hpp"
#include "server/shell/server_logs.hpp"
#include "tests/server/net/net_fixture.hpp"
#include "tests/support/param_name.hpp"

#include "client/foundation/program_role.hpp"
#include "client/maze/maze_state.hpp"
#include "client/monsters/group_state.hpp"
#include "platform/vbrt/clock_random.hpp"

#include <functional>

namespace combat_queues_test {

using vx::server::CombatState;
using vx::server::CombatTick;
using vx::server::FindCombatQueue;

// The group number is appended to this prefix to make a whole line: a turn of group 2 reads 36, 2,
// 0, 2 in its fields.
const std::string kTurn = "36~!:2~!:0~!:";
const std::string kNotice = "4~!:1~!:Due to inactivity, you have been removed from the combat queue of this "
                            "encounter!  Exit the room and re-enter to reactivate...";

class CombatQueuesTest : public vxtest::NetTest {
  protected:
    // Ticks read the monster table, so it is sized before Fight writes into it: four sub-groups
    // for each of six groups plus one entry, 25 in all. Groups 0 to 5 then start hostile and with
    // monsters, so a test that wants a quiet group has to call Fight again.
    void SetUp() override {
        NetTest::SetUp();
        vx::SetProgramRole(vx::ProgramRole::Server);
        vx::Maze().dungeon.header.groupCount = 6;
        vx::Groups().MonsInfoTable.assign(6 * 4 + 1, vx::MonsInfo{});
        for (int group = 0; group < 6; ++group)
            Fight(group);
    }
    // The program role outlives a single test, so it goes back to Client before the base fixture
    // is taken down.
    void TearDown() override {
        vx::SetProgramRole(vx::ProgramRole::Client);
        NetTest::TearDown();
    }
    // The group hostile with monsters in its last sub-group.
    static void Fight(int group, int hostile = 1, int monsters = 3) {
        // Hostility is written to sub-group 0 but the count to sub-group 3, so a tick that gives
        // turns must have looked for monsters beyond the first sub-group.
        vx::GroupSlot(group, 0).Hostile = static_cast<std::int16_t>(hostile);
        vx::GroupSlot(group, 3).Count = static_cast<std::int16_t>(monsters);
    }
    // A logged-in user; `ready` once its client reported the dungeon ready.
    vx::clsUserInfo& Player(int id, bool ready = true) {
        Connect(id);
        LogIn(id, "p" + std::to_string(id));
        vx::clsUserInfo& user = *vx::server::ServerUser(id);
        // Status 2 is ready and 1 is still loading. It is set before the caller's SetGroup because
        // entering is decided when the group changes, not when the status does.
        user.SetActionStatus(ready ? 2 : 1);
        return user;
    }
    static vx::clsUserInfo& User(int id) { return *vx::server::ServerUser(id); }
    static std::vector<std::int32_t> Members(int group) {
        const vx::server::CombatQueue* queue = FindCombatQueue(group);
        // A missing queue and an emptied one both give an empty list; tests that must tell them
        // apart ask FindCombatQueue.
        if (!queue) return {};
        return {queue->PlayersInQueue.begin(), queue->PlayersInQueue.end()};
    }
    static std::optional<std::int32_t> Current(int group) {
        const vx::server::CombatQueue* queue = FindCombatQueue(group);
        return queue ? queue->CurrentPlayer : std::nullopt;
    }
    // Who received a turn of `group` in this tick (0 for nobody); the sent lists emptied.
    int TickTurn(int group) {
        // Clearing before the tick means that Sent afterwards holds this tick's messages alone,
        // which the tests read for the notice.
        ClearSent();
        CombatTick();
        int to = 0;
        for (const auto& [id, lines] : socket.sent)
            for (const std::string& line : lines)
                if (line == kTurn + std::to_string(group)) {
                    EXPECT_EQ(to, 0) << "two turns in one tick";
                    to = id;
                }
        return to;
    }
    // Each TickTurn clears the sent lists, so after this call only the messages of the last tick
    // are left.
    std::vector<int> Turns(int group, int ticks) {
        std::vector<int> order;
        for (int i = 0; i < ticks; ++i)
            order.push_back(TickTurn(group));
        return order;
    }

    vx::server::ServerErrorReporter reporter;
    // Members are destroyed in reverse order, so each slot must stand after the object it refers
    // to.
    vx::ScopedService<vx::ErrorReporter> reporterSlot{reporter};
    vx::server::ServerCombatMembership membership;
    vx::ScopedService<vx::CombatMembership> membershipSlot{membership};
};

TEST_F(CombatQueuesTest, AReadyUserEntersWhenItsGroupChangesAndBecomesCurrentOfANewQueue) {
    Player(4).SetGroup(2);
    EXPECT_EQ(Members(2), std::vector<std::int32_t>{4});
    EXPECT_EQ(Current(2), 4);
    // The first entrant holds the queue without having been given a turn, which is why the first
    // tick passes over it when someone else can be chosen.
    EXPECT_FALSE(FindCombatQueue(2)->TurnGiven);
    Player(7).SetGroup(2);
    EXPECT_EQ(Members(2), (std::vector<std::int32_t>{4, 7}));
    EXPECT_EQ(Current(2), 4);
}

TEST_F(CombatQueuesTest, NoQueueForALoadingUserTheSameGroupOrNoGroup) {
    Player(4, false).SetGroup(2);
    EXPECT_EQ(FindCombatQueue(2), nullptr);
    vx::clsUserInfo& user = Player(5);
    user.SetGroup(-1);
    EXPECT_TRUE(CombatState().CombatQueues.empty());
    // Ready while already standing in the group: the unchanged group is no change.
    User(4).SetActionStatus(2);
    // Becoming ready does not enter a queue, and setting group 2 over group 2 does not either; the
    // user has to leave and come back.
    User(4).SetGroup(2);
    EXPECT_EQ(FindCombatQueue(2), nullptr);
    EXPECT_TRUE(CombatState().PendingCombatRemovals.empty());
}

TEST_F(CombatQueuesTest, LeavingWaitsForTheNextTickWhichDropsAnEmptiedQueue) {
    Player(4).SetGroup(2);
    Player(5).SetGroup(2);
    // Entering is immediate but leaving waits, so until the tick player 4 is listed in both
    // queues.
    User(4).SetGroup(3);
    EXPECT_EQ(Members(2), (std::vector<std::int32_t>{4, 5}));
    EXPECT_EQ(Members(3), std::vector<std::int32_t>{4});
    User(5).SetDead(1);
    ASSERT_EQ(CombatState().PendingCombatRemovals.size(), 2u);
    EXPECT_EQ(CombatState().PendingCombatRemovals[0].ConnectionID, 4);
    EXPECT_EQ(CombatState().PendingCombatRemovals[0].Group, 2);
    CombatTick();
    EXPECT_EQ(FindCombatQueue(2), nullptr);
    EXPECT_TRUE(CombatState().PendingCombatRemovals.empty());
    // Revival in the group enters it again.
    User(5).SetDead(0);
    EXPECT_EQ(Members(2), std::vector<std::int32_t>{5});
}

TEST_F(CombatQueuesTest, TheEndOfARecordLeavesByConnectionIdAndGroup) {
    Player(4).SetGroup(2);
    Player(5).SetGroup(2);
    // The record is gone at once while the queue still lists id 4, so the removal has to carry the
    // id and group itself.
    vx::server::DisconnectUser(4);
    EXPECT_EQ(vx::server::ServerUser(4), nullptr);
    ASSERT_EQ(CombatState().PendingCombatRemovals.size(), 1u);
    EXPECT_EQ(CombatState().PendingCombatRemovals[0].ConnectionID, 4);
    EXPECT_EQ(TickTurn(2), 5);
    EXPECT_EQ(Members(2), std::vector<std::int32_t>{5});
}

TEST_F(CombatQueuesTest, ACopyOfARecordNeverEntersNorLeaves) {
    Player(4).SetGroup(2);
    // The copy shares player 4's connection id, so a removal queued by it would throw the real
    // player out of the fight.
    vx::clsUserInfo copy = User(4);
    copy.SetGroup(3);
    copy.SetDead(1);
    copy.Release();
    EXPECT_EQ(FindCombatQueue(3), nullptr);
    EXPECT_TRUE(CombatState().PendingCombatRemovals.empty());
    EXPECT_EQ(Members(2), std::vector<std::int32_t>{4});
}

TEST_F(CombatQueuesTest, ARemovalWhoseQueueIsGoneIsDropped) {
    vx::server::modRemoveFromCombat(9, 4);
    // The tick must use up a removal even when it finds no queue for it, or the entry would stay
    // in the list.
    CombatTick();
    EXPECT_TRUE(CombatState().PendingCombatRemovals.empty());
    EXPECT_TRUE(CombatState().CombatQueues.empty());
}

// The turn order with every round reported, so the turn moves on every tick.
struct OrderCase {
    const char* name;
    std::vector<int> entering;        // ready users entering group 1, in this order
    std::vector<int> loading;         // users standing in group 1 still loading
    std::vector<int> deadBefore;      // dying before the first tick
    std::function<void()> afterFirst; // run after the first tick
    // The expected receiver of each tick's turn; the length also sets how many ticks are run.
    std::vector<int> turns;
};

// The search starts after the holder and wraps by connection id. With 3, 1, 2 entering, 3 holds
// the queue, so the turns go 1, 2, 3, 1. When player 3 dies while 2 holds the turn, it moves on to
// 4; when holder 2 itself leaves, the search starts again from the lowest id, giving 1 and not 3.
const OrderCase kOrders[] = {
    {"two players the second first", {1, 2}, {}, {}, nullptr, {2, 1, 2, 1}},
    {"two players entered in reverse", {2, 1}, {}, {}, nullptr, {1, 2, 1, 2}},
    {"one player keeps the turn", {3}, {}, {}, nullptr, {3, 3, 3}},
    {"three players wrap around", {3, 1, 2}, {}, {}, nullptr, {1, 2, 3, 1}},
    {"a dead player is skipped", {1, 2, 3}, {}, {2}, nullptr, {3, 1, 3, 1}},
    {"a loading player is skipped", {1, 3}, {2}, {}, nullptr, {3, 1, 3}},
    {"four players one dying after the first turn",
     {1, 2, 3, 4},
     {},
     {},
     [] { vx::server::ServerUser(3)->SetDead(1); },
     {2, 4, 1, 2, 4}},
    {"the current player changes group",
     {1, 2, 3, 4},
     {},
     {},
     [] { vx::server::ServerUser(2)->SetGroup(5); },
     {2, 1, 3, 4, 1}},
};

class TurnOrderTest : public CombatQueuesTest, public testing::WithParamInterface<OrderCase> {};

TEST_P(TurnOrderTest, TurnsGoInConnectionOrderAmongTheQueuesOwnPlayers) {
    const OrderCase& c = GetParam();
    for (const int id : c.entering)
        Player(id).SetGroup(1);
    for (const int id : c.loading)
        Player(id, false).SetGroup(1);
    for (const int id : c.deadBefore)
        User(id).SetDead(1);
    // One report is enough for all the ticks that follow; a tick does not use it up.
    vx::server::SetCombatComplete(1);
    std::vector<int> turns{TickTurn(1)};
    if (c.afterFirst) c.afterFirst();
    // One tick has already run, so four expected turns need three more.
    const std::vector<int> rest = Turns(1, static_cast<int>(c.turns.size()) - 1);
    turns.insert(turns.end(), rest.begin(), rest.end());
    EXPECT_EQ(turns, c.turns);
}

// GoogleTest accepts only letters, digits and underscores in these names, while the case names
// contain spaces.
INSTANTIATE_TEST_SUITE_P(Orders, TurnOrderTest, testing::ValuesIn(kOrders), vxtest::SafeParamName());

TEST_F(CombatQueuesTest, WithoutAReportedRoundTheTurnStaysUntilItsTimeRunsOut) {
    Player(1).SetGroup(1);
    Player(2).SetGroup(1);
    EXPECT_EQ(TickTurn(1), 2);
    // Exactly 30 s is still within the limit; the half second added below makes 30.5, and that
    // tick tells player 2, drops it and passes the turn on at once.
    vb::AdvanceClock(30);
    EXPECT_EQ(TickTurn(1), 0);
    EXPECT_TRUE(Sent(2).empty());
    vb::AdvanceClock(0.5);
    EXPECT_EQ(TickTurn(1), 1);
    EXPECT_EQ(Sent(2), std::vector<std::string>{kNotice});
    EXPECT_EQ(Members(1), std::vector<std::int32_t>{1});
    // The reported round moves the turn at once.
    vx::server::SetCombatComplete(1);
    EXPECT_EQ(TickTurn(1), 1);
}

TEST_F(CombatQueuesTest, TheLastPlayerDroppedLeavesAQuietQueueThatTheNextEntrantRestarts) {
    Player(1).SetGroup(1);
    EXPECT_EQ(TickTurn(1), 1);
    vb::AdvanceClock(31);
    EXPECT_EQ(TickTurn(1), 0);
    EXPECT_EQ(Sent(1), std::vector<std::string>{kNotice});
    // An idle drop leaves the emptied queue standing, unlike a pending removal, which deletes the
    // queue it empties.
    ASSERT_NE(FindCombatQueue(1), nullptr);
    EXPECT_TRUE(Members(1).empty());
    vb::AdvanceClock(31);
    EXPECT_EQ(Turns(1, 2), (std::vector<int>{0, 0}));
    EXPECT_TRUE(socket.sent.empty());
    Player(2).SetGroup(1);
    // An entrant to an empty queue becomes its holder, as in a new one.
    EXPECT_EQ(Current(1), 2);
    EXPECT_EQ(TickTurn(1), 2);
}

TEST_F(CombatQueuesTest, ATurnGivenBeforeMidnightRunsItsFullThirtySeconds) {
    vb::SetClock(vb::DateSerial(2026, 3, 14) + vb::TimeSerial(23, 59, 50));
    Player(1).SetGroup(1);
    Player(2).SetGroup(1);
    EXPECT_EQ(TickTurn(1), 2);
    // The clock now reads 00:00:05. Counted in seconds since midnight, the turn's age would be 5 -
    // 86390 = -86385; the true age is 15 s, and the next step makes it 31.
    vb::AdvanceClock(15);
    EXPECT_EQ(TickTurn(1), 0);
    EXPECT_TRUE(Sent(2).empty());
    vb::AdvanceClock(16);
    EXPECT_EQ(TickTurn(1), 1);
    EXPECT_EQ(Sent(2), std::vector<std::string>{kNotice});
}

TEST_F(CombatQueuesTest, NobodyToChooseWaitsQuietly) {
    Player(1).SetGroup(1);
    User(1).SetActionStatus(1); // loading again, still in the queue
    EXPECT_EQ(Turns(1, 3), (std::vector<int>{0, 0, 0}));
    EXPECT_TRUE(socket.sent.empty());
    // A tick that finds nobody to choose clears the holder, but the player stays a member, so
    // becoming ready is enough to get the next turn.
    EXPECT_FALSE(Current(1).has_value());
    User(1).SetActionStatus(2);
    EXPECT_EQ(TickTurn(1), 1);
}

struct StillCase {
    const char* name;
    int hostile, monsters;
};
const StillCase kStill[] = {{"a peaceful group", 0, 3}, {"a group without monsters", 1, 0}};

class StillQueueTest : public CombatQueuesTest, public testing::WithParamInterface<StillCase> {};

TEST_P(StillQueueTest, GivesNoTurn) {
    // Each case breaks one of the two conditions for a turn, hostility or monsters, and leaves the
    // other met.
    Fight(1, GetParam().hostile, GetParam().monsters);
    Player(1).SetGroup(1);
    vx::server::SetCombatComplete(1);
    EXPECT_EQ(Turns(1, 2), (std::vector<int>{0, 0}));
}

INSTANTIATE_TEST_SUITE_P(Still, StillQueueTest, testing::ValuesIn(kStill), vxtest::SafeParamName());

TEST_F(CombatQueuesTest, EachQueueDecidesOnItsOwn) {
    Player(1).SetGroup(1);
    Player(2).SetGroup(1);
    Player(3).SetGroup(2);
    Player(4).SetGroup(2);
    CombatTick();
    EXPECT_EQ(Current(1), 2);
    EXPECT_EQ(Current(2), 4);
    // Only group 2 has its round reported, and 10 s is short of the limit, so group 1 stays with
    // player 2 while group 2 wraps from 4 to 3.
    vx::server::SetCombatComplete(2);
    vb::AdvanceClock(10);
    ClearSent();
    CombatTick();
    EXPECT_EQ(Current(1), 2);
    EXPECT_TRUE(Sent(1).empty() && Sent(2).empty());
    EXPECT_EQ(Sent(3), std::vector<std::string>{kTurn + "2"});
}

TEST_F(CombatQueuesTest, AFailingQueueIsReportedAndTheNextTickRuns) {
    Player(1).SetGroup(1);
    // Four entries cannot hold the slots of both group 0 and group 1, so the tick fails while
    // reading group 1.
    vx::Groups().MonsInfoTable.resize(4);
    CombatTick();
    EXPECT_TRUE(Logged("timCombat_Timer")) << testing::PrintToString(Lines());
    // The flag must be cleared on the failing path too, so that later ticks can run.
    EXPECT_FALSE(CombatState().busy);
}

TEST_F(CombatQueuesTest, StoppingTheTimerDropsTheQueuesAndKeepsThePendingRemovals) {
    Player(1).SetGroup(1);
    Player(2).SetGroup(1);
    // This leaves a removal for group 2's newcomer waiting on group 1. Stopping drops both queues
    // but keeps it, and the next tick discards it because its queue is gone.
    User(2).SetGroup(2);
    vx::server::StopCombatTimer();
    EXPECT_TRUE(CombatState().CombatQueues.empty());
    EXPECT_EQ(CombatState().PendingCombatRemovals.size(), 1u);
    CombatTick();
    EXPECT_TRUE(CombatState().PendingCombatRemovals.empty());
}

} // namespace combat_queues_test
