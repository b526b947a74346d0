// The object model of a graph driver: the library that does all 3D drawing for the
// renderer, loaded at run time by name (libGraphOGL.so by default). The driver exports
// four C functions (below); every object it hands out is reference counted, starts
// with one reference for its taker, and is dropped with Release.
//
// Conventions shared by the library and every driver:
// - World space: one unit per maze cell, x and z horizontal, y the level, growing
//   downward. A camera's rows are right, down ("up" in the library's names: the +y
//   row of an unturned camera, which points at the floor) and forward; a point's
//   camera coordinates are its dot products with the rows, and the image shows +x
//   to the right and +y downward.
// - Angles of transforms are quaternions (x, y, z, w); view angles are in turns.
// - Colours are three floats (red, green, blue; 1.0 full, larger allowed); mesh
//   vertex colours are 32 bits with alpha in the top byte, then red, green, blue.
// - Pictures reach the driver as GraphImage frames of 32-bit pixels, bytes red, green,
//   blue, alpha (pixel format code 0x1220); the library converts every other layout.
// - Times are the library's game time in seconds (GraphViewHost::GameTime).
#pragma once

#include "platform/winapi/win_types.hpp"
#include "view/engine/view_types.hpp"

#include <cstdint>

namespace vxv {

class GraphDriver;
class GraphTexture;
class GraphMaterial;
class GraphFont;
class GraphMeshBuffer;
class GraphModel;
class GraphModelNode;
class GraphAnimation;
class GraphTrack;
class GraphObjectInstance;
class GraphLight;
class GraphCamera;

// Pixel format code of GraphImage pixels: bytes red, green, blue, alpha.
inline constexpr std::uint32_t kGraphImageFormat = 0x1220;

// One picture with one or more frames of the same size, rows top-down and tightly
// packed (width * 4 bytes). The frames follow each other in `pixels`.
struct GraphImage {
    int width = 0;
    int height = 0;
    int frameCount = 0;
    std::uint32_t frameTime = 100; // milliseconds per frame at the default rate
    const std::uint8_t* pixels = nullptr;
};

// A frame read back from the driver: the driver fills every field; the pixels stay
// valid until the next ReadFrame or the driver's release.
struct GraphFrame {
    int width = 0;
    int height = 0;
    const std::uint8_t* pixels = nullptr; // width * height * 4 bytes, code 0x1220, top-down
};

// Glyph of a font picture: offsets from the cell's top-left corner to the ink box,
// the ink size, the cell's place and width. Glyph i is character 32 + i.
struct GlyphBox {
    std::uint8_t left = 0;
    std::uint8_t top = 0;
    std::uint8_t inkWidth = 0;
    std::uint8_t inkHeight = 0;
    std::uint16_t cellX = 0;
    std::uint16_t cellY = 0;
    std::uint8_t cellWidth = 0;
    std::uint8_t zero = 0;
};
static_assert(sizeof(GlyphBox) == 10);

// Mesh vertices. Screen vertices have x and y in view units (0..1 across and down).
struct ScreenVertex {
    float x = 0, y = 0, z = 0;
    std::uint32_t colour = 0xFFFFFFFF;
    float u = 0, v = 0;
};
static_assert(sizeof(ScreenVertex) == 24);

struct WorldVertex {
    float x = 0, y = 0, z = 0;
    float nx = 0, ny = 0, nz = 0;
    std::uint32_t colour = 0xFFFFFFFF;
    float u = 0, v = 0;
};
static_assert(sizeof(WorldVertex) == 36);

// Segment from origin to origin + vector; IntersectSegment shortens the vector to the
// first hit.
struct SegmentRecord {
    Vec3 origin;
    Vec3 vector;
};

// PushOut moves the centre out of the instance.
struct SphereRecord {
    Vec3 centre;
    float radius = 0;
};

// A camera transform: the rows right, down, forward and the position.
struct CameraTransform {
    Vec3 right{1, 0, 0};
    Vec3 down{0, 1, 0};
    Vec3 forward{0, 0, 1};
    Vec3 position;
};
static_assert(sizeof(CameraTransform) == 48);

// An object placement: orientation quaternion x, y, z, w, then the position.
struct Placement {
    float qx = 0, qy = 0, qz = 0, qw = 1;
    Vec3 position;
};
static_assert(sizeof(Placement) == 28);

// Loader callbacks the library gives the driver. Each returns true on success.
// The texture loader fills *texture (LoadImage) from the picture of its name; a null
// texture only trims the library's cache of loaded textures.
using LoadTextureCallbackFn = bool (*)(GraphTexture** texture);
// Fills the font (SetGlyphBoxSize, SetImage, SetGlyphs) from the picture of its name.
using LoadFontCallbackFn = bool (*)(GraphFont** font, GraphDriver** driver);
// Fills the model (its building operations) from the object file of its name; a null
// model only trims the library's cache of loaded models.
using LoadObjectCallbackFn = bool (*)(GraphModel** model, GraphDriver** driver);
// True when nothing of the maze's objects lies on the segment from..to.
using SegmentTestCallbackFn = bool (*)(const Vec3* from, const Vec3* to);

// What the driver may ask of the view it draws for.
class GraphViewHost {
  public:
    virtual double GameTime() const = 0;

  protected:
    ~GraphViewHost() = default;
};

class GraphObject {
  public:
    virtual void AddRef() = 0;
    virtual void Release() = 0;

  protected:
    virtual ~GraphObject() = default;
};

class GraphTexture : public GraphObject {
  public:
    // Names the picture; its pixels come through the texture loader when needed.
    virtual void Load(const char* name) = 0;
    virtual const char* GetName() = 0;
    virtual bool LoadImage(const GraphImage& image) = 0;
    // Drops the pixels; the loader is asked again at the next use.
    virtual void Unload() = 0;
    virtual double LastUseTime() = 0;
    virtual void SetPixelFormat(std::uint32_t code) = 0;
    virtual void SetSize(int width, int height) = 0;
    // Writes width and height (loading the picture when needed); returns `size`.
    virtual std::int32_t* GetSize(std::int32_t size[2]) = 0;
};

class GraphMaterial : public GraphObject {
  public:
    // Names the material's picture (its source texture).
    virtual void Load(const char* name) = 0;
    virtual void SetColor(const float rgb[3]) = 0;
    virtual void SetFactorA(float v) = 0; // self-illumination, 0..1
    virtual void SetFactorB(float v) = 0; // specular strength
    virtual void SetFactorC(float v) = 0; // shininess
    virtual void SetFactorD(float v) = 0; // opacity
    // 0 opaque, 1 alpha blended, 2 additive.
    virtual void SetBlend(int mode) = 0;
    // The shared companion surface of the material's family (the reference is the
    // caller's; the material takes its own). False when the material refuses it.
    virtual bool SetCompanion(GraphTexture** companion) = 0;
    virtual int GetFrameCount() = 0;
    // Animation rate: above 0 frames per second (looping), below 0 one run through the
    // frames in -value seconds, 0 the picture's own rate.
    virtual void SetParameter(float value) = 0;
    virtual void SetSlide(const float uv[2]) = 0; // texture units per second
    virtual float* GetSlide(float uv[2]) = 0;
    virtual void Restart() = 0;
    virtual void Advance(float seconds) = 0;
    // The material's picture with a reference for the caller, or null.
    virtual GraphTexture* GetSource() = 0;
    virtual void SetSky(float a, float b) = 0;
    virtual void SetEffectA(float amplitude, float frequency) = 0; // texture ripple
    virtual void SetEffectB(float amplitude, float frequency) = 0; // brightness pulse
    virtual void SetEffectC(float amplitude, float frequency) = 0; // surface heave
    virtual void SetImpassable(bool on) = 0;
    virtual void SetOptionA(int value) = 0; // 0: drawn from both sides
    virtual void SetOptionB(int value) = 0; // 0: writes no depth
    virtual bool QueryFlexible(float x, float z) = 0;
    virtual bool QueryLit() = 0;
    virtual bool QueryWorldMapped() = 0;
};

class GraphFont : public GraphObject {
  public:
    virtual void Load(const char* name) = 0;
    virtual const char* GetName() = 0;
    virtual int GetLineHeight() = 0;
    virtual int GetCharWidth(unsigned char c) = 0;
    virtual int GetTextWidth(const char* text) = 0;
    // Draws at the pen (pixels, top-left of the line) after the scene and moves the pen
    // past the text.
    virtual void DrawText(std::int32_t pen[2], const float rgb[3], const char* text) = 0;
    virtual void SetGlyphBoxSize(int width, int height) = 0;
    virtual void SetImage(const GraphImage& image) = 0;
    virtual void SetGlyphs(int rowHeight, const GlyphBox* boxes, int count) = 0;
};

class GraphMeshBuffer : public GraphObject {
  public:
    virtual void SetTexture(GraphMaterial* material) = 0;
    virtual void SetVertexCount(int count) = 0;
    virtual void SetTriangleCount(int count) = 0;
    // ScreenVertex or WorldVertex records, by the kind of buffer.
    virtual void* GetVertices() = 0;
    virtual std::uint16_t* GetIndices() = 0; // 3 per triangle
    // Screen buffers: draws now. World buffers: Commit draws them into the world pass.
    virtual bool Draw() = 0;
    virtual bool Commit() = 0;
};

class GraphModelNode : public GraphObject {
  public:
    virtual void SetName(const char* name) = 0;
    // 1 faces the camera, 2 hidden (tested only), 4 turns about the vertical only.
    virtual void SetMode(int mode) = 0;
    virtual void SetParent(GraphModelNode* parent) = 0;
};

class GraphAnimation : public GraphObject {
  public:
    virtual void SetName(const char* name) = 0;
    // The length in milliseconds (0: one second).
    virtual void SetValue(std::uint32_t value) = 0;
    virtual int GetFrameCount() = 0;
    virtual float GetLength() = 0;
};

class GraphTrack : public GraphObject {
  public:
    // time 0..1; key = rotation x, y, z, w, then translation x, y, z.
    virtual void AddKey(float time, const float key[7]) = 0;
};

// A triangle whose three vertices carry this flag is seen only from its front: the side away from
// which (b - a) x (c - a) points for its corners a, b, c. A driver may leave out its back, which the
// builder knows to be hidden; other triangles are seen from both sides.
inline constexpr int kVertexOneSided = 2;

class GraphModel : public GraphObject {
  public:
    // Names the model; a named model that has no geometry is filled through the object
    // loader when it is first needed.
    virtual void Load(const char* name) = 0;
    virtual const char* GetName() = 0;
    virtual void SetDefinition(const void* definition) = 0;
    virtual bool UsesDefaultOrigin() = 0;
    virtual void Unload() = 0;
    virtual void MakeEmpty() = 0;
    virtual bool Finish() = 0;
    virtual double LastUseTime() = 0;
    virtual void SetValue(std::uint32_t value) = 0;
    virtual void SetVector(const float v[3]) = 0;
    // The model-space point that an instance's position stands for.
    virtual void SetOrigin(float x, float y, float z) = 0;
    virtual void SetBoundingSphere(const Vec3& centre, float radius) = 0;
    virtual GraphModelNode* AddNode() = 0;
    virtual GraphAnimation* AddAnimation() = 0;
    // The animation of that number with a reference for the caller, or null.
    virtual GraphAnimation* GetAnimation(int index) = 0;
    virtual GraphTrack* AddTrack(GraphModelNode* node, GraphAnimation* animation) = 0;
    // xyz, normal, uv; returns the vertex number. A null node is the model's root. `flags`: 1, with
    // kVertexOneSided where the vertex belongs to faces seen from their front only.
    virtual std::int32_t AddVertex(GraphMaterial* material, GraphModelNode* node, const float vertex[8],
                                   int flags) = 0;
    virtual void AddTriangles(GraphMaterial* material, const std::uint16_t* triangles, int count) = 0;
    virtual void AddPoint(const float position[3], const float vector[3], std::uint32_t value) = 0;
    virtual void EndGeometry() = 0;
};

class GraphObjectInstance : public GraphObject {
  public:
    virtual GraphModel* GetModel() = 0; // with a reference for the caller
    // Every drawn material of the model shows this material's picture; null ends it.
    virtual void SetTextureOverride(GraphMaterial* const* material) = 0;
    // The instance stands on a heaving floor and heaves with it.
    virtual void SetFloorFlag(bool on) = 0;
    virtual void SetScale(float scale) = 0;
    virtual void SetTransform(const Placement& placement) = 0;
    // The full transform (rows of the rotation times scale, and the position).
    virtual void SetMatrix(const CameraTransform& m) = 0;
    virtual void GetMatrix(CameraTransform& m) = 0;
    // The world centre of the instance's bounds; returns `out`.
    virtual Vec3* GetCenter(Vec3* out) = 0;
    virtual void SetCollidable(bool on) = 0;
    virtual bool PushOut(SphereRecord* sphere) = 0;
    virtual bool IntersectSegment(SegmentRecord* segment) = 0;
    // animation null: the model's first animation; phase 0..1.
    virtual void SetPose(GraphAnimation* animation, float phase) = 0;
    // Draws the opaque materials; visibility is the openness of the portals the view
    // looked through (1 in the open).
    virtual bool Draw(float visibility) = 0;
    virtual bool DrawBlended() = 0;
};

class GraphLight : public GraphObject {
  public:
    virtual void SetPosition(const Vec3& position) = 0;
    virtual void SetColor(const float rgb[3]) = 0;
    virtual void SetRange(float range) = 0;
    virtual void SetEnabled(bool on) = 0;
    virtual void Update() = 0;
};

class GraphCamera : public GraphObject {
  public:
    virtual void SetName(const char* name) = 0;
    virtual void SetTransform(const CameraTransform& t) = 0;
    virtual void GetTransform(CameraTransform& t) = 0;
    virtual void SetViewAngle(float turns) = 0; // the full horizontal angle
    virtual void SetLightSensitivity(float value) = 0;
    virtual void SetClipRange(float nearPlane, float farPlane) = 0;
    virtual void Activate() = 0;
    // Narrows the visibility tests to what lies beyond the plane through the point
    // with that normal (pointing away from the viewer), until PopPortal.
    virtual void PushPortal(const Vec3& point, const Vec3& normal) = 0;
    virtual void PopPortal() = 0;
    virtual bool IsSphereVisible(const Vec3& centre, float radius) = 0;
    // nx, ny from -1 to 1 across and down the view; the world direction through it.
    virtual Vec3* ScreenToRay(float nx, float ny, Vec3* out) = 0;
};

class GraphDriver : public GraphObject {
  public:
    virtual void AttachView(GraphViewHost* view) = 0;
    virtual GraphTexture* CreateTexture() = 0;
    virtual GraphMaterial* CreateMaterial() = 0;
    virtual GraphFont* CreateFont() = 0;
    virtual GraphMeshBuffer* CreateScreenMeshBuffer() = 0;
    virtual GraphMeshBuffer* CreateWorldMeshBuffer() = 0;
    virtual GraphModel* CreateModel() = 0;
    virtual GraphObjectInstance* CreateObjectInstance(GraphModel* model) = 0;
    virtual GraphLight* CreateLight() = 0;
    virtual GraphCamera* CreateCamera() = 0;
    // A window of the driver's own inside the view window, or 0 when it draws into the
    // view window itself.
    virtual HWND GetWindow() = 0;
    virtual void SetClearColor(float r, float g, float b) = 0;
    virtual void SetAmbientLight(float r, float g, float b) = 0;
    virtual void SetGlowTexture(GraphTexture* texture) = 0;
    virtual void SetActionState3(int on) = 0; // under water
    virtual void SetActionState4(int on) = 0; // grey view
    virtual void SetTextureLoader(LoadTextureCallbackFn callback) = 0;
    virtual void SetFontLoader(LoadFontCallbackFn callback) = 0;
    virtual void SetObjectLoader(LoadObjectCallbackFn callback) = 0;
    virtual void SetSegmentTest(SegmentTestCallbackFn callback) = 0;
    virtual void SetDetailBias(float bias) = 0;
    virtual bool SetFullScreenMode(int width, int height, int bitsPerPixel, int flags) = 0;
    virtual bool SetWindowedMode() = 0;
    virtual bool BeginFrame() = 0;
    // A frame drawn into a small target of the driver's own, closed by ReadFrame and never
    // presented: what it draws is compiled and loaded then, so the first frame shown costs
    // what any frame does.
    virtual bool BeginWarmUpFrame() = 0;
    virtual void EndWorldPass() = 0;
    virtual void EndScene() = 0;
    virtual bool PresentFrame() = 0;
    virtual bool ReadFrame(GraphFrame& frame, int flags) = 0;
    virtual GraphCamera* GetCurrentCamera() = 0; // with a reference, or null
    virtual Vec3* GetViewerPosition(Vec3* out) = 0;
    virtual Vec3* GetViewerDirection(Vec3* out) = 0;
    virtual float GetStatFloat1() = 0;      // frames per second over the last second
    virtual float GetStatFloat2() = 0;      // milliseconds of work in the last frame
    virtual int GetStatInt1() = 0;          // triangles drawn in the last frame
    virtual int GetStatInt2() = 0;          // draw calls in the last frame
    virtual int GetStatInt3() = 0;          // textures holding pixels
    virtual int GetStatInt4() = 0;          // object instances drawn in the last frame
    virtual int GetStatInt5() = 0;          // kilobytes of texture pixels held
    virtual const char* GetInfoText1() = 0; // vendor
    virtual const char* GetInfoText2() = 0; // renderer
    virtual const char* GetInfoText3() = 0; // version
    virtual const char* GetInfoText4() = 0; // platform interface
    virtual const char* GetInfoText5() = 0; // driver name
    virtual bool IsAccelerated() = 0;
    virtual void GetViewportSize(std::int32_t size[2]) = 0;
    // Two lights for an object preview, replacing the scene's lights for this frame.
    virtual void SetPreviewLights(const float fill[3], const float key[3]) = 0;
};

} // namespace vxv

// The four functions a driver library exports.
extern "C" {
using GraphValidateFn = int (*)();
using GraphGetNameFn = const char* (*)();
using MakeGraphDriverFn = int (*)(HWND viewWindow, vxv::GraphDriver** driver);
}
