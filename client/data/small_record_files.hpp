// Small files of a game system: the found-items index, the first news entry and the
// first bounties of a new world, the multiplayer watch file, and the default sketches.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/data/world_records.hpp"

namespace vx {

inline constexpr const char* kItemIndexFile = "VEXMORItemIndex.VXD";
inline constexpr const char* kMultiConfigFile = "VEXMORMultiConfig.VXD";
inline constexpr const char* kSketchDataFile = "VEXMORSketchData.VXD";
inline constexpr const char* kInfoStoryFile = "VEXMORInfoStory.VXD";

// Adds (`add` -1) or removes (`add` 0) one unique item number in the found-items index:
// 0 done or nothing to do, -1 failed, -2 unsealing failed, -3 sealing failed. Nothing is
// kept while connected to a game server.
int qvWriteItemIndex(std::int16_t itemNumber, int add);

// The first news entry: story text 0.
void qvCreateNewsFile();
// The first bounties, made from bounty templates 0 and 1.
void CreateBountyFile();
// A fresh watch file stamped with the owner value: 0, -1 failed, -3 sealing failed.
int qvCreateMPWatcherFile();
// Reads the shipped sketches into DefaultSketchTable: 0 read (or no file), -1 damaged,
// -2 unsealing failed, -3 resealing failed.
int LoadDefaultSketches();

// The data of a sketch file holding `sketches`.
std::vector<std::uint8_t> WriteSketchData(std::vector<DefaultSketchRecord> sketches);

} // namespace vx
