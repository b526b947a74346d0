/*
 * Keeps one process-wide table of group copies, built on first use, and guards the sub-group reads
 * and writes with a shared index check.
 */
#include "client/net/shared_groups.hpp"

#include "client/foundation/game_state.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

std::size_t SubGroupIndex(int i) {
    // Checked before the cast, since -1 would turn into a huge unsigned index.
    if (i < 0 || i > 3) vb::Raise(vb::ErrSubscript);
    return static_cast<std::size_t>(i);
}

} // namespace

vx::MonsInfo clsGroupData::MonsInfo(int i) const {
    return monsInfo_[SubGroupIndex(i)];
}

void clsGroupData::SetMonsInfo(int i, const vx::MonsInfo& record) {
    monsInfo_[SubGroupIndex(i)] = record;
}

std::map<std::string, clsGroupData>& SharedGroups() {
    static std::map<std::string, clsGroupData> groups;
    return groups;
}

void ResetSharedGroups() {
    // Destroys the entries: a reference held to a group dangles afterwards.
    SharedGroups().clear();
}
VX_GAME_STATE_PART(Session, Net, "shared groups", ResetSharedGroups)

std::string SharedGroupKey(int group) {
    return std::to_string(group);
}

} // namespace vx
