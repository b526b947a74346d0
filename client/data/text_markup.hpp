// The markup codes of the story, quest and talk texts: a number between "[" and "]", "<"
// and ">" or "{" and "}", and the flags "*A*", "*W*", "*X*", "*L*", "*V*", "*N*". Each call
// looks for one kind, answers what it found and cuts it out of the text.
#pragma once

#include <string>

namespace vx {

// Modes 0 "[n]", 1 "<n>", 5 "{n}": the number after the first opening character (0 when
// none reads there or it leaves the Integer range), -1 when the text has no opening
// character. The code goes: everything from the opening character when the text ends with
// the closing one; else the stretch up to the first closing character after it; when none
// follows, everything from the opening character.
// Modes 2 "*A*", 3 "*W*", 4 "*X*", 6 "*L*", 7 "*V*", 8 "*N*": -1 when the text holds the
// flag in any letter case, else 0; its first occurrence in upper case is cut, one written
// in lower case stays.
// Any other mode: 0, the text unchanged. Never raises.
int TakeTextMarkup(int mode, std::string& text);

} // namespace vx
