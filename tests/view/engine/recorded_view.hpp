// A view on the recording graph driver, with fake windows: the fixture of the engine
// tests that look at what the library asks of its driver.
#pragma once

#include "platform/winapi/modules.hpp"
#include "tests/view/headless_view.hpp"
#include "tests/view/view_test_support.hpp"
#include "view/drivers/graphnull/graph_null.hpp"
#include "view/engine/asset_registry.hpp"
#include "view/engine/driver_selection.hpp"
#include "view/engine/frame_loop.hpp"
#include "view/engine/library_frame.hpp"
#include "view/engine/scene_passes.hpp"
#include "view/engine/view_creation.hpp"
#include "view/engine/vxv_exports.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace vxvtest {

// The log of the recording driver the library loads (the same module).
inline vxv::GraphNullLog& NullLog() {
    static vxv::GraphNullLog* log = [] {
        const HMODULE module = LoadLibraryA(vxv::DriverPath("GraphNull").c_str());
        auto get = reinterpret_cast<vxv::GraphNullLog* (*)()>(GetProcAddress(module, "GraphNullGetLog"));
        return get ? get() : nullptr;
    }();
    return *log;
}

class RecordedView : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("VEXMOR_GRAPH_NULL", "1", 1);
        vxv::ResetLibraryState();
        ASSERT_FALSE(vxv::DriverPath("GraphNull").empty()) << "libGraphNull.so beside the test";
        NullLog().Reset();
        vxv::FrameLoop() = vxv::FrameLoopState{};
        vxv::Scene() = vxv::ScenePasses{};
        vxv::Clock().SetMillisecondClock(
            vxv::MillisecondClock{[this] { return now_ += 20; }, [](std::uint32_t) {}});
        UseFakeWindows();
        ASSERT_EQ(VXVPreInit(), 1);
        ASSERT_EQ(VXVSetGraphicsDriver("GraphNull"), 1);
    }
    void TearDown() override {
        if (vxv::CurrentView()) VXVDone();
        vxv::SetViewWindowFactory({});
        vxv::Scene() = vxv::ScenePasses{};
        vxv::Clock().SetMillisecondClock({});
        vxv::ResetLibraryState();
    }
    // Makes the view; the log then starts afresh.
    void StartView() {
        ASSERT_EQ(VXVInitHWNDContainer(0x4000), 1);
        ASSERT_NE(vxv::CurrentView(), nullptr);
        Log().calls.clear();
    }
    vxv::DungeonView& View() { return *vxv::CurrentView(); }
    FakeWindowPort& ViewWindow() { return *MadePorts().at(0); }
    vxv::GraphNullLog& Log() { return NullLog(); }

    ErrorBoxCollector errors;

  private:
    std::uint32_t now_ = 1000;
};

} // namespace vxvtest
