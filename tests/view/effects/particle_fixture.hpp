// A maze view with the particle steps installed, a scripted random generator and
// helpers that install definitions with plain values.
#pragma once

#include "tests/view/maze/maze_fixture.hpp"
#include "view/effects/particle_defs.hpp"
#include "view/effects/particle_systems.hpp"
#include "view/engine/library_frame.hpp"
namespace vxvtest {

class ParticleView : public MazeView {
  protected:
    void SetUp() override {
        MazeView::SetUp();
        vxv::InstallParticleDefScene();
        vxv::ParticleDefList().clear();
        vxv::ResetRandomBits();
        vxv::SeedLibraryRandom(12345);
    }
    void TearDown() override {
        vxv::ClearLibraryRandomScript();
        MazeView::TearDown();
        vxv::ParticleDefList().clear();
    }
    // A view on a box of 4 x 1 x 5 cells with detail factor 1.
    void StartBox() {
        StartMazeView();
        Box(4, 1, 5);
        Frame();
        vxv::FrameLoop().particleDetail = 1.0f;
    }
    // A scripted draw of the generator for a fraction of its range.
    static int R(float fraction) { return static_cast<int>(fraction * 32767.0f + 0.5f); }
    std::uint32_t Radial(float fall = 0, float bounce = 0.5f, float life = 1000, float size = 0.02f,
                         int texture = 1) {
        const float white[4]{1, 1, 1, 1}, none[4]{0, 0, 0, 0};
        return VXVInstallRadialParticleDef(0, fall, 0, 0, 0.1f, 0.1f, life, life, 0, 0, bounce, size, size,
                                           size, 0, 0, 0, 0, 0, 0, 0, texture, white, white, white, none,
                                           none, none);
    }
    std::uint32_t Target(float life = 1000) {
        const float white[4]{1, 1, 1, 1}, none[4]{0, 0, 0, 0};
        return VXVInstallTargetParticleDef(0, 0, 0, 0, life, life, 0, 0, 0.02f, 0.02f, 0.02f, 0, 0, 0, 0, 1,
                                           white, white, white, none, none, none);
    }
    std::uint32_t Blood(float life = 1000) {
        const float red[4]{1, 0, 0, 1};
        return VXVInstallBloodParticleDef(0, 0.1f, 0.1f, 0.01f, life, life, 1, 2, 3, 2, 3, red);
    }
    vxv::ParticleSystem& System(std::uint32_t handle) {
        vxv::ParticleSystem* s = vxv::ResolveParticleSystem(handle);
        EXPECT_NE(s, nullptr);
        return *s;
    }
    bool CellHolds(int x, int z, std::uint32_t handle) {
        const vxv::MazeCell& cell = *M().grid.At(x, 0, z);
        vxv::ParticleSystem* s = vxv::ResolveParticleSystem(handle);
        for (const auto& o : cell.objects)
            if (o.get() == s && s) return true;
        return false;
    }
};

} // namespace vxvtest
