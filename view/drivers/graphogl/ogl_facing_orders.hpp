// Orders of a still model's triangles, one per facing of the camera: drawn in the order of the
// way the camera looks, the near surfaces come first and the depth test turns away what they
// hide before it is shaded. Built once with the model's buffers; a frame only picks one.
#pragma once

#include "view/drivers/graphogl/ogl_models.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vxv::ogl {

// The level facings a camera in the maze turns between: +x, -x, +z, -z.
constexpr int kFacingCount = 4;

// The facing closest to a direction given in model terms, judged by its level part.
int FacingOf(const V3& forward);

// Appends kFacingCount copies of indices[0, end of the last group), each laid out like the
// original (every group at the same offset within its copy) with each group's triangles sorted
// front to back along one facing. Ties keep the original order.
void AppendFacingOrders(const std::vector<ModelVertex>& vertices, const std::vector<std::size_t>& offsets,
                        const std::vector<std::size_t>& counts, std::vector<std::uint32_t>& indices);

} // namespace vxv::ogl
