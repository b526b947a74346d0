/*
 * Keeps the OpenGL side of the renderer's textures, materials, fonts, mesh buffers, lights and
 * cameras, all of which meet in the single state returned by Driver(). Pictures and glyphs are
 * fetched lazily: the first use runs a loader callback, which is handed the object to fill. A draw
 * then binds a material, which picks its animation frame from its own clock and writes either the
 * world values or the screen uniforms. Screen buffers and text are drawn here at once, provided a
 * frame is open. A camera's Prepare has to run before its visibility tests and rays match the
 * current view.
 */
#include "view/drivers/graphogl/ogl_objects.hpp"
#include "view/drivers/graphogl/ogl_world_program.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

namespace vxv::ogl {
namespace {

constexpr float kTurn = 6.2831855f;

float Dot(const V3& a, const V3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

V3 ToV3(const Vec3& v) {
    return V3{v.x, v.y, v.z};
}

// Returns a new texture that the caller must delete, and leaves it bound on the active unit. The
// mipmaps flag also picks the wrapping: repeating for material pictures, clamped with nearest
// sampling for font images, so glyph texels are not blended with their neighbours.
GLuint UploadRgba(const GlFunctions& gl, const std::uint8_t* pixels, int width, int height, bool mipmaps) {
    GLuint id = 0;
    gl.GenTextures(1, &id);
    gl.BindTexture(GL_TEXTURE_2D, id);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, mipmaps ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, mipmaps ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    if (mipmaps) {
        gl.GenerateMipmap(GL_TEXTURE_2D);
        // Bilinear on the nearest mipmap: blending two mipmaps costs a software rasteriser
        // much and shows little.
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // The sign is turned round, so a larger detailBias selects larger, sharper mipmaps.
        gl.TexParameterf(GL_TEXTURE_2D, GL_TEXTURE_LOD_BIAS, -Driver().detailBias);
    } else {
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    return id;
}

// Blended modes never write depth, whatever noDepthWrite says; the flag matters for the opaque
// case alone.
void SetBlendState(const GlFunctions& gl, int blend, bool noDepthWrite) {
    if (blend == 1 || blend == 2) {
        gl.Enable(GL_BLEND);
        gl.BlendFunc(GL_SRC_ALPHA, blend == 2 ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        gl.DepthMask(GL_FALSE);
    } else {
        gl.Disable(GL_BLEND);
        gl.DepthMask(noDepthWrite ? GL_FALSE : GL_TRUE);
    }
}

} // namespace

// The state is allocated once and never destroyed, so objects that die during program exit can
// still take themselves off its lists.
DriverState& Driver() {
    static DriverState& state = *new DriverState;
    return state;
}

double HostTime() {
    return Driver().host ? Driver().host->GameTime() : 0.0;
}

double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// ---- Textures -------------------------------------------------------------------------

OglTexture::OglTexture() {
    Driver().allTextures.push_back(this);
}

OglTexture::~OglTexture() {
    Unload();
    DriverState& d = Driver();
    std::erase(d.allTextures, this);
    auto it = d.texturesByName.find(name_);
    // A texture loaded directly can carry a name that the map assigns to another texture, so the
    // entry goes only if it points at this one.
    if (it != d.texturesByName.end() && it->second == this) d.texturesByName.erase(it);
    if (d.glow == this) d.glow = nullptr;
}

// Records the name and drops the old frames; the pixels wait for Ensure.
void OglTexture::Load(const char* name) {
    Unload();
    name_ = name ? name : "";
}

// The old frames are gone even when the new image is rejected. Frames lie one after another in the
// pixel block, four bytes a pixel.
bool OglTexture::LoadImage(const GraphImage& image) {
    Unload();
    const GlFunctions* gl = Gl();
    if (!gl || image.width <= 0 || image.height <= 0 || image.frameCount <= 0 || !image.pixels) return false;
    width_ = image.width;
    height_ = image.height;
    frameTime_ = image.frameTime ? image.frameTime : 100;
    const std::size_t frameBytes = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4;
    opaque_ = true;
    // Alpha is every fourth byte from offset 3, and the scan stops at the first value below 255.
    // Two frames of 64 x 64 give frameBytes 16384, so up to 8192 alpha bytes are read.
    for (std::size_t i = 3; i < frameBytes * static_cast<std::size_t>(image.frameCount) && opaque_; i += 4)
        opaque_ = image.pixels[i] == 0xFF;
    for (int i = 0; i < image.frameCount; ++i)
        frames_.push_back(
            UploadRgba(*gl, image.pixels + frameBytes * static_cast<std::size_t>(i), width_, height_, true));
    lastUse_ = HostTime();
    return true;
}

// Name and size survive, and clearing failed_ lets the next Ensure ask the loader again.
void OglTexture::Unload() {
    if (!frames_.empty())
        if (const GlFunctions* gl = Gl())
            gl->DeleteTextures(static_cast<GLsizei>(frames_.size()), frames_.data());
    frames_.clear();
    failed_ = false;
}

bool OglTexture::Ensure() {
    lastUse_ = HostTime();
    if (!frames_.empty()) return true;
    // Picture files have no blanks in their names; the library's own plain-colour
    // materials (text backgrounds) do, and draw their colour alone.
    if (failed_ || loading_ || name_.empty() || name_.find(' ') != std::string::npos ||
        !Driver().textureLoader)
        return false;
    // The loader works on this same texture and may call back into Ensure, for instance through
    // GetSize; the flag stops that from starting a second load.
    loading_ = true;
    GraphTexture* self = this;
    const bool ok = Driver().textureLoader(&self);
    loading_ = false;
    failed_ = !ok || frames_.empty(); // asked again only after the next Load or Unload
    return !frames_.empty();
}

// Out-of-range indices are clamped to the first or last frame; 0 is OpenGL's name for no texture.
GLuint OglTexture::Frame(int index) const {
    if (frames_.empty()) return 0;
    return frames_[static_cast<std::size_t>(std::clamp(index, 0, FrameCount() - 1))];
}

// May trigger a load. If that yields nothing, the size last stored is returned, such as one given
// to SetSize.
std::int32_t* OglTexture::GetSize(std::int32_t size[2]) {
    Ensure();
    size[0] = width_;
    size[1] = height_;
    return size;
}

// The caller owns one reference on either path: an added one for a known name, the initial one for
// a new texture. The map itself holds none, and the destructor removes the entry.
OglTexture* TextureNamed(const std::string& name) {
    DriverState& d = Driver();
    auto it = d.texturesByName.find(name);
    if (it != d.texturesByName.end()) {
        it->second->AddRef();
        return it->second;
    }
    auto* texture = new OglTexture;
    texture->Load(name.c_str());
    d.texturesByName[name] = texture;
    return texture;
}

// ---- Materials ------------------------------------------------------------------------

OglMaterial::~OglMaterial() = default;

void OglMaterial::Load(const char* name) {
    const std::string n = name ? name : "";
    // Adopts the reference TextureNamed hands over; adding another would keep the texture alive
    // for good.
    source_ = Hold<OglTexture>(TextureNamed(n), true);
    std::string lower = n;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    hidden_ = lower == "collision";
}

// Takes its own reference and lets go of the previous companion; the caller's reference is
// untouched.
bool OglMaterial::SetCompanion(GraphTexture** companion) {
    if (!companion || !*companion) return false;
    companion_ = Hold<OglTexture>(static_cast<OglTexture*>(*companion));
    return true;
}

int OglMaterial::GetFrameCount() {
    if (!source_ || !source_->Ensure()) return 1;
    return source_->FrameCount();
}

// The returned pointer carries an added reference that the caller must release.
GraphTexture* OglMaterial::GetSource() {
    if (!source_) return nullptr;
    source_->AddRef();
    return source_.get();
}

GLuint OglMaterial::CurrentFrame() {
    if (!source_ || !source_->Ensure()) return 0;
    const int frames = source_->FrameCount();
    if (frames <= 1) return source_->Frame(0);
    int index = 0;
    if (parameter_ < 0) {
        // One run lasting -parameter_ seconds. With -2 and 8 frames, clock 0.5 gives 0.5 / 2 * 8 =
        // frame 2, and clock 3 gives 12, held at frame 7.
        index = std::min(frames - 1, static_cast<int>(clock_ / -parameter_ * static_cast<float>(frames)));
    } else {
        // LoadImage replaces a zero frame time by 100 ms, so this division is sound. At 100 ms the
        // rate is 10 a second: clock 0.75 with 4 frames gives 7 % 4 = frame 3.
        const float rate = parameter_ > 0 ? parameter_ : 1000.0f / static_cast<float>(source_->FrameTime());
        index = static_cast<int>(clock_ * rate) % frames;
    }
    // A clock moved below zero by Advance would give a negative index; it shows the first frame
    // instead.
    return source_->Frame(std::max(index, 0));
}

// An amplitude of 1 moves the surface by 0.02 either way. The wave runs along x + z and repeats
// every 4 units of that sum.
float OglMaterial::Heave(float x, float z) const {
    return heave_[0] * 0.02f * std::sin(kTurn * (heave_[1] * clock_ + (x + z) * 0.25f));
}

void OglMaterial::BindWorld() {
    const GlFunctions* gl = Gl();
    if (!gl) return;
    WorldValues& w = WorldDraw();
    // Fetched before the bind below, since a first use may upload frames and leave another texture
    // bound.
    const GLuint frame = CurrentFrame();
    gl->ActiveTexture(GL_TEXTURE0);
    gl->BindTexture(GL_TEXTURE_2D, frame);
    w.hasTexture = frame != 0;
    std::copy(colour_, colour_ + 3, w.colour);
    w.emissive = std::clamp(emissive_, 0.0f, 1.0f);
    w.opacity = opacity_;
    w.specular = specular_;
    w.shininess = shininess_;
    // Slide counts in whole texture units, sky in thousandths. Slide 0.5 and sky 20 at clock 2
    // give 1.0 + 0.04 = 1.04.
    w.uvOffset[0] = slide_[0] * clock_ + sky_[0] * 0.001f * clock_;
    w.uvOffset[1] = slide_[1] * clock_ + sky_[1] * 0.001f * clock_;
    w.ripple[0] = ripple_[0], w.ripple[1] = ripple_[1], w.ripple[2] = clock_;
    // Pulsing only darkens for positive amplitudes: at amplitude 1 the factor swings between 1 and
    // 0.5.
    w.pulse = 1.0f - pulse_[0] * 0.25f * (1.0f + std::sin(kTurn * pulse_[1] * clock_));
    w.heave[0] = heave_[0], w.heave[1] = heave_[1];
    w.time = clock_;
    // A cut-out costs the rasteriser its early depth test: only where a pixel can be cut.
    const bool solidPicture = !frame || (source_ && source_->Opaque());
    // opaqueVertices is an input here, so the caller has to set it before binding the material.
    w.alphaTest = Blended() || (solidPicture && w.opaqueVertices) ? 0.0f : 0.5f;
    w.additive = blend_ == 2;
    const float* fog = Driver().frame.fog;
    // Fog is switched off by moving its start and end far out, with the end still beyond the
    // start.
    w.fog[0] = noFog_ ? 1e9f : fog[0];
    w.fog[1] = noFog_ ? 2e9f : fog[1];
    SetBlendState(*gl, blend_, noDepthWrite_);
}

// Changes the stored values alone; blending, depth writes and fog stay as they were last set.
void BindWorldPlain() {
    WorldValues& w = WorldDraw();
    w.hasTexture = false;
    std::fill(w.colour, w.colour + 3, 1.0f);
    w.opacity = 1;
    w.emissive = 0;
    w.specular = 0;
    w.alphaTest = 0;
    w.additive = false;
    w.uvOffset[0] = w.uvOffset[1] = 0;
    w.ripple[0] = 0;
    w.heave[0] = 0;
    w.pulse = 1;
}

// Uniforms go to the program in use, so the screen program must be current before this call.
void OglMaterial::BindScreen() {
    const GlFunctions* gl = Gl();
    if (!gl) return;
    const ScreenProgram& s = Screen();
    const GLuint frame = CurrentFrame();
    gl->ActiveTexture(GL_TEXTURE0);
    gl->BindTexture(GL_TEXTURE_2D, frame);
    gl->Uniform1i(s.hasTex, frame ? 1 : 0);
    gl->Uniform3f(s.colour, colour_[0], colour_[1], colour_[2]);
    gl->Uniform1f(s.opacity, opacity_);
    // Blending stays on even for mode 0, so opacity and picture alpha count on screen for opaque
    // materials too.
    gl->Enable(GL_BLEND);
    gl->BlendFunc(GL_SRC_ALPHA, blend_ == 2 ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
}

void BindScreenPlain() {
    const GlFunctions* gl = Gl();
    if (!gl) return;
    const ScreenProgram& s = Screen();
    gl->Uniform1i(s.hasTex, 0);
    gl->Uniform3f(s.colour, 1, 1, 1);
    gl->Uniform1f(s.opacity, 1);
    gl->Enable(GL_BLEND);
    gl->BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// ---- Fonts ----------------------------------------------------------------------------

OglFont::~OglFont() {
    if (texture_)
        if (const GlFunctions* gl = Gl()) gl->DeleteTextures(1, &texture_);
}

// Forgets the glyphs and allows another loader call, while the old texture stays until SetImage
// replaces it.
void OglFont::Load(const char* name) {
    name_ = name ? name : "";
    glyphs_.clear();
    tried_ = false;
}

void OglFont::Ensure() {
    if (!glyphs_.empty() || tried_ || !Driver().fontLoader) return;
    // Set before the call, so that a loader which measures text does not re-enter, and a failed
    // load is not repeated until the next Load.
    tried_ = true;
    GraphFont* self = this;
    GraphDriver* driver = Driver().driver;
    Driver().fontLoader(&self, &driver);
}

int OglFont::GetLineHeight() {
    Ensure();
    return rowHeight_;
}

int OglFont::GetCharWidth(unsigned char c) {
    Ensure();
    // The glyph table starts at character code 32, so 'A' (65) is entry 33. Codes outside the
    // table have width 0.
    const int index = static_cast<int>(c) - 32;
    if (index < 0 || index >= static_cast<int>(glyphs_.size())) return 0;
    return glyphs_[static_cast<std::size_t>(index)].cellWidth;
}

int OglFont::GetTextWidth(const char* text) {
    int width = 0;
    for (const char* p = text; p && *p; ++p)
        width += GetCharWidth(static_cast<unsigned char>(*p));
    return width;
}

void OglFont::SetImage(const GraphImage& image) {
    const GlFunctions* gl = Gl();
    // A rejected image leaves the current texture in place.
    if (!gl || image.width <= 0 || image.height <= 0 || !image.pixels) return;
    if (texture_) gl->DeleteTextures(1, &texture_);
    texture_ = UploadRgba(*gl, image.pixels, image.width, image.height, false);
    imageWidth_ = image.width;
    imageHeight_ = image.height;
}

void OglFont::SetGlyphs(int rowHeight, const GlyphBox* boxes, int count) {
    rowHeight_ = rowHeight;
    glyphs_.assign(boxes, boxes + std::max(count, 0));
}

// Moves pen[0] past the text even when nothing can be drawn, for example with no open frame;
// pen[1] is left alone. Characters without a glyph neither draw nor advance.
void OglFont::DrawText(std::int32_t pen[2], const float rgb[3], const char* text) {
    Ensure();
    const GlFunctions* gl = Gl();
    DriverState& d = Driver();
    const int vw = d.Target().Width(), vh = d.Target().Height();
    if (!text || !pen) return;
    std::vector<ScreenVertex> vertices;
    std::vector<std::uint16_t> indices;
    const auto channel = [&](int i) {
        return static_cast<std::uint32_t>(std::clamp(std::lround((rgb ? rgb[i] : 1.0f) * 255.0f), 0L, 255L));
    };
    // Packed as alpha, red, green, blue from the top byte down: (1, 0.5, 0) becomes 0xFFFF8000. A
    // null rgb means white.
    const std::uint32_t colour = 0xFF000000u | channel(0) << 16 | channel(1) << 8 | channel(2);
    for (const char* p = text; *p; ++p) {
        const int index = static_cast<unsigned char>(*p) - 32;
        if (index < 0 || index >= static_cast<int>(glyphs_.size())) continue;
        const GlyphBox& g = glyphs_[static_cast<std::size_t>(index)];
        // The vertex limit keeps every index within 16 bits: 16250 glyphs use indices up to 64999.
        // Further characters still advance the pen.
        if (g.inkWidth && vw > 0 && vh > 0 && imageWidth_ > 0 && imageHeight_ > 0 &&
            vertices.size() < 65000) {
            const float x0 = static_cast<float>(pen[0] + g.left), y0 = static_cast<float>(pen[1] + g.top);
            const float x1 = x0 + g.inkWidth, y1 = y0 + g.inkHeight;
            const float u0 = static_cast<float>(g.cellX + g.left) / static_cast<float>(imageWidth_);
            const float v0 = static_cast<float>(g.cellY + g.top) / static_cast<float>(imageHeight_);
            const float u1 = u0 + static_cast<float>(g.inkWidth) / static_cast<float>(imageWidth_);
            const float v1 = v0 + static_cast<float>(g.inkHeight) / static_cast<float>(imageHeight_);
            const auto base = static_cast<std::uint16_t>(vertices.size());
            // Pixels become fractions of the target size, so x = 200 on a target 800 wide is
            // stored as 0.25.
            const float sx = 1.0f / static_cast<float>(vw), sy = 1.0f / static_cast<float>(vh);
            vertices.push_back(ScreenVertex{x0 * sx, y0 * sy, 0, colour, u0, v0});
            vertices.push_back(ScreenVertex{x0 * sx, y1 * sy, 0, colour, u0, v1});
            vertices.push_back(ScreenVertex{x1 * sx, y1 * sy, 0, colour, u1, v1});
            vertices.push_back(ScreenVertex{x1 * sx, y0 * sy, 0, colour, u1, v0});
            // Corners run top left, bottom left, bottom right, top right; the two triangles share
            // the diagonal from 0 to 2.
            for (int k : {0, 1, 2, 0, 2, 3})
                indices.push_back(static_cast<std::uint16_t>(base + k));
        }
        pen[0] += g.cellWidth;
    }
    if (!gl || !d.frame.open || indices.empty() || !texture_) return;
    gl->UseProgram(Screen().id);
    gl->Disable(GL_DEPTH_TEST);
    BindScreenPlain();
    gl->ActiveTexture(GL_TEXTURE0);
    gl->BindTexture(GL_TEXTURE_2D, texture_);
    // Must follow BindScreenPlain, which turns texturing off.
    gl->Uniform1i(Screen().hasTex, 1);
    DrawStream(Layout::Screen, vertices.data(), vertices.size() * sizeof(ScreenVertex), indices.data(),
               indices.size());
    d.frame.drawCalls += 1;
    d.frame.triangles += static_cast<int>(indices.size() / 3);
}

// ---- Mesh buffers -----------------------------------------------------------------------

OglMeshBuffer::~OglMeshBuffer() {
    if (material_) material_->Release();
}

void OglMeshBuffer::SetTexture(GraphMaterial* material) {
    // The new material is counted before the old one is released, so setting the same material
    // again cannot destroy it.
    if (material) material->AddRef();
    if (material_) material_->Release();
    material_ = static_cast<OglMaterial*>(material);
}

// Discards the old contents, zero-fills, and may move the storage, so pointers from an earlier
// GetVertices must be fetched again.
void OglMeshBuffer::SetVertexCount(int count) {
    vertexCount_ = std::max(count, 0);
    vertices_.assign(
        static_cast<std::size_t>(vertexCount_) * (screen_ ? sizeof(ScreenVertex) : sizeof(WorldVertex)), 0);
}

void OglMeshBuffer::SetTriangleCount(int count) {
    indices_.assign(static_cast<std::size_t>(std::max(count, 0)) * 3, 0);
}

// Callers write indices through a raw pointer, so they are checked at draw time; one beyond the
// vertex count would read outside the vertex data. An empty buffer passes.
bool OglMeshBuffer::Valid() const {
    return std::all_of(indices_.begin(), indices_.end(),
                       [this](std::uint16_t i) { return i < vertexCount_; });
}

bool OglMeshBuffer::Draw() {
    if (!screen_) return Commit();
    const GlFunctions* gl = Gl();
    DriverState& d = Driver();
    if (!gl || !d.frame.open || !Valid()) return false;
    // A hidden material counts as drawn, so the caller sees success.
    if (material_ && material_->Hidden()) return true;
    gl->UseProgram(Screen().id);
    gl->Disable(GL_DEPTH_TEST);
    if (material_)
        material_->BindScreen();
    else
        BindScreenPlain();
    DrawStream(Layout::Screen, vertices_.data(), vertices_.size(), indices_.data(), indices_.size());
    d.frame.drawCalls += 1;
    d.frame.triangles += static_cast<int>(indices_.size() / 3);
    return true;
}

// ---- Lights -----------------------------------------------------------------------------

OglLight::OglLight() {
    // The list does not hold the light; the destructor takes it off again, so no dead pointer
    // remains.
    Driver().lights.push_back(this);
}

OglLight::~OglLight() {
    std::erase(Driver().lights, this);
}

// ---- Cameras ----------------------------------------------------------------------------

void OglCamera::Activate() {
    DriverState& d = Driver();
    if (d.camera == this) return;
    // The driver's reference keeps the active camera alive after its other holders let go.
    AddRef();
    if (d.camera) d.camera->Release();
    d.camera = this;
}

void OglCamera::PushPortal(const Vec3& point, const Vec3& normal) {
    const V3 n = ToV3(normal);
    // Points on the plane give n . p + d = 0. Normal (0, 0, 1) through z = 5 gives d = -5, so a
    // sphere at z = 3 with radius 1 scores -2 and is rejected. The normal is used as given and
    // needs unit length for the radius to compare correctly.
    portals_.push_back(Plane{n, -Dot(n, ToV3(point))});
}

void OglCamera::PopPortal() {
    if (!portals_.empty()) portals_.pop_back();
}

// Rejects a sphere only when it lies wholly behind one plane, so some just outside a frustum
// corner still pass. The frustum is that of the last Prepare.
bool OglCamera::IsSphereVisible(const Vec3& centre, float radius) {
    const V3 c = ToV3(centre);
    for (const Plane& p : frustum_)
        if (Dot(p.n, c) + p.d < -radius) return false;
    for (const Plane& p : portals_)
        if (Dot(p.n, c) + p.d < -radius) return false;
    return true;
}

Vec3* OglCamera::ScreenToRay(float nx, float ny, Vec3* out) {
    const CameraTransform& t = transform_;
    // Undoes the projection of the last Prepare: nx and ny run from -1 to 1 across the image, with
    // ny growing downward. With fx_ = 1, nx = 1 points 45 degrees to the right.
    const float x = nx / fx_, y = ny / fy_;
    V3 d{t.right.x * x + t.down.x * y + t.forward.x, t.right.y * x + t.down.y * y + t.forward.y,
         t.right.z * x + t.down.z * y + t.forward.z};
    const float length = std::sqrt(Dot(d, d));
    if (length > 1e-18f) d = V3{d.x / length, d.y / length, d.z / length};
    *out = Vec3{d.x, d.y, d.z};
    return out;
}

void OglCamera::Prepare(FrameState& frame, int width, int height) {
    const CameraTransform& t = transform_;
    const V3 r = ToV3(t.right), dn = ToV3(t.down), f = ToV3(t.forward), eye = ToV3(t.position);
    // Half of the full angle, in radians; the clamp keeps it below a quarter turn, where the
    // tangent has no limit. An angle of 0.25 turns gives 45 degrees and fx_ = 1.
    const float halfAngle = std::clamp(angle_, 0.01f, 0.49f) * kTurn * 0.5f;
    fx_ = 1.0f / std::tan(halfAngle);
    // The view angle is horizontal, so the vertical scale follows from the shape: 800 x 600 with
    // fx_ = 1 gives 1.333.
    fy_ = fx_ * (height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f);
    // Keeps far beyond near, so that fa - n is never zero in the depth terms.
    const float n = std::max(near_, 1e-4f), fa = std::max(far_, n + 1e-3f);
    Mat4 view;
    const V3 rows[3] = {r, dn, f};
    for (int i = 0; i < 3; ++i) {
        view.at(i, 0) = rows[i].x;
        view.at(i, 1) = rows[i].y;
        view.at(i, 2) = rows[i].z;
        view.at(i, 3) = -Dot(rows[i], eye);
    }
    Mat4 projection;
    projection.m.fill(0);
    projection.at(0, 0) = fx_;
    projection.at(1, 1) = -fy_; // camera y points down the image
    // Maps near to -1 and far to 1 after division by view depth. With n = 1 and fa = 3 the terms
    // are 2 and -3: depth 1 gives -1 / 1, depth 3 gives 3 / 3.
    projection.at(2, 2) = (fa + n) / (fa - n);
    projection.at(2, 3) = -2 * fa * n / (fa - n);
    projection.at(3, 2) = 1;
    frame.viewProj = projection * view;
    frame.eye = eye;
    frame.right = r;
    frame.down = dn;
    frame.forward = f;
    frame.farPlane = fa;
    frame.sensitivity = sensitivity_;
    // Side planes through the eye, then near and far, in world terms.
    frustum_.clear();
    // Turns a camera-space plane into a world-space one with its normal pointing into the view.
    // Dividing by the length makes distances true world lengths, as the sphere test needs.
    const auto world = [&](float cx, float cy, float cz, float d) {
        const V3 nw{r.x * cx + dn.x * cy + f.x * cz, r.y * cx + dn.y * cy + f.y * cz,
                    r.z * cx + dn.z * cy + f.z * cz};
        const float length = std::sqrt(Dot(nw, nw));
        const V3 unit{nw.x / length, nw.y / length, nw.z / length};
        frustum_.push_back(Plane{unit, -Dot(unit, eye) + d / length});
    };
    // Left edge: a point is inside while fx_ * x + z >= 0, the same bound as the projection's -1.
    // The next three lines do this for the other sides.
    world(fx_, 0, 1, 0);
    world(-fx_, 0, 1, 0);
    world(0, fy_, 1, 0);
    world(0, -fy_, 1, 0);
    // Inside means a depth of at least n here and at most fa in the next plane.
    world(0, 0, 1, -n);
    world(0, 0, -1, fa);
}

} // namespace vxv::ogl
