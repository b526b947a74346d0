// The party's windows with the two choice dialogs of play: the target dialog (frmInteract),
// which the death handling refills or closes, and "No more room!" (frmItemInteract), which
// the item rules ask when a pack is full.
#pragma once

#include "client/screens/dialogs/character_windows.hpp"

namespace vx::screens {

class FrmInteract;
class FrmItemInteract;

class DialogPlayScreens : public PlayScreens {
  public:
    DialogPlayScreens(FrmMain& main, GameMessageLog& log, FrmDungeonMain& dungeon, FrmInteract& interact,
                      FrmItemInteract& itemInteract, FrmCityMain* city = nullptr)
        : PlayScreens(main, log, dungeon, city), interact_(interact), itemInteract_(itemInteract),
          main_(main) {}

    int GetDestinationSlot(int index, const std::string& itemName) override;
    bool ChoiceDialogLoaded() override;
    // Closes the dialog with the cancel answer, so the waiting caller acts on nothing.
    void HideChoiceDialog() override;
    // Refills the targets and lays the dialog out again.
    void RefreshChoiceDialog() override;
    // The companion store's rows redrawn while it is loaded.
    void RefreshCompanionStore() override;
    // The guild hall refreshed for the active character when it is loaded.
    void RefreshGuildHall() override;
    // The locating spells: the seer's searches with the caster and the spell's level.
    bool modLocateItem(int character, int spell, int spellLevel) override;
    bool modLocateMonster(int character, int spell, int spellLevel) override;
    // The bank and the morgue, each only while its screen is loaded.
    void RefreshBankScreen() override;
    void RefreshBankGold() override;
    void ShowBankItem(int bankSlot) override;
    void UpdateBankItems() override;
    int BankTopItemIndex() override;
    void RefreshMorgue() override;
    // The item store, while loaded: its character choice dropped and its grid redrawn, or
    // only the choice dropped.
    void RefreshItemStore() override;
    void ClearItemStoreSelection() override;
    void SelectItemStoreSlot(int slot) override;
    void SelectCompanionStoreSlot(int slot) override;
    // qvmulSwitchChar: the member becomes the active and shown one and every pane is redrawn
    // for it (play's start fills the spell classes through it).
    void SwitchCharacter(int index) override;
    // The main window's companion pictures and the carry line beside them.
    void ShowCompanionPortrait(int slot, const CompanionPortrait& portrait) override;
    void SetCarryLine(const std::string& text) override;
    void RefreshCarryLine() override;

  private:
    FrmInteract& interact_;
    FrmItemInteract& itemInteract_;
    FrmMain& main_;
};

} // namespace vx::screens
