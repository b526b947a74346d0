// frmMessageBox: the game's skinned box for notices, questions and one-line inputs. A new
// instance serves each question: filled by SetInfo (message mode) or SetInputInfo (input
// mode), it writes the answer into its Tag and hides itself when a button is chosen.
#pragma once

#include "client/foundation/game_boxes.hpp"
#include "platform/forms/forms.hpp"

#include <cstdint>
#include <string>

namespace vx::screens {

class FrmMessageBox : public forms::Form, public MessageBoxDialog {
  public:
    FrmMessageBox();

    // Panels by index.
    static constexpr int kOK = 0;
    static constexpr int kCancel = 1;
    static constexpr int kYes = 2;
    static constexpr int kNo = 3;

    forms::Form& Window() override { return *this; }
    void SetInfo(const std::string& prompt, std::int32_t flags, const std::string& title) override;
    void SetInputInfo(const std::string& title, const std::string& prompt,
                      const std::string& defaultText) override;
    void SetPasswordChar(const std::string& character) override;
    bool InputVisible() override;
    void FocusInput() override;

    std::int32_t Flags() const { return flags_; }
    bool InputMode() const { return inputMode_; }

    forms::Label lblTitle{*this, "lblTitle"};
    forms::RTVListText RTVListTextInfo{*this, "RTVListTextInfo"};
    forms::Label lblPrompt{*this, "lblPrompt"};
    forms::TextBox txtInput{*this, "txtInput"};
    forms::ControlArray<forms::SSPanel> panCommand{*this, "panCommand"};
    forms::ImageList imlMain{*this, "imlMain"};

  private:
    void FitInputToPrompt();
    void SetBoxHeight(float height);
    void CommandClick(int index);
    void KeyDown(int& keyCode);
    void CopyPrompt();
    void PlaySound(int index);

    std::int32_t flags_ = 0;
    bool inputMode_ = false;
    std::string prompt_;
    forms::FormDrag drag_{*this};
};

} // namespace vx::screens
