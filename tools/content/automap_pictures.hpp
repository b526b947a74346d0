// The automap's two pictures, drawn by our own code and written as PNG files, as the
// renderer reads them from the bitmap folders: the background (tile 0, x 0-119, unexplored;
// tile 1, x 120-239, explored floor) and the icon strip of 15 x 15 icons, 16 to a row, where
// see-through pixels have alpha 0.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace vx::content {

inline constexpr const char* kAutomapBackground = "AutomapBkgnd.png";
inline constexpr const char* kAutomapIcons = "AutomapIcons.png";
inline constexpr int kAutomapIconSide = 15;
// Icons 0-3 the party cursor facing +z, +x, -z, -x; 4-15 object signs; 16-31 wall bands in
// pairs (n the vertical band, n + 1 the horizontal one); 32-79 floors, 64 the walls' default.
inline constexpr int kAutomapIconCount = 80;
// The renderer's defaults for a wall kind that names no icons: the walls' floor, no band.
inline constexpr std::int16_t kDefaultFloorIcon = 64;
inline constexpr std::int16_t kNoIcon = -2;

// An 8-bit RGBA PNG of `rgba` (0xAABBGGRR rows top-down), one IDAT, filter 0.
std::vector<std::uint8_t> PngFile(int width, int height, const std::vector<std::uint32_t>& rgba);

std::vector<std::uint8_t> AutomapBackground();
std::vector<std::uint8_t> AutomapIcons();
// Writes both into `folder`; ContentError on failure.
void WriteAutomapPictures(const std::filesystem::path& folder);

} // namespace vx::content
