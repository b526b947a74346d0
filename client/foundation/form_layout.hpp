// Where the client's windows go: dialogs centred over the main window's free area or the
// screen, screens fitted into the area the main window's character panes leave free, the
// table of screen sizes, and the main window's popup menu. Measures are twips.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace forms {
class Form;
}

namespace vx {

struct ScreenLayoutEntry {
    std::int16_t DesignWidth = 0;
    std::int16_t DesignHeight = 0;
    std::int16_t CurrentHeight = 0;
    std::int16_t CurrentWidth = 0;
    std::int32_t WindowHandle = 0; // 0 while the screen is not up
    std::int16_t ShownCharacter = 0;
};
inline constexpr int kScreenLayoutEntries = 20;
using ScreenLayoutTable = std::array<ScreenLayoutEntry, kScreenLayoutEntries>;
ScreenLayoutTable& ScreenLayout();
// Fills the design sizes (sizes given in pixels are multiplied by the twips per pixel).
void InitScreenLayout();
void ResetScreenLayout();

// True when the form is one of the program's loaded forms.
bool IsFormLoaded(const forms::Form& form);

// Centres a dialog: the main window and forms that are not its children on the screen; its
// children over the area beside the character pane (or over the whole window when the pane
// is hidden). A step that fails is skipped; nothing is reported.
void PositionDialogForm(forms::Form& form);
// Fits a screen into the main window's free area: with `centre`, centred when it fits
// strictly inside, else (and without `centre`) moved to the top-left and sized to cover it.
// False after a reported error.
bool QVSizeFormToMDI(forms::Form& form, bool centre = false);
// Opens the main window's popup menu of that type (0 item, 1 party portrait, 2 automap,
// 3 companion portrait) and returns when it closes.
void ShowPopupMenu(int menuType);

// The arithmetic of the two placements, for screens of any size.
struct WindowMetrics {
    float twipsX = 15, twipsY = 15;                       // twips per pixel
    int dialogFrameX = 3, dialogFrameY = 3, caption = 19; // pixels
    int screenWidth = 800;                                // pixels
};
WindowMetrics CurrentWindowMetrics();

struct Placement {
    float left = 0;
    float top = 0;
    std::optional<float> width; // set when the form is sized too
    std::optional<float> height;
};
// A child dialog of the main window (`charPaneWidth` is absent while that pane is hidden).
Placement ChildDialogPlacement(const WindowMetrics& m, float mainWidth, float mainHeight,
                               std::optional<float> charPaneWidth, float dataPaneHeight, float formWidth,
                               float formHeight);
// A screen in the free area: client size in pixels, visible pane sizes in twips (0 hidden).
Placement FreeAreaPlacement(const WindowMetrics& m, float clientWidth, float clientHeight, float leftPane,
                            float bottomPane, float formWidth, float formHeight, bool centre);

} // namespace vx
