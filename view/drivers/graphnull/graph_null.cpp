// The recording graph driver: every object keeps its name and count, every call is
// written to the log with its arguments, and calls that break the driver's rules are
// written to the violations. It draws nothing.
#include "view/drivers/graphnull/graph_null.hpp"
#include "view/engine/graph_driver.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace vxv {
namespace {

// The log is made at the first call and never freed, so an object destroyed while the program
// exits can still write to it.
GraphNullLog& Log() {
    static GraphNullLog& log = *new GraphNullLog;
    return log;
}

// Six significant digits without trailing zeros, so 1.0 is logged as 1 and 0.1f as 0.1. Small
// float rounding does not show in the log.
std::string Num(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
}

std::string Rgb(const float* c) {
    return c ? Num(c[0]) + " " + Num(c[1]) + " " + Num(c[2]) : std::string("null");
}

// Quotes set an empty string apart from a null pointer, which is logged as a bare null.
std::string Text(const char* s) {
    return s ? std::string("\"") + s + "\"" : std::string("null");
}

// Each kind has its own counter, raised before use, so Texture1 is followed by Texture2 whatever
// else is made between them. Destroying an object does not give its number back.
std::string NextName(const char* kind) {
    return kind + std::to_string(++Log().names[kind]);
}

// One flag for the whole library. A successful begin opens the frame, PresentFrame and ReadFrame
// close it, and making a driver resets it.
bool g_frameOpen = false;

// The shared base of the recorded objects: it implements the reference count for whichever
// interface it is given, names the object and writes its calls. An object starts with one
// reference, which belongs to whoever asked for it, and deletes itself when the last is released.
// The constructor and destructor keep the log's count of live objects, so a reference that is
// never released shows as a count that stays up.
template <class I> class Recorded : public I {
  public:
    explicit Recorded(const char* kind) : name_(NextName(kind)) { ++Log().liveObjects; }
    ~Recorded() override { --Log().liveObjects; }

    void AddRef() override { ++refs_; }
    void Release() override {
        if (refs_ <= 0) {
            Log().violations.push_back(name_ + ".Release below zero");
            return;
        }
        if (--refs_ == 0) delete this;
    }
    const std::string& Name() const { return name_; }

  protected:
    // The violation is written next to the call and does not replace it, so the list of calls
    // stays complete. Methods call this before changing their own state.
    void Call(const std::string& what) {
        if (refs_ <= 0) Log().violations.push_back(name_ + "." + what + " on a released object");
        Log().calls.push_back(name_ + "." + what);
    }
    // Reports the call but does not stop it; the caller carries on and returns its usual result.
    void NeedsFrame(const char* what) {
        if (!g_frameOpen) Log().violations.push_back(name_ + "." + what + " outside a frame");
    }

  private:
    // The log name, such as Mesh or Font plus a number. Derived classes that also keep a loaded
    // name have a private field of the same spelling, which hides nothing here because this one is
    // private and read through Name().
    std::string name_;
    int refs_ = 1;
};

// Name() belongs to Recorded and not to the driver interfaces, so callers cast to the concrete
// class first. That holds just for objects this driver made; one from another driver must not be
// passed in.
template <class T> std::string NameOf(T* object) {
    return object ? static_cast<const std::string&>(object->Name()) : std::string("null");
}

class NullDriver;
// Set by the driver's constructor and cleared by its destructor. It holds no reference, so it does
// not keep the driver alive.
GraphDriver* g_driver = nullptr;
// The loaders stay null until the program hands them over through the driver, and loading by name
// is skipped while they are null.
LoadTextureCallbackFn g_textureLoader = nullptr;
LoadObjectCallbackFn g_objectLoader = nullptr;
LoadFontCallbackFn g_fontLoader = nullptr;

// Stands in for a texture: it remembers the name it was loaded with and notes image sizes, but
// keeps no pixels.
class NullTexture final : public Recorded<GraphTexture> {
  public:
    NullTexture() : Recorded("Texture") {}
    void Load(const char* name) override {
        Call("Load " + Text(name));
        name_ = name ? name : "";
        // With loadOnName set, the program's loader runs inside Load, so its calls on this texture
        // follow the Load entry in the log.
        if (Log().loadOnName && g_textureLoader) {
            // The loader takes the address of a pointer. It gets a local one, so a change to the
            // slot itself is lost here.
            GraphTexture* self = this;
            g_textureLoader(&self);
        }
    }
    const char* GetName() override { return name_.c_str(); }
    bool LoadImage(const GraphImage& image) override {
        Call("LoadImage " + std::to_string(image.width) + "x" + std::to_string(image.height) + "x" +
             std::to_string(image.frameCount));
        // An image with no area or no frames may come without pixels: 0x0x1 passes with a null
        // pointer, 2x2x1 does not. The result is true either way, so the caller goes on as after a
        // good upload.
        if (image.width < 0 || image.height < 0 || image.frameCount < 0 ||
            (image.width * image.height * image.frameCount > 0 && !image.pixels))
            Log().violations.push_back(Name() + ".LoadImage with a malformed image");
        return true;
    }
    void Unload() override { Call("Unload"); }
    double LastUseTime() override { return lastUse; }
    void SetPixelFormat(std::uint32_t code) override {
        char b[16];
        std::snprintf(b, sizeof b, "0x%X", code);
        Call(std::string("SetPixelFormat ") + b);
    }
    void SetSize(int width, int height) override {
        Call("SetSize " + std::to_string(width) + " " + std::to_string(height));
    }
    // The size comes from the log's setting and not from LoadImage or SetSize, so a caller sees
    // the same size for every texture.
    std::int32_t* GetSize(std::int32_t size[2]) override {
        size[0] = Log().textureSize[0];
        size[1] = Log().textureSize[1];
        return size;
    }
    double lastUse = 0;

  private:
    std::string name_;
};

// Records material settings and owns one source texture, made at the first Load. Its queries
// answer from the log's settings, so the same answer holds for all materials at once.
class NullMaterial final : public Recorded<GraphMaterial> {
  public:
    NullMaterial() : Recorded("Material") {}
    ~NullMaterial() override {
        if (source_) source_->Release();
    }
    void Load(const char* name) override {
        Call("Load " + Text(name));
        // A second Load reuses the texture, so references handed out by GetSource stay on the
        // current source.
        if (!source_) source_ = new NullTexture;
        source_->Load(name);
    }
    void SetColor(const float rgb[3]) override { Call("SetColor " + Rgb(rgb)); }
    void SetFactorA(float v) override { Call("SetFactorA " + Num(v)); }
    void SetFactorB(float v) override { Call("SetFactorB " + Num(v)); }
    void SetFactorC(float v) override { Call("SetFactorC " + Num(v)); }
    void SetFactorD(float v) override { Call("SetFactorD " + Num(v)); }
    void SetBlend(int mode) override { Call("SetBlend " + std::to_string(mode)); }
    // Takes no reference to the companion. The result tells whether a texture was given, so a null
    // slot and a slot holding null both give false.
    bool SetCompanion(GraphTexture** companion) override {
        Call("SetCompanion " +
             (companion && *companion ? NameOf(static_cast<NullTexture*>(*companion)) : std::string("null")));
        return companion && *companion;
    }
    int GetFrameCount() override { return Log().materialFrames; }
    void SetParameter(float value) override { Call("SetParameter " + Num(value)); }
    void SetSlide(const float uv[2]) override { Call("SetSlide " + Num(uv[0]) + " " + Num(uv[1])); }
    float* GetSlide(float uv[2]) override {
        uv[0] = uv[1] = 0;
        return uv;
    }
    void Restart() override { Call("Restart"); }
    void Advance(float seconds) override { Call("Advance " + Num(seconds)); }
    GraphTexture* GetSource() override {
        // The caller gets a reference of its own and must release it. Before the first Load there
        // is no source and the result is null.
        if (source_) source_->AddRef();
        return source_;
    }
    void SetSky(float a, float b) override { Call("SetSky " + Num(a) + " " + Num(b)); }
    void SetEffectA(float a, float f) override { Call("SetEffectA " + Num(a) + " " + Num(f)); }
    void SetEffectB(float a, float f) override { Call("SetEffectB " + Num(a) + " " + Num(f)); }
    void SetEffectC(float a, float f) override { Call("SetEffectC " + Num(a) + " " + Num(f)); }
    // A bool goes through to_string as an integer, so the log reads SetImpassable 1 or
    // SetImpassable 0.
    void SetImpassable(bool on) override { Call("SetImpassable " + std::to_string(on)); }
    void SetOptionA(int v) override { Call("SetOptionA " + std::to_string(v)); }
    void SetOptionB(int v) override { Call("SetOptionB " + std::to_string(v)); }
    bool QueryFlexible(float, float) override { return Log().materialsFlexible; }
    bool QueryLit() override { return Log().materialsLit; }
    bool QueryWorldMapped() override { return Log().materialsWorldMapped; }

  private:
    NullTexture* source_ = nullptr;
};

// A font in which every character has the same width, taken from the log's settings, so text
// layout can be worked out by hand.
class NullFont final : public Recorded<GraphFont> {
  public:
    NullFont() : Recorded("Font") {}
    void Load(const char* name) override {
        Call("Load " + Text(name));
        name_ = name ? name : "";
    }
    const char* GetName() override { return name_.c_str(); }
    int GetLineHeight() override { return Log().lineHeight; }
    int GetCharWidth(unsigned char) override { return Log().charWidth; }
    // Counts bytes up to the terminator: with a charWidth of 8, "abc" gives 24. A null text gives
    // 0.
    int GetTextWidth(const char* text) override {
        int w = 0;
        for (const char* p = text; p && *p; ++p)
            w += Log().charWidth;
        return w;
    }
    void DrawText(std::int32_t pen[2], const float rgb[3], const char* text) override {
        Call("DrawText " + std::to_string(pen[0]) + "," + std::to_string(pen[1]) + " " + Rgb(rgb) + " " +
             Text(text));
        // The pen moves right by the text's width after the old position is logged, so a following
        // DrawText continues where this one ended. The vertical position stays.
        pen[0] += GetTextWidth(text);
    }
    void SetGlyphBoxSize(int width, int height) override {
        Call("SetGlyphBoxSize " + std::to_string(width) + " " + std::to_string(height));
    }
    void SetImage(const GraphImage& image) override {
        Call("SetImage " + std::to_string(image.width) + "x" + std::to_string(image.height));
    }
    // The glyph boxes are neither read nor kept; just the row height and the count reach the log.
    void SetGlyphs(int rowHeight, const GlyphBox*, int count) override {
        Call("SetGlyphs " + std::to_string(rowHeight) + " " + std::to_string(count));
    }

  private:
    std::string name_;
};

// Keeps real vertex and index memory that the caller fills through the returned pointers, then
// writes out what was filled in when the mesh is submitted. The counts must be set first, since
// they size that memory. Screen and world meshes differ in vertex layout, and only screen
// positions are logged.
class NullMeshBuffer final : public Recorded<GraphMeshBuffer> {
  public:
    explicit NullMeshBuffer(bool screen) : Recorded(screen ? "ScreenMesh" : "WorldMesh"), screen_(screen) {}
    ~NullMeshBuffer() override {
        if (material_) material_->Release();
    }
    void SetTexture(GraphMaterial* material) override {
        Call("SetTexture " + NameOf(static_cast<NullMaterial*>(material)));
        // The new reference is taken before the old one is dropped. Setting the same material
        // again could otherwise delete it between the two steps.
        if (material) material->AddRef();
        if (material_) material_->Release();
        material_ = material;
    }
    void SetVertexCount(int count) override {
        Call("SetVertexCount " + std::to_string(count));
        // The buffer is sized in bytes because the vertex type depends on the kind of mesh.
        // Setting the count clears earlier vertices and can move the memory, so pointers from
        // GetVertices must be fetched again.
        vertices_.assign(
            static_cast<std::size_t>(count) * (screen_ ? sizeof(ScreenVertex) : sizeof(WorldVertex)), 0);
        vertexCount_ = count;
    }
    void SetTriangleCount(int count) override {
        Call("SetTriangleCount " + std::to_string(count));
        // Three indices for each triangle, all reset to 0. A pointer from GetIndices must be
        // fetched again after this.
        indices_.assign(static_cast<std::size_t>(count) * 3, 0);
    }
    void* GetVertices() override { return vertices_.data(); }
    std::uint16_t* GetIndices() override { return indices_.data(); }
    bool Draw() override { return Submit("Draw"); }
    bool Commit() override { return Submit("Commit"); }

  private:
    // Shared by Draw and Commit. The entry holds the screen positions, if any, then the indices in
    // brackets: a triangle on three corners ends in [0,1,2].
    bool Submit(const char* what) {
        std::string text = what;
        if (screen_) {
            const auto* v = reinterpret_cast<const ScreenVertex*>(vertices_.data());
            for (int i = 0; i < vertexCount_; ++i)
                text += " (" + Num(v[i].x) + "," + Num(v[i].y) + ")";
        }
        text += " [";
        for (std::size_t i = 0; i < indices_.size(); ++i)
            text += (i ? "," : "") + std::to_string(indices_[i]);
        text += "]";
        Call(text);
        NeedsFrame(what);
        // Runs at submission because the indices are written straight into the buffer and cannot
        // be checked earlier. With 4 vertices the valid indices are 0 through 3, and each index
        // beyond them adds its own violation.
        for (std::uint16_t index : indices_)
            if (index >= vertexCount_) Log().violations.push_back(Name() + " index beyond the vertices");
        return true;
    }
    bool screen_;
    int vertexCount_ = 0;
    std::vector<std::uint8_t> vertices_;
    std::vector<std::uint16_t> indices_;
    GraphMaterial* material_ = nullptr;
};

// A node logs its settings and keeps none of them. The parent is named in the log but not
// referenced, so its lifetime stays with the caller.
class NullNode final : public Recorded<GraphModelNode> {
  public:
    NullNode() : Recorded("Node") {}
    void SetName(const char* name) override { Call("SetName " + Text(name)); }
    void SetMode(int mode) override { Call("SetMode " + std::to_string(mode)); }
    void SetParent(GraphModelNode* parent) override {
        Call("SetParent " + NameOf(static_cast<NullNode*>(parent)));
    }
};

class NullAnimation final : public Recorded<GraphAnimation> {
  public:
    NullAnimation() : Recorded("Animation") {}
    void SetName(const char* name) override { Call("SetName " + Text(name)); }
    void SetValue(std::uint32_t value) override {
        Call("SetValue " + std::to_string(value));
        value_ = value;
    }
    int GetFrameCount() override { return 2; }
    // The value is in milliseconds: 2500 gives 2.5 seconds. A value of 0 gives one second, so a
    // caller that divides by the length does not divide by zero.
    float GetLength() override { return value_ ? static_cast<float>(value_) * 0.001f : 1.0f; }

  private:
    std::uint32_t value_ = 0;
};

class NullTrack final : public Recorded<GraphTrack> {
  public:
    NullTrack() : Recorded("Track") {}
    // The seven numbers are logged in the order given; the object loader sends four of rotation,
    // then three of translation.
    void AddKey(float time, const float k[7]) override {
        Call("AddKey " + Num(time) + " " + Num(k[0]) + " " + Num(k[1]) + " " + Num(k[2]) + " " + Num(k[3]) +
             " " + Num(k[4]) + " " + Num(k[5]) + " " + Num(k[6]));
    }
};

// Records how a model is built and checks the triangles against the vertices added so far. Nodes
// and tracks pass to the caller as they are made, while animations are also kept here for
// GetAnimation. Loading by name can call back into the program's object loader, which then fills
// this same model.
class NullModel final : public Recorded<GraphModel> {
  public:
    NullModel() : Recorded("Model") {}
    ~NullModel() override {
        // Drops the model's own reference from AddAnimation. An animation that a caller still
        // holds lives on.
        for (NullAnimation* a : animations_)
            a->Release();
    }
    void Load(const char* name) override {
        Call("Load " + Text(name));
        name_ = name ? name : "";
        if (Log().loadOnName && g_objectLoader) {
            GraphModel* self = this;
            // A local copy, as the loader takes the driver by the address of a pointer and must
            // not be able to change g_driver through it.
            GraphDriver* driver = g_driver;
            g_objectLoader(&self, &driver);
        }
    }
    const char* GetName() override { return name_.c_str(); }
    void SetDefinition(const void*) override { Call("SetDefinition"); }
    bool UsesDefaultOrigin() override { return true; }
    void Unload() override { Call("Unload"); }
    void MakeEmpty() override { Call("MakeEmpty"); }
    bool Finish() override {
        Call("Finish");
        return true;
    }
    double LastUseTime() override { return lastUse; }
    void SetValue(std::uint32_t v) override { Call("SetValue " + std::to_string(v)); }
    void SetVector(const float v[3]) override { Call("SetVector " + Rgb(v)); }
    void SetOrigin(float x, float y, float z) override {
        Call("SetOrigin " + Num(x) + " " + Num(y) + " " + Num(z));
    }
    void SetBoundingSphere(const Vec3& c, float r) override {
        Call("SetBoundingSphere " + Num(c.x) + " " + Num(c.y) + " " + Num(c.z) + " " + Num(r));
    }
    GraphModelNode* AddNode() override {
        Call("AddNode");
        // The model keeps no reference, so the node goes away when the caller releases it.
        return new NullNode;
    }
    GraphAnimation* AddAnimation() override {
        Call("AddAnimation");
        auto* a = new NullAnimation;
        // Two references: the one from construction stays with the list and this one goes to the
        // caller. Without it, the caller's Release would delete an animation the list still points
        // to.
        a->AddRef();
        animations_.push_back(a);
        return a;
    }
    GraphAnimation* GetAnimation(int index) override {
        // An index out of range, negative ones included, gives null. A valid one gives a new
        // reference that the caller must release.
        if (index < 0 || index >= static_cast<int>(animations_.size())) return nullptr;
        animations_[static_cast<std::size_t>(index)]->AddRef();
        return animations_[static_cast<std::size_t>(index)];
    }
    // The node and animation are accepted but not logged, and null is allowed for both. The track
    // belongs to the caller alone.
    GraphTrack* AddTrack(GraphModelNode*, GraphAnimation*) override {
        Call("AddTrack");
        return new NullTrack;
    }
    std::int32_t AddVertex(GraphMaterial*, GraphModelNode*, const float v[8], int flags) override {
        Call("AddVertex " + Num(v[0]) + " " + Num(v[1]) + " " + Num(v[2]));
        // The call entry shows the position alone; all eight numbers go to the log's vertex list,
        // with the flags at the same place in their own list.
        std::array<float, 8> data;
        std::copy(v, v + 8, data.begin());
        Log().vertices.push_back(data);
        Log().vertexFlags.push_back(flags);
        // Vertices are numbered from 0 in the order they are added, and equal ones are not merged.
        // The caller must use this number in its triangles.
        return vertices_++;
    }
    void AddTriangles(GraphMaterial*, const std::uint16_t* t, int count) override {
        Call("AddTriangles " + std::to_string(count));
        // The count is in triangles, so 2 means six indices are read. Vertices have to be added
        // before the triangles that use them, or the index is reported.
        for (int i = 0; i < count * 3; ++i)
            if (t[i] >= vertices_) Log().violations.push_back(Name() + " triangle beyond the vertices");
    }
    void AddPoint(const float p[3], const float v[3], std::uint32_t value) override {
        Call("AddPoint " + Rgb(p) + " " + Rgb(v) + " " + std::to_string(value));
    }
    void EndGeometry() override { Call("EndGeometry"); }
    double lastUse = 0;

  private:
    std::string name_;
    std::vector<NullAnimation*> animations_;
    std::int32_t vertices_ = 0;
};

// A placed model that holds a reference to its model for its whole life. It keeps a matrix for the
// getters, while collision answers come from the log's settings and not from geometry.
class NullInstance final : public Recorded<GraphObjectInstance> {
  public:
    explicit NullInstance(GraphModel* model) : Recorded("Instance"), model_(model) {
        if (model_) model_->AddRef();
    }
    ~NullInstance() override {
        if (model_) model_->Release();
    }
    GraphModel* GetModel() override {
        // The reference is for the caller. An instance made with a null model returns null.
        if (model_) model_->AddRef();
        return model_;
    }
    void SetTextureOverride(GraphMaterial* const* m) override {
        Call("SetTextureOverride " +
             (m && *m ? NameOf(static_cast<NullMaterial*>(*m)) : std::string("null")));
    }
    void SetFloorFlag(bool on) override { Call("SetFloorFlag " + std::to_string(on)); }
    void SetScale(float s) override { Call("SetScale " + Num(s)); }
    void SetTransform(const Placement& p) override {
        Call("SetTransform " + Num(p.qx) + " " + Num(p.qy) + " " + Num(p.qz) + " " + Num(p.qw) + " " +
             Num(p.position.x) + " " + Num(p.position.y) + " " + Num(p.position.z));
        // Just the position is carried over. The rotation appears in the log, but the axes
        // GetMatrix returns are still those from the last SetMatrix.
        matrix_.position = p.position;
    }
    void SetMatrix(const CameraTransform& m) override {
        Call("SetMatrix");
        matrix_ = m;
    }
    void GetMatrix(CameraTransform& m) override { m = matrix_; }
    // The centre is taken to be the position, with no regard to the model's shape or scale.
    Vec3* GetCenter(Vec3* out) override {
        *out = matrix_.position;
        return out;
    }
    void SetCollidable(bool on) override { Call("SetCollidable " + std::to_string(on)); }
    bool PushOut(SphereRecord* sphere) override {
        Call("PushOut");
        if (!Log().instancesPushOut) return false;
        // A small fixed push along x, enough for the caller to see that the sphere has moved.
        sphere->centre.x += 0.01f;
        return true;
    }
    bool IntersectSegment(SegmentRecord* segment) override {
        Call("IntersectSegment");
        const float f = Log().instancesHitFraction;
        if (f < 0) return false;
        // A negative fraction means a miss and leaves the segment alone. Otherwise the segment is
        // cut to the hit: at 0.5, the vector (4, 0, 2) becomes (2, 0, 1). A fraction of 0 is a hit
        // at the start.
        segment->vector = Vec3{segment->vector.x * f, segment->vector.y * f, segment->vector.z * f};
        return true;
    }
    void SetPose(GraphAnimation*, float phase) override { Call("SetPose " + Num(phase)); }
    bool Draw(float visibility) override {
        Call("Draw " + Num(visibility));
        NeedsFrame("Draw");
        return true;
    }
    bool DrawBlended() override {
        Call("DrawBlended");
        NeedsFrame("DrawBlended");
        return true;
    }

  private:
    GraphModel* model_;
    CameraTransform matrix_;
};

class NullLight final : public Recorded<GraphLight> {
  public:
    NullLight() : Recorded("Light") {}
    void SetPosition(const Vec3& p) override {
        Call("SetPosition " + Num(p.x) + " " + Num(p.y) + " " + Num(p.z));
    }
    void SetColor(const float rgb[3]) override { Call("SetColor " + Rgb(rgb)); }
    void SetRange(float r) override { Call("SetRange " + Num(r)); }
    void SetEnabled(bool on) override { Call("SetEnabled " + std::to_string(on)); }
    void Update() override { Call("Update"); }
};

// Keeps its transform, view angle and clip range, and answers visibility from them by testing
// spheres against planes. Portals add further planes as a stack, so each PushPortal needs its own
// PopPortal. The driver reads the transform directly for the viewer's position and direction.
class NullCamera final : public Recorded<GraphCamera> {
  public:
    NullCamera() : Recorded("Camera") {}
    void SetName(const char* name) override { Call("SetName " + Text(name)); }
    void SetTransform(const CameraTransform& t) override {
        Call("SetTransform " + Num(t.position.x) + " " + Num(t.position.y) + " " + Num(t.position.z));
        transform_ = t;
    }
    void GetTransform(CameraTransform& t) override { t = transform_; }
    void SetViewAngle(float turns) override {
        Call("SetViewAngle " + Num(turns));
        angle_ = turns;
    }
    void SetLightSensitivity(float v) override { Call("SetLightSensitivity " + Num(v)); }
    void SetClipRange(float n, float f) override {
        Call("SetClipRange " + Num(n) + " " + Num(f));
        near_ = n;
        far_ = f;
    }
    void Activate() override;
    void PushPortal(const Vec3& point, const Vec3& normal) override {
        Call("PushPortal");
        // The plane goes through the point, and the side the normal points to stays visible. The
        // normal should have unit length, as distances to the plane are compared with a radius.
        portals_.push_back(Plane{normal, -Dot(normal, point)});
    }
    void PopPortal() override {
        Call("PopPortal");
        // Popping an empty vector is undefined, so the unmatched call is reported and nothing is
        // removed.
        if (portals_.empty())
            Log().violations.push_back(Name() + ".PopPortal without a portal");
        else
            portals_.pop_back();
    }
    // With culling switched off in the log, everything is visible. Otherwise a sphere is rejected
    // when it lies wholly behind one plane; touching a plane counts as visible. A sphere outside a
    // corner of the view can pass, since no single plane rejects it.
    bool IsSphereVisible(const Vec3& centre, float radius) override {
        if (!Log().camerasCull) return true;
        for (const Plane& p : ViewPlanes())
            if (Dot(p.n, centre) + p.d < -radius) return false;
        for (const Plane& p : portals_)
            if (Dot(p.n, centre) + p.d < -radius) return false;
        return true;
    }
    Vec3* ScreenToRay(float nx, float ny, Vec3* out) override {
        Call("ScreenToRay " + Num(nx) + " " + Num(ny));
        *out = Vec3{nx, ny, 1};
        return out;
    }
    CameraTransform transform_;

  private:
    // Points with Dot(n, point) + d at or above 0 are on the inner side. With a unit n, that sum
    // is the distance from the plane.
    struct Plane {
        Vec3 n;
        float d;
    };
    static float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The four sides through the eye, then the near and far planes, facing inward.
    std::vector<Plane> ViewPlanes() const {
        const CameraTransform& t = transform_;
        // The angle is the full width of the view in turns, so half of it in radians is angle
        // times pi. The default 0.25 is 90 degrees, whose half has a tangent of 1, which makes
        // this 1.
        const float across = 1.0f / std::tan(angle_ * 3.1415927f);
        const float w = static_cast<float>(Log().viewport[0]), h = static_cast<float>(Log().viewport[1]);
        // Scaled by the aspect ratio to narrow the vertical view: at 640 by 480, an across of 1
        // gives about 1.333. A viewport without height counts as square.
        const float down = across * (h > 0 ? w / h : 1.0f);
        std::vector<Plane> planes;
        // Builds an inward normal from amounts along the camera's right, down and forward axes.
        // The offset shifts the plane away from the eye.
        const auto add = [&](float r, float d, float f, float offset) {
            Vec3 n{t.right.x * r + t.down.x * d + t.forward.x * f,
                   t.right.y * r + t.down.y * d + t.forward.y * f,
                   t.right.z * r + t.down.z * d + t.forward.z * f};
            const float length = std::sqrt(Dot(n, n));
            n = Vec3{n.x / length, n.y / length, n.z / length};
            // The offset is divided by the same length as the normal, which keeps the plane where
            // it was. With the eye at the origin looking along z and a near distance of 0.05, the
            // near plane gets d = -0.05, so a point at z = 1 lies 0.95 inside.
            planes.push_back(Plane{n, -Dot(n, t.position) + offset / length});
        };
        add(across, 0, 1, 0);
        add(-across, 0, 1, 0);
        add(0, down, 1, 0);
        add(0, -down, 1, 0);
        add(0, 0, 1, -near_);
        add(0, 0, -1, far_);
        return planes;
    }
    std::vector<Plane> portals_;
    float angle_ = 0.25f, near_ = 0.05f, far_ = 100.0f;
};

// Makes the recorded objects, holds the current camera and follows the frame from begin to present
// or read. Its answers about the viewport, acceleration and frame start come from the log, so they
// can be changed while it runs. The loaders it is given go into the shared pointers that textures
// and models call.
class NullDriver final : public Recorded<GraphDriver> {
  public:
    NullDriver() : Recorded("Driver") { g_driver = this; }
    ~NullDriver() override {
        // Releases the reference Activate took. The camera lives on if the program still holds it.
        if (camera_) camera_->Release();
        if (g_driver == this) g_driver = nullptr;
        g_textureLoader = nullptr;
        g_objectLoader = nullptr;
        g_fontLoader = nullptr;
    }
    void AttachView(GraphViewHost* view) override { Call(view ? "AttachView" : "AttachView null"); }
    GraphTexture* CreateTexture() override {
        Call("CreateTexture");
        // The caller gets the object's first reference, here and in the other Create calls; the
        // driver keeps no list of what it made.
        return new NullTexture;
    }
    GraphMaterial* CreateMaterial() override {
        Call("CreateMaterial");
        return new NullMaterial;
    }
    GraphFont* CreateFont() override {
        Call("CreateFont");
        return new NullFont;
    }
    GraphMeshBuffer* CreateScreenMeshBuffer() override {
        Call("CreateScreenMeshBuffer");
        return new NullMeshBuffer(true);
    }
    GraphMeshBuffer* CreateWorldMeshBuffer() override {
        Call("CreateWorldMeshBuffer");
        return new NullMeshBuffer(false);
    }
    GraphModel* CreateModel() override {
        Call("CreateModel");
        return new NullModel;
    }
    GraphObjectInstance* CreateObjectInstance(GraphModel* model) override {
        Call("CreateObjectInstance");
        // The instance takes its own reference to the model, so the caller may release its one
        // afterwards.
        return new NullInstance(model);
    }
    GraphLight* CreateLight() override {
        Call("CreateLight");
        return new NullLight;
    }
    GraphCamera* CreateCamera() override {
        Call("CreateCamera");
        return new NullCamera;
    }
    HWND GetWindow() override { return 0; }
    void SetClearColor(float r, float g, float b) override {
        Call("SetClearColor " + Num(r) + " " + Num(g) + " " + Num(b));
    }
    void SetAmbientLight(float r, float g, float b) override {
        Call("SetAmbientLight " + Num(r) + " " + Num(g) + " " + Num(b));
    }
    void SetGlowTexture(GraphTexture* t) override {
        Call("SetGlowTexture " + NameOf(static_cast<NullTexture*>(t)));
    }
    void SetActionState3(int on) override { Call("SetActionState3 " + std::to_string(on)); }
    void SetActionState4(int on) override { Call("SetActionState4 " + std::to_string(on)); }
    void SetTextureLoader(LoadTextureCallbackFn c) override {
        Call("SetTextureLoader");
        g_textureLoader = c;
    }
    void SetFontLoader(LoadFontCallbackFn c) override {
        Call("SetFontLoader");
        g_fontLoader = c;
    }
    void SetObjectLoader(LoadObjectCallbackFn c) override {
        Call("SetObjectLoader");
        g_objectLoader = c;
    }
    void SetSegmentTest(SegmentTestCallbackFn) override { Call("SetSegmentTest"); }
    void SetDetailBias(float bias) override { Call("SetDetailBias " + Num(bias)); }
    bool SetFullScreenMode(int w, int h, int bpp, int flags) override {
        Call("SetFullScreenMode " + std::to_string(w) + " " + std::to_string(h) + " " + std::to_string(bpp) +
             " " + std::to_string(flags));
        return true;
    }
    bool SetWindowedMode() override {
        Call("SetWindowedMode");
        return true;
    }
    bool BeginFrame() override {
        Call("BeginFrame");
        if (g_frameOpen) Log().violations.push_back("Driver.BeginFrame inside a frame");
        // A begin that fails leaves no frame open, so drawing after it is reported as outside a
        // frame.
        g_frameOpen = Log().beginFrameResult;
        return Log().beginFrameResult;
    }
    bool BeginWarmUpFrame() override {
        Call("BeginWarmUpFrame");
        if (g_frameOpen) Log().violations.push_back("Driver.BeginWarmUpFrame inside a frame");
        // Opens the same kind of frame as BeginFrame, so it too has to be closed by PresentFrame
        // or ReadFrame.
        g_frameOpen = Log().beginFrameResult;
        return Log().beginFrameResult;
    }
    void EndWorldPass() override {
        Call("EndWorldPass");
        NeedsFrame("EndWorldPass");
    }
    void EndScene() override {
        Call("EndScene");
        NeedsFrame("EndScene");
    }
    bool PresentFrame() override {
        Call("PresentFrame");
        NeedsFrame("PresentFrame");
        // Cleared after the check above, so a second PresentFrame without a new begin is reported.
        g_frameOpen = false;
        return true;
    }
    bool ReadFrame(GraphFrame& frame, int flags) override {
        Call("ReadFrame " + std::to_string(flags));
        NeedsFrame("ReadFrame");
        // Reading the frame closes it as presenting does; a PresentFrame after it is reported.
        g_frameOpen = false;
        // Four bytes a pixel, all the same value. The memory belongs to the driver, so the pointer
        // in the frame is good until the next ReadFrame or the driver's end, and the caller must
        // not free it.
        pixels_.assign(static_cast<std::size_t>(Log().viewport[0] * Log().viewport[1]) * 4, 0x80);
        frame.width = Log().viewport[0];
        frame.height = Log().viewport[1];
        frame.pixels = pixels_.data();
        return true;
    }
    GraphCamera* GetCurrentCamera() override {
        // The caller must release what it gets; null means no camera has been activated.
        if (camera_) camera_->AddRef();
        return camera_;
    }
    Vec3* GetViewerPosition(Vec3* out) override {
        *out = camera_ ? camera_->transform_.position : Vec3{};
        return out;
    }
    Vec3* GetViewerDirection(Vec3* out) override {
        *out = camera_ ? camera_->transform_.forward : Vec3{0, 0, 1};
        return out;
    }
    // The figures are fixed and all different, so a caller that mixes up two of these getters
    // shows it.
    float GetStatFloat1() override { return 1.5f; }
    float GetStatFloat2() override { return 2.5f; }
    int GetStatInt1() override { return 11; }
    int GetStatInt2() override { return 12; }
    int GetStatInt3() override { return 13; }
    int GetStatInt4() override { return 14; }
    int GetStatInt5() override { return 15; }
    // API, driver, device name, details, version. The device name is longer than the 63
    // characters a caller's record keeps.
    const char* GetInfoText1() override { return "Recording"; }
    const char* GetInfoText2() override { return "GraphNull"; }
    const char* GetInfoText3() override {
        return "A renderer name far longer than sixty-three characters, to test the cut";
    }
    const char* GetInfoText4() override { return "none"; }
    const char* GetInfoText5() override { return "1.0"; }
    bool IsAccelerated() override { return Log().accelerated; }
    void GetViewportSize(std::int32_t size[2]) override {
        size[0] = Log().viewport[0];
        size[1] = Log().viewport[1];
    }
    void SetPreviewLights(const float fill[3], const float key[3]) override {
        Call("SetPreviewLights " + Rgb(fill) + " / " + Rgb(key));
    }
    void Activate(NullCamera* camera) {
        // The reference is taken first, so that activating the current camera again cannot delete
        // it in the release that follows.
        camera->AddRef();
        if (camera_) camera_->Release();
        camera_ = camera;
    }

  private:
    NullCamera* camera_ = nullptr;
    std::vector<std::uint8_t> pixels_;
};

// Defined down here because the cast and the call need NullDriver's full definition, and
// NullDriver in turn uses the camera's members. Without a driver the call is still logged.
void NullCamera::Activate() {
    Call("Activate");
    if (g_driver) static_cast<NullDriver*>(g_driver)->Activate(this);
}

} // namespace
} // namespace vxv

using namespace vxv;

extern "C" {

// Gives a program that loads this library the same log the driver writes to. It is shared and not
// copied, so settings changed through it take effect at the next call that reads them.
[[gnu::visibility("default")]] GraphNullLog* GraphNullGetLog() {
    return &Log();
}

[[gnu::visibility("default")]] int GraphValidate() {
    // Presence is what counts: a variable set to an empty text also gives 1.
    return std::getenv("VEXMOR_GRAPH_NULL") != nullptr;
}

[[gnu::visibility("default")]] const char* GraphGetRenderingAPIName() {
    return "None";
}

[[gnu::visibility("default")]] const char* GraphGetGraphDriverName() {
    return "Recording graph driver";
}

[[gnu::visibility("default")]] int MakeGraphDriver(HWND window, GraphDriver** out) {
    if (!out) return 0;
    *out = nullptr;
    // Logged before the failure test, so refused attempts appear in the log too. A null out
    // returns earlier and leaves no entry.
    Log().calls.push_back("MakeGraphDriver " + std::to_string(window));
    // A frame left open by an earlier driver would otherwise make this one's first BeginFrame a
    // violation.
    g_frameOpen = false;
    // The out pointer is already null by now, so a caller sees no stale driver after a failure.
    if (Log().makeFails) return 0;
    *out = new NullDriver;
    return 1;
}

} // extern "C"
