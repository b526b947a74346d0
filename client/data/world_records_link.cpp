#include "client/data/world_records_link.hpp"

#include "client/data/text_markup.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {
[[noreturn]] void BountiesNotAvailable() {
    vb::Raise(vb::ErrObjectRequired, "The bounty records are not available");
}

[[noreturn]] void HallNotAvailable() {
    vb::Raise(vb::ErrObjectRequired, "The hall of records is not available");
}
} // namespace

std::vector<BountyRecord> WorldRecordsLink::BountyTable() {
    BountiesNotAvailable();
}
bool WorldRecordsLink::CheckBountyIndex(int) {
    BountiesNotAvailable();
}
void WorldRecordsLink::WriteBountyIndex(int) {
    BountiesNotAvailable();
}
void WorldRecordsLink::CompleteBounty(std::int32_t, const std::string&) {
    BountiesNotAvailable();
}
int WorldRecordsLink::ExpandTextMarkup(int mode, std::string& text) {
    return TakeTextMarkup(mode, text);
}

float WorldRecordsLink::qvhalGetIndexValue(int, int) {
    HallNotAvailable();
}
void StoryRecordServices::qvhalRecordMonsterInLibrary(int) {
    vb::Raise(vb::ErrObjectRequired, "The library is not available");
}
bool StoryRecordServices::qvCheckStoryIndex(int) {
    vb::Raise(vb::ErrObjectRequired, "The story index is not available");
}
void StoryRecordServices::qvWriteStoryIndex(int) {
    vb::Raise(vb::ErrObjectRequired, "The story index is not available");
}

VX_DEFINE_SERVICE(WorldRecordsLink, WorldRecordsLink)
VX_DEFINE_SERVICE(StoryRecordServices, StoryRecordServices)

} // namespace vx
