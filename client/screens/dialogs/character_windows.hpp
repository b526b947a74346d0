// The screens on which the player plays a character: at the start of play the dungeon screen
// (the active character is in the maze or dead) or the city hub; at its end both closed and
// the main window's character panes hidden.
#pragma once

#include "client/foundation/play_window_hooks.hpp"

namespace vx::screens {

class FrmMessagesFloat;

// charLoadCharacterWindows: the active character's screen comes up and the view stands at
// the first member's cell. Errors are reported; the procedure then ends.
void charLoadCharacterWindows();
// qvcharUnloadWindows: the play windows closed; the mouse pointer is the default again on
// every way out, an error included.
void qvcharUnloadWindows();

// The play windows as start-up reaches them: the character windows above and the main
// window's floating message window.
class PlayWindowScreens : public PlayWindowHooks {
  public:
    explicit PlayWindowScreens(FrmMessagesFloat& floating) : floating_(floating) {}
    void LoadCharacterWindows() override { charLoadCharacterWindows(); }
    void UnloadCharacterWindows() override { qvcharUnloadWindows(); }
    void UnloadFloatingMessages() override;

  private:
    FrmMessagesFloat& floating_;
};

} // namespace vx::screens
