// What the recording fakes share: numbers written as the journal lines show them, and the
// lines of a journal that begin with a call's name.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace vxtest {

// A float as a journal line shows it (0.5, 2).
inline std::string N(float f) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", f);
    return text;
}

// The lines of `journal` that begin with `prefix`.
inline std::vector<std::string> LinesWith(const std::vector<std::string>& journal, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& line : journal)
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
}

} // namespace vxtest
