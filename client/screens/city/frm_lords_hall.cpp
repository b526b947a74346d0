/*
 * Runs the mission hall as one form with two states: the hall with the mission status, and a
 * briefing with its text. The Continue button's visibility records which state is on, and
 * UpdateStoryInfo refuses to redraw while it shows. Clicks arrive in CommandClick; seeing the lord
 * may switch to the briefing, and Continue switches back. A background is composed before its text
 * area is darkened, because the darkening is painted over it. The functions at the end share one
 * window instance.
 */
#include "client/screens/city/frm_lords_hall.hpp"

#include "client/city/story_missions.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/renderer_window_exports.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_services.hpp"
#include "client/screens/city/city_place_screens.hpp"
#include "platform/forms/form.hpp"

#include <array>
#include <cmath>

namespace vx::screens {
namespace {

constexpr const char* kModule = "frmCityZadaRederuro";
constexpr int kHall = 908;
constexpr int kBriefing = 950;
// These values index kPictures, kTips and kLeft as well as imgCommand, so their orders must change
// together.
constexpr int kHistory = 0, kSeeLord = 1, kLeave = 2, kUnused = 3, kContinue = 4;
constexpr std::array<int, 5> kPictures = {1104, 1102, 1100, 0, 1106};
constexpr std::array<const char*, 5> kTips = {"Mission History", "See Ridu Vuzadavo", "Leave the Hall", "",
                                              "Continue"};
// In twips. kSeeLord and kContinue share 3675 because the briefing hides the one and shows the
// other in its place.
constexpr std::array<float, 5> kLeft = {585, 3675, 6720, 5190, 3675};
constexpr int kHourglass = 11;

void SetPointer(int pointer) {
    forms::Screen().SetMousePointer(pointer);
}

} // namespace

FrmLordsHall::FrmLordsHall() : CityScreenBase("frmCityZadaRederuro") {
    Move(0, 0, 8715, 5910);
    for (int i = 0; i < 5; ++i) {
        auto& button = imgCommand.Add(i);
        button.Move(kLeft[static_cast<std::size_t>(i)], 4875, 1400, 735);
        button.SetVisible(false);
    }
    lblInfo.Move(600, 720, 7515, 1500);
    lblInfo.SetAlignment(forms::vbCenter);
    lblInfo.SetBackStyle(0);
    lblInfo.SetForeColor(forms::vbYellow);
    lblInfo.SetFontName("Arial");
    lblInfo.SetFontSize(12);
    lblInfo.SetFontBold(true);
    lblInfo.SetWordWrap(true);
    // Stays hidden in this code: its rectangle, the same as the history list's, marks what
    // ShowBriefing darkens.
    lblMission.Move(600, 720, 7515, 3900);
    lblMission.SetVisible(false);
    RTVListTextHistory.Move(600, 720, 7515, 3900);
    RTVListTextHistory.SetStyle(1);
    RTVListTextHistory.SetForeColor(forms::vbYellow);
    RTVListTextHistory.SetBackColor(forms::Rgb(40, 32, 24));
    RTVListTextHistory.SetVisible(false);
    BindPictureButtons(imgCommand);
    imgCommand.Handle(&forms::Visual::OnClick, [this](int index) { CommandClick(index); });
    OnKeyDown = [this](int& keyCode, int shift) { ScreenKeyDown(keyCode, shift); };
    OnLoad = [this] { FormLoad(); };
    OnActivate = [this] {
        RTVListTextHistory.SetVisible(false);
        UpdateStoryInfo();
    };
}

void FrmLordsHall::FormLoad() {
    SetPointer(kHourglass);
    RunReported(kModule, "Form_Load", [&] {
        ComposeBackground(kHall);
        Refresh();
        for (int i : {kHistory, kSeeLord, kLeave, kContinue})
            ShowPictureButton(imgCommand(i), kPictures[static_cast<std::size_t>(i)],
                              kTips[static_cast<std::size_t>(i)]);
        ClearPictureButton(imgCommand(kUnused));
        // Must come before UpdateStoryInfo, which would take a visible Continue for a briefing and
        // return at once.
        imgCommand(kContinue).SetVisible(false);
        FitIntoMainWindow(true);
        UpdateStoryInfo();
    });
    SetPointer(0);
}

// Converts the label from twips to whole pixels and blends colour 0 over it at one half. At 15
// twips per pixel lblInfo (600, 720, 7515, 1500) gives left 40, top 48, right 40 + 501 = 541 and
// bottom 48 + 100 = 148. It works on what is already painted, so a second call without a new
// background darkens the area again.
void FrmLordsHall::DarkenArea(const forms::Label& area) {
    const auto& screen = forms::Screen();
    const float tx = screen.TwipsPerPixelX(), ty = screen.TwipsPerPixelY();
    const int left = static_cast<int>(std::lround(area.Left() / tx));
    const int top = static_cast<int>(std::lround(area.Top() / ty));
    const int right = static_cast<int>(std::lround(left + area.Width() / tx));
    const int bottom = static_cast<int>(std::lround(top + area.Height() / ty));
    Service<RendererWindowExports>().VXVBlendArea(hDC(), left, top, right, bottom, 0, 0.5f);
}

bool FrmLordsHall::UpdateStoryInfo() {
    if (imgCommand(kContinue).Visible()) return false;
    bool shown = false;
    RunReported(kModule, "UpdateStoryInfo", [&] {
        const StoryStatus status = ReadStoryStatus();
        imgCommand(kSeeLord).SetVisible(status.seeLord);
        imgCommand(kHistory).SetVisible(status.history);
        lblInfo.SetCaption(status.text);
        // The hall is laid again first, so that each showing darkens the strip once.
        ComposeBackground(kHall);
        Refresh();
        DarkenArea(lblInfo);
        // Set last, so true means that every step above was reached.
        shown = true;
    });
    return shown;
}

// The briefing borrows the history list for its text, which replaces any history held there.
void FrmLordsHall::ShowBriefing(const std::string& text) {
    lblInfo.SetVisible(false);
    for (int i : {kHistory, kSeeLord, kLeave})
        imgCommand(i).SetVisible(false);
    imgCommand(kContinue).SetVisible(true);
    ComposeBackground(kBriefing);
    Refresh();
    DarkenArea(lblMission);
    RTVListTextHistory.SetText(text);
    RTVListTextHistory.SetVisible(true);
}

void FrmLordsHall::SeeTheLord() {
    RTVListTextHistory.SetVisible(false);
    const StoryBriefing briefing = vx::SeeTheLord();
    if (briefing.given) ShowBriefing(briefing.text);
    // Returns at once after a briefing, since Continue is now visible; without one it shows the
    // status as the visit left it.
    UpdateStoryInfo();
}

void FrmLordsHall::ContinueFromBriefing() {
    lblMission.SetVisible(false);
    RTVListTextHistory.SetVisible(false);
    ComposeBackground(kHall);
    Refresh();
    imgCommand(kHistory).SetVisible(true);
    imgCommand(kLeave).SetVisible(true);
    // Clears the briefing state, so that the UpdateStoryInfo call below redraws and sets the
    // history and lord buttons from the current status.
    imgCommand(kContinue).SetVisible(false);
    UpdateStoryInfo();
    lblInfo.SetVisible(true);
}

bool FrmLordsHall::modShowHistory() {
    return RunReported(kModule, "modShowHistory", [&] {
        // The list's own visibility is the toggle state. The text is fetched anew at each opening,
        // so it matches the missions given by then.
        if (RTVListTextHistory.Visible()) {
            RTVListTextHistory.SetVisible(false);
            RTVListTextHistory.SetText("");
            return;
        }
        RTVListTextHistory.SetText(StoryHistoryText());
        RTVListTextHistory.SetVisible(true);
    });
}

void FrmLordsHall::CommandClick(int index) {
    RunReported(kModule, "imgCommand_Click", [&] {
        switch (index) {
        case kHistory:
            modShowHistory();
            break;
        case kSeeLord:
            SeeTheLord();
            break;
        case kLeave:
            ReturnToCity();
            break;
        case kContinue:
            ContinueFromBriefing();
            break;
        default:
            break;
        }
    });
}

namespace {

PlaceScreenSlot<FrmLordsHall>& LordsHallInstance() {
    // not game state: the window; the forms load and unload it
    static PlaceScreenSlot<FrmLordsHall> hall;
    return hall;
}

} // namespace

FrmLordsHall* LoadedLordsHall() {
    return LordsHallInstance().Loaded();
}

void ReleaseLordsHall() {
    LordsHallInstance().Release();
}

void CityPlaceScreens::OpenLordsHall() {
    LordsHallInstance().Show();
}

} // namespace vx::screens
