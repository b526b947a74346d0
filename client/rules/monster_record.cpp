/*
 * Reads, replaces and searches the loaded monster kinds by row. A row number is checked first,
 * then the kind is converted between its stored bytes and the named record through the header's
 * field list.
 */
#include "client/rules/monster_record.hpp"

#include "client/data/game_tables.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

MonsterTableEntry& EntryAt(int index) {
    auto& monsters = Tables().monsters;
    if (index < 0 || index >= monsters.MonsterCount ||
        index >= static_cast<int>(monsters.MonsterTable.size()))
        vb::Raise(vb::ErrSubscript);
    return monsters.MonsterTable[static_cast<std::size_t>(index)];
}

} // namespace

int MonsterCount() {
    const auto& monsters = Tables().monsters;
    return std::min<int>(monsters.MonsterCount, static_cast<int>(monsters.MonsterTable.size()));
}

MonsterRecord MonsterKind(int index) {
    return MonsterRecordOf(EntryAt(index));
}

void SetMonsterKind(int index, const MonsterRecord& record) {
    EntryAt(index) = ToMonsterTableEntry(record);
}

int monGetTypeIndex(std::int16_t id) {
    const auto& table = Tables().monsters.MonsterTable;
    const int count = MonsterCount();
    // The ID is read straight from the stored bytes, 4 bytes in after two Integers, so the search
    // decodes no whole record.
    for (int row = 0; row < count; ++row)
        if (table[static_cast<std::size_t>(row)].IntegerAt(kMonsterIdOffset) == id) return row;
    return -1;
}

} // namespace vx
