/*
 * Shows a page of four links taken from settings and hands the clicked one to the shell to open.
 * The constructor lays out captions and links from two tables, and loading fills in the current
 * addresses and hides the pairs whose address does not pass its check. LinkTarget decides what a
 * link opens, both when the page loads and again on a click, so a setting changed in between is
 * judged anew. The index 0 to 3 ties together the tables, the label arrays and the Link values.
 */
#include "client/screens/front/frm_beta.hpp"

#include "client/foundation/error_report.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/graphic_helpers.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/foundation/sound_services.hpp"
#include "client/screens/front/frm_web_window.hpp"
#include "client/screens/main/close_panel.hpp"
#include "platform/forms/form.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/winapi/processes.hpp"
#include "platform/winapi/windows.hpp"

#include <algorithm>
#include <cctype>

namespace vx::screens {
namespace {

constexpr int kHandPointer = 99;

struct LinkPlace {
    float left, top, width, height;
    int alignment;
    const char* setting;
    const char* fallback;
};
// The order must match FrmBeta::Link, because LinkTarget picks the web or the mail check by index:
// entries 1 and 2 are mail addresses, 0 and 3 are pages.
constexpr LinkPlace kLinks[] = {
    {120, 2355, 5175, 240, forms::vbCenter, "BugReportPage", "https://vexmor.example/bugs/report.htm"},
    {1845, 2835, 3390, 240, forms::vbLeftJustify, "BugReportMail", "bugs@vexmor.example"},
    {1845, 3120, 3285, 240, forms::vbLeftJustify, "FeedbackMail", "feedback@vexmor.example"},
    {135, 1770, 5145, 240, forms::vbCenter, "KnownBugsPage", "https://vexmor.example/bugs/known.htm"},
};
struct Caption {
    float left, top, width, height;
    int alignment;
    const char* text;
};
// Entry i is the caption of link i, and OnLoad hides the two together, so both tables must keep
// the same order.
constexpr Caption kCaptions[] = {
    {1425, 2115, 2820, 240, forms::vbCenter, "CLICK BELOW TO REPORT A BUG"},
    {135, 2835, 1650, 240, forms::vbRightJustify, "BUG REPORTS:"},
    {135, 3120, 1650, 240, forms::vbRightJustify, "FEEDBACK:"},
    {1185, 1530, 3300, 240, forms::vbCenter, "CLICK BELOW TO VIEW KNOWN BUGS"},
};

bool IsWebPage(const std::string& text) {
    const std::string lower = vb::LCase(text);
    return lower.rfind("https://", 0) == 0 || lower.rfind("http://", 0) == 0;
}

// A plain address: one "@", no blanks and nothing that would add mail headers.
bool IsMailAddress(const std::string& text) {
    // The count comes first: empty text has no "@", so front() and back() are not reached for it.
    if (std::count(text.begin(), text.end(), '@') != 1 || text.front() == '@' || text.back() == '@')
        return false;
    // The character is taken as unsigned char because isspace is undefined for negative values; c
    // < 32 adds the control characters that isspace does not cover.
    return std::none_of(text.begin(), text.end(), [](unsigned char c) {
        return std::isspace(c) || c == '?' || c == '&' || c == '<' || c == '>' || c == '"' || c < 32;
    });
}

} // namespace

FrmBeta::FrmBeta() : forms::Form("frmBETA") {
    SetCaption("BETA & Bug Reports");
    SetBorderStyle(forms::vbBSNone);
    SetShowInTaskbar(false);
    SetBackColor(forms::vbBlack);
    Move(0, 0, 5400, 4530);
    lblInfo.Move(90, 75, 5175, 1260);
    lblInfo.SetForeColor(forms::Rgb(255, 255, 0));
    lblInfo.SetAlignment(forms::vbCenter);
    lblInfo.SetWordWrap(true);
    lblInfo.SetBackStyle(0);
    for (int i = 0; i < 4; ++i) {
        const auto& c = kCaptions[i];
        auto& label = lblLabel.Add(i);
        label.Move(c.left, c.top, c.width, c.height);
        label.SetCaption(c.text);
        label.SetForeColor(forms::Rgb(0, 255, 255));
        label.SetAlignment(c.alignment);
        label.SetBackStyle(0);
        const auto& l = kLinks[i];
        auto& link = lblBugReportLink.Add(i);
        link.Move(l.left, l.top, l.width, l.height);
        link.SetForeColor(forms::Rgb(0, 255, 0));
        link.SetFontBold(true);
        link.SetFontUnderline(true);
        link.SetAlignment(l.alignment);
        link.SetBackStyle(0);
        link.SetMousePointer(kHandPointer);
    }
    lblBugReportLink.Handle(&forms::Visual::OnClick, [this](int index) { LinkClick(index); });
    MakeClosePanel(panCommand, *this, 2040, 3555);
    OnLoad = [this] {
        ShowClosePanel(panCommand);
        lblInfo.SetCaption("Thank you for playing! Please help us make the game better: report the bugs you "
                           "meet and tell us what you think, through the links below.");
        for (int i = 0; i < 4; ++i) {
            const std::string shown = MakerSetting(kLinks[i].setting, kLinks[i].fallback);
            lblBugReportLink(i).SetCaption(shown);
            // An address that is empty or not of its kind offers no link.
            const bool usable = !LinkTarget(i).empty();
            lblBugReportLink(i).SetVisible(usable);
            lblLabel(i).SetVisible(usable);
        }
    };
}

std::string FrmBeta::LinkTarget(int index) const {
    if (index < 0 || index > 3) return {};
    // Trimmed before the checks: a leading blank would make IsWebPage miss the scheme at position
    // 0, and a blank at either end would fail IsMailAddress.
    const std::string address = vb::Trim(MakerSetting(kLinks[index].setting, kLinks[index].fallback));
    if (address.empty()) return {};
    if (index == kReportMail || index == kFeedbackMail)
        return IsMailAddress(address) ? "mailto:" + address : "";
    return IsWebPage(address) ? address : "";
}

void FrmBeta::LinkClick(int index) {
    RunReported("frmBETA", "lblBugReportLink_Click", [&] {
        const std::string target = LinkTarget(index);
        if (target.empty()) return;
        auto* main = forms::MainMdiForm();
        // The main window is minimized first so that it does not cover the page or mail program
        // being opened.
        if (main) main->SetWindowState(forms::vbMinimized);
        // ShellExecuteA opens or runs what it is given, so the target must come from LinkTarget,
        // which lets through http, https and mailto addresses and nothing else.
        ShellExecuteA(main ? main->hWnd() : 0, nullptr, target.c_str(), nullptr, "/", SW_SHOWNORMAL);
    });
}

void ShowBugReports() {
    FrmBeta window;
    RunGameDialog(window);
}

} // namespace vx::screens
