/*
 * Fills list boxes whose rows carry ids and reads the id back from the selected row; KeyIds turns
 * text keys into such ids and back.
 */
#include "server/console/console_lists.hpp"

#include "platform/vbrt/strings.hpp"

#include <algorithm>

namespace vx::server {

void FillList(forms::ListBox& list, const std::vector<ListLine>& lines, bool keepSelection) {
    // Read before Clear empties the list. With row 5 remembered and 3 new lines, row 2 is
    // selected.
    const int remembered = keepSelection ? list.ListIndex() : -1;
    list.Clear();
    if (lines.empty()) {
        list.AddItem(kNoneLine);
        list.SetEnabled(false);
        return;
    }
    for (const ListLine& line : lines) {
        list.AddItem(line.text);
        list.SetItemData(list.NewIndex(), line.id);
    }
    list.SetEnabled(true);
    if (remembered >= 0) list.SetListIndex(std::min(remembered, list.ListCount() - 1));
}

std::optional<std::int32_t> SelectedId(const forms::ListBox& list) {
    const int selected = list.ListIndex();
    if (!list.Enabled() || selected < 0 || selected >= list.ListCount()) return std::nullopt;
    return list.ItemData(selected);
}

std::int32_t KeyIds::IdOf(const std::string& key) {
    // Ids count up from 1: "Bob" gets 1, a later "BOB" finds the same entry, and KeyOf(1) still
    // gives "Bob", the first spelling.
    const auto [it, added] = ids_.try_emplace(vb::UCase(key), static_cast<std::int32_t>(keys_.size() + 1));
    if (added) keys_.push_back(key);
    return it->second;
}

std::optional<std::string> KeyIds::KeyOf(std::int32_t id) const {
    if (id < 1 || static_cast<std::size_t>(id) > keys_.size()) return std::nullopt;
    return keys_[static_cast<std::size_t>(id - 1)];
}

} // namespace vx::server
