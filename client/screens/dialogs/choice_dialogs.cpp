#include "client/screens/choice_dialogs.hpp"

#include "client/screens/frm_city_companion.hpp"
#include "client/screens/frm_city_guild.hpp"
#include "client/city/item_locating.hpp"
#include "client/rules/active_character.hpp"
#include "client/city/monster_locating.hpp"
#include "client/screens/frm_city_store.hpp"
#include "client/screens/frm_interact.hpp"
#include "client/screens/frm_item_interact.hpp"
#include "client/screens/frm_main.hpp"
#include "client/screens/main_window_panes.hpp"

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
    if (GuildHallLoaded()) GuildHall().UpdateCharData();
}

bool DialogPlayScreens::modLocateItem(int character, int, int spellLevel) {
    return vx::modLocateItem(LocatingCaster{character, spellLevel});
}

bool DialogPlayScreens::modLocateMonster(int character, int, int spellLevel) {
    return vx::modLocateMonster(LocatingCaster{character, spellLevel});
}

void DialogPlayScreens::RefreshItemStore() {
    if (auto* store = LoadedItemStore()) store->UpdateCharData();
}

void DialogPlayScreens::ClearItemStoreSelection() {
    if (auto* store = LoadedItemStore()) store->SetSelectedCharacterSlot(-1);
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
