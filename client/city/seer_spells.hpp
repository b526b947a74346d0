// The seer's price list of spell casts as its screen shows it: ten runes a page over the
// whole list, a scroll bar whose every step moves the page by one row of two runes, the
// selected spell's caption, and paying for a cast.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vx {

inline constexpr int kSeerRunes = 10;

// Every entry of the seer's spell table, in table order (position k holds entry k).
std::vector<int> SeerSpellList();
// The scroll bar's maximum for a list of `count` entries; a value v shows positions from 2v.
int SeerScrollMaximum(int count);
int SeerTopForScroll(int value);

// The bitmap file of a spell's rune; none for a name that could reach outside the bitmap
// folder (holding "/", "\", ":" or "..").
std::optional<std::string> RuneBitmapName(const std::string& spellName);

// What rune `position` of the list shows: empty past the end (tool tip "Empty"), else the
// table entry's spell, its rune file and the entry's text as the tool tip.
struct SeerRune {
    bool empty = true;
    int entry = -1;
    std::optional<std::string> bitmap;
    std::string toolTip = "Empty";
};
SeerRune SeerRuneAt(const std::vector<int>& list, int position);

// The caption of a selected entry: the spell's name, the level it is cast at and its cost.
std::string SeerSelectionText(int entry);

// Pays for one cast of the entry from the active character (the price list never changes);
// false, with "SEER: Not enough gold!" in the message log, when it cannot be paid.
bool PaySeerCast(int entry);

} // namespace vx
