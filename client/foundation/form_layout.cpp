/*
 * Places and sizes the client's windows. PositionDialogForm and QVSizeFormToMDI read the live
 * measures, hand them to the plain arithmetic of ChildDialogPlacement and FreeAreaPlacement, and
 * apply the result to the form. Pane 0 takes its width from the main window's area and pane 1 its
 * height; form and pane sizes are twips while client rectangles and system metrics are pixels, so
 * pixels are multiplied up before the two are mixed. The table of design sizes stands apart: it
 * holds zeros until InitScreenLayout fills it, and again after a reset.
 */
#include "client/foundation/form_layout.hpp"

#include "client/foundation/error_report.hpp"
#include "client/foundation/game_state.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "platform/forms/form.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/vb_error.hpp"
#include "platform/winapi/windows.hpp"

#include <cmath>

namespace vx {
namespace {

constexpr int kObjectNotSet = 91;

// Wrap one step per call: whatever is thrown ends that step alone, so a failed SetLeft does not
// keep SetTop from running.
template <class Step> void Skipping(Step&& step) {
    try {
        step();
    } catch (...) {
        // A control that fails keeps its place; the layout goes on.
    }
}

bool IsMainWindowChild(const forms::Form& form, const forms::MdiForm* main) {
    if (!main || &form == main) return false;
    // IsChild also catches a form placed under the main window by its handle, at any depth,
    // without being an MDI child.
    return form.MDIChild() || IsChild(main->hWnd(), form.hWnd());
}

// A missing or hidden pane takes no room, so it counts as 0.
float PaneWidth(forms::Visual* pane) {
    return pane && pane->Visible() ? pane->Width() : 0.0f;
}

float PaneHeight(forms::Visual* pane) {
    return pane && pane->Visible() ? pane->Height() : 0.0f;
}

} // namespace

ScreenLayoutTable& ScreenLayout() {
    static ScreenLayoutTable table{};
    return table;
}

void ResetScreenLayout() {
    ScreenLayout() = ScreenLayoutTable{};
}
VX_GAME_STATE_PART(Screens, Foundation, "screen layout", ResetScreenLayout)

void InitScreenLayout() {
    const auto m = CurrentWindowMetrics();
    auto& t = ScreenLayout();
    // Sizes are narrowed to 16 bits, so they must stay within 32767, and the entry must be below
    // kScreenLayoutEntries because the index is not checked.
    auto twips = [&t](int entry, int width, int height) {
        t[static_cast<std::size_t>(entry)].DesignWidth = static_cast<std::int16_t>(width);
        t[static_cast<std::size_t>(entry)].DesignHeight = static_cast<std::int16_t>(height);
    };
    // At 15 twips per pixel, 520 by 360 pixels becomes 7800 by 5400.
    auto pixels = [&](int entry, int width, int height) {
        twips(entry, vb::CInt(width * m.twipsX), vb::CInt(height * m.twipsY));
    };
    // Entries 1, 2, 4, 6, 8 and 9 get no design size here, and the other fields of the filled
    // entries are left as they were.
    twips(0, 12000, 9000);
    twips(3, 7125, 1560);
    pixels(5, 520, 360);
    twips(7, 7710, 4305);
    twips(10, 7320, 4050);
    pixels(11, 520, 360);
    pixels(12, 520, 360);
    twips(13, 9780, 7110);
    twips(14, 3900, 1875);
    pixels(15, 520, 361);
    pixels(16, 513, 360);
    twips(17, 4485, 1935);
    twips(18, 458, 493);
    twips(19, 5910, 3390);
}

bool IsFormLoaded(const forms::Form& form) {
    // The qualifier is needed: a bare name would also find this function itself.
    return forms::IsFormLoaded(form);
}

WindowMetrics CurrentWindowMetrics() {
    WindowMetrics m;
    m.twipsX = forms::Screen().TwipsPerPixelX();
    m.twipsY = forms::Screen().TwipsPerPixelY();
    m.dialogFrameX = GetSystemMetrics(SM_CXDLGFRAME);
    m.dialogFrameY = GetSystemMetrics(SM_CYDLGFRAME);
    m.caption = GetSystemMetrics(SM_CYCAPTION);
    m.screenWidth = GetSystemMetrics(SM_CXSCREEN);
    return m;
}

Placement ChildDialogPlacement(const WindowMetrics& m, float mainWidth, float mainHeight,
                               std::optional<float> charPaneWidth, float dataPaneHeight, float formWidth,
                               float formHeight) {
    Placement p;
    // With the default metrics, a 12000 by 9000 main window, a 3000 character pane, a 1500 data
    // pane and a 6000 by 3000 form: left is (12000 - 3000 - 135) / 2 - 3000 = 1432.5, and top is
    // (9000 - 1500 - 420 + 15) / 2 - 1500 = 2047.5.
    if (charPaneWidth) {
        // Child positions count from the child area, which begins right of the character pane.
        p.left = (mainWidth - *charPaneWidth - m.twipsX * 3 * static_cast<float>(m.dialogFrameX)) / 2 -
                 formWidth / 2;
        p.top = (mainHeight - dataPaneHeight - m.twipsY * static_cast<float>(m.caption + 3 * m.dialogFrameY) +
                 m.twipsY) /
                    2 -
                formHeight / 2;
    } else {
        // Without the character pane the data pane's height is ignored as well.
        p.left = mainWidth / 2 - formWidth / 2;
        p.top = mainHeight / 2 - formHeight / 2;
    }
    return p;
}

Placement FreeAreaPlacement(const WindowMetrics& m, float clientWidth, float clientHeight, float leftPane,
                            float bottomPane, float formWidth, float formHeight, bool centre) {
    Placement p;
    if (centre) {
        float chromeX = 0, chromeY = 0;
        if (m.screenWidth > 800) {
            chromeX = 2 * static_cast<float>(m.dialogFrameX) * m.twipsX;
            chromeY = static_cast<float>(2 * m.dialogFrameY + m.caption) * m.twipsY;
        }
        // An 800 by 600 client at 15 twips with panes of 3000 and 1500 leaves 9000 by 7500 when no
        // chrome is taken off, so a 6000 by 4500 form goes to 1500, 1500. On a screen wider than
        // 800 the default metrics take off 90 and 375 first.
        const float freeWidth = clientWidth * m.twipsX - leftPane - chromeX;
        const float freeHeight = clientHeight * m.twipsY - bottomPane - chromeY;
        // Strict on both axes: a form exactly as wide or as high as the free area is sized to
        // cover it instead.
        if (formWidth < freeWidth && formHeight < freeHeight) {
            p.left = freeWidth / 2 - formWidth / 2;
            p.top = freeHeight / 2 - formHeight / 2;
            return p;
        }
    }
    // Left and top stay 0, and the chrome is not taken off here. Width and height are set
    // together, which lets the caller test width alone.
    p.width = clientWidth * m.twipsX - leftPane;
    p.height = clientHeight * m.twipsY - bottomPane;
    return p;
}

void PositionDialogForm(forms::Form& form) {
    auto* main = MainWindow().MainForm();
    const float screenWidth = forms::Screen().Width(), screenHeight = forms::Screen().Height();
    auto centreOnScreen = [&] {
        Skipping([&] { form.SetLeft(screenWidth / 2 - form.Width() / 2); });
        Skipping([&] { form.SetTop(screenHeight / 2 - form.Height() / 2); });
    };
    // Past this test main is not null, since IsMainWindowChild answers false without one; the
    // placement step below relies on that.
    if (dynamic_cast<forms::MdiForm*>(&form) || !IsMainWindowChild(form, main)) {
        centreOnScreen();
        return;
    }
    auto* charPane = MainWindow().CharPane(0);
    std::optional<float> charPaneWidth;
    float dataPaneHeight = 0;
    Skipping([&] {
        // The width stays absent when the pane is missing, hidden or fails to answer, which
        // selects centring over the whole main window.
        if (charPane && charPane->Visible()) charPaneWidth = charPane->Width();
    });
    Skipping([&] {
        if (auto* dataPane = MainWindow().CharPane(1)) dataPaneHeight = dataPane->Height();
    });
    // If a measure below fails, this keeps its zeros and the dialog goes to the top-left corner.
    Placement p;
    Skipping([&] {
        p = ChildDialogPlacement(CurrentWindowMetrics(), main->Width(), main->Height(), charPaneWidth,
                                 dataPaneHeight, form.Width(), form.Height());
    });
    Skipping([&] { form.SetLeft(p.left); });
    Skipping([&] { form.SetTop(p.top); });
}

bool QVSizeFormToMDI(forms::Form& form, bool centre) {
    try {
        auto* main = MainWindow().MainForm();
        // Raised inside the try, so a missing main window ends as a reported error and false.
        if (!main) vb::Raise(kObjectNotSet, "Object variable or With block variable not set");
        const auto m = CurrentWindowMetrics();
        // Zeroed first, so a failed GetClientRect also leads to the outer-size fallback below.
        RECT client{};
        GetClientRect(main->hWnd(), &client);
        float width = static_cast<float>(client.right - client.left);
        float height = static_cast<float>(client.bottom - client.top);
        if (width == 0) {
            // A minimised main window has no client area: its outer size stands in.
            width = static_cast<float>(vb::CLng(main->Width() / m.twipsX));
            height = static_cast<float>(vb::CLng(main->Height() / m.twipsY));
        }
        const float leftPane = PaneWidth(MainWindow().CharPane(0));
        const float bottomPane = PaneHeight(MainWindow().CharPane(1));
        const Placement p =
            FreeAreaPlacement(m, width, height, leftPane, bottomPane, form.Width(), form.Height(), centre);
        // Tests whether a width was set, not its value: only a form that is to cover the area is
        // resized.
        if (p.width)
            form.Move(p.left, p.top, *p.width, *p.height);
        else
            form.Move(p.left, p.top);
        return true;
    } catch (const std::exception& error) {
        ReportRuntimeError(AsRuntimeError(error), "QVMainModule", "QVSizeFormToMDI");
        return false;
    }
}

void ShowPopupMenu(int menuType) {
    MainWindow().ActivatePopupMenu(menuType);
}

} // namespace vx
