#include "tests/support/layout_check.hpp"

#include "platform/forms/controls.hpp"
#include "platform/forms/panel_controls.hpp"
#include "platform/winapi/windows.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace vxtest {
namespace {

// Rounding of twips to pixels may move an edge by one pixel.
constexpr int kSlack = 1;

int Pixels(float units, float unitsPerPixel) {
    return static_cast<int>(std::lround(units / unitsPerPixel));
}

PixelRect RectOf(const forms::Control& control) {
    const float upp = control.GetContainer().UnitsPerPixel();
    PixelRect r;
    r.left = Pixels(control.Left(), upp);
    r.top = Pixels(control.Top(), upp);
    r.right = r.left + Pixels(control.Width(), upp);
    r.bottom = r.top + Pixels(control.Height(), upp);
    return r;
}

std::string Describe(const PixelRect& r) {
    std::ostringstream s;
    s << "(" << r.left << "," << r.top << " " << r.Width() << "x" << r.Height() << ")";
    return s.str();
}

// The caption without its access-key marks ("&File" shows "File", "&&" one ampersand).
std::string Shown(const std::string& caption) {
    std::string out;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size()) ++i;
        out += caption[i];
    }
    return out;
}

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
    int lines = 0;
    std::string paragraph;
    std::istringstream in(text);
    while (std::getline(in, paragraph)) {
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
        std::string line;
        int count = 1;
        for (const auto& word : Words(paragraph)) {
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
    return std::max(lines, 1);
}

class Checker {
  public:
    Checker(forms::Form& form) : form_(form) {}

    void Container(forms::Container& container, const std::string& where) {
        const float upp = container.UnitsPerPixel();
        const PixelRect client{0, 0, Pixels(container.ScaleWidth(), upp),
                               Pixels(container.ScaleHeight(), upp)};
        std::vector<std::pair<forms::Control*, PixelRect>> shown;
        // A control outside its container is its own fault, not one of each control it crosses.
        std::vector<const forms::Control*> outside;
        for (forms::Control* control : container.Controls()) {
            if (!control->Visible()) continue;
            const PixelRect r = RectOf(*control);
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
            }
            Text(*control, r);
        }
        for (std::size_t i = 0; i < shown.size(); ++i)
            for (std::size_t j = i + 1; j < shown.size(); ++j) {
                const auto& [a, ra] = shown[i];
                const auto& [b, rb] = shown[j];
                PixelRect inner = ra;
                inner.left += kSlack;
                inner.top += kSlack;
                inner.right -= kSlack;
                inner.bottom -= kSlack;
                if (!inner.Overlaps(rb) || ra.Contains(rb) || rb.Contains(ra)) continue;
                if (std::find(outside.begin(), outside.end(), a) != outside.end() ||
                    std::find(outside.begin(), outside.end(), b) != outside.end())
                    continue;
                Fault(ControlName(*a) + " " + Describe(ra) + " and " + ControlName(*b) + " " + Describe(rb) +
                      " overlap in " + where);
            }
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

    std::vector<std::string> faults;

  private:
    void Fault(const std::string& text) { faults.push_back(form_.Name() + ": " + text); }

    void Caption(const forms::Control& control, const std::string& caption, int room, int height, bool wrap) {
        const std::string text = Shown(caption);
        if (text.empty()) return;
        const auto& font = control.GetFont();
        const auto size = forms::MeasureText(font, text);
        if (wrap) {
            const int lines = WrappedLines(font, text, room);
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

} // namespace

std::string ControlName(const forms::Control& control) {
    if (control.Index() < 0) return control.Name();
    return control.Name() + "(" + std::to_string(control.Index()) + ")";
}

std::vector<std::string> LayoutFaults(forms::Form& form, int screenWidth, int screenHeight) {
    Checker checker(form);
    checker.Frame(screenWidth, screenHeight);
    checker.Container(form, "the window");
    return checker.faults;
}

} // namespace vxtest
