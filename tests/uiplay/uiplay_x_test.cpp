// The same play once in a real window of an X display (./test runs this label under xvfb-run on
// the xcb platform): every click and key goes through the X server's pointer and keyboard, so
// focus, key mapping, where a click lands and painting are the desktop's. The pictures are the
// screen's own, read back from the X server, and checked by region. Without a display on the
// xcb platform the test is skipped.
#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/screens/dungeon/frm_dungeon_main.hpp"
#include "client/screens/main/frm_main.hpp"
#include "platform/forms/input.hpp"
#include "platform/winapi/windows.hpp"
#include "tests/uiplay/play_script.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

namespace vxui {
namespace {

bool OnAnXDisplay() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const char* display = std::getenv("DISPLAY");
    return platform != nullptr && std::string(platform) == "xcb" && display != nullptr && *display != 0;
}

// What a region of the screen's picture shows.
struct Look {
    std::size_t colours = 0; // distinct colours, counted up to a few hundred
    double dark = 0;         // the share of near-black pixels
    double brightness = 0;   // mean of the channels, 0..255
};

Look LookAt(const forms::Picture& screen, const RECT& origin, const RECT& region) {
    constexpr std::size_t kEnough = 400;
    constexpr int kNearBlack = 24;
    std::set<std::uint32_t> colours;
    long pixels = 0, dark = 0;
    double sum = 0;
    for (int y = region.top - origin.top; y < region.bottom - origin.top; ++y)
        for (int x = region.left - origin.left; x < region.right - origin.left; ++x) {
            if (x < 0 || y < 0 || x >= screen.Width() || y >= screen.Height()) continue;
            const std::uint32_t p = screen.Pixel(x, y);
            const int r = static_cast<int>((p >> 16) & 0xff), g = static_cast<int>((p >> 8) & 0xff),
                      b = static_cast<int>(p & 0xff);
            if (colours.size() < kEnough) colours.insert(p);
            if (std::max({r, g, b}) < kNearBlack) ++dark;
            sum += (r + g + b) / 3.0;
            ++pixels;
        }
    Look look;
    look.colours = colours.size();
    if (pixels > 0) {
        look.dark = static_cast<double>(dark) / static_cast<double>(pixels);
        look.brightness = sum / static_cast<double>(pixels);
    }
    return look;
}

RECT RectOf(const forms::Visual& v) {
    RECT r{};
    GetWindowRect(v.hWnd(), &r);
    return r;
}

// The screen's picture of the main window, with the regions named and checked: each shows a
// drawing (many colours, not black).
void ExpectDrawn(const std::string& when,
                 const std::vector<std::pair<std::string, const forms::Visual*>>& regions) {
    forms::Form* main = vx::MainWindow().MainForm();
    ASSERT_NE(main, nullptr) << when;
    const forms::Picture screen = forms::input::ScreenPicture(*main);
    ASSERT_GT(screen.Width(), 0) << when << ": no picture from the X server";
    const RECT origin = RectOf(*main);
    const Look whole = LookAt(screen, origin, origin);
    EXPECT_LT(whole.dark, 0.6) << when << ": the main window is black";
    EXPECT_GT(whole.colours, 100u) << when << ": the main window is plain";
    for (const auto& [name, visual] : regions) {
        ASSERT_NE(visual, nullptr) << when << ": " << name;
        const Look look = LookAt(screen, origin, RectOf(*visual));
        EXPECT_GT(look.colours, 20u) << when << ": " << name << " is not drawn";
        EXPECT_LT(look.dark, 0.8) << when << ": " << name << " is black";
        EXPECT_GT(look.brightness, 20.0) << when << ": " << name << " is unlit";
    }
}

TEST(UiPlayOnX, TheDefaultGameFromTheMenuOnThroughTheXServer) {
    if (!OnAnXDisplay()) GTEST_SKIP() << "needs the xcb platform on an X display (xvfb-run)";
    Player p(InputMode::XServer);
    for (const NamedStage& stage : Stages()) {
        SCOPED_TRACE(stage.name);
        stage.run(p);
        if (testing::Test::HasFatalFailure()) return;
        const std::string name = stage.name;
        if (name == "characters") ExpectDrawn("in the city", {{"the city", Player::Window(kCity)}});
        if (name == "walk") {
            auto* main = dynamic_cast<vx::screens::FrmMain*>(vx::MainWindow().MainForm());
            auto* dungeon = dynamic_cast<vx::screens::FrmDungeonMain*>(vx::DungeonScreen().Form());
            ASSERT_NE(main, nullptr);
            ASSERT_NE(dungeon, nullptr);
            ExpectDrawn("in the dungeon", {{"the view", &dungeon->picMazeWindow},
                                           {"the character pane", &main->picStatPane[0]},
                                           {"the portraits", &main->picTop},
                                           {"the automap", &main->picAutomap}});
        }
    }
}

} // namespace
} // namespace vxui
