// The OpenGL side of GraphOGL: the functions it loads, the offscreen context made
// through EGL (surfaceless where the platform offers it, else a pbuffer), the frame
// buffer every frame is drawn into, the screen program and the small matrix math.
#pragma once

#include <GL/glcorearb.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vxv::ogl {

#define VXV_GL_FUNCTIONS(X)                                                                                  \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                                                                       \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                                                                       \
    X(PFNGLBUFFERDATAPROC, BufferData)                                                                       \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                                                                 \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                                                             \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                                                             \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                                                       \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                                                     \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)                                             \
    X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, DisableVertexAttribArray)                                           \
    X(PFNGLVERTEXATTRIB1FPROC, VertexAttrib1f)                                                               \
    X(PFNGLCREATESHADERPROC, CreateShader)                                                                   \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                                                                   \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                                                                 \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                                                                     \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                                                           \
    X(PFNGLDELETESHADERPROC, DeleteShader)                                                                   \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                                                                 \
    X(PFNGLATTACHSHADERPROC, AttachShader)                                                                   \
    X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation)                                                       \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                                                                     \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                                                                   \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                                                         \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                                                                       \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                                                       \
    X(PFNGLUNIFORM1IPROC, Uniform1i)                                                                         \
    X(PFNGLUNIFORM1FPROC, Uniform1f)                                                                         \
    X(PFNGLUNIFORM2FPROC, Uniform2f)                                                                         \
    X(PFNGLUNIFORM3FPROC, Uniform3f)                                                                         \
    X(PFNGLUNIFORM4FPROC, Uniform4f)                                                                         \
    X(PFNGLUNIFORM1FVPROC, Uniform1fv)                                                                       \
    X(PFNGLUNIFORM3FVPROC, Uniform3fv)                                                                       \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                                                           \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                                                             \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                                                             \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer)                                             \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)                                               \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                                                       \
    X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)                                                           \
    X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)                                                           \
    X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage)                                                     \
    X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)                                                     \
    X(PFNGLGENTEXTURESPROC, GenTextures)                                                                     \
    X(PFNGLBINDTEXTUREPROC, BindTexture)                                                                     \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                                                       \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri)                                                                 \
    X(PFNGLTEXPARAMETERFPROC, TexParameterf)                                                                 \
    X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap)                                                               \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures)                                                               \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                                                                 \
    X(PFNGLVIEWPORTPROC, Viewport)                                                                           \
    X(PFNGLCLEARCOLORPROC, ClearColor)                                                                       \
    X(PFNGLCLEARPROC, Clear)                                                                                 \
    X(PFNGLENABLEPROC, Enable)                                                                               \
    X(PFNGLDISABLEPROC, Disable)                                                                             \
    X(PFNGLBLENDFUNCPROC, BlendFunc)                                                                         \
    X(PFNGLDEPTHMASKPROC, DepthMask)                                                                         \
    X(PFNGLDEPTHFUNCPROC, DepthFunc)                                                                         \
    X(PFNGLDRAWELEMENTSPROC, DrawElements)                                                                   \
    X(PFNGLREADPIXELSPROC, ReadPixels)                                                                       \
    X(PFNGLPIXELSTOREIPROC, PixelStorei)                                                                     \
    X(PFNGLGETSTRINGPROC, GetString)                                                                         \
    X(PFNGLFINISHPROC, Finish)                                                                               \
    X(PFNGLFRONTFACEPROC, FrontFace)                                                                         \
    X(PFNGLCULLFACEPROC, CullFace)                                                                           \
    X(PFNGLGENQUERIESPROC, GenQueries)                                                                       \
    X(PFNGLDELETEQUERIESPROC, DeleteQueries)                                                                 \
    X(PFNGLBEGINQUERYPROC, BeginQuery)                                                                       \
    X(PFNGLENDQUERYPROC, EndQuery)                                                                           \
    X(PFNGLGETQUERYOBJECTUIVPROC, GetQueryObjectuiv)

struct GlFunctions {
#define VXV_GL_MEMBER(type, name) type name = nullptr;
    VXV_GL_FUNCTIONS(VXV_GL_MEMBER)
#undef VXV_GL_MEMBER
};

// The process's one context; made at the first use, never torn down (the library is
// kept loaded for the life of the process).
struct GlContext {
    bool ready = false;
    std::string failure;
    std::string vendor, renderer, version, platform;
    bool accelerated = false;
};

// Makes the context on first use and makes it current. Null when there is none.
const GlFunctions* Gl();
const GlContext& Context();
// Compiles and links a program with the vertex attributes the drawing layouts use; 0 when it
// does not build (the reason goes to the context's failure text).
GLuint LinkProgram(const char* vertex, const char* fragment);

// Column-major 4 x 4 matrix.
struct Mat4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float& at(int row, int col) { return m[static_cast<std::size_t>(col * 4 + row)]; }
    float at(int row, int col) const { return m[static_cast<std::size_t>(col * 4 + row)]; }
};
Mat4 operator*(const Mat4& a, const Mat4& b);
struct V3 {
    float x = 0, y = 0, z = 0;
};
V3 Transform(const Mat4& m, const V3& v);    // as a point
V3 TransformDir(const Mat4& m, const V3& v); // as a direction
// Rotation of a quaternion (x, y, z, w), scaled, then moved.
Mat4 FromPlacement(const float q[4], float scale, const V3& position);
Mat4 Translation(const V3& t);

// The frame buffer drawn into: colour and depth of the viewport's size.
class FrameTarget {
  public:
    ~FrameTarget();
    bool Ensure(int width, int height);
    void Bind() const;
    // Rows top-down, bytes red, green, blue, alpha.
    void Read(std::vector<std::uint8_t>& rgba) const;
    // Rows bottom-up as the frame buffer holds them, each pixel 0xAARRGGBB: the layout of a
    // bottom-up 32-bit DIB, so the frame reaches a window with no pass of its own. The
    // buffer is kept from frame to frame and only grows.
    void ReadBottomUpBgra(std::vector<std::uint32_t>& pixels) const;
    int Width() const { return width_; }
    int Height() const { return height_; }

  private:
    void Free();
    GLuint framebuffer_ = 0, colour_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
};

// The screen program: view-unit vertices, a texture, a colour and an opacity.
struct ScreenProgram {
    GLuint id = 0;
    GLint tex, hasTex, colour, opacity;
};
const ScreenProgram& Screen();

// Streaming buffers for immediate draws: one vertex array per vertex layout.
enum class Layout { World, Screen };
void DrawStream(Layout layout, const void* vertices, std::size_t vertexBytes, const std::uint16_t* indices,
                std::size_t indexCount);

} // namespace vxv::ogl
