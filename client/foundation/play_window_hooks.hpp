// The windows on which the party plays, as start-up opens and closes them around play.
#pragma once

#include "client/foundation/service_slot.hpp"

namespace vx {

class PlayWindowHooks {
  public:
    virtual ~PlayWindowHooks() = default;
    // charLoadCharacterWindows (the city or dungeon screen of the active character) and
    // qvcharUnloadWindows; nothing is shown without the screens.
    virtual void LoadCharacterWindows() {}
    virtual void UnloadCharacterWindows() {}
    // frmMessagesFloat unloaded.
    virtual void UnloadFloatingMessages() {}
};

VX_DECLARE_SERVICE(PlayWindowHooks);

inline PlayWindowHooks& PlayWindows() {
    return Service<PlayWindowHooks>();
}

} // namespace vx
