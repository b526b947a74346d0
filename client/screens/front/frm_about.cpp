/*
 * Runs two borderless picture dialogs, About and Credits. About builds its two panels from a table
 * whose row number is also the panel index, so the mouse handlers can find the right picture from
 * the index alone. A click opens the credits or closes the form. Credits plays a random sound on a
 * timer. Both fetch their background pictures on loading, not on construction.
 */
#include "client/screens/front/frm_about.hpp"

#include "client/data/game_tables.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/form_layout.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/graphic_helpers.hpp"
#include "client/foundation/sound_services.hpp"
#include "client/screens/front/frm_welcome.hpp"
#include "client/screens/main/close_panel.hpp"
#include "platform/vbrt/clock_random.hpp"

namespace vx::screens {
namespace {

constexpr int kHoverSound = 103;
constexpr int kClickSound = 132;

// Place of a panel in its form's coordinates, with the "UI" graphics for its normal state and for
// the pointer being over it.
struct PanelPlace {
    float left, top, width, height;
    int normal, over;
};
constexpr PanelPlace kAboutPanels[] = {
    {2040, 5940, 1485, 675, 1961, 1962},
    // Close at its picture's size, as the Credits panel beside it.
    {6105, 5955, 1485, 675, 1963, 1964},
};

} // namespace

FrmCredits::FrmCredits() : forms::Form("frmCredits") {
    SetBorderStyle(forms::vbBSNone);
    SetShowInTaskbar(false);
    SetAutoRedraw(true);
    Move(0, 0, 12000, 9000);
    // In the middle of the lower edge, inside the backdrop's frame.
    MakeClosePanel(panCommand, *this, 5250, 8130);
    // The interval is in milliseconds, so a sound is tried every two seconds.
    timAnimate.SetInterval(2000);
    timAnimate.SetEnabled(true);
    timAnimate.OnTimer = [this] { PlayRandomSound(); };
    OnLoad = [this] {
        PositionDialogForm(*this);
        SetPicture(GetGraphic("UI", 1980));
        ShowClosePanel(panCommand);
    };
}

// Sounds 0 to n - 2 of the system's n sound effects, as the credits always chose them.
void FrmCredits::PlayRandomSound() {
    const int count = Tables().sound.SoundCount;
    // The random number stays below 1 and the cast cuts off the fraction: with 10 effects, 9 times
    // 0.99 gives 8, the highest possible.
    const int sound = static_cast<int>(static_cast<float>(count - 1) * vb::Rnd());
    if (sound >= 0) Service<SoundServices>().VXSPlayWave(sound);
}

FrmAbout::FrmAbout() : forms::Form("frmAbout") {
    SetBorderStyle(forms::vbBSNone);
    SetShowInTaskbar(false);
    SetBackColor(forms::Rgb(192, 192, 192));
    Move(0, 0, 9600, 7200);
    for (int i = 0; i < 2; ++i) {
        // The index given here comes back in the handlers below, so it must stay the row number in
        // kAboutPanels.
        auto& panel = panCommand.Add(i);
        const auto& place = kAboutPanels[i];
        panel.Move(place.left, place.top, place.width, place.height);
        panel.SetBevelOuter(0);
    }
    lblVersion.Move(1500, 4725, 6465, 240);
    lblVersion.SetAlignment(forms::vbCenter);
    lblVersion.SetForeColor(forms::Rgb(255, 255, 0));
    lblVersion.SetBackStyle(0);
    panCommand.Handle(&forms::Visual::OnClick, [this](int index) { CommandClick(index); });
    panCommand.Handle(&forms::Visual::OnMouseEnter, [this](int index) {
        Service<SoundServices>().VXSPlayWave(kHoverSound);
        SetPanelPicture(index, true);
    });
    panCommand.Handle(&forms::Visual::OnMouseExit, [this](int index) { SetPanelPicture(index, false); });
    OnLoad = [this] {
        SetPicture(GetGraphic("UI", 1960));
        // Both panels start with their normal pictures; after that only the mouse enter and exit
        // handlers change them.
        SetPanelPicture(kCredits, false);
        SetPanelPicture(kClose, false);
        // The std::string at the front makes each plus a concatenation; two plain literals could
        // not be added.
        lblVersion.SetCaption(std::string("Version ") + "1.00v3" + " (Last Edited " + kVersionDate + ")");
        PositionDialogForm(*this);
    };
}

void FrmAbout::SetPanelPicture(int index, bool pointerOver) {
    // Keeps the table lookup within its two rows.
    if (index < 0 || index > 1) return;
    panCommand(index).SetPicture(
        GetGraphic("UI", pointerOver ? kAboutPanels[index].over : kAboutPanels[index].normal));
}

void FrmAbout::CommandClick(int index) {
    // The sound comes first, so it is started before the credits open or the form unloads.
    Service<SoundServices>().VXSPlayWave(kClickSound);
    if (index == kCredits)
        RunGameDialog(credits_);
    else if (index == kClose)
        Unload();
}

void ShowAbout() {
    // The form is local to this call, so each opening builds a new one, and it is destroyed once
    // RunGameDialog returns.
    FrmAbout about;
    RunGameDialog(about);
}

} // namespace vx::screens
