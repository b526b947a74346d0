// The default sketches' faces: each race drawn as its description tells of it (the Korrin's
// beards, the Sylith's pointed ears, the Tessarine's sigils, the Ogrin's tusks, the Duskling's
// shining eyes, the Mireborn's gills, the Halvet's wings), the sexes apart by hair and build,
// and a few looks of each so the wizard's arrows have sketches to step through.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vx::content {

struct PortraitLook {
    std::string race; // the race's name; a race with no look of its own gets a plain face
    int sex = 0;      // 0 man, 1 woman
    int variant = 0;  // the how-manieth sketch of this race and sex: hair, clothes and wall
};

// `side` x `side` pixels, rows from the top, 0x00BBGGRR.
std::vector<std::uint32_t> SketchPortrait(const PortraitLook& look, int side);

} // namespace vx::content
