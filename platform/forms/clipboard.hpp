// The desktop clipboard, as the game's text copy uses it.
#pragma once

#include <string>

namespace forms::Clipboard {

// Replaces the clipboard's contents with the text; false when the desktop has none.
bool SetText(const std::string& text);
// The clipboard's text, empty when it holds none.
std::string GetText();
void Clear();

} // namespace forms::Clipboard
