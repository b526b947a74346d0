/*
 * Forwards DesktopClipboard's text to the forms layer and defines the clipboard slot.
 */
#include "client/foundation/clipboard_hooks.hpp"

#include "platform/forms/clipboard.hpp"

namespace vx {

bool DesktopClipboard::SetText(const std::string& text) {
    return forms::Clipboard::SetText(text);
}

// The default is the base class, so SetText answers false until another implementation is
// installed.
VX_DEFINE_SERVICE(ClipboardHooks, ClipboardHooks)

} // namespace vx
