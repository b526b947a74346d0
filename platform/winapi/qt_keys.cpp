/*
 * Translates keys, modifiers and mouse buttons between Qt's values and Windows virtual-key codes
 * and bit masks, in both directions, for a US keyboard. Going to Windows, ranges are computed,
 * keypad keys are settled next, and small tables cover the remaining keys. Going back,
 * MakeKeyEvent picks the Qt key from the same ranges and tables and takes its text from
 * CharacterOfKey, so key and text follow one shift mask. Everything is constant data and plain
 * functions, so calls may come in any order.
 */
#include "platform/winapi/qt_keys.hpp"

#include "platform/winapi/windows.hpp"

#include <array>
#include <utility>

namespace winapi {
namespace {

// One Qt key and its virtual key. Several Qt keys may share a virtual key, and a search by `vk`
// takes the first match in kFixedKeys. Order in that table therefore matters: Key_Tab stands
// before Key_Backtab and Key_Return before Key_Enter, so the plain key is the one made from VK_TAB
// or VK_RETURN.
struct KeyPair {
    int qt;
    int vk;
};

// Keys whose code does not depend on the keypad flag.
constexpr std::array<KeyPair, 38> kFixedKeys{{
    {Qt::Key_Backspace, VK_BACK},
    {Qt::Key_Tab, VK_TAB},
    {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN},
    {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL},
    {Qt::Key_Alt, VK_MENU},
    {Qt::Key_AltGr, VK_MENU},
    {Qt::Key_Pause, VK_PAUSE},
    {Qt::Key_CapsLock, VK_CAPITAL},
    {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Space, VK_SPACE},
    {Qt::Key_PageUp, VK_PRIOR},
    {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END},
    {Qt::Key_Home, VK_HOME},
    {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},
    {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Print, VK_SNAPSHOT},
    {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},
    {Qt::Key_Help, VK_HELP},
    {Qt::Key_Meta, VK_LWIN},
    {Qt::Key_Menu, VK_APPS},
    {Qt::Key_NumLock, VK_NUMLOCK},
    {Qt::Key_ScrollLock, VK_SCROLL},
    {Qt::Key_Clear, VK_CLEAR},
    {Qt::Key_Semicolon, VK_OEM_1},
    {Qt::Key_Colon, VK_OEM_1},
    {Qt::Key_Equal, VK_OEM_PLUS},
    {Qt::Key_Less, VK_OEM_COMMA},
    {Qt::Key_Underscore, VK_OEM_MINUS},
    {Qt::Key_Greater, VK_OEM_PERIOD},
    {Qt::Key_Question, VK_OEM_2},
    {Qt::Key_QuoteLeft, VK_OEM_3},
}};

// Used only from Qt to Windows. The way back takes these keys from kOemChars, which also knows the
// shift state.
constexpr std::array<KeyPair, 8> kMoreOem{{
    {Qt::Key_AsciiTilde, VK_OEM_3},
    {Qt::Key_BracketLeft, VK_OEM_4},
    {Qt::Key_BraceLeft, VK_OEM_4},
    {Qt::Key_Backslash, VK_OEM_5},
    {Qt::Key_Bar, VK_OEM_5},
    {Qt::Key_BracketRight, VK_OEM_6},
    {Qt::Key_BraceRight, VK_OEM_6},
    {Qt::Key_Apostrophe, VK_OEM_7},
}};

// The shifted digit row of a US keyboard: "!" is Shift+1 and so on.
constexpr std::array<KeyPair, 10> kShiftedDigits{{
    {Qt::Key_ParenRight, '0'},
    {Qt::Key_Exclam, '1'},
    {Qt::Key_At, '2'},
    {Qt::Key_NumberSign, '3'},
    {Qt::Key_Dollar, '4'},
    {Qt::Key_Percent, '5'},
    {Qt::Key_AsciiCircum, '6'},
    {Qt::Key_Ampersand, '7'},
    {Qt::Key_Asterisk, '8'},
    {Qt::Key_ParenLeft, '9'},
}};

// Unshifted and shifted characters of the OEM keys on a US keyboard.
struct OemChars {
    // The characters are what the key types, and the two Qt codes are what Qt calls the key
    // without and with Shift. An entry has to keep both pairs in step, or an event's key and text
    // would disagree.
    int vk;
    char plain;
    char shifted;
    int qtPlain;
    int qtShifted;
};
constexpr std::array<OemChars, 11> kOemChars{{
    {VK_OEM_1, ';', ':', Qt::Key_Semicolon, Qt::Key_Colon},
    {VK_OEM_PLUS, '=', '+', Qt::Key_Equal, Qt::Key_Plus},
    {VK_OEM_COMMA, ',', '<', Qt::Key_Comma, Qt::Key_Less},
    {VK_OEM_MINUS, '-', '_', Qt::Key_Minus, Qt::Key_Underscore},
    {VK_OEM_PERIOD, '.', '>', Qt::Key_Period, Qt::Key_Greater},
    {VK_OEM_2, '/', '?', Qt::Key_Slash, Qt::Key_Question},
    {VK_OEM_3, '`', '~', Qt::Key_QuoteLeft, Qt::Key_AsciiTilde},
    {VK_OEM_4, '[', '{', Qt::Key_BracketLeft, Qt::Key_BraceLeft},
    {VK_OEM_5, '\\', '|', Qt::Key_Backslash, Qt::Key_Bar},
    {VK_OEM_6, ']', '}', Qt::Key_BracketRight, Qt::Key_BraceRight},
    {VK_OEM_7, '\'', '"', Qt::Key_Apostrophe, Qt::Key_QuoteDbl},
}};

// Indexed by the digit itself: position 0 is ')' for Shift+0 and position 1 is '!' for Shift+1.
constexpr const char* kShiftedDigitChars = ")!@#$%^&*(";

} // namespace

int VirtualKeyFromQt(int key, Qt::KeyboardModifiers modifiers) {
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    // Letter codes equal the capital letters: Key_Z is 25 past Key_A, and 'A' + 25 is 'Z'.
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return keypad ? VK_NUMPAD0 + (key - Qt::Key_0) : '0' + (key - Qt::Key_0);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return VK_F1 + (key - Qt::Key_F1);
    // The keypad has to be asked before the common cases, or its plus would turn into VK_OEM_PLUS
    // and its asterisk into the main row's '8'.
    if (keypad) {
        switch (key) {
        case Qt::Key_Asterisk:
            return VK_MULTIPLY;
        case Qt::Key_Plus:
            return VK_ADD;
        case Qt::Key_Minus:
            return VK_SUBTRACT;
        case Qt::Key_Slash:
            return VK_DIVIDE;
        case Qt::Key_Period:
        // Some layouts print a comma on the keypad's decimal key.
        case Qt::Key_Comma:
            return VK_DECIMAL;
        default:
            // Other keypad keys go on to the common tables; keypad Enter becomes VK_RETURN there.
            break;
        }
    }
    // These six keys are in none of the tables below, so this switch is their only way to a code.
    switch (key) {
    case Qt::Key_Plus:
        return VK_OEM_PLUS;
    case Qt::Key_Comma:
        return VK_OEM_COMMA;
    case Qt::Key_Minus:
        return VK_OEM_MINUS;
    case Qt::Key_Period:
        return VK_OEM_PERIOD;
    case Qt::Key_Slash:
        return VK_OEM_2;
    case Qt::Key_QuoteDbl:
        return VK_OEM_7;
    default:
        break;
    }
    // Each Qt key stands in only one of the three tables, so the order of the searches does not
    // affect the result. '(' is found in the last one and gives '9'.
    for (const auto& k : kFixedKeys)
        if (k.qt == key) return k.vk;
    for (const auto& k : kMoreOem)
        if (k.qt == key) return k.vk;
    for (const auto& k : kShiftedDigits)
        if (k.qt == key) return k.vk;
    return 0;
}

int ShiftMaskFromQt(Qt::KeyboardModifiers m) {
    // The bits add up: Shift with Alt is 1 + 4 = 5. Other modifiers, such as the keypad flag,
    // leave no trace.
    return (m.testFlag(Qt::ShiftModifier) ? 1 : 0) | (m.testFlag(Qt::ControlModifier) ? 2 : 0) |
           (m.testFlag(Qt::AltModifier) ? 4 : 0);
}

Qt::KeyboardModifiers ModifiersFromShiftMask(int shift) {
    // Bits above 4 are ignored, so a mask with extra flags is harmless here.
    Qt::KeyboardModifiers m;
    if (shift & 1) m |= Qt::ShiftModifier;
    if (shift & 2) m |= Qt::ControlModifier;
    if (shift & 4) m |= Qt::AltModifier;
    return m;
}

int ButtonMaskFromQt(Qt::MouseButtons b) {
    return (b.testFlag(Qt::LeftButton) ? 1 : 0) | (b.testFlag(Qt::RightButton) ? 2 : 0) |
           (b.testFlag(Qt::MiddleButton) ? 4 : 0);
}

Qt::MouseButtons ButtonsFromMask(int mask) {
    Qt::MouseButtons b;
    if (mask & 1) b |= Qt::LeftButton;
    if (mask & 2) b |= Qt::RightButton;
    if (mask & 4) b |= Qt::MiddleButton;
    return b;
}

Qt::MouseButton ButtonFromMask(int mask) {
    // Only one button can be returned. With several bits set left comes first, then right: a mask
    // of 6 gives the right button.
    if (mask & 1) return Qt::LeftButton;
    if (mask & 2) return Qt::RightButton;
    if (mask & 4) return Qt::MiddleButton;
    return Qt::NoButton;
}

char16_t CharacterOfKey(int vk, int shift) {
    const bool shifted = (shift & 1) != 0;
    if (shift & 6) return 0; // Ctrl and Alt combinations type nothing here
    // Small letters lie 32 above the capitals, so 'A' (65) without Shift gives 97, 'a'.
    if (vk >= 'A' && vk <= 'Z') return static_cast<char16_t>(shifted ? vk : vk + ('a' - 'A'));
    if (vk >= '0' && vk <= '9') return static_cast<char16_t>(shifted ? kShiftedDigitChars[vk - '0'] : vk);
    // Keypad digits type the same character with or without Shift.
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return static_cast<char16_t>('0' + (vk - VK_NUMPAD0));
    switch (vk) {
    case VK_SPACE:
        return u' ';
    case VK_RETURN:
        return u'\r';
    // Backspace and Escape type control characters, 8 and 27, as the platform's character messages
    // carry them.
    case VK_BACK:
        return 8;
    case VK_ESCAPE:
        return 27;
    case VK_TAB:
        return u'\t';
    case VK_MULTIPLY:
        return u'*';
    case VK_ADD:
        return u'+';
    case VK_SUBTRACT:
        return u'-';
    case VK_DIVIDE:
        return u'/';
    case VK_DECIMAL:
        return u'.';
    default:
        break;
    }
    // Keys found in neither place, such as the arrows and function keys, type nothing.
    for (const auto& o : kOemChars)
        if (o.vk == vk) return static_cast<char16_t>(shifted ? o.shifted : o.plain);
    return 0;
}

std::unique_ptr<QKeyEvent> MakeKeyEvent(QEvent::Type type, int vk, int shift, bool autoRepeat) {
    Qt::KeyboardModifiers mods = ModifiersFromShiftMask(shift);
    int key = 0;
    const bool shifted = (shift & 1) != 0;
    if (vk >= 'A' && vk <= 'Z') {
        key = Qt::Key_A + (vk - 'A');
    } else if (vk >= '0' && vk <= '9') {
        key = Qt::Key_0 + (vk - '0');
        // Qt names a shifted digit by its symbol, so '1' with Shift becomes Key_Exclam.
        // VirtualKeyFromQt leads it back to '1'.
        if (shifted)
            for (const auto& d : kShiftedDigits)
                if (d.vk == vk) key = d.qt;
    } else if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) {
        key = Qt::Key_0 + (vk - VK_NUMPAD0);
        // Without this flag VirtualKeyFromQt would read the event as a digit of the main row.
        mods |= Qt::KeypadModifier;
    } else if (vk >= VK_F1 && vk <= VK_F1 + 23) {
        // The range is 24 keys long: VK_F1 + 23 is F24.
        key = Qt::Key_F1 + (vk - VK_F1);
    } else {
        switch (vk) {
        case VK_MULTIPLY:
            key = Qt::Key_Asterisk;
            mods |= Qt::KeypadModifier;
            break;
        case VK_ADD:
            key = Qt::Key_Plus;
            mods |= Qt::KeypadModifier;
            break;
        case VK_SUBTRACT:
            key = Qt::Key_Minus;
            mods |= Qt::KeypadModifier;
            break;
        case VK_DIVIDE:
            key = Qt::Key_Slash;
            mods |= Qt::KeypadModifier;
            break;
        case VK_DECIMAL:
            key = Qt::Key_Period;
            mods |= Qt::KeypadModifier;
            break;
        default:
            // The OEM table goes first because it tells shifted from unshifted. VK_OEM_1 is also
            // in kFixedKeys, where the first match would be the semicolon whatever the shift
            // state.
            for (const auto& o : kOemChars)
                if (o.vk == vk) key = shifted ? o.qtShifted : o.qtPlain;
            if (key == 0)
                for (const auto& k : kFixedKeys)
                    if (k.vk == vk) {
                        key = k.qt;
                        break;
                    }
            break;
        }
    }
    // A virtual key without a Qt counterpart still gives an event, marked unknown.
    if (key == 0) key = Qt::Key_unknown;
    QString text;
    // A key that types nothing leaves the text empty instead of holding a NUL character.
    if (const char16_t ch = CharacterOfKey(vk, shift); ch != 0) text = QString(QChar(ch));
    return std::make_unique<QKeyEvent>(type, key, mods, text, autoRepeat);
}

} // namespace winapi
