/*
 * Holds the GLSL for lit world geometry and turns the shared draw values into a bound, loaded
 * program. Callers fill the one WorldValues behind WorldDraw(); ApplyWorldDraw then reduces it to
 * a bit key with WorldVariantKey, gets the matching program from Build and uploads the values.
 * Build puts the output of Defines in front of the shader text, links it and keeps the result
 * under its key, so a given key is compiled once. The key steers both the preprocessor and the
 * uploads, so a new term needs its bit, its define, its shader code and its upload to agree.
 */
#include "view/drivers/graphogl/ogl_world_program.hpp"

#include <algorithm>
#include <map>
#include <string>

namespace vxv::ogl {
namespace {

enum VariantBit : std::uint32_t {
    // Three low bits hold a number, not flags, so the remaining terms start at bit 3. Three
    // lights, a texture and fog give 0x3 | 0x10 | 0x4000 = 0x4013.
    kLightBits = 0x7, // the light count, 0 to 4
    kSpecular = 1u << 3,
    kTexture = 1u << 4,
    kScroll = 1u << 5,
    kRipple = 1u << 6,
    kAlphaTest = 1u << 7,
    kAdditive = 1u << 8,
    kGrey = 1u << 9,
    kNodes = 1u << 10,
    kHeave = 1u << 11,
    kPartlyEmissive = 1u << 12,
    kFullyEmissive = 1u << 13,
    kFog = 1u << 14,
    kVertexLit = 1u << 15,
};

// The terms are switched by the preprocessor, so a variant carries only what it uses; the
// lights' loop has a constant bound and unrolls. Both stages share the lighting and fog terms:
// finely divided geometry is lit at its vertices, anything coarser at every pixel.
const char* kSharedTerms = R"(
uniform vec3 uColour; uniform vec3 uAmbient; uniform float uLightScale; uniform float uEmissive;
uniform vec2 uFog; uniform vec3 uFogColour;
#if LIGHTS > 0
uniform vec3 uLightColour[LIGHTS]; uniform float uLightReach[LIGHTS];
// The reach of light i over the vector t to it, and the unit vector l toward it.
float Reach(int i, vec3 t, out vec3 l) {
    float d = length(t);
    l = t / max(d, 1e-4);
    return clamp(1.0 - d * uLightReach[i], 0.0, 1.0);
}
// Lit on either side: the maze's faces carry their side's outward vector and are seen from
// inside the cell, models carry the usual outward normals.
vec3 Diffuse(int i, float reach, vec3 l, vec3 n, float nn) {
    float facing = nn > 0.0 ? abs(dot(n, l)) : 1.0;
    return uLightColour[i] * (facing * reach * reach);
}
#endif
// The light falling on a surface from the ambient and the lamps' diffuse sum.
vec3 Lighting(vec3 lit) {
#if FULLY_EMISSIVE
    return vec3(1.0);
#else
    vec3 light = (uAmbient + lit) * uLightScale;
#if PARTLY_EMISSIVE
    light = mix(light, vec3(1.0), uEmissive);
#endif
    return light;
#endif
}
float FogAt(float distance) {
    return clamp((distance - uFog.x) * uFog.y, 0.0, 1.0);
}
)";

// The outputs under VERTEX_LIT must match the fragment stage's inputs under the same switch, or
// the program does not link. The .bgr and .bgra swizzles exchange red and blue of the incoming
// vertex colour. A node index is rounded by adding 0.5 and then clamped to the 32 entries of
// uNodes. Heave moves the world position, after the model matrix, so the wave runs on across
// neighbouring objects; the factor 0.25 makes it repeat every 4 units of x + z.
const char* kVertexBody = R"(
in vec3 aPos; in vec3 aNormal; in vec4 aColour; in vec2 aUv; in float aNode;
uniform mat4 uViewProj; uniform mat4 uModel; uniform vec3 uEye;
#if NODES
uniform mat4 uNodes[32];
#endif
#if HEAVE
uniform float uTime; uniform vec2 uHeave;
#endif
#if LIGHTS > 0
uniform vec3 uLightPos[LIGHTS];
#endif
#if VERTEX_LIT
out vec4 vTint; out vec3 vFogAdd;
#else
#if LIGHTS > 0
out vec3 vToLight[LIGHTS];
#endif
out vec3 vToEye; out vec3 vNormal; out vec4 vColour;
#endif
out vec2 vUv;
void main() {
#if NODES
    mat4 m = uModel * uNodes[clamp(int(aNode + 0.5), 0, 31)];
#else
    mat4 m = uModel;
#endif
    vec4 w = m * vec4(aPos, 1.0);
#if HEAVE
    w.y += uHeave.x * 0.02 * sin(6.2831853 * (uHeave.y * uTime + (w.x + w.z) * 0.25));
#endif
    vec3 normal = mat3(m) * aNormal;
#if VERTEX_LIT
    vec3 lit = vec3(0.0);
#if LIGHTS > 0
    float nn = dot(normal, normal);
    vec3 n = normal * inversesqrt(max(nn, 1e-30));
    for (int i = 0; i < LIGHTS; ++i) {
        vec3 l;
        float reach = Reach(i, uLightPos[i] - w.xyz, l);
        lit += Diffuse(i, reach, l, n, nn);
    }
#endif
    // Colour, light and the share the fog leaves in one tint; the fog's own colour added after.
#if FOG
    float fog = FogAt(length(uEye - w.xyz));
#else
    float fog = 0.0;
#endif
    vTint = vec4(aColour.bgr * uColour * Lighting(lit) * (1.0 - fog), aColour.a);
#if ADDITIVE
    vFogAdd = vec3(0.0);
#else
    vFogAdd = uFogColour * fog;
#endif
#else
    // Differences of world positions are linear over a triangle, so interpolating them gives
    // each pixel its exact vector to the eye and to every light.
    vToEye = uEye - w.xyz;
#if LIGHTS > 0
    for (int i = 0; i < LIGHTS; ++i) vToLight[i] = uLightPos[i] - w.xyz;
#endif
    vNormal = normal;
    vColour = aColour.bgra;
#endif
    vUv = aUv;
    gl_Position = uViewProj * w;
}
)";

// The vertex-lit path multiplies the texture by a tint that already holds colour, light and fog
// loss, then adds the fog colour so that the texture does not stain it. The per-pixel path
// multiplies uColour in here and adds highlights after Lighting, so uLightScale does not touch
// them. Additive surfaces only fade in fog: what lies behind them brings its own fog colour, which
// would otherwise be added twice. The alpha test comes before uOpacity, so fading an object does
// not change its cut-out shape.
const char* kFragmentBody = R"(
#if VERTEX_LIT
in vec4 vTint; in vec3 vFogAdd;
#else
in vec3 vToEye; in vec3 vNormal; in vec4 vColour;
#if LIGHTS > 0
in vec3 vToLight[LIGHTS];
#endif
uniform float uSpecular; uniform float uShine;
#endif
in vec2 vUv;
uniform sampler2D uTex; uniform float uOpacity;
uniform vec2 uUvOffset; uniform vec3 uRipple; uniform float uAlphaTest;
out vec4 fragColour;
void main() {
    vec2 uv = vUv;
#if SCROLL
    uv += uUvOffset;
#endif
#if RIPPLE
    uv.x += uRipple.x * 0.05 * sin(6.2831853 * (uRipple.y * uRipple.z + uv.y));
#endif
#if VERTEX_LIT
#if TEXTURE
    vec4 base = texture(uTex, uv) * vTint;
#else
    vec4 base = vTint;
#endif
#if ALPHA_TEST
    if (base.a < uAlphaTest) discard;
#endif
    vec3 rgb = base.rgb + vFogAdd;
#else
#if TEXTURE
    vec4 base = texture(uTex, uv) * vColour;
#else
    vec4 base = vColour;
#endif
    base.rgb *= uColour;
#if ALPHA_TEST
    if (base.a < uAlphaTest) discard;
#endif
    vec3 shine = vec3(0.0);
    vec3 lit = vec3(0.0);
#if LIGHTS > 0
    float nn = dot(vNormal, vNormal);
    vec3 n = vNormal * inversesqrt(max(nn, 1e-30));
#if SPECULAR
    vec3 toEye = vToEye * inversesqrt(max(dot(vToEye, vToEye), 1e-30));
#endif
    for (int i = 0; i < LIGHTS; ++i) {
        vec3 l;
        float reach = Reach(i, vToLight[i], l);
        lit += Diffuse(i, reach, l, n, nn);
#if SPECULAR
        vec3 h = normalize(l + toEye);
        shine += uLightColour[i] * (uSpecular * pow(max(dot(n, h), 0.0), uShine) * reach);
#endif
    }
#endif
    vec3 rgb = base.rgb * Lighting(lit) + shine;
#if FOG
    float fog = FogAt(length(vToEye));
#if ADDITIVE
    rgb *= 1.0 - fog;
#else
    rgb = mix(rgb, uFogColour, fog);
#endif
#endif
#endif
#if GREY
    rgb = vec3(dot(rgb, vec3(0.299, 0.587, 0.114)));
#endif
    fragColour = vec4(rgb, base.a * uOpacity);
}
)";

// A linked program with its uniform locations. An id of 0 marks a variant that failed to link; its
// locations are then unset and must not be read.
struct Variant {
    GLuint id = 0;
    GLint viewProj, model, eye, nodes, time, heave, lightPos, lightColour, lightReach, tex, colour, opacity,
        ambient, lightScale, emissive, specular, shine, uvOffset, ripple, alphaTest, fog, fogColour;
};

// Allocated once and never deleted, so no destructor runs at exit. Build hands out pointers into
// the map, which stay valid because std::map does not move its entries on insertion.
std::map<std::uint32_t, Variant>& Variants() {
    static auto& variants = *new std::map<std::uint32_t, Variant>;
    return variants;
}

// Each name is defined as 0 or 1 rather than left out, because GLSL does not treat an undefined
// name in #if as 0 the way C does. The #version line has to stay first in the source, which is why
// this text goes in front of the shader bodies.
std::string Defines(std::uint32_t key) {
    const auto flag = [&](const char* name, std::uint32_t bit) {
        return std::string("#define ") + name + ((key & bit) ? " 1\n" : " 0\n");
    };
    return "#version 330 core\n#define LIGHTS " + std::to_string(key & kLightBits) + "\n" +
           flag("SPECULAR", kSpecular) + flag("TEXTURE", kTexture) + flag("SCROLL", kScroll) +
           flag("RIPPLE", kRipple) + flag("ALPHA_TEST", kAlphaTest) + flag("ADDITIVE", kAdditive) +
           flag("GREY", kGrey) + flag("NODES", kNodes) + flag("HEAVE", kHeave) +
           flag("PARTLY_EMISSIVE", kPartlyEmissive) + flag("FULLY_EMISSIVE", kFullyEmissive) +
           flag("FOG", kFog) + flag("VERTEX_LIT", kVertexLit);
}

// Returns the cached program for the key, or links it on the first request. The context must be
// current, since linking and the uniform calls go to it.
const Variant* Build(const GlFunctions& gl, std::uint32_t key) {
    auto& variants = Variants();
    if (const auto it = variants.find(key); it != variants.end())
        return it->second.id ? &it->second : nullptr;
    // The entry is made before linking, with id 0. A failure therefore stays recorded, and later
    // draws with this key get null at once instead of compiling again every time.
    Variant& v = variants[key];
    const std::string head = Defines(key);
    v.id = LinkProgram((head + kSharedTerms + kVertexBody).c_str(),
                       (head + kSharedTerms + kFragmentBody).c_str());
    if (!v.id) return nullptr;
    // A uniform the variant does not use has location -1, and GL silently ignores uploads to -1.
    // That lets every name be queried and the common values be loaded without testing the key.
    const auto u = [&](const char* name) { return gl.GetUniformLocation(v.id, name); };
    v.viewProj = u("uViewProj");
    v.model = u("uModel");
    v.eye = u("uEye");
    v.nodes = u("uNodes");
    v.time = u("uTime");
    v.heave = u("uHeave");
    v.lightPos = u("uLightPos");
    v.lightColour = u("uLightColour");
    v.lightReach = u("uLightReach");
    v.tex = u("uTex");
    v.colour = u("uColour");
    v.opacity = u("uOpacity");
    v.ambient = u("uAmbient");
    v.lightScale = u("uLightScale");
    v.emissive = u("uEmissive");
    v.specular = u("uSpecular");
    v.shine = u("uShine");
    v.uvOffset = u("uUvOffset");
    v.ripple = u("uRipple");
    v.alphaTest = u("uAlphaTest");
    v.fog = u("uFog");
    v.fogColour = u("uFogColour");
    // glUniform calls act on the program in use, so it must be bound first. The sampler's unit is
    // program state and is set just this once; the picture has to be bound to texture unit 0.
    gl.UseProgram(v.id);
    gl.Uniform1i(v.tex, 0);
    return &v;
}

} // namespace

// One instance serves all draws, so a value that is not written again carries over from the
// previous draw.
WorldValues& WorldDraw() {
    static WorldValues values;
    return values;
}

// Terms whose value would have no effect are left out, so that draws share cheaper variants. The
// result depends on nothing but the values passed in.
std::uint32_t WorldVariantKey(const WorldValues& w) {
    std::uint32_t key = 0;
    const float emissive = std::clamp(w.emissive, 0.0f, 1.0f);
    const int lights = std::clamp(w.lightCount, 0, kMaxWorldLights);
    // A fully self-lit surface needs the lights only for its highlights.
    const bool specular = w.specular > 0 && lights > 0;
    // With emissive at 1 and no highlights the count stays 0 even if lamps are set, so both the
    // light loop and the light uploads drop out.
    if (emissive < 1 || specular) key |= static_cast<std::uint32_t>(lights);
    if (specular) key |= kSpecular;
    if (w.hasTexture) key |= kTexture;
    if (w.uvOffset[0] != 0 || w.uvOffset[1] != 0) key |= kScroll;
    if (w.ripple[0] != 0) key |= kRipple;
    if (w.alphaTest > 0) key |= kAlphaTest;
    if (w.additive) key |= kAdditive;
    if (w.grey) key |= kGrey;
    // Without matrices the variant places vertices by uModel alone and ignores their node index.
    if (w.nodes && w.nodeCount > 0) key |= kNodes;
    if (w.heave[0] != 0) key |= kHeave;
    if (emissive >= 1)
        key |= kFullyEmissive;
    else if (emissive > 0)
        key |= kPartlyEmissive;
    // Far beyond any view distance: kept out of the fog.
    if (w.fog[0] < 1e8f) key |= kFog;
    // Highlights stay with the pixels: between vertices they would smear.
    if (w.vertexLighting && !specular) key |= kVertexLit;
    return key;
}

// Uploads follow the key, not the raw values, so that they match what the variant declares. A
// false result means no variant was bound, and the draw should not go ahead on this program.
bool ApplyWorldDraw() {
    const GlFunctions* gl = Gl();
    if (!gl) return false;
    const WorldValues& w = WorldDraw();
    const std::uint32_t key = WorldVariantKey(w);
    const Variant* v = Build(*gl, key);
    if (!v) return false;
    gl->UseProgram(v->id);
    gl->UniformMatrix4fv(v->viewProj, 1, GL_FALSE, w.viewProj.m.data());
    gl->UniformMatrix4fv(v->model, 1, GL_FALSE, w.model.m.data());
    gl->Uniform3f(v->eye, w.eye.x, w.eye.y, w.eye.z);
    // Capped at the size of the shader's array; matrices past the 32nd are not loaded.
    if (key & kNodes) gl->UniformMatrix4fv(v->nodes, std::min(w.nodeCount, kMaxNodes), GL_FALSE, w.nodes);
    if (key & kHeave) {
        gl->Uniform1f(v->time, w.time);
        gl->Uniform2f(v->heave, w.heave[0], w.heave[1]);
    }
    // Read back from the key rather than from lightCount, because the shader's arrays have exactly
    // this length and the key may have dropped the lights.
    if (const int lights = static_cast<int>(key & kLightBits); lights > 0) {
        // The shader multiplies by the inverse range instead of dividing per pixel. A range of 5
        // gives 0.2, so at distance 2.5 the reach is 0.5 and the diffuse share, which squares it,
        // 0.25. The floor of 1e-4 keeps a zero range from dividing by zero.
        float reach[kMaxWorldLights];
        for (int i = 0; i < lights; ++i)
            reach[i] = 1.0f / std::max(w.lightRange[i], 1e-4f);
        gl->Uniform3fv(v->lightPos, lights, w.lightPos);
        gl->Uniform3fv(v->lightColour, lights, w.lightColour);
        gl->Uniform1fv(v->lightReach, lights, reach);
    }
    gl->Uniform3f(v->colour, w.colour[0], w.colour[1], w.colour[2]);
    gl->Uniform1f(v->opacity, w.opacity);
    gl->Uniform3f(v->ambient, w.ambient[0], w.ambient[1], w.ambient[2]);
    gl->Uniform1f(v->lightScale, w.sensitivity * w.pulse);
    gl->Uniform1f(v->emissive, std::clamp(w.emissive, 0.0f, 1.0f));
    if (key & kSpecular) {
        gl->Uniform1f(v->specular, w.specular);
        // Maps shininess 0 to exponent 1, 0.5 to 32.5 and 1 to 64.
        gl->Uniform1f(v->shine, 1.0f + w.shininess * 63.0f);
    }
    if (key & kScroll) gl->Uniform2f(v->uvOffset, w.uvOffset[0], w.uvOffset[1]);
    if (key & kRipple) gl->Uniform3f(v->ripple, w.ripple[0], w.ripple[1], w.ripple[2]);
    if (key & kAlphaTest) gl->Uniform1f(v->alphaTest, w.alphaTest);
    if (key & kFog) {
        // Passes the start and the inverse length of the fog. From 10 to 30 that is 10 and 0.05,
        // so a point at distance 20 is half fogged. An end at or before the start becomes a very
        // short, steep ramp instead of a division by zero.
        gl->Uniform2f(v->fog, w.fog[0], 1.0f / std::max(w.fog[1] - w.fog[0], 1e-4f));
        gl->Uniform3f(v->fogColour, w.fogColour[0], w.fogColour[1], w.fogColour[2]);
    }
    return true;
}

} // namespace vxv::ogl
