#include "client/maze/dungeon_entry.hpp"

#include "client/data/system_state.hpp"
#include "client/foundation/city_hooks.hpp"
#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/maze_hooks.hpp"
#include "client/foundation/picture_hooks.hpp"
#include "client/rules/party_state.hpp"
#include "platform/forms/form.hpp"

namespace vx {

void EnterDungeonFromCity() {
    const auto& header = System().LoadedSystemHeader;
    const int x = header.EntranceX, z = header.EntranceY, level = header.EntranceLevel, facing = 1;
    {
        auto& leader = Party().Member(0);
        leader.MazeX = static_cast<std::int16_t>(x);
        leader.MazeZ = static_cast<std::int16_t>(z);
        leader.MazeLevel = static_cast<std::int16_t>(level);
        leader.Facing = static_cast<std::int16_t>(facing);
        leader.CellGroup = static_cast<std::int16_t>(MazeRules().GetCellGroup(x, z, level));
    }
    CityScreen().DeactivateCity();
    DoMPEvents();
    Pictures().BltBackgroundToMDI();
    DungeonScreen().ActivateDungeon();
    MazeRules().QVUpdateVXVPosition(x, level, z, facing);
    MazeRules().QVmazCheckStep(level, 0);
    if (auto* view = DungeonScreen().MazeWindow(); view && view->Visible()) view->SetFocus();
    forms::Screen().SetMousePointer(forms::vbDefault);
}

} // namespace vx
