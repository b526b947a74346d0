/*
 * Splits a model's triangles into smaller ones so that lighting worked out per vertex is fine
 * enough. DivideForVertexLight measures the longest edge, picks one division count n for the whole
 * model, and has Divider replace each triangle by n * n smaller ones, group by group. Original
 * vertices keep their numbers, as new ones are only appended. Posed models and those past the
 * limits keep their triangles.
 */
#include "view/drivers/graphogl/ogl_mesh_division.hpp"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <unordered_map>

namespace vxv::ogl {
namespace {

// Beyond this the vertex work outweighs what the pixels save; such a model is lit per pixel.
constexpr int kMaxDivisions = 4;
constexpr std::size_t kMaxVertices = 40000;

float EdgeLength(const ModelVertex& a, const ModelVertex& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

std::uint32_t Channel(std::uint32_t colour, int shift) {
    return (colour >> shift) & 0xFF;
}

// The weighted sum of up to three vertices; weights add up to one.
ModelVertex Blend(const ModelVertex* v[3], const float w[3]) {
    ModelVertex r{};
    float colour[4] = {0, 0, 0, 0};
    for (int k = 0; k < 3; ++k) {
        // A zero weight skips its vertex, which lets EdgePoint pass a filler as the third one.
        if (w[k] == 0) continue;
        const ModelVertex& s = *v[k];
        r.x += s.x * w[k], r.y += s.y * w[k], r.z += s.z * w[k];
        r.nx += s.nx * w[k], r.ny += s.ny * w[k], r.nz += s.nz * w[k];
        r.u += s.u * w[k], r.v += s.v * w[k];
        for (int c = 0; c < 4; ++c)
            colour[c] += static_cast<float>(Channel(s.colour, c * 8)) * w[k];
    }
    // Each channel is rounded and clamped by itself, so none spills into its neighbour: halfway
    // between 0 and 255 gives 128.
    for (int c = 0; c < 4; ++c)
        r.colour |= static_cast<std::uint32_t>(std::lround(std::clamp(colour[c], 0.0f, 255.0f))) << (c * 8);
    r.node = v[0]->node;
    return r;
}

// Position decides before index, so two edges at the same place but with different vertices, as at
// a texture seam, are walked from the same end and their points coincide exactly. The index only
// settles equal positions.
bool Before(const ModelVertex& a, std::uint32_t ia, const ModelVertex& b, std::uint32_t ib) {
    return std::tie(a.x, a.y, a.z, ia) < std::tie(b.x, b.y, b.z, ib);
}

class Divider {
  public:
    Divider(const std::vector<ModelVertex>& vertices, int n) : out_(vertices), n_(n) {}

    // The vertex k steps of n from `a` toward `b`, made once for both triangles of the edge and
    // from the same end, so both get the very same point.
    std::uint32_t EdgePoint(std::uint32_t a, std::uint32_t b, int k) {
        if (k == 0) return a;
        if (k == n_) return b;
        // With n at 4, step 1 from the far end becomes step 3 from the near one, which is the same
        // point.
        if (!Before(out_[a], a, out_[b], b)) {
            std::swap(a, b);
            k = n_ - k;
        }
        // The step takes the low 8 bits, `b` the next 32 and `a` the top 24. The vertex limit
        // keeps indices well within that when a model is divided.
        const std::uint64_t key =
            (std::uint64_t{a} << 40) | (std::uint64_t{b} << 8) | static_cast<unsigned>(k);
        const auto found = edges_.find(key);
        if (found != edges_.end()) return found->second;
        const ModelVertex* v[3] = {&out_[a], &out_[b], &out_[a]};
        const float w[3] = {static_cast<float>(n_ - k) / static_cast<float>(n_),
                            static_cast<float>(k) / static_cast<float>(n_), 0};
        // Blend returns its result by value before Add grows the vector; the pointers in `v` may
        // dangle after that.
        return edges_[key] = Add(Blend(v, w));
    }

    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::vector<std::uint32_t>& indices) {
        // Point (i, j) lies i steps toward b and j toward c.
        std::vector<std::uint32_t> grid(static_cast<std::size_t>((n_ + 1) * (n_ + 1)));
        const auto at = [&](int i, int j) -> std::uint32_t& {
            return grid[static_cast<std::size_t>(j * (n_ + 1) + i)];
        };
        for (int j = 0; j <= n_; ++j)
            for (int i = 0; i + j <= n_; ++i) {
                if (j == 0)
                    at(i, j) = EdgePoint(a, b, i);
                else if (i == 0)
                    at(i, j) = EdgePoint(a, c, j);
                else if (i + j == n_)
                    at(i, j) = EdgePoint(b, c, j);
                else {
                    const ModelVertex* v[3] = {&out_[a], &out_[b], &out_[c]};
                    const float w[3] = {static_cast<float>(n_ - i - j) / static_cast<float>(n_),
                                        static_cast<float>(i) / static_cast<float>(n_),
                                        static_cast<float>(j) / static_cast<float>(n_)};
                    at(i, j) = Add(Blend(v, w));
                }
            }
        // Each cell gives one triangle, plus a second one unless it touches the slanted edge. For
        // n = 2 that makes 3 + 1 = 4, all wound like the original.
        for (int j = 0; j < n_; ++j)
            for (int i = 0; i + j < n_; ++i) {
                indices.insert(indices.end(), {at(i, j), at(i + 1, j), at(i, j + 1)});
                if (i + j < n_ - 1)
                    indices.insert(indices.end(), {at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)});
            }
    }

    std::vector<ModelVertex> Take() { return std::move(out_); }

  private:
    std::uint32_t Add(const ModelVertex& v) {
        out_.push_back(v);
        return static_cast<std::uint32_t>(out_.size() - 1);
    }
    std::vector<ModelVertex> out_;
    int n_;
    std::unordered_map<std::uint64_t, std::uint32_t> edges_;
};

} // namespace

DividedMesh DivideForVertexLight(const std::vector<ModelVertex>& vertices,
                                 const std::vector<MaterialGroup>& groups, bool posed) {
    float longest = 0;
    std::size_t triangles = 0;
    for (const MaterialGroup& g : groups) {
        triangles += g.indices.size() / 3;
        for (std::size_t i = 0; i + 2 < g.indices.size(); i += 3)
            for (int e = 0; e < 3; ++e)
                longest = std::max(
                    longest, EdgeLength(vertices[g.indices[i + static_cast<std::size_t>(e)]],
                                        vertices[g.indices[i + static_cast<std::size_t>((e + 1) % 3)]]));
    }
    // The small subtraction keeps rounding from adding a division: an edge of 2.00001 times the
    // limit still gives 2, not 3.
    int n = posed ? 1 : std::max(1, static_cast<int>(std::ceil(longest / kVertexLitEdge - 1e-4f)));
    // Points per triangle grow with n squared: past the limits the model stays whole.
    if (n > kMaxDivisions ||
        vertices.size() + triangles * static_cast<std::size_t>((n + 1) * (n + 2) / 2) > kMaxVertices)
        n = 1;
    DividedMesh mesh;
    // Splitting shortens each edge to 1/n, so this tells whether the longest one now meets the
    // limit, with a tolerance matching the subtraction above.
    mesh.fine = !posed && longest / static_cast<float>(n) <= kVertexLitEdge * 1.0001f;
    Divider divider(vertices, n);
    for (const MaterialGroup& g : groups) {
        mesh.offsets.push_back(mesh.indices.size());
        for (std::size_t i = 0; i + 2 < g.indices.size(); i += 3) {
            if (n == 1)
                mesh.indices.insert(mesh.indices.end(), {g.indices[i], g.indices[i + 1], g.indices[i + 2]});
            else
                divider.Triangle(g.indices[i], g.indices[i + 1], g.indices[i + 2], mesh.indices);
        }
        mesh.counts.push_back(mesh.indices.size() - mesh.offsets.back());
    }
    mesh.vertices = divider.Take();
    return mesh;
}

} // namespace vxv::ogl
