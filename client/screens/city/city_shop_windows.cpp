/*
 * Passes redraw and selection requests from the rules to whichever shop screens are loaded. Each
 * call looks its screen up afresh instead of keeping a pointer, so a shop may close between two
 * calls, and a request for a shop that is not loaded does nothing. The city window is the one
 * pointer kept here, and it is not owned.
 */
#include "client/screens/city/city_shop_windows.hpp"

#include "client/foundation/screen_focus.hpp"
#include "client/screens/city/frm_city_bank.hpp"
#include "client/screens/city/frm_city_companion.hpp"
#include "client/screens/city/frm_city_main.hpp"
#include "client/screens/city/frm_city_morgue.hpp"
#include "client/screens/city/frm_city_store.hpp"
#include "platform/forms/form.hpp"

namespace vx::screens {

void CityShopWindows::MakeCityCurrent() {
    // With no city, or one not loaded, the current form stays as it is.
    if (city_ != nullptr && forms::IsFormLoaded(*city_)) SetCurrentForm(city_);
}

void CityShopWindows::RefreshItemStore() {
    if (auto* store = LoadedItemStore()) store->UpdateCharData();
}

void CityShopWindows::ClearItemStoreSelection() {
    // Slot -1 stands for no selection.
    if (auto* store = LoadedItemStore()) store->SetSelectedCharacterSlot(-1);
}

void CityShopWindows::SelectItemStoreSlot(int slot) {
    if (auto* store = LoadedItemStore()) store->SetSelectedCharacterSlot(slot);
}

void CityShopWindows::RefreshCompanionStore() {
    if (FrmCityCompanion* store = LoadedCompanionStore()) store->UpdateCharData();
}

void CityShopWindows::SelectCompanionStoreSlot(int slot) {
    if (FrmCityCompanion* store = LoadedCompanionStore()) store->SetSelectedCharacterSlot(slot);
}

void CityShopWindows::RefreshMorgue() {
    if (auto* morgue = LoadedCityMorgue()) morgue->UpdateCharData();
}

void CityShopWindows::RefreshBankScreen() {
    if (auto* bank = LoadedCityBank()) bank->UpdateCharData("UPDATE");
}

void CityShopWindows::RefreshBankGold() {
    // The same method as in RefreshBankScreen; the text tells the bank which part to redraw.
    if (auto* bank = LoadedCityBank()) bank->UpdateCharData("GOLD");
}

void CityShopWindows::ShowBankItem(int bankSlot) {
    if (auto* bank = LoadedCityBank()) bank->ShowBankItem(bankSlot);
}

void CityShopWindows::UpdateBankItems() {
    if (auto* bank = LoadedCityBank()) bank->UpdateItems();
}

int CityShopWindows::BankTopItemIndex() {
    if (auto* bank = LoadedCityBank()) return bank->TopItemIndex();
    // A caller needs an index even without a bank screen, so the base class supplies it.
    return CityShopScreens::BankTopItemIndex();
}

} // namespace vx::screens
