// The client's SeerLocating: the locating spells run the seer's searches with the caster and
// the spell's level, which sets the reach.
#pragma once

#include "client/rules/party_windows.hpp"

namespace vx {

class CityLocating : public SeerLocating {
  public:
    bool modLocateItem(int character, int spell, int spellLevel) override;
    bool modLocateMonster(int character, int spell, int spellLevel) override;
};

} // namespace vx
