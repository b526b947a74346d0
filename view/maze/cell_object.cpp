/*
 * A new object counts as not yet handled this pass.
 */
#include "view/maze/cell_object.hpp"

#include "view/engine/frame_loop.hpp"

namespace vxv {

CellObject::CellObject(std::int32_t kind) : frameStamp(FrameLoop().passNumber - 1), kind_(kind) {}

} // namespace vxv
