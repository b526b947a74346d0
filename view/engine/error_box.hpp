// How the library shows its errors: every failure a user should see goes through
// ErrorBox, which hands the text to one settable sink (a message box in the
// client, a collector in tests). Nothing is written to a log.
#pragma once

#include <functional>
#include <string>

namespace vxv {

using ErrorBoxSink = std::function<void(const std::string& text, const std::string& caption)>;

// An empty sink restores the default, which writes the text to standard error.
void SetErrorBoxSink(ErrorBoxSink sink);

// printf-style formatting into a bounded buffer of 2052 bytes; longer texts are cut.
[[gnu::format(printf, 1, 2)]] std::string FormatString(const char* format, ...);

// Shows the text under the library caption ("Error" when it is empty). While a box
// is open another one is not shown. Always false, so callers can return it.
bool ErrorBox(const std::string& text);
// Appends the system's text for an error code (0: the calling thread's errno).
bool SysterAdozeBox(const std::string& text, int errorCode);

} // namespace vxv
