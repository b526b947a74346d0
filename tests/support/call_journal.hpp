// What the recording fakes share: the journal they write, numbers written as its lines show
// them, and the lines of a journal that begin with a call's name.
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
inline std::vector<std::string> LinesWith(const std::vector<std::string>& journal,
                                          const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& line : journal)
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
}

// The journal of a recording fake: its own, or one shared with other recorders so that the
// order across them shows. A recorder derives from it beside its interface.
class CallJournal {
    std::vector<std::string> own_;

  public:
    CallJournal() : calls(own_) {}
    explicit CallJournal(std::vector<std::string>& journal) : calls(journal) {}
    CallJournal(const CallJournal&) = delete;
    CallJournal& operator=(const CallJournal&) = delete;

    std::vector<std::string>& calls;
    // The lines of the journal that begin with `prefix`.
    std::vector<std::string> Calls(const std::string& prefix) const { return LinesWith(calls, prefix); }
};

} // namespace vxtest
