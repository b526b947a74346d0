// The codes the screens and rules share: the styles the game's message boxes take (buttons
// plus icon) and the answers they give, the key codes the screens test and the colours they
// name, each defined once.
#pragma once

#include "platform/forms/types.hpp"

namespace vx {

// Message box buttons.
inline constexpr int kOkOnly = forms::vbOKOnly;
inline constexpr int kYesNo = forms::vbYesNo;
// Icons, added to the buttons.
inline constexpr int kCritical = 16;
inline constexpr int kQuestion = 32;
inline constexpr int kExclamation = 48;
inline constexpr int kInformation = 64;
// The usual pairs.
inline constexpr int kYesNoQuestion = kYesNo + kQuestion;
inline constexpr int kYesNoInformation = kYesNo + kInformation;
inline constexpr int kYesNoExclamation = kYesNo + kExclamation;
// Answers.
inline constexpr int kYes = forms::vbYes;
inline constexpr int kNo = forms::vbNo;

// Colours.
inline constexpr forms::Color kWhite = forms::vbWhite;
inline constexpr forms::Color kYellow = forms::vbYellow;

// Virtual-key codes and the shift states keys come with.
namespace keys {
inline constexpr int kClear = 12, kEnter = 13, kEscape = 27, kSpace = 32;
inline constexpr int kLeft = 37, kUp = 38, kRight = 39, kDown = 40;
inline constexpr int kDigit0 = 48, kDigit1 = 49, kDigit4 = 52, kDigit5 = 53, kDigit9 = 57;
inline constexpr int kNumpad2 = 98, kNumpad4 = 100, kNumpad5 = 101, kNumpad6 = 102, kNumpad8 = 104;
inline constexpr int kNumpadPlus = 107, kNumpadMinus = 109;
inline constexpr int kF1 = 112, kF2 = 113, kF3 = 114, kF4 = 115, kF5 = 116, kF6 = 117;
inline constexpr int kF7 = 118, kF8 = 119, kF9 = 120, kF10 = 121, kF11 = 122;
inline constexpr int kSlash = 191, kBackquote = 192;
inline constexpr int kNone = 0, kShift = 1, kAlt = 4, kCtrlShiftAlt = 7;
constexpr int Letter(char c) {
    return c;
}
} // namespace keys

} // namespace vx
