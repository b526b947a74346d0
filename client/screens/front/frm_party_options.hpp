// frmPartyOptions: each member's default party action (None, Fight, Defend or one of the ten
// quick-use buffers), which the party's combat turn uses when the player gives no order.
#pragma once

#include "platform/forms/forms.hpp"

namespace vx::screens {

class FrmPartyOptions : public forms::Form {
  public:
    FrmPartyOptions();

    static constexpr int kMembers = 4;
    static constexpr int kActions = 3;
    static constexpr int kBuffers = 10;

    forms::ControlArray<forms::Label> lblCharacter{*this, "lblCharacter"};
    forms::ControlArray<forms::Image> imgCharCommand{*this, "imgCharCommand"};
    forms::ControlArray<forms::Image> imgBuffer{*this, "imgBuffer"};
    forms::Image imgCommand{*this, "imgCommand"};

    bool modSelectCharacter(int member);
    bool modUpdateCharacterInfo(int member);

    int SelectedMember() const { return selected_; }
    int MarkedAction() const { return markedAction_; }
    int MarkedBuffer() const { return markedBuffer_; }

  private:
    void FormLoad();
    void SetOption(int option);

    int selected_ = 0;
    int markedAction_ = -1;
    int markedBuffer_ = -1;
};

// The member's default party action: 0 None, 1 Fight, 2 Defend, 3 to 12 buffers 1 to 10.
std::int16_t& PartyOptionOf(int member);

} // namespace vx::screens
