/*
 * Builds models from nodes, keyed tracks, vertices and triangles grouped by material, then poses,
 * draws and hit-tests placed instances of them. Load only records a name; the object loader runs
 * from Ensure when geometry is first needed. Changes to the geometry mark the model dirty, and the
 * next Bind divides the triangles, uploads them and sets the draw ranges, so Bind must come before
 * anything that reads those. In a frame, Draw does the solid groups and queues instances that also
 * have see-through ones, and DrawPendingBlended finishes the queue. Collision reads the undivided
 * triangles through the same pose and placing as drawing.
 */
#include "view/drivers/graphogl/ogl_models.hpp"
#include "view/drivers/graphogl/ogl_facing_orders.hpp"
#include "view/drivers/graphogl/ogl_mesh_division.hpp"
#include "view/drivers/graphogl/ogl_world_program.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vxv::ogl {
namespace {

float Dot(const V3& a, const V3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
V3 Sub(const V3& a, const V3& b) {
    return V3{a.x - b.x, a.y - b.y, a.z - b.z};
}
V3 Add(const V3& a, const V3& b) {
    return V3{a.x + b.x, a.y + b.y, a.z + b.z};
}
V3 Scale(const V3& a, float s) {
    return V3{a.x * s, a.y * s, a.z * s};
}
V3 Cross(const V3& a, const V3& b) {
    return V3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Key of a track at a phase: translations interpolated, rotations normalised-linear.
Mat4 Sample(const std::vector<Key>& keys, float phase) {
    if (keys.empty()) return Mat4{};
    const Key* a = &keys.front();
    const Key* b = a;
    // Stops with `a` the last key before the phase and `b` the first at or after it. With keys at
    // 0, 0.5 and 1, phase 0.6 gives 0.5 and 1, so t is 0.2. Before the first key or past the last,
    // both point to the same key, the span is 0 and that key is held.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        b = &keys[i];
        if (keys[i].time >= phase) break;
        a = b;
    }
    const float span = b->time - a->time;
    const float t = span > 1e-6f ? std::clamp((phase - a->time) / span, 0.0f, 1.0f) : 0.0f;
    float q[4];
    // A quaternion and its negative are the same turn, so the second is negated when the two point
    // apart; otherwise the blend would go the long way round.
    const float sign = a->rotation[0] * b->rotation[0] + a->rotation[1] * b->rotation[1] +
                                   a->rotation[2] * b->rotation[2] + a->rotation[3] * b->rotation[3] <
                               0
                           ? -1.0f
                           : 1.0f;
    for (int i = 0; i < 4; ++i)
        q[i] = a->rotation[i] * (1 - t) + b->rotation[i] * sign * t;
    const V3 p = Add(Scale(a->translation, 1 - t), Scale(b->translation, t));
    return FromPlacement(q, 1.0f, p);
}

// Möller-Trumbore: the distance along the ray (0..1 of the segment) or -1.
float RayTriangle(const V3& origin, const V3& vector, const V3& a, const V3& b, const V3& c) {
    const V3 e1 = Sub(b, a), e2 = Sub(c, a);
    const V3 p = Cross(vector, e2);
    const float det = Dot(e1, p);
    // The ray runs parallel to the triangle or the triangle has no area. Taking the absolute value
    // lets both sides of a triangle be hit.
    if (std::fabs(det) < 1e-12f) return -1;
    const float inv = 1.0f / det;
    const V3 s = Sub(origin, a);
    const float u = Dot(s, p) * inv;
    // u and v are the weights of b and c at the crossing point; the point lies inside when neither
    // is negative and their sum is at most 1.
    if (u < 0 || u > 1) return -1;
    const V3 q = Cross(s, e1);
    const float v = Dot(vector, q) * inv;
    if (v < 0 || u + v > 1) return -1;
    const float t = Dot(e2, q) * inv;
    return t >= 0 && t <= 1 ? t : -1;
}

// Finds which corner, edge or the face p lies nearest to by projecting it on the edges. The corner
// and edge tests return early, so the face formula at the end is reached only when p projects
// inside.
V3 ClosestOnTriangle(const V3& p, const V3& a, const V3& b, const V3& c) {
    const V3 ab = Sub(b, a), ac = Sub(c, a), ap = Sub(p, a);
    const float d1 = Dot(ab, ap), d2 = Dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return a;
    const V3 bp = Sub(p, b);
    const float d3 = Dot(ab, bp), d4 = Dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    const float vc = d1 * d4 - d3 * d2;
    // Nearest to edge ab. For a = (0,0,0), b = (4,0,0), c = (0,4,0) and p = (1,-2,0), d1 is 4, d3
    // is -12 and vc is -128, so the factor is 4 / 16 and the result (1,0,0).
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return Add(a, Scale(ab, d1 / (d1 - d3)));
    const V3 cp = Sub(p, c);
    const float d5 = Dot(ab, cp), d6 = Dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return Add(a, Scale(ac, d2 / (d2 - d6)));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return Add(b, Scale(Sub(c, b), (d4 - d3) / ((d4 - d3) + (d5 - d6))));
    // va, vb and vc are in proportion to the weights of a, b and c; dividing by their sum makes
    // the weights add up to 1.
    const float denom = 1.0f / (va + vb + vc);
    return Add(a, Add(Scale(ab, vb * denom), Scale(ac, vc * denom)));
}

// A world direction in the terms of a model placed by `toWorld` (rotation and uniform scale).
V3 ModelDirection(const Mat4& toWorld, const V3& d) {
    // Multiplies by the transpose of the 3 x 3 part, which undoes a rotation without a full
    // inverse. A scale s stays in the result as a factor of s, so callers that need unit length
    // must normalise it.
    V3 r;
    float* out[3] = {&r.x, &r.y, &r.z};
    for (int c = 0; c < 3; ++c)
        *out[c] = toWorld.at(0, c) * d.x + toWorld.at(1, c) * d.y + toWorld.at(2, c) * d.z;
    return r;
}

// The transform turns a model inside out: its fronts face the other way on the screen.
bool Mirrored(const Mat4& m) {
    // The determinant of the 3 x 3 part is negative when an odd number of axes is flipped; two
    // flips make a plain rotation and don't count.
    const float det = m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
                      m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
                      m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
    return det < 0;
}

} // namespace

// ---- Animations ------------------------------------------------------------------------

int OglAnimation::GetFrameCount() {
    // The longest track decides; an animation without tracks has 0 frames.
    std::size_t most = 0;
    for (const auto& keys : tracks)
        most = std::max(most, keys.size());
    return static_cast<int>(most);
}

// `key` holds the four rotation values first, then the translation.
void OglTrack::AddKey(float time, const float key[7]) {
    auto& tracks = animation_->tracks;
    if (node_ < 0) return;
    // Tracks are found by node index, so the list grows up to this node. Nodes passed over get
    // empty tracks, which Sample answers with a default matrix.
    if (tracks.size() <= static_cast<std::size_t>(node_)) tracks.resize(static_cast<std::size_t>(node_) + 1);
    Key k;
    k.time = time;
    std::copy(key, key + 4, k.rotation);
    k.translation = V3{key[4], key[5], key[6]};
    auto& keys = tracks[static_cast<std::size_t>(node_)];
    // Keeps the keys in order of time whatever order they come in, as Sample's search needs. A key
    // with a time already present goes after the earlier one.
    keys.insert(
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& e) { return t < e.time; }),
        k);
}

// ---- Models ----------------------------------------------------------------------------

OglModel::~OglModel() {
    FreeBuffers();
}

void OglModel::FreeBuffers() {
    // The three names are made together in Bind, so array_ stands for all of them.
    if (!array_) return;
    if (const GlFunctions* gl = Gl()) {
        gl->DeleteVertexArrays(1, &array_);
        gl->DeleteBuffers(1, &vertexBuffer_);
        gl->DeleteBuffers(1, &indexBuffer_);
    }
    // The names are zeroed even when no GL functions are there to delete them, so that the next
    // Bind makes new ones.
    array_ = vertexBuffer_ = indexBuffer_ = 0;
}

void OglModel::Clear() {
    nodes_.clear();
    animations_.clear();
    vertices_.clear();
    oneSided_.clear();
    groups_.clear();
    points_.clear();
    // A sphere given through SetBoundingSphere outlives the geometry; one worked out from the
    // vertices does not.
    boundsKnown_ = boundsSet_;
    dirty_ = true;
    FreeBuffers();
}

// Nothing is read here. Resetting failed_ gives a model whose last load failed another try at the
// next Ensure.
void OglModel::Load(const char* name) {
    name_ = name ? name : "";
    Clear();
    loaded_ = failed_ = false;
}

// Goes further than Clear by dropping the given sphere and origin too. The name stays, so a later
// Ensure can load the model again.
void OglModel::Unload() {
    Clear();
    boundsSet_ = boundsKnown_ = false;
    originSet_ = false;
    origin_ = V3{};
    loaded_ = failed_ = false;
}

// Counts as loaded with no geometry, so Ensure does not call the object loader for it.
void OglModel::MakeEmpty() {
    Clear();
    loaded_ = true;
}

bool OglModel::Finish() {
    loaded_ = true;
    return true;
}

// boundsSet_ makes this sphere final: AddVertex no longer marks the bounds unknown and Radius does
// not measure the vertices.
void OglModel::SetBoundingSphere(const Vec3& centre, float radius) {
    centre_ = V3{centre.x, centre.y, centre.z};
    radius_ = radius;
    boundsSet_ = boundsKnown_ = true;
}

GraphModelNode* OglModel::AddNode() {
    // A node's index is its place in nodes_; vertices, tracks and child nodes refer to it by that
    // number, so the list must not be reordered.
    auto* node = new OglNode(static_cast<int>(nodes_.size()));
    nodes_.push_back(Hold<OglNode>(node));
    return node;
}

GraphAnimation* OglModel::AddAnimation() {
    auto* animation = new OglAnimation(static_cast<int>(animations_.size()));
    animations_.push_back(Hold<OglAnimation>(animation));
    return animation;
}

GraphAnimation* OglModel::GetAnimation(int index) {
    // May run the object loader, since the animations come with the geometry.
    Ensure();
    if (index < 0 || index >= static_cast<int>(animations_.size())) return nullptr;
    OglAnimation* a = animations_[static_cast<std::size_t>(index)].get();
    // The caller receives a reference of its own besides the one the model holds.
    a->AddRef();
    return a;
}

GraphTrack* OglModel::AddTrack(GraphModelNode* node, GraphAnimation* animation) {
    if (!animation) return nullptr;
    // A track without a node drives node 0.
    return new OglTrack(static_cast<OglAnimation*>(animation), node ? static_cast<OglNode*>(node)->index : 0);
}

// A material can have two groups, one culled and one seen from both sides. The reference returned
// is good only until another group is added, as groups_ may then move.
MaterialGroup& OglModel::GroupOf(GraphMaterial* material, bool oneSided) {
    auto* m = static_cast<OglMaterial*>(material);
    for (MaterialGroup& g : groups_)
        if (g.material.get() == m && g.oneSided == oneSided) return g;
    MaterialGroup g;
    g.material = Hold<OglMaterial>(m);
    g.oneSided = oneSided;
    groups_.push_back(std::move(g));
    return groups_.back();
}

std::int32_t OglModel::AddVertex(GraphMaterial* material, GraphModelNode* node, const float v[8], int flags) {
    // The highest index handed out is 0xFFFE, so 0xFFFF never names a vertex and AddTriangles
    // drops a triangle that uses it.
    if (vertices_.size() >= 0xFFFF) return 0xFFFF; // beyond 16-bit triangle indexes
    const bool oneSided = (flags & kVertexOneSided) != 0;
    // The group is made before any triangle arrives, so groups stand in the order their vertices
    // came. It may stay without indices, and drawing skips such groups.
    GroupOf(material, oneSided);
    const float nodeIndex = node ? static_cast<float>(static_cast<OglNode*>(node)->index) : 0.0f;
    vertices_.push_back(ModelVertex{v[0], v[1], v[2], v[3], v[4], v[5], 0xFFFFFFFF, v[6], v[7], nodeIndex});
    oneSided_.push_back(oneSided);
    dirty_ = true;
    // A sphere measured earlier no longer covers the new vertex, so Radius must measure again.
    if (!boundsSet_) boundsKnown_ = false;
    return static_cast<std::int32_t>(vertices_.size() - 1);
}

// `count` is in triangles, three indices each. Their vertices must have been added before, since
// triangles with an index out of range are left out.
void OglModel::AddTriangles(GraphMaterial* material, const std::uint16_t* triangles, int count) {
    if (!triangles || count <= 0) return;
    for (int i = 0; i < count; ++i) {
        const std::uint16_t* t = triangles + 3 * i;
        if (t[0] >= vertices_.size() || t[1] >= vertices_.size() || t[2] >= vertices_.size()) continue;
        // A triangle with one corner seen from both sides is seen from both sides.
        MaterialGroup& g = GroupOf(material, oneSided_[t[0]] && oneSided_[t[1]] && oneSided_[t[2]]);
        g.indices.insert(g.indices.end(), t, t + 3);
    }
    dirty_ = true;
}

void OglModel::AddPoint(const float p[3], const float v[3], std::uint32_t value) {
    points_.push_back(Point{V3{p[0], p[1], p[2]}, V3{v[0], v[1], v[2]}, value});
}

void OglModel::EndGeometry() {
    loaded_ = true;
    dirty_ = true;
}

// Loads at most once at a time and reports whether there is geometry to use. A failed load is
// remembered until Load or Unload, so a missing model does not call the loader at each draw.
bool OglModel::Ensure() {
    Touch();
    if (loaded_) return true;
    if (failed_ || loading_ || name_.empty() || !Driver().objectLoader) return false;
    // The loader may call back into methods such as GetAnimation that come here again; the flag
    // makes the inner call return false instead of loading without end.
    loading_ = true;
    GraphModel* self = this;
    GraphDriver* driver = Driver().driver;
    const bool ok = Driver().objectLoader(&self, &driver);
    loading_ = false;
    failed_ = !ok;
    // Success also needs the loader to have called MakeEmpty, Finish or EndGeometry, which set
    // loaded_.
    return ok && loaded_;
}

V3 OglModel::Centre() {
    // Called for its effect: it fills centre_ along with radius_ when the bounds are unknown.
    Radius();
    return centre_;
}

// Half the diagonal of the box around the vertices, in their unposed places. A box from (0,0,0) to
// (2,4,4) gives centre (1,2,2) and radius 3.
float OglModel::Radius() {
    if (boundsKnown_) return radius_;
    V3 low{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
           std::numeric_limits<float>::max()};
    V3 high = Scale(low, -1);
    for (const ModelVertex& v : vertices_) {
        low = V3{std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z)};
        high = V3{std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z)};
    }
    // With no vertices the limits would still hold their huge starting values; this gives a zero
    // sphere at the zero point.
    if (vertices_.empty()) low = high = V3{};
    centre_ = Scale(Add(low, high), 0.5f);
    const V3 half = Sub(high, centre_);
    radius_ = std::sqrt(Dot(half, half));
    boundsKnown_ = true;
    return radius_;
}

void OglModel::Pose(OglAnimation* animation, float phase, std::vector<Mat4>& nodes,
                    const Mat4& toWorld) const {
    // At least one matrix, because vertices added without a node carry index 0 even in a model
    // that has no nodes.
    nodes.assign(std::max<std::size_t>(nodes_.size(), 1), Mat4{});
    if (!animation && !animations_.empty()) animation = animations_.front().get();
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        Mat4 local;
        if (animation && i < animation->tracks.size()) local = Sample(animation->tracks[i], phase);
        const int parent = nodes_[i]->parent;
        // Parents must come before their children, since only matrices already worked out can be
        // used. A parent at or after the node itself is treated as none.
        nodes[i] = parent >= 0 && static_cast<std::size_t>(parent) < i
                       ? nodes[static_cast<std::size_t>(parent)] * local
                       : local;
    }
    // Camera-facing nodes keep their place and take the camera's turn.
    const FrameState& frame = Driver().frame;
    // Runs after all the parent products are done, so children keep the turn their parent had
    // before it was set to the camera or collapsed.
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        const int mode = nodes_[i]->mode;
        Mat4& m = nodes[i];
        // Zeroing the 3 x 3 part draws all the node's vertices to one point, so its triangles have
        // no area and do not show.
        if (mode == 2) {
            for (int c = 0; c < 3; ++c)
                for (int r = 0; r < 3; ++r)
                    m.at(r, c) = 0;
        } else if (mode == 1 || mode == 4) {
            // Mode 1 takes the camera's full turn; mode 4 stays upright on the y axis and turns
            // only about it.
            V3 right = frame.right, down = mode == 1 ? frame.down : V3{0, 1, 0};
            V3 forward = frame.forward;
            if (mode == 4) {
                forward = V3{forward.x, 0, forward.z};
                const float length = std::sqrt(Dot(forward, forward));
                // A camera looking straight up or down has no level direction, so z is used. With
                // down (0,1,0) and forward (0,0,1) the cross product below gives right as (1,0,0).
                forward = length > 1e-6f ? Scale(forward, 1 / length) : V3{0, 0, 1};
                right = Cross(down, forward);
            }
            V3 axes[3] = {right, down, forward};
            // The camera's axes in the instance's own terms, so that the instance's turn does
            // not show the node edge-on.
            for (V3& axis : axes) {
                axis = ModelDirection(toWorld, axis);
                const float length = std::sqrt(Dot(axis, axis));
                // Takes out the instance's scale that ModelDirection leaves in; toWorld applies it
                // again later, and it would otherwise count more than once.
                if (length > 1e-12f) axis = Scale(axis, 1 / length);
            }
            for (int c = 0; c < 3; ++c) {
                m.at(0, c) = axes[c].x;
                m.at(1, c) = axes[c].y;
                m.at(2, c) = axes[c].z;
            }
        }
    }
}

bool OglModel::Bind() {
    const GlFunctions* gl = Gl();
    if (!gl) return false;
    if (dirty_ || !array_) {
        // The names and the vertex layout are made once; later changes only replace the data in
        // the same buffers.
        if (!array_) {
            gl->GenVertexArrays(1, &array_);
            gl->GenBuffers(1, &vertexBuffer_);
            gl->GenBuffers(1, &indexBuffer_);
            gl->BindVertexArray(array_);
            gl->BindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
            gl->BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
            // Offsets follow ModelVertex: position at 0, normal at 12, colour at 24, u and v at
            // 28, node at 36, 40 bytes in all. A change to that struct must be made here too.
            const struct {
                GLuint index;
                GLint size;
                GLenum type;
                GLboolean normalised;
                std::size_t offset;
            } attributes[] = {{0, 3, GL_FLOAT, GL_FALSE, 0},
                              {1, 3, GL_FLOAT, GL_FALSE, 12},
                              {2, 4, GL_UNSIGNED_BYTE, GL_TRUE, 24},
                              {3, 2, GL_FLOAT, GL_FALSE, 28},
                              {4, 1, GL_FLOAT, GL_FALSE, 36}};
            for (const auto& a : attributes) {
                gl->EnableVertexAttribArray(a.index);
                gl->VertexAttribPointer(a.index, a.size, a.type, a.normalised, sizeof(ModelVertex),
                                        reinterpret_cast<void*>(a.offset));
            }
        }
        // The index buffer binding belongs to the vertex array, so this must be bound before the
        // index upload below for the data to reach this model's buffer.
        gl->BindVertexArray(array_);
        DividedMesh mesh = DivideForVertexLight(vertices_, groups_, Posed());
        // Draw ranges refer to the divided indices, while each group's own `indices` stay
        // undivided for collision.
        for (std::size_t i = 0; i < groups_.size(); ++i) {
            groups_[i].drawOffset = mesh.offsets[i];
            groups_[i].drawCount = mesh.counts[i];
        }
        // A posed model's vertices move with its nodes, so no order holds for long.
        orderStride_ = Posed() ? 0 : mesh.indices.size();
        // orderStride_ is taken before this call because the call lengthens the indices; it must
        // remain the size of a single copy.
        if (orderStride_) AppendFacingOrders(mesh.vertices, mesh.offsets, mesh.counts, mesh.indices);
        vertexLit_ = mesh.fine;
        // Unlike the index buffer, this binding is not kept by the vertex array and must be set
        // again for each upload.
        gl->BindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
        gl->BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(ModelVertex)),
                       mesh.vertices.data(), GL_STATIC_DRAW);
        gl->BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * 4),
                       mesh.indices.data(), GL_STATIC_DRAW);
        // The top byte of the colour is its alpha. A model without vertices counts as opaque.
        opaqueVertices_ = std::all_of(vertices_.begin(), vertices_.end(),
                                      [](const ModelVertex& v) { return (v.colour >> 24) == 0xFF; });
        dirty_ = false;
    }
    gl->BindVertexArray(array_);
    return true;
}

std::size_t OglModel::OrderOffset(const V3& forward) const {
    // The 1 skips the model's own order at the front. With 300 indices in a copy, facing 0 starts
    // at 300 and facing 2 at 900.
    return orderStride_ ? orderStride_ * static_cast<std::size_t>(1 + FacingOf(forward)) : 0;
}

// ---- Instances -------------------------------------------------------------------------

GraphModel* OglInstance::GetModel() {
    if (!model_) return nullptr;
    // The caller gets a reference of its own and must release it.
    model_->AddRef();
    return model_.get();
}

void OglInstance::SetTextureOverride(GraphMaterial* const* material) {
    // A null pointer, or a pointer to null, takes the override away.
    override_ = Hold<OglMaterial>(material && *material ? static_cast<OglMaterial*>(*material) : nullptr);
}

void OglInstance::SetScale(float scale) {
    scale_ = scale;
    // Built anew from the stored turn and position, so calls to SetScale and SetTransform can come
    // in either order.
    world_ = FromPlacement(q_, scale_, position_);
}

void OglInstance::SetTransform(const Placement& p) {
    q_[0] = p.qx;
    q_[1] = p.qy;
    q_[2] = p.qz;
    q_[3] = p.qw;
    position_ = V3{p.position.x, p.position.y, p.position.z};
    world_ = FromPlacement(q_, scale_, position_);
}

// Writes the axes straight into world_ as columns, with any scale they hold, and leaves q_ and
// scale_ alone. A later SetScale or SetTransform rebuilds world_ from those and replaces these
// axes.
void OglInstance::SetMatrix(const CameraTransform& t) {
    const Vec3 axes[3] = {t.right, t.down, t.forward};
    for (int c = 0; c < 3; ++c) {
        world_.at(0, c) = axes[c].x;
        world_.at(1, c) = axes[c].y;
        world_.at(2, c) = axes[c].z;
    }
    world_.at(0, 3) = t.position.x;
    world_.at(1, 3) = t.position.y;
    world_.at(2, 3) = t.position.z;
    position_ = V3{t.position.x, t.position.y, t.position.z};
}

// Gives back world_ as it was set, without the origin shift and the floor motion that ModelToWorld
// adds.
void OglInstance::GetMatrix(CameraTransform& t) {
    Vec3* axes[3] = {&t.right, &t.down, &t.forward};
    for (int c = 0; c < 3; ++c)
        *axes[c] = Vec3{world_.at(0, c), world_.at(1, c), world_.at(2, c)};
    t.position = Vec3{world_.at(0, 3), world_.at(1, 3), world_.at(2, 3)};
}

Mat4 OglInstance::ModelToWorld() const {
    // The origin is subtracted before placing, so that point of the model lands on the instance's
    // position and the model turns about it.
    Mat4 m = world_ * Translation(model_ ? Scale(model_->Origin(), -1) : V3{});
    // Moves the instance up and down by 0.02, one cycle every 2 units of HostTime. The position
    // shifts the phase by a full cycle for every 4 units of x + z, so neighbours are out of step.
    if (floor_)
        m.at(1, 3) += 0.02f * std::sin(6.2831855f * (0.5f * static_cast<float>(HostTime()) +
                                                     (position_.x + position_.z) * 0.25f));
    return m;
}

Vec3* OglInstance::GetCenter(Vec3* out) {
    // The plain position is the answer when there is no model or it can't be loaded.
    V3 c = position_;
    if (model_ && model_->Ensure()) c = Transform(ModelToWorld(), model_->Centre());
    *out = Vec3{c.x, c.y, c.z};
    return out;
}

void OglInstance::SetPose(GraphAnimation* animation, float phase) {
    // Holding the animation keeps it alive while posed. With null, Pose falls back to the model's
    // first animation.
    animation_ = Hold<OglAnimation>(static_cast<OglAnimation*>(animation));
    phase_ = phase;
}

template <class F> void OglInstance::ForEachSolidTriangle(F&& f) {
    if (!collidable_ || !model_ || !model_->Ensure()) return;
    std::vector<Mat4> nodes;
    const Mat4 toWorld = ModelToWorld();
    model_->Pose(animation_.get(), phase_, nodes, toWorld);
    const auto& vertices = model_->Vertices();
    const auto world = [&](std::uint16_t i) {
        const ModelVertex& v = vertices[i];
        // The node index is stored as a float, so it is rounded, then clamped to the matrices
        // there are.
        const auto node = static_cast<std::size_t>(
            std::clamp(static_cast<int>(v.node + 0.5f), 0, static_cast<int>(nodes.size()) - 1));
        return Transform(toWorld, Transform(nodes[node], V3{v.x, v.y, v.z}));
    };
    for (MaterialGroup& g : model_->Groups()) {
        // The group's own material decides what is solid; a texture override changes only the
        // look.
        if (!g.material || !g.material->Impassable()) continue;
        for (std::size_t i = 0; i + 2 < g.indices.size(); i += 3)
            f(world(g.indices[i]), world(g.indices[i + 1]), world(g.indices[i + 2]));
    }
}

bool OglInstance::IntersectSegment(SegmentRecord* segment) {
    if (!segment) return false;
    const V3 origin{segment->origin.x, segment->origin.y, segment->origin.z};
    V3 vector{segment->vector.x, segment->vector.y, segment->vector.z};
    // RayTriangle returns at most 1, so 2 stands for no hit yet.
    float nearest = 2;
    ForEachSolidTriangle([&](const V3& a, const V3& b, const V3& c) {
        const float t = RayTriangle(origin, vector, a, b, c);
        if (t >= 0 && t < nearest) nearest = t;
    });
    if (nearest > 1) return false;
    // The segment now ends at the hit: (0,0,10) hit at 0.3 becomes (0,0,3). Testing the same
    // record on further instances then finds only hits no farther away.
    vector = Scale(vector, nearest);
    segment->vector = Vec3{vector.x, vector.y, vector.z};
    return true;
}

bool OglInstance::PushOut(SphereRecord* sphere) {
    if (!sphere || sphere->radius <= 0) return false;
    V3 centre{sphere->centre.x, sphere->centre.y, sphere->centre.z};
    const float r = sphere->radius;
    bool moved = false;
    ForEachSolidTriangle([&](const V3& a, const V3& b, const V3& c) {
        const V3 closest = ClosestOnTriangle(centre, a, b, c);
        const V3 away = Sub(centre, closest);
        const float d = std::sqrt(Dot(away, away));
        // Out of reach, or the centre lies on the triangle itself, which leaves no direction to
        // push in.
        if (d >= r || d < 1e-6f) return;
        // Sets the centre exactly one radius from the closest point: at radius 1 and distance
        // 0.25, `away` is stretched by 4. Later triangles are tested against the centre already
        // moved, so their order affects the result.
        centre = Add(closest, Scale(away, r / d));
        moved = true;
    });
    if (moved) sphere->centre = Vec3{centre.x, centre.y, centre.z};
    return moved;
}

// Draws either the solid or the see-through groups. True also covers a model with no groups of
// that kind; false means there is no open frame, GL or loaded model.
bool OglInstance::DrawGroups(bool blended) {
    DriverState& d = Driver();
    const GlFunctions* gl = Gl();
    if (!gl || !d.frame.open || !model_ || !model_->Ensure()) return false;
    auto& groups = model_->Groups();
    const bool any = std::any_of(groups.begin(), groups.end(), [&](const MaterialGroup& g) {
        return !g.indices.empty() && g.material && !g.material->Hidden() &&
               (override_ ? override_->Blended() : g.material->Blended()) == blended;
    });
    // Bind must precede the reads of OpaqueVertices and VertexLit below, which are settled by the
    // upload.
    if (!any || !model_->Bind()) return true;
    UseWorldProgram();
    WorldValues& w = WorldDraw();
    w.model = ModelToWorld();
    w.opaqueVertices = model_->OpaqueVertices();
    w.vertexLighting = model_->VertexLit();
    // w.nodes points into this vector, so it must live until the last group is drawn.
    std::vector<float> flat;
    if (model_->Posed()) {
        std::vector<Mat4> nodes;
        model_->Pose(animation_.get(), phase_, nodes, w.model);
        // Nodes beyond kMaxNodes are not passed on to the world program.
        nodes.resize(std::min<std::size_t>(nodes.size(), kMaxNodes));
        for (const Mat4& n : nodes)
            flat.insert(flat.end(), n.m.begin(), n.m.end());
        w.nodes = flat.data();
        w.nodeCount = static_cast<int>(nodes.size());
    }
    // The buffers are up to date by now, so this only binds the vertex array again.
    model_->Bind();
    // Solid triangles near to far for the way the camera looks; see-through ones keep the
    // model's own order, which their blending was made for.
    const std::size_t order = blended ? 0 : model_->OrderOffset(ModelDirection(w.model, d.frame.forward));
    // Fronts run clockwise on the screen (the view's y points down); a mirroring transform turns
    // them.
    gl->FrontFace(Mirrored(w.model) ? GL_CCW : GL_CW);
    gl->CullFace(GL_BACK);
    for (const MaterialGroup& g : groups) {
        if (g.indices.empty() || !g.material || g.material->Hidden()) continue;
        // An override replaces the material of all groups, so it also decides which pass they
        // belong to.
        OglMaterial* material = override_ ? override_.get() : g.material.get();
        if (material->Blended() != blended) continue;
        material->BindWorld();
        if (!ApplyWorldDraw()) continue;
        // A picture with holes or blending lets the back of the face across show through it.
        if (g.oneSided && !material->Blended() && w.alphaTest == 0)
            gl->Enable(GL_CULL_FACE);
        else
            gl->Disable(GL_CULL_FACE);
        // The offset is in bytes and each index takes 4: an order starting at 300 and a group at
        // 30 give 1320.
        gl->DrawElements(GL_TRIANGLES, static_cast<GLsizei>(g.drawCount), GL_UNSIGNED_INT,
                         reinterpret_cast<void*>((order + g.drawOffset) * 4));
        d.frame.drawCalls += 1;
        // Counts the model's own triangles, not the larger number drawn after division.
        d.frame.triangles += static_cast<int>(g.indices.size() / 3);
    }
    gl->Disable(GL_CULL_FACE);
    gl->BindVertexArray(0);
    // WorldDraw outlives this call while `flat` does not, so the pointer must not stay behind; a
    // model that isn't posed also relies on finding it null.
    w.nodes = nullptr;
    w.nodeCount = 0;
    return true;
}

namespace {
// The library draws an object at most once a frame, by either pass: one drawn solid gets no
// blended call, so its see-through groups wait here for the end of the world pass.
std::vector<Hold<OglInstance>>& PendingBlended() {
    // Made with new and never deleted, so no destructor releases held instances while the program
    // is shutting down.
    static auto& pending = *new std::vector<Hold<OglInstance>>;
    return pending;
}
} // namespace

bool OglInstance::Draw(float) {
    const bool drawn = DrawGroups(false);
    if (drawn) {
        // Marks the solid pass as done for this frame even when the model had no solid groups;
        // DrawBlended and DrawPendingBlended both check it.
        solidFrame_ = Driver().frame.number;
        ++Driver().frame.instances;
        const auto& groups = model_->Groups();
        if (std::any_of(groups.begin(), groups.end(), [&](const MaterialGroup& g) {
                return !g.indices.empty() && g.material && !g.material->Hidden() &&
                       (override_ ? override_->Blended() : g.material->Blended());
            }))
            PendingBlended().emplace_back(this);
    }
    return drawn;
}

bool OglInstance::DrawBlended() {
    // The solid groups must be down first for the see-through ones to blend over them, so they are
    // drawn here if this frame hasn't done it.
    if (solidFrame_ != Driver().frame.number && !Draw(1.0f)) return false;
    // Draw may have queued this instance; the mark makes DrawPendingBlended pass it over, so it
    // isn't blended twice.
    blendedFrame_ = Driver().frame.number;
    return DrawGroups(true);
}

void OglInstance::DrawPendingBlended() {
    std::vector<Hold<OglInstance>> pending;
    // Empties the shared list before drawing; the local one keeps the instances alive until the
    // end.
    pending.swap(PendingBlended());
    const std::uint32_t frame = Driver().frame.number;
    // Farthest first, so that nearer see-through parts blend over farther ones whatever
    // order the solid draws came in (nearest first).
    const V3 eye = Driver().frame.eye;
    std::vector<std::pair<float, std::size_t>> order;
    order.reserve(pending.size());
    for (std::size_t i = 0; i < pending.size(); ++i) {
        Vec3 centre;
        pending[i]->GetCenter(&centre);
        const V3 d{centre.x - eye.x, centre.y - eye.y, centre.z - eye.z};
        // The squared distance is negated so that an ascending sort puts the farthest first:
        // distances 3 and 5 become -9 and -25, and -25 leads.
        order.emplace_back(-Dot(d, d), i);
    }
    // Instances at equal distance keep the order in which they were queued.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [distance, i] : order) {
        const Hold<OglInstance>& instance = pending[i];
        // Leaves out instances already blended in this frame, including ones queued twice, and any
        // left from a frame other than this one.
        if (instance->blendedFrame_ != frame && instance->solidFrame_ == frame) {
            instance->blendedFrame_ = frame;
            instance->DrawGroups(true);
        }
    }
}

void OglInstance::ForgetPendingBlended() {
    // Drops the queue undrawn and lets go of the instances it held.
    PendingBlended().clear();
}

} // namespace vxv::ogl
