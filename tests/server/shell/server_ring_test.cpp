// The receive ring: slot order and wrap, a full ring refusing the newest, the count of each
// connection's waiting messages, and the messages of a connection forgotten when it ends.
#include "server/shell/server_ring.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using vx::server::QueuedMessage;
using vx::server::ServerMessageRing;

// A message's bytes from its text.
std::vector<std::uint8_t> MessageBytes(const std::string& text) {
    return {text.begin(), text.end()};
}

TEST(ServerRing, FirstToSlotZeroAndAroundAfterTheLast) {
    auto ring = std::make_unique<ServerMessageRing>();
    QueuedMessage taken;
    ASSERT_EQ(ring->Queue(1, MessageBytes("first")), ServerMessageRing::Queued::Stored);
    // WriteIndex is the slot last written, not the next free one, so it is 0 after the first
    // message.
    EXPECT_EQ(ring->WriteIndex(), 0u);
    ASSERT_TRUE(ring->Take(taken));
    EXPECT_EQ(taken.bytes, MessageBytes("first"));
    // Each message is taken as soon as it is stored, so the ring never fills while its position
    // moves on: message n goes into slot n - 1. With 10001 slots the loop ends in slot 10000 and
    // the next message wraps to 0.
    for (std::size_t n = 2; n <= ServerMessageRing::kSlots; ++n) {
        ASSERT_EQ(ring->Queue(1, MessageBytes(std::to_string(n))), ServerMessageRing::Queued::Stored);
        ASSERT_TRUE(ring->Take(taken));
    }
    EXPECT_EQ(ring->WriteIndex(), ServerMessageRing::kSlots - 1) << "message 10001 in slot 10000";
    ASSERT_EQ(ring->Queue(1, MessageBytes("10002")), ServerMessageRing::Queued::Stored);
    EXPECT_EQ(ring->WriteIndex(), 0u) << "message 10002 in slot 0";
    // ReadIndex is the slot to be taken next. It has wrapped as well and meets the message just
    // written to slot 0.
    EXPECT_EQ(ring->ReadIndex(), 0u);
    ASSERT_TRUE(ring->Take(taken));
    EXPECT_EQ(taken.bytes, MessageBytes("10002"));
    EXPECT_FALSE(ring->Take(taken));
}

TEST(ServerRing, AFullRingRefusesTheNewestAndKeepsTheOrder) {
    auto ring = std::make_unique<ServerMessageRing>();
    for (std::size_t n = 0; n < ServerMessageRing::kSlots; ++n)
        ASSERT_EQ(ring->Queue(static_cast<std::int32_t>(n % 3 + 1), MessageBytes(std::to_string(n))),
                  ServerMessageRing::Queued::Stored);
    // A refused message changes nothing: the count stays the same, and the loop below finds every
    // older text still in its slot.
    EXPECT_EQ(ring->Queue(1, MessageBytes("newest")), ServerMessageRing::Queued::Full);
    EXPECT_EQ(ring->Count(), ServerMessageRing::kSlots);
    QueuedMessage taken;
    for (std::size_t n = 0; n < ServerMessageRing::kSlots; ++n) {
        ASSERT_TRUE(ring->Take(taken));
        ASSERT_EQ(taken.bytes, MessageBytes(std::to_string(n)));
    }
    EXPECT_TRUE(ring->Empty());
}

TEST(ServerRing, EachConnectionsWaitingMessagesAreCountedAndCanBeForgotten) {
    ServerMessageRing ring;
    ring.Queue(4, MessageBytes("a"));
    ring.Queue(5, MessageBytes("b"));
    ring.Queue(4, MessageBytes("c"));
    EXPECT_EQ(ring.Waiting(4), 2u);
    EXPECT_EQ(ring.Waiting(5), 1u);
    // The slots stay in place but lose their id and bytes. Closing the gaps would move the
    // messages of other connections.
    ring.Forget(4);
    EXPECT_EQ(ring.Waiting(4), 0u);
    EXPECT_EQ(ring.Count(), 3u) << "the slots are taken in turn, naming no connection";
    ring.Queue(4, MessageBytes("d")); // the id given out again
    std::vector<std::string> taken;
    QueuedMessage message;
    // The slots held 4:a, 5:b, 4:c and 4:d. Both messages from before Forget come out empty under
    // id 0, and only "d" belongs to the new holder of id 4.
    while (ring.Take(message))
        taken.push_back(std::to_string(message.connectionId) + ":" +
                        std::string(message.bytes.begin(), message.bytes.end()));
    EXPECT_EQ(taken, (std::vector<std::string>{"0:", "5:b", "0:", "4:d"}));
    EXPECT_EQ(ring.Waiting(0), 0u);
}

} // namespace
