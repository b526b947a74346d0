/*
 * Puts the party at the dungeon entrance named in the loaded system header, swaps the city screen
 * for the dungeon and runs the arrival check. Only member 0 is placed here, since QVmazCheckStep
 * brings the others to its cell; the position must therefore be complete before that call.
 */
#include "client/maze/dungeon_entry.hpp"

#include "client/data/system_state.hpp"
#include "client/foundation/city_hooks.hpp"
#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/picture_hooks.hpp"
#include "client/maze/cell_entry.hpp"
#include "client/maze/dungeon_file.hpp"
#include "client/maze/movement_common.hpp"
#include "client/maze/party_in_view.hpp"
#include "client/rules/party_state.hpp"
#include "platform/forms/form.hpp"

namespace vx {

void EnterDungeonFromCity() {
    const auto& header = System().LoadedSystemHeader;
    const int x = header.EntranceX, z = header.EntranceY, level = header.EntranceLevel, facing = 1;
    {
        auto& leader = Party().Member(0);
        leader.MazeX = Int16(x);
        leader.MazeZ = Int16(z);
        leader.MazeLevel = Int16(level);
        leader.Facing = Int16(facing);
        leader.CellGroup = GetCellGroup(leader.MazeX, leader.MazeZ, leader.MazeLevel);
    }
    CityScreen().DeactivateCity();
    DoMPEvents();
    Pictures().BltBackgroundToMDI();
    DungeonScreen().ActivateDungeon();
    // The level goes between column and row in this call, unlike in GetCellGroup above.
    QVUpdateVXVPosition(x, level, z, facing);
    QVmazCheckStep(level, 0);
    if (auto* view = DungeonScreen().MazeWindow(); view && view->Visible()) view->SetFocus();
    forms::Screen().SetMousePointer(forms::vbDefault);
}

} // namespace vx
