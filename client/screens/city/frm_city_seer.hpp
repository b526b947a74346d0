// frmCitySeer, the seer's shop: ten runes a page of the seer's price list with a scroll bar,
// the selected spell with its level and cost, the purchase of a cast, and the three searches
// (a monster kind, an item kind, a character).
#pragma once

#include "client/screens/city/city_screen_base.hpp"

#include <vector>

namespace vx::screens {

class FrmCitySeer : public CityScreenBase {
  public:
    FrmCitySeer();

    // The list position shown on rune 0; setting it shows that page.
    int TopSpellIndex() const { return topSpellIndex_; }
    void SetTopSpellIndex(int top);
    int SelectedSpell() const { return selectedSpell_; }
    // Selects a list position; false for an empty rune.
    bool modSelectSpell(int position);

    // The rune list's frame with a well for each rune, under the runes.
    forms::Image imgSpellList{*this, "imgSpellList"};
    forms::ControlArray<forms::Image> imgSpell{*this, "imgSpell"};
    forms::RTVScrollbar RTVScrollbarSpells{*this, "RTVScrollbarSpells"};
    forms::Image imgSelectedSpell{*this, "imgSelectedSpell"};
    forms::Label lblSelectedSpell{*this, "lblSelectedSpell"};
    forms::ControlArray<forms::Image> imgCommand{*this, "imgCommand"};

  private:
    void FormLoad();
    void modLoadSpells();
    bool modShowSpells(int top);
    void CommandClick(int index);
    void BuyCast();
    void SpellMouseDown(int index, int button);

    std::vector<int> spellList_;
    int selectedSpell_ = -1;
    int topSpellIndex_ = 0;
};

// The seer's screen the city opened while it is loaded, else nullptr.
FrmCitySeer* LoadedSeerScreen();
// Unloads and destroys it (tests, and before the main window goes).
void ReleaseSeerScreen();

} // namespace vx::screens
