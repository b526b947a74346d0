// The art of the game's dialogs, drawn here: a framed background and command-button
// pictures, so the boxes look like themselves and can be read (their buttons carry their
// captions).
#pragma once

#include "platform/forms/picture.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace vx::screens {

// The width in pixels of the bronze frame round a dialog's background; controls stay inside.
inline constexpr int kDialogFrameWidth = 8;

// A dark stone background with a bronze frame, `width` x `height` pixels.
forms::Picture DialogBackground(int width, int height);
// A list of item slots: a dark panel in a thin bronze frame with a sunken well at each of
// `wells` (pixels inside the panel), so the list and its empty slots show on any backdrop.
struct SlotWell {
    int left = 0, top = 0, width = 0, height = 0;
};
forms::Picture ItemListPicture(int width, int height, const std::vector<SlotWell>& wells);
// A bevelled command button; brighter while the mouse is over it.
forms::Picture CommandButtonPicture(int width, int height, bool highlighted);
// The same with its caption drawn in the middle.
forms::Picture CommandButtonPicture(int width, int height, bool highlighted, const std::string& caption);

} // namespace vx::screens
