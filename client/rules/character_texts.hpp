// Small rules other code builds its texts and numbers from: a character's pronoun, the
// subject of a sentence about it, the number of beings in the party, and how well a
// character identifies a monster kind.
#pragma once

#include <cstdint>
#include <string>

namespace vx {

// "her" for a female character, else "his".
std::string qvcharHisHer(int index);
// "You were" when the party holds one character, else the quoted name and " was".
std::string qvcharWasText(int index);
// Party characters and their living companions.
std::int16_t qvcharCountBeings();
// 0 (best knowledge) to 3 (none): how well the member identifies a monster kind of that
// level and identification difficulty, seen or only heard of.
std::int16_t qvcharMonsterIDLevel(int index, std::int16_t level, std::int16_t difficulty, bool seen);

// The character's name without its trailing blanks, in double quotes.
std::string QuotedName(const std::string& storedName);

} // namespace vx
