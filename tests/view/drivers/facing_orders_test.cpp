// The driver's per-facing triangle orders of still models: for each way the camera can face, a
// room's triangles come near to far within every material, every copy holds the same triangles,
// and the model's own order stays first.
#include "view/drivers/graphogl/ogl_facing_orders.hpp"
#include "view/drivers/graphogl/ogl_mesh_division.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <ostream>
#include <string>

using namespace vxv::ogl;

namespace {

// A closed room of 3 x 1 x 3 cells: stone walls and ceiling in one material, the floor in
// another, each face a unit square of two triangles, added cell by cell the way rooms are built.
struct Face {
    int axis;     // 0 x, 1 y, 2 z: the axis the face is square to
    float plane;  // its place along that axis
    float low[2]; // its lower corner along the two other axes, in axis order
};

struct FixtureRoom {
    std::vector<ModelVertex> vertices;
    std::vector<MaterialGroup> groups{2}; // 0 stone, 1 floor
    std::vector<Face> faces;

    FixtureRoom() {
        for (int z = 0; z < 3; ++z)
            for (int x = 0; x < 3; ++x) {
                Add(1, Face{1, 0, {float(x), float(z)}});
                Add(0, Face{1, 1, {float(x), float(z)}});
                if (x == 0) Add(0, Face{0, 0, {0, float(z)}});
                if (x == 2) Add(0, Face{0, 3, {0, float(z)}});
                if (z == 0) Add(0, Face{2, 0, {float(x), 0}});
                if (z == 2) Add(0, Face{2, 3, {float(x), 0}});
            }
    }

    void Add(std::size_t group, const Face& f) {
        const auto base = static_cast<std::uint16_t>(vertices.size());
        const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (const auto& c : corners) {
            float p[3];
            p[f.axis] = f.plane;
            int other = 0;
            for (int a = 0; a < 3; ++a)
                if (a != f.axis) p[a] = f.low[other] + c[other], ++other;
            vertices.push_back(ModelVertex{p[0], p[1], p[2], 0, 1, 0, 0xFFFFFFFF, c[0], c[1], 0});
        }
        groups[group].indices.insert(groups[group].indices.end(),
                                     {base, std::uint16_t(base + 1), std::uint16_t(base + 2), base,
                                      std::uint16_t(base + 2), std::uint16_t(base + 3)});
        faces.push_back(f);
    }

    // The face a triangle was cut from, by its centre.
    int FaceOf(const ModelVertex& a, const ModelVertex& b, const ModelVertex& c) const {
        const float centre[3] = {(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, (a.z + b.z + c.z) / 3};
        for (std::size_t i = 0; i < faces.size(); ++i) {
            const Face& f = faces[i];
            if (std::fabs(centre[f.axis] - f.plane) > 1e-4f) continue;
            bool inside = true;
            int other = 0;
            for (int axis = 0; axis < 3; ++axis)
                if (axis != f.axis) {
                    inside = inside && centre[axis] > f.low[other] && centre[axis] < f.low[other] + 1;
                    ++other;
                }
            if (inside) return static_cast<int>(i);
        }
        return -1;
    }

    // How far in front of an eye at the room's middle a face's centre lies along a facing.
    float Depth(const Face& f, const V3& facing) const {
        float centre[3];
        int other = 0;
        for (int axis = 0; axis < 3; ++axis)
            centre[axis] = axis == f.axis ? f.plane : f.low[other++] + 0.5f;
        return (centre[0] - 1.5f) * facing.x + (centre[1] - 0.5f) * facing.y + (centre[2] - 1.5f) * facing.z;
    }
};

struct FacingCase {
    const char* name;
    V3 forward; // where the camera looks
    int facing; // the facing it takes
    V3 axis;    // that facing's direction
};

std::ostream& operator<<(std::ostream& out, const FacingCase& c) {
    return out << c.name;
}

class FacingOrders : public ::testing::TestWithParam<FacingCase> {};

TEST_P(FacingOrders, TheCameraTakesTheFacingItLooksAlong) {
    EXPECT_EQ(FacingOf(GetParam().forward), GetParam().facing);
}

TEST_P(FacingOrders, NearFacesComeBeforeFarOnesInEveryMaterial) {
    const FacingCase& c = GetParam();
    const FixtureRoom room;
    DividedMesh mesh = DivideForVertexLight(room.vertices, room.groups, false);
    const std::size_t stride = mesh.indices.size();
    const std::vector<std::uint32_t> own = mesh.indices;
    AppendFacingOrders(mesh.vertices, mesh.offsets, mesh.counts, mesh.indices);
    ASSERT_EQ(mesh.indices.size(), stride * (1 + kFacingCount));
    // The model's own order is kept as it was, in front of the facing orders.
    EXPECT_TRUE(std::equal(own.begin(), own.end(), mesh.indices.begin()));

    const std::size_t copy = stride * static_cast<std::size_t>(1 + c.facing);
    for (std::size_t g = 0; g < room.groups.size(); ++g) {
        SCOPED_TRACE("group " + std::to_string(g));
        const std::size_t first = mesh.offsets[g], count = mesh.counts[g];
        // The same triangles as the model's own order, each once.
        std::vector<std::array<std::uint32_t, 3>> before, after;
        for (std::size_t i = 0; i < count; i += 3) {
            before.push_back({own[first + i], own[first + i + 1], own[first + i + 2]});
            after.push_back({mesh.indices[copy + first + i], mesh.indices[copy + first + i + 1],
                             mesh.indices[copy + first + i + 2]});
        }
        std::sort(before.begin(), before.end());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(before, after);

        // Where each face's triangles first and last appear in the facing's order.
        std::vector<std::size_t> firstAt(room.faces.size(), count), lastAt(room.faces.size(), 0);
        for (std::size_t i = 0; i < count; i += 3) {
            const auto& v = mesh.vertices;
            const std::uint32_t* t = &mesh.indices[copy + first + i];
            const int face = room.FaceOf(v[t[0]], v[t[1]], v[t[2]]);
            ASSERT_GE(face, 0);
            firstAt[static_cast<std::size_t>(face)] = std::min(firstAt[static_cast<std::size_t>(face)], i);
            lastAt[static_cast<std::size_t>(face)] = std::max(lastAt[static_cast<std::size_t>(face)], i);
        }
        std::size_t pairs = 0;
        for (std::size_t a = 0; a < room.faces.size(); ++a)
            for (std::size_t b = 0; b < room.faces.size(); ++b) {
                if (firstAt[a] == count || firstAt[b] == count) continue; // another material
                const float nearDepth = room.Depth(room.faces[a], c.axis);
                const float farDepth = room.Depth(room.faces[b], c.axis);
                if (nearDepth < 0 || farDepth < nearDepth + 0.5f) continue;
                ++pairs;
                EXPECT_LT(lastAt[a], firstAt[b]) << "face " << a << " at depth " << nearDepth
                                                 << " after face " << b << " at depth " << farDepth;
            }
        EXPECT_GT(pairs, 0u);
    }
}

// The four level facings; a camera that looks a little up or down, or turns a little off an
// axis, keeps the facing of the axis.
const FacingCase kCases[] = {
    {"east", {1, 0, 0}, 0, {1, 0, 0}},
    {"west", {-1, 0, 0}, 1, {-1, 0, 0}},
    {"north", {0, 0, 1}, 2, {0, 0, 1}},
    {"south", {0, 0, -1}, 3, {0, 0, -1}},
    {"east_looking_down", {0.8f, 0.6f, 0.1f}, 0, {1, 0, 0}},
    {"south_turning_west", {-0.3f, -0.2f, -0.9f}, 3, {0, 0, -1}},
};

INSTANTIATE_TEST_SUITE_P(Facings, FacingOrders, ::testing::ValuesIn(kCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// A camera looking along a facing sees the far end wall behind the side walls beside it.
TEST(FacingOrdersRoom, TheSideWallsBesideTheCameraComeBeforeTheFarEndWall) {
    const FixtureRoom room;
    DividedMesh mesh = DivideForVertexLight(room.vertices, room.groups, false);
    const std::size_t stride = mesh.indices.size();
    AppendFacingOrders(mesh.vertices, mesh.offsets, mesh.counts, mesh.indices);
    const std::size_t copy = stride * (1 + static_cast<std::size_t>(FacingOf(V3{1, 0, 0})));
    const auto faceAt = [&](std::size_t i) {
        const std::uint32_t* t = &mesh.indices[copy + mesh.offsets[0] + i];
        return room.faces[static_cast<std::size_t>(
            room.FaceOf(mesh.vertices[t[0]], mesh.vertices[t[1]], mesh.vertices[t[2]]))];
    };
    // The first stone triangle for a camera looking east lies on the west wall behind it or at the
    // west end of a side wall; the last one on the east end wall.
    EXPECT_TRUE(faceAt(0).axis == 0 ? faceAt(0).plane == 0 : faceAt(0).low[0] == 0);
    const Face last = faceAt(mesh.counts[0] - 3);
    EXPECT_EQ(last.axis, 0);
    EXPECT_EQ(last.plane, 3);
}

} // namespace
