// The authoring mode: the designers' way into the character editor during play. The mode is
// on when the client's settings hold the authoring password ("AuthoringPassword"); the key
// command then asks for it once a run, and opens the editor when it matches. The program
// carries no password of its own: without the setting the command does nothing.
#pragma once

#include <string>

namespace vx::screens {

inline constexpr const char* kAuthoringPasswordSetting = "AuthoringPassword";

// True when the settings hold an authoring password.
bool AuthoringModeOn();

// The key command: asks for the password (once a run, until it has been typed right) and opens
// the character editor; nothing when the mode is off. While connected the editor's own refusal
// answers, before any password is asked.
void OpenAuthoringEditor();

// The password as typed, checked against the setting. A setting still holding the password as
// the designer wrote it is replaced by its salted hash at the first check (and whenever the
// key asks), so it is kept in the clear only until the mode is first used.
bool CheckAuthoringPassword(const std::string& typed);

} // namespace vx::screens
