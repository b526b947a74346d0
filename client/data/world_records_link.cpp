/*
 * Raises "not available" for the calls on both record services that the defaults do not quietly
 * ignore; the header holds the harmless defaults.
 */
#include "client/data/world_records_link.hpp"

#include "client/foundation/error_report.hpp"

namespace vx {
// There is no return statement, so RaiseNotAvailable must never come back normally; the other
// value-returning bodies here rely on that too.
std::vector<BountyRecord> WorldRecordsLink::BountyTable() {
    RaiseNotAvailable("The bounty records", "are");
}
bool WorldRecordsLink::CheckBountyIndex(int) {
    RaiseNotAvailable("The bounty records", "are");
}
void WorldRecordsLink::WriteBountyIndex(int) {
    RaiseNotAvailable("The bounty records", "are");
}
void WorldRecordsLink::CompleteBounty(std::int32_t, const std::string&) {
    RaiseNotAvailable("The bounty records", "are");
}

// Singular subjects leave out the verb that the plural bounty records pass as "are".
float WorldRecordsLink::qvhalGetIndexValue(int, int) {
    RaiseNotAvailable("The hall of records");
}
void StoryRecordServices::qvhalRecordMonsterInLibrary(int) {
    RaiseNotAvailable("The library");
}
bool StoryRecordServices::qvCheckStoryIndex(int) {
    RaiseNotAvailable("The story index");
}
void StoryRecordServices::qvWriteStoryIndex(int) {
    RaiseNotAvailable("The story index");
}

VX_DEFINE_SERVICE(WorldRecordsLink, WorldRecordsLink)
VX_DEFINE_SERVICE(StoryRecordServices, StoryRecordServices)

} // namespace vx
