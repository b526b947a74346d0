#include "tests/uiplay/ui_player.hpp"

#include "client/foundation/client_hooks.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/main_loop.hpp"
#include "client/screens/dungeon_texts.hpp"
#include "client/startup/renderer_library.hpp"
#include "client/screens/message_log.hpp"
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

Player::Player() : process_([this](const std::string& text) { machineErrors_.push_back(text); }) {}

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

forms::Form* Player::Window(const std::string& title) {
    const auto& all = forms::Forms();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        forms::Form& form = **it;
        if (!Loaded(form) || !Shown(form)) continue;
        if (form.Caption() == title) return &form;
        for (forms::Control* control : AllControls(form))
            if (Shown(*control) && (CaptionOf(*control) == title || control->ToolTipText() == title)) return &form;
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
        if (dynamic_cast<forms::Label*>(control) != nullptr && Shown(*control)) out.push_back(CaptionOf(*control));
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

Player::Finder Player::Place(double x, double y) {
    return [x, y](forms::Form& w) { return AtPlace(w, x, y); };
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

void Player::Click(const std::string& window, Finder control, const std::string& what) {
    Queue("click " + what + " on " + window, [window, control] {
        forms::Form* w = Window(window);
        forms::Control* c = w ? control(*w) : nullptr;
        if (c == nullptr) return false;
        float x = 0, y = 0;
        Middle(*c, x, y);
        forms::input::MouseMove(*c, 0, 0, x, y);
        forms::input::Click(*c, forms::vbLeftButton, x, y);
        return true;
    });
}

void Player::ClickAt(const std::string& window, Finder control, double x, double y, const std::string& what) {
    Queue("click " + what + " on " + window, [window, control, x, y] {
        forms::Form* w = Window(window);
        forms::Control* c = w ? control(*w) : nullptr;
        if (c == nullptr) return false;
        const RECT r = ScreenRect(*c);
        const float perPixel = c->EventUnitsPerPixel();
        const auto ux = static_cast<float>(x * (r.right - r.left)) * perPixel;
        const auto uy = static_cast<float>(y * (r.bottom - r.top)) * perPixel;
        forms::input::MouseMove(*c, 0, 0, ux, uy);
        forms::input::Click(*c, forms::vbLeftButton, ux, uy);
        return true;
    });
}

void Player::DoubleClick(const std::string& window, Finder control, const std::string& what) {
    Queue("double click " + what + " on " + window, [window, control] {
        forms::Form* w = Window(window);
        forms::Control* c = w ? control(*w) : nullptr;
        if (c == nullptr) return false;
        float x = 0, y = 0;
        Middle(*c, x, y);
        forms::input::Click(*c, forms::vbLeftButton, x, y);
        forms::input::DblClick(*c, x, y);
        return true;
    });
}

void Player::Drag(const std::string& window, Finder from, const std::string& to, Finder onto, const std::string& what) {
    Queue("drag " + what + " from " + window + " to " + to, [this, window, from, to, onto, what] {
        forms::Form* w = Window(window);
        forms::Control* source = w ? from(*w) : nullptr;
        forms::Form* t = Window(to);
        forms::Control* target = t ? onto(*t) : nullptr;
        if (source == nullptr || target == nullptr) return false;
        float x = 0, y = 0;
        Middle(*source, x, y);
        forms::input::MouseDown(*source, forms::vbLeftButton, 0, x, y);
        forms::input::MouseMove(*source, forms::vbLeftButton, 0, x + 1, y + 1);
        if (!forms::input::Dragging()) {
            forms::input::MouseUp(*source, forms::vbLeftButton, 0, x + 1, y + 1);
            Fail("no drag begins at " + what);
        }
        Middle(*target, x, y);
        forms::input::DragOver(*target, x, y);
        forms::input::Drop(*target, x, y);
        return true;
    });
}

void Player::Key(const std::string& window, int keyCode, int shift) {
    Queue("key " + std::to_string(keyCode) + " on " + window, [window, keyCode, shift] {
        forms::Form* w = Window(window);
        if (w == nullptr) return false;
        forms::input::PressKey(KeyTarget(*w), keyCode, shift);
        return true;
    });
}

void Player::Type(const std::string& window, const std::string& text) {
    Queue("type \"" + text + "\" on " + window, [window, text] {
        forms::Form* w = Window(window);
        if (w == nullptr) return false;
        // Into the focused box, else into the window's first box, clicked into first.
        forms::Visual* box = &KeyTarget(*w);
        if (dynamic_cast<forms::TextBox*>(box) == nullptr) {
            box = nullptr;
            for (forms::Control* c : AllControls(*w))
                if (dynamic_cast<forms::TextBox*>(c) != nullptr && Shown(*c) && c->Enabled()) {
                    forms::input::Click(*c);
                    box = c;
                    break;
                }
        }
        if (box == nullptr) return false;
        forms::input::TypeText(*box, text);
        return true;
    });
}

void Player::CloseBox(const std::string& window) {
    Queue("close box of " + window, [window] {
        forms::Form* w = Window(window);
        if (w == nullptr) return false;
        PostMessageA(w->hWnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
        return true;
    });
}

void Player::Answer(const std::string& text, const std::string& button) {
    Queue("answer " + button + " to \"" + text + "\"", [this, text, button] {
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
            if (shown.find(text) == std::string::npos) continue;
            const bool left = button == "OK" || button == "Yes";
            forms::Control* c = AtPlace(box, left ? 0.2 : 0.8, 0.86);
            if (c == nullptr) return false;
            boxes_.push_back(shown);
            float x = 0, y = 0;
            Middle(*c, x, y);
            forms::input::Click(*c, forms::vbLeftButton, x, y);
            return true;
        }
        return false;
    });
}

void Player::Pick(const std::string& window, const std::string& entry) {
    Queue("pick \"" + entry + "\" on " + window, [this, window, entry] {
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
        // The arrow keys walk the list to the entry, as far as it is long.
        forms::input::Click(*list);
        for (int step = 0; step <= list->ListCount() && list->ListIndex() != wanted; ++step)
            forms::input::PressKey(*list, list->ListIndex() < wanted ? kKeyDown : kKeyUp);
        if (list->ListIndex() != wanted) Fail("the arrow keys do not reach \"" + entry + "\" on " + window);
        boxes_.push_back(window + ": " + entry);
        return true;
    });
}

void Player::Choose(const std::string& title, const std::string& entry) {
    Pick(title, entry);
    // OK is the button at the dialog's lower left.
    Click(title, Place(0.1, 0.87), "OK");
}

void Player::Wait(const std::string& window, double seconds) {
    Queue("wait " + std::to_string(seconds) + " s on " + window, [window, seconds] {
        forms::Form* w = Window(window);
        if (w == nullptr) return false;
        std::vector<forms::Timer*> timers;
        for (forms::Control* c : AllControls(*w))
            if (auto* t = dynamic_cast<forms::Timer*>(c)) timers.push_back(t);
        std::vector<double> waits(timers.size(), 0.0);
        for (double passed = 0; passed < seconds; passed += 1.0) {
            vb::AdvanceClock(1.0);
            for (std::size_t t = 0; t < timers.size(); ++t) {
                if (timers[t]->Interval() <= 0) continue;
                waits[t] += kMillisecondsPerSecond;
                while (waits[t] >= timers[t]->Interval()) {
                    waits[t] -= timers[t]->Interval();
                    if (!forms::input::Tick(*timers[t])) break;
                }
            }
        }
        return true;
    });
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

void Player::Arm() {
    if (armed_) return;
    armed_ = true;
    const int generation = generation_;
    forms::input::AtNextTurn([this, generation] { Turn(generation); });
}

void Player::Turn(int generation) {
    if (generation != generation_) return;
    armed_ = false;
    vb::AdvanceClock(kTurnSeconds);
    // The view is made anew at each entry to the dungeon: its fixed frame rate is set again.
    const auto& forms = forms::Forms();
    const bool dungeonShown = std::any_of(forms.begin(), forms.end(), [](forms::Form* f) {
        return f->Name() == "frmDungeonMain" && Loaded(*f) && Shown(*f);
    });
    if (dungeonShown)
        if (auto fps = reinterpret_cast<int (*)(float)>(vx::RendererExport("VXVSetFpsOverride")))
            fps(kViewFramesPerSecond);
    // Keep turning while the player is at the controls: the clock goes on in every wait.
    Arm();
    if (acts_.empty()) {
        // The program waits (a box, a window) and the script has nothing left for it.
        if (++idle_ > kMostWaits) Fail("the program waits for what the script does not do");
        return;
    }
    idle_ = 0;
    Act act = std::move(acts_.front());
    acts_.pop_front();
    if (act.run()) {
        waited_ = 0;
        return;
    }
    if (++waited_ > kMostWaits) Fail("never there: " + act.what);
    if (act.what.rfind("idle", 0) == 0) waited_ = 0;
    acts_.push_front(std::move(act));
}

void Player::Play(const std::string& stage) {
    stage_ = stage;
    generation_++;
    armed_ = false;
    waited_ = 0;
    idle_ = 0;
    Arm();
    for (int pass = 0; !acts_.empty(); ++pass) {
        if (pass > kMostPasses) Fail("the stage takes too long: " + acts_.front().what);
        if (!vx::MainLoopPass()) break;
    }
    generation_++;
    armed_ = false;
    if (!acts_.empty()) Fail("the program ended before: " + acts_.front().what);
}

std::string Player::Shot(const std::string& name) {
    forms::Form* main = forms::MainMdiForm();
    if (main == nullptr) return {};
    main->Refresh();
    return forms::input::SaveScreenshot(*main, "uiplay_" + name);
}

void Player::Fail(const std::string& why) {
    std::cerr << "uiplay: stage \"" << stage_ << "\" failed: " << why << "\n";
    std::cerr << "uiplay: the screenshot: " << Shot(stage_ + "_failed") << "\n";
    for (const auto& form : forms::Forms())
        if (Loaded(*form) && Shown(*form)) {
            std::cerr << "uiplay: window shown: " << form->Name() << " \"" << form->Caption() << "\":";
            for (forms::Control* c : AllControls(*form))
                if (Shown(*c) && !CaptionOf(*c).empty()) std::cerr << " [" << CaptionOf(*c) << "]";
            std::cerr << "\n";
            if (form != forms::MainMdiForm())
                std::cerr << "uiplay: its screenshot: " << forms::input::SaveScreenshot(*form, "uiplay_" + stage_ + "_failed_window") << "\n";
        }
    const auto lines = LogLines();
    for (std::size_t i = lines.size() > 12 ? lines.size() - 12 : 0; i < lines.size(); ++i)
        std::cerr << "uiplay: log: " << lines[i] << "\n";
    for (const auto& e : machineErrors_)
        std::cerr << "uiplay: machine: " << e << "\n";
    ADD_FAILURE() << "stage " << stage_ << ": " << why;
    std::cerr.flush();
    std::fflush(nullptr);
    // A modal wait cannot be unwound from here: the run stops where it failed.
    std::_Exit(1);
}

} // namespace vxui
