// The base of every city screen: a borderless child of the main window fitted into the area
// its panels leave free, picture buttons from the interface pack, a background composed of a
// city picture under the interface frame, Escape back to the city and every other key to the
// play commands.
#pragma once

#include "platform/forms/forms.hpp"

#include <string>

namespace vx::screens {

// The interface picture laid over every city background, black pixels transparent.
inline constexpr int kCityFramePicture = 112;

class CityScreenBase : public forms::Form {
  public:
    explicit CityScreenBase(std::string name);

    // A picture button: interface picture `released`, its number kept in the tag so that a
    // press can show the next number.
    static void ShowPictureButton(forms::Image& button, int released, const std::string& toolTip);
    // An empty, hidden button.
    static void ClearPictureButton(forms::Image& button);
    // The pressed picture (tag + 1) and the released one (tag); a button without a number in
    // its tag keeps its picture.
    static void PressPictureButton(forms::Image& button);
    static void ReleasePictureButton(forms::Image& button);
    // Presses and releases of every button of the array swap their pictures.
    static void BindPictureButtons(forms::ControlArray<forms::Image>& buttons);

    // City picture `cityPicture` stretched over the form with the interface frame over it;
    // without the city picture the form keeps what it shows.
    void ComposeBackground(int cityPicture);
    // QVSizeFormToMDI: placed in the main window's free area (centred: sized to it as well).
    void FitIntoMainWindow(bool centre = false);
    // Redraws what the screen shows of the active character ("" all of it).
    virtual void UpdateCharData(const std::string& /*what*/ = "") {}
    // Hides the screen and gives the city window the focus.
    void ReturnToCity();
    // Gives the city window the focus (after a place closed), so its keys work at once.
    static void FocusCityView(const forms::Form* leaving);

  protected:
    // The key handler of a place screen: Escape returns to the city; another key goes to the
    // play commands, and a taken one reaches no control.
    void ScreenKeyDown(int& keyCode, int shift);
    // ScreenKeyDown for the places whose key handler ignores its errors: a failed key leaves
    // the screen as it was.
    void ScreenKeyDownIgnoringErrors(int& keyCode, int shift);
};

// A place screen the city makes on first use and again after each unload, so every visit finds
// it fresh. Like the program's other windows it is never destroyed at exit (its widgets belong
// to the main window by then).
template <class Screen> class PlaceScreenSlot {
  public:
    Screen* Loaded() const { return screen_ != nullptr && screen_->Loaded() ? screen_ : nullptr; }
    Screen& Show() {
        if (Loaded() == nullptr) {
            delete screen_;
            screen_ = new Screen();
        }
        screen_->Show();
        screen_->ZOrder(0);
        return *screen_;
    }
    // A room that starts over on every visit: unloaded if it is open, `prepare` run on it,
    // then loaded and shown again.
    template <class Prepare> Screen& ShowAfresh(Prepare&& prepare) {
        if (screen_ == nullptr) screen_ = new Screen();
        if (screen_->Loaded()) screen_->Unload();
        prepare(*screen_);
        screen_->Load();
        screen_->Show();
        screen_->ZOrder(0);
        return *screen_;
    }
    Screen& ShowAfresh() {
        return ShowAfresh([](Screen&) {});
    }
    // Unloads and destroys it (tests, and before its main window goes). A screen that is
    // `stillInUse` (a wait running on it) is only unloaded, and its next visit loads it again.
    void Release(bool stillInUse = false) {
        if (Loaded() != nullptr) screen_->Unload();
        if (stillInUse) return;
        delete screen_;
        screen_ = nullptr;
    }
    Screen* Existing() const { return screen_; }

  private:
    Screen* screen_ = nullptr;
};

} // namespace vx::screens
