// frmCityStore: the city's item store. The left half shows the chosen item (a store item
// picked in the grid, or one of the active character's items picked in the main window's
// items pane) with eleven command buttons; the right half browses the stock by general
// class in a three-by-three grid. In internet play the stock is the server's: the screen
// asks for it on activation and after a sale and polls the table while it comes in.
#pragma once

#include "client/city/item_combining.hpp"
#include "client/city/store_deals.hpp"
#include "client/screens/city/city_screen_base.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace vx::screens {

// The store's background in the city pack, under the interface frame.
inline constexpr int kStoreBackgroundPicture = 900;
// The line under the grid ends in stock counts by alignment tag ("1(g)2(e)"): its tool tip reads them.
inline constexpr const char* kStockLineTip =
    "How many the store holds: (u) unaligned, (g) Good, (n) Neutral, (e) Evil";
// Command button i shows interface picture kStoreCommandPicture + 2i (pressed: the next).
inline constexpr int kStoreCommandPicture = 1000;
inline constexpr int kStoreCommands = 11;

// The command buttons (imgCommand indexes).
enum StoreCommand : int {
    kLeaveCommand = 0,
    kBuyCommand = 1,
    kNeutralCommand = 2,
    kSearchCommand = 3,
    kSellCommand = 4,
    kUncurseCommand = 5,
    kCombineCommand = 6,
    kEvilCommand = 7,
    kGoodCommand = 8,
    kInfoCommand = 9,
    kIdentifyCommand = 10,
};

class FrmCityStore : public CityScreenBase {
  public:
    FrmCityStore();
    ~FrmCityStore() override;

    forms::ControlArray<forms::Image> imgCommand{*this, "imgCommand"};
    forms::Image imgItemPicture{*this, "imgItemPicture"};
    forms::Label lblSelectedItemInfo{*this, "lblSelectedItemInfo"};
    forms::ControlArray<forms::Image> imgItemClass{*this, "imgItemClass"};
    forms::ControlArray<forms::Image> imgItemClassScroll{*this, "imgItemClassScroll"};
    // The goods grid's frame with a well for each cell, under the cells.
    forms::Image imgItemList{*this, "imgItemList"};
    forms::ControlArray<forms::Image> imgItem{*this, "imgItem"};
    forms::RTVScrollbar vsbItems{*this, "vsbItems"};
    forms::Label lblSelectedItem{*this, "lblSelectedItem"};
    forms::Label lblLoading{*this, "lblLoading"};
    forms::Timer timUpdateItemInfo{*this, "timUpdateItemInfo"};

    // ---- members the rest of the client calls while the store is loaded
    // The character slot dropped (pane refreshed), then the grid redrawn where it stands.
    void UpdateCharData(const std::string& what = "") override;
    int SelectedCharacterSlot() const { return selection_.SelectedCharacterSlot; }
    // A slot (0-39) or -1; an empty slot counts as -1, a held one drops the store item.
    void SetSelectedCharacterSlot(int slot);
    // The info pane, its picture and the buttons redrawn; true.
    bool modUpdateItemInfo();
    int TopItemIndex() const { return topItemIndex_; }
    void SetTopItemIndex(int top) { topItemIndex_ = top; }
    int TopClassIndex() const { return topClassIndex_; }
    void SetTopClassIndex(int top) { topClassIndex_ = top; }

    // ---- the stock browser
    bool modLoadClasses();
    // The three class buttons from `top`; false without classes.
    bool modShowClasses(int top);
    // Makes class position `position` current and lists it from the top.
    void modSelectClass(int position);
    bool modShowItems(int top);
    bool modShowSelectedItem(int item);
    // Chooses the store item of grid cell `cell`; false for an empty cell.
    bool modSelectItem(int cell);
    // Asks for a name and brings the one kind it names into view; true when found.
    bool modSearchForItem();
    // Internet play: empties the stock and asks the server for it.
    bool modRequestItemlist();

    // ---- what the player does (the controls' events)
    void CommandClick(int command);
    void ItemClick(int cell);
    void ClassClick(int button);
    void ClassArrowClick(int arrow, bool toTheEnd);
    void StoreKeyDown(int& keyCode, int shift);
    void PollStock(); // timUpdateItemInfo_Timer

    // ---- state, read by tests and the deals
    const item_store::StoreSelection& Selection() const { return selection_; }
    int SelectedStoreItem() const { return selection_.SelectedStoreItem; }
    int SelectedAlignment() const { return selection_.SelectedAlignment; }
    int SelectedClass() const { return selection_.SelectedClass; }
    const std::vector<std::int16_t>& ClassList() const { return classList_; }
    const std::vector<std::int16_t>& ItemList() const { return itemList_; }
    const item_store::CombineList& MarkedForCombining() const { return combineList_; }
    bool StoreLoading() const { return storeLoading_; }
    // "Loading Inventory..." shown.
    bool LoadingShown() const { return loadingShown_; }

  private:
    void FormLoad();
    void FormActivate();
    void FormUnload();
    void LayOut();
    void modLoadItems(std::int16_t& position);
    void ShowLoading(bool shown);
    void ShowButton(int command, bool shown);
    void Buy();
    void Sell();
    void Combine();
    void Realign(int alignment);
    void ShowInfo();
    void RefreshAfterDeal();
    item_store::DealRefresh DealRedraws();
    std::string DescribeStoreItem(bool& stop);
    std::string DescribeCharacterItem();
    void ScrollChanged();

    item_store::StoreSelection selection_;
    std::vector<std::int16_t> classList_;
    std::vector<std::int16_t> itemList_;
    item_store::CombineList combineList_{-1};
    int topItemIndex_ = 0;
    int topClassIndex_ = 0;
    bool storeLoading_ = false;
    bool loadingShown_ = false;
    float lastSeenStockTime_ = 0.0f;
};

// The item store while it is loaded, else nullptr.
FrmCityStore* LoadedItemStore();
// Unloads the store the city opened, when it is loaded.
void UnloadItemStore();

} // namespace vx::screens
