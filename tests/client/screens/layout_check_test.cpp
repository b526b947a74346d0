// The layout check itself, on a small form of its own: each kind of fault found and named,
// and the layouts the screens mean (a label on its backdrop, buttons edge to edge) let be.
#include "platform/forms/forms.hpp"
#include "tests/support/layout_check.hpp"
#include "tests/support/param_name.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A row of the case tables that both suites below share: build puts controls on a fresh form, and
// fault is matched against the text that follows "frmSample: " in the one message returned. A
// check that finds two faults in a case therefore fails it, even when one of them is the fault
// named here.
struct LayoutCase {
    std::string name;
    std::function<void(forms::Form&)> build;
    // A part of the one fault expected; empty for a sound layout.
    std::string fault;
};

class LayoutCheck : public testing::TestWithParam<LayoutCase> {};

// Controls made in a case live as long as its form and go before it.
std::vector<std::unique_ptr<forms::Control>> kept;
// Declared after the form in each test, so it is destroyed before the form on any way out,
// including the early return that a failed ASSERT makes. Without it the controls in the global
// list would outlive the form they were made on and leak into the next case.
struct ClearKept {
    ~ClearKept() { kept.clear(); }
};

TEST_P(LayoutCheck, FindsTheFault) {
    forms::Form form{"frmSample"};
    form.SetBorderStyle(forms::vbBSNone);
    // Positions are set at 15 units to the pixel while the messages speak in pixels: 4500 by 3000
    // here is a window of 300 by 200.
    form.Move(0, 0, 300 * 15, 200 * 15);
    ClearKept clear;
    // Covers the whole client area, so controls placed on the form lie over it. The sound cases
    // thereby also prove that lying on a backdrop is not counted as an overlap.
    forms::Image backdrop{form, "imgBackdrop"};
    backdrop.SetStretch(true);
    backdrop.Move(0, 0, 300 * 15, 200 * 15);
    GetParam().build(form);
    form.Load();
    form.Show();
    forms::DoEvents();
    // The last two arguments are the screen's size in pixels. The 300 by 200 form fits it; the
    // last case widens the form to 900 and so passes the 800.
    const auto faults = vxtest::LayoutFaults(form, 800, 600);
    if (GetParam().fault.empty()) {
        // The streamed part runs only when the expectation fails, that is when there is a first
        // fault, so front() is not called on an empty list.
        EXPECT_TRUE(faults.empty()) << faults.front();
        form.Unload();
        return;
    }
    // An ASSERT rather than an EXPECT, because the next line reads the first element and must not
    // run on an empty list.
    ASSERT_EQ(faults.size(), 1u) << (faults.empty() ? "none" : faults.front());
    EXPECT_NE(faults.front().find("frmSample: " + GetParam().fault), std::string::npos) << faults.front();
    form.Unload();
}

// Takes pixels, relative to the container, which may be the form or a picture box. The control is
// owned by the global list, and the returned reference stays good while that list grows, since
// growing moves the pointers and not the controls.
template <typename C>
C& Make(forms::Container& container, const std::string& name, int left, int top, int width, int height) {
    auto control = std::make_unique<C>(container, name);
    control->Move(static_cast<float>(left * 15), static_cast<float>(top * 15), static_cast<float>(width * 15),
                  static_cast<float>(height * 15));
    // Taken before the move below, which leaves the local pointer null.
    C& made = *control;
    kept.push_back(std::move(control));
    return made;
}

forms::Picture Backdrop(int width, int height) {
    return forms::Picture::FromPixels(
        width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width * height), 0x404040u));
}

// Each faulty row is built to break one rule alone. The button past the edge, for example, ends at
// 250 + 80 = 330 across and 190 + 24 = 214 down, outside 300 by 200, yet touches no other control.
const std::vector<LayoutCase> kCases = {
    {"labels_on_the_backdrop_and_buttons_edge_to_edge",
     [](forms::Form& f) {
         Make<forms::Label>(f, "lblTitle", 10, 10, 200, 20).SetCaption("Hall of Records");
         Make<forms::CommandButton>(f, "cmdOk", 10, 100, 80, 24).SetCaption("&OK");
         // The first button ends at 10 + 80 = 90, exactly where this one starts: a shared edge is
         // no overlap.
         Make<forms::CommandButton>(f, "cmdCancel", 90, 100, 80, 24).SetCaption("Cancel");
     },
     ""},
    {"a_label_partly_over_another",
     [](forms::Form& f) {
         Make<forms::Label>(f, "lblTitle", 10, 10, 120, 20).SetCaption("Hall");
         // The first label spans 10 to 130 across and 10 to 30 down; this one starts at 60,15, so
         // they share an area 70 wide and 15 high.
         Make<forms::Label>(f, "lblHeading", 60, 15, 120, 20).SetCaption("Records");
     },
     "lblTitle (10,10 120x20) and lblHeading (60,15 120x20) overlap"},
    {"a_button_past_the_window_edge",
     [](forms::Form& f) { Make<forms::CommandButton>(f, "cmdCast", 250, 190, 80, 24).SetCaption("Cast"); },
     "cmdCast (250,190 80x24) runs outside the window"},
    {"a_caption_wider_than_its_label",
     [](forms::Form& f) { Make<forms::Label>(f, "lblSign", 10, 10, 30, 20).SetCaption("The Long Street"); },
     "lblSign \"The Long Street\""},
    {"a_word_wider_than_a_wrapping_label",
     [](forms::Form& f) {
         auto& label = Make<forms::Label>(f, "lblNote", 10, 10, 20, 60);
         label.SetWordWrap(true);
         // A single word gives wrapping no place to break, so the 60 pixels of height cannot make
         // up for a width of 20.
         label.SetCaption("Shieldwardens");
     },
     "lblNote \"Shieldwardens\" does not fit"},
    {"a_control_outside_its_picture_box",
     [](forms::Form& f) {
         auto& box = Make<forms::PictureBox>(f, "picPane", 10, 10, 100, 100);
         // Measured inside the box: 90 + 20 = 110 passes its height of 100, while 50 + 40 = 90 is
         // within its width. The empty caption keeps the case to position alone.
         Make<forms::Label>(box, "lblInside", 50, 90, 40, 20).SetCaption("");
     },
     "lblInside (50,90 40x20) runs outside picPane"},
    // A box's picture is drawn at its own size: what lies past a smaller one lies off its frame.
    {"a_control_past_its_box_backdrop",
     [](forms::Form& f) {
         auto& box = Make<forms::PictureBox>(f, "picPane", 10, 10, 100, 100);
         box.SetPicture(Backdrop(100, 60));
         // Ends at 50 + 20 = 70, inside the box's 100 but past the picture's 60. The frame in the
         // message is the picture widened by one pixel on each side, from -1 to 61, so a control
         // may pass the picture by a pixel.
         Make<forms::Label>(box, "lblLow", 10, 50, 40, 20).SetCaption("");
     },
     "lblLow (10,50 40x20) runs past the backdrop (-1,-1 102x62) of picPane"},
    {"controls_on_a_backdrop_the_size_of_its_box",
     [](forms::Form& f) {
         auto& box = Make<forms::PictureBox>(f, "picPane", 10, 10, 100, 100);
         box.SetPicture(Backdrop(100, 100));
         // The same kind of label ending at 90 is sound here, because the picture is as high as
         // the box.
         Make<forms::Label>(box, "lblLow", 10, 70, 40, 20).SetCaption("");
     },
     ""},
    {"a_window_larger_than_the_screen", [](forms::Form& f) { f.Move(0, 0, 900 * 15, 200 * 15); },
     "the client area (0,0 900x200) runs outside the screen"},
};
INSTANTIATE_TEST_SUITE_P(Layouts, LayoutCheck, testing::ValuesIn(kCases), vxtest::ParamName());

// Readability on a dark window, as the option windows' shared backdrop is.
class ReadabilityCheck : public testing::TestWithParam<LayoutCase> {};

// Runs as the layout test does, but without a backdrop image: the form's own dark colour is the
// ground the letters are judged on.
TEST_P(ReadabilityCheck, FindsTheFault) {
    forms::Form form{"frmSample"};
    form.SetBorderStyle(forms::vbBSNone);
    form.Move(0, 0, 300 * 15, 200 * 15);
    form.SetBackColor(forms::Rgb(34, 38, 60));
    ClearKept clear;
    GetParam().build(form);
    form.Load();
    form.Show();
    forms::DoEvents();
    const auto faults = vxtest::ReadabilityFaults(form);
    if (GetParam().fault.empty()) {
        EXPECT_TRUE(faults.empty()) << faults.front();
    } else {
        ASSERT_EQ(faults.size(), 1u) << (faults.empty() ? "none" : faults.front());
        EXPECT_NE(faults.front().find("frmSample: " + GetParam().fault), std::string::npos) << faults.front();
    }
    form.Unload();
}

// Makes a label with no ground of its own, so its letters stand directly on the form's colour, and
// returns it so that a case can hide or empty it afterwards.
forms::Label& Lettered(forms::Form& f, const std::string& name, forms::Color colour) {
    auto& label = Make<forms::Label>(f, name, 10, 10, 200, 20);
    label.SetBackStyle(0);
    label.SetFontBold(true);
    label.SetForeColor(colour);
    label.SetCaption("Last Backup was on (none)");
    return label;
}

// The expected texts stop before the contrast figure, so they do not depend on its exact value.
// Both check box classes, SSCheck and CheckBox, have a row without a caption.
const std::vector<LayoutCase> kReadabilityCases = {
    {"light_letters", [](forms::Form& f) { Lettered(f, "lblInfo", forms::Rgb(255, 255, 255)); }, ""},
    {"black_letters", [](forms::Form& f) { Lettered(f, "lblInfo", forms::Rgb(0, 0, 0)); },
     "lblInfo \"Last Backup was on (none)\" keeps a contrast of only"},
    {"navy_letters", [](forms::Form& f) { Lettered(f, "lblSpell", forms::Rgb(0, 0, 128)); },
     "lblSpell \"Last Backup was on (none)\" keeps a contrast of only"},
    // A hidden or disabled label is not read; an empty one draws nothing.
    {"hidden_and_empty_labels",
     [](forms::Form& f) {
         Lettered(f, "lblHidden", forms::Rgb(0, 0, 0)).SetVisible(false);
         Lettered(f, "lblEmpty", forms::Rgb(0, 0, 0)).SetCaption("");
     },
     ""},
    {"captioned_check_box",
     [](forms::Form& f) {
         Make<forms::SSCheck>(f, "chkBackup", 10, 60, 150, 18).SetCaption("Automatic backup");
     },
     ""},
    {"check_box_without_caption",
     [](forms::Form& f) { Make<forms::SSCheck>(f, "chkBackup", 10, 60, 150, 18); },
     "chkBackup is a check box without a caption"},
    {"plain_check_box_without_caption",
     [](forms::Form& f) { Make<forms::CheckBox>(f, "chkOption", 10, 60, 150, 18); },
     "chkOption is a check box without a caption"},
};
INSTANTIATE_TEST_SUITE_P(Captions, ReadabilityCheck, testing::ValuesIn(kReadabilityCases),
                         vxtest::ParamName());

} // namespace
