// frmBillboardPost: posting a bounty on the game server's billboard. The player names what
// is sought and what is offered, each an item kind (by all or the start of its name) or an
// amount of gold, with a comment and a contact address; the bounty goes to the server and
// the billboard asks for its list again.
#pragma once

#include "platform/forms/forms.hpp"

#include <cstdint>
#include <functional>
#include <string>

namespace vx::screens {

inline constexpr int kPostBackground = 1930;

class FrmBillboardPost : public forms::Form {
  public:
    FrmBillboardPost();

    forms::ControlArray<forms::ComboBox> cmbPost{*this, "cmbPost"};
    forms::ControlArray<forms::TextBox> txtPost{*this, "txtPost"};
    forms::ControlArray<forms::SSPanel> panCommand{*this, "panCommand"};

    // Both lists hold "Item" and "Gold", "Item" chosen; false after an error.
    bool InitializeData();
    // Kind 0: the item number whose name begins with `text` (a whole name wins; `text`
    // becomes the full name), 0 none, -1 more than one. Kind 1: the amount, whole, halves to
    // even. Another kind: 0.
    std::int32_t VerifyValue(std::int32_t kind, std::string& text);
    // Checks the values and sends the bounty; true when it was sent.
    bool SendBountyPost();

    // Runs after a bounty was sent (the billboard asks for its list again).
    std::function<void()> OnBountySent;

  private:
    void FormLoad();
    void PanelClick(int panel);
};

} // namespace vx::screens
