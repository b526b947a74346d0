// The current game screen and giving the keyboard focus back to it after a dialog, a chat
// line or a party change took it.
#pragma once

namespace forms {
class Form;
}

namespace vx {

struct ScreenFocusState {
    forms::Form* CurrentScreenForm = nullptr; // the chat lines give the focus back to it
    int KeyQueueCount = 0; // keys waiting to be replayed into a choice prompt; nothing adds any
};
ScreenFocusState& ScreenFocus();
void ResetScreenFocus();

// Makes the form the current screen (silently nothing on error).
void SetCurrentForm(forms::Form* form);
// The dungeon screen when it is active, else the city window when it is loaded, gets the focus.
void FocusActiveScreen();
// Does nothing: screens call it when they load.
void ScreenFormLoaded(forms::Form* form);
// With no keys queued (always the case) the count is set to 0.
void SendGameKeys();

} // namespace vx
