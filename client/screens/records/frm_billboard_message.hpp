// frmBillboardMessage: a personal message to another player's character (by all or part of
// the character's and the user's names), an answer to a bounty or a message of the billboard,
// or a message to the server's administrator (the server-message mode, in which the name
// boxes are disabled and hidden).
#pragma once

#include "client/records/record_classes.hpp"
#include "platform/forms/forms.hpp"

#include <functional>
#include <string>

namespace vx::screens {

inline constexpr int kMessageBackground = 1931;
inline constexpr int kServerMessageBackground = 1932;

class FrmBillboardMessage : public forms::Form {
  public:
    FrmBillboardMessage();

    forms::ControlArray<forms::TextBox> txtMessage{*this, "txtMessage"};
    forms::ControlArray<forms::SSPanel> panCommand{*this, "panCommand"};

    // Checks and sends one post; true when it was sent.
    bool modPostMessage(const std::string& characterName, const std::string& message,
                        const std::string& userName, bool serverPost = false);
    // Opens the window as an answer to the bounty or the message and returns when it closes.
    bool PostResponse(const clsBounty& bounty);
    bool PostResponse(const clsBaseMessage& message);
    // Opens the window in server-message mode and returns when it closes.
    bool PostServerMessage();
    // Opens the window for a new message to a player and returns when it closes.
    bool PostNewMessage();
    // The server-message mode: the character-name box is disabled.
    bool ServerMode() const { return !txtMessage(0).Enabled(); }

    // Shows the window and waits until it is closed (the game's dialog run; tests replace it).
    std::function<void(forms::Form&)> RunDialog;

  private:
    void Prepare(int background, bool serverMode);
    void PanelClick(int panel);
};

} // namespace vx::screens
