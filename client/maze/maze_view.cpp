#include "client/maze/maze_view.hpp"

namespace vx {

VX_DEFINE_SERVICE(MazeView, NoMazeView)

} // namespace vx
