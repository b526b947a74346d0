// frmCityConfinement: the city's companion store. Fifteen rows of the monster kinds on offer
// with their counts by alignment, an info pane with the chosen companion's picture, and ten
// picture buttons: bind, buy, the three alignments, identify, information, search, sell and
// leave. The chosen companion is a store kind picked in the list or one of the active
// character's companions picked on the main window's portraits.
#pragma once

#include "client/city/companion_deals.hpp"
#include "client/screens/city/city_screen_base.hpp"

#include <cstdint>
#include <vector>

namespace vx::screens {

// The store's commands, by button index.
enum class CompanionCommand : int {
    Bind = 0,
    Buy = 1,
    Evil = 2,
    Good = 3,
    Identify = 4,
    Info = 5,
    Neutral = 6,
    Search = 7,
    Sell = 8,
    Leave = 9,
};

inline constexpr int kCompanionStorePicture = 901; // the store's city picture
inline constexpr int kCompanionStoreButtons = 10;
// The counts column (under "Cost") shows the stock, not prices: its tool tip says so.
inline constexpr const char* kStockCountsTip = "How many the store holds: Good, Neutral, Evil";

class FrmCityCompanion : public CityScreenBase {
  public:
    FrmCityCompanion();
    ~FrmCityCompanion() override;

    forms::ControlArray<forms::Image> imgCommand{*this, "imgCommand"};
    forms::Image imgCompanion{*this, "imgCompanion"};
    forms::Label lblSelectedComp{*this, "lblSelectedComp"};
    // The companion list's frame, under its rows.
    forms::Image imgCompList{*this, "imgCompList"};
    forms::ControlArray<forms::Label> lblComp{*this, "lblComp"};
    forms::ControlArray<forms::Label> lblCompInfo{*this, "lblCompInfo"};
    forms::ControlArray<forms::Label> lblBuy{*this, "lblBuy"};
    forms::RTVScrollbar vsbComps{*this, "vsbComps"};
    forms::Label lblLoading{*this, "lblLoading"};
    forms::Timer tmrSound{*this, "tmrSound"};
    forms::Timer timUpdateCompInfo{*this, "timUpdateCompInfo"};

    // Redraws the rows at the scroll bar's position; the selection stays.
    void UpdateCharData(const std::string& what = "") override;
    int SelectedCharacterSlot() const { return selection_.SelectedCharacterSlot; }
    // A companion slot (0 to 4) of the active character chosen on the main window; an empty
    // slot chooses nothing. Another slot raises "Subscript out of range" and keeps the choice.
    void SetSelectedCharacterSlot(int slot);
    // Refreshes the pane, the picture and the buttons; true when a companion is described.
    bool modUpdateCompInfo();
    // Chooses the store kind of row `row` (0 to 14).
    bool modSelectComp(int row);
    // Asks for a name and scrolls its kind into the second row; true when one kind was found.
    bool modSearchForComp();
    // The command of button `index`, as a click runs it.
    void RunCommand(int index);

    int SelectedStoreComp() const { return selection_.SelectedStoreComp; }
    int SelectedAlignment() const { return selection_.SelectedAlignment; }
    int TopCompIndex() const { return topCompIndex_; }
    int HighlightedRow() const { return highlightedRow_; }
    const std::vector<std::int16_t>& CompList() const { return compList_; }
    bool StoreLoading() const { return storeLoading_; }
    int LastSoldCompID() const { return selection_.LastSoldCompID; }

  private:
    void FormLoad();
    void FormActivate();
    void FormUnload();
    void StoreKeyDown(int& keyCode, int shift);
    void RowClick(int row);
    // modLoadCompInformation: the list built again; `later` redraws the rows too.
    void LoadCompList(bool later);
    void DrawRows();
    void HighlightCompRow(int row);
    void ChooseAlignment(int alignment);
    void Buy();
    void Sell();
    void ShowInformation();
    void SoundTick();
    void PollStock();
    void ShowButton(CompanionCommand command, bool shown);
    companion_store::CompanionRefresh DealRefresh();

    companion_store::CompanionSelection selection_;
    std::vector<std::int16_t> compList_;
    int topCompIndex_ = 0;
    int highlightedRow_ = -1;
    bool storeLoading_ = false;
    float lastSeenStockTime_ = 0;
};

// The store while it is loaded, else null: what the main window and the rules refresh.
FrmCityCompanion* LoadedCompanionStore();
// Unloads and destroys the store the city opened (tests, and before the main window goes).
void ReleaseCompanionStore();

} // namespace vx::screens
