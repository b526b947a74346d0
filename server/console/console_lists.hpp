// The console's lists: one line an item, carrying the item's id as its item data, so that a
// command acts on the item the line shows and never on whatever now holds its position. An
// empty collection gives the one line "<NONE>" in a disabled list.
#pragma once

#include "platform/forms/list_controls.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vx::server {

inline constexpr const char* kNoneLine = "<NONE>";

struct ListLine {
    std::string text;
    std::int32_t id = 0;
};

// Refills `list` with `lines`. With `keepSelection` the selected position is selected again,
// or the last line when the list is now shorter (selecting raises the list's Click).
void FillList(forms::ListBox& list, const std::vector<ListLine>& lines, bool keepSelection);
// The id of the selected line; none without a selection or in a disabled list.
std::optional<std::int32_t> SelectedId(const forms::ListBox& list);

// Ids for the items of a collection keyed by text (letter case not counted): a key keeps its
// id for the life of its window, so a line names its item, not a position.
class KeyIds {
  public:
    std::int32_t IdOf(const std::string& key);
    // The key an id was given for; none for an id never given.
    std::optional<std::string> KeyOf(std::int32_t id) const;

  private:
    std::map<std::string, std::int32_t> ids_; // by the upper-cased key
    std::vector<std::string> keys_;           // id - 1 -> key
};

} // namespace vx::server
