// The objects of GraphOGL and the state of its one driver.
//
// What this driver makes of the values the renderer leaves to its drivers:
// - Blend modes: 0 opaque (pixels with alpha below one half are cut out), 1 alpha
//   blended, 2 additive. Opaque materials are drawn by GraphObjectInstance::Draw,
//   blended ones by DrawBlended, which also draws the opaque ones of an instance that
//   was not drawn solid in the frame (the object preview draws only blended).
// - Factors: A self-illumination (1 ignores the lights), B specular strength, C
//   shininess (exponent 1 + 63 C), D opacity. Colour multiplies the picture.
// - Parameter: the animation rate of a material's frames: above 0 frames per second,
//   looping; below 0 one run in -value seconds, holding the last frame; 0 the
//   picture's own frame time. Slide: texture units per second. Sky (a, b): texture
//   coordinates continue across a room (world mapped) and drift by (a, b) / 1000 per
//   second. Effect A ripples the texture sideways, B pulses the brightness, C heaves
//   the surface up and down (a "flexible" surface; instances with the floor flag
//   heave with it); each takes (amplitude, frequency in cycles per second).
// - Impassable materials are the ones segment tests and push-outs meet; a material
//   named "collision" is never drawn. Faces are drawn from both sides, but for triangles
//   whose vertices all carry kVertexOneSided, whose backs are culled where their picture
//   is solid (no cut-out pixels, no blending). Option A 0
//   keeps the material out of the fog; option B 0 makes it write no depth.
// - View angle: the full horizontal angle in turns. Light sensitivity scales all
//   light (ambient and lamps); self-illumination is not scaled.
// - Node modes: 1 the node faces the camera, 2 the node is hidden (tested only), 4
//   the node turns about the vertical to face the camera. A vertex lies in its node's
//   frame; a pose is each node's key of the animation at the phase (translation
//   interpolated, rotation normalised-linear), composed with its parents'. No
//   animation means the model's first animation. Animation values are lengths in ms.
// - Action state 3: under water (blue-green tint and close fog); 4: a grey view.
// - A material's picture is the texture file of its name, asked for when first drawn;
//   a name with a blank (the library's plain-colour materials) has no picture.
// - The companion surface of a material family is kept (named, 128 x 128, 3-3-2)
//   but not drawn: the family's pictures come by each material's own name.
// - The glow texture is drawn as an additive flare at every enabled light at least
//   half a cell in front of the camera.
// - Portals: PushPortal narrows the sphere tests to the far side of the portal plane.
// - Full screen: no display mode is changed; frames are drawn at the mode's size and
//   stretched over the window. Windowed frames take the window's client size.
// - Frames are drawn offscreen and presented as a 32-bit DIB blit into the view window
//   through the platform layer's GDI, so the same driver runs on a desktop and headless.
#pragma once

#include "view/drivers/graphogl/ogl_core.hpp"
#include "view/engine/graph_driver.hpp"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vxv::ogl {

template <class I> class Counted : public I {
  public:
    void AddRef() override { ++refs_; }
    void Release() override {
        if (--refs_ == 0) delete this;
    }

  protected:
    ~Counted() override = default;

  private:
    int refs_ = 1;
};

// A counted pointer for the driver's own holds.
template <class T> class Hold {
  public:
    Hold() = default;
    explicit Hold(T* p, bool adopt = false) : p_(p) {
        if (p_ && !adopt) p_->AddRef();
    }
    Hold(const Hold& o) : Hold(o.p_) {}
    Hold& operator=(const Hold& o) {
        Hold copy(o);
        std::swap(p_, copy.p_);
        return *this;
    }
    ~Hold() {
        if (p_) p_->Release();
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

  private:
    T* p_ = nullptr;
};

class OglTexture;
class OglMaterial;
class OglCamera;
class OglLight;

// What a frame knows while it is drawn.
struct FrameState {
    bool open = false;
    std::uint32_t number = 0;
    Mat4 viewProj;
    V3 eye;
    V3 right{1, 0, 0}, down{0, 1, 0}, forward{0, 0, 1};
    float ambient[3] = {0, 0, 0};
    float sensitivity = 1;
    float farPlane = 10;
    float fog[2] = {6, 10}; // start, end
    bool preview = false;
    float previewFill[3] = {0, 0, 0}, previewKey[3] = {0, 0, 0};
    int triangles = 0, drawCalls = 0, instances = 0;
};

struct DriverState {
    HWND window = 0;
    GraphViewHost* host = nullptr;
    LoadTextureCallbackFn textureLoader = nullptr;
    LoadFontCallbackFn fontLoader = nullptr;
    LoadObjectCallbackFn objectLoader = nullptr;
    SegmentTestCallbackFn segmentTest = nullptr;
    GraphDriver* driver = nullptr;
    float clear[3] = {0, 0, 0};
    float ambient[3] = {0, 0, 0};
    float detailBias = 0;
    int underwater = 0, grey = 0;
    bool fullScreen = false;
    int modeWidth = 800, modeHeight = 600;
    OglTexture* glow = nullptr;
    OglCamera* camera = nullptr; // the active camera (held)
    std::vector<OglLight*> lights;
    std::map<std::string, OglTexture*> texturesByName; // not held
    std::vector<OglTexture*> allTextures;              // not held
    FrameState frame;
    FrameTarget target;
    // The small target of a warm-up frame, and whether the open frame draws into it.
    FrameTarget warmUpTarget;
    bool warmingUp = false;
    FrameTarget& Target() { return warmingUp ? warmUpTarget : target; }
    std::vector<std::uint8_t> pixels;         // the last frame read for ReadFrame
    std::vector<std::uint32_t> presentPixels; // the last frame presented, as a bottom-up DIB
    // Tests count the fragments the world pass lets through the depth test (an occlusion query
    // from the frame's start to the end of the world pass).
    bool countFragments = false;
    GLuint fragmentQuery = 0;
    bool fragmentQueryOpen = false;
    std::uint64_t countedFragments = 0;
    double frameStart = 0; // steady seconds
    float lastWorkMs = 0;
    float fps = 0;
    double fpsWindowStart = 0;
    int fpsFrames = 0;
};
DriverState& Driver();
double HostTime();
double SteadySeconds();

class OglTexture final : public Counted<GraphTexture> {
  public:
    OglTexture();
    ~OglTexture() override;
    void Load(const char* name) override;
    const char* GetName() override { return name_.c_str(); }
    bool LoadImage(const GraphImage& image) override;
    void Unload() override;
    double LastUseTime() override { return lastUse_; }
    void SetPixelFormat(std::uint32_t code) override { format_ = code; }
    void SetSize(int width, int height) override {
        width_ = width;
        height_ = height;
    }
    std::int32_t* GetSize(std::int32_t size[2]) override;

    // Asks the loader for the pixels when there are none; true when there are.
    bool Ensure();
    GLuint Frame(int index) const;
    int FrameCount() const { return static_cast<int>(frames_.size()); }
    std::uint32_t FrameTime() const { return frameTime_; }
    std::size_t Bytes() const { return frames_.size() * static_cast<std::size_t>(width_ * height_) * 4; }
    // Every pixel of every frame fully opaque.
    bool Opaque() const { return opaque_; }

  private:
    std::string name_;
    std::vector<GLuint> frames_;
    int width_ = 0, height_ = 0;
    std::uint32_t format_ = 0;
    std::uint32_t frameTime_ = 100;
    double lastUse_ = 0;
    bool loading_ = false, failed_ = false, opaque_ = false;
};

// A texture of that name, shared with every material that names it.
OglTexture* TextureNamed(const std::string& name);

class OglMaterial final : public Counted<GraphMaterial> {
  public:
    ~OglMaterial() override;
    void Load(const char* name) override;
    void SetColor(const float rgb[3]) override { std::copy(rgb, rgb + 3, colour_); }
    void SetFactorA(float v) override { emissive_ = v; }
    void SetFactorB(float v) override { specular_ = v; }
    void SetFactorC(float v) override { shininess_ = v; }
    void SetFactorD(float v) override { opacity_ = v; }
    void SetBlend(int mode) override { blend_ = mode; }
    bool SetCompanion(GraphTexture** companion) override;
    int GetFrameCount() override;
    void SetParameter(float value) override { parameter_ = value; }
    void SetSlide(const float uv[2]) override {
        slide_[0] = uv[0];
        slide_[1] = uv[1];
    }
    float* GetSlide(float uv[2]) override {
        uv[0] = slide_[0];
        uv[1] = slide_[1];
        return uv;
    }
    void Restart() override { clock_ = 0; }
    void Advance(float seconds) override { clock_ += seconds; }
    GraphTexture* GetSource() override;
    void SetSky(float a, float b) override {
        sky_[0] = a;
        sky_[1] = b;
    }
    void SetEffectA(float a, float f) override { ripple_[0] = a, ripple_[1] = f; }
    void SetEffectB(float a, float f) override { pulse_[0] = a, pulse_[1] = f; }
    void SetEffectC(float a, float f) override { heave_[0] = a, heave_[1] = f; }
    void SetImpassable(bool on) override { impassable_ = on; }
    void SetOptionA(int v) override { noFog_ = v == 0; }
    void SetOptionB(int v) override { noDepthWrite_ = v == 0; }
    bool QueryFlexible(float, float) override { return heave_[0] != 0; }
    bool QueryLit() override { return emissive_ < 1 && blend_ != 2; }
    bool QueryWorldMapped() override { return sky_[0] > 0 || sky_[1] > 0; }

    bool Blended() const { return blend_ == 1 || blend_ == 2; }
    bool Hidden() const { return hidden_; }
    bool Impassable() const { return impassable_; }
    // Sets the world program's material uniforms and the blend state.
    void BindWorld();
    // Sets the screen program's uniforms and the blend state.
    void BindScreen();
    float Heave(float x, float z) const;

  private:
    GLuint CurrentFrame();
    Hold<OglTexture> source_;
    Hold<OglTexture> companion_;
    float colour_[3] = {1, 1, 1};
    float emissive_ = 0, specular_ = 0, shininess_ = 0, opacity_ = 1;
    int blend_ = 0;
    float parameter_ = 0;
    float slide_[2] = {0, 0};
    float sky_[2] = {0, 0};
    float ripple_[2] = {0, 0}, pulse_[2] = {0, 0}, heave_[2] = {0, 0};
    float clock_ = 0;
    bool impassable_ = false, noFog_ = false, noDepthWrite_ = false, hidden_ = false;
};

// The screen program's state for a draw without a material.
void BindScreenPlain();
// The world values of a draw without a material: untextured, white, unlit terms off.
void BindWorldPlain();
// The world program with the frame's camera, lights, fog and view states.
void UseWorldProgram();

class OglFont final : public Counted<GraphFont> {
  public:
    ~OglFont() override;
    void Load(const char* name) override;
    const char* GetName() override { return name_.c_str(); }
    int GetLineHeight() override;
    int GetCharWidth(unsigned char c) override;
    int GetTextWidth(const char* text) override;
    void DrawText(std::int32_t pen[2], const float rgb[3], const char* text) override;
    void SetGlyphBoxSize(int width, int height) override {
        imageWidth_ = width;
        imageHeight_ = height;
    }
    void SetImage(const GraphImage& image) override;
    void SetGlyphs(int rowHeight, const GlyphBox* boxes, int count) override;

  private:
    void Ensure();
    std::string name_;
    int rowHeight_ = 0;
    std::vector<GlyphBox> glyphs_;
    int imageWidth_ = 0, imageHeight_ = 0;
    GLuint texture_ = 0;
    bool tried_ = false;
};

class OglMeshBuffer final : public Counted<GraphMeshBuffer> {
  public:
    explicit OglMeshBuffer(bool screen) : screen_(screen) {}
    ~OglMeshBuffer() override;
    void SetTexture(GraphMaterial* material) override;
    void SetVertexCount(int count) override;
    void SetTriangleCount(int count) override;
    void* GetVertices() override { return vertices_.data(); }
    std::uint16_t* GetIndices() override { return indices_.data(); }
    bool Draw() override;
    bool Commit() override;

  private:
    bool Valid() const;
    bool screen_;
    int vertexCount_ = 0;
    std::vector<std::uint8_t> vertices_;
    std::vector<std::uint16_t> indices_;
    OglMaterial* material_ = nullptr; // held
};

class OglLight final : public Counted<GraphLight> {
  public:
    OglLight();
    ~OglLight() override;
    void SetPosition(const Vec3& p) override { position = V3{p.x, p.y, p.z}; }
    void SetColor(const float rgb[3]) override { std::copy(rgb, rgb + 3, colour); }
    void SetRange(float r) override { range = r; }
    void SetEnabled(bool on) override { enabled = on; }
    void Update() override {}
    V3 position;
    float colour[3] = {1, 1, 1};
    float range = 6;
    bool enabled = false;
};

class OglCamera final : public Counted<GraphCamera> {
  public:
    void SetName(const char* name) override { name_ = name ? name : ""; }
    void SetTransform(const CameraTransform& t) override { transform_ = t; }
    void GetTransform(CameraTransform& t) override { t = transform_; }
    void SetViewAngle(float turns) override { angle_ = turns; }
    void SetLightSensitivity(float v) override { sensitivity_ = v; }
    void SetClipRange(float nearPlane, float farPlane) override {
        near_ = nearPlane;
        far_ = farPlane;
    }
    void Activate() override;
    void PushPortal(const Vec3& point, const Vec3& normal) override;
    void PopPortal() override;
    bool IsSphereVisible(const Vec3& centre, float radius) override;
    Vec3* ScreenToRay(float nx, float ny, Vec3* out) override;

    // The frame's matrices from this camera at the viewport's size.
    void Prepare(FrameState& frame, int width, int height);
    float Sensitivity() const { return sensitivity_; }
    const CameraTransform& Transform() const { return transform_; }

  private:
    struct Plane {
        V3 n;
        float d = 0; // visible when n . p + d >= -radius
    };
    std::string name_;
    CameraTransform transform_;
    float angle_ = 0.26666668f;
    float sensitivity_ = 1;
    float near_ = 0.045f, far_ = 10;
    float fx_ = 1, fy_ = 1;
    std::vector<Plane> frustum_;
    std::vector<Plane> portals_;
};

} // namespace vxv::ogl
