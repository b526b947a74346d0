// The bounty table and its files: the posted bounties in memory (newest first, one empty
// marker entry when there is none) and VEXMORGameBounties.VXD, the shipped templates of
// scripted bounties, the index of templates already posted, and whether a one-of-a-kind
// item kind was already found.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "client/data/world_records.hpp"

namespace vx {

inline constexpr const char* kGameBountiesFile = "VEXMORGameBounties.VXD";
inline constexpr const char* kBountyIndexFile = "VEXMORBountyIndex.VXD";
// Written before every entry of the bounty file and skipped on reading.
inline constexpr std::int16_t kBountyEntryMark = 52;

struct BountyState {
    std::vector<BountyRecord> BountyTable = {EmptyBountyTableEntry()};
    std::int32_t BountyCounter = 0; // the last bounty number given out; never lowered

    static BountyRecord EmptyBountyTableEntry() {
        BountyRecord marker;
        marker.WantedKind = kBountyNone;
        return marker;
    }
    bool Empty() const { return BountyTable.empty() || BountyTable.front().WantedKind == kBountyNone; }
};
BountyState& Bounties();
void ResetBountyState();

// The bounty file's data (from position 13) for a table and counter, and back. Reading
// refuses a damaged file (DataError) and then changes nothing.
std::vector<std::uint8_t> BountyFileData(const BountyState& state);
BountyState ReadBountyFileData(std::span<const std::uint8_t> data);

// Loads the table and counter: 0, -2 refused or damaged (nothing changed), -3 resealing failed.
int qvReadBountyFile();
// Rewrites the bounty file from memory, replacing the old one once the new one is sealed:
// 0, or -3.
int qvWriteBountyFile();
// Numbers the entry (the caller's copy too) and puts it at the head of the table.
void qvAddBountyEntry(BountyRecord& entry);
// Removes the entry at `index`; false when there is none there.
bool qvRemoveBountyEntry(int index);
// A new, unnumbered entry from a template, its text from the quest info file.
BountyRecord BountyFromTemplate(const BountyTemplate& templ);
// Template `index` of the shipped bounty data into `templ`: 0 (also for an index beyond the
// templates, which leaves `templ` as it was), -2 refused or damaged, -3 resealing failed.
int qvReadBountyEntry(int index, BountyTemplate& templ);
// Whether template `number` was already posted in this world; listing it as posted.
bool qvCheckBountyIndex(int number);
void qvWriteBountyIndex(int number);
// Whether the item kind counts as found: in internet play when the first party member
// carries it, else when the found-items index lists it.
bool qvCheckItemIndex(std::int16_t itemNumber);

// The bounty operations the world's records offer the rules, monsters and data layer.
namespace records {
void ResetBountyTable();
int ReadBountyTemplate(int number, BountyTemplate& templ);
void AddBountyFromTemplate(const BountyTemplate& templ);
int WriteBountyFile();
std::vector<BountyRecord> BountyTable();
bool CheckBountyIndex(int number);
void WriteBountyIndex(int number);
// The claimer written into the first bounty with that number (in memory only).
void CompleteBounty(std::int32_t number, const std::string& claimedBy);
} // namespace records

} // namespace vx
