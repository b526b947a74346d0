// The CD start window's layout: its size, the six commands with their places, descriptions
// and pictures, and the picture files that ship beside the launcher. The window and the
// content tool that draws the pictures both read it, so a picture always fits its place.
#pragma once

#include <array>

namespace vx::launcher {

// Places in twips (15 to a pixel).
struct TwipsRect {
    int left, top, width, height;
};

inline constexpr int kTwipsPerPixel = 15;
inline constexpr int kWindowWidth = 9600;  // 640 pixels
inline constexpr int kWindowHeight = 7200; // 480 pixels

enum Command : int { kPlay = 0, kInstall, kDirectX, kOpenGL, kHelpLesson, kExit, kCommandCount };

struct CommandLayout {
    TwipsRect place;
    const char* description; // shown under the command while it is highlighted
    const char* caption;     // the words on its picture
    const char* picture;     // "<picture>.png" normal, "<picture>Lit.png" highlighted
};

inline constexpr std::array<CommandLayout, kCommandCount> kCommands{{
    {{15, 1320, 1020, 510}, "Play VEXMOR", "Play", "Play"},
    {{60, 2070, 2715, 570}, "Install VEXMOR on your Hard Drive", "Install", "Install"},
    {{90, 2895, 2910, 495}, "Manually Install DirectX 7.0", "DirectX Setup", "DirectX"},
    {{75, 3675, 2940, 495}, "Manually Install OpenGL", "OpenGL Setup", "OpenGL"},
    {{75, 4500, 885, 390}, "Launch the VEXMOR On-line Helplesson", "Help", "Help"},
    {{105, 5265, 810, 450}, "Exit this dialog", "Exit", "Exit"},
}};

// The description's line: its top follows the highlighted command.
inline constexpr TwipsRect kInfoPlace{120, 1785, 6900, 405};
// The hot area at the bottom that opens the maker's page.
inline constexpr TwipsRect kWebPlace{135, 6810, 4395, 300};

// The pictures' folder beside the launcher and its files.
inline constexpr const char* kPictureFolder = "Autorun";
inline constexpr const char* kBackgroundPicture = "Background.png";
inline constexpr const char* kIconPicture = "Icon.png";
inline constexpr const char* kWebPointerPicture = "WebPointer.png";
inline constexpr const char* kLitSuffix = "Lit";
inline constexpr int kIconSide = 32;
inline constexpr int kPointerSide = 32;

constexpr int Pixels(int twips) {
    return twips / kTwipsPerPixel;
}

} // namespace vx::launcher
