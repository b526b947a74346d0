#include "client/net/connection_records.hpp"

#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/dates.hpp"
#include "platform/vbrt/vb_error.hpp"

#include <gtest/gtest.h>

namespace {

class ByteAccounting : public testing::Test {
  protected:
    void SetUp() override { vb::SetClock(vb::DateSerial(2026, 3, 1) + vb::TimeSerial(23, 59, 59)); }
    void TearDown() override { vb::UseSystemClock(); }
};

// Steps of clock and counts, and what DataIn reads after each.
TEST_F(ByteAccounting, TheFirstCountStartsTheClockAndASecondPublishes) {
    struct Step {
        double advance;
        std::int32_t bytes;
        std::int32_t reads;
    };
    const std::vector<Step> steps = {
        {0, 100, 0},  // starts the clock, not counted
        {0.2, 10, 0}, // within the first second: summed
        {0.5, 20, 0}, //
        {0.4, 5, 35}, // a second after the start (past midnight): published
        {0.1, 1, 1},  // the stamp stays: each later count is published on its own
    };
    vx::clsConnect connection;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        vb::AdvanceClock(steps[i].advance);
        connection.SetDataIn(steps[i].bytes);
        EXPECT_EQ(connection.DataIn(), steps[i].reads) << "step " << i;
    }
    EXPECT_EQ(connection.DataOut(), 0); // its own sum
}

TEST_F(ByteAccounting, ASumPast32BitsOverflows) {
    vx::clsConnect connection;
    connection.SetDataOut(1);
    connection.SetDataOut(2147483647);
    try {
        connection.SetDataOut(1);
        FAIL() << "no overflow";
    } catch (const vb::RuntimeError& error) {
        EXPECT_EQ(error.number(), vb::ErrOverflow);
    }
}

TEST(ConnectionRecords, StartValues) {
    const vx::clsConnect connection;
    EXPECT_EQ(connection.ConnectionID, 0);
    EXPECT_FALSE(connection.LoggedIn);
    const vx::clsMessage message;
    EXPECT_EQ(message.Message, 0);
    EXPECT_FALSE(message.Received);
}

} // namespace
