// The world program of GraphOGL: lit, textured, fogged geometry with up to 32 node matrices.
//
// On a software rasteriser the fragment shader is nearly the whole cost of a frame, and a
// branch on a uniform still runs both of its sides for every pixel. So the program is built
// in variants, one per light count and set of terms a draw needs (specular, rippled or
// scrolled pictures, cut-outs, heave, nodes, fog, grey, additive), each without the unused
// terms; the values are kept here and the variant is chosen and loaded right before a draw.
// Geometry the driver has divided finely is lit and fogged at its vertices, which leaves the
// pixels little more than the texture lookup.
#pragma once

#include "view/drivers/graphogl/ogl_core.hpp"

#include <cstdint>

namespace vxv::ogl {

constexpr int kMaxWorldLights = 4;
constexpr int kMaxNodes = 32;

// Every value a world draw uses. The frame's part is set by UseWorldProgram, the object's by
// the instance or buffer drawn, the material's by OglMaterial::BindWorld.
struct WorldValues {
    // The frame.
    Mat4 viewProj;
    V3 eye;
    float ambient[3] = {0, 0, 0};
    float sensitivity = 1;
    int lightCount = 0;
    float lightPos[kMaxWorldLights * 3] = {};
    float lightColour[kMaxWorldLights * 3] = {};
    float lightRange[kMaxWorldLights] = {};
    float fog[2] = {1e9f, 2e9f}; // start, end
    float fogColour[3] = {0, 0, 0};
    bool grey = false;
    // The object.
    Mat4 model;
    const float* nodes = nullptr; // column-major matrices, nodeCount of them
    int nodeCount = 0;
    bool opaqueVertices = false; // every vertex colour of the draw is fully opaque
    bool vertexLighting = false; // the geometry is divided finely enough to be lit at its vertices
    // The material.
    bool hasTexture = false;
    float colour[3] = {1, 1, 1};
    float emissive = 0, opacity = 1, specular = 0, shininess = 0;
    float uvOffset[2] = {0, 0};
    float ripple[3] = {0, 0, 0}; // amplitude, frequency, clock
    float pulse = 1;
    float heave[2] = {0, 0}; // amplitude, frequency
    float time = 0;
    float alphaTest = 0;
    bool additive = false;
};

WorldValues& WorldDraw();

// The terms a draw needs, as bits of a variant key.
std::uint32_t WorldVariantKey(const WorldValues& values);

// Binds the variant the values need (building it on first use) and loads the values into it.
// False without a context or when the variant does not build.
bool ApplyWorldDraw();

} // namespace vxv::ogl
