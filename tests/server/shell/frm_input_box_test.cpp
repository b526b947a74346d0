// The server's input box: shown modally with its title, prompt and text; OK answers what was
// typed, Cancel answers nothing.
#include "server/shell/frm_input_box.hpp"

#include "tests/server/shell/shell_fixture.hpp"

namespace {

using namespace vx::server;

class InputBox : public vxtest::ServerShellTest {
  protected:
    void TearDown() override {
        forms::SetModalPump(nullptr);
        ServerShellTest::TearDown();
    }
    // The pump of the modal wait: types into the box once and presses `button`.
    void AnswerWith(const std::string& typed, int button) {
        forms::SetModalPump([this, typed, button] {
            for (forms::Form* form : forms::Forms()) {
                auto* box = dynamic_cast<FrmInputBox*>(form);
                if (!box || !box->Visible()) continue;
                seen = box->Caption() + "|" + box->lblPrompt.Caption() + "|" + box->txtInput.Text() + "|" +
                       box->txtInput.PasswordChar();
                box->txtInput.SetText(typed);
                box->cmdAnswer[button].RaiseClick();
                return;
            }
        });
    }
    std::string seen;
};

TEST_F(InputBox, OkAnswersTheTypedText) {
    AnswerWith("hello all", FrmInputBox::kOk);
    EXPECT_EQ(ServerInputBox("Send Message to Player", "Message to send?", "", false), "hello all");
    EXPECT_EQ(seen, "Send Message to Player|Message to send?||");
}

TEST_F(InputBox, CancelAnswersNothing) {
    AnswerWith("typed", FrmInputBox::kCancel);
    EXPECT_EQ(ServerInputBox("Title", "Prompt", "given", true), "");
    EXPECT_EQ(seen, "Title|Prompt|given|X");
}

} // namespace
