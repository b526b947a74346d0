/*
 * Defines the service through which Seams() reaches the main window's neighbours.
 */
#include "client/screens/main/main_window_seams.hpp"

namespace vx {
VX_DEFINE_SERVICE(screens::MainWindowSeams, screens::MainWindowSeams)
} // namespace vx
