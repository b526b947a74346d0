// frmItemInteract, "No more room!": when a character's pack is full the player keeps the
// pack as it is, discards one listed item to make room, or (in the city, with a free bank
// slot) sends the new item to the bank. The form stays loaded once used; each call rebuilds
// the list and the offer.
#pragma once

#include "platform/forms/forms.hpp"

#include <cstdint>
#include <string>

namespace vx::screens {

class FrmItemInteract : public forms::Form {
  public:
    FrmItemInteract();

    enum Command { kKeep = 0, kDiscard = 1, kBank = 2 };

    // A free inventory slot (0..39, found at once or freed by discarding), -1 when the pack
    // stays as it is, or -(bank slot + 2) for the bank. A call while the dialog is already
    // open, or an error, answers -1: the caller then takes nothing.
    std::int16_t GetDestinationSlot(int piCharIndex, const std::string& psItemName);
    // Button `piIndex` (0..2) in state `peState` (0 normal, 1 highlighted); others do nothing.
    std::int16_t modSetCommandState(int piIndex, int peState);
    // The highlight follows the pointer over the buttons; elsewhere no button is highlighted.
    std::int16_t modProcessMouseMove(forms::Visual& poSource);
    // A command button's click.
    void CommandClick(int index);

    forms::Label lblItem{*this, "lblItem"};
    forms::RTVListText RTVItems{*this, "RTVItems"};
    forms::ControlArray<forms::Image> imgCommand{*this, "imgCommand"};

    int ChosenSlot() const { return chosenSlot_; }
    int BankSlot() const { return bankSlot_; }

  private:
    void FillList(int piCharIndex);

    int bankSlot_ = -1;
    int chosenSlot_ = -1;
    int chosenCommand_ = kKeep;
    int hover_ = -1;
    bool open_ = false;
};

} // namespace vx::screens
