// Values shared by the forms and controls: the language's constants for mouse buttons,
// shift masks, drag actions, scale modes and unload modes, colours and fonts.
// Screen measures are twips: 15 twips a pixel.
#pragma once

#include <cstdint>
#include <string>

namespace forms {

class Visual;
class Control;
class Form;
class Container;

constexpr int TwipsPerPixel = 15;

// Colours are 0x00BBGGRR as the language keeps them; 0x800000nn are the system colours.
using Color = std::uint32_t;
constexpr Color Rgb(int r, int g, int b) {
    return static_cast<Color>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr Color vbBlack = 0x000000;
constexpr Color vbWhite = 0xFFFFFF;
constexpr Color vbRed = 0x0000FF;
constexpr Color vbGreen = 0x00FF00;
constexpr Color vbYellow = 0x00FFFF;
constexpr Color vbBlue = 0xFF0000;
constexpr Color vbCyan = 0xFFFF00;
constexpr Color vbButtonFace = 0x8000000F;
constexpr Color vbButtonText = 0x80000012;
constexpr Color vbWindowBackground = 0x80000005;
constexpr Color vbWindowText = 0x80000008;
constexpr Color vbApplicationWorkspace = 0x8000000C;

// Mouse buttons and the shift mask of mouse and key events.
constexpr int vbLeftButton = 1;
constexpr int vbRightButton = 2;
constexpr int vbMiddleButton = 4;
constexpr int vbShiftMask = 1;
constexpr int vbCtrlMask = 2;
constexpr int vbAltMask = 4;

// Drag: Drag's action, DragOver's state, DragMode.
constexpr int vbCancel = 0;
constexpr int vbBeginDrag = 1;
constexpr int vbEndDrag = 2;
constexpr int vbEnter = 0;
constexpr int vbLeave = 1;
constexpr int vbOver = 2;
constexpr int vbManual = 0;
constexpr int vbAutomatic = 1;

// Show, unload modes, window states.
constexpr int vbModeless = 0;
constexpr int vbModal = 1;
constexpr int vbFormControlMenu = 0;
constexpr int vbFormCode = 1;
constexpr int vbAppWindows = 2;
constexpr int vbAppTaskManager = 3;
constexpr int vbFormMDIForm = 4;
constexpr int vbFormOwner = 5;
constexpr int vbNormal = 0;
constexpr int vbMinimized = 1;
constexpr int vbMaximized = 2;

// Scale modes (user scales are not kept: they count as twips).
constexpr int vbUser = 0;
constexpr int vbTwips = 1;
constexpr int vbPoints = 2;
constexpr int vbPixels = 3;

// Alignment of text and docking of picture boxes.
constexpr int vbLeftJustify = 0;
constexpr int vbRightJustify = 1;
constexpr int vbCenter = 2;
constexpr int vbAlignNone = 0;
constexpr int vbAlignTop = 1;
constexpr int vbAlignBottom = 2;
constexpr int vbAlignLeft = 3;
constexpr int vbAlignRight = 4;

// Scroll bars of a multi-line text box. A box whose bars were never set shows a vertical bar
// only while its text overflows (kScrollBarsAsNeeded), so long texts stay readable.
constexpr int kScrollBarsAsNeeded = -1;
constexpr int vbSBNone = 0;
constexpr int vbHorizontal = 1;
constexpr int vbVertical = 2;
constexpr int vbBoth = 3;

// Form border styles.
constexpr int vbBSNone = 0;
constexpr int vbFixedSingle = 1;
constexpr int vbSizable = 2;
constexpr int vbFixedDialog = 3;
constexpr int vbFixedToolWindow = 4;
constexpr int vbSizableToolWindow = 5;

// Start-up positions.
constexpr int vbStartUpManual = 0;
constexpr int vbStartUpOwner = 1;
constexpr int vbStartUpScreen = 2;

// Mouse pointers.
constexpr int vbDefault = 0;
constexpr int vbArrow = 1;
constexpr int vbCrosshair = 2;
constexpr int vbIbeam = 3;
constexpr int vbSizePointer = 5;
constexpr int vbHourglass = 11;
constexpr int vbNoDrop = 12;
constexpr int vbArrowHourglass = 13;
constexpr int vbArrowQuestion = 14;
constexpr int vbSizeAll = 15;
constexpr int vbCustom = 99;

// Check box values.
constexpr int vbUnchecked = 0;
constexpr int vbChecked = 1;
constexpr int vbGrayed = 2;

// Message box buttons and answers (the forms layer's own box).
constexpr int vbOKOnly = 0;
constexpr int vbOKCancel = 1;
constexpr int vbAbortRetryIgnore = 2;
constexpr int vbYesNoCancel = 3;
constexpr int vbYesNo = 4;
constexpr int vbRetryCancel = 5;
constexpr int vbOK = 1;
constexpr int vbCancelAnswer = 2;
constexpr int vbAbort = 3;
constexpr int vbRetry = 4;
constexpr int vbIgnore = 5;
constexpr int vbYes = 6;
constexpr int vbNo = 7;

// A font as forms and controls keep it. Arial and MS Sans Serif are drawn with Liberation
// Sans, Courier New with Liberation Mono, Times New Roman with Liberation Serif.
struct Font {
    std::string Name = "MS Sans Serif";
    float Size = 8.25f; // points; 4/3 pixel a point
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Strikethrough = false;

    bool operator==(const Font&) const = default;
};

// Width and height of a text in pixels, multi-line texts by their widest line and line count.
// Goes through the GDI text renderer, which tests can replace.
struct TextSize {
    int width = 0;
    int height = 0;
};
TextSize MeasureText(const Font& font, const std::string& cp1252Text);

} // namespace forms
