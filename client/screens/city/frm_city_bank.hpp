// frmCityBank: the city's bank screen. The active character's account and ten of its 40 bank
// slots at a time: deposit and withdraw, the party-gold menu, the transfer from another stored
// character, an item's information, and item drags between the bank and the inventory.
#pragma once

#include "client/screens/city/city_screen_base.hpp"
#include "client/screens/main/item_picture_grid.hpp"

#include <array>
#include <string>

namespace vx::screens {

inline constexpr int kBankPictures = 10;
inline constexpr int kCityBankPicture = 910;

class FrmCityBank;

// The bank's ten slot pictures as the item display draws them.
class BankItemGrid : public ItemPictureGrid {
  public:
    explicit BankItemGrid(FrmCityBank& form) : form_(form) {}
    bool IsBank() const override { return true; }
    int TopItemIndex() override;
    int NumItemsVisible() override;

  protected:
    forms::ControlArray<forms::Image>& GridPictures() override;
    forms::Label& GridSelectionLabel() override;

  private:
    FrmCityBank& form_;
};

class FrmCityBank : public CityScreenBase {
  public:
    enum Command { kLeave = 0, kWithdraw = 1, kInformation = 2, kPartyGold = 3, kDeposit = 4, kTransfer = 5 };

    FrmCityBank();

    // "GOLD" (any case): the status line only; anything else also the visible slots.
    void UpdateCharData(const std::string& what = "") override;
    // The visible slots drawn; false after a reported error.
    bool UpdateItems();
    // One bank slot drawn (modShowBankItem).
    void ShowBankItem(int slot);
    int SelectedItem() const { return selectedItem_; }
    // Shows the information button for a filled slot and the slot's text.
    void SetSelectedItem(int slot);
    void SetNumItemsVisible(int count) { numItemsVisible_ = count; }
    // The inventory item of the main window's picture `source` into bank slot `slot` (-1 the
    // first free one).
    void GrabItemFromChar(const forms::Control& source, int slot = -1);

    int TopItemIndex() const { return topItemIndex_; }
    int NumItemsVisible() const { return numItemsVisible_; }
    ItemGridWindow& Grid() { return grid_; }

    forms::ControlArray<forms::Image> imgCommand{*this, "imgCommand"};
    // The list's frame with a well for each slot, under the slot pictures.
    forms::Image imgItemList{*this, "imgItemList"};
    forms::ControlArray<forms::Image> imgItem{*this, "imgItem"};
    forms::RTVScrollbar RTVScrollItems{*this, "RTVScrollItems"};
    forms::Label lblSelectedItem{*this, "lblSelectedItem"};
    forms::Label lblStatus{*this, "lblStatus"};

  private:
    void FormLoad();
    void ShowBankStatus();
    void CommandClick(int index);
    void CommandMouseDown(int index, int shift);
    void ItemMouseDown(int index, int button);
    void ItemMouseMove(int index, int button);
    void ItemDragDrop(int index, forms::Control& source);
    void ScrollChange();

    int topItemIndex_ = 0;
    int numItemsVisible_ = kBankPictures;
    int selectedItem_ = 0;
    BankItemGrid grid_{*this};
};

// The bank while it is loaded, else nullptr.
FrmCityBank* LoadedCityBank();
// The bank made on first use (again after an unload), loaded and shown in front of the city.
FrmCityBank& ShowCityBank();

// Unloads and destroys the bank (before its main window goes).
void ReleaseCityBank();

} // namespace vx::screens
