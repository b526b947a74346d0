// The GraphOGL driver object, its frame and its four exports.
#include "view/drivers/graphogl/ogl_models.hpp"
#include "view/drivers/graphogl/ogl_world_program.hpp"

#include "platform/winapi/gdi.hpp"
#include "platform/winapi/windows.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace vxv::ogl {
namespace {

constexpr int kDefaultWidth = 640, kDefaultHeight = 480;

// The size frames are drawn at: the client area of the window that shows them, in full screen
// too. A full-screen mode switches no display mode here, and a frame of the mode's size shrunk
// into a smaller window would be blurred and out of shape. The mode's size serves a window the
// platform layer does not know; without a mode such a window gets the default size.
void FrameSize(int& width, int& height) {
    const DriverState& d = Driver();
    RECT client;
    // An empty client rectangle, such as a minimised window has, is treated like a failed call.
    // The size handed out is therefore positive on each path: SetFullScreenMode refuses mode sizes
    // below 1 and the defaults are fixed.
    if (d.window && GetClientRect(d.window, &client) && client.right > client.left &&
        client.bottom > client.top) {
        width = client.right - client.left;
        height = client.bottom - client.top;
        return;
    }
    width = d.fullScreen ? d.modeWidth : kDefaultWidth;
    height = d.fullScreen ? d.modeHeight : kDefaultHeight;
}

// Puts the frame into the view window: read back as a bottom-up 32-bit DIB into a kept
// buffer and copied pixel for pixel when the window is the frame's size.
bool Present() {
    DriverState& d = Driver();
    d.target.ReadBottomUpBgra(d.presentPixels);
    const int w = d.target.Width(), h = d.target.Height();
    // These exits come before GetDC, so nothing has to be released on them; past that call each
    // path must reach ReleaseDC.
    if (!d.window || d.presentPixels.empty()) return false;
    const HDC dc = GetDC(d.window);
    if (!dc) return false;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    // A positive height tells GDI that the rows run from the bottom up, the order the read-back
    // leaves them in. Rows of 32-bit pixels are DWORD-aligned by nature, so they need no padding.
    info.bmiHeader.biHeight = h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    int destW = w, destH = h;
    RECT client;
    // The window is measured again because its size may have changed since FrameSize was asked at
    // the start of the frame. A frame of 800 by 600 in a client area now 1024 by 768 goes out
    // through StretchDIBits. GetClientRect gives left and top as zero, so right and bottom are the
    // size; an empty area keeps the frame's own size.
    if (GetClientRect(d.window, &client) && client.right > 0 && client.bottom > 0) {
        destW = client.right;
        destH = client.bottom;
    }
    // A window resized while the frame was drawn takes it stretched, pixels picked: the device's
    // default stretch mode ANDs neighbouring colours together.
    if (destW != w || destH != h) SetStretchBltMode(dc, COLORONCOLOR);
    const bool shown =
        destW == w && destH == h
            ? SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(w), static_cast<DWORD>(h), 0, 0, 0,
                                static_cast<UINT>(h), d.presentPixels.data(), &info, DIB_RGB_COLORS) != 0
            : StretchDIBits(dc, 0, 0, destW, destH, 0, 0, w, h, d.presentPixels.data(), &info, DIB_RGB_COLORS,
                            SRCCOPY) != GDI_ERROR;
    ReleaseDC(d.window, dc);
    return shown;
}

// Builds one camera-facing quad per enabled light in world space and draws them all in a single
// call with additive blending. It leaves depth writes off and blending on; EndWorldPass, its
// caller, turns depth writes back on.
void DrawFlares() {
    DriverState& d = Driver();
    if (!d.glow) return;
    const FrameState& f = d.frame;
    std::vector<WorldVertex> vertices;
    std::vector<std::uint16_t> indices;
    for (const OglLight* light : d.lights) {
        if (!light->enabled) continue;
        const V3 rel{light->position.x - f.eye.x, light->position.y - f.eye.y, light->position.z - f.eye.z};
        // Distance along the view direction, not the straight-line distance. With the eye at the
        // origin looking along +z, a light at (4, 0, 0.3) has depth 0.3 and gets no flare although
        // it is about 4 units away.
        const float depth = rel.x * f.forward.x + rel.y * f.forward.y + rel.z * f.forward.z;
        if (depth < 0.5f || depth > f.farPlane) continue;
        const float s = 0.15f;
        // Offsets the light's position along the camera's right and down axes, so the quad faces
        // the viewer whichever way the camera turns. With s at 0.15 a flare is 0.3 units wide and
        // high.
        const auto corner = [&](float a, float b, float u, float v) {
            return WorldVertex{light->position.x + (f.right.x * a + f.down.x * b) * s,
                               light->position.y + (f.right.y * a + f.down.y * b) * s,
                               light->position.z + (f.right.z * a + f.down.z * b) * s,
                               0,
                               0,
                               0,
                               0xFFFFFFFF,
                               u,
                               v};
        };
        // Each flare adds four vertices, so the third one has base 8 and its triangles are 8, 9,
        // 10 and 8, 10, 11.
        const auto base = static_cast<std::uint16_t>(vertices.size());
        vertices.push_back(corner(-1, -1, 0, 0));
        vertices.push_back(corner(-1, 1, 0, 1));
        vertices.push_back(corner(1, 1, 1, 1));
        vertices.push_back(corner(1, -1, 1, 0));
        for (int k : {0, 1, 2, 0, 2, 3})
            indices.push_back(static_cast<std::uint16_t>(base + k));
    }
    const GlFunctions* gl = Gl();
    // The glow picture is asked for only when a flare is to be drawn.
    if (indices.empty() || !gl || !d.glow->Ensure()) return;
    // Must come before the values below: it resets part of the shared world values and loads the
    // camera, lights and fog, and the lines after it then set what is particular to flares.
    UseWorldProgram();
    WorldValues& w = WorldDraw();
    w.model = Mat4{};
    gl->ActiveTexture(GL_TEXTURE0);
    gl->BindTexture(GL_TEXTURE_2D, d.glow->Frame(0));
    w.hasTexture = true;
    std::fill(w.colour, w.colour + 3, 1.0f);
    w.emissive = 1;
    w.opacity = 1;
    w.specular = 0;
    w.additive = true;
    w.alphaTest = 0;
    w.uvOffset[0] = w.uvOffset[1] = 0;
    w.ripple[0] = 0;
    w.heave[0] = 0;
    w.pulse = 1;
    gl->Enable(GL_BLEND);
    // Adding light gives the same sum in whatever order overlapping flares are drawn, so they need
    // no sorting. Depth writes are off so that one quad does not cut into another, while the depth
    // test still hides flares behind walls.
    gl->BlendFunc(GL_SRC_ALPHA, GL_ONE);
    gl->DepthMask(GL_FALSE);
    if (!ApplyWorldDraw()) return;
    // The vertex size is passed in bytes, the index size as a count.
    DrawStream(Layout::World, vertices.data(), vertices.size() * sizeof(WorldVertex), indices.data(),
               indices.size());
}

void BeginFragmentCount() {
    DriverState& d = Driver();
    const GlFunctions* gl = Gl();
    if (!d.countFragments || !gl) return;
    // The query object is made on first use and then reused for later frames.
    if (!d.fragmentQuery) gl->GenQueries(1, &d.fragmentQuery);
    gl->BeginQuery(GL_SAMPLES_PASSED, d.fragmentQuery);
    d.fragmentQueryOpen = true;
}

// Called from EndWorldPass and again from EndFrame. The open flag makes the second call do
// nothing, yet closes the query of a frame that is ended without its world pass being ended. It
// tests that flag and not countFragments, so switching counting off in mid-frame still closes a
// running query.
void EndFragmentCount() {
    DriverState& d = Driver();
    const GlFunctions* gl = Gl();
    if (!d.fragmentQueryOpen || !gl) return;
    gl->EndQuery(GL_SAMPLES_PASSED);
    d.fragmentQueryOpen = false;
    GLuint samples = 0;
    // Asking for GL_QUERY_RESULT waits until the GPU has finished the counted draws, a stall that
    // is paid only while counting is on.
    gl->GetQueryObjectuiv(d.fragmentQuery, GL_QUERY_RESULT, &samples);
    d.countedFragments = samples;
}

// The driver keeps hardly any state of its own: its methods work on the one DriverState that
// Driver() returns, which textures, lights and mesh buffers of this backend share. Only the last
// finished frame's figures and the device details text live in the object.
class OglDriver final : public Counted<GraphDriver> {
  public:
    explicit OglDriver(HWND window) {
        DriverState& d = Driver();
        // The state outlives a driver; a new view must not inherit the last one's look.
        std::fill(std::begin(d.clear), std::end(d.clear), 0.0f);
        std::fill(std::begin(d.ambient), std::end(d.ambient), 0.0f);
        d.detailBias = 0;
        d.underwater = d.grey = 0;
        d.fullScreen = false;
        d.window = window;
        // Marks the driver slot as taken; MakeGraphDriver refuses a second driver until the
        // destructor clears it.
        d.driver = this;
    }
    ~OglDriver() override {
        DriverState& d = Driver();
        // The shared state holds references to the camera and the glow texture. They are given up
        // here and the pointers cleared, so that the next driver neither uses nor releases them
        // again.
        if (d.camera) d.camera->Release();
        d.camera = nullptr;
        if (d.glow) d.glow->Release();
        d.glow = nullptr;
        d.driver = nullptr;
        d.host = nullptr;
        // The callbacks belong to the view that set them, so they must not stay reachable once its
        // driver is gone.
        d.textureLoader = nullptr;
        d.fontLoader = nullptr;
        d.objectLoader = nullptr;
        d.segmentTest = nullptr;
        d.frame.open = false;
    }
    void AttachView(GraphViewHost* view) override { Driver().host = view; }
    GraphTexture* CreateTexture() override { return new OglTexture; }
    GraphMaterial* CreateMaterial() override { return new OglMaterial; }
    GraphFont* CreateFont() override { return new OglFont; }
    GraphMeshBuffer* CreateScreenMeshBuffer() override { return new OglMeshBuffer(true); }
    GraphMeshBuffer* CreateWorldMeshBuffer() override { return new OglMeshBuffer(false); }
    GraphModel* CreateModel() override { return new OglModel; }
    // The cast is unchecked: the model has to be one that CreateModel of this driver made. A null
    // model gives a null instance.
    GraphObjectInstance* CreateObjectInstance(GraphModel* model) override {
        return model ? new OglInstance(static_cast<OglModel*>(model)) : nullptr;
    }
    GraphLight* CreateLight() override { return new OglLight; }
    GraphCamera* CreateCamera() override { return new OglCamera; }
    HWND GetWindow() override { return 0; }
    void SetClearColor(float r, float g, float b) override {
        Driver().clear[0] = r, Driver().clear[1] = g, Driver().clear[2] = b;
    }
    void SetAmbientLight(float r, float g, float b) override {
        Driver().ambient[0] = r, Driver().ambient[1] = g, Driver().ambient[2] = b;
    }
    void SetGlowTexture(GraphTexture* texture) override {
        DriverState& d = Driver();
        // The new reference is taken before the old one is released. With the same texture passed
        // twice, the other order could destroy it in between. Null simply removes the glow, and
        // DrawFlares then draws nothing.
        if (texture) texture->AddRef();
        if (d.glow) d.glow->Release();
        d.glow = static_cast<OglTexture*>(texture);
    }
    void SetActionState3(int on) override { Driver().underwater = on; }
    void SetActionState4(int on) override { Driver().grey = on; }
    void SetTextureLoader(LoadTextureCallbackFn c) override { Driver().textureLoader = c; }
    void SetFontLoader(LoadFontCallbackFn c) override { Driver().fontLoader = c; }
    void SetObjectLoader(LoadObjectCallbackFn c) override { Driver().objectLoader = c; }
    void SetSegmentTest(SegmentTestCallbackFn c) override { Driver().segmentTest = c; }
    void SetDetailBias(float bias) override { Driver().detailBias = bias; }
    // Only records the size for FrameSize to fall back on; the last two arguments are ignored. A
    // size of zero or less is refused and leaves the present mode as it was.
    bool SetFullScreenMode(int width, int height, int, int) override {
        DriverState& d = Driver();
        if (width <= 0 || height <= 0) return false;
        d.fullScreen = true;
        d.modeWidth = width;
        d.modeHeight = height;
        return true;
    }
    bool SetWindowedMode() override {
        Driver().fullScreen = false;
        return true;
    }
    bool BeginFrame() override;
    bool BeginWarmUpFrame() override;
    void EndWorldPass() override;
    void EndScene() override {}
    bool PresentFrame() override {
        DriverState& d = Driver();
        if (!d.frame.open) return false;
        // A warm-up frame is never shown.
        const bool shown = !d.warmingUp && Present();
        EndFrame();
        return shown;
    }
    // Ends the frame in place of PresentFrame, so a frame is either read or presented. The pixels
    // handed out point into a buffer of the shared state: the caller must not free them, and the
    // next ReadFrame overwrites them.
    bool ReadFrame(GraphFrame& frame, int) override {
        DriverState& d = Driver();
        if (!d.frame.open) return false;
        d.Target().Read(d.pixels);
        frame.width = d.Target().Width();
        frame.height = d.Target().Height();
        frame.pixels = d.pixels.data();
        EndFrame();
        return true;
    }
    GraphCamera* GetCurrentCamera() override {
        OglCamera* camera = Driver().camera;
        // The caller receives a reference of its own and has to release it.
        if (camera) camera->AddRef();
        return camera;
    }
    // Writes through `out`, which must not be null, and returns the same pointer. Without a camera
    // the position is the origin; GetViewerDirection likewise falls back to +z.
    Vec3* GetViewerPosition(Vec3* out) override {
        const OglCamera* camera = Driver().camera;
        *out = camera ? camera->Transform().position : Vec3{};
        return out;
    }
    Vec3* GetViewerDirection(Vec3* out) override {
        const OglCamera* camera = Driver().camera;
        *out = camera ? camera->Transform().forward : Vec3{0, 0, 1};
        return out;
    }
    float GetStatFloat1() override { return Driver().fps; }
    float GetStatFloat2() override { return Driver().lastWorkMs; }
    int GetStatInt1() override { return stats_.triangles; }
    int GetStatInt2() override { return stats_.drawCalls; }
    // Counts the textures that hold at least one frame at the moment; the comparison adds 1 or 0
    // for each.
    int GetStatInt3() override {
        int count = 0;
        for (const OglTexture* t : Driver().allTextures)
            count += t->FrameCount() > 0;
        return count;
    }
    int GetStatInt4() override { return stats_.instances; }
    int GetStatInt5() override {
        std::size_t bytes = 0;
        for (const OglTexture* t : Driver().allTextures)
            bytes += t->Bytes();
        // Whole kibibytes, rounded down: 1,500,000 bytes are reported as 1464.
        return static_cast<int>(bytes / 1024);
    }
    // In the order of the caller's record: rendering API, graphics driver, device name, device
    // details, device version.
    const char* GetInfoText1() override { return "OpenGL"; }
    const char* GetInfoText2() override { return "GraphOGL"; }
    const char* GetInfoText3() override { return Context().renderer.c_str(); }
    const char* GetInfoText4() override {
        // The joined text is kept in a member because the caller gets a bare pointer into it. That
        // pointer holds until the next call of this method or the end of the driver.
        details_ = Context().vendor + ", " + Context().platform;
        return details_.c_str();
    }
    const char* GetInfoText5() override { return Context().version.c_str(); }
    bool IsAccelerated() override { return Context().accelerated; }
    void GetViewportSize(std::int32_t size[2]) override {
        int w = 0, h = 0;
        FrameSize(w, h);
        size[0] = w;
        size[1] = h;
    }
    // Has to be called between opening a frame and drawing its world: OpenFrame replaces the whole
    // FrameState, which drops lights set earlier, and EndWorldPass switches the preview off again.
    void SetPreviewLights(const float fill[3], const float key[3]) override {
        FrameState& f = Driver().frame;
        f.preview = true;
        std::copy(fill, fill + 3, f.previewFill);
        std::copy(key, key + 3, f.previewKey);
    }

  private:
    // Opens a frame into the view's target, or with `warmUp` into the small one.
    bool OpenFrame(int width, int height, bool warmUp);
    void EndFrame() {
        DriverState& d = Driver();
        // Closes a query still running before the framebuffer is unbound and the figures are
        // copied.
        EndFragmentCount();
        if (const GlFunctions* gl = Gl()) gl->BindFramebuffer(GL_FRAMEBUFFER, 0);
        // The figures are copied when a frame ends, so the statistics methods report the last
        // finished frame and not the half-drawn one.
        stats_ = d.frame;
        d.frame.open = false;
        d.warmingUp = false;
        const double now = SteadySeconds();
        d.lastWorkMs = static_cast<float>((now - d.frameStart) * 1000.0);
        ++d.fpsFrames;
        // The rate is an average over at least one second: 61 frames in 1.02 seconds give about
        // 59.8. Until the window is full the previous value stands.
        if (now - d.fpsWindowStart >= 1.0) {
            d.fps = static_cast<float>(d.fpsFrames / (now - d.fpsWindowStart));
            d.fpsWindowStart = now;
            d.fpsFrames = 0;
        }
    }
    FrameState stats_;
    std::string details_; // the device details text handed out last
};

bool OglDriver::BeginFrame() {
    int w = 0, h = 0;
    FrameSize(w, h);
    return OpenFrame(w, h, false);
}

bool OglDriver::BeginWarmUpFrame() {
    DriverState& d = Driver();
    const GlFunctions* gl = Gl();
    // An open frame is refused here already, before the code below binds and clears the target
    // that frame is being drawn into.
    if (!gl || d.frame.open) return false;
    // The view's own target made and cleared once, and the buffer a frame is presented through
    // sized: the first frame would otherwise pay for the memory as it touches it.
    int w = 0, h = 0;
    FrameSize(w, h);
    // If the target cannot be made, only this preparation is skipped and the warm-up itself still
    // goes ahead.
    if (d.target.Ensure(w, h)) {
        d.target.Bind();
        gl->ClearColor(d.clear[0], d.clear[1], d.clear[2], 1);
        gl->Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // One element per pixel, 307,200 for a window of 640 by 480. The factors are widened
        // before they are multiplied, so the product is not limited to the range of int.
        d.presentPixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    }
    // Small enough that drawing costs next to nothing; the rasteriser compiles a state's
    // program on the first draw with it whatever the size of the target.
    constexpr int kWarmUpSize = 8;
    return OpenFrame(kWarmUpSize, kWarmUpSize, true);
}

bool OglDriver::OpenFrame(int w, int h, bool warmUp) {
    DriverState& d = Driver();
    const GlFunctions* gl = Gl();
    if (!gl || d.frame.open) return false;
    // Set before Target() is asked, since that call takes no argument and learns from the state
    // which target is meant. If the target cannot be made the flag is put back, so a failed
    // warm-up does not affect the next frame.
    d.warmingUp = warmUp;
    if (!d.Target().Ensure(w, h)) {
        d.warmingUp = false;
        return false;
    }
    d.frameStart = SteadySeconds();
    // The frame number is the one value carried across the reset; everything else in FrameState
    // starts afresh, counters and preview lights included.
    const std::uint32_t number = d.frame.number + 1;
    d.frame = FrameState{};
    d.frame.number = number;
    d.frame.open = true;
    OglInstance::ForgetPendingBlended();
    std::copy(d.ambient, d.ambient + 3, d.frame.ambient);
    // A warm-up frame sees what the view's frame would: the same projection, only smaller.
    int viewWidth = w, viewHeight = h;
    if (warmUp) FrameSize(viewWidth, viewHeight);
    if (d.camera) d.camera->Prepare(d.frame, viewWidth, viewHeight);
    // Worked out after the camera has prepared the frame, because it depends on the far plane.
    // With a far plane of 50 the fog starts at 30 and is full at 50; under water it runs from 0 to
    // 3.5 whatever the far plane.
    d.frame.fog[0] = d.underwater ? 0.0f : d.frame.farPlane * 0.6f;
    d.frame.fog[1] = d.underwater ? 3.5f : d.frame.farPlane;
    d.Target().Bind();
    // glClear leaves the depth buffer alone while depth writes are off, so they are turned on
    // first.
    gl->DepthMask(GL_TRUE);
    gl->ClearColor(d.clear[0], d.clear[1], d.clear[2], 1);
    gl->Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl->Enable(GL_DEPTH_TEST);
    gl->DepthFunc(GL_LEQUAL);
    gl->Disable(GL_CULL_FACE);
    BeginFragmentCount();
    return true;
}

// Closes the 3D part of a frame. Blended surfaces and then flares come last, as both are laid over
// what the depth buffer already holds, and both fall inside the fragment count. The depth test is
// then switched off so that screen drawing afterwards lands on top.
void OglDriver::EndWorldPass() {
    DriverState& d = Driver();
    if (!d.frame.open) return;
    OglInstance::DrawPendingBlended();
    DrawFlares();
    EndFragmentCount();
    if (const GlFunctions* gl = Gl()) {
        gl->DepthMask(GL_TRUE);
        gl->Disable(GL_DEPTH_TEST);
    }
    d.frame.preview = false;
}

} // namespace

// Loads the values that are the same for a whole frame into the shared world values and clears the
// node, vertex-light and heave settings an earlier draw may have left. Callers then set model and
// material values and finish with ApplyWorldDraw before drawing.
void UseWorldProgram() {
    const GlFunctions* gl = Gl();
    if (!gl) return;
    DriverState& d = Driver();
    const FrameState& f = d.frame;
    WorldValues& w = WorldDraw();
    gl->Enable(GL_DEPTH_TEST);
    w.viewProj = f.viewProj;
    w.eye = f.eye;
    w.sensitivity = f.sensitivity;
    w.nodes = nullptr;
    w.nodeCount = 0;
    w.opaqueVertices = false;
    w.vertexLighting = false;
    int count = 0;
    // Preview lights replace the scene's lights altogether and move with the camera. With the eye
    // at the origin, right +x, down +y and forward +z, the key light sits at (-3, -3, 0) and the
    // fill light at (0, 3, 6).
    if (f.preview) {
        // Key light above and to the left of the viewer, fill light from below behind.
        const V3 key{f.eye.x - f.right.x * 3 - f.down.x * 3, f.eye.y - f.right.y * 3 - f.down.y * 3,
                     f.eye.z - f.right.z * 3 - f.down.z * 3};
        const V3 fill{f.eye.x + f.forward.x * 6 + f.down.x * 3, f.eye.y + f.forward.y * 6 + f.down.y * 3,
                      f.eye.z + f.forward.z * 6 + f.down.z * 3};
        const V3 at[2] = {key, fill};
        const float* colour[2] = {f.previewKey, f.previewFill};
        for (int i = 0; i < 2; ++i) {
            w.lightPos[i * 3] = at[i].x, w.lightPos[i * 3 + 1] = at[i].y, w.lightPos[i * 3 + 2] = at[i].z;
            std::copy(colour[i], colour[i] + 3, w.lightColour + i * 3);
            w.lightRange[i] = 100;
        }
        count = 2;
    } else {
        for (const OglLight* light : d.lights) {
            // Once the arrays are full, further enabled lights are left out, so the order of the
            // list decides which ones count. Positions and colours are packed three floats to a
            // light: light 2 starts at element 6.
            if (!light->enabled || count == kMaxWorldLights) continue;
            w.lightPos[count * 3] = light->position.x;
            w.lightPos[count * 3 + 1] = light->position.y;
            w.lightPos[count * 3 + 2] = light->position.z;
            std::copy(light->colour, light->colour + 3, w.lightColour + count * 3);
            w.lightRange[count] = light->range;
            ++count;
        }
    }
    w.lightCount = count;
    std::copy(f.ambient, f.ambient + 3, w.ambient);
    w.fog[0] = f.fog[0];
    w.fog[1] = f.fog[1];
    // Above water the fog takes the clear colour, so distant surfaces fade into the background
    // instead of ending at the far plane.
    if (d.underwater) {
        w.fogColour[0] = 0.05f, w.fogColour[1] = 0.22f, w.fogColour[2] = 0.3f;
    } else {
        std::copy(d.clear, d.clear + 3, w.fogColour);
    }
    w.grey = d.grey != 0;
    w.heave[0] = w.heave[1] = 0;
}

bool OglMeshBuffer::Commit() {
    const GlFunctions* gl = Gl();
    DriverState& d = Driver();
    // Screen buffers take another path altogether and are not subject to the checks below.
    if (screen_) return Draw();
    if (!gl || !d.frame.open || !Valid()) return false;
    // A hidden material counts as success: there is nothing to draw, and nothing is added to the
    // figures.
    if (material_ && material_->Hidden()) return true;
    UseWorldProgram();
    WorldValues& w = WorldDraw();
    w.model = Mat4{};
    if (material_) {
        material_->BindWorld();
    } else {
        // Without a material the triangles are alpha-blended by their own values and write no
        // depth, so they do not hide what is drawn behind them later.
        BindWorldPlain();
        gl->Enable(GL_BLEND);
        gl->BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        gl->DepthMask(GL_FALSE);
    }
    if (ApplyWorldDraw())
        DrawStream(Layout::World, vertices_.data(), vertices_.size(), indices_.data(), indices_.size());
    // The plain path turned depth writes off; they are turned on again so that later draws do not
    // inherit that.
    gl->DepthMask(GL_TRUE);
    d.frame.drawCalls += 1;
    d.frame.triangles += static_cast<int>(indices_.size() / 3);
    return true;
}

} // namespace vxv::ogl

using namespace vxv;

extern "C" {

[[gnu::visibility("default")]] int GraphValidate() {
    // Reports whether OpenGL functions can be had at all, the same condition MakeGraphDriver
    // starts with.
    return ogl::Gl() ? 1 : 0;
}

[[gnu::visibility("default")]] const char* GraphGetRenderingAPIName() {
    return "OpenGL";
}

[[gnu::visibility("default")]] const char* GraphGetGraphDriverName() {
    return "GraphOGL: OpenGL 3.3 through EGL";
}

// For tests: counting on or off, and the fragments the last counted world pass let through the
// depth test (what was shaded and kept).
[[gnu::visibility("default")]] void GraphOGLCountFragments(int on) {
    // Takes effect with the next frame opened, since the query is begun only there.
    ogl::Driver().countFragments = on != 0;
}

[[gnu::visibility("default")]] unsigned long long GraphOGLCountedFragments() {
    return ogl::Driver().countedFragments;
}

[[gnu::visibility("default")]] int MakeGraphDriver(HWND viewWindow, GraphDriver** driver) {
    if (!driver) return 0;
    *driver = nullptr;
    // The caller's pointer is already null at this point, so a refused call leaves no stale driver
    // in it.
    if (!ogl::Gl() || ogl::Driver().driver) return 0; // one driver at a time
    *driver = new ogl::OglDriver(viewWindow);
    return 1;
}

} // extern "C"
