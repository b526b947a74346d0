// The seer's search for an item kind (also the locate-item spell's): the monster kinds
// whose treasure may yield it and, by chance, a group that carries it now.
#pragma once

#include <string>

#include "client/city/seer_locating.hpp"

namespace vx {

// The item kind a typed name means, by the prefix and exact-name rule of the monster search
// (own names only).
struct ItemMatch {
    int kind = -1;
    int count = 0;
};
ItemMatch MatchItemKind(const std::string& answer);

// frmCitySeer.modLocateItem: true when the search ran to an answer (also out of reach, a
// mystery item or a declined fee); false when it stopped early.
bool modLocateItem(const LocatingCaster& caster = {});

} // namespace vx
