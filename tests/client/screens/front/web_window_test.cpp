// The help lessons: their pages by topic, locally and on the web, the maker's addresses as
// settings, and the web window showing them, switching, asking for an address and closing.
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/graphic_helpers.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/foundation/settings.hpp"
#include "client/rules/party_leader.hpp"
#include "client/screens/front/frm_beta.hpp"
#include "client/screens/front/frm_web_window.hpp"
#include "tests/client/foundation/foundation_fixture.hpp"
#include "tests/support/param_name.hpp"
#include "tests/support/recording_process_starter.hpp"
#include "tests/support/recording_sound_services.hpp"

#include "platform/forms/input.hpp"
#include "platform/winapi/path_lookup.hpp"

#include <filesystem>

namespace vxtest {
namespace {

using vx::screens::FrmWebWindow;
using vx::screens::GetHelpLessonPath;

// A topic number, the choice between local copy and web, and the page expected. For a local page
// just the file name is given, and the test adds the help folder in front.
struct PathCase {
    std::string name;
    int topic;
    bool web;
    std::string page; // "" none; a local page's file; a web address
};

class HelpLessonPaths : public FoundationTest, public testing::WithParamInterface<PathCase> {};

TEST_P(HelpLessonPaths, FollowTheTopic) {
    const auto& c = GetParam();
    // The second argument is a Visual Basic style truth value, where -1 asks for the web page and
    // 0 for the local copy.
    const std::string path = GetHelpLessonPath(c.topic, c.web ? -1 : 0);
    if (c.page.empty())
        EXPECT_EQ(path, "");
    else if (c.web)
        EXPECT_EQ(path, c.page);
    else
        EXPECT_EQ(path, winapi::ProgramFolder() + "Help/html/" + c.page);
}

// Topic 0 has a page on the web but none locally, while 3 and 5 have none at all. No settings are
// written here, so the web addresses are the defaults.
INSTANTIATE_TEST_SUITE_P(Topics, HelpLessonPaths,
                         testing::ValuesIn(std::vector<PathCase>{
                             {"HomeLocallyHasNone", 0, false, ""},
                             {"HomeOnTheWeb", 0, true, "https://vexmor.example/"},
                             {"Welcome", 1, false, "welcome.htm"},
                             {"WelcomeOnTheWeb", 1, true, "https://vexmor.example/help/welcome.htm"},
                             {"BugReports", 2, false, "bugreports.htm"},
                             {"ThreeHasNone", 3, false, ""},
                             {"ThreeHasNoneOnTheWeb", 3, true, ""},
                             {"Tutorial", 4, false, "tutor.htm"},
                             {"TutorialOnTheWeb", 4, true, "https://vexmor.example/help/tutor.htm"},
                             {"FiveHasNone", 5, true, ""},
                             {"Keys", 6, false, "keys.htm"},
                             {"KeysOnTheWeb", 6, true, "https://vexmor.example/help/keys.htm"},
                             {"Playing", 7, false, "playing.htm"},
                         }),
                         ParamName());

// A stored address replaces the default, and a stored empty text counts as a choice too: topic 4
// then has no web page instead of falling back to the default address.
TEST_F(FoundationTest, TheMakersAddressesAreSettingsAndAnEmptyOneOffersNoPage) {
    CreateClientKey();
    vx::WriteSetting("HelpWelcomePage", "https://help.example/first.htm");
    vx::WriteSetting("HelpTutorialPage", "");
    EXPECT_EQ(GetHelpLessonPath(1, -1), "https://help.example/first.htm");
    EXPECT_EQ(GetHelpLessonPath(4, -1), "");
    EXPECT_EQ(GetHelpLessonPath(4, 0), winapi::ProgramFolder() + "Help/html/tutor.htm")
        << "the local copy stays";
}

// The address question: answers `answer` and remembers the default it was offered.
class AddressQuestion : public forms::Form, public vx::InteractDialog {
  public:
    AddressQuestion() : forms::Form("frmInteract") {}
    std::string answer;
    std::string offered;
    // Starts as a word no caller passes, so a test can tell an empty keyword from a question that
    // was never set up.
    std::string keyword = "unset";
    int asked = 0;
    forms::Form& Window() override { return *this; }
    void SetTitle(const std::string&) override {}
    void SetQuestion(const std::string&) override {}
    void SetAnswerText(const std::string& text) override { offered = text; }
    // The form's tag carries the keyword in and the answer out, so the keyword has to be copied
    // here, before Answer overwrites the tag.
    void Initialize() override {
        keyword = Tag();
        ++asked;
    }
    bool OnlyTarget() override { return false; }
    // Runs on each turn of the pump and does nothing until the question is on screen. The answer
    // is stored before the form hides, so code waiting for it to disappear finds the answer ready.
    void Answer() {
        if (!Visible()) return;
        SetTag(answer);
        Hide();
    }
};

// Drives the web window from inside its own wait. Open hands over a step, Initialize shows the
// window and keeps the pump turning, and the pump runs the step once against the open window.
class WebWindow : public FoundationTest {
  protected:
    void SetUp() override {
        FoundationTest::SetUp();
        // The question is answered first on each turn, because a step may itself be waiting for
        // that answer after clicking the address line.
        pump.onPump = [this] {
            question.Answer();
            if (!act) return;
            // The step is moved out and `act` cleared before it runs. A click inside the step can
            // turn the pump again, and that nested turn must not start the same step a second
            // time; the local copy also keeps the running function alive.
            auto step = std::move(act);
            act = nullptr;
            step(window);
        };
    }
    void TearDown() override {
        if (forms::IsFormLoaded(window)) window.Unload();
        FoundationTest::TearDown();
    }
    // Opens the topic; `step` plays the player, who must close the window.
    bool Open(int topic, std::function<void(FrmWebWindow&)> step) {
        // Has to be set before Initialize, which does not return until the window is closed. A
        // step that leaves the window open would therefore never let the test continue.
        act = std::move(step);
        return window.Initialize(topic);
    }

    RecordingSoundServices sounds;
    vx::ScopedService<vx::SoundServices> soundSlot{sounds};
    AddressQuestion question;
    vx::ScopedService<vx::InteractDialog> questionSlot{question};
    vx::RulesPartyLeader leader;
    vx::ScopedService<vx::PartyLeader> leaderSlot{leader};
    // Declared after the service slots, so it is destroyed before the question, the sounds and the
    // leader it works with.
    FrmWebWindow window;
    std::function<void(FrmWebWindow&)> act;
};

// The step copies what the window shows into local variables, because by the time Open returns the
// window is unloaded.
TEST_F(WebWindow, ShowsTheLocalLessonUntilClosed) {
    std::string shown, line;
    bool visible = false;
    EXPECT_TRUE(Open(1, [&](FrmWebWindow& w) {
        shown = w.webVEXMOR.LocationURL();
        line = w.lblURL.Caption();
        visible = w.webVEXMOR.Visible();
        // Clicking the button closes the window and thereby ends Open.
        forms::input::Click(w.panCommand);
    }));
    const std::string local = winapi::ProgramFolder() + "Help/html/welcome.htm";
    EXPECT_EQ(shown, local);
    // The address line names the page by its title, never by its place on the disk.
    EXPECT_EQ(line, "Help: Welcome to Vexmor");
    EXPECT_TRUE(visible);
    EXPECT_FALSE(forms::IsFormLoaded(window));
}

// Records the address at the start and after each of two clicks. The window begins with the local
// copy, goes to the web page and comes back to the same local path.
TEST_F(WebWindow, TheCheckBoxSwitchesBetweenTheLocalCopyAndTheWebPage) {
    std::vector<std::string> shown;
    Open(4, [&](FrmWebWindow& w) {
        shown.push_back(w.webVEXMOR.LocationURL());
        forms::input::Click(w.chkDisplayFromWeb);
        shown.push_back(w.webVEXMOR.LocationURL());
        forms::input::Click(w.chkDisplayFromWeb);
        shown.push_back(w.webVEXMOR.LocationURL());
        w.Unload();
    });
    const std::string local = winapi::ProgramFolder() + "Help/html/tutor.htm";
    EXPECT_EQ(shown, (std::vector<std::string>{local, "https://vexmor.example/help/tutor.htm", local}));
}

TEST_F(WebWindow, ATopicWithoutAPageShowsNothingAndClearsTheAddress) {
    // The starting "x" proves that the step ran: an empty result must come from the window, not
    // from a variable nobody set.
    std::string shown = "x", line = "x";
    Open(3, [&](FrmWebWindow& w) {
        shown = w.webVEXMOR.LocationURL();
        line = w.lblURL.Caption();
        w.Unload();
    });
    EXPECT_EQ(shown, "");
    EXPECT_EQ(line, "");
}

TEST_F(WebWindow, AnAddressTypedIsShownAndOfferedNextTime) {
    CreateClientKey();
    question.answer = "https://elsewhere.example/";
    std::string shown, offeredSecond;
    Open(1, [&](FrmWebWindow& w) {
        forms::input::Click(w.lblURL);
        shown = w.webVEXMOR.LocationURL();
        // Answers the second question with the cancel value. The window must keep the first
        // address and not try to show "-1" as a page.
        question.answer = "-1";
        forms::input::Click(w.lblURL);
        // What the second question was offered as its default: the address typed the first time.
        offeredSecond = question.offered;
        w.Unload();
    });
    EXPECT_EQ(shown, "https://elsewhere.example/");
    EXPECT_EQ(question.asked, 2);
    // Holds the keyword of the second question. The first answer had left an address in the tag,
    // so an empty keyword shows that the tag was cleared before asking again.
    EXPECT_EQ(question.keyword, "");
    EXPECT_EQ(offeredSecond, "https://elsewhere.example/");
    EXPECT_EQ(window.lblURL.Caption(), "https://elsewhere.example/")
        << "a cancelled question changes nothing";
}

// Entering, leaving and clicking the button together make a single sound, so the list is compared
// whole rather than searched.
TEST_F(WebWindow, TheCloseButtonSoundsAndLightsUp) {
    Open(2, [&](FrmWebWindow& w) {
        forms::input::MouseEnter(w.panCommand);
        forms::input::MouseExit(w.panCommand);
        forms::input::Click(w.panCommand);
    });
    EXPECT_EQ(sounds.Calls("VXSPlayWave"), std::vector<std::string>{"VXSPlayWave 103"});
}

TEST_F(WebWindow, IsSavedAsAScreenshot) {
    vx::graCreateServers();
    reports.clear();
    std::string shot;
    Open(1, [&](FrmWebWindow& w) {
        forms::DoEvents();
        // The picture has to be taken while the window is open; its path is kept and checked after
        // Open returns.
        shot = forms::input::SaveScreenshot(w, "web_window");
        w.Unload();
    });
    EXPECT_TRUE(std::filesystem::exists(shot));
}

// ---- the bug report page -------------------------------------------------------------------

struct LinkCase {
    // One link on the bug report page, the setting behind it, the stored text and the target that
    // should result. A missing setting and an empty one are different cases: the first gives the
    // default, the second hides the link.
    std::string name;
    int link;
    const char* setting;
    std::string stored; // "<missing>": the setting is not there
    std::string target; // "" no link
};

class BugReportLinks : public FoundationTest, public testing::WithParamInterface<LinkCase> {};

// Follows a link from setting to opened target. LinkTarget decides what is acceptable, the label
// is visible exactly when there is a target, and a click passes on that same target.
TEST_P(BugReportLinks, OpenOnlyAPageOrAMailAddress) {
    const auto& c = GetParam();
    CreateClientKey();
    // Writing nothing is the point of the "<missing>" rows; storing an empty text instead would
    // hide the link.
    if (c.stored != "<missing>") vx::WriteSetting(c.setting, c.stored);
    // Records the programs the page would start, so the click can be checked by its arguments.
    RecordingProcessStarter starter;
    vx::screens::FrmBeta page;
    page.Load();
    EXPECT_EQ(page.LinkTarget(c.link), c.target);
    page.Show();
    EXPECT_EQ(page.lblBugReportLink(c.link).Visible(), !c.target.empty());
    if (!c.target.empty()) forms::input::Click(page.lblBugReportLink(c.link));
    // The desktop's opener is handed the target, and nothing else is started.
    std::vector<std::string> opened;
    // Takes the last argument, where the opener receives its target, or the program itself if it
    // was started without arguments. A target run directly as a program would thus still be
    // counted.
    for (const auto& started : starter.started)
        opened.push_back(started.arguments.empty() ? started.program : started.arguments.back());
    EXPECT_EQ(opened, c.target.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.target});
    page.Unload();
}

INSTANTIATE_TEST_SUITE_P(
    Links, BugReportLinks,
    testing::ValuesIn(std::vector<LinkCase>{
        {"ReportPageByDefault", 0, "BugReportPage", "<missing>", "https://vexmor.example/bugs/report.htm"},
        {"ReportMailByDefault", 1, "BugReportMail", "<missing>", "mailto:bugs@vexmor.example"},
        {"FeedbackMailSet", 2, "FeedbackMail", "me@home.example", "mailto:me@home.example"},
        {"KnownBugsSet", 3, "KnownBugsPage", "http://known.example/", "http://known.example/"},
        {"AnEmptySettingHidesTheLink", 0, "BugReportPage", "", ""},
        {"AProgramIsNoPage", 3, "KnownBugsPage", "/usr/bin/xterm", ""},
        {"AFileAddressIsNoPage", 0, "BugReportPage", "file:///etc/passwd", ""},
        {"AMailWithHeadersIsRefused", 1, "BugReportMail", "a@b.example?cc=c@d.example", ""},
        {"AMailWithoutAtIsRefused", 2, "FeedbackMail", "nobody", ""},
    }),
    ParamName());

TEST_F(FoundationTest, TheBugReportPageIsSavedAsAScreenshot) {
    vx::graCreateServers();
    reports.clear();
    vx::screens::FrmBeta page;
    page.Load();
    page.Show();
    // Lets waiting events run before the picture is taken.
    forms::DoEvents();
    EXPECT_TRUE(std::filesystem::exists(forms::input::SaveScreenshot(page, "bug_reports")));
    page.Unload();
}

} // namespace
} // namespace vxtest
