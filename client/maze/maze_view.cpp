#include "client/maze/maze_view.hpp"

namespace vx {

namespace {
NoMazeView noView;
MazeView* installed = nullptr;
} // namespace

MazeView& CurrentMazeView() {
    return installed ? *installed : noView;
}

MazeView* SetMazeView(MazeView* view) {
    MazeView* previous = installed;
    installed = view;
    return previous;
}

} // namespace vx
