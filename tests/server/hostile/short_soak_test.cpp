// A short soak: the server full of players trading gifts (request and answer relays), chatting
// and moving at a player's pace while more clients are refused and come back; every relay
// arrives, in order, once.
#include "tests/server/hostile/live_server.hpp"

namespace vxtest {
namespace {

TEST(ShortSoak, EveryRelayArrivesInOrderOnce) {
    auto& s = SharedServer::Get();
    ASSERT_TRUE(s.error.empty()) << s.error;
    vxproto::SoakOptions o;
    o.port = s.server.process.Port();
    o.credentials = s.server.Credentials();
    o.players = 14; // with the pair, the server's sixteen
    o.extras = 6;
    o.duration = 3000ms;
    o.giftsPerSecond = 5;
    const auto r = vxproto::RunSoak(o);
    ASSERT_EQ(r.error, "");
    EXPECT_GT(r.giftsSent, 14 * 10);
    EXPECT_EQ(r.giftsReceived, r.giftsSent);
    EXPECT_EQ(r.answersReceived, r.giftsSent);
    EXPECT_EQ(r.outOfOrder, 0);
    EXPECT_EQ(r.duplicates, 0);
    EXPECT_EQ(r.missing, 0);
    EXPECT_GT(r.extrasRefusedFull, 0) << "no extra client was told the server is full";
    EXPECT_EQ(r.extrasOtherwise, 0);
    EXPECT_GT(r.movesReceived, 0);
    EXPECT_GT(r.chatsReceived, 0);
}

} // namespace
} // namespace vxtest
