// The receive ring: slot order and wrap, a full ring refusing the newest, the count of each
// connection's waiting messages, and the messages of a connection forgotten when it ends.
#include "server/shell/server_ring.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace {

using vx::server::QueuedMessage;
using vx::server::ServerMessageRing;

TEST(ServerRing, FirstToSlotZeroAndAroundAfterTheLast) {
    auto ring = std::make_unique<ServerMessageRing>();
    QueuedMessage taken;
    ASSERT_EQ(ring->Queue(1, "first"), ServerMessageRing::Queued::Stored);
    EXPECT_EQ(ring->WriteIndex(), 0u);
    ASSERT_TRUE(ring->Take(taken));
    EXPECT_EQ(taken.text, "first");
    for (std::size_t n = 2; n <= ServerMessageRing::kSlots; ++n) {
        ASSERT_EQ(ring->Queue(1, std::to_string(n)), ServerMessageRing::Queued::Stored);
        ASSERT_TRUE(ring->Take(taken));
    }
    EXPECT_EQ(ring->WriteIndex(), ServerMessageRing::kSlots - 1) << "message 10001 in slot 10000";
    ASSERT_EQ(ring->Queue(1, "10002"), ServerMessageRing::Queued::Stored);
    EXPECT_EQ(ring->WriteIndex(), 0u) << "message 10002 in slot 0";
    EXPECT_EQ(ring->ReadIndex(), 0u);
    ASSERT_TRUE(ring->Take(taken));
    EXPECT_EQ(taken.text, "10002");
    EXPECT_FALSE(ring->Take(taken));
}

TEST(ServerRing, AFullRingRefusesTheNewestAndKeepsTheOrder) {
    auto ring = std::make_unique<ServerMessageRing>();
    for (std::size_t n = 0; n < ServerMessageRing::kSlots; ++n)
        ASSERT_EQ(ring->Queue(static_cast<std::int32_t>(n % 3 + 1), std::to_string(n)),
                  ServerMessageRing::Queued::Stored);
    EXPECT_EQ(ring->Queue(1, "newest"), ServerMessageRing::Queued::Full);
    EXPECT_EQ(ring->Count(), ServerMessageRing::kSlots);
    QueuedMessage taken;
    for (std::size_t n = 0; n < ServerMessageRing::kSlots; ++n) {
        ASSERT_TRUE(ring->Take(taken));
        ASSERT_EQ(taken.text, std::to_string(n));
    }
    EXPECT_TRUE(ring->Empty());
}

TEST(ServerRing, EachConnectionsWaitingMessagesAreCountedAndCanBeForgotten) {
    ServerMessageRing ring;
    ring.Queue(4, "a");
    ring.Queue(5, "b");
    ring.Queue(4, "c");
    EXPECT_EQ(ring.Waiting(4), 2u);
    EXPECT_EQ(ring.Waiting(5), 1u);
    ring.Forget(4);
    EXPECT_EQ(ring.Waiting(4), 0u);
    EXPECT_EQ(ring.Count(), 3u) << "the slots are taken in turn, naming no connection";
    ring.Queue(4, "d"); // the id given out again
    std::vector<std::string> taken;
    QueuedMessage message;
    while (ring.Take(message))
        taken.push_back(std::to_string(message.connectionId) + ":" + message.text);
    EXPECT_EQ(taken, (std::vector<std::string>{"0:", "5:b", "0:", "4:d"}));
    EXPECT_EQ(ring.Waiting(0), 0u);
}

} // namespace
