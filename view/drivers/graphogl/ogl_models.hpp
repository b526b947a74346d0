// Models of GraphOGL: nodes with keyed animations, vertices grouped by material,
// points; and the instances that place, pose, draw and test them.
#pragma once

#include "view/drivers/graphogl/ogl_objects.hpp"

namespace vxv::ogl {

class OglModel;

class OglNode final : public Counted<GraphModelNode> {
  public:
    explicit OglNode(int position) : index(position) {}
    void SetName(const char* n) override { name = n ? n : ""; }
    void SetMode(int m) override { mode = m; }
    void SetParent(GraphModelNode* p) override { parent = p ? static_cast<OglNode*>(p)->index : -1; }
    int index;
    int parent = -1;
    int mode = 0;
    std::string name;
};

struct Key {
    float time = 0;
    float rotation[4] = {0, 0, 0, 1};
    V3 translation;
};

class OglAnimation final : public Counted<GraphAnimation> {
  public:
    explicit OglAnimation(int position) : index(position) {}
    void SetName(const char* n) override { name = n ? n : ""; }
    void SetValue(std::uint32_t v) override { value = v; }
    int GetFrameCount() override;
    float GetLength() override { return value ? static_cast<float>(value) * 0.001f : 1.0f; }
    int index;
    std::uint32_t value = 0;
    std::string name;
    std::vector<std::vector<Key>> tracks; // by node index
};

class OglTrack final : public Counted<GraphTrack> {
  public:
    OglTrack(OglAnimation* animation, int node) : animation_(animation), node_(node) {}
    void AddKey(float time, const float key[7]) override;

  private:
    Hold<OglAnimation> animation_;
    int node_;
};

struct ModelVertex {
    float x, y, z, nx, ny, nz;
    std::uint32_t colour;
    float u, v;
    float node;
};
static_assert(sizeof(ModelVertex) == 40);

struct MaterialGroup {
    Hold<OglMaterial> material;
    std::vector<std::uint16_t> indices;
    // Triangles seen from their front only: drawn with the backs culled.
    bool oneSided = false;
    // The group's triangles as drawn: where they start in the model's index buffer and how many
    // indices, after the driver's division.
    std::size_t drawOffset = 0, drawCount = 0;
};

class OglModel final : public Counted<GraphModel> {
  public:
    ~OglModel() override;
    void Load(const char* name) override;
    const char* GetName() override { return name_.c_str(); }
    void SetDefinition(const void* d) override { definition_ = d; }
    bool UsesDefaultOrigin() override { return !originSet_; }
    void Unload() override;
    void MakeEmpty() override;
    bool Finish() override;
    double LastUseTime() override { return lastUse_; }
    void SetValue(std::uint32_t v) override { value_ = v; }
    void SetVector(const float v[3]) override { vector_ = V3{v[0], v[1], v[2]}; }
    void SetOrigin(float x, float y, float z) override {
        origin_ = V3{x, y, z};
        originSet_ = true;
    }
    void SetBoundingSphere(const Vec3& centre, float radius) override;
    GraphModelNode* AddNode() override;
    GraphAnimation* AddAnimation() override;
    GraphAnimation* GetAnimation(int index) override;
    GraphTrack* AddTrack(GraphModelNode* node, GraphAnimation* animation) override;
    std::int32_t AddVertex(GraphMaterial* material, GraphModelNode* node, const float vertex[8],
                           int flags) override;
    void AddTriangles(GraphMaterial* material, const std::uint16_t* triangles, int count) override;
    void AddPoint(const float position[3], const float vector[3], std::uint32_t value) override;
    void EndGeometry() override;

    // Fills the model through the object loader when it has no geometry yet.
    bool Ensure();
    // Node matrices of a pose (null animation: the first one). `toWorld` is the placing of the
    // instance posed: camera-facing nodes undo its turn so that they face the camera whatever
    // way the instance itself faces.
    void Pose(OglAnimation* animation, float phase, std::vector<Mat4>& nodes, const Mat4& toWorld) const;
    V3 Origin() const { return origin_; }
    V3 Centre();
    float Radius();
    const std::vector<ModelVertex>& Vertices() const { return vertices_; }
    std::vector<MaterialGroup>& Groups() { return groups_; }
    const std::vector<Hold<OglNode>>& Nodes() const { return nodes_; }
    bool Posed() const { return nodes_.size() > 1 || !animations_.empty(); }
    // Binds the model's buffers, uploading them when they changed.
    bool Bind();
    void Touch() { lastUse_ = HostTime(); }
    // Every vertex colour fully opaque (known once the buffers are bound).
    bool OpaqueVertices() const { return opaqueVertices_; }
    // Divided finely enough to be lit at its vertices (known once the buffers are bound).
    bool VertexLit() const { return vertexLit_; }
    // Where the groups' triangles start in the index buffer for a camera looking along
    // `forward` (model terms): the order of that facing for a still model, else the model's own.
    std::size_t OrderOffset(const V3& forward) const;

  private:
    void Clear();
    void FreeBuffers();
    MaterialGroup& GroupOf(GraphMaterial* material, bool oneSided);
    std::string name_;
    const void* definition_ = nullptr;
    V3 origin_;
    bool originSet_ = false;
    std::uint32_t value_ = 0;
    V3 vector_;
    bool boundsSet_ = false, boundsKnown_ = false;
    V3 centre_;
    float radius_ = 0;
    std::vector<Hold<OglNode>> nodes_;
    std::vector<Hold<OglAnimation>> animations_;
    std::vector<ModelVertex> vertices_;
    std::vector<bool> oneSided_; // by vertex
    std::vector<MaterialGroup> groups_;
    struct Point {
        V3 position, vector;
        std::uint32_t value;
    };
    std::vector<Point> points_;
    bool loaded_ = false, loading_ = false, failed_ = false, dirty_ = true, opaqueVertices_ = false,
         vertexLit_ = false;
    double lastUse_ = 0;
    // Indices in one copy of the triangles; the facing orders follow the model's own order.
    // 0 when there is only the model's own order.
    std::size_t orderStride_ = 0;
    GLuint array_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0;
};

class OglInstance final : public Counted<GraphObjectInstance> {
  public:
    explicit OglInstance(OglModel* model) : model_(model) {}
    GraphModel* GetModel() override;
    void SetTextureOverride(GraphMaterial* const* material) override;
    void SetFloorFlag(bool on) override { floor_ = on; }
    void SetScale(float scale) override;
    void SetTransform(const Placement& p) override;
    void SetMatrix(const CameraTransform& m) override;
    void GetMatrix(CameraTransform& m) override;
    Vec3* GetCenter(Vec3* out) override;
    void SetCollidable(bool on) override { collidable_ = on; }
    bool PushOut(SphereRecord* sphere) override;
    bool IntersectSegment(SegmentRecord* segment) override;
    void SetPose(GraphAnimation* animation, float phase) override;
    bool Draw(float visibility) override;
    bool DrawBlended() override;
    // The see-through groups of instances the solid pass drew and no blended call reached.
    static void DrawPendingBlended();
    static void ForgetPendingBlended();

  private:
    Mat4 ModelToWorld() const;
    bool DrawGroups(bool blended);
    // Every impassable triangle in world terms, posed.
    template <class F> void ForEachSolidTriangle(F&& f);
    Hold<OglModel> model_;
    Hold<OglMaterial> override_;
    Hold<OglAnimation> animation_;
    float phase_ = 0;
    float q_[4] = {0, 0, 0, 1};
    V3 position_;
    float scale_ = 1;
    Mat4 world_;
    bool floor_ = false, collidable_ = true;
    std::uint32_t solidFrame_ = 0xFFFFFFFF;
    std::uint32_t blendedFrame_ = 0xFFFFFFFF;
};

} // namespace vxv::ogl
