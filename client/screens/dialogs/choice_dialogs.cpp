#include "client/screens/dialogs/choice_dialogs.hpp"

#include "client/city/item_locating.hpp"
#include "client/city/monster_locating.hpp"
#include "client/rules/active_character.hpp"
#include "client/screens/city/frm_city_bank.hpp"
#include "client/screens/city/frm_city_companion.hpp"
#include "client/screens/city/frm_city_morgue.hpp"
#include "client/screens/city/frm_city_store.hpp"
#include "client/screens/dialogs/frm_interact.hpp"
#include "client/screens/dialogs/frm_item_interact.hpp"
#include "client/screens/guild/frm_city_guild.hpp"
#include "client/screens/main/frm_main.hpp"
#include "client/screens/main/main_window_panes.hpp"

namespace vx::screens {

int DialogPlayScreens::GetDestinationSlot(int index, const std::string& itemName) {
    return itemInteract_.GetDestinationSlot(index, itemName);
}

bool DialogPlayScreens::ChoiceDialogLoaded() {
    return forms::IsFormLoaded(interact_);
}

void DialogPlayScreens::HideChoiceDialog() {
    if (forms::IsFormLoaded(interact_)) interact_.CancelCommand();
}

void DialogPlayScreens::RefreshChoiceDialog() {
    if (!forms::IsFormLoaded(interact_)) return;
    interact_.Initialize();
    interact_.UpdateCharData("UPDATE");
}

void DialogPlayScreens::RefreshCompanionStore() {
    if (FrmCityCompanion* store = LoadedCompanionStore()) store->UpdateCharData();
}

void DialogPlayScreens::RefreshGuildHall() {
    if (FrmCityGuild* hall = LoadedGuildHall()) hall->UpdateCharData();
}

bool DialogPlayScreens::modLocateItem(int character, int, int spellLevel) {
    return vx::modLocateItem(LocatingCaster{character, spellLevel});
}

bool DialogPlayScreens::modLocateMonster(int character, int, int spellLevel) {
    return vx::modLocateMonster(LocatingCaster{character, spellLevel});
}

void DialogPlayScreens::RefreshBankScreen() {
    if (auto* bank = LoadedCityBank()) bank->UpdateCharData("UPDATE");
}

void DialogPlayScreens::RefreshBankGold() {
    if (auto* bank = LoadedCityBank()) bank->UpdateCharData("GOLD");
}

void DialogPlayScreens::ShowBankItem(int bankSlot) {
    if (auto* bank = LoadedCityBank()) bank->ShowBankItem(bankSlot);
}

void DialogPlayScreens::UpdateBankItems() {
    if (auto* bank = LoadedCityBank()) bank->UpdateItems();
}

int DialogPlayScreens::BankTopItemIndex() {
    if (auto* bank = LoadedCityBank()) return bank->TopItemIndex();
    return PartyScreens::BankTopItemIndex();
}

void DialogPlayScreens::RefreshMorgue() {
    if (auto* morgue = LoadedCityMorgue()) morgue->UpdateCharData();
}

void DialogPlayScreens::RefreshItemStore() {
    if (auto* store = LoadedItemStore()) store->UpdateCharData();
}

void DialogPlayScreens::ClearItemStoreSelection() {
    if (auto* store = LoadedItemStore()) store->SetSelectedCharacterSlot(-1);
}

void DialogPlayScreens::SelectItemStoreSlot(int slot) {
    if (auto* store = LoadedItemStore()) store->SetSelectedCharacterSlot(slot);
}

void DialogPlayScreens::SelectCompanionStoreSlot(int slot) {
    if (FrmCityCompanion* store = LoadedCompanionStore()) store->SetSelectedCharacterSlot(slot);
}

void DialogPlayScreens::SwitchCharacter(int index) {
    qvmulSwitchChar(index);
}

void DialogPlayScreens::ShowCompanionPortrait(int slot, const CompanionPortrait& portrait) {
    main_.Panes().companions.ShowCompanionPortrait(slot, portrait);
}

void DialogPlayScreens::SetCarryLine(const std::string& text) {
    main_.Panes().companions.SetCarryLine(text);
}

void DialogPlayScreens::RefreshCarryLine() {
    main_.Panes().companions.RefreshCarryLine();
}

} // namespace vx::screens
