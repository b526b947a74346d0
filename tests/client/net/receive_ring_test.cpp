/*
 * Checks how received text chunks become whole messages, and how the connection around them
 * behaves. Queue adds chunks to a ring with a fixed number of slots, holding open text back until
 * a closing chunk completes the unit, and Take hands complete units out oldest first. The ring
 * tests each build their own ring, while the NetConnectionTest cases use the shared game state
 * behind NetState and Flags, which is why their fixture resets it before and after each test.
 * ClientControl and EchoControl follow object lifetime: they answer for the innermost living
 * ClientConnection and are null when there is none.
 */
#include "client/net/receive_ring.hpp"

#include "client/foundation/game_state.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/net/client_link.hpp"
#include "client/net/connection_state.hpp"
#include "client/protocol/message_framing.hpp"
#include "client/protocol/server_link.hpp"
#include "platform/vbrt/vb_error.hpp"
#include "tests/support/param_name.hpp"

#include <gtest/gtest.h>

namespace {

using Ring = vx::ReceiveRing;

// With open set, more of the same unit follows; a chunk with open false closes the unit.
struct Chunk {
    std::u16string text;
    bool open;
};

// Chunks handed in, and the units the reader then takes, in order.
struct ChunkCase {
    std::string name;
    std::vector<Chunk> chunks;
    std::vector<std::u16string> units;
};

class RingChunks : public testing::TestWithParam<ChunkCase> {};

TEST_P(RingChunks, OnlyCompleteUnitsComeOut) {
    Ring ring;
    for (const Chunk& chunk : GetParam().chunks)
        ASSERT_EQ(ring.Queue(chunk.text, chunk.open), Ring::Queued::Stored);
    std::vector<std::u16string> taken;
    for (std::u16string unit; ring.Take(unit);)
        taken.push_back(unit);
    EXPECT_EQ(taken, GetParam().units);
    // Pending counts complete units only, so it is zero even in OpenTailWaits, where the
    // unfinished "b" is still held.
    EXPECT_EQ(ring.Pending(), 0u);
}

// EmptyUnits shows that an empty unit is a real one: the first chunk closes a unit at once, the
// second opens another and the third closes it, giving two. NulAndSurrogates splits a surrogate
// pair between chunks, so joining must not check or repair text chunk by chunk.
INSTANTIATE_TEST_SUITE_P(Chunks, RingChunks,
                         testing::ValuesIn(std::vector<ChunkCase>{
                             {"Whole", {{u"a", false}, {u"b", false}}, {u"a", u"b"}},
                             {"ThreeChunksOneUnit", {{u"ab", true}, {u"c", true}, {u"d", false}}, {u"abcd"}},
                             {"OpenTailWaits", {{u"a", false}, {u"b", true}}, {u"a"}},
                             {"EmptyUnits", {{u"", false}, {u"", true}, {u"", false}}, {u"", u""}},
                             {"NulAndSurrogates",
                              {{std::u16string(u"\0\xD800", 2), true}, {u"\xDC00", false}},
                              {std::u16string(u"\0\xD800\xDC00", 3)}},
                         }),
                         vxtest::ParamName());

// Every split of one wire unit's bytes into two chunks gives the same unit.
TEST(RingChunks, AUnitSplitAnywhereComesOutWhole) {
    const std::u16string unit = u"a unit of text~!:with fields";
    // The bounds are inclusive on purpose: split 0 opens with an empty chunk, and split size()
    // closes with one.
    for (std::size_t split = 0; split <= unit.size(); ++split) {
        Ring ring;
        ring.Queue(std::u16string_view(unit).substr(0, split), true);
        std::u16string taken;
        EXPECT_FALSE(ring.Take(taken)) << split; // nothing before the unit is complete
        ring.Queue(std::u16string_view(unit).substr(split), false);
        ASSERT_TRUE(ring.Take(taken)) << split;
        EXPECT_EQ(taken, unit);
    }
}

TEST(ReceiveRing, WrapsAfterItsLastSlot) {
    Ring ring;
    std::u16string unit;
    // Each queue and take moves both indices on by one, leaving an empty ring positioned at its
    // last slot. "last" then fills that slot, "first again" goes into slot 0, and the write index
    // ends at 1.
    for (std::size_t i = 0; i < Ring::kSlots - 1; ++i) {
        ring.Queue(u"x", false);
        ASSERT_TRUE(ring.Take(unit));
    }
    EXPECT_EQ(ring.WriteIndex(), Ring::kSlots - 1);
    ring.Queue(u"last", false);
    ring.Queue(u"first again", false);
    EXPECT_EQ(ring.WriteIndex(), 1u);
    ASSERT_TRUE(ring.Take(unit));
    EXPECT_EQ(unit, u"last");
    ASSERT_TRUE(ring.Take(unit));
    EXPECT_EQ(unit, u"first again");
    EXPECT_EQ(ring.ReadIndex(), 1u);
}

TEST(ReceiveRing, AFullRingRefusesWithoutOverwriting) {
    Ring ring;
    // The letters repeat after 26 slots, but the oldest unit is "A", which is what the check after
    // the refusal looks for.
    for (std::size_t i = 0; i < Ring::kSlots; ++i)
        ASSERT_EQ(ring.Queue(std::u16string(1, static_cast<char16_t>(u'A' + i % 26)), false),
                  Ring::Queued::Stored);
    ring.Queue(u"more", true);
    // The closing chunk is what needs a slot, so the refusal shows here and takes the open "more"
    // with it.
    EXPECT_EQ(ring.Queue(u"!", false), Ring::Queued::Full);
    EXPECT_EQ(ring.OpenUnits(), 0u); // the refused unit is dropped whole
    EXPECT_EQ(ring.Pending(), Ring::kSlots);
    std::u16string unit;
    ASSERT_TRUE(ring.Take(unit));
    EXPECT_EQ(unit, u"A"); // the oldest is still there
    // Taking one unit frees exactly the slot this one needs.
    EXPECT_EQ(ring.Queue(u"now", false), Ring::Queued::Stored);
}

TEST(ReceiveRing, AUnitPastTheLimitInPiecesIsRefused) {
    Ring ring;
    // The limit is in bytes and a char16_t takes two, so a quarter of it in characters is half of
    // it in bytes. Two such pieces reach the limit and are accepted; "y" adds two bytes and is
    // refused, which shows that the pieces are counted together.
    const std::u16string half(Ring::kMostUnitBytes / 4, u'x');
    EXPECT_EQ(ring.Queue(half, true), Ring::Queued::Stored);
    EXPECT_EQ(ring.Queue(half, true), Ring::Queued::Stored); // exactly the limit so far
    EXPECT_EQ(ring.Queue(u"y", true), Ring::Queued::TooLong);
    EXPECT_EQ(ring.OpenUnits(), 0u);
    EXPECT_EQ(ring.Pending(), 0u);
    // The next unit starts clean.
    EXPECT_EQ(ring.Queue(u"next", false), Ring::Queued::Stored);
    std::u16string unit;
    ASSERT_TRUE(ring.Take(unit));
    EXPECT_EQ(unit, u"next");
}

class NetConnectionTest : public testing::Test {
  protected:
    void SetUp() override { vx::ResetGameState(); }
    void TearDown() override { vx::ResetGameState(); }
};

TEST_F(NetConnectionTest, QueueRefusalsRaiseAClearMessage) {
    vx::QueueReceived(u"a", false);
    // One character more than half the limit makes the chunk two bytes too long. It is queued as
    // open, so the refusal must come at once and not wait for the closing chunk.
    const std::u16string big(Ring::kMostUnitBytes / 2 + 1, u'x');
    try {
        vx::QueueReceived(big, true);
        FAIL() << "a unit past the limit was taken";
    } catch (const vb::RuntimeError& error) {
        EXPECT_EQ(error.description(), "A message from the server is longer than 1 MiB; the connection ends");
    }
    std::u16string unit;
    // The refusal costs only the oversized unit: "a", queued before it, can still be taken, and
    // nothing of the big one follows.
    ASSERT_TRUE(vx::TakeQueuedMessage(unit));
    EXPECT_EQ(unit, u"a");
    EXPECT_FALSE(vx::TakeQueuedMessage(unit));
}

TEST_F(NetConnectionTest, StateIsResetWithTheGame) {
    vx::NetState().mpClientState = vx::kLoggedIn;
    vx::NetState().mpOwnConnectionID = 4;
    vx::QueueReceived(u"waiting", false);
    vx::QueueReceived(u"open", true);
    vx::ResetGameState();
    EXPECT_EQ(vx::NetState().mpClientState, vx::kNotConnected);
    EXPECT_EQ(vx::NetState().mpOwnConnectionID, -1);
    // One finished and one open unit were queued because Pending doesn't count open text; both
    // numbers must drop to zero, or old text would be joined to the next game's first message.
    EXPECT_EQ(vx::NetState().ring.Pending(), 0u);
    EXPECT_EQ(vx::NetState().ring.OpenUnits(), 0u);
}

// The client owns its connection: the socket reads whole units up to the end mark, and the
// connection that lives answers; one made inside it answers while it lives, then the outer
// one again.
TEST_F(NetConnectionTest, TheLivingConnectionOwnsTheSocketAndTheEcho) {
    // The null checks at the end hold only if no connection was alive at the start.
    ASSERT_EQ(vx::ClientControl(), nullptr);
    {
        vx::ClientConnection outer;
        EXPECT_EQ(outer.Socket().EndOfLine(), vx::EndMarkBytes());
        EXPECT_TRUE(outer.Socket().MarkOnEvenOffsets());
        // Socket and ring share one limit, so the longest line the socket accepts is also the
        // longest unit the ring stores.
        EXPECT_EQ(outer.Socket().MaxLineBytes(), vx::ReceiveRing::kMostUnitBytes);
        EXPECT_TRUE(outer.Socket().onDataIn);
        EXPECT_TRUE(outer.Echo().onReply);
        EXPECT_EQ(vx::ClientControl(), &outer.Socket());
        {
            vx::ClientConnection inner;
            EXPECT_EQ(vx::ClientControl(), &inner.Socket());
            EXPECT_EQ(vx::EchoControl(), &inner.Echo());
        }
        EXPECT_EQ(vx::ClientControl(), &outer.Socket());
        EXPECT_EQ(vx::EchoControl(), &outer.Echo());
    }
    EXPECT_EQ(vx::ClientControl(), nullptr);
    EXPECT_EQ(vx::EchoControl(), nullptr);
}

// Sending without a connection goes nowhere and says so.
TEST_F(NetConnectionTest, TheLinkRefusesWithoutAConnection) {
    vx::NetServerLink link;
    ASSERT_EQ(vx::ClientControl(), nullptr) << "no connection lives";
    // The flag alone must not decide: even with Connected set, Send has to throw while no
    // connection object lives.
    for (const bool connected : {false, true}) {
        vx::Flags().Connected = connected;
        try {
            link.Send(vx::MessageCode::Ping, {});
            FAIL() << "sent without a connection";
        } catch (const vb::RuntimeError& error) {
            EXPECT_EQ(error.description(), "The game server connection is not available");
        }
    }
}

// The users link's connection answers: the flags by meaning, the own id only while connected.
TEST_F(NetConnectionTest, TheUsersLinkAnswersFromTheConnection) {
    vx::NetUsersLink users;
    vx::NetState().mpOwnConnectionID = 12;
    EXPECT_FALSE(users.MultiplayerMode());
    // The stored id is already 12, but the link answers 0 until Connected is set, so callers don't
    // see the stored value early.
    EXPECT_EQ(users.OwnConnectionId(), 0);
    vx::Flags().Connected = true;
    EXPECT_TRUE(users.MultiplayerMode());
    EXPECT_EQ(users.OwnConnectionId(), 12);
    // Being connected doesn't by itself make it a multiplayer game; that changes only through the
    // setter below.
    EXPECT_FALSE(users.MultiplayerGame());
    users.SetMultiplayerGame(true);
    EXPECT_TRUE(users.MultiplayerGame());
    EXPECT_FALSE(vx::Flags().MultiplayerActive); // a flag of its own
}

TEST_F(NetConnectionTest, TheReceivedPayloadNotesTheTime) {
    std::u16string unit = u"8";
    ASSERT_TRUE(vx::MangleMessage(unit));
    // A negative start value makes the stamp visible: if ReceivedPayload left the field alone, the
    // check for zero or more would fail. The unit is mangled first because ReceivedPayload undoes
    // that in place, giving back "8".
    vx::NetState().mpLastReceived = -5;
    ASSERT_TRUE(vx::ReceivedPayload(unit));
    EXPECT_EQ(unit, u"8");
    EXPECT_GE(vx::NetState().mpLastReceived, 0);
}

} // namespace
