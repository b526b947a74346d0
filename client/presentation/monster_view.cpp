#include "client/presentation/monster_view.hpp"

#include "client/foundation/program_flags.hpp"
#include "client/maze/maze_view.hpp"

namespace vx {
bool MonsterView::RendererStarted() {
    return Flags().RendererStarted;
}

bool MonsterView::RendererDataInstalled() {
    return Flags().RendererDataLoaded;
}

std::int32_t MonsterView::VXVAddObject(const ViewLocation6& location, std::int32_t definition,
                                       float /*value*/) {
    const ViewLocation at{location[0], location[1], location[2], location[3], location[4], location[5]};
    return CurrentMazeView().VXVAddObject(at, definition, 0);
}

int MonsterView::VXVRemoveObject(std::int32_t object) {
    MazeView& view = CurrentMazeView();
    view.VXVRemoveObject(object);
    return view.ViewStarted() ? 1 : 0;
}

VX_DEFINE_SERVICE(MonsterView, MonsterView)

} // namespace vx
