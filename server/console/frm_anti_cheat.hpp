// frmAntiCheat: the anti-cheat settings dialog as designed. None of its controls acts; the
// administrator closes it with its close box.
#pragma once

#include "platform/forms/forms.hpp"

namespace vx::server {

class FrmAntiCheat : public forms::Form {
  public:
    FrmAntiCheat();

    static constexpr int kEnable = 0, kRecordMessages = 1, kRecordTransfers = 2;
    static constexpr int kSave = 0, kExit = 1, kConfigure = 2;

    forms::ControlArray<forms::CheckBox> chkCheck{*this, "chkCheck"};
    forms::ControlArray<forms::CommandButton> cmdCommand{*this, "cmdCommand"};
    forms::Frame fraWatch{*this, "fraWatch"};
    forms::ControlArray<forms::Label> lblWatch{fraWatch, "lblWatch"};
    forms::Label lblLabel{*this, "lblLabel"};
};

} // namespace vx::server
