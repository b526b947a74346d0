// The server's input box: a prompt, one line to type, OK and Cancel, shown modally. The answer
// is the text typed when OK is chosen; Cancel or closing the box answers "".
#pragma once

#include "platform/forms/forms.hpp"

#include <string>

namespace vx::server {

class FrmInputBox : public forms::Form {
  public:
    FrmInputBox(const std::string& title, const std::string& prompt, const std::string& text);

    static constexpr int kOk = 0, kCancel = 1;
    void AnswerClick(int index);
    const std::string& Answer() const { return answer_; }

    forms::Label lblPrompt{*this, "lblPrompt"};
    forms::TextBox txtInput{*this, "txtInput"};
    forms::ControlArray<forms::CommandButton> cmdAnswer{*this, "cmdAnswer"};

  private:
    std::string answer_;
};

// Shows the box modally and gives its answer; `hidden` shows each typed character as "X".
std::string ServerInputBox(const std::string& title, const std::string& prompt, const std::string& text,
                           bool hidden);

} // namespace vx::server
