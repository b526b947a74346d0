/*
 * Gives the city's screens their common window settings, picture buttons and keys. A button's tag
 * carries its released picture number from ShowPictureButton to the press and release handlers, so
 * no separate table is needed. Keys pass through ScreenKeyDown, which either leaves for the city
 * or offers them to the play commands.
 */
#include "client/screens/city/city_screen_base.hpp"

#include "client/foundation/form_layout.hpp"
#include "client/foundation/graphic_helpers.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/foundation/ui_codes.hpp"
#include "client/screens/city/frm_city_main.hpp"
#include "client/screens/main/main_window_seams.hpp"

#include <charconv>
#include <optional>

namespace vx::screens {
namespace {

std::optional<int> PictureNumber(const forms::Image& button) {
    const std::string& tag = button.Tag();
    int number = 0;
    const auto [end, error] = std::from_chars(tag.data(), tag.data() + tag.size(), number);
    // The whole tag must be a number: "40" gives 40, while "40a" or an empty tag gives nothing.
    if (tag.empty() || error != std::errc{} || end != tag.data() + tag.size()) return std::nullopt;
    return number;
}

} // namespace

CityScreenBase::CityScreenBase(std::string name) : forms::Form(std::move(name)) {
    SetMDIChild(true);
    SetBorderStyle(forms::vbBSNone);
    SetShowInTaskbar(false);
    SetControlBox(false);
    // The form sees keys before its focused control does, which ScreenKeyDown relies on to take
    // them away.
    SetKeyPreview(true);
    // Tab is a play key (the automap), as in the main window.
    SetTabIsKey(true);
}

void CityScreenBase::ShowPictureButton(forms::Image& button, int released, const std::string& toolTip) {
    button.SetPicture(GetGraphic("UI", released));
    button.SetToolTipText(toolTip);
    button.SetVisible(true);
    button.SetTag(std::to_string(released));
}

void CityScreenBase::ClearPictureButton(forms::Image& button) {
    button.SetPicture(forms::Picture());
    button.SetVisible(false);
}

void CityScreenBase::PressPictureButton(forms::Image& button) {
    if (const auto number = PictureNumber(button)) button.SetPicture(GetGraphic("UI", *number + 1));
}

void CityScreenBase::ReleasePictureButton(forms::Image& button) {
    if (const auto number = PictureNumber(button)) button.SetPicture(GetGraphic("UI", *number));
}

// The handlers hold a reference to the array, so it must live as long as its buttons can raise
// events.
void CityScreenBase::BindPictureButtons(forms::ControlArray<forms::Image>& buttons) {
    buttons.Handle(&forms::Visual::OnMouseDown,
                   [&buttons](int index, int, int, float, float) { PressPictureButton(buttons(index)); });
    buttons.Handle(&forms::Visual::OnMouseUp,
                   [&buttons](int index, int, int, float, float) { ReleasePictureButton(buttons(index)); });
}

void CityScreenBase::ComposeBackground(int cityPicture) {
    CreateGraphicMask(GetGraphic("CITY", cityPicture), GetGraphic("UI", kCityFramePicture), *this);
}

void CityScreenBase::FitIntoMainWindow(bool centre) {
    QVSizeFormToMDI(*this, centre);
}

void CityScreenBase::ReturnToCity() {
    Hide();
    // Passing this form as the one leaving keeps the city from taking the focus back when it is
    // itself the screen being hidden.
    FocusCityView(this);
}

void CityScreenBase::FocusCityView(const forms::Form* leaving) {
    forms::Form* city = TheCityWindow();
    if (city != nullptr && city != leaving && forms::IsFormLoaded(*city) && city->Visible()) city->SetFocus();
}

void CityScreenBase::ScreenKeyDown(int& keyCode, int shift) {
    if (keyCode == keys::kEscape) {
        // Cleared before leaving, so Escape counts as taken even if the return raises an error.
        keyCode = 0;
        ReturnToCity();
        return;
    }
    if (Service<MainWindowSeams>().qvcharProcessKey(keyCode, shift)) keyCode = 0;
}

void CityScreenBase::ScreenKeyDownIgnoringErrors(int& keyCode, int shift) {
    try {
        ScreenKeyDown(keyCode, shift);
    } catch (const std::exception&) {
        // A key that cannot be handled is simply not taken.
    }
}

} // namespace vx::screens
