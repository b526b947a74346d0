// A paced fake millisecond clock for the frame clock and the frame objects.
#pragma once

#include "view/engine/frame_clock.hpp"
#include "view/engine/frame_objects.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace vxvtest {

class FakeClockTest : public testing::Test {
  protected:
    void SetUp() override {
        vxv::Clock().Reset();
        vxv::FrameObjects().SetUp();
        vxv::Clock().SetMillisecondClock({[this] { return now; },
                                          [this](std::uint32_t ms) {
                                              sleeps.push_back(ms);
                                              now += ms;
                                          }});
    }
    void TearDown() override {
        vxv::Clock().SetMillisecondClock({});
        vxv::Clock().Reset();
        vxv::FrameObjects().SetUp();
    }
    // One frame at the given wall time.
    void TickAt(std::uint32_t ms, float rate = -1.0f) {
        now = ms;
        vxv::Clock().Tick(rate);
    }

    std::uint32_t now = 0;
    std::vector<std::uint32_t> sleeps;
};

} // namespace vxvtest
