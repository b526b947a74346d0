// Pictures the panes take from the renderer's bitmap folder (item pictures and spell runes).
#pragma once

#include "platform/forms/picture.hpp"

#include <string>

namespace vx::screens {

// The bitmap file loaded by the renderer as a picture; an empty picture when it has none.
forms::Picture RendererBitmap(const std::string& file);

} // namespace vx::screens
