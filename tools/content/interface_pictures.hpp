// The graphic servers' pictures of the default system, drawn by our own code: window
// backdrops, city and guild scenes, the interface frame, buttons in both states with their
// words, tabs, bars, marks, check boxes and cursors, lettered with the Liberation fonts. The
// picture table names most of them; the guild tapestries, trap pictures and spell class
// icons follow the system's tables. Every picture depends only on its entry, so the same
// sources give the same bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/graphics/picture_pack.hpp"
#include "tools/content/game_system.hpp"

namespace vx::content {

// A graphic server's key and the pack file it reads beside the programs.
struct PictureServer {
    const char* key;
    const char* packFile;
};
inline constexpr PictureServer kPictureServers[] = {
    {"GENERAL", "GeneralGraphics.VXG"},
    {"CITY", "CityGraphics.VXG"},
    {"CITYGUILD", "GuildGraphics.VXG"},
    {"UI", "UIGraphics.VXG"},
};

// Numbers the system's tables decide: 922 + guild on CITYGUILD (the guild's tapestry),
// 3000 + trap kind and 3034 + trap kind on UI (the trap and the trap that went off),
// 250 + spell class on UI (the class icon).
inline constexpr int kTapestryBase = 922;
inline constexpr int kTrapBase = 3000;
inline constexpr int kTrapSprungBase = 3034;
inline constexpr int kSpellClassBase = 250;

// The picture table's lines as one entry a number (see content/pictures/interface.txt);
// ContentError naming `where` and the line on a malformed line or a number listed twice.
std::vector<InterfacePicture> ReadPictureTable(const std::string& text, const std::string& where);

// Every picture of the system: the listed ones and those its tables decide.
std::vector<InterfacePicture> InterfacePictures(const GameSystem& system);

// The picture drawn for an entry; ContentError for a kind no drawing knows.
vxg::PackPicture DrawInterfacePicture(const InterfacePicture& entry);

// Writes the four packs into `programFolder`: every picture drawn (or the hand-made PNG of the
// same number from <pictureFolder>/<pack name>/), and the general phrases as GENERAL's texts.
void WritePicturePacks(const GameSystem& system, const std::filesystem::path& programFolder);

// The renderer's font texture of a text-area font: the 224 characters 32-255 (Windows-1252)
// of a Liberation face at `pixels` height, 16 to a row, each cell as wide as the character's
// advance and followed by a marker column, the rows divided by marker rows; ink 0-15, markers
// 255, an 8-bit palette texture.
std::vector<std::uint8_t> FontTextureBytes(const std::string& face, int pixels);
// The text areas' fonts by the names the dungeon window creates them with.
struct TextAreaFont {
    const char* name;
    const char* face;
    int pixels;
};
inline constexpr TextAreaFont kTextAreaFonts[] = {{"FontArial8pt", "Arial", 11}};
// Writes "<name>.vxt" of every text-area font into `folder`; ContentError on failure.
void WriteFontTextures(const std::filesystem::path& folder);

// The CD start window's pictures, by the names its layout gives (launcher/launcher_layout.hpp):
// the backdrop, every command normal and lit (cut from the backdrop where the command lies,
// so the words sit on the same stone), the window's icon and the web area's pointer (PNG with
// alpha, the pointer's hot spot its top-left pixel).
struct LauncherPictureFile {
    std::string name;
    std::vector<std::uint8_t> bytes;
};
std::vector<LauncherPictureFile> LauncherPictures();
// Writes them into `folder` (made when missing); ContentError on failure.
void WriteLauncherPictures(const std::filesystem::path& folder);
// Writes `files` into `folder` (made when missing); ContentError on failure.
void WritePictureFiles(const std::filesystem::path& folder, const std::vector<LauncherPictureFile>& files);

// The server console's pictures, by the names its management window loads
// (server/console/console_pictures.hpp): each toolbar button's and the window's icon, seals
// with alpha around their rims.
std::vector<LauncherPictureFile> ConsolePictures();
void WriteConsolePictures(const std::filesystem::path& folder);

} // namespace vx::content
