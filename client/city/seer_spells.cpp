/*
 * Turns the seer's spell table into pages of runes and takes the gold for a chosen cast. A scroll
 * value becomes a top position, SeerRuneAt turns a position into a table entry, and that entry
 * number is what the caption and the payment work from.
 */
#include "client/city/seer_spells.hpp"

#include "client/data/game_tables.hpp"
#include "client/rules/gold_and_gifts.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/spell_record.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

const SeerSpellRecord& Entry(int entry) {
    const auto& table = Tables().data.SeerSpellTable;
    if (entry < 0 || static_cast<std::size_t>(entry) >= table.size()) vb::Raise(vb::ErrSubscript);
    return table[static_cast<std::size_t>(entry)];
}

} // namespace

std::vector<int> SeerSpellList() {
    std::vector<int> list;
    const auto count = Tables().data.SeerSpellTable.size();
    for (std::size_t i = 0; i < count; ++i)
        list.push_back(static_cast<int>(i));
    return list;
}

// Nine entries or fewer give 0, 10 give 1 and 12 give 3.
int SeerScrollMaximum(int count) {
    return count > kSeerRunes - 1 ? count - (kSeerRunes - 1) : 0;
}

int SeerTopForScroll(int value) {
    return value * 2;
}

std::optional<std::string> RuneBitmapName(const std::string& spellName) {
    if (spellName.find_first_of("/\\:") != std::string::npos || spellName.find("..") != std::string::npos)
        return std::nullopt;
    return "Rune " + spellName + ".bmp";
}

SeerRune SeerRuneAt(const std::vector<int>& list, int position) {
    SeerRune rune;
    // A page can reach past the list's end; such a position keeps the defaults, with entry -1.
    if (position < 0 || static_cast<std::size_t>(position) >= list.size()) return rune;
    rune.empty = false;
    rune.entry = list[static_cast<std::size_t>(position)];
    const SeerSpellRecord& e = Entry(rune.entry);
    // A refused name leaves only the bitmap unset; the rune still has its entry and tool tip.
    rune.bitmap = RuneBitmapName(SpellAt(e.Spell).Name);
    rune.toolTip = e.ToolTip;
    return rune;
}

std::string SeerSelectionText(int entry) {
    const SeerSpellRecord& e = Entry(entry);
    return SpellAt(e.Spell).Name + "\r\n" + "Cast at Level " + std::to_string(e.Level) + "\r\n" +
           "For a cost of " + std::to_string(e.Cost);
}

// Only takes the payment; casting the spell is left to the caller.
bool PaySeerCast(int entry) {
    const std::int32_t cost = Entry(entry).Cost;
    if (qvcharBuy(cost)) return true;
    LogMessage("SEER: Not enough gold!");
    return false;
}

} // namespace vx
