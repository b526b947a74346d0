// ./run opens the main menu: the built client started by the script ./run starts it with, on the
// X display (./test runs this label under xvfb-run), in a fresh home, met as a new user meets
// it. The first start's set-up utility and boxes are answered with keys through the X server
// (xdotool), the menu is seen in the pixels the X server shows, and a click on Quit there ends
// the program by itself. Without a display on the xcb platform the test is skipped.
#include "platform/forms/input.hpp"
#include "platform/forms/picture.hpp"
#include "tests/support/child_program.hpp"
#include "tests/support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What a step of the first start may take on a busy machine, and how often the screen is looked at.
constexpr auto kMostWait = std::chrono::seconds(90);
constexpr auto kLook = std::chrono::milliseconds(100);

bool OnAnXDisplay() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const char* display = std::getenv("DISPLAY");
    return platform != nullptr && std::string(platform) == "xcb" && display != nullptr && *display != 0;
}

// xdotool with the arguments (made here of fixed words and numbers only); its output.
std::string Xdo(const std::string& args, int* status = nullptr) {
    std::string out;
    if (FILE* pipe = ::popen(("xdotool " + args + " 2>/dev/null").c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
            out += buffer;
        const int ended = ::pclose(pipe);
        if (status != nullptr) *status = ended;
    }
    return out;
}

std::string FileText(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The first visible window whose name matches the pattern; 0 when none is shown.
unsigned long VisibleWindow(const std::string& pattern) {
    std::istringstream ids(Xdo("search --onlyvisible --name '" + pattern + "'"));
    unsigned long id = 0;
    return ids >> id ? id : 0;
}

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

Rect Geometry(unsigned long window) {
    std::istringstream lines(Xdo("getwindowgeometry --shell " + std::to_string(window)));
    Rect r;
    for (std::string line; std::getline(lines, line);) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        const int value = std::atoi(line.c_str() + eq + 1);
        const std::string name = line.substr(0, eq);
        if (name == "X") r.x = value;
        if (name == "Y") r.y = value;
        if (name == "WIDTH") r.width = value;
        if (name == "HEIGHT") r.height = value;
    }
    return r;
}

// The main window's part of the screen.
forms::Picture Crop(const forms::Picture& screen, const Rect& r) {
    std::vector<std::uint32_t> pixels;
    pixels.reserve(static_cast<std::size_t>(std::max(0, r.width * r.height)));
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x)
            pixels.push_back(screen.Pixel(r.x + x, r.y + y));
    return forms::Picture::FromPixels(r.width, r.height, std::move(pixels));
}

// A part of the main window, in pixels of its 800 x 600 layout.
struct Area {
    int left, top, right, bottom;
};

using Colour = std::function<bool(int r, int g, int b)>;

// The share of the area's pixels of that colour in a picture of the main window.
double Share(const forms::Picture& window, const Area& a, const Colour& colour) {
    const double sx = window.Width() / 800.0, sy = window.Height() / 600.0;
    const int x0 = static_cast<int>(a.left * sx), x1 = static_cast<int>(a.right * sx);
    const int y0 = static_cast<int>(a.top * sy), y1 = static_cast<int>(a.bottom * sy);
    int hits = 0, all = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const std::uint32_t p = window.Pixel(x, y);
            hits += colour(static_cast<int>(p >> 16 & 0xFF), static_cast<int>(p >> 8 & 0xFF),
                           static_cast<int>(p & 0xFF))
                        ? 1
                        : 0;
            ++all;
        }
    return all == 0 ? 0 : static_cast<double>(hits) / all;
}

const Colour kBrass = [](int r, int g, int b) { return r > g && g > b && r - b >= 30; };
const Colour kNight = [](int r, int g, int b) {
    return b > r && std::max({r, g, b}) < 140 && std::max({r, g, b}) > 15;
};
const Colour kGold = [](int r, int g, int b) { return r > 150 && g > 110 && r > b + 50; };
const Colour kYellow = [](int r, int g, int b) { return r > 180 && g > 180 && b < 100; };
const Colour kBlack = [](int r, int g, int b) { return std::max({r, g, b}) < 12; };
const Colour kParchment = [](int r, int g, int b) { return std::min({r, g, b}) > 170 && r >= b; };

// What the menu shows where, and how much of it at least.
struct Region {
    const char* what;
    Area area;
    const Colour* colour;
    double least;
};
const std::vector<Region>& MenuRegions() {
    static const std::vector<Region> regions{
        {"the title", {310, 20, 490, 52}, &kGold, 0.1},
        {"Play Game", {416, 144, 600, 164}, &kBrass, 0.6},
        {"Character Manager", {410, 190, 598, 208}, &kBrass, 0.6},
        {"Multiplayer", {408, 237, 596, 257}, &kBrass, 0.6},
        {"Game Options", {407, 284, 601, 306}, &kBrass, 0.6},
        {"Help and Other", {405, 335, 601, 353}, &kBrass, 0.6},
        {"Quit", {404, 378, 610, 401}, &kBrass, 0.6},
        {"the backdrop beside the buttons", {40, 100, 360, 500}, &kNight, 0.9},
        {"the line of the loaded character", {170, 575, 630, 592}, &kYellow, 0.08},
    };
    return regions;
}
constexpr Area kWhole{0, 0, 800, 600};
constexpr Area kBoxText{290, 260, 480, 340};  // the text of a box over the middle
constexpr Area kBoxTitle{300, 212, 500, 242}; // its title
constexpr Area kBoxWhole{290, 212, 500, 340}; // its title and text
constexpr int kQuitX = 507, kQuitY = 390;

bool MenuShown(const forms::Picture& window) {
    return std::all_of(MenuRegions().begin(), MenuRegions().end(),
                       [&](const Region& r) { return Share(window, r.area, *r.colour) >= r.least; });
}

bool SamePixels(const forms::Picture& a, const forms::Picture& b) {
    return a.Width() == b.Width() && a.Height() == b.Height() && a.Argb() == b.Argb();
}

forms::Picture Part(const forms::Picture& window, const Area& a) {
    return Crop(window, {a.left, a.top, a.right - a.left, a.bottom - a.top});
}

TEST(RunOpensTheMenu, TheFirstStartReachesTheMenuAndQuitEndsTheProgram) {
    if (!OnAnXDisplay()) GTEST_SKIP() << "needs the xcb platform on an X display (xvfb-run)";
    int status = -1;
    Xdo("version", &status);
    ASSERT_EQ(status, 0) << "xdotool is missing (scripts/setup.sh installs it)";
    // The pointer moved first, as a user's hand does: a display blanked by its saver wakes.
    Xdo("mousemove 1 1");

    // A new user's home: settings, data and the run-time folder of the one-instance lock.
    const vxtest::TempDir home;
    for (const char* sub : {"config", "data", "runtime"})
        fs::create_directories(home.path() / sub);
    fs::permissions(home.path() / "runtime", fs::perms::owner_all);
    vxtest::ChildProgram client(
        VEXMOR_SOURCE_DIR "/scripts/start-client.sh",
        {.unset = {"QT_QPA_PLATFORM"},
         .set = {"HOME=" + home.path().string(), "XDG_CONFIG_HOME=" + (home.path() / "config").string(),
                 "XDG_DATA_HOME=" + (home.path() / "data").string(),
                 "XDG_RUNTIME_DIR=" + (home.path() / "runtime").string(), "ALSOFT_DRIVERS=null",
                 "VEXMOR_BUILD_DIR=" VEXMOR_BUILD_DIR},
         .logFile = (home.path() / "client.log").string(),
         .folder = home.path().string()});
    ASSERT_TRUE(client.Started()) << "the start script did not start";

    unsigned long mainWindow = 0;
    Rect frame;
    auto window = [&] { return Crop(forms::input::ScreenSnapshot(), frame); };
    // Looks at the screen until `seen`, while the program runs; false (with the screen saved)
    // when it ended or the time is up.
    std::string failure;
    auto until = [&](const std::string& what, const std::function<bool()>& seen) {
        const auto deadline = std::chrono::steady_clock::now() + kMostWait;
        while (!seen()) {
            if (client.Ended() || std::chrono::steady_clock::now() > deadline) {
                const std::string shot =
                    forms::input::SavePicture(forms::input::ScreenSnapshot(), "uiplay_run_menu_failed");
                failure = "never seen: " + what + " (the program: " + client.HowItEnded() +
                          "; the screen: " + shot + ")\n" + client.LogTail();
                return false;
            }
            std::this_thread::sleep_for(kLook);
        }
        return true;
    };

    // The renderer set-up utility of a first start, its driver chosen: Return takes OK.
    unsigned long setup = 0;
    ASSERT_TRUE(until("the renderer set-up", [&] {
        return (setup = VisibleWindow("^VEXMOR Renderer Setup$")) != 0;
    })) << failure;
    Xdo("windowfocus " + std::to_string(setup) + " key Return");

    // The main window, then the first start's boxes (the install notice, the word that backups
    // are off, the welcome), each
    // answered by Return once it shows, up to the menu.
    ASSERT_TRUE(until("the main window", [&] {
        mainWindow = VisibleWindow("^VEXMOR \\(");
        return mainWindow != 0 && VisibleWindow("^VEXMOR Renderer Setup$") == 0;
    })) << failure;
    frame = Geometry(mainWindow);
    ASSERT_GT(frame.width, 0);
    int answered = 0;
    forms::Picture lastTitle, lastLook;
    forms::Picture shown;
    std::string boxes;
    ASSERT_TRUE(until("the main menu",
                      [&] {
                          shown = window();
                          if (MenuShown(shown)) return true;
                          if (Share(shown, kBoxText, kParchment) < 0.5) return false;
                          // A box is read once it is drawn whole: the same at two looks (on a
                          // busy machine its title may come a look after its parchment).
                          const forms::Picture look = Part(shown, kBoxWhole);
                          const bool settled = SamePixels(look, lastLook);
                          lastLook = look;
                          if (!settled) return false;
                          // Answered unless it is still the one just answered.
                          const forms::Picture title = Part(shown, kBoxTitle);
                          if (answered > 0 && SamePixels(title, lastTitle)) return false;
                          lastTitle = title;
                          ++answered;
                          boxes += "\n  " + forms::input::SavePicture(shown, "uiplay_run_box_" +
                                                                                 std::to_string(answered));
                          Xdo("windowfocus " + std::to_string(mainWindow) + " key Return");
                          return false;
                      }))
        << failure << "\nboxes answered: " << answered << boxes;
    EXPECT_EQ(answered, 3) << "the install notice, the backups notice and the welcome, and no other box:"
                           << boxes;

    const std::string shot = forms::input::SavePicture(shown, "uiplay_run_menu");
    EXPECT_FALSE(shot.empty());
    for (const Region& r : MenuRegions())
        EXPECT_GE(Share(shown, r.area, *r.colour), r.least) << r.what << " (" << shot << ")";
    EXPECT_LT(Share(shown, kWhole, kBlack), 0.05) << "a black window (" << shot << ")";

    // Quit, clicked through the X server: the program ends by itself, successfully.
    const int x = frame.x + static_cast<int>(std::lround(kQuitX * frame.width / 800.0));
    const int y = frame.y + static_cast<int>(std::lround(kQuitY * frame.height / 600.0));
    Xdo("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
    client.WaitFor(kMostWait);
    EXPECT_TRUE(client.EndedWithCode(0)) << client.HowItEnded() << "\n" << client.LogTail();
    EXPECT_EQ(VisibleWindow("^VEXMOR \\("), 0u) << "the main window is gone";

    // What the first start left in the home: the driver chosen in the set-up utility, an exit
    // the program counts as clean, and no error report.
    std::string settings, errors;
    for (const auto& entry : fs::recursive_directory_iterator(home.path())) {
        if (entry.path().filename() == "Vexmor.ini") settings += FileText(entry.path());
        if (entry.path().filename() == "RADOZE.TXT") errors += FileText(entry.path());
    }
    EXPECT_NE(settings.find("\"GraphicsMode\"=\"GraphOGL\""), std::string::npos) << settings;
    EXPECT_NE(settings.find("\"SuccessfulExit\"=\"True\""), std::string::npos) << settings;
    EXPECT_EQ(errors, "");
}

} // namespace
