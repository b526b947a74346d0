/*
 * Shows help pages in a browser control inside a borderless game window, from files in the program
 * folder or from configured web addresses. A topic number is looked up in a table, modNavigate
 * opens the result, and the browser's completion event then writes the address line. The check box
 * and the address line both lead back into modNavigate, the first with an empty address that
 * stands for the topic's own lesson. Initialize runs its own waiting loop, so its caller goes on
 * after the window is closed or hidden.
 */
#include "client/screens/front/frm_web_window.hpp"

#include "client/foundation/error_report.hpp"
#include "client/foundation/form_layout.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/graphic_helpers.hpp"
#include "client/foundation/main_loop.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/settings.hpp"
#include "client/foundation/sound_services.hpp"
#include "client/foundation/utilities.hpp"
#include "client/screens/main/close_panel.hpp"
#include "platform/forms/form.hpp"
#include "platform/registry/registry.hpp"
#include "platform/winapi/path_lookup.hpp"
#include "platform/winapi/windows.hpp"

namespace vx::screens {
namespace {

constexpr int kBackground = 1980;
constexpr int kCheckPicture = 2010;

struct Lesson {
    std::int32_t topic;
    const char* file;     // the local copy; empty: none
    const char* setting;  // the setting holding the web address
    const char* fallback; // the address while the setting is missing
};
// The search goes by topic and takes the first match. Topic 0 names no file, so it has a page only
// on the web side.
constexpr Lesson kLessons[] = {
    {0, "", "HelpHomePage", "https://vexmor.example/"},
    {1, "welcome.htm", "HelpWelcomePage", "https://vexmor.example/help/welcome.htm"},
    {2, "bugreports.htm", "HelpBugReportsPage", "https://vexmor.example/help/bugreports.htm"},
    {4, "tutor.htm", "HelpTutorialPage", "https://vexmor.example/help/tutor.htm"},
    {kKeysHelpTopic, "keys.htm", "HelpKeysPage", "https://vexmor.example/help/keys.htm"},
    {kPlayingHelpTopic, "playing.htm", "HelpPlayingPage", "https://vexmor.example/help/playing.htm"},
};

// What the address line shows of the page: a web page's address, a local page's title. A
// path on the player's disk says nothing to the player.
std::string PagePlace(const forms::WebBrowser& browser) {
    const std::string& at = browser.LocationURL();
    const auto scheme = at.find("://");
    if (scheme != std::string::npos && at.compare(0, 7, "file://") != 0) return at;
    const std::string title = browser.LocationName();
    return title.empty() ? std::string("Help") : "Help: " + title;
}

} // namespace

std::string MakerSetting(const char* name, const char* fallback) {
    HKEY key = 0;
    if (RegOpenKeyExA(kSettingsRoot, kClientKeyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return fallback;
    DWORD type = 0, size = 0;
    // Asks without a buffer, just to learn whether the value exists. This keeps a missing value,
    // which gives the fallback, apart from one stored empty, which is read as it is.
    const LSTATUS found = RegQueryValueExA(key, name, nullptr, &type, nullptr, &size);
    RegCloseKey(key);
    return found == ERROR_SUCCESS || found == ERROR_MORE_DATA ? ReadSetting(name) : std::string(fallback);
}

std::string GetHelpLessonPath(std::int32_t topic, std::int16_t web) {
    for (const auto& lesson : kLessons) {
        if (lesson.topic != topic) continue;
        if (web != 0) return MakerSetting(lesson.setting, lesson.fallback);
        // Without this test an empty file name would yield the bare folder path, which is not
        // empty and would pass for a page.
        if (*lesson.file == '\0') return {};
        return AddBackslash(winapi::ProgramFolder()) + "Help/html/" + lesson.file;
    }
    return {};
}

FrmWebWindow::FrmWebWindow() : forms::Form("frmWebWindow") {
    SetBorderStyle(forms::vbBSNone);
    SetShowInTaskbar(false);
    SetAutoRedraw(true);
    Move(0, 0, 12000, 9000);
    // The page above the Close panel, which stands in the middle of the lower edge inside the
    // backdrop's frame, with the page's address to its right.
    webVEXMOR.Move(270, 225, 11460, 7890);
    MakeClosePanel(panCommand, *this, 5250, 8130);
    lblURL.Move(6780, 8355, 4950, 450);
    lblURL.SetForeColor(forms::Rgb(255, 255, 0));
    lblURL.SetAlignment(forms::vbCenter);
    lblURL.SetWordWrap(true);
    lblURL.SetBackStyle(0);
    lblURL.SetToolTipText("Click to Change");
    chkDisplayFromWeb.Move(315, 8310, 3615, 300);
    chkDisplayFromWeb.SetCaption("Display from the web");
    chkDisplayFromWeb.SetForeColor(forms::vbWhite);
    OnLoad = [this] { chkDisplayFromWeb.SetPicture(GetGraphic("UI", kCheckPicture)); };
    // Passing no address drops a typed one, so a click returns to the topic's lesson from the
    // chosen side.
    chkDisplayFromWeb.OnClick = [this] { modNavigate(""); };
    lblURL.OnClick = [this] { AskForAddress(); };
    webVEXMOR.OnNavigateComplete = [this](const std::string&) { lblURL.SetCaption(PagePlace(webVEXMOR)); };
    drag_.Attach(*this);
}

bool FrmWebWindow::Initialize(std::int32_t topic) {
    bool shown = false;
    RunReported("frmWebWindow", "Initialize", [&] {
        topic_ = topic;
        Load();
        SetPicture(GetGraphic("UI", kBackground));
        ShowClosePanel(panCommand);
        modNavigate("");
        auto* main = forms::MainMdiForm();
        if (Flags().FullScreenActive && main) {
            // In full screen the window becomes a child of the main window, so its position 0, 0
            // counts from that window's client area.
            SetParent(hWnd(), main->hWnd());
            Move(0, 0);
        } else {
            PositionDialogForm(*this);
        }
        Show(forms::vbModeless, main);
        // The window is modeless, so this loop does the waiting; hiding the window ends it as well
        // as unloading it.
        while (forms::IsFormLoaded(*this) && Visible())
            PumpWhileWaiting();
        shown = true;
    });
    return shown;
}

void FrmWebWindow::modNavigate(const std::string& address) {
    RunReported("frmWebWindow", "modNavigate", [&] {
        const std::string target =
            address.empty() ? GetHelpLessonPath(topic_, chkDisplayFromWeb.Value() ? -1 : 0) : address;
        if (!target.empty()) {
            webVEXMOR.Navigate(target);
            webVEXMOR.SetVisible(true);
        } else {
            // No navigation starts here, so no completion event would replace the old caption.
            lblURL.SetCaption("");
        }
    });
}

void FrmWebWindow::AskForAddress() {
    // A failing question or page leaves the window as it was.
    try {
        const std::string answer =
            InteractPrompt("WEB URL", "Enter the URL of the web site you wish to visit:", typedAddress_, "");
        // An empty answer or the text -1 counts as a cancelled question and leaves the remembered
        // address alone.
        if (answer.empty() || answer == "-1") return;
        typedAddress_ = answer;
        modNavigate(answer);
    } catch (const std::exception&) {
        // The page stays as it was.
    }
}

} // namespace vx::screens
