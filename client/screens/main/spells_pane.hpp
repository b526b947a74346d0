// frmMain's spells pane (bottom pane 0): the spell classes the active character's guilds
// teach as a row of icons, the spells of the chosen class four at a time with their runes,
// the selected spell's line, the cast button and the hidden entry box for a typed name.
#pragma once

#include "platform/forms/control_array.hpp"
#include "platform/forms/controls.hpp"

#include <cstdint>
#include <vector>

namespace vx::screens {

class FrmMain;

inline constexpr int kSpellClassIcons = 6;
inline constexpr int kSpellPlaces = 4;
// Spell points from this figure on are shown as "?".
inline constexpr int kUnknownSpellPoints = 1000;

// One spell of the chosen class as the character can learn it.
struct SpellBookEntry {
    std::int16_t Spell = -1; // spell row; -1 in the first entry: the class has nothing for the character
    std::int16_t Guild = 0;
    std::int16_t Level = 0;
    std::int16_t Points = 0;
    bool Castable = false; // the casting check passed when the list was built
};

class SpellsPane {
  public:
    explicit SpellsPane(FrmMain& form);

    // The classes taught to the party member, ascending (one entry 0 when none); true.
    bool modLoadSpellClasses(int member);
    // The class icons drawn from `start`, which is brought into range and written back.
    bool modShowSpellClasses(int& start);
    // The four spell places drawn from book position `top`; nothing while no class is chosen.
    void modShowSpells(int top);
    // Selects a book entry; false past the end or on the empty placeholder.
    bool modSelectSpell(int bookIndex);
    // Chooses class icon `index`: the spells of its class that the active character can
    // learn become the book, drawn when the pane is shown.
    void imgSpellClass_Click(int index);
    // Casts the typed spell, else the selected one: refused in the city; with a fight due it
    // becomes the active character's order for the next round, else it goes off at once.
    void imgCast_Click();
    // The class row's arrows: one class on (sound 66), held at either end (sound 104); a
    // double click goes to the first or the last six.
    void imgSpellClassScroll_Click(int index);
    void imgSpellClassScroll_DblClick(int index);
    // The spell rows' arrows: one entry on, down to the last entry alone in row 0.
    void imgSpellScroll_Click(int index);
    // Spell row `index`: a double click selects and casts; a right press describes the spell
    // in the misc pane; a move with the left button held drags its rune to a buffer.
    void imgSpell_DblClick(int index);
    void imgSpell_MouseDown(int index, int button);
    void imgSpell_MouseMove(int index, int button);
    // The class icon's name shown in the selected-spell line while the mouse is over it.
    void imgSpellClass_MouseMove(int index);
    // The spell entry box with its whole text selected and the focus, the spells pane shown.
    void FocusSpellEntry();
    // The class icon that is clicked when the pane comes up: the chosen one, else icon 0 when enabled.
    void ClickCurrentClass();

    int SpellClass() const { return spellClass_; }
    void SetSpellClass(int spellClass) { spellClass_ = spellClass; }
    int TopSpellClassIndex() const { return topSpellClassIndex_; }
    int TopSpellIndex() const { return topSpellIndex_; }
    void SetTopSpellIndex(int top) { topSpellIndex_ = top; }
    int SelectedSpell() const { return selectedSpell_; }
    void SetSelectedSpell(int spell) { selectedSpell_ = spell; }
    int NumSpellClasses() const { return numSpellClasses_; }
    int NumSpells() const { return static_cast<int>(spellBook_.size()); }
    const std::vector<int>& SpellClassList() const { return spellClassList_; }
    const std::vector<SpellBookEntry>& SpellBook() const { return spellBook_; }

    forms::ControlArray<forms::Image> imgSpellClass;
    forms::ControlArray<forms::Image> imgSpellClassScroll;
    forms::ControlArray<forms::Image> imgSpell;
    forms::ControlArray<forms::Label> lblSpellInfo;
    forms::ControlArray<forms::Image> imgSpellScroll;
    forms::Label lblSelectedSpell;
    forms::Image imgCast;
    forms::TextBox txtSpell;

  private:
    void Build();
    void WireClassIcon(int index);
    void BuildSpellBook(int spellClass);

    FrmMain& form_;
    std::vector<int> spellClassList_{0};
    int numSpellClasses_ = 0;
    int topSpellClassIndex_ = 0;
    int spellClass_ = -1;
    std::vector<SpellBookEntry> spellBook_{SpellBookEntry{}};
    int topSpellIndex_ = 0;
    int selectedSpell_ = -1;
};

} // namespace vx::screens
