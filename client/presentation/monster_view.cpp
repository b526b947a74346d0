/*
 * The default view answers its state questions from the program's flags and passes placing and
 * removing on to the maze's view.
 */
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

// The last argument is ignored; the six location values are passed on in their given order.
std::int32_t MonsterView::VXVAddObject(const ViewLocation6& location, std::int32_t definition,
                                       float /*value*/) {
    return AddMazeViewObject(
        vxv::Location{location[0], location[1], location[2], location[3], location[4], location[5]},
        definition);
}

// The result tells whether a view is started, not whether the object existed.
int MonsterView::VXVRemoveObject(std::int32_t object) {
    RemoveMazeViewObject(object);
    return MazeViewStarted() ? 1 : 0;
}

VX_DEFINE_SERVICE(MonsterView, MonsterView)

} // namespace vx
