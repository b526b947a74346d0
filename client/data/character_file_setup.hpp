// The character file of a game system: its creation for a new world and the
// conversion of the older "1.00r2" format to the current one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vx {

inline constexpr const char* kCharactersFile = "VEXMORCharacters.VXD";
inline constexpr const char* kCharactersTempFile = "VEXMORCharactersTemp.VXD";
inline constexpr const char* kOldCharacterVersion = "1.00r2";
inline constexpr int kCharacterSlots = 1000; // slots 1 to 1000 of the slot table
// A character record as the file stores it; its name (30 characters) follows its first Integer.
inline constexpr std::size_t kCharacterFileRecordSize = 5785;
inline constexpr std::size_t kCharacterNameOffset = 2;
inline constexpr std::size_t kCharacterNameLength = 30;

// The data of an empty character file: version, count 0 and 1000 free slots.
std::vector<std::uint8_t> EmptyCharacterFileData(const std::string& version);

// The data of an old-format file converted: every named record of a used slot, in slot
// order, packed into slots from 1; deleted and nameless entries dropped.
std::vector<std::uint8_t> ConvertCharacterFileData(std::span<const std::uint8_t> oldData);

// 0 when the file exists or was made, -1 failed, -3 sealing failed.
int sysCreateCharacterFile();
// 0 no character file, -1 examined (and converted when old), -2 refused, -3 sealing failed;
// a damaged file gives -2 with a report and stays as it was.
int sysFixCharacterFile();

} // namespace vx
