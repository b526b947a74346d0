/*
 * Lays out one page of the stat panel and fills it from a set of six numbers. Both public entry
 * points lead to Show, which has BuildInfoView gather the content in an InfoView and then lets
 * Apply copy it to the controls. The view is a list of changes rather than a full page: what it
 * leaves unset stays as it was on screen. Apply also reaches two buttons owned by the stats pane
 * and the main form.
 */
#include "client/screens/main/info_pane.hpp"

#include "client/foundation/error_report.hpp"
#include "client/foundation/graphic_helpers.hpp"
#include "client/foundation/renderer_view_exports.hpp"
#include "client/presentation/character_sketches.hpp"
#include "client/screens/main/frm_main.hpp"
#include "client/screens/main/main_window_panes.hpp"
#include "client/screens/main/pane_rows.hpp"

namespace vx::screens {
namespace {

constexpr const char* kModule = "modMainModule2";

} // namespace

// form_ is set before the body runs, and Build needs it to find the page, which must already exist
// on the form.
InfoPane::InfoPane(FrmMain& form)
    : lblPaneMiscInfo(form, "lblPaneMiscInfo"), lblPaneMiscData(form, "lblPaneMiscData"),
      lblPaneMiscDescription(form, "lblPaneMiscDescription"), imgGraphic(form, "imgGraphic"), form_(form) {
    Build();
}

void InfoPane::Build() {
    auto& page = form_.picStatPane[3];
    PlacePaneLabel(page, lblPaneMiscInfo, 4, 28, 210, 18);
    lblPaneMiscInfo.SetForeColor(forms::Rgb(255, 255, 0));
    lblPaneMiscInfo.SetFontBold(true);
    imgGraphic.SetContainer(page);
    // Pictures of other sizes are scaled to the 64 pixel square set below.
    imgGraphic.SetStretch(true);
    imgGraphic.Move(PanePx(4), PanePx(50), PanePx(64), PanePx(64));
    imgGraphic.SetVisible(false);
    // Starts at 74, clear of the picture's right edge at 4 + 64 = 68.
    PlacePaneLabel(page, lblPaneMiscData, 74, 50, 140, 70);
    lblPaneMiscData.SetWordWrap(true);
    PlacePaneLabel(page, lblPaneMiscDescription, 4, 124, 210, 196);
    lblPaneMiscDescription.SetWordWrap(true);
    // Until the player points at something the page says what it is for, not a bare backdrop.
    lblPaneMiscInfo.SetCaption(kMiscPaneTitle);
    lblPaneMiscDescription.SetCaption(kMiscPaneHint);
}

// The two detail kinds go through qvcharShowInfo2, so their errors are reported under that name.
void InfoPane::qvcharShowInfo(const std::array<int, 6>& numbers) {
    if (numbers[0] == kInfoItem || numbers[0] == kInfoMonster) {
        qvcharShowInfo2(numbers);
        return;
    }
    Show(numbers, "qvcharShowInfo");
}

void InfoPane::qvcharShowInfo2(const std::array<int, 6>& numbers) {
    if (numbers[0] != kInfoItem && numbers[0] != kInfoMonster) return;
    Show(numbers, "qvcharShowInfo2");
}

void InfoPane::Show(const std::array<int, 6>& numbers, const char* procedure) {
    InfoView view;
    // Filled by reference, so the fields set before an error survive it. Building and applying are
    // reported separately for that reason.
    RunReported(kModule, procedure, [&] { BuildInfoView(numbers, view); });
    // Shown after an error too: the texts built before it stay, as the page wrote them one by one.
    RunReported(kModule, procedure, [&] { Apply(view); });
}

void InfoPane::Apply(const InfoView& view) {
    if (view.title) lblPaneMiscInfo.SetCaption(*view.title);
    if (view.data) lblPaneMiscData.SetCaption(*view.data);
    // The test asks whether the view says anything about the button, not whether it is on: a set
    // false hides the button, an unset value leaves it alone.
    if (view.infoButton) form_.Panes().stats.panMiscInfo.SetVisible(*view.infoButton);
    if (view.talkButton) form_.panMiscTalk.SetVisible(*view.talkButton);
    if (view.description) lblPaneMiscDescription.SetCaption(*view.description);
    if (view.clearTags) {
        // Done after the captions. The view for a companion's description text asks for it.
        lblPaneMiscDescription.SetTag("");
        form_.Panes().stats.panMiscInfo.SetTag("");
    }
    // The picture last: one the renderer cannot give is reported without hiding the texts.
    switch (view.picture) {
    case InfoView::Picture::Keep:
        break;
    case InfoView::Picture::Hide:
        imgGraphic.SetVisible(false);
        break;
    // Makes the image visible but keeps the picture it already holds.
    case InfoView::Picture::Show:
        imgGraphic.SetVisible(true);
        break;
    case InfoView::Picture::Bitmap:
        imgGraphic.SetVisible(true);
        imgGraphic.SetPicture(PictureFromBitmap(Service<RendererViewExports>().VXVLoadBitmap(view.bitmap)));
        break;
    case InfoView::Picture::Companion: {
        imgGraphic.SetVisible(true);
        // The view is const, so the call gets a copy of the number to work on.
        std::int16_t monster = view.monster;
        imgGraphic.SetPicture(CreateCompanionPicture(monster));
        break;
    }
    }
}

} // namespace vx::screens
