// Running particle effects in the maze: a system lives in the object lists of the cell
// where it was started, emits particles of its definition at its rate, moves them
// (gravity, turbulence, attraction, swirl, bounces off the cell's walls) and draws
// them as camera-facing triangles, or as blood droplets, splats and drips. Systems
// end by themselves; the client's handle is refused once a system has ended.
#pragma once

#include "view/effects/particle_defs.hpp"
#include "view/maze/cell_object.hpp"

#include <cstdint>
#include <vector>

namespace vxv {

struct Particle {
    Vec3 position, velocity;
    float lifeLeft = 0, lifeTotal = 0, t = 0;
    float spin = 0, spinRate = 0;
};

struct TargetParticle {
    Vec3 position, velocity;
    float lifeLeft = 0, lifeTotal = 0, t = 0;
    float spin = 0, spinRate = 0;
    Vec3 path[3]; // c0 + c1 t + c2 t^2
    Vec3 start, axis;
};

struct BloodDroplet {
    Vec3 position, velocity;
    float lifeLeft = 0, lifeTotal = 0, t = 0;
};

struct BloodSplat {
    Vec3 position, normal;
    float size = 0, angle = 0;
    float lifeLeft = 0, lifeTotal = 0, t = 0;
    std::uint8_t mirror = 0;
};

struct BloodDrip {
    Vec3 start, head, normal, velocity;
    float width = 0;
    float lifeLeft = 0, lifeTotal = 0, t = 0;
    std::uint8_t mirror = 0;
};

enum class SystemKind : std::uint8_t { Radial, Cone, Target, Blood };

// What a blood droplet's step did: gone, still flying, or hit a wall, floor or ceiling.
enum DropletResult : int { kDropletGone = 0, kDropletFlying, kDropletWall, kDropletFloor, kDropletCeiling };

class ParticleSystem final : public CellObject {
  public:
    ParticleSystem(SystemKind kind, ParticleDef& def);
    ~ParticleSystem() override;

    void Retire() override;
    void Update(float dt) override;
    bool DrawSolid(float) override { return true; }
    bool DrawBlended() override;
    bool IsFinished() override;
    Vec3* GetCenter(Vec3* out) override;
    Vec3* GetPosition(Vec3* out) override { return GetCenter(out); }
    void Emit(int count);

    SystemKind SystemType() const { return kind_; }
    const ParticleDef& Def() const { return *def_; }
    // True when a particle dies: its wall test gave no usable normal.
    bool StepParticle(Particle& p, float s, const Vec3& centre);
    void StepTarget(TargetParticle& p, float s);
    DropletResult StepDroplet(BloodDroplet& d, float s, Vec3& hit, Vec3& normal);

    Vec3 position;
    Point3i home; // the cell whose lists hold the system
    RefHandle<CellObject> source, target;
    float rate = 20.0f;
    float duration = 0.05f; // -1: for ever
    float cone = -1.0f;
    float clock = 0;
    std::int32_t emitted = 0;
    Vec3 axis{0, 0, 1}; // cone kind: the cone's axis; blood kind: the spurt axis
    Vec3 targetPoint;

    std::vector<Particle> particles;
    std::vector<TargetParticle> targets;
    std::vector<BloodDroplet> droplets;
    std::vector<BloodSplat> splats[2];
    std::vector<BloodDrip> drips[2];

  private:
    void Age(float dt);
    void AgeBlood(float dt);
    void UpdateEmission(float dt);
    void UpdateTargetEmission(float dt);
    void EmitCount(int newCount);
    Particle BornParticle();
    TargetParticle BornTarget();
    BloodDroplet BornDroplet();
    void AddDrip(const Vec3& hit, const Vec3& normal);
    void AddSplat(const Vec3& hit, const Vec3& normal);
    std::size_t ParticleCount() const;
    void LeaveCellLists();

    SystemKind kind_;
    RefHandle<ParticleDef> def_;
};

// The camera a system is drawn for: its rows and position in world coordinates.
struct ParticleCamera {
    CameraTransform transform;
    GraphCamera* camera = nullptr; // the sphere test; null passes every sphere
    Vec3 viewerDirection{0, 0, 1};
};

// The triangles of the radial, cone and target kinds, last particle first; hidden
// particles are skipped. Returns the number of triangles built.
int BuildParticleTriangles(const ParticleSystem& system, const ParticleCamera& camera,
                           std::vector<WorldVertex>& vertices, std::vector<std::uint16_t>& indices);

// The random helpers of emission and motion, from the library's generator.
float RandomIn(float a, float b);
Vec3 RandomDirection();

// The live system behind a client handle, or null (also once it has ended).
ParticleSystem* ResolveParticleSystem(std::uint32_t handle);

} // namespace vxv

extern "C" {

std::uint32_t VXVAddRadialParticles(std::uint32_t definition, float rate, float duration, float cone,
                                    const vxv::Vec3* position, const vxv::Vec3* axis);
std::uint32_t VXVAddBloodParticles(std::uint32_t definition, float rate, float duration, float cone,
                                   const vxv::Vec3* position);
std::uint32_t VXVAddTargetParticles(std::uint32_t definition, float rate, float duration,
                                    const vxv::Vec3* position, const vxv::Vec3* targetPoint);
int VXVSetParticleSourceObj(std::uint32_t system, std::uint32_t object);
int VXVSetParticleTargetObj(std::uint32_t system, std::uint32_t object);
int VXVRemoveParticles(std::uint32_t system);
int VXVRemoveParticlesCell(const vxv::Point3i* cell);

} // extern "C"
