// The desktop's clipboard as the foundation reaches it.
#pragma once

#include <string>

#include "client/foundation/service_slot.hpp"

namespace vx {

// The desktop's clipboard (the forms layer has none yet).
class ClipboardHooks {
  public:
    virtual ~ClipboardHooks() = default;
    // Replaces the clipboard's contents with the text; false when there is no clipboard.
    virtual bool SetText(const std::string& /*text*/) { return false; }
};

// The forms layer's clipboard.
class DesktopClipboard : public ClipboardHooks {
  public:
    bool SetText(const std::string& text) override;
};

VX_DECLARE_SERVICE(ClipboardHooks);

inline ClipboardHooks& Clipboard() {
    return Service<ClipboardHooks>();
}

} // namespace vx
