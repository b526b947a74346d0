// The city's scenes: the four views of the streets and each place the player enters drawn as
// itself (the store's shelves and counter, the bank's vault, the seer's crystal, the morgue's
// biers, the companion store's cages, the guild's banners...), with the place's name on a plate.
#pragma once

#include <cstdint>
#include <string>

#include "tools/content/picture_canvas.hpp"

namespace vx::content {

// Draws the scene named `caption` over the whole canvas; a name no drawing knows gets a street
// (or, for CITYGUILD and halls, a pillared hall) from the caption's hash.
// Where the name plate of scene `caption` lies on a scene of width x height pixels.
struct PlateRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};
PlateRect NamePlatePlace(const std::string& caption, int width, int height);

void PlaceScene(paint::Canvas& c, const std::string& server, const std::string& caption, std::uint32_t seed);

} // namespace vx::content
