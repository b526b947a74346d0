// The driver's division of still geometry for lighting at the vertices: how finely each model
// is cut, that the pieces cover the same surface, and that neighbours meet without cracks.
#include "view/drivers/graphogl/ogl_mesh_division.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <set>
#include <tuple>

using namespace vxv::ogl;

namespace {

ModelVertex At(float x, float y, float z) {
    return ModelVertex{x, y, z, 0, 0, 1, 0xFFFFFFFF, x, y, 0};
}

float Length(const ModelVertex& a, const ModelVertex& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

float Area(const ModelVertex& a, const ModelVertex& b, const ModelVertex& c) {
    const float ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
    const float vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
    const float cx = uy * vz - uz * vy, cy = uz * vx - ux * vz, cz = ux * vy - uy * vx;
    return 0.5f * std::sqrt(cx * cx + cy * cy + cz * cz);
}

struct DivisionCase {
    const char* name;
    float size; // the square's side
    bool posed;
    std::size_t triangles; // after division
    bool fine;
};

std::ostream& operator<<(std::ostream& out, const DivisionCase& c) {
    return out << c.name;
}

class MeshDivision : public ::testing::TestWithParam<DivisionCase> {};

TEST_P(MeshDivision, CutsTheSquareIntoPiecesCoveringItExactly) {
    const DivisionCase& c = GetParam();
    const float s = c.size;
    const std::vector<ModelVertex> vertices = {At(0, 0, 0), At(s, 0, 0), At(s, s, 0), At(0, s, 0)};
    std::vector<MaterialGroup> groups(1);
    groups[0].indices = {0, 1, 2, 0, 2, 3};
    const DividedMesh mesh = DivideForVertexLight(vertices, groups, c.posed);
    ASSERT_EQ(mesh.offsets.size(), 1u);
    EXPECT_EQ(mesh.counts[0], c.triangles * 3);
    EXPECT_EQ(mesh.fine, c.fine);
    float area = 0;
    for (std::size_t i = mesh.offsets[0]; i < mesh.offsets[0] + mesh.counts[0]; i += 3) {
        const ModelVertex &a = mesh.vertices[mesh.indices[i]], &b = mesh.vertices[mesh.indices[i + 1]],
                          &d = mesh.vertices[mesh.indices[i + 2]];
        area += Area(a, b, d);
        if (c.fine) {
            for (float edge : {Length(a, b), Length(b, d), Length(d, a)})
                EXPECT_LE(edge, kVertexLitEdge * 1.001f);
        }
        // The texture follows the surface: u, v stay equal to x, y at every new point.
        for (const ModelVertex* v : {&a, &b, &d}) {
            EXPECT_NEAR(v->u, v->x, 1e-5f);
            EXPECT_NEAR(v->v, v->y, 1e-5f);
        }
    }
    EXPECT_NEAR(area, s * s, 1e-4f);
}

// A unit face's diagonal of 1.41 is cut in two; a small face stays whole and is fine as it
// is; a posed model's vertices follow their nodes and stay whole, lit per pixel; a face too
// large for the vertex budget stays whole and is lit per pixel.
const DivisionCase kCases[] = {
    {"unit_face", 1.0f, false, 8, true},
    {"small_face", 0.3f, false, 2, true},
    {"posed", 1.0f, true, 2, false},
    {"too_large", 8.0f, false, 2, false},
};

INSTANTIATE_TEST_SUITE_P(Faces, MeshDivision, ::testing::ValuesIn(kCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// Two faces of different materials meet along an edge with vertices of their own: the points
// cut into that edge are the same points from either side, so no crack opens between them.
TEST(MeshDivisionEdges, NeighboursShareThePointsOfTheirCommonEdge) {
    const std::vector<ModelVertex> vertices = {At(0, 0, 0), At(1, 0, 0), At(1, 1, 0), At(0, 1, 0),
                                               At(1, 0, 0), At(2, 0, 0), At(2, 1, 0), At(1, 1, 0)};
    std::vector<MaterialGroup> groups(2);
    groups[0].indices = {0, 1, 2, 0, 2, 3};
    groups[1].indices = {4, 5, 6, 4, 6, 7};
    const DividedMesh mesh = DivideForVertexLight(vertices, groups, false);
    ASSERT_TRUE(mesh.fine);
    std::set<std::tuple<float, float, float>> onEdge[2];
    for (std::size_t g = 0; g < 2; ++g)
        for (std::size_t i = mesh.offsets[g]; i < mesh.offsets[g] + mesh.counts[g]; ++i) {
            const ModelVertex& v = mesh.vertices[mesh.indices[i]];
            if (std::fabs(v.x - 1) < 1e-3f) onEdge[g].insert({v.x, v.y, v.z});
        }
    EXPECT_EQ(onEdge[0].size(), 3u); // the corners and the point between
    EXPECT_EQ(onEdge[0], onEdge[1]);
}

} // namespace
