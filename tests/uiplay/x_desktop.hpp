// The built client as a user meets it on the X display (./test runs these tests under
// xvfb-run): started in a home of its own by the script ./run starts it with, its windows found
// and its keys and clicks sent through the X server (xdotool), and what it shows read from the
// pixels the X server holds. Places on the main window are given in pixels of its 800 x 600
// layout.
#pragma once

#include "platform/forms/picture.hpp"
#include "tests/support/child_program.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vxdesk {

// The test runs on the xcb platform with a display; otherwise it is skipped.
bool OnAnXDisplay();
// The X server's input ready for a test: xdotool there, the pointer moved first as a user's
// hand does (a display blanked by its saver wakes). A fatal failure without xdotool.
void PrepareDesktop();
// xdotool with the arguments (made of fixed words and numbers only); its output.
std::string Xdo(const std::string& args, int* status = nullptr);
// The first visible window whose name matches the pattern; 0 when none is shown.
unsigned long VisibleWindow(const std::string& pattern);

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};
Rect Geometry(unsigned long window);
// A part of a picture.
forms::Picture Crop(const forms::Picture& picture, const Rect& r);

// A part of the main window, in pixels of its 800 x 600 layout.
struct Area {
    int left, top, right, bottom;
};
forms::Picture Part(const forms::Picture& window, const Area& a);

using Colour = std::function<bool(int r, int g, int b)>;
// The share of the area's pixels of that colour in a picture of the main window.
double Share(const forms::Picture& window, const Area& a, const Colour& colour);
bool SamePixels(const forms::Picture& a, const forms::Picture& b);

extern const Colour kBrass, kNight, kGold, kYellow, kBlack, kParchment;

// What the main menu shows where, and how much of it at least.
struct Region {
    const char* what;
    Area area;
    const Colour* colour;
    double least;
};
const std::vector<Region>& MenuRegions();
bool MenuShown(const forms::Picture& window);

// The game's boxes over the middle of the main window: their text, title, both.
constexpr Area kBoxText{290, 260, 480, 340};
constexpr Area kBoxTitle{300, 212, 500, 242};
constexpr Area kBoxWhole{290, 212, 500, 340};
// Its first button (OK, Yes) at its lower left.
constexpr int kBoxFirstButtonX = 293, kBoxFirstButtonY = 375;
// The main menu's buttons.
constexpr int kPlayGameX = 508, kPlayGameY = 154;
constexpr int kSecondItemX = 504, kSecondItemY = 199; // Character Manager, then Create a Character
constexpr int kQuitX = 507, kQuitY = 390;

// A new user's home: settings, data and the run-time folder of the one-instance lock.
void MakeHome(const std::filesystem::path& home);

// The built client started in a home as ./run starts it, with no platform named: Qt takes the
// display's.
class DesktopClient {
  public:
    DesktopClient(const std::filesystem::path& home, const std::string& name);
    bool Started() const { return started_; }
    vxtest::ChildProgram& Program() { return program_; }

    // Looks at the screen until `seen`, while the program runs; false when it ended or the
    // time is up, with Failure() saying why (and where the screen was saved).
    bool Until(const std::string& what, const std::function<bool()>& seen);
    const std::string& Failure() const { return failure_; }

    // The renderer set-up utility of a first start answered, then the main window found.
    bool AnswerRendererSetup();
    bool FindMainWindow();
    // Each box shown answered by Return once it is drawn whole, up to the main menu; the
    // pictures of the boxes answered, saved under the name given.
    bool AnswerBoxesUntilMenu(const std::string& shotName, std::vector<std::string>& boxes);

    // A box drawn whole over the middle of the main window (the same at two looks).
    bool BoxShown(const std::string& what);

    // The main window's picture.
    forms::Picture Window() const;
    const Rect& Frame() const { return frame_; }
    // Keys (xdotool's names) to the main window; a click at a place of its layout.
    void Key(const std::string& keys) const;
    void Click(int x, int y) const;
    // A click (or keys) that changes what the window shows, waited on until it shows it and
    // has stopped changing.
    bool ClickAndSettle(int x, int y, const std::string& what);
    bool KeyAndSettle(const std::string& keys, const std::string& what);

  private:
    bool Settled(const forms::Picture& before, const std::string& what);

    std::filesystem::path home_;
    std::string name_;
    vxtest::ChildProgram program_;
    bool started_ = false;
    unsigned long window_ = 0;
    Rect frame_;
    std::string failure_;
};

} // namespace vxdesk
