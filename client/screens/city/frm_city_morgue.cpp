/*
 * Shows the city's morgue as four picture buttons and passes each click on to the party and morgue
 * rules. The constructor places the buttons and binds the events, loading draws the pictures and
 * tips, and each activation looks up the companion raise on offer again. That offer is kept as a
 * slot and a price for callers to read, and its text becomes the raise button's tip. A single
 * window slot holds the screen, and the free functions at the end look it up, show it or release
 * it.
 */
#include "client/screens/city/frm_city_morgue.hpp"

#include "client/city/morgue.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/screen_focus.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/users_link.hpp"
#include "platform/forms/form.hpp"

#include <array>

namespace vx::screens {
namespace {

constexpr const char* kModule = "frmCityMorgue";

struct ButtonPlace {
    float left, top, width, height;
    int picture;
    const char* tip;
};
// The position in this table is the button index that reaches CommandClick, so the rows must stay
// in the order of the Command enum: row 2 is kRaise and row 3 is kLeave.
constexpr std::array<ButtonPlace, 4> kButtons{{
    {675, 4785, 1305, 960, 1126, "Hire rescuers to search for a character"},
    {2700, 4785, 1290, 900, 1122, "Carry or put down a dead character"},
    {4725, 4785, 1290, 930, 1124, kMorgueRaiseTip},
    {6825, 4785, 1290, 915, 1120, "Leave the Morgue"},
}};

PlaceScreenSlot<FrmCityMorgue>& MorgueInstance() {
    // not game state: the window; the forms load and unload it
    static PlaceScreenSlot<FrmCityMorgue> morgue;
    return morgue;
}

} // namespace

FrmCityMorgue::FrmCityMorgue() : CityScreenBase("frmCityMorgue") {
    Move(0, 0, 8730, 5910);
    SetBackColor(0xC0C0C0);
    SetAutoRedraw(true);
    SetFontName("MS Sans Serif");
    SetFontSize(8.25F);
    SetFontBold(true);
    for (int i = 0; i < static_cast<int>(kButtons.size()); ++i) {
        const auto& b = kButtons[static_cast<std::size_t>(i)];
        imgCommand.Add(i).Move(b.left, b.top, b.width, b.height);
        imgCommand(i).SetStretch(true);
    }
    imgCommand.Handle(&forms::Visual::OnClick, [this](int index) { CommandClick(index); });
    imgCommand.Handle(&forms::Visual::OnMouseDown, [this](int index, int, int, float, float) {
        try {
            PressPictureButton(imgCommand(index));
        } catch (const std::exception& error) {
            ReportException(error, kModule, "imgCommand_MouseDown");
        }
    });
    imgCommand.Handle(&forms::Visual::OnMouseUp, [this](int index, int, int, float, float) {
        try {
            ReleasePictureButton(imgCommand(index));
        } catch (const std::exception& error) {
            ReportException(error, kModule, "imgCommand_MouseUp");
        }
    });
    OnKeyDown = [this](int& keyCode, int shift) {
        // Escape leaves the morgue for the street, whose keys work at once.
        if (keyCode == 27) {
            keyCode = 0;
            ReturnToCity();
            return;
        }
        ScreenKeyDownIgnoringErrors(keyCode, shift);
    };
    OnLoad = [this] { FormLoad(); };
    // The offer is looked up on each activation as well as on load, because the party can change
    // while another window is in front.
    OnActivate = [this] {
        SetCurrentForm(this);
        UpdateRaiseInfo();
    };
}

void FrmCityMorgue::FormLoad() {
    try {
        forms::Screen().SetMousePointer(forms::vbHourglass);
        ComposeBackground(kCityMorguePicture);
        for (int i = 0; i < static_cast<int>(kButtons.size()); ++i) {
            const auto& b = kButtons[static_cast<std::size_t>(i)];
            ShowPictureButton(imgCommand(i), b.picture, b.tip);
        }
        UpdateRaiseInfo();
        FitIntoMainWindow(true);
    } catch (const std::exception& error) {
        ReportException(error, kModule, "Form_Load");
    }
    // Stands after the catch, so the hourglass also goes away when loading fails with a reported
    // exception.
    forms::Screen().SetMousePointer(0);
}

void FrmCityMorgue::UpdateCharData(const std::string&) {
    UpdateRaiseInfo();
}

void FrmCityMorgue::UpdateRaiseInfo() {
    try {
        // Cleared before the lookup, so both an empty offer and a failed lookup leave -1. The tool
        // tip is written only when there is an offer.
        raiseCompanion_ = -1;
        if (const auto offer = FirstDeadCompanionOffer()) {
            raiseCompanion_ = offer->slot;
            companionRaiseCost_ = offer->cost;
            imgCommand(kRaise).SetToolTipText(offer->toolTip);
        }
    } catch (const std::exception& error) {
        ReportException(error, kModule, "modUpdateRaiseInfo");
    }
}

void FrmCityMorgue::CommandClick(int index) {
    try {
        switch (index) {
        case kRescue:
            HireRescuers();
            break;
        case kCarry:
            Users().QVInterfacePickup();
            break;
        case kRaise:
            // UpdateRaiseInfo never writes the general tip back, so it is restored here once a
            // companion raise has been handled. Other outcomes leave the tip as it is.
            if (MorgueRaise() == RaiseOutcome::CompanionHandled)
                imgCommand(kRaise).SetToolTipText(kMorgueRaiseTip);
            break;
        case kLeave:
            ReturnToCity();
            break;
        default:
            break;
        }
    } catch (const std::exception& error) {
        ReportException(error, kModule, "imgCommand_Click");
    }
}

FrmCityMorgue* LoadedCityMorgue() {
    return MorgueInstance().Loaded();
}

FrmCityMorgue& ShowCityMorgue() {
    return MorgueInstance().Show();
}

void ReleaseCityMorgue() {
    MorgueInstance().Release();
}

} // namespace vx::screens
