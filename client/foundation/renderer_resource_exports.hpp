// The renderer library's exports that install the game system's view data: textures, wall
// kinds, object and particle definitions. Callers reach them with
// Service<RendererResourceExports>(); the wiring installs the bound library. The default is
// the renderer without a view: nothing installed (0), display settings ignored.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "client/foundation/service_slot.hpp"

namespace vx {

// The four-byte values of a particle definition handed to the renderer unchanged (Longs and
// Singles alike travel as their bits), then the addresses of its six colour and size blocks.
struct ParticleDefArgs {
    std::vector<std::uint32_t> values;
    std::array<const float*, 6> blocks{};
};

class RendererResourceExports {
  public:
    virtual ~RendererResourceExports() = default;
    // Textures.
    virtual int VXVRemoveTexture(int /*index*/) { return 0; }
    virtual int VXVInstallTextureFile(const std::string& /*file*/, const std::string& /*name*/, int /*index*/,
                                      std::int32_t /*value1*/, std::int32_t /*value2*/, float /*value3*/) {
        return 0;
    }
    virtual void VXVSetTextureSlide(int /*index*/, float /*x*/, float /*y*/) {}
    virtual void VXVSetTextureEffects(int /*index*/, int /*e1*/, int /*e2*/, int /*e3*/, int /*e4*/) {}
    virtual void VXVSetTextureSky(int /*index*/, float /*value1*/, float /*value2*/) {}
    virtual void VXVSetTextureBlend(int /*index*/, int /*mode*/) {}
    // Wall kinds. `second` null: no second name. a4..a13 as the wall kind record gives them.
    virtual int VXVRemoveWallKind(int /*index*/) { return 0; }
    virtual int VXVInstallWallKind(int /*kind*/, int /*texture*/, const char* /*second*/,
                                   const std::array<std::int32_t, 10>& /*a4to13*/) {
        return 0;
    }
    virtual int VXVSetWallEffects(int /*kind*/, int /*effects*/) { return 0; }
    // Object definitions.
    virtual std::uint32_t VXVInstallObjectDefFile(int /*soundId*/, int /*flag1*/, int /*flag2*/,
                                                  std::int32_t /*value1*/, std::int32_t /*value2*/,
                                                  std::int32_t /*value3*/, const std::string& /*file*/) {
        return 0;
    }
    virtual int VXVSetObjectDefScale(std::uint32_t /*def*/, float /*scale*/) { return 0; }
    virtual int VXVSetObjectDefAnimation(std::uint32_t /*def*/, float /*speed*/, float /*phase*/) {
        return 0;
    }
    virtual int VXVSetObjectDefMonsterSpeed(std::uint32_t /*def*/, float /*speed*/) { return 0; }
    // Particle definitions.
    virtual std::uint32_t VXVInstallRadialParticleDef(const ParticleDefArgs& /*args*/) { return 0; }
    virtual std::uint32_t VXVInstallTargetParticleDef(const ParticleDefArgs& /*args*/) { return 0; }
    virtual std::uint32_t VXVInstallBloodParticleDef(const ParticleDefArgs& /*args*/) { return 0; }
};

VX_DECLARE_SERVICE(RendererResourceExports);

} // namespace vx
