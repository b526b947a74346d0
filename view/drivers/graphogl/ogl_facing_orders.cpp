/*
 * Sorts each material group's triangles front to back for four level view directions and appends
 * the sorted copies to the model's index list. FacingOf turns a view direction into the number of
 * the copy to draw, so its results must match the order of kFacings.
 */
#include "view/drivers/graphogl/ogl_facing_orders.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace vxv::ogl {
namespace {

constexpr V3 kFacings[kFacingCount] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};

} // namespace

int FacingOf(const V3& forward) {
    // A tie goes to the x axis. The direction (0.6, 0, -0.7) is mostly along z and negative,
    // giving 3.
    if (std::fabs(forward.x) >= std::fabs(forward.z)) return forward.x >= 0 ? 0 : 1;
    return forward.z >= 0 ? 2 : 3;
}

void AppendFacingOrders(const std::vector<ModelVertex>& vertices, const std::vector<std::size_t>& offsets,
                        const std::vector<std::size_t>& counts, std::vector<std::uint32_t>& indices) {
    std::size_t end = 0;
    for (std::size_t g = 0; g < offsets.size(); ++g)
        end = std::max(end, offsets[g] + counts[g]);
    // Anything past the last group is cut off so that copy f starts at exactly (f + 1) * end: with
    // 300 indices the copies start at 300, 600, 900 and 1200.
    indices.resize(end);
    indices.reserve(end * (1 + kFacingCount));
    std::vector<float> depth;
    std::vector<std::size_t> order;
    for (const V3& facing : kFacings) {
        const std::size_t copy = indices.size();
        indices.resize(copy + end);
        // The plain copy first fills indices the sort does not touch, such as gaps between groups.
        std::copy(indices.begin(), indices.begin() + static_cast<std::ptrdiff_t>(end),
                  indices.begin() + static_cast<std::ptrdiff_t>(copy));
        for (std::size_t g = 0; g < offsets.size(); ++g) {
            const std::size_t first = offsets[g], triangles = counts[g] / 3;
            // A triangle's depth along the facing: that of its centre (three times over).
            depth.resize(triangles);
            for (std::size_t t = 0; t < triangles; ++t) {
                float sum = 0;
                for (std::size_t k = 0; k < 3; ++k) {
                    const ModelVertex& v = vertices[indices[first + 3 * t + k]];
                    sum += v.x * facing.x + v.y * facing.y + v.z * facing.z;
                }
                depth[t] = sum;
            }
            order.resize(triangles);
            std::iota(order.begin(), order.end(), std::size_t{0});
            std::stable_sort(order.begin(), order.end(),
                             [&](std::size_t a, std::size_t b) { return depth[a] < depth[b]; });
            for (std::size_t t = 0; t < triangles; ++t)
                for (std::size_t k = 0; k < 3; ++k)
                    indices[copy + first + 3 * t + k] = indices[first + 3 * order[t] + k];
        }
    }
}

} // namespace vxv::ogl
