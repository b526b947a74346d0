// The client's copies of the shared dungeon's monster groups as the server last sent them
// (clsGroupData), one a group in SharedGroups, keyed by the group number's decimal text. A
// connection starts and ends with none. The server keeps its own tables and uses none of these.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "client/monsters/group_records.hpp"

namespace vx {

class clsGroupData {
  public:
    // Timer seconds when the group's monster state and its chest state last arrived.
    float MonsterTime = 0;
    float TreasureTime = 0;
    std::int16_t GroupID = 0;
    // The server's identifier of the group's current generation; empty until the first answer.
    std::string CreatedGUID;

    // Sub-group i, 0 to 3, as a copy; another index raises "Subscript out of range".
    vx::MonsInfo MonsInfo(int i) const;
    void SetMonsInfo(int i, const vx::MonsInfo& record);
    // The group's chest, as a copy.
    vx::TreasureInfo TreasureInfo() const { return treasure_; }
    void SetTreasureInfo(const vx::TreasureInfo& record) { treasure_ = record; }

  private:
    std::array<vx::MonsInfo, 4> monsInfo_{};
    vx::TreasureInfo treasure_{};
};

std::map<std::string, clsGroupData>& SharedGroups();
void ResetSharedGroups();
// The key of a group in SharedGroups.
std::string SharedGroupKey(int group);

} // namespace vx
