/*
 * Measures a form as the player would see it and returns each shortcoming as a sentence; an empty
 * list means nothing was found. Positions are turned from form units into whole pixels relative to
 * the container, and one pixel of slack absorbs the rounding. The layout check tests the window
 * against its surroundings, then walks the containers from the outside in, testing edges, overlaps
 * and captions; the caption check makes the same walk for the texts alone. The readability check
 * works on screen grabs instead, so it hides and shows labels and runs events while it measures.
 */
#include "tests/support/layout_check.hpp"

#include "platform/forms/controls.hpp"
#include "platform/forms/input.hpp"
#include "platform/forms/panel_controls.hpp"
#include "platform/winapi/windows.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace vxtest {
namespace {

// Rounding of twips to pixels may move an edge by one pixel.
constexpr int kSlack = 1;

// Rounds to the nearest pixel, not down: at 15 units a pixel, 100 units are 6.67 and become 7.
int Pixels(float units, float unitsPerPixel) {
    return static_cast<int>(std::lround(units / unitsPerPixel));
}

// The caption without its access-key marks ("&File" shows "File", "&&" one ampersand).
std::string Shown(const std::string& caption) {
    // The character after a mark is copied without being looked at, which is how "A&&B" becomes
    // "A&B". A lone "&" at the very end has nothing to mark and stays.
    std::string out;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size()) ++i;
        out += caption[i];
    }
    return out;
}

// Several blanks in a row yield no empty words, so a text of blanks alone gives an empty list.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\r') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

// Lines a word-wrapped text takes in `width` pixels; -1 when a single word is wider.
int WrappedLines(const forms::Font& font, const std::string& text, int width) {
    // Fills each line greedily, paragraph by paragraph. A paragraph counts one line even when
    // empty, so "a\n\nb" takes three.
    int lines = 0;
    std::string paragraph;
    std::istringstream in(text);
    while (std::getline(in, paragraph)) {
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
        std::string line;
        int count = 1;
        for (const auto& word : Words(paragraph)) {
            // A word cannot be broken, so one that is too wide settles the answer for the whole
            // text.
            if (forms::MeasureText(font, word).width > width) return -1;
            const std::string wider = line.empty() ? word : line + " " + word;
            if (forms::MeasureText(font, wider).width > width) {
                ++count;
                line = word;
            } else {
                line = wider;
            }
        }
        lines += count;
    }
    // An empty text never enters the loop and still counts as one line.
    return std::max(lines, 1);
}

// Collects the faults of one form in the order they are found. It keeps only a reference, so the
// form must outlive it.
class Checker {
  public:
    Checker(forms::Form& form) : form_(form) {}

    // Works in three passes: each visible control against the container's edges, each pair of them
    // against each other, then the containers among them by recursion. A container's own faults
    // therefore come before those of its children.
    void Container(forms::Container& container, const std::string& where) {
        const float upp = container.UnitsPerPixel();
        const PixelRect client{0, 0, Pixels(container.ScaleWidth(), upp),
                               Pixels(container.ScaleHeight(), upp)};
        std::vector<std::pair<forms::Control*, PixelRect>> shown;
        // A control outside its container is its own fault, not one of each control it crosses.
        std::vector<const forms::Control*> outside;
        // Its right edge rises above 0 only when a picture limits the room; the test further down
        // relies on that.
        PixelRect backdrop;
        if (auto* box = dynamic_cast<forms::PictureBox*>(&container); box && box->GetPicture()) {
            const auto& picture = box->GetPicture();
            // A picture that covers the box adds no limit beyond the client area. One of 300x200
            // in a box of 400x200 gives a backdrop from -1,-1 to 301,201, so a control ending at
            // 350 is reported although it lies inside the box.
            if (picture.Width() < client.right || picture.Height() < client.bottom)
                backdrop = {-kSlack, -kSlack, picture.Width() + kSlack, picture.Height() + kSlack};
        }
        for (forms::Control* control : container.Controls()) {
            if (!control->Visible()) continue;
            const PixelRect r = RectOf(*control);
            // A control without area shows nothing, so it can neither overlap nor cut off a
            // caption.
            if (r.Empty()) continue;
            shown.emplace_back(control, r);
            PixelRect room = client;
            room.left -= kSlack;
            room.top -= kSlack;
            room.right += kSlack;
            room.bottom += kSlack;
            // Docked boxes follow their form's edges.
            if (control->Align() == forms::vbAlignNone && !room.Contains(r)) {
                outside.push_back(control);
                Fault(ControlName(*control) + " " + Describe(r) + " runs outside " + where + " " +
                      Describe(client));
            } else if (backdrop.right > 0 && !backdrop.Contains(r)) {
                // A box's picture is drawn at its own size: past it the player sees bare black,
                // and a control there hangs off the frame the picture draws.
                Fault(ControlName(*control) + " " + Describe(r) + " runs past the backdrop " +
                      Describe(backdrop) + " of " + where);
            }
            // The caption is checked even when the control was just reported for its place, as the
            // two faults are independent.
            Text(*control, r);
        }
        for (std::size_t i = 0; i < shown.size(); ++i)
            for (std::size_t j = i + 1; j < shown.size(); ++j) {
                const auto& [a, ra] = shown[i];
                const auto& [b, rb] = shown[j];
                // Only one of the two is shrunk, which is enough to let neighbours pass whose
                // edges cross by a rounded pixel.
                PixelRect inner = ra;
                inner.left += kSlack;
                inner.top += kSlack;
                inner.right -= kSlack;
                inner.bottom -= kSlack;
                // Full containment is accepted, since a control lying wholly on another is a usual
                // way to build a window; only partial crossing counts. The containment tests use
                // the unshrunk rectangles.
                if (!inner.Overlaps(rb) || ra.Contains(rb) || rb.Contains(ra)) continue;
                if (std::find(outside.begin(), outside.end(), a) != outside.end() ||
                    std::find(outside.begin(), outside.end(), b) != outside.end())
                    continue;
                Fault(ControlName(*a) + " " + Describe(ra) + " and " + ControlName(*b) + " " + Describe(rb) +
                      " overlap in " + where);
            }
        // Goes through the controls kept above, so nothing inside a hidden or empty container is
        // checked. Each inner container is measured in its own units and from its own corner.
        for (const auto& [control, r] : shown) {
            if (auto* inner = dynamic_cast<forms::Container*>(control))
                Container(*inner, ControlName(*control));
        }
    }

    void Frame(int screenWidth, int screenHeight) {
        PixelRect bound{0, 0, screenWidth, screenHeight};
        std::string where = "the screen";
        if (auto* parent = form_.MdiParent()) {
            RECT client{};
            GetClientRect(parent->ClientArea(), &client);
            bound = {0, 0, client.right - client.left, client.bottom - client.top};
            where = "its main window's free area";
        }
        // What the player must see is the client area; a frame may hang over the screen's edge
        // (the main window on a screen of the game's own size is laid out so).
        RECT client{};
        GetClientRect(form_.hWnd(), &client);
        // The client area's corner goes to screen coordinates and, for a child window, on into the
        // main window's free area. Without the second step the rectangle and its bound would have
        // different origins.
        POINT origin{0, 0};
        ClientToScreen(form_.hWnd(), &origin);
        if (form_.MdiParent()) ScreenToClient(form_.MdiParent()->ClientArea(), &origin);
        const PixelRect r{origin.x, origin.y, origin.x + client.right - client.left,
                          origin.y + client.bottom - client.top};
        PixelRect room = bound;
        room.left -= kSlack;
        room.top -= kSlack;
        room.right += kSlack;
        room.bottom += kSlack;
        if (!room.Contains(r))
            Fault("the client area " + Describe(r) + " runs outside " + where + " " + Describe(bound));
    }

    // The captions alone, of every visible control in the container and those inside it.
    void Captions(forms::Container& container) {
        // Hidden and empty controls are passed over together with everything inside them, as in
        // the layout walk.
        for (forms::Control* control : container.Controls()) {
            if (!control->Visible()) continue;
            const PixelRect r = RectOf(*control);
            if (r.Empty()) continue;
            Text(*control, r);
            if (auto* inner = dynamic_cast<forms::Container*>(control)) Captions(*inner);
        }
    }

    std::vector<std::string> faults;

  private:
    void Fault(const std::string& text) { faults.push_back(form_.Name() + ": " + text); }

    // `room` is the width left for the text, in pixels, and is strict; the height may be exceeded
    // by two pixels. Wrapped text is judged by its line count: three lines of 13 pixels need 39,
    // which passes in a height of 37 and fails in 36.
    void Caption(const forms::Control& control, const std::string& caption, int room, int height, bool wrap) {
        const std::string text = Shown(caption);
        if (text.empty()) return;
        const auto& font = control.GetFont();
        const auto size = forms::MeasureText(font, text);
        if (wrap) {
            const int lines = WrappedLines(font, text, room);
            // "Xg" has both a tall letter and a descender, so the line height does not depend on
            // which letters the caption holds.
            const int lineHeight = forms::MeasureText(font, "Xg").height;
            if (lines < 0 || lines * lineHeight > height + 2)
                Fault(ControlName(control) + " \"" + text + "\" does not fit its " + std::to_string(room) +
                      "x" + std::to_string(height) + " pixels");
            return;
        }
        if (size.width > room || size.height > height + 2)
            Fault(ControlName(control) + " \"" + text + "\" (" + std::to_string(size.width) + "x" +
                  std::to_string(size.height) + ") is wider or taller than its " + std::to_string(room) +
                  "x" + std::to_string(height) + " pixels");
    }

    // Picks the caption and the width it may use by the control's type; the first matching type
    // decides, and other types are not checked. Self-sizing labels are left out because they take
    // their size from their text.
    void Text(const forms::Control& control, const PixelRect& r) {
        const int w = r.Width(), h = r.Height();
        if (auto* label = dynamic_cast<const forms::Label*>(&control)) {
            if (!label->AutoSize()) Caption(control, label->Caption(), w, h, label->WordWrap());
        } else if (auto* button = dynamic_cast<const forms::CommandButton*>(&control)) {
            Caption(control, button->Caption(), w - 6, h, false);
        } else if (auto* check = dynamic_cast<const forms::CheckBox*>(&control)) {
            Caption(control, check->Caption(), w - 18, h, false);
        } else if (auto* frame = dynamic_cast<const forms::Frame*>(&control)) {
            Caption(control, frame->Caption(), w - 16, h, false);
        } else if (auto* panel = dynamic_cast<const forms::SSPanel*>(&control)) {
            Caption(control, panel->Caption(), w - 2 * panel->BevelWidth(), h, false);
        } else if (auto* sscheck = dynamic_cast<const forms::SSCheck*>(&control)) {
            Caption(control, sscheck->Caption(), w - 18, h, false);
        }
    }

    forms::Form& form_;
};

// Relative luminance of a colour with red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7.
// Each channel is made linear before weighting: black gives 0, white 1 and 0x808080 about 0.216.
double Luminance(std::uint32_t rgb) {
    const auto channel = [rgb](int shift) {
        const double v = static_cast<double>((rgb >> shift) & 0xFF) / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(16) + 0.7152 * channel(8) + 0.0722 * channel(0);
}

// The order of the arguments does not matter. Equal luminances give 1, black against white 21; the
// added 0.05 also keeps the divisor above zero.
double Contrast(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The contrast of a label's letters: its container as the screen shows it with and without the
// label (a grab of a window inside the main window would leave out what its form drew); the
// pixels that differ are the letters, the same pixels without the label what lies under them.
// The letter pixel farthest from that ground stands for the letters (their edges blend into the
// ground). 0 when the label draws nothing.
double LabelContrast(forms::Label& label) {
    // The label must be visible on entry, because it is left visible at the end whatever it was
    // before.
    forms::Visual& container = label.GetContainer().AsVisual();
    // Pending painting has to finish before each grab, or the two pictures could differ by more
    // than this label or not at all.
    forms::DoEvents();
    const forms::Picture shown = forms::input::ScreenPicture(container);
    label.SetVisible(false);
    forms::DoEvents();
    const forms::Picture hidden = forms::input::ScreenPicture(container);
    // Shown again before the pictures are compared, so the early returns below cannot leave it
    // hidden.
    label.SetVisible(true);
    forms::DoEvents();
    if (!shown || !hidden || shown.Width() != hidden.Width() || shown.Height() != hidden.Height()) return 0;
    double ground = 0;
    std::vector<double> letters;
    for (int y = 0; y < shown.Height(); ++y)
        for (int x = 0; x < shown.Width(); ++x) {
            const std::uint32_t a = shown.Pixel(x, y), b = hidden.Pixel(x, y);
            if (a == b) continue;
            // The ground is averaged as luminance over the changed pixels only, so the rest of the
            // container has no influence.
            ground += Luminance(b);
            letters.push_back(Luminance(a));
        }
    if (letters.empty()) return 0;
    ground /= static_cast<double>(letters.size());
    // Once letters were found the result is at least 1, which keeps it apart from the 0 of nothing
    // measured. White letters on a ground of 0.216 give 1.05 / 0.266, about 3.9.
    double best = 1;
    for (const double l : letters)
        best = std::max(best, Contrast(l, ground));
    return best;
}

bool Blank(const std::string& text) {
    return text.find_first_not_of(" \r\n") == std::string::npos;
}

// Adds to the caller's list, so the faults of nested containers join those of the form. Labels are
// judged by contrast, check boxes only by having a caption.
void ReadableIn(forms::Container& container, forms::Form& form, std::vector<std::string>& faults) {
    for (forms::Control* control : container.Controls()) {
        if (!control->Visible()) continue;
        const std::string where = form.Name() + ": " + ControlName(*control);
        if (auto* label = dynamic_cast<forms::Label*>(control)) {
            // An opaque label's letters lie on its own back colour, which this does not measure.
            if (!label->Enabled() || label->BackStyle() != 0 || Blank(label->Caption())) continue;
            const double contrast = LabelContrast(*label);
            // A contrast of 0 means there was nothing to compare, not that the letters are
            // unreadable, so it is no fault.
            if (contrast > 0 && contrast < kLeastContrast) {
                std::ostringstream s;
                s.precision(2);
                s << std::fixed << where << " \"" << label->Caption() << "\" keeps a contrast of only "
                  << contrast << " against what lies under it";
                faults.push_back(s.str());
            }
        } else if (auto* check = dynamic_cast<const forms::CheckBox*>(control)) {
            if (Blank(check->Caption())) faults.push_back(where + " is a check box without a caption");
        } else if (auto* sscheck = dynamic_cast<const forms::SSCheck*>(control)) {
            if (Blank(sscheck->Caption())) faults.push_back(where + " is a check box without a caption");
        }
        if (auto* inner = dynamic_cast<forms::Container*>(control)) ReadableIn(*inner, form, faults);
    }
}

} // namespace

// Position and size are rounded separately, so the right edge can be a pixel off its true place:
// at 15 units a pixel, left 100 and width 100 give 7 + 7 = 14, while 200 units alone round to 13.
// This is what kSlack makes up for.
PixelRect RectOf(const forms::Control& control) {
    const float upp = control.GetContainer().UnitsPerPixel();
    PixelRect r;
    r.left = Pixels(control.Left(), upp);
    r.top = Pixels(control.Top(), upp);
    r.right = r.left + Pixels(control.Width(), upp);
    r.bottom = r.top + Pixels(control.Height(), upp);
    return r;
}

// Writes position, then size, not the far corner: edges 8, 16, 108 and 36 read "(8,16 100x20)".
std::string Describe(const PixelRect& r) {
    std::ostringstream s;
    s << "(" << r.left << "," << r.top << " " << r.Width() << "x" << r.Height() << ")";
    return s.str();
}

// A negative index marks a control outside any control array; element 3 of an array reads
// "Name(3)".
std::string ControlName(const forms::Control& control) {
    if (control.Index() < 0) return control.Name();
    return control.Name() + "(" + std::to_string(control.Index()) + ")";
}

// The window's own place is checked first, so its fault leads the list.
std::vector<std::string> LayoutFaults(forms::Form& form, int screenWidth, int screenHeight) {
    Checker checker(form);
    checker.Frame(screenWidth, screenHeight);
    checker.Container(form, "the window");
    return checker.faults;
}

std::vector<std::string> CaptionFaults(forms::Form& form) {
    Checker checker(form);
    checker.Captions(form);
    return checker.faults;
}

// Needs the form on the screen, as the contrast comes from grabs of it. Events run during the
// check, so the form's own handlers may run too.
std::vector<std::string> ReadabilityFaults(forms::Form& form) {
    std::vector<std::string> faults;
    ReadableIn(form, form, faults);
    return faults;
}

} // namespace vxtest
