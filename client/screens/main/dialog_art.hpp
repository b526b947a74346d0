// The art of the game's dialogs, drawn here: a framed background and command-button
// pictures, so the boxes look like themselves and can be read (their buttons carry their
// captions).
#pragma once

#include "platform/forms/controls.hpp"
#include "platform/forms/picture.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace vx::screens {

// The width in pixels of the bronze frame round a dialog's background; controls stay inside.
inline constexpr int kDialogFrameWidth = 8;

// A dark stone background with a bronze frame, `width` x `height` pixels.
forms::Picture DialogBackground(int width, int height);
// A list on a scene: a dark panel in a thin bronze frame with a sunken well at each of
// `wells` (pixels inside the panel), so the list and its empty slots show on any backdrop.
struct SlotWell {
    int left = 0, top = 0, width = 0, height = 0;
};
forms::Picture ItemListPicture(int width, int height, const std::vector<SlotWell>& wells);
// Places `frame` (an image made before the list's controls, so it lies under them) at the
// list's rectangle in twips and gives it that picture, with a well under each of `slots`.
// An empty list shows its edge and its slots; without it only the scroll bar showed.
void ShowListFrame(forms::Image& frame, float left, float top, float width, float height,
                   const std::vector<const forms::Control*>& slots);
// A bevelled command button; brighter while the mouse is over it.
forms::Picture CommandButtonPicture(int width, int height, bool highlighted);
// The same with its caption drawn in the middle.
forms::Picture CommandButtonPicture(int width, int height, bool highlighted, const std::string& caption);

} // namespace vx::screens
