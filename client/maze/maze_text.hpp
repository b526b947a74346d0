// Text helpers of the maze tables for Windows-1252 texts.
#pragma once

#include <string>

namespace vx {

// Blanks removed at both ends.
std::string TrimBlanks(const std::string& text);
// Upper case of a Windows-1252 text (letters of the code page included).
std::string UpperText(const std::string& text);

} // namespace vx
