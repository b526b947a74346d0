/*
 * Starts the client as a child process and drives it from outside: xdotool finds windows and sends
 * input, and screen snapshots tell what happened. Waiting goes through Until, which polls a
 * condition until it holds, the program ends or time runs out. FindMainWindow has to succeed
 * before the window is read, clicked or sent keys, since it stores the id and frame those calls
 * use. Screen states are recognised by the share of pixels of a colour in fixed areas, and by
 * comparing successive pictures.
 */
#include "tests/uiplay/x_desktop.hpp"

#include "platform/forms/input.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace vxdesk {
namespace {

namespace fs = std::filesystem;

// What a step of a start may take on a busy machine, and how often the screen is looked at.
constexpr auto kMostWait = std::chrono::seconds(90);
constexpr auto kLook = std::chrono::milliseconds(100);

} // namespace

bool OnAnXDisplay() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const char* display = std::getenv("DISPLAY");
    return platform != nullptr && std::string(platform) == "xcb" && display != nullptr && *display != 0;
}

void PrepareDesktop() {
    // Stays -1 if the pipe cannot be opened, so the assertion fails then too.
    int status = -1;
    Xdo("version", &status);
    ASSERT_EQ(status, 0) << "xdotool is missing (scripts/setup.sh installs it)";
    Xdo("mousemove 1 1");
}

// The arguments pass through a shell, so whatever the shell would interpret needs quoting by the
// caller. Standard error is dropped, and the status is pclose's, left untouched when popen fails.
std::string Xdo(const std::string& args, int* status) {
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

// The single quotes keep spaces, backslashes and parentheses of the pattern from the shell. Of
// several ids printed, the first is taken; empty output fails the extraction and gives 0.
unsigned long VisibleWindow(const std::string& pattern) {
    std::istringstream ids(Xdo("search --onlyvisible --name '" + pattern + "'"));
    unsigned long id = 0;
    return ids >> id ? id : 0;
}

// Reads NAME=value lines: "WIDTH=800" splits at index 5 and sets width to 800. Other names are
// ignored, and a value not reported stays 0, which FindMainWindow relies on to detect failure.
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

forms::Picture Crop(const forms::Picture& picture, const Rect& r) {
    std::vector<std::uint32_t> pixels;
    // A negative product cast to size_t would ask for an enormous reservation, hence the floor of
    // 0.
    pixels.reserve(static_cast<std::size_t>(std::max(0, r.width * r.height)));
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x)
            pixels.push_back(picture.Pixel(r.x + x, r.y + y));
    return forms::Picture::FromPixels(r.width, r.height, std::move(pixels));
}

// Right and bottom are exclusive: kBoxTitle {300, 212, 500, 242} becomes 200 x 30 pixels at (300,
// 212).
forms::Picture Part(const forms::Picture& window, const Area& a) {
    return Crop(window, {a.left, a.top, a.right - a.left, a.bottom - a.top});
}

double Share(const forms::Picture& window, const Area& a, const Colour& colour) {
    // Scales layout places to the picture's real size: in a 1600 x 1200 picture both factors are
    // 2, so columns 290 to 480 become 580 to 960.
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
    // An area without pixels counts as 0 rather than dividing by zero.
    return all == 0 ? 0 : static_cast<double>(hits) / all;
}

bool SamePixels(const forms::Picture& a, const forms::Picture& b) {
    return a.Width() == b.Width() && a.Height() == b.Height() && a.Argb() == b.Argb();
}

// Tests of channel order and distance rather than exact values, so shading within a drawing still
// matches. For kBrass (180, 140, 90) passes, while a grey fails because its channels are equal.
const Colour kBrass = [](int r, int g, int b) { return r > g && g > b && r - b >= 30; };
const Colour kNight = [](int r, int g, int b) {
    return b > r && std::max({r, g, b}) < 140 && std::max({r, g, b}) > 15;
};
const Colour kGold = [](int r, int g, int b) { return r > 150 && g > 110 && r > b + 50; };
const Colour kYellow = [](int r, int g, int b) { return r > 180 && g > 180 && b < 100; };
const Colour kBlack = [](int r, int g, int b) { return std::max({r, g, b}) < 12; };
// Warmer than the toolkit's grey (212, 208, 200) of a progress window, which is no box to answer.
const Colour kParchment = [](int r, int g, int b) { return std::min({r, g, b}) > 170 && r >= b + 24; };

// Each least share allows for what else is in the area: the title covers 180 x 32 = 5760 pixels at
// 800 x 600, and 0.1 asks for 576 gold ones, as letters leave most of it uncovered.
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

// Every region has to reach its share, so a menu still partly painted or covered by a box in one
// of them does not count.
bool MenuShown(const forms::Picture& window) {
    return std::all_of(MenuRegions().begin(), MenuRegions().end(),
                       [&](const Region& r) { return Share(window, r.area, *r.colour) >= r.least; });
}

void MakeHome(const fs::path& home) {
    for (const char* sub : {"config", "data", "runtime"})
        fs::create_directories(home / sub);
    // The XDG run-time folder is meant to be accessible to its owner alone.
    fs::permissions(home / "runtime", fs::perms::owner_all);
}

// The environment points settings, data and run-time files into the given home, away from those of
// whoever runs the test. ALSOFT_DRIVERS=null lets OpenAL Soft run without a sound device.
DesktopClient::DesktopClient(const fs::path& home, const std::string& name)
    : home_(home), name_(name),
      program_(VEXMOR_SOURCE_DIR "/scripts/start-client.sh",
               {.unset = {"QT_QPA_PLATFORM"},
                .set = {"HOME=" + home.string(), "XDG_CONFIG_HOME=" + (home / "config").string(),
                        "XDG_DATA_HOME=" + (home / "data").string(),
                        "XDG_RUNTIME_DIR=" + (home / "runtime").string(), "ALSOFT_DRIVERS=null",
                        "VEXMOR_BUILD_DIR=" VEXMOR_BUILD_DIR},
                .logFile = (home / (name + ".log")).string(),
                .folder = home.string()}) {
    started_ = program_.Started();
}

// The condition is tried before the end of the program and the deadline are checked, so something
// already visible succeeds at once. Each call has its own 90 seconds, on a steady clock that
// changes of the system time cannot disturb.
bool DesktopClient::Until(const std::string& what, const std::function<bool()>& seen) {
    const auto deadline = std::chrono::steady_clock::now() + kMostWait;
    while (!seen()) {
        if (program_.Ended() || std::chrono::steady_clock::now() > deadline) {
            // The screen is saved at the moment of giving up, so the picture shows what was there
            // instead.
            const std::string shot =
                forms::input::SavePicture(forms::input::ScreenSnapshot(), name_ + "_failed");
            failure_ = "never seen: " + what + " (the program: " + program_.HowItEnded() +
                       "; the screen: " + shot + ")\n" + program_.LogTail();
            return false;
        }
        std::this_thread::sleep_for(kLook);
    }
    return true;
}

// The lambda keeps the id it found for the key press. Returning true means Return was sent, not
// that the window has gone; FindMainWindow waits for that.
bool DesktopClient::AnswerRendererSetup() {
    unsigned long setup = 0;
    if (!Until("the renderer set-up",
               [&] { return (setup = VisibleWindow("^VEXMOR Renderer Setup$")) != 0; }))
        return false;
    // Its driver is chosen: Return takes OK.
    Xdo("windowfocus " + std::to_string(setup) + " key Return");
    return true;
}

bool DesktopClient::FindMainWindow() {
    if (!Until("the main window", [&] {
            // The escaped parenthesis keeps the set-up window's title from matching, as a letter
            // follows its space.
            window_ = VisibleWindow("^VEXMOR \\(");
            return window_ != 0 && VisibleWindow("^VEXMOR Renderer Setup$") == 0;
        }))
        return false;
    // Read once here; later pictures and clicks use this frame without asking again.
    frame_ = Geometry(window_);
    return frame_.width > 0;
}

// The condition does the answering as a side effect and returns false after each box, so Until
// keeps looking until the menu appears. All boxes together share one wait.
bool DesktopClient::AnswerBoxesUntilMenu(const std::string& shotName, std::vector<std::string>& boxes) {
    forms::Picture lastTitle, lastLook;
    return Until("the main menu", [&] {
        const forms::Picture shown = Window();
        if (MenuShown(shown)) return true;
        if (Share(shown, kBoxText, kParchment) < 0.5) return false;
        // A box is read once it is drawn whole: the same at two looks (on a busy machine its
        // title may come a look after its parchment).
        const forms::Picture look = Part(shown, kBoxWhole);
        const bool settled = SamePixels(look, lastLook);
        lastLook = look;
        if (!settled) return false;
        // Answered unless it is still the one just answered.
        const forms::Picture title = Part(shown, kBoxTitle);
        // A box may stay on screen for some looks after Return; without this check it would be
        // answered and recorded again.
        if (!boxes.empty() && SamePixels(title, lastTitle)) return false;
        lastTitle = title;
        boxes.push_back(forms::input::SavePicture(shown, shotName + "_" + std::to_string(boxes.size() + 1)));
        Key("Return");
        return false;
    });
}

// Unlike AnswerBoxesUntilMenu it sends no key, leaving the box open for the caller.
bool DesktopClient::BoxShown(const std::string& what) {
    forms::Picture last;
    return Until(what, [&] {
        const forms::Picture shown = Window();
        const forms::Picture look = Part(shown, kBoxWhole);
        const bool whole = Share(shown, kBoxText, kParchment) >= 0.5 && SamePixels(look, last);
        last = look;
        return whole;
    });
}

forms::Picture DesktopClient::Window() const {
    // Cut from the whole screen, so anything lying over the window is in the picture too.
    return Crop(forms::input::ScreenSnapshot(), frame_);
}

void DesktopClient::Key(const std::string& keys) const {
    // Focus is set in the same xdotool call, so the keys go to this window whichever had focus
    // before.
    Xdo("windowfocus " + std::to_string(window_) + " key " + keys);
}

void DesktopClient::Click(int x, int y) const {
    // With a 1600 x 1200 frame at (100, 50), the layout place (508, 154) becomes (100 + 1016, 50 +
    // 308) = (1116, 358).
    const int atX = frame_.x + static_cast<int>(std::lround(x * frame_.width / 800.0));
    const int atY = frame_.y + static_cast<int>(std::lround(y * frame_.height / 600.0));
    Xdo("mousemove " + std::to_string(atX) + " " + std::to_string(atY) + " click 1");
}

// Needs two equal looks in a row that differ from `before`. Input that changes nothing, or a
// picture that never rests, therefore ends in Until's failure.
bool DesktopClient::Settled(const forms::Picture& before, const std::string& what) {
    forms::Picture last;
    return Until(what, [&] {
        const forms::Picture now = Window();
        const bool still = SamePixels(now, last) && !SamePixels(now, before);
        last = now;
        return still;
    });
}

bool DesktopClient::ClickAndSettle(int x, int y, const std::string& what) {
    // Taken before the click: a picture taken after it might already show the result, and Settled
    // would then wait for a further change.
    const forms::Picture before = Window();
    Click(x, y);
    return Settled(before, what);
}

bool DesktopClient::KeyAndSettle(const std::string& keys, const std::string& what) {
    const forms::Picture before = Window();
    Key(keys);
    return Settled(before, what);
}

} // namespace vxdesk
