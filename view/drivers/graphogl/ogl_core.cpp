/*
 * Makes one offscreen OpenGL 3.3 core context through EGL and offers the shared drawing pieces
 * that rest on it: program linking, streamed indexed draws, matrix helpers and a frame buffer that
 * can be read back. Gl() is the gate: its first call opens the display, makes the context, loads
 * the function table and builds the screen program and vertex arrays. Later calls hand back the
 * same table, or null if that first attempt failed. Context and program state live in two
 * function-local statics that the free functions and FrameTarget share. A frame target needs a
 * successful Ensure before Bind or the reads give a picture.
 */
#include "view/drivers/graphogl/ogl_core.hpp"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vxv::ogl {
namespace {

// What the single set-up attempt leaves behind. The EGL handles are kept so that Gl() can make the
// context current again later.
struct ContextState {
    GlContext info;
    GlFunctions gl;
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE;
    // Set before the attempt starts, so a failed set-up is remembered and not repeated at each
    // call.
    bool tried = false;
};

// Allocated once and never deleted, so destructors that run at process exit, such as a
// FrameTarget's, can still reach it.
ContextState& State() {
    static ContextState& state = *new ContextState;
    return state;
}

// Finds a whole word in a space-separated list, since strstr alone would also accept a longer name
// that contains it. Looking for "ab" in "ab2 ab", the first hit is followed by '2' and is passed
// over; the second ends the string and counts. A null list holds no words.
bool HasWord(const char* list, const char* word) {
    if (!list) return false;
    const std::size_t n = std::strlen(word);
    for (const char* p = std::strstr(list, word); p; p = std::strstr(p + 1, word))
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

// Surfaceless where offered (no display needed); else the default display with a
// small pbuffer.
bool OpenDisplay(ContextState& s) {
    // With no display given, EGL answers with its client extensions, which are known before a
    // display is opened. It may answer null, which HasWord takes as an empty list.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    EGLint major = 0, minor = 0;
    if (getPlatformDisplay && HasWord(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        s.display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        // A surfaceless display that does not initialise is not an error yet: control falls
        // through to the default display, which overwrites the handle.
        if (s.display != EGL_NO_DISPLAY && eglInitialize(s.display, &major, &minor)) {
            s.info.platform = "EGL surfaceless";
            return true;
        }
    }
    s.display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (s.display != EGL_NO_DISPLAY && eglInitialize(s.display, &major, &minor)) {
        s.info.platform = "EGL pbuffer";
        return true;
    }
    s.info.failure = "No EGL display";
    return false;
}

// Runs the EGL steps in their required order and stops at the first failure with a reason in
// info.failure. Handles made up to that point stay in the state.
bool MakeContext(ContextState& s) {
    if (!OpenDisplay(s)) return false;
    // EGL creates contexts for the currently bound API, which is OpenGL ES by default, so desktop
    // OpenGL has to be bound before eglCreateContext.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        s.info.failure = "No OpenGL through EGL";
        return false;
    }
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT,
                                       EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_BIT,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    eglChooseConfig(s.display, configAttributes, &config, 1, &count);
    const bool surfaceless =
        HasWord(eglQueryString(s.display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context");
    // Without a configuration no pbuffer can be made, so this is fatal only when the context
    // cannot be current without a surface.
    if (count == 0 && !surfaceless) {
        s.info.failure = "No EGL configuration";
        return false;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                        3,
                                        EGL_CONTEXT_MINOR_VERSION,
                                        3,
                                        EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                        EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                        EGL_NONE};
    s.context =
        eglCreateContext(s.display, count ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttributes);
    if (s.context == EGL_NO_CONTEXT) {
        s.info.failure = "No OpenGL 3.3 context";
        return false;
    }
    // With surfaceless support the surface stays EGL_NO_SURFACE. Otherwise a 1 x 1 pbuffer is
    // enough, because it only serves to make the context current; pictures go to a FrameTarget.
    if (!surfaceless && count) {
        const EGLint pbuffer[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        s.surface = eglCreatePbufferSurface(s.display, config, pbuffer);
    }
    if (!eglMakeCurrent(s.display, s.surface, s.surface, s.context)) {
        s.info.failure = "Cannot make the context current";
        return false;
    }
// Expands once per entry of the function list: GenBuffers is looked up as "glGenBuffers". The
// return leaves MakeContext itself, so once the context is ready every pointer in the table is
// non-null.
#define VXV_GL_LOAD(type, name)                                                                              \
    s.gl.name = reinterpret_cast<type>(eglGetProcAddress("gl" #name));                                       \
    if (!s.gl.name) {                                                                                        \
        s.info.failure = "Missing gl" #name;                                                                 \
        return false;                                                                                        \
    }
    VXV_GL_FUNCTIONS(VXV_GL_LOAD)
#undef VXV_GL_LOAD
    const auto text = [&](GLenum which) {
        // GetString may return null, from which a std::string must not be built.
        const auto* t = reinterpret_cast<const char*>(s.gl.GetString(which));
        return std::string(t ? t : "");
    };
    s.info.vendor = text(GL_VENDOR);
    s.info.renderer = text(GL_RENDERER);
    s.info.version = text(GL_VERSION);
    // Mesa's software rasterisers name themselves in the renderer string.
    const std::string& r = s.info.renderer;
    s.info.accelerated = r.find("llvmpipe") == std::string::npos && r.find("softpipe") == std::string::npos &&
                         r.find("swrast") == std::string::npos;
    return true;
}

// Returns 0 on failure, with the compiler's log in the shared failure text. The log buffer cuts
// off messages longer than 1023 characters.
GLuint Compile(const GlFunctions& gl, GLenum kind, const char* source) {
    const GLuint shader = gl.CreateShader(kind);
    gl.ShaderSource(shader, 1, &source, nullptr);
    gl.CompileShader(shader);
    GLint ok = 0;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        gl.GetShaderInfoLog(shader, sizeof log, nullptr, log);
        State().info.failure = std::string("Shader: ") + log;
        gl.DeleteShader(shader);
        return 0;
    }
    return shader;
}

// Gives every program the same attribute numbers, so any of them can draw from the vertex arrays
// set up in BuildPrograms. It takes the table as an argument because Gl() still returns null while
// the set-up is running.
GLuint Link(const GlFunctions& gl, const char* vertex, const char* fragment) {
    const GLuint vs = Compile(gl, GL_VERTEX_SHADER, vertex);
    const GLuint fs = Compile(gl, GL_FRAGMENT_SHADER, fragment);
    if (!vs || !fs) return 0;
    const GLuint program = gl.CreateProgram();
    gl.AttachShader(program, vs);
    gl.AttachShader(program, fs);
    const char* names[] = {"aPos", "aNormal", "aColour", "aUv", "aNode"};
    // Bindings take effect only at the next link, so they must come before LinkProgram. Names that
    // a shader does not declare are ignored, as with aNormal and aNode in the screen program.
    for (GLuint i = 0; i < 5; ++i)
        gl.BindAttribLocation(program, i, names[i]);
    gl.LinkProgram(program);
    // The shaders are still attached, so GL only marks them for deletion and frees them together
    // with the program.
    gl.DeleteShader(vs);
    gl.DeleteShader(fs);
    GLint ok = 0;
    gl.GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        gl.GetProgramInfoLog(program, sizeof log, nullptr, log);
        State().info.failure = std::string("Program: ") + log;
        return 0;
    }
    return program;
}

// Maps view units, 0 to 1 with y downwards, to clip space: (0, 0) becomes (-1, 1), the top left,
// and (1, 1) becomes (1, -1). A colour packed as 0xAARRGGBB lies in little-endian memory as blue,
// green, red, alpha, so the swizzle puts red and blue back in place.
const char* kScreenVertex = R"(#version 330 core
in vec3 aPos; in vec4 aColour; in vec2 aUv;
out vec4 vColour; out vec2 vUv;
void main() {
    vColour = aColour.bgra;
    vUv = aUv;
    gl_Position = vec4(aPos.x * 2.0 - 1.0, 1.0 - aPos.y * 2.0, aPos.z, 1.0);
})";

// Without a texture, white stands in, leaving vertex colour times uColour. Opacity scales alpha
// alone: alpha 0.5 at opacity 0.5 gives 0.25, with red, green and blue unchanged.
const char* kScreenFragment = R"(#version 330 core
in vec4 vColour; in vec2 vUv;
uniform sampler2D uTex; uniform int uHasTex; uniform vec3 uColour; uniform float uOpacity;
out vec4 fragColour;
void main() {
    vec4 tex = uHasTex == 1 ? texture(uTex, vUv) : vec4(1.0);
    vec4 c = tex * vColour * vec4(uColour, 1.0);
    fragColour = vec4(c.rgb, c.a * uOpacity);
})";

// One vertex array and one vertex buffer per layout; the index buffer is shared by both.
struct Programs {
    ScreenProgram screen;
    GLuint worldArray = 0, screenArray = 0, worldBuffer = 0, screenBuffer = 0, indexBuffer = 0;
};

Programs& ProgramState() {
    static Programs programs;
    return programs;
}

// Needs the context current and the table filled. The attribute numbers used here must match the
// order of the names bound in Link.
bool BuildPrograms(const GlFunctions& gl) {
    Programs& p = ProgramState();
    p.screen.id = Link(gl, kScreenVertex, kScreenFragment);
    if (!p.screen.id) return false;
    const auto u = [&](GLuint program, const char* name) { return gl.GetUniformLocation(program, name); };
    ScreenProgram& s = p.screen;
    s.tex = u(s.id, "uTex");
    s.hasTex = u(s.id, "uHasTex");
    s.colour = u(s.id, "uColour");
    s.opacity = u(s.id, "uOpacity");

    gl.GenBuffers(1, &p.worldBuffer);
    gl.GenBuffers(1, &p.screenBuffer);
    gl.GenBuffers(1, &p.indexBuffer);
    gl.GenVertexArrays(1, &p.worldArray);
    gl.BindVertexArray(p.worldArray);
    gl.BindBuffer(GL_ARRAY_BUFFER, p.worldBuffer);
    // The element buffer binding is recorded in the bound vertex array, so each array has to bind
    // the shared index buffer for itself.
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, p.indexBuffer);
    gl.EnableVertexAttribArray(0);
    // World vertices take 36 bytes: position at 0, normal at 12, four colour bytes at 24, u and v
    // at 28. The pointer call also records the buffer bound to GL_ARRAY_BUFFER at that moment.
    gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 36, reinterpret_cast<void*>(0));
    gl.EnableVertexAttribArray(1);
    gl.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 36, reinterpret_cast<void*>(12));
    gl.EnableVertexAttribArray(2);
    // Normalised, so a colour byte of 255 reaches the shader as 1.0.
    gl.VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, 36, reinterpret_cast<void*>(24));
    gl.EnableVertexAttribArray(3);
    gl.VertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, 36, reinterpret_cast<void*>(28));
    // Attribute 4 has no array enabled, so shaders read this constant instead. Such constants
    // belong to the context, not to the vertex array.
    gl.VertexAttrib1f(4, 0);
    gl.GenVertexArrays(1, &p.screenArray);
    gl.BindVertexArray(p.screenArray);
    gl.BindBuffer(GL_ARRAY_BUFFER, p.screenBuffer);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, p.indexBuffer);
    gl.EnableVertexAttribArray(0);
    // Screen vertices take 24 bytes: position at 0, colour at 12, u and v at 16. There is no
    // normal, so attribute 1 gets a constant.
    gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<void*>(0));
    gl.VertexAttrib1f(1, 0);
    gl.EnableVertexAttribArray(2);
    gl.VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, 24, reinterpret_cast<void*>(12));
    gl.EnableVertexAttribArray(3);
    gl.VertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<void*>(16));
    gl.BindVertexArray(0);
    return true;
}

} // namespace

const GlFunctions* Gl() {
    ContextState& s = State();
    if (!s.tried) {
        s.tried = true;
        // The order matters: BuildPrograms calls through the pointers that MakeContext loads.
        s.info.ready = MakeContext(s) && BuildPrograms(s.gl);
    }
    if (!s.info.ready) return nullptr;
    // Other code in the process may have made its own context current on this thread, so that is
    // checked at each call.
    if (eglGetCurrentContext() != s.context) eglMakeCurrent(s.display, s.surface, s.surface, s.context);
    return &s.gl;
}

// Calls Gl() for its side effect, so the answer describes a finished attempt even when nothing has
// been drawn yet.
const GlContext& Context() {
    Gl();
    return State().info;
}

// A failed build here changes the failure text but not the ready flag, so the text can be filled
// in while the context works.
GLuint LinkProgram(const char* vertex, const char* fragment) {
    const GlFunctions* gl = Gl();
    return gl ? Link(*gl, vertex, fragment) : 0;
}

// Does not start the set-up itself: the id is 0 until a call to Gl() has built the program.
const ScreenProgram& Screen() {
    return ProgramState().screen;
}

// Uploads and draws one batch of triangles. The caller must already have chosen the program, its
// uniforms and the target. Indices are 16-bit, so one batch can address at most 65536 vertices.
void DrawStream(Layout layout, const void* vertices, std::size_t vertexBytes, const std::uint16_t* indices,
                std::size_t indexCount) {
    const GlFunctions* gl = Gl();
    if (!gl || indexCount == 0) return;
    const Programs& p = ProgramState();
    gl->BindVertexArray(layout == Layout::World ? p.worldArray : p.screenArray);
    // Binding a vertex array does not restore GL_ARRAY_BUFFER, so the upload needs its buffer
    // bound explicitly.
    gl->BindBuffer(GL_ARRAY_BUFFER, layout == Layout::World ? p.worldBuffer : p.screenBuffer);
    gl->BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexBytes), vertices, GL_STREAM_DRAW);
    // Goes to the index buffer recorded in the bound vertex array, at two bytes an index: 6
    // indices are 12 bytes. The null pointer in the draw call then means offset 0 in that buffer.
    gl->BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCount * 2), indices, GL_STREAM_DRAW);
    gl->DrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_SHORT, nullptr);
    gl->BindVertexArray(0);
}

// ---- Math -----------------------------------------------------------------------------

Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a.at(row, k) * b.at(k, col);
            r.at(row, col) = sum;
        }
    return r;
}

// Leaves out the bottom row and any division by w, so it suits rotation, scale and translation but
// not a projection.
V3 Transform(const Mat4& m, const V3& v) {
    return V3{m.at(0, 0) * v.x + m.at(0, 1) * v.y + m.at(0, 2) * v.z + m.at(0, 3),
              m.at(1, 0) * v.x + m.at(1, 1) * v.y + m.at(1, 2) * v.z + m.at(1, 3),
              m.at(2, 0) * v.x + m.at(2, 1) * v.y + m.at(2, 2) * v.z + m.at(2, 3)};
}

// Skips the translation column. Scale still applies, so a unit direction may not come out with
// length 1.
V3 TransformDir(const Mat4& m, const V3& v) {
    return V3{m.at(0, 0) * v.x + m.at(0, 1) * v.y + m.at(0, 2) * v.z,
              m.at(1, 0) * v.x + m.at(1, 1) * v.y + m.at(1, 2) * v.z,
              m.at(2, 0) * v.x + m.at(2, 1) * v.y + m.at(2, 2) * v.z};
}

// The quaternion need not have unit length. For q = (0, 0, 2, 2) the length is about 2.83, so z
// and w become 0.707; at scale 3, at(0, 0) is 0 and at(1, 0) is 3, a quarter turn taking x to y.
Mat4 FromPlacement(const float q[4], float scale, const V3& p) {
    float x = q[0], y = q[1], z = q[2], w = q[3];
    const float length = std::sqrt(x * x + y * y + z * z + w * w);
    // A quaternion of nearly zero length has no direction and would divide by zero, so it counts
    // as no rotation.
    if (length > 1e-12f) {
        x /= length;
        y /= length;
        z /= length;
        w /= length;
    } else {
        x = y = z = 0;
        w = 1;
    }
    // Starts as the identity, which supplies the bottom row 0, 0, 0, 1 that is not written below.
    Mat4 m;
    m.at(0, 0) = (1 - 2 * (y * y + z * z)) * scale;
    m.at(0, 1) = 2 * (x * y - z * w) * scale;
    m.at(0, 2) = 2 * (x * z + y * w) * scale;
    m.at(1, 0) = 2 * (x * y + z * w) * scale;
    m.at(1, 1) = (1 - 2 * (x * x + z * z)) * scale;
    m.at(1, 2) = 2 * (y * z - x * w) * scale;
    m.at(2, 0) = 2 * (x * z - y * w) * scale;
    m.at(2, 1) = 2 * (y * z + x * w) * scale;
    m.at(2, 2) = (1 - 2 * (x * x + y * y)) * scale;
    m.at(0, 3) = p.x;
    m.at(1, 3) = p.y;
    m.at(2, 3) = p.z;
    return m;
}

Mat4 Translation(const V3& t) {
    Mat4 m;
    m.at(0, 3) = t.x;
    m.at(1, 3) = t.y;
    m.at(2, 3) = t.z;
    return m;
}

// ---- Frame target -------------------------------------------------------------------

FrameTarget::~FrameTarget() {
    Free();
}

void FrameTarget::Free() {
    // The handle is tested first, so destroying a target that was never used does not create a
    // context.
    const GlFunctions* gl = framebuffer_ ? Gl() : nullptr;
    if (!gl) return;
    gl->DeleteFramebuffers(1, &framebuffer_);
    gl->DeleteRenderbuffers(1, &colour_);
    gl->DeleteRenderbuffers(1, &depth_);
    framebuffer_ = colour_ = depth_ = 0;
    // Clearing the size along with the handles makes the next Ensure build everything anew.
    width_ = height_ = 0;
}

// Cheap to call every frame: an unchanged size returns at once, and any other size replaces all
// three objects. Only the building path leaves the frame buffer bound, so call Bind before
// drawing.
bool FrameTarget::Ensure(int width, int height) {
    const GlFunctions* gl = Gl();
    if (!gl || width <= 0 || height <= 0) return false;
    if (framebuffer_ && width == width_ && height == height_) return true;
    Free();
    gl->GenFramebuffers(1, &framebuffer_);
    gl->GenRenderbuffers(1, &colour_);
    gl->GenRenderbuffers(1, &depth_);
    gl->BindRenderbuffer(GL_RENDERBUFFER, colour_);
    gl->RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    gl->BindRenderbuffer(GL_RENDERBUFFER, depth_);
    gl->RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    gl->BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    gl->FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    gl->FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (gl->CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Free();
        return false;
    }
    // Recorded only after the completeness check, so a non-zero size means a usable frame buffer.
    width_ = width;
    height_ = height;
    return true;
}

// Sets the viewport too, since GL keeps it apart from the frame buffer binding and it would
// otherwise keep an earlier target's size.
void FrameTarget::Bind() const {
    if (const GlFunctions* gl = Gl()) {
        gl->BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        gl->Viewport(0, 0, width_, height_);
    }
}

// Reads the pixels, then swaps rows from the outside in. With 5 rows, 0 trades with 4 and 1 with
// 3, while row 2 stays. Without a context the buffer is sized but not filled from the frame.
void FrameTarget::Read(std::vector<std::uint8_t>& rgba) const {
    const GlFunctions* gl = Gl();
    const std::size_t row = static_cast<std::size_t>(width_) * 4;
    rgba.resize(row * static_cast<std::size_t>(height_));
    if (!gl || rgba.empty()) return;
    gl->BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    // Rows of 4-byte pixels are multiples of 4, so this alignment adds no padding. At 8, a row 3
    // pixels wide would take 16 bytes instead of 12 and overrun the buffer.
    gl->PixelStorei(GL_PACK_ALIGNMENT, 4);
    gl->ReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // The frame buffer's rows run bottom-up: turned over in place.
    for (int y = 0; y < height_ / 2; ++y)
        std::swap_ranges(rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)),
                         rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y + 1)),
                         rgba.begin() +
                             static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(height_ - 1 - y)));
}

void FrameTarget::ReadBottomUpBgra(std::vector<std::uint32_t>& pixels) const {
    const GlFunctions* gl = Gl();
    const std::size_t count = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    // resize keeps the storage when the size is the same, so a steady view allocates nothing.
    if (pixels.size() != count) pixels.resize(count);
    if (!gl || pixels.empty()) return;
    gl->BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    gl->PixelStorei(GL_PACK_ALIGNMENT, 4);
    // GL writes blue, green, red, alpha bytes. Red 0x11, green 0x22, blue 0x33, alpha 0xFF read as
    // a little-endian word give 0xFF112233.
    gl->ReadPixels(0, 0, width_, height_, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
}

} // namespace vxv::ogl
