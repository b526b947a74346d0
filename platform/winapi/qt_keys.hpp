// Inside the platform library only: toolkit keys and mouse buttons in Windows terms.
// Virtual-key codes follow a US keyboard: the OEM keys are named by their unshifted symbol,
// keypad keys are told apart from the main keys by the keypad flag.
#pragma once

#include <QKeyEvent>
#include <QMouseEvent>

#include <memory>

namespace winapi {

// The Windows virtual-key code of a key event (0 when the key has none).
int VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers);
// The 1 (Shift), 2 (Ctrl), 4 (Alt) mask of the modifiers.
int ShiftMaskFromQt(Qt::KeyboardModifiers modifiers);
Qt::KeyboardModifiers ModifiersFromShiftMask(int shift);
// The 1 (left), 2 (right), 4 (middle) mask of mouse buttons.
int ButtonMaskFromQt(Qt::MouseButtons buttons);
Qt::MouseButtons ButtonsFromMask(int mask);
Qt::MouseButton ButtonFromMask(int mask);

// A key event as the keyboard makes it for a virtual key and shift mask, with the text the
// key types on a US keyboard (none for Ctrl or Alt combinations).
std::unique_ptr<QKeyEvent> MakeKeyEvent(QEvent::Type type, int virtualKey, int shift,
                                        bool autoRepeat = false);
// The character a virtual key types with the shift mask (0: none).
char16_t CharacterOfKey(int virtualKey, int shift);

} // namespace winapi
