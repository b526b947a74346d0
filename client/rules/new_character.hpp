// A new character's starting values, filled in after the creation screen has put the
// chosen race, alignment, sex, guild, attributes and sketch into the party leader.
#pragma once

#include <string>

namespace vx {

// Why a name cannot be a character's (it would break a message: the field separator, the end
// mark or a control character), or empty when it can.
std::string CharacterNameRefusal(const std::string& name);

// Fills in everything else PartyCharacters(0) starts with: -1 when done, 0 after an error
// (reported) or when the name is refused (logged; the record is left untouched).
int CreateCharData(const std::string& name, bool giveItems);

} // namespace vx
