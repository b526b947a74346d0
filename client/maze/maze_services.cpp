/*
 * Supplies the maze with the party's level, the play clock and the item tables. MazeServices holds
 * the unwired answers, and GameMazeServices overrides them with reads of the loaded game.
 * ItemCount and Item belong together: valid indexes run from 0 to the count less one, and others
 * raise a subscript error.
 */
#include "client/maze/maze_services.hpp"

#include "client/data/game_tables.hpp"
#include "client/foundation/main_loop.hpp"
#include "client/rules/game_time.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rules_tables.hpp"
#include "client/rules/table_lookups.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {

MazeItemKind MazeServices::Item(int) {
    vb::Raise(vb::ErrSubscript); // no item table
}

std::string MazeServices::ItemClassName(int) {
    vb::Raise(vb::ErrSubscript); // no item class table
}

void MazeServices::qvHalt(float seconds) {
    vx::qvHalt(seconds);
}

// Works through the virtual ItemCount and Item, so an override of those two is enough to make the
// search work. The scan is linear and builds a full MazeItemKind, name included, for each index it
// tries.
int MazeServices::FindItemIndex(std::int16_t number) {
    const int count = ItemCount();
    for (int i = 0; i < count; ++i)
        if (Item(i).number == number) return i;
    return -1;
}

std::int16_t GameMazeServices::ActiveCharacterMazeLevel() {
    auto& party = Party();
    return party.Member(party.ActiveCharacter).MazeLevel;
}

std::int64_t GameMazeServices::PlayClock() {
    return WorldClock().WorldUpdateSeconds;
}

int GameMazeServices::ItemCount() {
    return RulesData().ItemCount;
}

MazeItemKind GameMazeServices::Item(int index) {
    if (index < 0 || index >= ItemCount()) vb::Raise(vb::ErrSubscript);
    const ItemRecord& item = ItemKind(index);
    // The values fill MazeItemKind by position, so their order must follow the struct's fields.
    return MazeItemKind{item.Name, item.ItemID, item.Level, item.Frequency, item.Class, item.Uniqueness()};
}

int GameMazeServices::ItemClassCount() {
    return Tables().data.ItemClassCount;
}

std::string GameMazeServices::ItemClassName(int itemClass) {
    return vx::ItemClassName(itemClass);
}

VX_DEFINE_SERVICE(MazeServices, MazeServices)

} // namespace vx
