// Particle definitions: what one kind of particle effect looks like over a particle's
// life (size, colour, jitter as quadratic curves of its age), how long particles live,
// how they move and how they meet walls. The client installs each kind once and keeps
// a generation-checked handle; the definition never changes afterwards.
#pragma once

#include "view/engine/graph_driver.hpp"
#include "view/engine/graph_ref.hpp"
#include "view/engine/ref_counted.hpp"

#include <cstdint>
#include <vector>

namespace vxv {

struct Colour {
    float r = 0, g = 0, b = 0, a = 0;
};
static_assert(sizeof(Colour) == 16);

// c0 + c1 t + c2 t^2 over the age t (0 at birth, 1 at death).
struct ScalarCurve {
    float c0 = 0, c1 = 0, c2 = 0;
    float At(float t) const { return c0 + t * (c1 + t * c2); }
};

struct ColourCurve {
    Colour c0, c1, c2;
    Colour At(float t) const;
};

// The quadratic through B (t = 0), M (t = 0.5) and D (t = 1).
ScalarCurve MakeScalarCurve(float birth, float middle, float death);
ColourCurve MakeColourCurve(const Colour& birth, const Colour& middle, const Colour& death);
// Packs a colour into a vertex colour: alpha in the top byte, then red, green, blue.
std::uint32_t PackColour(const Colour& c);

enum class ParticleKind : std::uint8_t { Radial, Target, Blood };

class ParticleDef final : public RefCounted {
  public:
    explicit ParticleDef(ParticleKind kind);

    ParticleKind Kind() const { return kind_; }

    ColourCurve colour;
    ColourCurve colourSpread;
    ScalarCurve positionJitter;
    ScalarCurve size{0.005f, 0, 0};
    float sizeJitter = 0;
    float spinMin = 0, spinMax = 0;
    GraphRef<GraphMaterial> texture; // blood: the flying droplets
    ScalarCurve turbulence;
    float fall = 1.0f;
    float collisionRadius = 0.005f;
    float bounce = 0.5f;
    float speedMin = 0.05f, speedMax = 0.5f;
    float lifeMin = 10.0f, lifeMax = 20.0f;
    float spawnRadius = 0;
    float swirl = 0; // turns per second
    // Radial kind.
    float attraction = 0;
    // Target kind.
    float middleSpread = 0.1f, endSpread = 0.2f;
    // Blood kind.
    GraphRef<GraphMaterial> splat[2], drip[2];

  private:
    ParticleKind kind_;
};

// Every installed definition, in install order; the list keeps them alive.
std::vector<RefHandle<ParticleDef>>& ParticleDefList();
// The installed definition behind a client handle, or null.
ParticleDef* ResolveParticleDef(std::uint32_t handle);
// Empties the list (the view's end); systems keep the definitions they use.
void ReleaseParticleDefs();
void InstallParticleDefScene();

} // namespace vxv

// Colours are given as blocks of four Singles (red, green, blue, alpha).
extern "C" {

std::uint32_t VXVInstallRadialParticleDef(
    float spawnRadius, float fall, float attraction, float swirl, float speedMin, float speedMax,
    float lifeMin, float lifeMax, float spinMin, float spinMax, float bounce, float sizeBirth,
    float sizeMiddle, float sizeDeath, float sizeJitter, float jitterBirth, float jitterMiddle,
    float jitterDeath, float turbulenceBirth, float turbulenceMiddle, float turbulenceDeath, int textureIndex,
    const float* colourBirth, const float* colourMiddle, const float* colourDeath, const float* spreadBirth,
    const float* spreadMiddle, const float* spreadDeath);
std::uint32_t VXVInstallTargetParticleDef(float startSpread, float middleSpread, float endSpread, float swirl,
                                          float lifeMin, float lifeMax, float spinMin, float spinMax,
                                          float sizeBirth, float sizeMiddle, float sizeDeath,
                                          float sizeJitter, float jitterBirth, float jitterMiddle,
                                          float jitterDeath, int textureIndex, const float* colourBirth,
                                          const float* colourMiddle, const float* colourDeath,
                                          const float* spreadBirth, const float* spreadMiddle,
                                          const float* spreadDeath);
std::uint32_t VXVInstallBloodParticleDef(float spawnRadius, float speedMin, float speedMax, float dropletSize,
                                         float lifeMin, float lifeMax, int spurtTexture, int splatTexture1,
                                         int splatTexture2, int dripTexture1, int dripTexture2,
                                         const float* colour);
int VXVRemoveParticleDef(std::uint32_t definition);

} // extern "C"
