#include "tests/support/rendered_check.hpp"

#include "platform/forms/common_controls.hpp"
#include "platform/forms/controls.hpp"
#include "platform/forms/input.hpp"
#include "platform/forms/list_controls.hpp"
#include "platform/forms/panel_controls.hpp"
#include "platform/winapi/windows.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <sstream>

namespace vxtest {
namespace {

// A picture drawn at its own size may lose a pixel's row to the rounding of twips.
constexpr int kSlack = 1;
// The share of a picture's or a sign's pixels that may differ on the screen (the edges a
// neighbour's antialiased frame touches) before it counts as covered.
constexpr double kCoveredShare = 0.02;
// Fewer differing pixels than this over a pane's backdrop is no row of text.
constexpr int kLeastDrawn = 40;
// How far beside a vertical scroll bar its list is looked for.
constexpr int kBesideScrollBar = 24;

std::string Percent(double share) {
    std::ostringstream s;
    s << std::lround(share * 100) << "%";
    return s.str();
}

// Every visible control of a container and of the visible containers inside it.
void VisibleControls(forms::Container& container, const std::function<void(forms::Control&)>& each) {
    for (forms::Control* control : container.Controls()) {
        if (!control->Visible()) continue;
        each(*control);
        if (auto* inner = dynamic_cast<forms::Container*>(control)) VisibleControls(*inner, each);
    }
}

// Whether the player sees the control: the window at its middle is it or one inside it (a
// pane stacked under the one shown is not seen).
bool OnTop(forms::Control& control) {
    RECT r{};
    if (!GetWindowRect(control.hWnd(), &r)) return false;
    const HWND found = WindowFromPoint(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    return found == control.hWnd() || IsChild(control.hWnd(), found);
}

// The picture a control draws at its own size from its top left corner, if any.
const forms::Picture* OwnSizePicture(forms::Control& control) {
    if (auto* panel = dynamic_cast<forms::SSPanel*>(&control)) return &panel->GetPicture();
    if (auto* image = dynamic_cast<forms::Image*>(&control); image && !image->Stretch())
        return &image->GetPicture();
    return nullptr;
}

// The share of the pixels of `drawn` (the area `area` of it) that the screen shows otherwise;
// `shown` is the screen's picture of the same place.
double DifferingShare(const forms::Picture& shown, const forms::Picture& drawn, const PixelRect& area,
                      int shownLeft = 0, int shownTop = 0) {
    long differing = 0, all = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            ++all;
            if (shown.Pixel(x - shownLeft, y - shownTop) != drawn.Pixel(x, y)) ++differing;
        }
    return all == 0 ? 0 : static_cast<double>(differing) / static_cast<double>(all);
}

long DifferingPixels(const forms::Picture& a, const forms::Picture& b) {
    long differing = 0;
    for (int y = 0; y < std::min(a.Height(), b.Height()); ++y)
        for (int x = 0; x < std::min(a.Width(), b.Width()); ++x)
            if (a.Pixel(x, y) != b.Pixel(x, y)) ++differing;
    return differing;
}

bool Uniform(const forms::Picture& picture) {
    if (!picture || picture.Width() == 0 || picture.Height() == 0) return true;
    const std::uint32_t first = picture.Pixel(0, 0);
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            if (picture.Pixel(x, y) != first) return false;
    return true;
}

int Entries(forms::Control& control) {
    if (auto* list = dynamic_cast<forms::ListControl*>(&control)) return list->ListCount();
    if (auto* view = dynamic_cast<forms::ListView*>(&control)) return view->ItemCount();
    return -1;
}

// Whether anything of a vertical scroll bar's list shows beside it: the strip to its left in
// its container, with and without the other controls there.
bool BareScrollBar(forms::RTVScrollbar& bar) {
    forms::Container& container = bar.GetContainer();
    const PixelRect r = RectOf(bar);
    const PixelRect strip{std::max(0, r.left - kBesideScrollBar), r.top, r.left, r.bottom};
    if (strip.Empty()) return false;
    std::vector<forms::Control*> hidden;
    for (forms::Control* other : container.Controls()) {
        if (other == &bar || !other->Visible() || !RectOf(*other).Overlaps(strip)) continue;
        hidden.push_back(other);
    }
    forms::DoEvents();
    const forms::Picture with = forms::input::ScreenPicture(container.AsVisual());
    for (forms::Control* other : hidden)
        other->SetVisible(false);
    forms::DoEvents();
    const forms::Picture without = forms::input::ScreenPicture(container.AsVisual());
    for (forms::Control* other : hidden)
        other->SetVisible(true);
    forms::DoEvents();
    return DifferingShare(with, without, strip) == 0;
}

} // namespace

std::vector<std::string> PictureFaults(forms::Form& form) {
    std::vector<std::string> faults;
    VisibleControls(form, [&](forms::Control& control) {
        const forms::Picture* picture = OwnSizePicture(control);
        if (picture == nullptr || !*picture ||
            picture->Source().kind != forms::PictureSource::Kind::Graphic || !OnTop(control))
            return;
        const PixelRect r = RectOf(control);
        const std::string what = form.Name() + ": " + ControlName(control) + " shows " +
                                 picture->Source().Describe() + " (" + std::to_string(picture->Width()) +
                                 "x" + std::to_string(picture->Height()) + ")";
        if (picture->Width() > r.Width() + kSlack || picture->Height() > r.Height() + kSlack) {
            faults.push_back(what + " in " + Describe(r) + ": the picture and its words are cut");
            return;
        }
        if (!control.Enabled()) return;
        forms::DoEvents();
        const forms::Picture shown = forms::input::ScreenPicture(control);
        const PixelRect area{0, 0, std::min(picture->Width(), shown.Width()),
                             std::min(picture->Height(), shown.Height())};
        if (const double share = DifferingShare(shown, *picture, area); share > kCoveredShare)
            faults.push_back(what + ": " + Percent(share) + " of it shows otherwise on the screen (covered)");
    });
    return faults;
}

std::vector<std::string> SignFaults(forms::Form& form, const forms::Picture& backdrop, const PixelRect& plate,
                                    const std::string& sign) {
    std::vector<std::string> faults;
    forms::DoEvents();
    const forms::Picture shown = forms::input::ScreenPicture(form);
    if (!shown || DifferingShare(shown, backdrop, plate) <= kCoveredShare) return faults;
    std::string over;
    for (forms::Control* control : form.Controls()) {
        if (!control->Visible() || !RectOf(*control).Overlaps(plate)) continue;
        over += (over.empty() ? "" : ", ") + ControlName(*control);
    }
    faults.push_back(form.Name() + ": the sign \"" + sign + "\" " + Describe(plate) + " is covered" +
                     (over.empty() ? std::string() : " by " + over));
    return faults;
}

std::vector<std::string> EmptyListFaults(forms::Form& form) {
    std::vector<std::string> faults;
    std::vector<forms::RTVScrollbar*> bars;
    VisibleControls(form, [&](forms::Control& control) {
        const std::string where = form.Name() + ": " + ControlName(control);
        if (!OnTop(control)) return;
        // A scroll bar in a pane has the pane's frame round its list; one on the form's scene
        // needs its list drawn beside it.
        if (auto* bar = dynamic_cast<forms::RTVScrollbar*>(&control)) {
            if (bar->Orientation() == 1 && &bar->GetContainer() == static_cast<forms::Container*>(&form))
                bars.push_back(bar);
            return;
        }
        if (const int entries = Entries(control); entries > 0) {
            const PixelRect r = RectOf(control);
            const int row = forms::MeasureText(control.GetFont(), "Xg").height;
            forms::DoEvents();
            if (r.Height() < row || Uniform(forms::input::ScreenPicture(control)))
                faults.push_back(where + " holds " + std::to_string(entries) + " entries but shows no row " +
                                 Describe(r));
            return;
        }
        auto* box = dynamic_cast<forms::PictureBox*>(&control);
        if (box == nullptr || !box->GetPicture() ||
            box->GetPicture().Source().kind != forms::PictureSource::Kind::Graphic)
            return;
        bool holdsControls = false;
        for (forms::Control* inner : box->Controls())
            holdsControls = holdsControls || inner->Visible();
        if (!holdsControls) return;
        forms::DoEvents();
        if (DifferingPixels(forms::input::ScreenPicture(*box), box->GetPicture()) < kLeastDrawn)
            faults.push_back(where + " shows nothing over its backdrop " +
                             box->GetPicture().Source().Describe());
    });
    for (forms::RTVScrollbar* bar : bars)
        if (BareScrollBar(*bar))
            faults.push_back(form.Name() + ": " + ControlName(*bar) + " " + Describe(RectOf(*bar)) +
                             " stands bare: nothing of its list shows beside it");
    return faults;
}

std::vector<std::string> FrameFaults(forms::Form& form, int frameWidth) {
    std::vector<std::string> faults;
    forms::DoEvents();
    const forms::Picture shown = forms::input::Snapshot(form);
    const forms::Picture& drawn = form.GetPicture();
    const int w = std::min(shown.Width(), drawn.Width()), h = std::min(shown.Height(), drawn.Height());
    long covered = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (std::min({x, y, w - 1 - x, h - 1 - y}) < frameWidth && shown.Pixel(x, y) != drawn.Pixel(x, y))
                ++covered;
    if (covered > 0)
        faults.push_back(form.Name() + ": " + std::to_string(covered) +
                         " pixels of the frame are drawn over");
    const PixelRect inner{frameWidth, frameWidth, w - frameWidth, h - frameWidth};
    for (forms::Control* control : form.Controls())
        if (control->Visible() && !RectOf(*control).Empty() && !inner.Contains(RectOf(*control)))
            faults.push_back(form.Name() + ": " + ControlName(*control) + " " + Describe(RectOf(*control)) +
                             " hangs over the frame " + Describe(inner));
    return faults;
}

} // namespace vxtest
