// The client's ChoiceDialogs: the target dialog (frmInteract), which the death handling
// refills or closes and whose prompt the rules ask, and "No more room!" (frmItemInteract),
// which the item rules ask when a pack is full.
#pragma once

#include <string>

#include "client/rules/party_windows.hpp"

namespace vx::screens {

class FrmInteract;
class FrmItemInteract;

class PlayChoiceDialogs : public ChoiceDialogs {
  public:
    PlayChoiceDialogs(FrmInteract& interact, FrmItemInteract& itemInteract)
        : interact_(interact), itemInteract_(itemInteract) {}

    int GetDestinationSlot(int index, const std::string& itemName) override;
    bool ChoiceDialogLoaded() override;
    // Closes the dialog with the cancel answer, so the waiting caller acts on nothing.
    void HideChoiceDialog() override;
    // Refills the targets and lays the dialog out again.
    void RefreshChoiceDialog() override;
    // The game's own prompt on the target dialog.
    std::string InteractPrompt(const std::string& title, const std::string& question,
                               const std::string& defaultAnswer, const std::string& tag) override;

  private:
    FrmInteract& interact_;
    FrmItemInteract& itemInteract_;
};

} // namespace vx::screens
