// Guild quests in the maze: a group that carries the quest item, or a group of the quest's
// monster kind, is placed in a group area that suits its kind, so that the quest can be
// done. Alone only: connected, the server's groups stand.
#pragma once

#include <cstdint>

namespace vx {

// The cell chosen for the quest's group (or item): column, row, level, from 1.
struct QuestPlace {
    std::int16_t column = 0, row = 0, level = 0;
    bool operator==(const QuestPlace&) const = default;
};

// A kind met at `level` or above whose treasure gives the item carries it in a group placed
// on `level`; when no kind can, the item itself goes into the maze. True when placed, and
// when `level` lies beyond the dungeon (nothing done); false when connected, after 500
// fruitless tries, and after a reported error.
bool monGenerateQuestItem(int itemNumber, int level, QuestPlace& place);

// A group of the kind with `monsterId` placed on `level`, or on the next levels up to the
// kind's encounter level + 5. True when a group was placed; false when connected, when no
// place was found (`place` unchanged) or the generation failed, and after a reported error.
bool monGenerateQuestMonster(int monsterId, int level, QuestPlace& place);

} // namespace vx
