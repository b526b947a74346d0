// A fixture for screen tests: an empty message queue, handler errors collected instead of
// printed, and no message-box responder left over.
#pragma once

#include "platform/forms/form.hpp"
#include "platform/winapi/message_queue.hpp"

#include "platform/vbrt/vb_error.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace vxtest {

// Runs `fn` and checks that it raises the run-time error with this number and text.
inline void ExpectVbError(const std::function<void()>& fn, int number, const std::string& text) {
    try {
        fn();
        ADD_FAILURE() << "no error " << number;
    } catch (const vb::RuntimeError& e) {
        EXPECT_EQ(e.number(), number);
        EXPECT_EQ(e.description(), text);
    }
}

class FormsTest : public testing::Test {
  protected:
    void SetUp() override {
        winapi::ResetMessageQueue();
        forms::SetUnhandledErrorHandler([this](const std::string& what) { handlerErrors.push_back(what); });
    }
    void TearDown() override {
        forms::DoEvents();
        winapi::ResetMessageQueue();
        forms::SetUnhandledErrorHandler(nullptr);
        forms::SetMessageBoxResponder(nullptr);
        forms::SetModalPump(nullptr);
        EXPECT_TRUE(handlerErrors.empty()) << handlerErrors.front();
    }
    std::vector<std::string> handlerErrors;
};

} // namespace vxtest
