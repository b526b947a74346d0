// The frame and view-life steps the maze, the camera and the object definitions
// provide. They are installed when the library loads; tests that start from an
// empty set of steps install them again.
#pragma once

namespace vxv {

void InstallMazeScene();

} // namespace vxv
