/*
 * Formats messages and hands error texts to a replaceable sink, or to stderr when none is set.
 * Both box functions return false in every case, so a failing caller can return their result
 * directly.
 */
#include "view/engine/error_box.hpp"

#include "view/engine/library_frame.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace vxv {
namespace {

struct ErrorBoxState {
    ErrorBoxSink sink;
    bool open = false; // re-entry guard: a box raised from inside a box is dropped
};

ErrorBoxState& State() {
    // Never deleted, so errors can still be reported during process exit.
    static ErrorBoxState& state = *new ErrorBoxState;
    return state;
}

void DefaultSink(const std::string& text, const std::string& caption) {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

} // namespace

void SetErrorBoxSink(ErrorBoxSink sink) {
    State().sink = std::move(sink);
}

std::string FormatString(const char* format, ...) {
    char buffer[2052];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0) return {};
    // vsnprintf returns the length it wanted, not what it wrote; the cap cuts longer texts to 2051
    // characters.
    return std::string(buffer, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buffer - 1));
}

bool ErrorBox(const std::string& text) {
    ErrorBoxState& state = State();
    // The sink may itself raise an error; dropping that one prevents endless recursion.
    if (state.open) return false;
    state.open = true;
    const std::string& caption = Library().caption;
    const std::string shown = caption.empty() ? std::string("Error") : caption;
    try {
        if (state.sink)
            state.sink(text, shown);
        else
            DefaultSink(text, shown);
    } catch (...) {
        // A failing sink must not carry an exception through the C exports.
    }
    state.open = false;
    return false;
}

bool SysterAdozeBox(const std::string& text, int errorCode) {
    // With code 0 the current errno is used, so call this before anything else can change it.
    const int code = errorCode != 0 ? errorCode : errno;
    const char* system = code != 0 ? std::strerror(code) : nullptr;
    if (!system || !*system) return ErrorBox(text);
    return ErrorBox(text + " " + system);
}

} // namespace vxv
