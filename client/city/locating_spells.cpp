/*
 * Runs the locating spells as the seer's searches, made by a character.
 */
#include "client/city/locating_spells.hpp"

#include "client/city/item_locating.hpp"
#include "client/city/monster_locating.hpp"

namespace vx {

// The vx:: prefix picks the free function; the bare name would find this method.
bool CityLocating::modLocateItem(int character, int, int spellLevel) {
    return vx::modLocateItem(LocatingCaster{character, spellLevel});
}

bool CityLocating::modLocateMonster(int character, int, int spellLevel) {
    return vx::modLocateMonster(LocatingCaster{character, spellLevel});
}

} // namespace vx
