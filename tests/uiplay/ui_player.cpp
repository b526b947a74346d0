#include "tests/uiplay/ui_player.hpp"

#include "tests/uiplay/x_close_request.hpp"

#include "client/foundation/error_report.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/main_loop.hpp"
#include "client/foundation/message_log_hooks.hpp"
#include "client/screens/dungeon/dungeon_texts.hpp"
#include "client/screens/main/message_log.hpp"
#include "client/startup/renderer_library.hpp"
#include "platform/forms/controls.hpp"
#include "platform/forms/form.hpp"
#include "platform/forms/input.hpp"
#include "platform/forms/list_controls.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/vb_error.hpp"
#include "platform/winapi/message_queue.hpp"
#include "platform/winapi/windows.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>

namespace vxui {
namespace {

// Game time of one turn of the loop: the user's waits move the settable clock, so a game's wait
// for a moment ends however fast the machine is.
constexpr double kTurnSeconds = 0.05;
// Turns an act may wait for its window before the run fails; passes of the main loop a stage
// may take.
constexpr int kMostWaits = 5000;
constexpr int kMostPasses = 20000;
constexpr int kKeyDown = 40;
constexpr int kKeyUp = 38;
constexpr double kMillisecondsPerSecond = 1000.0;
// The dungeon view's frames run at this fixed rate of game time, one frame a turn, so the
// monsters' walks do not follow the machine's speed.
constexpr float kViewFramesPerSecond = 1.0f / static_cast<float>(kTurnSeconds);
// A rate so high that a frame's step is the least the view takes: a still view.
constexpr float kStillFramesPerSecond = 1.0e6f;
// Passes of the loop before the screen's picture is read back.
constexpr int kShotPasses = 4;

void Collect(const forms::Container& container, std::vector<forms::Control*>& out) {
    for (forms::Control* control : container.Controls()) {
        out.push_back(control);
        if (auto* inner = dynamic_cast<forms::Container*>(control)) Collect(*inner, out);
    }
}

std::vector<forms::Control*> AllControls(forms::Form& window) {
    std::vector<forms::Control*> out;
    Collect(window, out);
    return out;
}

bool Shown(const forms::Visual& v) {
    return v.Visible() && IsWindowVisible(v.hWnd());
}

std::string CaptionOf(const forms::Visual& v) {
    try {
        return v.Property("Caption").ToText();
    } catch (const vb::RuntimeError&) {
        return {};
    }
}

bool Loaded(forms::Form& form) {
    return forms::IsFormLoaded(form);
}

// The control's rectangle on the screen.
RECT ScreenRect(const forms::Visual& v) {
    RECT r{};
    GetWindowRect(v.hWnd(), &r);
    return r;
}

bool IsBox(forms::Form& form) {
    return form.Name() == "frmMessageBox";
}

} // namespace

Player::Player(InputMode mode)
    : mode_(mode), process_([this](const std::string& text) { machineErrors_.push_back(text); }) {}

Player::~Player() {
    vb::SetClockStep(0);
}

bool Player::Start(vxtest::ClientSeeds seeds) {
    // The first start shows its boxes inside the start-up; the acts queued for them run there.
    stage_ = "start";
    generation_++;
    armed_ = false;
    Arm();
    // The program's own waits read the clock: each read is a moment of the user's time.
    vb::SetClockStep(kTurnSeconds);
    const bool started = process_.Start([] { vb::SetClockStep(kTurnSeconds); }, seeds);
    generation_++;
    return started;
}

bool Player::StartAgain(vxtest::ClientSeeds seeds) {
    stage_ = "start again";
    generation_++;
    armed_ = false;
    Arm();
    vb::SetClockStep(kTurnSeconds);
    const bool started = process_.StartAgain([] { vb::SetClockStep(kTurnSeconds); }, seeds);
    generation_++;
    return started;
}

forms::Form* Player::Window(const std::string& title) {
    const auto& all = forms::Forms();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        forms::Form& form = **it;
        if (!Loaded(form) || !Shown(form)) continue;
        if (form.Caption() == title) return &form;
        for (forms::Control* control : AllControls(form))
            if (Shown(*control) && (CaptionOf(*control) == title || control->ToolTipText() == title))
                return &form;
    }
    // A screen that shows no title of its own (the dungeon window) by its name.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (Loaded(**it) && Shown(**it) && (*it)->Name() == title) return *it;
    return nullptr;
}

forms::Control* Player::ByCaption(forms::Form& window, const std::string& text) {
    for (forms::Control* control : AllControls(window))
        if (Shown(*control) && control->Enabled() && CaptionOf(*control) == text) return control;
    return nullptr;
}

forms::Control* Player::ByToolTip(forms::Form& window, const std::string& text) {
    for (forms::Control* control : AllControls(window))
        if (Shown(*control) && control->Enabled() && control->ToolTipText() == text) return control;
    return nullptr;
}

forms::Control* Player::AtPlace(forms::Form& window, double x, double y) {
    RECT client{};
    GetClientRect(window.hWnd(), &client);
    POINT at{static_cast<LONG>(std::lround(x * (client.right - client.left))),
             static_cast<LONG>(std::lround(y * (client.bottom - client.top)))};
    ClientToScreen(window.hWnd(), &at);
    forms::Control* best = nullptr;
    long bestArea = 0;
    for (forms::Control* control : AllControls(window)) {
        if (!Shown(*control)) continue;
        const RECT r = ScreenRect(*control);
        if (at.x < r.left || at.x >= r.right || at.y < r.top || at.y >= r.bottom) continue;
        const long area = static_cast<long>(r.right - r.left) * (r.bottom - r.top);
        if (best == nullptr || area <= bestArea) {
            best = control;
            bestArea = area;
        }
    }
    return best;
}

std::vector<std::string> Player::Captions(forms::Form& window) {
    std::vector<std::string> out;
    for (forms::Control* control : AllControls(window))
        if (dynamic_cast<forms::Label*>(control) != nullptr && Shown(*control))
            out.push_back(CaptionOf(*control));
    return out;
}

std::vector<std::string> Player::ToolTips(forms::Form& window) {
    std::vector<std::string> out;
    for (forms::Control* control : AllControls(window))
        if (Shown(*control) && !control->ToolTipText().empty()) out.push_back(control->ToolTipText());
    return out;
}

std::vector<std::string> Player::LogLines() {
    std::vector<std::string> out;
    if (auto* log = dynamic_cast<vx::screens::GameMessageLog*>(&vx::MessageLog()))
        for (const auto& [text, colour] : log->JoinedMessages())
            if (!text.empty()) out.push_back(text);
    return out;
}

std::vector<std::string> Player::CombatLines() {
    return vx::screens::ShownDungeonText(vx::screens::kTextCombat);
}

Player::Finder Player::Caption(const std::string& text) {
    return [text](forms::Form& w) { return ByCaption(w, text); };
}
Player::Finder Player::Tip(const std::string& text) {
    return [text](forms::Form& w) { return ByToolTip(w, text); };
}
Player::Finder Player::RowEnd(const std::string& caption) {
    return [caption](forms::Form& w) -> forms::Control* {
        forms::Control* anchor = ByCaption(w, caption);
        if (anchor == nullptr) return nullptr;
        const RECT a = ScreenRect(*anchor);
        const long middle = (a.top + a.bottom) / 2;
        forms::Control* best = nullptr;
        long bestLeft = a.right;
        for (forms::Control* control : AllControls(w)) {
            if (!Shown(*control) || dynamic_cast<forms::Container*>(control) != nullptr) continue;
            const RECT r = ScreenRect(*control);
            if (r.top > middle || r.bottom <= middle || r.left < bestLeft) continue;
            best = control;
            bestLeft = r.left;
        }
        return best;
    };
}

Player::Finder Player::NumberedTip(const std::string& text) {
    return [text](forms::Form& w) -> forms::Control* {
        for (forms::Control* control : AllControls(w)) {
            if (!Shown(*control) || !control->Enabled()) continue;
            const std::string tip = control->ToolTipText();
            const std::size_t digits = tip.find_first_not_of("0123456789");
            if (digits != 0 && digits != std::string::npos &&
                tip.compare(digits, std::string::npos, ". " + text) == 0)
                return control;
        }
        return nullptr;
    };
}

Player::Finder Player::Beside(const std::string& caption, int side) {
    return [caption, side](forms::Form& w) -> forms::Control* {
        forms::Control* anchor = ByCaption(w, caption);
        if (anchor == nullptr) return nullptr;
        const RECT a = ScreenRect(*anchor);
        const long middle = (a.top + a.bottom) / 2;
        forms::Control* best = nullptr;
        long bestGap = 0;
        for (forms::Control* control : AllControls(w)) {
            if (control == anchor || !Shown(*control) || dynamic_cast<forms::Container*>(control) != nullptr)
                continue;
            const RECT r = ScreenRect(*control);
            if (r.top > middle || r.bottom <= middle) continue;
            const long gap = side < 0 ? a.left - r.right : r.left - a.right;
            if (gap < 0 || (best != nullptr && gap >= bestGap)) continue;
            best = control;
            bestGap = gap;
        }
        return best;
    };
}

Player::Finder Player::Place(double x, double y) {
    return [x, y](forms::Form& w) { return AtPlace(w, x, y); };
}

Player::Finder Player::Named(const std::string& name, int index) {
    return [name, index](forms::Form& w) -> forms::Control* {
        for (forms::Control* c : AllControls(w))
            if (Shown(*c) && c->Enabled() && c->Name() == name && (index < 0 || c->Index() == index))
                return c;
        return nullptr;
    };
}

void Player::Queue(std::string what, std::function<bool()> run) {
    acts_.push_back({std::move(what), std::move(run)});
}

namespace {

// The middle of a control in its own event units.
void Middle(forms::Control& control, float& x, float& y) {
    const RECT r = ScreenRect(control);
    const float perPixel = control.EventUnitsPerPixel();
    x = static_cast<float>(r.right - r.left) / 2 * perPixel;
    y = static_cast<float>(r.bottom - r.top) / 2 * perPixel;
}

// Where keys typed on a window go: its focused control, else the window.
forms::Visual& KeyTarget(forms::Form& window) {
    forms::Control* focused = forms::Screen().ActiveControl();
    if (focused != nullptr && &focused->ParentForm() == &window) return *focused;
    return window;
}

} // namespace

// ---- the user's hands

namespace {

// An X motion whose window is not ready for it yet (not on the screen, or without the
// keyboard): the act waits for a later turn, as a user waits for a window to show.
struct NotYet {
    std::string why;
};

void Settle(forms::Visual& target, bool keys) {
    if (!forms::input::OnScreen(target)) throw NotYet{target.Name() + " is not on the screen"};
    if (!keys || forms::input::HasKeyboard(target)) return;
    // A desktop's window manager gives the keyboard to the window left on top when another
    // goes; the virtual display has none, so the player asks the X server for it as one would.
    const unsigned long id = forms::input::SystemWindowId(target);
    if (id != 0) {
        const std::string command = "xdotool windowfocus " + std::to_string(id);
        if (std::system(command.c_str()) != 0) throw NotYet{"the X server refused: " + command};
    }
    throw NotYet{"the window of " + target.Name() + " has not the keyboard"};
}

// How long the X server's input may take to reach the toolkit before the run fails: a bound,
// not a wait (the loop turns meanwhile and stops turning as soon as it arrived).
constexpr auto kInputBound = std::chrono::seconds(10);

// The visual and every control inside it, by address only: what the input lands on is compared
// with them after it was handled, when any of them may be gone.
std::vector<const forms::Visual*> Inside(forms::Visual& v) {
    std::vector<const forms::Visual*> out{&v};
    std::vector<forms::Control*> controls;
    if (auto* container = dynamic_cast<forms::Container*>(&v)) Collect(*container, controls);
    out.insert(out.end(), controls.begin(), controls.end());
    return out;
}

bool Among(const forms::Visual* v, const std::vector<const forms::Visual*>& set) {
    return v != nullptr && std::find(set.begin(), set.end(), v) != set.end();
}

int Modifiers(int shift) {
    return ((shift & 1) != 0 ? 1 : 0) + ((shift & 2) != 0 ? 1 : 0) + ((shift & 4) != 0 ? 1 : 0);
}

} // namespace

std::string XKeyName(int keyCode, int shift) {
    std::string name;
    if (keyCode >= 'A' && keyCode <= 'Z')
        name = std::string(1, static_cast<char>(keyCode - 'A' + 'a'));
    else if (keyCode >= '0' && keyCode <= '9')
        name = std::string(1, static_cast<char>(keyCode));
    else if (keyCode >= 96 && keyCode <= 105)
        name = "KP_" + std::to_string(keyCode - 96);
    else if (keyCode >= 112 && keyCode <= 123)
        name = "F" + std::to_string(keyCode - 111);
    else {
        static const std::vector<std::pair<int, const char*>> named{
            {8, "BackSpace"},     {9, "Tab"},         {13, "Return"},
            {27, "Escape"},       {32, "space"},      {33, "Prior"},
            {34, "Next"},         {35, "End"},        {36, "Home"},
            {37, "Left"},         {38, "Up"},         {39, "Right"},
            {40, "Down"},         {45, "Insert"},     {46, "Delete"},
            {106, "KP_Multiply"}, {107, "KP_Add"},    {109, "KP_Subtract"},
            {110, "KP_Decimal"},  {111, "KP_Divide"}, {186, "semicolon"},
            {187, "equal"},       {188, "comma"},     {189, "minus"},
            {190, "period"},      {191, "slash"},     {192, "grave"},
            {219, "bracketleft"}, {220, "backslash"}, {221, "bracketright"},
            {222, "apostrophe"},
        };
        for (const auto& [code, keysym] : named)
            if (code == keyCode) name = keysym;
    }
    if (name.empty()) return name;
    if ((shift & 4) != 0) name = "alt+" + name;
    if ((shift & 2) != 0) name = "ctrl+" + name;
    if ((shift & 1) != 0) name = "shift+" + name;
    return name;
}

void Player::ScreenPoint(forms::Visual& target, float x, float y, long& sx, long& sy) const {
    forms::input::SystemScreenPoint(target, x, y, sx, sy);
}

void Player::X(const std::string& args, const std::string& what, std::function<bool()> arrived) {
    const std::string command = "xdotool " + args;
    if (std::system(command.c_str()) != 0) Fail("the X server refused: " + command);
    awaited_ = Awaited{what, std::move(arrived), std::chrono::steady_clock::now()};
}

bool Player::InputArrived() {
    if (!awaited_) return true;
    if (awaited_->arrived()) {
        awaited_.reset();
        return true;
    }
    if (std::chrono::steady_clock::now() - awaited_->since > kInputBound) {
        const std::string what = awaited_->what;
        awaited_.reset();
        Fail("the X server's input never reached the program: " + what);
    }
    return false;
}

void Player::PointerTo(forms::Visual& target, float x, float y, int buttons) {
    if (mode_ == InputMode::Toolkit) {
        forms::input::MouseMove(target, buttons, 0, x, y);
        return;
    }
    Settle(target, false);
    long sx = 0, sy = 0;
    ScreenPoint(target, x, y, sx, sy);
    // The X server takes one client's requests in order, and xdotool's are all taken when it
    // ends: what the next motion sends comes after the pointer is there. (Its --sync waits for
    // a motion that never comes when the pointer is there already.)
    const std::string args = "mousemove " + std::to_string(sx) + " " + std::to_string(sy);
    if (buttons == 0) {
        const std::string command = "xdotool " + args;
        if (std::system(command.c_str()) != 0) Fail("the X server refused: " + command);
        return;
    }
    // A motion with a button held is what begins a drag: the next act waits until it arrived.
    const forms::input::SystemInput& seen = forms::input::WindowSystemInput();
    const long moves = seen.heldMoves + 1;
    X(args, "a motion with the button held over " + target.Name(),
      [&seen, moves] { return seen.heldMoves >= moves; });
}

void Player::Button(forms::Visual& target, float x, float y, bool down) {
    if (mode_ == InputMode::Toolkit) {
        if (down)
            forms::input::MouseDown(target, forms::vbLeftButton, 0, x, y);
        else
            forms::input::MouseUp(target, forms::vbLeftButton, 0, x, y);
        return;
    }
    Settle(target, false);
    const forms::input::SystemInput& seen = forms::input::WindowSystemInput();
    if (down) {
        const long presses = seen.presses + 1;
        X("mousedown 1", "a press on " + target.Name(),
          [this, &seen, presses, inside = Inside(target), name = target.Name()] {
              if (seen.presses < presses) return false;
              if (!Among(seen.pressedOn, inside))
                  Fail("the press meant for " + name + " landed on " + seen.pressedName);
              return true;
          });
    } else {
        const long releases = seen.releases + 1;
        X("mouseup 1", "a release over " + target.Name(),
          [&seen, releases] { return seen.releases >= releases; });
    }
}

void Player::ClickOn(forms::Visual& target, float x, float y, int times) {
    if (mode_ == InputMode::Toolkit) {
        forms::input::Click(target, forms::vbLeftButton, x, y);
        if (times > 1) forms::input::DblClick(target, x, y);
        return;
    }
    Settle(target, false);
    const forms::input::SystemInput& seen = forms::input::WindowSystemInput();
    const long presses = seen.presses + times, releases = seen.releases + times;
    // The clicks of a double click come closer together than the toolkit's double-click time.
    X("click --repeat " + std::to_string(times) + " --delay 40 1", "a click on " + target.Name(),
      [this, &seen, presses, releases, inside = Inside(target), name = target.Name()] {
          if (seen.presses < presses || seen.releases < releases) return false;
          if (!Among(seen.pressedOn, inside))
              Fail("the click meant for " + name + " landed on " + seen.pressedName);
          return true;
      });
}

void Player::DropOn(forms::Visual& target, float x, float y) {
    if (mode_ == InputMode::Toolkit) {
        forms::input::DragOver(target, x, y);
        forms::input::Drop(target, x, y);
        return;
    }
    PointerTo(target, x, y, forms::vbLeftButton);
    Button(target, x, y, false);
}

void Player::PressKey(forms::Visual& target, int keyCode, int shift) {
    if (mode_ == InputMode::Toolkit) {
        forms::input::PressKey(target, keyCode, shift);
        return;
    }
    const std::string key = XKeyName(keyCode, shift);
    if (key.empty()) Fail("no X key for the key code " + std::to_string(keyCode));
    Settle(target, true);
    const forms::input::SystemInput& seen = forms::input::WindowSystemInput();
    // Each modifier is a key of its own.
    const long presses = seen.keyPresses + 1 + Modifiers(shift),
               releases = seen.keyReleases + 1 + Modifiers(shift);
    forms::Form& window = target.ParentForm();
    // A child screen shares the keyboard with its parent window: a key may land on a control of
    // the main window there (its panes hand the game's keys on).
    std::vector<const forms::Visual*> inside = Inside(window);
    if (forms::MdiForm* parent = window.MdiParent()) {
        const auto more = Inside(*parent);
        inside.insert(inside.end(), more.begin(), more.end());
    }
    X("key " + key, "the key " + key + " on " + window.Name(),
      [this, &seen, presses, releases, inside, name = window.Name(), key] {
          if (seen.keyPresses < presses || seen.keyReleases < releases) return false;
          if (!Among(seen.keyedOn, inside))
              Fail("the key " + key + " meant for " + name + " went to " + seen.keyedName);
          return true;
      });
}

void Player::CloseRequest(forms::Form& window) {
    if (mode_ == InputMode::Toolkit) {
        PostMessageA(window.hWnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
        return;
    }
    // There is no window manager to draw the close box: the player asks as one does when its
    // close box is clicked, with the window's delete message, to the window under the pointer.
    Settle(window, false);
    long sx = 0, sy = 0;
    RECT r{};
    GetClientRect(window.hWnd(), &r);
    const float perPixel = window.EventUnitsPerPixel();
    ScreenPoint(window, static_cast<float>(r.right) / 2 * perPixel,
                static_cast<float>(r.bottom) / 2 * perPixel, sx, sy);
    const std::string command =
        "xdotool mousemove " + std::to_string(sx) + " " + std::to_string(sy) + " getmouselocation --shell";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
            out += buffer;
        if (pclose(pipe) != 0) out.clear();
    }
    const auto at = out.find("WINDOW=");
    if (at == std::string::npos) Fail("no X window under the pointer: " + command);
    const unsigned long id = std::strtoul(out.c_str() + at + 7, nullptr, 10);
    if (!vxtest::SendDeleteWindow(id))
        Fail("the X server took no close request for window " + std::to_string(id));
    const forms::input::SystemInput& seen = forms::input::WindowSystemInput();
    awaited_ = Awaited{"the close box of " + window.Name(),
                       [&seen, closes = seen.closeRequests + 1] { return seen.closeRequests >= closes; },
                       std::chrono::steady_clock::now()};
}

void Player::TypeText(forms::Visual& box, const std::string& text) {
    if (mode_ == InputMode::Toolkit) {
        forms::input::TypeText(box, text);
        return;
    }
    Settle(box, true);
    std::string before;
    try {
        before = box.Property("Text").ToText();
    } catch (const vb::RuntimeError&) {
        Fail("text typed into " + box.Name() + ", which takes none");
    }
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    quoted += "'";
    // The text is there when the box shows it, typed where it had the focus.
    X("type --delay 1 " + quoted, "\"" + text + "\" typed into " + box.Name(), [&box, before, text] {
        try {
            return box.Property("Text").ToText() == before + text;
        } catch (const vb::RuntimeError&) {
            return false;
        }
    });
}

void Player::Click(const std::string& window, Finder control, const std::string& what) {
    ClickAt(window, std::move(control), 0.5, 0.5, what);
}

void Player::ClickAt(const std::string& window, Finder control, double x, double y, const std::string& what) {
    Queue("click " + what + " on " + window, [this, window, control, x, y] {
        forms::Form* w = Window(window);
        forms::Control* c = w ? control(*w) : nullptr;
        if (c == nullptr) return false;
        const RECT r = ScreenRect(*c);
        const float perPixel = c->EventUnitsPerPixel();
        const auto ux = static_cast<float>(x * (r.right - r.left)) * perPixel;
        const auto uy = static_cast<float>(y * (r.bottom - r.top)) * perPixel;
        PointerTo(*c, ux, uy);
        ClickOn(*c, ux, uy);
        return true;
    });
}

void Player::DoubleClick(const std::string& window, Finder control, const std::string& what) {
    Queue("double click " + what + " on " + window, [this, window, control] {
        forms::Form* w = Window(window);
        forms::Control* c = w ? control(*w) : nullptr;
        if (c == nullptr) return false;
        float x = 0, y = 0;
        Middle(*c, x, y);
        PointerTo(*c, x, y);
        ClickOn(*c, x, y, 2);
        return true;
    });
}

void Player::Drag(const std::string& window, Finder from, const std::string& to, Finder onto,
                  const std::string& what) {
    // Three steps, each at its own turn: the button pressed on the source; the pointer moved
    // with it held; then, once a drag has begun, over the target and let go.
    auto step = std::make_shared<int>(0);
    Queue("drag " + what + " from " + window + " to " + to, [this, window, from, to, onto, what, step] {
        forms::Form* w = Window(window);
        forms::Control* source = w ? from(*w) : nullptr;
        forms::Form* t = Window(to);
        forms::Control* target = t ? onto(*t) : nullptr;
        if (source == nullptr || target == nullptr) return false;
        float x = 0, y = 0;
        Middle(*source, x, y);
        const float nudge = 4 * source->EventUnitsPerPixel();
        if (*step == 0) {
            PointerTo(*source, x, y);
            Button(*source, x, y, true);
            *step = 1;
            return false;
        }
        if (*step == 1) {
            PointerTo(*source, x + nudge, y + nudge, forms::vbLeftButton);
            *step = 2;
            return false;
        }
        if (!forms::input::Dragging()) {
            Button(*source, x + nudge, y + nudge, false);
            Fail("no drag begins at " + what);
        }
        Middle(*target, x, y);
        DropOn(*target, x, y);
        return true;
    });
}

void Player::Key(const std::string& window, int keyCode, int shift) {
    Queue("key " + std::to_string(keyCode) + " on " + window, [this, window, keyCode, shift] {
        forms::Form* w = Window(window);
        if (w == nullptr) return false;
        PressKey(KeyTarget(*w), keyCode, shift);
        return true;
    });
}

void Player::Type(const std::string& window, const std::string& text) {
    // Into the focused box, else into the window's first box, clicked into first (the text at
    // the next turn).
    auto clicked = std::make_shared<forms::Visual*>(nullptr);
    Queue("type \"" + text + "\" on " + window, [this, window, text, clicked] {
        forms::Form* w = Window(window);
        if (w == nullptr) return false;
        forms::Visual* box = *clicked;
        if (box == nullptr && dynamic_cast<forms::TextBox*>(&KeyTarget(*w)) != nullptr) box = &KeyTarget(*w);
        if (box != nullptr) {
            TypeText(*box, text);
            return true;
        }
        for (forms::Control* c : AllControls(*w))
            if (dynamic_cast<forms::TextBox*>(c) != nullptr && Shown(*c) && c->Enabled()) {
                float x = 0, y = 0;
                Middle(*c, x, y);
                PointerTo(*c, x, y);
                ClickOn(*c, x, y);
                *clicked = c;
                break;
            }
        return false;
    });
}

void Player::CloseBox(const std::string& window) {
    Queue("close box of " + window, [this, window] {
        forms::Form* w = Window(window);
        if (w == nullptr) return false;
        CloseRequest(*w);
        return true;
    });
}

void Player::Answer(const std::string& text, const std::string& button) {
    AnswerAny({text}, button);
}

void Player::AnswerAny(const std::vector<std::string>& texts, const std::string& button) {
    std::string what;
    for (const auto& text : texts)
        what += (what.empty() ? "\"" : " or \"") + text + "\"";
    Queue("answer " + button + " to " + what, [this, texts, button] {
        // The box's buttons sit in one row at its foot: OK and Yes at the left, Cancel and No
        // at the right.
        const auto& all = forms::Forms();
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            forms::Form& box = **it;
            if (!IsBox(box) || !Loaded(box) || !Shown(box)) continue;
            std::string shown;
            for (forms::Control* c : AllControls(box)) {
                if (!Shown(*c)) continue;
                shown += CaptionOf(*c) + "\n";
                if (auto* list = dynamic_cast<forms::ListControl*>(c))
                    for (int i = 0; i < list->ListCount(); ++i)
                        shown += list->List(i) + "\n";
                try {
                    shown += c->Property("Text").ToText() + "\n";
                } catch (const vb::RuntimeError&) {
                }
            }
            if (std::none_of(texts.begin(), texts.end(),
                             [&](const std::string& text) { return shown.find(text) != std::string::npos; }))
                continue;
            const bool left = button == "OK" || button == "Yes";
            forms::Control* c = AtPlace(box, left ? 0.2 : 0.8, 0.86);
            if (c == nullptr) return false;
            boxes_.push_back(shown);
            float x = 0, y = 0;
            Middle(*c, x, y);
            PointerTo(*c, x, y);
            ClickOn(*c, x, y);
            return true;
        }
        return false;
    });
}

void Player::Pick(const std::string& window, const std::string& entry) {
    // One key a turn: the list clicked, then an arrow key toward the entry until it is chosen,
    // as far as the list is long.
    auto steps = std::make_shared<int>(-1);
    Queue("pick \"" + entry + "\" on " + window, [this, window, entry, steps] {
        forms::Form* w = Window(window);
        if (w == nullptr) return false;
        forms::ListControl* list = nullptr;
        for (forms::Control* c : AllControls(*w))
            if (auto* l = dynamic_cast<forms::ListControl*>(c); l && Shown(*c)) list = l;
        if (list == nullptr) return false;
        int wanted = -1;
        for (int i = 0; i < list->ListCount() && wanted < 0; ++i)
            if (list->List(i).find(entry) != std::string::npos) wanted = i;
        if (wanted < 0) Fail("\"" + entry + "\" is not in the list on " + window);
        if (*steps < 0) {
            // On its first entry.
            const float x = 3 * list->EventUnitsPerPixel(), y = x;
            PointerTo(*list, x, y);
            ClickOn(*list, x, y);
            *steps = 0;
            return false;
        }
        if (list->ListIndex() == wanted) {
            boxes_.push_back(window + ": " + entry);
            return true;
        }
        if (++*steps > list->ListCount() + 1)
            Fail("the arrow keys do not reach \"" + entry + "\" on " + window);
        PressKey(*list, list->ListIndex() < wanted ? kKeyDown : kKeyUp);
        return false;
    });
}

void Player::Choose(const std::string& title, const std::string& entry) {
    Pick(title, entry);
    // OK is the button at the dialog's lower left.
    Click(title, Place(0.1, 0.87), "OK");
    // The game takes no key while a choice is open, and it is open until its window is unloaded
    // (hidden, it may still wait for its turn to end): the next key waits for that.
    Queue("the choice \"" + title + "\" closed", [title] {
        const auto& all = forms::Forms();
        return std::none_of(all.begin(), all.end(),
                            [&](const auto& form) { return Loaded(*form) && form->Caption() == title; });
    });
}

bool Player::TickTimers(const std::string& window, double seconds, std::map<std::string, double>* carried,
                        bool moveClock) {
    forms::Form* w = Player::Window(window);
    if (w == nullptr) return false;
    std::vector<forms::Timer*> timers;
    for (forms::Control* c : AllControls(*w))
        if (auto* t = dynamic_cast<forms::Timer*>(c)) timers.push_back(t);
    std::map<std::string, double> local;
    std::map<std::string, double>& waited = carried != nullptr ? *carried : local;
    auto key = [](const forms::Timer& t) { return t.Name() + "#" + std::to_string(t.Index()); };
    for (double passed = 0; passed < seconds; passed += 1.0) {
        if (moveClock) vb::AdvanceClock(1.0);
        for (forms::Timer* t : timers) {
            double& wait = waited[key(*t)];
            if (t->Interval() <= 0 || !t->Running()) {
                wait = 0;
                continue;
            }
            wait += kMillisecondsPerSecond;
            while (wait >= t->Interval()) {
                wait -= t->Interval();
                if (!forms::input::Tick(*t)) break;
            }
        }
    }
    return true;
}

void Player::Wait(const std::string& window, double seconds) {
    Queue("wait " + std::to_string(seconds) + " s on " + window,
          [window, seconds] { return TickTimers(window, seconds); });
}

void Player::Idle(int turns) {
    auto left = std::make_shared<int>(turns);
    Queue("idle for " + std::to_string(turns) + " turns", [left] { return --*left <= 0; });
}

void Player::See(const std::string& what, std::function<bool()> check) {
    Queue("see " + what, [this, what, check] {
        if (!check()) Fail("not seen: " + what);
        return true;
    });
}

void Player::Until(const std::string& what, std::function<bool()> check, std::chrono::milliseconds bound,
                   const std::string& tickWindow) {
    auto since = std::make_shared<std::optional<std::chrono::steady_clock::time_point>>();
    auto looked = std::make_shared<std::chrono::steady_clock::time_point>();
    auto pending = std::make_shared<double>(0.0);
    Queue("until " + what, [this, what, check, bound, since, looked, pending, tickWindow] {
        if (check()) {
            FollowRealTime(false);
            return true;
        }
        const auto now = std::chrono::steady_clock::now();
        if (!*since) *since = *looked = now;
        if (now - **since > bound) Fail("not seen in time: " + what);
        // What another program brings comes in real time: meanwhile game time follows it, a
        // second at a time, and with it the window's timers; a turn adds none of its own.
        FollowRealTime(true);
        *pending += std::chrono::duration<double>(now - *looked).count();
        *looked = now;
        for (; *pending >= 1.0; *pending -= 1.0)
            if (tickWindow.empty() || !TickTimers(tickWindow, 1.0)) vb::AdvanceClock(1.0);
        // No sleep here: a wait for events would run the next turn inside this act, and with
        // it the acts queued behind this one.
        return false;
    });
}

void Player::FollowRealTime(bool on) {
    untilWaiting_ = on;
    vb::SetClockStep(on ? 0.0 : kTurnSeconds);
}

void Player::Arm() {
    if (armed_) return;
    armed_ = true;
    const int generation = generation_;
    forms::input::AtNextTurn([this, generation] { Turn(generation); });
}

void Player::HoldTheView(bool on) {
    if (auto fps = reinterpret_cast<int (*)(float)>(vx::RendererExport("VXVSetFpsOverride")))
        fps(on ? kStillFramesPerSecond : kViewFramesPerSecond);
}

void Player::Watch() {
    if (watching_ == generation_) return;
    watching_ = generation_;
    const int generation = generation_;
    forms::input::AtNextTurn([this, generation] { WatchTurn(generation); });
}

void Player::WatchTurn(int generation) {
    if (generation != generation_) return;
    watching_ = -1;
    // A notice waits for nobody; a box asking for an answer holds its caller until it is given.
    if (vx::OpenMessageBoxCount() > 0) Fail("a box asking for an answer came up while the player watched");
    // The watch goes on in every turn, a modal wait's own included.
    Watch();
}

void Player::Turn(int generation) {
    if (generation != generation_) return;
    armed_ = false;
    // Keep turning while the player is at the controls: the clock goes on in every wait.
    Arm();
    // The X server's input travels to the toolkit meanwhile; no act and no game time until it
    // has arrived.
    if (!InputArrived()) return;
    if (!untilWaiting_) vb::AdvanceClock(kTurnSeconds);
    // The view is made anew at each entry to the dungeon: its fixed frame rate is set again.
    const auto& forms = forms::Forms();
    const bool dungeonShown = std::any_of(forms.begin(), forms.end(), [](forms::Form* f) {
        return f->Name() == "frmDungeonMain" && Loaded(*f) && Shown(*f);
    });
    if (dungeonShown) HoldTheView(false);
    if (acts_.empty()) {
        // The program waits (a box, a window) and the script has nothing left for it.
        if (++idle_ > kMostWaits || PastWaitBound(idle_, idleSince_))
            Fail("the program waits for what the script does not do");
        return;
    }
    idle_ = 0;
    Act act = std::move(acts_.front());
    acts_.pop_front();
    std::string notYet;
    bool done = false;
    static const bool trace = std::getenv("VEXMOR_UIPLAY_TRACE") != nullptr;
    if (trace)
        std::cerr << "uiplay: "
                  << std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::steady_clock::now().time_since_epoch())
                             .count() %
                         1000000
                  << " " << act.what << "\n";
    try {
        done = act.run();
    } catch (const NotYet& wait) {
        notYet = " (" + wait.why + ")";
    }
    if (done) {
        waited_ = 0;
        return;
    }
    // Idling and watching until something comes are waits the act itself bounds.
    const bool ownWait = act.what.rfind("idle", 0) == 0 || act.what.rfind("until ", 0) == 0;
    if (++waited_ > kMostWaits || (!ownWait && PastWaitBound(waited_, waitedSince_)))
        Fail("never there: " + act.what + notYet);
    if (ownWait) waited_ = 0;
    acts_.push_front(std::move(act));
}

bool Player::PastWaitBound(int count, std::chrono::steady_clock::time_point& since) const {
    const auto now = std::chrono::steady_clock::now();
    if (count <= 1) since = now;
    return waitBound_ && now - since > *waitBound_;
}

void Player::Play(const std::string& stage) {
    stage_ = stage;
    generation_++;
    armed_ = false;
    waited_ = 0;
    idle_ = 0;
    Arm();
    // Passes spent while the X server's input travels are bounded by their own time.
    FollowRealTime(false);
    for (int pass = 0; !acts_.empty() || awaited_; pass += awaited_ || untilWaiting_ ? 0 : 1) {
        if (pass > kMostPasses)
            Fail("the stage takes too long: " + (acts_.empty() ? std::string("?") : acts_.front().what));
        if (!vx::MainLoopPass()) break;
    }
    generation_++;
    armed_ = false;
    if (!acts_.empty()) Fail("the program ended before: " + acts_.front().what);
}

std::string Player::ShotName(const std::string& name) const {
    return (mode_ == InputMode::XServer ? "uiplay_x_" : "uiplay_") + name;
}

std::string Player::Shot(const std::string& name) {
    forms::Form* main = forms::MainMdiForm();
    if (main == nullptr) return {};
    main->Refresh();
    if (mode_ == InputMode::XServer) {
        // The screen shows what was painted once the loop has turned: the toolkit hands its
        // drawing to the X server as it delivers events.
        for (int pass = 0; pass < kShotPasses; ++pass)
            vx::MainLoopPass();
        return forms::input::SaveScreenPicture(*main, ShotName(name));
    }
    return forms::input::SaveScreenshot(*main, ShotName(name));
}

void Player::Fail(const std::string& why) {
    // No act runs while the failure is told (the screenshot turns the loop).
    generation_++;
    acts_.clear();
    std::cerr << "uiplay: stage \"" << stage_ << "\" failed: " << why << "\n";
    std::cerr << "uiplay: the screenshot: " << Shot(stage_ + "_failed") << "\n";
    for (const auto& form : forms::Forms())
        if (Loaded(*form) && Shown(*form)) {
            std::cerr << "uiplay: window shown: " << form->Name() << " \"" << form->Caption() << "\":";
            for (forms::Control* c : AllControls(*form))
                if (Shown(*c) && !CaptionOf(*c).empty()) std::cerr << " [" << CaptionOf(*c) << "]";
            std::cerr << "\n";
            if (form != forms::MainMdiForm())
                std::cerr << "uiplay: its screenshot: "
                          << forms::input::SaveScreenshot(*form, ShotName(stage_ + "_failed_window")) << "\n";
        }
    const auto lines = LogLines();
    for (std::size_t i = lines.size() > 12 ? lines.size() - 12 : 0; i < lines.size(); ++i)
        std::cerr << "uiplay: log: " << lines[i] << "\n";
    for (const auto& e : machineErrors_)
        std::cerr << "uiplay: machine: " << e << "\n";
    if (mode_ == InputMode::XServer) {
        const forms::input::SystemInput& seen = forms::input::WindowSystemInput();
        std::cerr << "uiplay: X input: " << seen.presses << " presses, " << seen.releases
                  << " releases, the last on " << seen.pressedName << "; " << seen.keyPresses
                  << " keys, the last to " << seen.keyedName << "\n";
    }
    ADD_FAILURE() << "stage " << stage_ << ": " << why;
    std::cerr.flush();
    std::fflush(nullptr);
    // A modal wait cannot be unwound from here: the run stops where it failed.
    std::_Exit(1);
}

} // namespace vxui
