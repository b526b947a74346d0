// The shipped story, quest and bounty material of a game system: the lord's missions,
// the guild quests and the bounty templates, read into their tables at each load.
#pragma once

#include <cstdint>
#include <vector>

#include "client/data/world_records.hpp"

namespace vx {

inline constexpr const char* kStorylineFile = "VEXMORMainStoryline.VXD";
inline constexpr const char* kQuestDataFile = "VEXMORQuestData.VXD";
inline constexpr const char* kBountyDataFile = "VEXMORBountyData.VXD";

// 0 read, -1 missing (StoryTable then holds one empty entry) or damaged, -2 refused,
// -3 resealing failed.
int sysLoadStorylineInfo();
// 0 read, -1 damaged, -2 refused (also when missing), -3 resealing failed.
int sysLoadQuestInfo();
// 0 read (a file without templates leaves the table as it was), -1 damaged, -2 refused
// (also when missing), -3 resealing failed.
int sysLoadBountyInfo();

// The data of each file, laid out as the readers expect: missions by an offset table,
// quests after a header naming their offset, templates from an absolute position with
// an offset per template.
std::vector<std::uint8_t> WriteStorylineData(std::vector<StoryRecord> missions);
std::vector<std::uint8_t> WriteQuestData(std::vector<QuestRecord> quests, std::int16_t spare = 0);
std::vector<std::uint8_t> WriteBountyData(std::vector<BountyTemplate> templates);

} // namespace vx
