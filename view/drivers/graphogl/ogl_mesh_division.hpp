// Cuts the triangles of still geometry into equal smaller ones before they go to the rasteriser,
// so light and fog taken at the vertices follow the surface as closely as if taken per pixel.
#pragma once

#include "view/drivers/graphogl/ogl_models.hpp"

#include <cstdint>
#include <vector>

namespace vxv::ogl {

// Longest edge, in model units, that is lit at its vertices: a unit face is cut 2 x 2, which lights
// a room as a finer cut does at under half the vertices.
constexpr float kVertexLitEdge = 0.75f;

struct DividedMesh {
    std::vector<ModelVertex> vertices; // the model's own first, then the new ones
    std::vector<std::uint32_t> indices;
    // Per group of the model: where its triangles start in `indices` and how many indices.
    std::vector<std::size_t> offsets, counts;
    // Every triangle's edges are at most kVertexLitEdge.
    bool fine = false;
};

// Every triangle of the groups cut into n x n with one n for the whole model, so that
// neighbouring triangles share the points on their common edges and leave no cracks. Posed
// models (vertices following nodes) are passed through whole and are not fine.
DividedMesh DivideForVertexLight(const std::vector<ModelVertex>& vertices,
                                 const std::vector<MaterialGroup>& groups, bool posed);

} // namespace vxv::ogl
