// The run-time error a call raises, for a test to check its number and text.
#pragma once

#include <functional>
#include <optional>

#include "platform/vbrt/vb_error.hpp"

namespace vxtest {

// The error `call` raised; none when it returned.
inline std::optional<vb::RuntimeError> RaisedBy(const std::function<void()>& call) {
    try {
        call();
    } catch (const vb::RuntimeError& error) {
        return error;
    }
    return std::nullopt;
}

} // namespace vxtest
