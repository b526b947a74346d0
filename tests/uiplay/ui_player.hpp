// A player of the real client that works only as a user does: it finds a control by the window
// it is on and by its caption, tool tip or place, and sends keys, typed text, clicks, double
// clicks, drags and timer ticks through the forms layer's input. It answers the game's boxes and
// the choice dialog by their buttons and lists. It never calls a rule, sets a field or installs
// anything; it reads state only for the checks.
//
// The player's acts are queued and each runs at a turn of the event loop, as a person's input
// arrives: a click that opens a modal box returns only when the box is answered, so the act
// that answers it must run inside the box's wait. An act whose window or control is not there
// yet waits for the next turn; one that waits too long fails the run with a screenshot and the
// log's last lines.
//
// Its input goes one of two ways, chosen when it is made: the toolkit's events (headless), or
// the X server's pointer and keyboard (XTest, through xdotool) on the xcb platform, so that
// focus, key mapping, the place a click lands and painting are the desktop's. Every act is made
// of the same few motions of the user's hands (the pointer to a point of a control, a button
// down or up, a click, a key, typed text), and only those differ between the two. An X motion
// is done when the toolkit has delivered it: the loop turns until it arrived, within a bound.
#pragma once

#include "tests/support/client_process.hpp"

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace forms {
class Control;
class Form;
class Visual;
} // namespace forms

namespace vxui {

// Where the user's input comes from.
enum class InputMode {
    Toolkit, // the forms layer's input calls, delivered at once
    XServer, // the X server's pointer and keys, delivered by the event loop
};

// The X keysym of a key code and shift mask (1 Shift, 2 Ctrl, 4 Alt) as xdotool names it,
// e.g. "shift+Left"; empty for a code with no key.
std::string XKeyName(int keyCode, int shift = 0);

class Player {
  public:
    explicit Player(InputMode mode = InputMode::Toolkit);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // ---- the program
    // The client's first start on a new home, up to its main menu.
    bool Start(vxtest::ClientSeeds seeds = {});
    // The client started again in the same home after the program ended (Quit), up to its main
    // menu.
    bool StartAgain(vxtest::ClientSeeds seeds = {});
    const std::string& Home() const { return process_.Home(); }

    // ---- what the user sees
    // The visible window with this title: its caption, or the caption of a label on it (the
    // borderless screens show their titles in labels); null when none is shown.
    static forms::Form* Window(const std::string& title);
    // The visible, enabled control of `window` whose caption, or else tool tip, is `text`.
    static forms::Control* ByCaption(forms::Form& window, const std::string& text);
    static forms::Control* ByToolTip(forms::Form& window, const std::string& text);
    // The visible control under a point of `window`, in fractions of its client area (the
    // smallest one there, as it lies on top).
    static forms::Control* AtPlace(forms::Form& window, double x, double y);
    // The captions of the visible labels of a window, in order.
    static std::vector<std::string> Captions(forms::Form& window);
    // The tool tips of the visible controls of a window, in order.
    static std::vector<std::string> ToolTips(forms::Form& window);
    // The message log's lines, oldest first.
    static std::vector<std::string> LogLines();
    // The lines the dungeon view's combat text shows, oldest first.
    static std::vector<std::string> CombatLines();

    // ---- acts, queued; Play runs them
    using Finder = std::function<forms::Control*(forms::Form&)>;
    static Finder Caption(const std::string& text);
    static Finder Tip(const std::string& text);
    static Finder Place(double x, double y);
    // The control by its name on the window (and its index in a control array, -1 for none):
    // the buttons that show only pictures.
    static Finder Named(const std::string& name, int index = -1);
    // The last control on the row of the control captioned `caption` (a row's button at its end).
    static Finder RowEnd(const std::string& caption);
    // The first control whose tool tip is a numbered entry "<number>. <text>" (an item or a
    // buffer by what it holds).
    static Finder NumberedTip(const std::string& text);
    // The nearest control on the row of the control captioned `caption`, on its left (`side`
    // -1: a row's picture before its name) or on its right (+1: a figure after its label).
    static Finder Beside(const std::string& caption, int side);
    // A left click on the control, in its middle.
    void Click(const std::string& window, Finder control, const std::string& what);
    void DoubleClick(const std::string& window, Finder control, const std::string& what);
    // A left click at a point of the control, in fractions of its own width and height (the
    // pointer moved there first, as a zone of a picture answers where it is clicked).
    void ClickAt(const std::string& window, Finder control, double x, double y, const std::string& what);
    // The left button pressed on `from`, the pointer moved with it held (a drag begins where the
    // control allows it), over `onto` of window `to`, and let go there.
    void Drag(const std::string& window, Finder from, const std::string& to, Finder onto,
              const std::string& what);
    // A key pressed where the window's focus is (the window itself without a focused control).
    void Key(const std::string& window, int keyCode, int shift = 0);
    // Text typed into the focused box of the window.
    void Type(const std::string& window, const std::string& text);
    // The window's close box.
    void CloseBox(const std::string& window);
    // The box that shows `text` (in its title or message) answered by its button ("OK",
    // "Cancel", "Yes", "No").
    void Answer(const std::string& text, const std::string& button);
    // The first box shown with any of `texts`, answered by its button (where the game's answer
    // decides which box comes: a roll's success or failure).
    void AnswerAny(const std::vector<std::string>& texts, const std::string& button);
    // The entry of the window's list that shows `entry`, reached by the arrow keys.
    void Pick(const std::string& window, const std::string& entry);
    // The choice dialog titled `title`: the entry chosen from its list by the arrow keys, OK.
    void Choose(const std::string& title, const std::string& entry);
    // Game time passing while the user waits: every running timer of the window ticks as often
    // as its interval fits.
    void Wait(const std::string& window, double seconds);
    // At once: game time moves on by `seconds`, a second at a time, and every running timer of
    // the window ticks as often as its interval fits; false when the window is not shown. With
    // `carried`, the time each timer has waited towards its next tick is kept between calls (by
    // its name), so a timer slower than the calls' steps still ticks. Without `moveClock`, the
    // timers tick for game time that has already gone by.
    static bool TickTimers(const std::string& window, double seconds,
                           std::map<std::string, double>* carried = nullptr, bool moveClock = true);
    // The user watches the screen for `turns` turns of the loop (the view's frames go on).
    void Idle(int turns);
    // A check made at its turn (what the user sees then); false fails the run.
    void See(const std::string& what, std::function<bool()> check);
    // The user watches until `check` holds: what another program brings (a server's message)
    // arrives in its own time, so the wait is bounded by real time, not by turns, game time
    // follows real time meanwhile, and the loop turns on between two looks. Past
    // `bound` the run fails. With `tickWindow`, that window's timers tick with each second.
    void Until(const std::string& what, std::function<bool()> check, std::chrono::milliseconds bound,
               const std::string& tickWindow = {});

    // Runs the main loop until every act has run. `stage` names the failure's screenshot.
    void Play(const std::string& stage);
    // A picture of the whole main window, saved as uiplay_<name>.png (a failure adds the shown
    // windows outside it). With the X server's input it is the screen's picture of the window,
    // saved as uiplay_x_<name>.png.
    std::string Shot(const std::string& name);
    InputMode Mode() const { return mode_; }
    // An act waiting for its window or control, or the program waiting for an act, fails the
    // run after `bound` of real time too, however few turns that took: on a loaded machine a
    // turn draws slowly, and whoever drives the player waits on it only so long.
    void BoundWaitsInRealTime(std::chrono::milliseconds bound) { waitBound_ = bound; }
    // Game time follows real time (on: clock reads and turns add none; what waits on another
    // program) or moves by the turn (off: the play's own pace).
    void FollowRealTime(bool on);
    // Between plays the user only watches, until the next play: a box asking for an answer that
    // comes up then is one no act answers, and its wait would hold the program for good, so the
    // run fails at once, telling it.
    void Watch();
    // The view's frames stand still in time (on: pictures drawn one after another show one
    // moment, nothing in it walks on) or run at the turn's fixed rate again (off).
    static void HoldTheView(bool on);
    // Every box the player answered, as "title: text".
    const std::vector<std::string>& Boxes() const { return boxes_; }
    // What the machine and the renderer reported (platform boxes and renderer error boxes).
    const std::vector<std::string>& MachineErrors() const { return machineErrors_; }

  private:
    struct Act {
        std::string what;
        std::function<bool()> run; // false: not there yet
    };
    void Queue(std::string what, std::function<bool()> run);

    // ---- the user's hands: every act is made of these. Points are in the target's event
    // units, from its upper left corner.
    void PointerTo(forms::Visual& target, float x, float y, int buttons = 0);
    void Button(forms::Visual& target, float x, float y, bool down);
    void ClickOn(forms::Visual& target, float x, float y, int times = 1);
    // The dragged item let go over the target.
    void DropOn(forms::Visual& target, float x, float y);
    void PressKey(forms::Visual& target, int keyCode, int shift = 0);
    void TypeText(forms::Visual& box, const std::string& text);
    void CloseRequest(forms::Form& window);

    // X: runs xdotool with these arguments; the input is then awaited until `arrived`.
    void X(const std::string& args, const std::string& what, std::function<bool()> arrived);
    // The X screen point of a point of the target.
    void ScreenPoint(forms::Visual& target, float x, float y, long& sx, long& sy) const;
    // The awaited X input has arrived (or there is none); fails the run past the bound.
    bool InputArrived();
    std::string ShotName(const std::string& name) const;
    void Arm();
    void Turn(int generation);
    void WatchTurn(int generation);
    [[noreturn]] void Fail(const std::string& why);

    struct Awaited {
        std::string what;
        std::function<bool()> arrived;
        std::chrono::steady_clock::time_point since;
    };

    InputMode mode_;
    std::optional<Awaited> awaited_;
    vxtest::ClientProcess process_;
    std::deque<Act> acts_;
    std::vector<std::string> boxes_, machineErrors_;
    std::string stage_;
    int generation_ = 0;
    bool armed_ = false;
    int watching_ = -1; // the generation a watch is armed for
    int waited_ = 0;
    int idle_ = 0;
    std::optional<std::chrono::milliseconds> waitBound_;
    std::chrono::steady_clock::time_point waitedSince_{}, idleSince_{};
    // Whether the wait `count` turns long, begun at `since` (set at its first turn), is past
    // the real-time bound.
    bool PastWaitBound(int count, std::chrono::steady_clock::time_point& since) const;
    bool untilWaiting_ = false; // an Until act looked and waits on: its passes are not counted
};

} // namespace vxui
