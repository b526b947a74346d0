// The info files of a game system: indexed lists of descriptive texts (lore, spell
// notes, quests, story, dungeon and monster talk), read one text at a time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vx {

// Text `index` of an info file after the language filter; the empty text when the file
// is missing, the number is outside the file's texts, or the file cannot be read.
std::string qvReadInfoFile(const std::string& name, int index);
// The same, with why: 0 read (or no such number), -1 missing or damaged, -2 refused by
// its secured header or data check, -3 read but sealing it again failed.
std::string qvReadInfoFile(const std::string& name, int index, int& result);

// The data of an info file holding `texts` in order.
std::vector<std::uint8_t> WriteInfoFileData(const std::vector<std::string>& texts);

} // namespace vx
