// The client's CityShopScreens: the city hub made current and the loaded shops (item store,
// companion store, morgue, bank) redrawn for the party.
#pragma once

#include "client/rules/party_windows.hpp"

namespace vx::screens {

class FrmCityMain;

class CityShopWindows : public CityShopScreens {
  public:
    // `city`: the city hub (null in tests without one).
    explicit CityShopWindows(FrmCityMain* city = nullptr) : city_(city) {}

    // The city window made the current screen while it is loaded.
    void MakeCityCurrent() override;
    // The item store, while loaded: its character choice dropped and its grid redrawn, or
    // only the choice dropped.
    void RefreshItemStore() override;
    void ClearItemStoreSelection() override;
    void SelectItemStoreSlot(int slot) override;
    // The companion store's rows redrawn while it is loaded.
    void RefreshCompanionStore() override;
    void SelectCompanionStoreSlot(int slot) override;
    void RefreshMorgue() override;
    // The bank, only while its screen is loaded.
    void RefreshBankScreen() override;
    void RefreshBankGold() override;
    void ShowBankItem(int bankSlot) override;
    void UpdateBankItems() override;
    int BankTopItemIndex() override;

  private:
    FrmCityMain* city_;
};

} // namespace vx::screens
