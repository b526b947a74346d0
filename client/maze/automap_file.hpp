// The automap file VEXMORAutomap.VXD: a plain file of 18-byte records; record 2 starts with
// the deepest level whose first arrival was recorded, record 3 with the deepest level the
// party entered. It stays open once opened.
#pragma once

#include <cstdint>

namespace vx {

inline constexpr int kAutomapFirstArrival = 2;
inline constexpr int kAutomapDeepestEntered = 3;
inline constexpr int kAutomapRecordLength = 18;

// -1 when the file is open (already or now), 0 when it could not be opened; a missing file
// is not created here, and a failed open leaves AutomapFileNumber 0 so a later call tries again.
std::int16_t mazOpenAutomapFile();
// Closes the file when it is open.
void CloseAutomapFile();
// The Integer at the start of the record; raises when the file is not open or too short.
std::int16_t GetAutomapRecord(int record);
void PutAutomapRecord(int record, std::int16_t value);
// The Integer of the record, opening the file first; 0 when it cannot be read.
std::int16_t ReadAutomapLevel(int record);
// The deepest level whose first arrival was recorded (record 2); 0 when it cannot be read.
std::int16_t DeepestLevelReached();

} // namespace vx
