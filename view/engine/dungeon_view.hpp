// The library's one view. Here it carries what the library frame needs of it: its
// count (held by the global pointer) and the client callbacks, which exist only
// while a view exists. Windows, driver and maze join it where the view is made.
#pragma once

#include "view/engine/ref_counted.hpp"
#include "view/engine/vxv_exports.hpp"

namespace vxv {

struct ViewCallbacks {
    VXVDoorCallback door = nullptr;
    VXVSoundObjectCallback soundObject = nullptr;
    VXVGroupIdCallback groupId = nullptr;
    VXVAutomapMouseCallback automapMouse = nullptr;
    VXVDungeonMouseCallback dungeonMouse = nullptr;
};

class DungeonView : public RefCounted {
  public:
    ViewCallbacks callbacks;
};

} // namespace vxv
