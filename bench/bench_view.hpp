// The headless view a rendering benchmark draws into: a clock that steps 20 ms a frame, the
// fake windows, the content folder for textures, objects and bitmaps, and the view (with
// the automap when asked) at full-screen size.
#pragma once

#include "tests/view/headless_view.hpp"
#include "view/engine/frame_clock.hpp"
#include "view/engine/library_frame.hpp"
#include "view/engine/vxv_exports.hpp"
#include "view/windows/automap_view.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>

namespace vxbench {

// False when the view did not start (no driver).
inline bool StartBenchView(HWND window, int width, int height, const std::filesystem::path& folder,
                           std::uint32_t& now, bool withAutomap = false) {
    vxv::Clock().SetMillisecondClock(
        vxv::MillisecondClock{[&now] { return now += 20; }, [](std::uint32_t) {}});
    vxvtest::UseFakeWindows(window);
    VXVPreInit();
    VXVSetTextureDir(folder.string().c_str());
    VXVSetObjectDir(folder.string().c_str());
    VXVSetBitmapDir(folder.string().c_str());
    const bool started = withAutomap ? VXVInitHWNDContainerMap(0x4000, 0x4001) == 1 && vxv::CurrentAutomap()
                                     : VXVInitHWNDContainer(0x4000) == 1;
    if (started) vxv::CurrentView()->driver->SetFullScreenMode(width, height, 32, 0);
    return started;
}

// The baseline every rendering benchmark is measured against: a bare clear-and-present
// frame of the same driver.
inline void BareFrames(benchmark::State& state, bool ready) {
    if (!ready) state.SkipWithError("no OpenGL view");
    vxv::GraphDriver* driver = ready ? vxv::CurrentView()->driver.get() : nullptr;
    for (auto _ : state) {
        if (!driver) break;
        driver->BeginFrame();
        driver->PresentFrame();
    }
}

} // namespace vxbench
