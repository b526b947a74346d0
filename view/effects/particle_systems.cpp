/*
 * Runs particle effects from the exported VXVAdd calls to the meshes given to the graphics driver.
 * An Add call fills in a system and hands it to Place, which enters it in a maze cell and issues
 * the client's handle. From then on Update ages the records, turns clock, rate and the frame
 * loop's detail factor into a running total, and lets Emit create the difference; DrawBlended
 * turns the records into triangles or quads. Blood droplets that strike a surface are replaced by
 * drips or splats. A system retires itself when its duration has passed and no record of it
 * remains.
 */
#include "view/effects/particle_systems.hpp"

#include "view/engine/dungeon_view.hpp"
#include "view/engine/frame_loop.hpp"
#include "view/engine/handle_table.hpp"
#include "view/engine/library_frame.hpp"
#include "view/maze/maze_state.hpp"
#include "view/objects/cell_lists.hpp"
#include "view/objects/object_instance.hpp"
#include "view/objects/sight.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vxv {
namespace {

constexpr float kTurn = 6.2831855f;
// The most triangles one mesh buffer can index with 16-bit indices.
constexpr std::size_t kMaxTriangles = 65535 / 3;
// A quad takes four vertices of its own, so 16383 quads use 65532 vertices and the highest index,
// 65531, still fits in 16 bits.
constexpr std::size_t kMaxQuads = 65535 / 4;

Vec3 operator+(const Vec3& a, const Vec3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec3 operator-(const Vec3& a, const Vec3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3 operator*(const Vec3& a, float k) {
    return {a.x * k, a.y * k, a.z * k};
}
float Dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Length(const Vec3& v) {
    return std::sqrt(Dot(v, v));
}

// A count from a float, kept inside the int range (a huge rate must not overflow).
std::int32_t ToCount(double v) {
    // Written as a negated comparison so that NaN ends up here too; it becomes a large negative
    // count, from which EmitCount creates nothing. Values within the range are cut toward zero, so
    // 5.9 gives 5.
    if (!(v > -2147483647.0)) return -2147483647;
    if (v > 2147483647.0) return 2147483647;
    return static_cast<std::int32_t>(v);
}

// Cells are centred on whole numbers: 2.4 lies in cell 2 and 2.5 in cell 3. The floor matters
// below zero, where a plain cast would cut toward zero: -0.6 gives floor(-0.1) = -1, not 0.
int CellCoordinate(float v) {
    return static_cast<int>(std::floor(v + 0.5f));
}

// Draws a point in an axis-aligned cube with sides of 2 * half about the origin, taking three
// generator values in the order x, y, z.
Vec3 RandomCube(float half) {
    const float x = -half + static_cast<float>(LibraryRandom()) * 2 * half / 32767.0f;
    const float y = -half + static_cast<float>(LibraryRandom()) * 2 * half / 32767.0f;
    const float z = -half + static_cast<float>(LibraryRandom()) * 2 * half / 32767.0f;
    return {x, y, z};
}

// A velocity direction inside the cone about the axis whose cosine is a; `strict`
// refuses the cone's edge itself.
Vec3 ConeDirection(const Vec3& axis, float a, bool strict) {
    // Draws candidates until one lies inside the cone. The cube's size and offset follow a: with a
    // = 0.5 it reaches 0.25 to each side of a point 0.75 along the axis; with a = -1 it is the
    // full cube about the origin and every direction passes. The axis must have unit length,
    // because the test compares Dot(v, axis) with a * length.
    for (int tries = 0; tries < 1000; ++tries) {
        const Vec3 v = RandomCube(0.5f - a / 2) + axis * ((a + 1) / 2);
        const float length = Length(v);
        if (strict ? (length > 1e-5f && Dot(v, axis) > a * length) : Dot(v, axis) >= a * length)
            if (length > 0) return v * (1 / length);
    }
    return axis; // only an unusable axis gets here
}

// Evaluates c0 + c1 t + c2 t^2 in nested form; path holds the three coefficients, not three points
// on the curve.
Vec3 PathAt(const Vec3 path[3], float t) {
    return path[0] + (path[1] + path[2] * t) * t;
}

// Turns p about the unit axis a by theta (Rodrigues).
Vec3 Rotate(const Vec3& p, const Vec3& a, float theta) {
    const float c = std::cos(theta), s = std::sin(theta);
    return p * c + Cross(a, p) * s + a * (Dot(a, p) * (1 - c));
}

// Advances a record by s and derives t, the used share of its life from 0 to 1, which the
// definition's curves are read with. With a total of 4 and 3 left, a step of 1 leaves 2 and gives
// t = 0.5.
void Age(float& lifeLeft, float lifeTotal, float& t, float s) {
    lifeLeft = std::max(lifeLeft - s, 0.0f);
    // A life of 0 is over at once.
    t = lifeTotal > 0 ? 1 - lifeLeft / lifeTotal : 1.0f;
}

// Removes the records marked, keeping the order of the others.
template <class T> void RemoveMarked(std::vector<T>& records, const std::vector<char>& gone) {
    // Survivors are moved forward in place, so out never passes i and no unread record is
    // overwritten. The gone vector needs one entry for each record.
    std::size_t out = 0;
    for (std::size_t i = 0; i < records.size(); ++i)
        if (!gone[i]) records[out++] = records[i];
    records.resize(out);
}

// The sphere test is skipped without a camera, but depthPoint must still lie strictly in front of
// the camera's plane; a point exactly on the plane is refused.
bool Visible(const ParticleCamera& camera, const Vec3& centre, float radius, const Vec3& depthPoint) {
    if (camera.camera && !camera.camera->IsSphereVisible(centre, radius)) return false;
    return Dot(depthPoint - camera.transform.position, camera.transform.forward) > 0;
}

WorldVertex Vertex(const Vec3& p, const Vec3& n, std::uint32_t colour, float u, float v) {
    return WorldVertex{p.x, p.y, p.z, n.x, n.y, n.z, colour, u, v};
}

// Hands the built mesh to the driver with the material.
void Commit(GraphDriver& driver, GraphMaterial* material, const std::vector<WorldVertex>& vertices,
            const std::vector<std::uint16_t>& indices) {
    if (indices.empty()) return;
    GraphRef<GraphMeshBuffer> mesh = GraphRef<GraphMeshBuffer>::Adopt(driver.CreateWorldMeshBuffer());
    if (!mesh) return;
    mesh->SetTexture(material);
    // The counts must agree with the two vectors, because the copies below write every element of
    // both into the mesh's arrays. The index count is expected to be a multiple of three.
    mesh->SetVertexCount(static_cast<int>(vertices.size()));
    mesh->SetTriangleCount(static_cast<int>(indices.size() / 3));
    auto* v = static_cast<WorldVertex*>(mesh->GetVertices());
    std::uint16_t* index = mesh->GetIndices();
    if (!v || !index) return;
    std::copy(vertices.begin(), vertices.end(), v);
    std::copy(indices.begin(), indices.end(), index);
    mesh->Commit();
}

// The returned struct carries only a raw camera pointer; held owns the reference, so the caller
// must keep held alive for as long as it uses the result. Without a current camera the transform
// keeps its defaults and the sphere test passes everything.
ParticleCamera CameraOf(GraphDriver& driver, GraphRef<GraphCamera>& held) {
    ParticleCamera camera;
    held = GraphRef<GraphCamera>::Adopt(driver.GetCurrentCamera());
    if (held) held->GetTransform(camera.transform);
    camera.camera = held.get();
    driver.GetViewerDirection(&camera.viewerDirection);
    return camera;
}

// Corners must run around the outline, since the triangles are 0-1-2 and 0-2-3 of this quad; with
// 8 vertices present they become 8-9-10 and 8-10-11. Corners 0 and 3 get the texture's v = 0 edge,
// and mirror swaps u only. The caller limits the number of quads so that base fits in 16 bits.
void AddQuad(std::vector<WorldVertex>& vertices, std::vector<std::uint16_t>& indices, const Vec3 corners[4],
             const Vec3& normal, std::uint32_t colour, bool mirror) {
    const auto base = static_cast<std::uint16_t>(vertices.size());
    const float u0 = mirror ? 1.0f : 0.0f, u1 = mirror ? 0.0f : 1.0f;
    vertices.push_back(Vertex(corners[0], normal, colour, u0, 0));
    vertices.push_back(Vertex(corners[1], normal, colour, u0, 1));
    vertices.push_back(Vertex(corners[2], normal, colour, u1, 1));
    vertices.push_back(Vertex(corners[3], normal, colour, u1, 0));
    for (int k : {0, 1, 2, 0, 2, 3})
        indices.push_back(static_cast<std::uint16_t>(base + k));
}

} // namespace

// A generator value of 0 gives a and 32767 gives b; equal bounds give that value but still use up
// one draw.
float RandomIn(float a, float b) {
    return a + static_cast<float>(LibraryRandom()) * (b - a) / 32767.0f;
}

// Normalises a point drawn from a cube, so directions toward the cube's corners come up somewhat
// more often than those toward its faces. A point practically at the origin has no direction and
// yields +z.
Vec3 RandomDirection() {
    const Vec3 v = RandomCube(1.0f);
    const float length = Length(v);
    return length < 1e-18f ? Vec3{0, 0, 1} : v * (1 / length);
}

// ---- Life -----------------------------------------------------------------------------

ParticleSystem::ParticleSystem(SystemKind kind, ParticleDef& def)
    : CellObject(kParticleSystemObject), kind_(kind), def_(&def) {
    SetInterval(10.0f + RandomIn(0, 2));
}

ParticleSystem::~ParticleSystem() {
    FrameObject::Retire();
}

void ParticleSystem::LeaveCellLists() {
    // The cell lists hold counted handles, so with a count of zero no list can still contain the
    // system and there is nothing to leave.
    if (RefCount() <= 0) return;
    // Leaving the lists may drop the last other reference; this one keeps the object alive until
    // the function returns.
    const RefHandle<ParticleSystem> hold(this);
    // The cell it was added to: a system that follows its source may have moved on.
    if (MazeCell* cell = Maze().grid.At(home)) CellRemoveObjectAndRoom(*cell, this);
}

// Revokes the client's handle before leaving the cell, so a later call with that handle no longer
// resolves to this system.
void ParticleSystem::Retire() {
    FrameObject::Retire();
    if (BoundaryHandle()) Handles().Revoke(BoundaryHandle());
    LeaveCellLists();
}

std::size_t ParticleSystem::ParticleCount() const {
    return particles.size() + targets.size() + droplets.size() + splats[0].size() + splats[1].size() +
           drips[0].size() + drips[1].size();
}

// A system with a duration of 0 or less never counts as finished. A bounded one must have outlived
// its duration and lost its last record, so drips and splats keep a blood system going after the
// spurt has stopped.
bool ParticleSystem::IsFinished() {
    return duration > 0 && clock > duration && ParticleCount() == 0;
}

// A linked source decides the centre; the system's own position, which Emit refreshes from the
// source, serves only when there is none.
Vec3* ParticleSystem::GetCenter(Vec3* out) {
    if (source) return source->GetCenter(out);
    *out = position;
    return out;
}

// ---- Emission -------------------------------------------------------------------------

void ParticleSystem::Update(float dt) {
    // Retire at the end can remove the cell's reference; this one keeps the members valid until
    // Update is done.
    const RefHandle<ParticleSystem> hold(this);
    const bool unbounded = duration < 0;
    switch (kind_) {
    case SystemKind::Radial:
    case SystemKind::Cone:
        // Existing particles are aged before new ones are emitted, because Emit gives newborns a
        // first step of their own; the other order would move them twice in one update.
        Age(dt);
        // A system left alone for a long time does not make up for it in one burst.
        if (dt >= 5 && duration <= 0) {
            clock = 0;
            emitted = 0;
            return;
        }
        clock += dt;
        UpdateEmission(dt);
        break;
    case SystemKind::Blood:
        clock += dt;
        AgeBlood(dt);
        UpdateEmission(dt);
        break;
    case SystemKind::Target:
        Age(dt);
        if (unbounded) {
            // For ever: emitted like the radial kind; the bounded formula would emit nothing.
            if (dt >= 5) {
                clock = 0;
                emitted = 0;
                return;
            }
            clock += dt;
            UpdateEmission(dt);
        } else {
            UpdateTargetEmission(dt);
        }
        break;
    }
    // IsLive keeps a system that has already been retired from being retired again.
    if (IsLive() && IsFinished()) Retire();
}

void ParticleSystem::UpdateEmission(float) {
    const float g = FrameLoop().particleDetail;
    float span;
    if (duration == 0) return;
    if (duration > 0) {
        span = std::min(clock, duration);
    } else {
        // An endless system drops ten seconds from the clock and the matching amount from emitted,
        // so neither grows without limit. At detail 1 and rate 20, going from clock 10 with 201
        // emitted to 10.25 leaves 0.25 and 1; the new total is 6, so 5 are emitted, just as
        // without the shift.
        if (clock > 10) {
            clock -= 10;
            emitted = ToCount(emitted - static_cast<double>(g) * rate * 10);
        }
        span = clock;
    }
    const std::int32_t count = ToCount(static_cast<double>(g) * rate * span + 1);
    if (count != emitted) EmitCount(count);
}

void ParticleSystem::UpdateTargetEmission(float dt) {
    // The span is taken before the clock advances, so the first update emits nothing and each
    // later one emits for the time reached by the update before it. Only a system whose clock has
    // not started yet ignores a dt of 5 or more.
    const float span = std::min(clock, duration);
    if (dt >= 5 && span <= 0) {
        clock = 0;
        emitted = 0;
        return;
    }
    clock += dt;
    if (span != 0) EmitCount(ToCount(static_cast<double>(FrameLoop().particleDetail) * rate * span + 1));
}

void ParticleSystem::EmitCount(int newCount) {
    // Subtracted in 64 bits, because emitted can be negative and the difference of two 32-bit
    // counts may not fit in 32 bits.
    const std::int64_t more = std::int64_t{newCount} - emitted;
    // Stored even when the total falls, for instance when the detail factor is lowered. If it
    // drops from 201 to 101, nothing is emitted now and emission goes on from 101 instead of
    // pausing until 201 is reached again.
    emitted = newCount;
    if (more > 0) Emit(static_cast<int>(std::min<std::int64_t>(more, 2147483647)));
}

void ParticleSystem::Emit(int count) {
    if (count <= 0) return;
    // The positions are refreshed from the linked objects before any birth, so newborns start
    // where the source is now. Target particles already in flight keep the path they were born
    // with.
    if (source) source->GetCenter(&position);
    if (kind_ == SystemKind::Target && target) target->GetCenter(&targetPoint);
    // Used for the first step of radial and cone newborns, as the centre of attraction and swirl:
    // the linked target's centre, or the system's position when there is none.
    Vec3 centre = position;
    if (target) target->GetCenter(&centre);
    const auto n = static_cast<float>(count);
    switch (kind_) {
    case SystemKind::Radial:
    case SystemKind::Cone: {
        particles.reserve(particles.size() + static_cast<std::size_t>(count));
        for (int k = 0; k < count; ++k) {
            Particle p = BornParticle();
            // Newborn k is moved ahead by k / count, so a batch of four gets steps of 0, 0.25, 0.5
            // and 0.75 and is spread along its way instead of starting in one clump. A particle
            // that dies in this first step is never stored.
            if (!StepParticle(p, static_cast<float>(k) / n, centre)) particles.push_back(p);
        }
        break;
    }
    case SystemKind::Target:
        targets.reserve(targets.size() + static_cast<std::size_t>(count));
        for (int k = 0; k < count; ++k) {
            TargetParticle p = BornTarget();
            StepTarget(p, static_cast<float>(k) / n);
            targets.push_back(p);
        }
        break;
    case SystemKind::Blood:
        droplets.reserve(droplets.size() + static_cast<std::size_t>(count));
        for (int k = 0; k < count; ++k) {
            BloodDroplet d = BornDroplet();
            Vec3 hit, normal;
            StepDroplet(d, static_cast<float>(k) / n, hit, normal); // its wall result is ignored
            droplets.push_back(d);
        }
        break;
    }
}

Particle ParticleSystem::BornParticle() {
    const ParticleDef& def = *def_;
    Particle p;
    p.position = position;
    if (def.spawnRadius != 0) p.position = p.position + RandomDirection() * def.spawnRadius;
    p.lifeTotal = p.lifeLeft = RandomIn(def.lifeMin, def.lifeMax);
    p.spinRate = RandomIn(def.spinMin, def.spinMax);
    if (kind_ == SystemKind::Cone) {
        // A cosine of 0.5 is a half-angle of 60 degrees; the strict test also rejects samples too
        // short to give a direction.
        const Vec3 direction = ConeDirection(axis, 0.5f, true);
        p.velocity = direction * RandomIn(def.speedMin, def.speedMax);
    } else {
        const Vec3 direction = RandomDirection();
        p.velocity = direction * RandomIn(def.speedMin, def.speedMax);
    }
    return p;
}

TargetParticle ParticleSystem::BornTarget() {
    const ParticleDef& def = *def_;
    TargetParticle p;
    p.start = position;
    // The swirl axis is the straight line from the system to the target, taken before the random
    // spreads below shift the path's points.
    const Vec3 toTarget = targetPoint - p.start;
    const float length = Length(toTarget);
    p.axis = length > 0 ? toTarget * (1 / length) : Vec3{0, 0, 1};
    p.lifeTotal = p.lifeLeft = RandomIn(def.lifeMin, def.lifeMax);
    p.spinRate = RandomIn(def.spinMin, def.spinMax);
    Vec3 p0 = p.start, p2 = targetPoint;
    if (def.spawnRadius != 0) p0 = p0 + RandomDirection() * def.spawnRadius;
    if (def.endSpread != 0) p2 = p2 + RandomDirection() * def.endSpread;
    // The path is the parabola through p0 at t = 0, p1 at t = 0.5 and p2 at t = 1. On one
    // coordinate with p0 = 0, p1 = 3 and p2 = 4 the coefficients are 0, 8 and -4, giving 4 - 1 = 3
    // halfway and 8 - 4 = 4 at the end.
    Vec3 p1 = (p0 + p2) * 0.5f;
    if (def.middleSpread != 0) p1 = p1 + RandomDirection() * def.middleSpread;
    p.path[0] = p0;
    p.path[1] = p0 * -3 + p1 * 4 - p2;
    p.path[2] = p0 * 2 - p1 * 4 + p2 * 2;
    p.position = p0;
    return p;
}

BloodDroplet ParticleSystem::BornDroplet() {
    const ParticleDef& def = *def_;
    BloodDroplet d;
    d.position = position;
    if (def.spawnRadius != 0) d.position = d.position + RandomDirection() * def.spawnRadius;
    d.lifeTotal = d.lifeLeft = RandomIn(def.lifeMin, def.lifeMax);
    // Outside -1..1 no direction could ever be accepted.
    const float a = cone >= -1 ? std::min(cone, 1.0f) : -1.0f;
    d.velocity = ConeDirection(axis, a, false) * RandomIn(def.speedMin, def.speedMax);
    return d;
}

// ---- Motion ---------------------------------------------------------------------------

bool ParticleSystem::StepParticle(Particle& p, float s, const Vec3& c) {
    const ParticleDef& def = *def_;
    // The qualifier is needed: inside the class the plain name finds the member Age(float) and
    // hides the free function. Ageing comes first so that the turbulence curve is read at the new
    // t.
    vxv::Age(p.lifeLeft, p.lifeTotal, p.t, s);
    const float j = s * def.turbulence.At(p.t);
    if (j != 0) {
        p.velocity.x += RandomIn(-j, j);
        p.velocity.y += RandomIn(-j, j);
        p.velocity.z += RandomIn(-j, j);
    }
    p.spin += s * p.spinRate;
    if (def.fall != 0) p.velocity.y += s * 1.7f * def.fall;
    // The pull has the same strength at any distance, because the vector to the centre is
    // normalised. Exactly at the centre there is no direction, so the push goes along +z instead
    // of dividing by zero.
    if (def.attraction != 0) {
        const float amount = s * 1.7f * def.attraction;
        const Vec3 toCentre = c - p.position;
        const float length = Length(toCentre);
        p.velocity = p.velocity + (length < 1e-9f ? Vec3{0, 0, amount} : toCentre * (amount / length));
    }
    const Vec3 old = p.position;
    p.position = p.position + p.velocity * s;
    // Turns position and velocity together about the vertical line through c, at swirl turns per
    // unit of time. With s = 0.25 and swirl = 1, a particle one unit along +x from the centre ends
    // up one unit along -z. This happens before the wall test, so the turned position is checked
    // too.
    if (def.swirl != 0) {
        const float theta = s * def.swirl * kTurn;
        const float co = std::cos(theta), si = std::sin(theta);
        const float x = p.position.x - c.x, z = p.position.z - c.z;
        p.position.x = c.x + x * co + z * si;
        p.position.z = c.z + z * co - x * si;
        const float vx = p.velocity.x, vz = p.velocity.z;
        p.velocity.x = vx * co + vz * si;
        p.velocity.z = vz * co - vx * si;
    }
    Vec3 n;
    if (!ClampToCellWalls(p.position, old, def.collisionRadius, n)) return false;
    if (Dot(n, n) <= 1e-8f) return true;
    const float b = def.bounce;
    if (b > 0) {
        // Mirrors the velocity in the wall and scales it by b: (3, 2, 0) against the normal (0,
        // -1, 0) with b = 0.5 becomes (3, -2, 0) and then (1.5, -1, 0).
        p.velocity = (p.velocity - n * (2 * Dot(p.velocity, n))) * b;
    } else if (b >= -1) {
        // From -1 to 0 the particle slides: its speed is scaled by b + 1 and one component is
        // cleared, the first of y, x and z in which the normal is not zero.
        p.velocity = p.velocity * (b + 1);
        if (std::fabs(n.y) >= 1e-18f)
            p.velocity.y = 0;
        else if (std::fabs(n.x) >= 1e-18f)
            p.velocity.x = 0;
        else if (std::fabs(n.z) >= 1e-18f)
            p.velocity.z = 0;
        // The closer b is to -1, the more often the slide is slowed further. With b = -0.5 the
        // speed has been halved, and about half of the contacts multiply it by another 0.25.
        if (!(RandomIn(0, 1) + b > 0)) p.velocity = p.velocity * ((b + 1) / 2);
    } else {
        p.velocity = Vec3{};
    }
    return false;
}

// Position is computed afresh from the path at t, not added up from steps, so step size does not
// change the course and the velocity field is not used.
void ParticleSystem::StepTarget(TargetParticle& p, float s) {
    const ParticleDef& def = *def_;
    vxv::Age(p.lifeLeft, p.lifeTotal, p.t, s);
    p.spin += s * p.spinRate;
    p.position = PathAt(p.path, p.t);
    if (def.swirl != 0) {
        // t * lifeTotal is the particle's age, which makes swirl a number of turns per unit of
        // time: a quarter through a life of 2 with swirl 1 is half a turn. The angle is absolute
        // because the path point has not been turned yet.
        const float theta = p.t * p.lifeTotal * def.swirl * kTurn;
        p.position = p.start + Rotate(p.position - p.start, p.axis, theta);
    }
}

// hit and normal are meaningful only when the result is wall, floor or ceiling. The y axis points
// down, so a normal with positive y belongs to a ceiling and one with negative y to a floor.
DropletResult ParticleSystem::StepDroplet(BloodDroplet& d, float s, Vec3& hit, Vec3& normal) {
    if (s <= 0) return kDropletFlying;
    const ParticleDef& def = *def_;
    vxv::Age(d.lifeLeft, d.lifeTotal, d.t, s);
    d.velocity.y += s * 1.7f * def.fall;
    const Vec3 old = d.position;
    d.position = d.position + d.velocity * s;
    if (!ClampToCellWalls(d.position, old, def.collisionRadius, normal)) return kDropletFlying;
    if (Dot(normal, normal) <= 1e-8f) return kDropletGone;
    // The mark is placed from the position before the step, moved onto the cell face along the
    // normal's main axis. Faces lie at halves: from x = 2.3 or 2.7 the floor plus 0.5 gives 2.5.
    hit = old;
    float* coordinates[3] = {&hit.x, &hit.y, &hit.z};
    const float components[3] = {normal.x, normal.y, normal.z};
    for (int i = 0; i < 3; ++i)
        if (std::fabs(components[i]) > 0.7f) {
            *coordinates[i] = std::floor(*coordinates[i]) + 0.5f;
            break;
        }
    // Lifts the mark slightly off the wall along the normal, so it does not lie in the same plane
    // as the wall.
    hit = hit + normal * 0.0025f;
    if (normal.y > 0.7f) return kDropletCeiling;
    if (normal.y < -0.7f) return kDropletFloor;
    return kDropletWall;
}

void ParticleSystem::Age(float dt) {
    std::vector<char> gone;
    if (kind_ == SystemKind::Target) {
        gone.assign(targets.size(), 0);
        for (std::size_t i = targets.size(); i-- > 0;) {
            // A record with less life left than dt goes without another step. One with exactly dt
            // left is stepped to t = 1 and stays until a later update.
            if (targets[i].lifeLeft < dt)
                gone[i] = 1;
            else
                StepTarget(targets[i], dt);
        }
        RemoveMarked(targets, gone);
        return;
    }
    gone.assign(particles.size(), 0);
    for (std::size_t i = particles.size(); i-- > 0;)
        gone[i] = particles[i].lifeLeft < dt || StepParticle(particles[i], dt, position);
    RemoveMarked(particles, gone);
}

void ParticleSystem::AddDrip(const Vec3& hit, const Vec3& normal) {
    // Chooses one of the two drip arrays at random; DrawBlended pairs each array with the
    // definition's drip texture of the same index.
    const int array = RandomBits(1) == 1 ? 0 : 1;
    const ParticleDef& def = *def_;
    BloodDrip d;
    d.start = d.head = hit;
    d.normal = normal;
    d.velocity = Vec3{0, RandomIn(0.01f, 0.02f), 0};
    d.width = RandomIn(2, 6) * def.collisionRadius;
    d.lifeTotal = d.lifeLeft = RandomIn(def.lifeMin, def.lifeMax);
    d.mirror = static_cast<std::uint8_t>(RandomBits(1));
    // The head starts a little below the start, so the run has a length and a downward direction
    // from the beginning.
    d.head = d.head + d.velocity * 0.9f;
    drips[array].push_back(d);
}

void ParticleSystem::AddSplat(const Vec3& hit, const Vec3& normal) {
    const int array = RandomBits(1) == 1 ? 0 : 1;
    const ParticleDef& def = *def_;
    BloodSplat s;
    s.position = hit;
    s.normal = normal;
    s.size = RandomIn(3.5f, 7.5f) * def.collisionRadius;
    s.angle = RandomIn(0, kTurn);
    s.lifeTotal = s.lifeLeft = RandomIn(def.lifeMin, def.lifeMax);
    s.mirror = static_cast<std::uint8_t>(RandomBits(1));
    splats[array].push_back(s);
}

// Droplets come first, and the drips and splats they turn into are aged by the same dt further
// down in this call. The new records go into other vectors, so the droplet loop's indices stay
// valid.
void ParticleSystem::AgeBlood(float dt) {
    std::vector<char> gone(droplets.size(), 0);
    for (std::size_t i = droplets.size(); i-- > 0;) {
        if (droplets[i].lifeLeft < dt) {
            gone[i] = 1;
            continue;
        }
        Vec3 hit, normal;
        const DropletResult result = StepDroplet(droplets[i], dt, hit, normal);
        if (result == kDropletFlying) continue;
        gone[i] = 1;
        if (result == kDropletWall)
            AddDrip(hit, normal);
        else if (result != kDropletGone)
            AddSplat(hit, normal);
    }
    RemoveMarked(droplets, gone);
    for (auto& array : drips) {
        gone.assign(array.size(), 0);
        for (std::size_t i = array.size(); i-- > 0;) {
            BloodDrip& d = array[i];
            if (d.lifeLeft < dt) {
                gone[i] = 1;
                continue;
            }
            if (dt <= 0) continue;
            vxv::Age(d.lifeLeft, d.lifeTotal, d.t, dt);
            // Falls from 1 to 0 over the life, so both widening and running fade out; at t = 0.5
            // it is 0.25. A drip that starts at y = 2.2, above a floor at 2.5, stops advancing
            // once its head reaches ceil(2.7) - 0.3 = 2.7.
            const float slow = (1 - d.t) * (1 - d.t);
            d.width += dt * slow * 0.002f;
            // It runs down the wall, slowing, to a little beyond its cell's floor line.
            if (d.head.y < std::ceil(d.start.y + 0.5f) - 0.3f) d.head = d.head + d.velocity * (dt * slow);
        }
        RemoveMarked(array, gone);
    }
    for (auto& array : splats) {
        gone.assign(array.size(), 0);
        for (std::size_t i = array.size(); i-- > 0;) {
            BloodSplat& s = array[i];
            if (s.lifeLeft < dt) {
                gone[i] = 1;
                continue;
            }
            if (dt <= 0) continue;
            vxv::Age(s.lifeLeft, s.lifeTotal, s.t, dt);
            s.size += dt * (1 - s.t) * (1 - s.t) * 0.003f;
        }
        RemoveMarked(array, gone);
    }
}

// ---- Drawing --------------------------------------------------------------------------

int BuildParticleTriangles(const ParticleSystem& system, const ParticleCamera& camera,
                           std::vector<WorldVertex>& vertices, std::vector<std::uint16_t>& indices) {
    const ParticleDef& def = system.Def();
    // The transform's down row serves as the triangle's main direction, so at spin 0 the first
    // vertex, with texture v = 1, points down.
    const Vec3 up = camera.transform.down, right = camera.transform.right;
    const Vec3 facing = camera.transform.forward * -1;
    int built = 0;
    const auto build = [&](const Vec3& position, float t, float spin) {
        // Counts only triangles really built, so hidden particles do not use up the limit.
        if (static_cast<std::size_t>(built) >= kMaxTriangles) return;
        float size = def.size.At(t);
        if (def.sizeJitter != 0) size += RandomIn(0, def.sizeJitter);
        // The test uses the record's own position; the position jitter is added afterwards to a
        // copy. Jitter is drawn anew on each build and never written back, so the motion is
        // unaffected.
        if (!Visible(camera, position, size, position)) return;
        Vec3 drawn = position;
        const float j = def.positionJitter.At(t);
        if (j != 0) drawn = drawn + Vec3{RandomIn(-j, j), RandomIn(-j, j), RandomIn(-j, j)};
        Colour c = def.colour.At(t);
        const Colour spread = def.colourSpread.At(t);
        float* components[4] = {&c.r, &c.g, &c.b, &c.a};
        const float spreads[4] = {spread.r, spread.g, spread.b, spread.a};
        for (int k = 0; k < 4; ++k)
            if (spreads[k] != 0) *components[k] += RandomIn(-spreads[k], spreads[k]);
        const std::uint32_t colour = PackColour(c);
        // The corners lie at twice the size from the centre, which makes the circle inscribed in
        // this equilateral triangle exactly size in radius.
        const float r = 2 * size;
        const float angles[3] = {spin, spin + kTurn / 3, spin - kTurn / 3};
        const float uv[3][2] = {{0.5f, 1}, {0, 0}, {1, 0}};
        // base counts whatever the vector already holds while the limit counts only this call's
        // triangles, so vertices must arrive empty for the indices to stay within 16 bits.
        const auto base = static_cast<std::uint16_t>(vertices.size());
        for (int k = 0; k < 3; ++k) {
            const Vec3 p = drawn + (up * std::cos(angles[k]) + right * std::sin(angles[k])) * r;
            vertices.push_back(Vertex(p, facing, colour, uv[k][0], uv[k][1]));
            indices.push_back(static_cast<std::uint16_t>(base + k));
        }
        ++built;
    };
    if (system.SystemType() == SystemKind::Target)
        for (std::size_t i = system.targets.size(); i-- > 0;)
            build(system.targets[i].position, system.targets[i].t, system.targets[i].spin);
    else
        for (std::size_t i = system.particles.size(); i-- > 0;)
            build(system.particles[i].position, system.particles[i].t, system.particles[i].spin);
    return built;
}

bool ParticleSystem::DrawBlended() {
    if (IsFinished()) return true;
    const std::uint32_t pass = FrameLoop().passNumber;
    if (frameStamp == pass) return true; // drawn in this pass already
    frameStamp = pass;
    DungeonView* view = CurrentView();
    if (!view || !view->driver) return false;
    GraphDriver& driver = *view->driver;
    std::vector<WorldVertex> vertices;
    std::vector<std::uint16_t> indices;
    GraphRef<GraphCamera> held;
    if (kind_ != SystemKind::Blood) {
        const ParticleCamera camera = CameraOf(driver, held);
        BuildParticleTriangles(*this, camera, vertices, indices);
        Commit(driver, def_->texture.get(), vertices, indices);
        return true;
    }
    const ParticleDef& def = *def_;
    // Builds one mesh per record array, because each array has its own material. The two buffers
    // are shared and must be cleared first; the build callbacks append to them through their
    // captures. A hidden record adds no vertices and so does not count toward the quad limit.
    const auto quads = [&](GraphMaterial* material, auto&& records, auto&& build) {
        if (records.empty()) return;
        vertices.clear();
        indices.clear();
        const ParticleCamera camera = CameraOf(driver, held);
        for (std::size_t i = records.size(); i-- > 0 && vertices.size() / 4 < kMaxQuads;)
            build(camera, records[i]);
        Commit(driver, material, vertices, indices);
    };
    quads(def.texture.get(), droplets, [&](const ParticleCamera& camera, const BloodDroplet& d) {
        // The streak covers the last eighth of a time unit at the present velocity: a speed of 8
        // draws a streak one unit long.
        const Vec3 tail = d.position - d.velocity * 0.125f;
        const Vec3 streak = d.position - tail;
        const float size = def.size.At(d.t);
        if (!Visible(camera, (d.position + tail) * 0.5f, Length(streak) / 2 + size, d.position)) return;
        const Vec3 eye = camera.viewerDirection;
        // Removes the part of the streak along the view direction; the cross product then gives a
        // sideways vector that keeps the quad turned to the viewer. A streak seen end-on leaves
        // nothing to cross, and the camera's right row takes over.
        Vec3 across = streak - eye * Dot(streak, eye);
        const float length = Length(across);
        across = length > 1e-9f ? Cross(eye, across * (1 / length)) * size : camera.transform.right * size;
        const Vec3 corners[4] = {d.position - across, tail - across, tail + across, d.position + across};
        AddQuad(vertices, indices, corners, eye * -1, PackColour(def.colour.At(d.t)), false);
    });
    for (int k = 0; k < 2; ++k)
        quads(def.splat[k].get(), splats[k], [&](const ParticleCamera& camera, const BloodSplat& s) {
            if (!Visible(camera, s.position, s.size * 1.5f, s.position)) return;
            // The cross product needs a reference that is not parallel to the normal: y serves for
            // walls, x for floors and ceilings, where y would give a zero vector.
            const Vec3 reference = std::fabs(s.normal.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
            Vec3 a = Cross(s.normal, reference);
            a = Rotate(a * (1 / Length(a)), s.normal, s.angle) * s.size;
            const Vec3 b = Cross(s.normal, a);
            // a and b are perpendicular, equally long and lie in the wall's plane, so the four
            // points form a square whose half-diagonal is the splat's size.
            const Vec3 corners[4] = {s.position + a, s.position + b, s.position - a, s.position - b};
            AddQuad(vertices, indices, corners, s.normal, PackColour(def.colour.At(s.t)), s.mirror != 0);
        });
    for (int k = 0; k < 2; ++k)
        quads(def.drip[k].get(), drips[k], [&](const ParticleCamera& camera, const BloodDrip& d) {
            const Vec3 run = d.head - d.start;
            const float length = Length(run);
            if (!Visible(camera, (d.start + d.head) * 0.5f, length / 2 + d.width, d.start)) return;
            // Below, the quad is extended by the width at both ends and to both sides, so it
            // measures length + 2 * width by 2 * width. A run without length falls back to
            // straight down.
            const Vec3 down = length > 1e-9f ? run * (1 / length) : Vec3{0, 1, 0};
            const Vec3 side = Cross(d.normal, down) * d.width;
            const Vec3 top = d.start - down * d.width, bottom = d.head + down * d.width;
            const Vec3 corners[4] = {top - side, bottom - side, bottom + side, top + side};
            AddQuad(vertices, indices, corners, d.normal, PackColour(def.colour.At(d.t)), d.mirror != 0);
        });
    return true;
}

ParticleSystem* ResolveParticleSystem(std::uint32_t handle) {
    return handle ? Handles().Resolve<ParticleSystem>(handle, HandleKind::ParticleSystem) : nullptr;
}

} // namespace vxv

using namespace vxv;

namespace {

// Zero, negative and NaN rates all become 0.01, so a system created here always emits at a
// positive rate.
float StoredRate(float rate) {
    return rate > 0.01f ? rate : 0.01f;
}

// Any negative duration becomes -1, meaning endless. Zero is raised to 0.01, because a stored 0
// would make UpdateEmission return at once and IsFinished would never hold.
float StoredDuration(float duration) {
    if (duration < 0) return -1;
    return duration > 0.01f ? duration : 0.01f;
}

// Enters the system in the lists of the cell of its position and gives the client
// its handle; 0 when the position lies in no cell.
std::uint32_t Place(RefHandle<ParticleSystem> system) {
    const Vec3& p = system->position;
    // The position must be final before this call: home is derived from it once and decides which
    // cell is left later. A position of (2.6, 0, 1.4) gives cell (3, 0, 1).
    system->home = Point3i{CellCoordinate(p.x), CellCoordinate(p.y), CellCoordinate(p.z)};
    MazeCell* cell = Maze().grid.At(system->home);
    if (!cell) {
        system->Retire();
        return 0;
    }
    const std::uint32_t handle = Handles().Issue(*system, HandleKind::ParticleSystem);
    if (!handle) {
        system->Retire();
        return 0;
    }
    CellAddObject(*cell, system.get());
    return handle;
}

// One routine serves both links; slot says which member is changed. Object 0 clears the link,
// while a handle that does not resolve returns 0 and leaves the present link as it was.
int SetLinkedObject(std::uint32_t handle, std::uint32_t object, RefHandle<CellObject> ParticleSystem::*slot) {
    ParticleSystem* system = ResolveParticleSystem(handle);
    if (!system) return 0;
    if (object == 0) {
        (system->*slot).reset();
        return 1;
    }
    ObjectInstance* instance = ResolveObjectInstance(object);
    if (!instance) return 0;
    if ((system->*slot).get() != instance) system->*slot = RefHandle<CellObject>(instance);
    return 1;
}

} // namespace

extern "C" {

std::uint32_t VXVAddRadialParticles(std::uint32_t definition, float rate, float duration, float cone,
                                    const Vec3* position, const Vec3* axis) {
    return static_cast<std::uint32_t>(GuardExport([&]() -> int {
        ParticleDef* def = ResolveParticleDef(definition);
        if (!CurrentView() || !def) return 0;
        // An axis whose components are all below 1e-18 counts as not given. Anything larger
        // squares to at least 1e-36, which a float still holds, so the length divided by below is
        // not zero.
        const bool givenAxis = axis && (std::fabs(axis->x) >= 1e-18f || std::fabs(axis->y) >= 1e-18f ||
                                        std::fabs(axis->z) >= 1e-18f);
        // Either a usable axis or a cone above -1 selects the cone kind. With no axis and cone 0.2
        // the system gets one random axis for its whole life; with no axis and cone -1 it is
        // radial.
        const SystemKind kind = givenAxis || cone > -1 ? SystemKind::Cone : SystemKind::Radial;
        RefHandle<ParticleSystem> system(new ParticleSystem(kind, *def));
        system->rate = StoredRate(rate);
        system->duration = StoredDuration(duration);
        system->cone = cone;
        if (position) system->position = *position;
        if (givenAxis) {
            const float length = std::sqrt(Dot(*axis, *axis));
            system->axis = *axis * (1 / length);
        } else if (kind == SystemKind::Cone) {
            system->axis = RandomDirection();
        }
        return static_cast<int>(Place(std::move(system)));
    }));
}

std::uint32_t VXVAddBloodParticles(std::uint32_t definition, float rate, float duration, float cone,
                                   const Vec3* position) {
    return static_cast<std::uint32_t>(GuardExport([&]() -> int {
        ParticleDef* def = ResolveParticleDef(definition);
        // Only a blood definition has the splat and drip textures a blood system draws.
        if (!CurrentView() || !def || def->Kind() != ParticleKind::Blood) return 0;
        RefHandle<ParticleSystem> system(new ParticleSystem(SystemKind::Blood, *def));
        system->rate = StoredRate(rate);
        system->duration = StoredDuration(duration);
        system->cone = cone;
        if (position) system->position = *position;
        Vec3 spurt = RandomDirection();
        // y grows downward, so this tilts the random direction upward: (1, 0, 0) becomes (1, -0.8,
        // 0) before it is normalised. The axis is chosen once, and each droplet then varies about
        // it within the cone.
        spurt.y -= 0.8f;
        const float length = std::sqrt(Dot(spurt, spurt));
        system->axis = length < 1e-18f ? Vec3{0, 0, 1} : spurt * (1 / length);
        return static_cast<int>(Place(std::move(system)));
    }));
}

std::uint32_t VXVAddTargetParticles(std::uint32_t definition, float rate, float duration,
                                    const Vec3* position, const Vec3* targetPoint) {
    return static_cast<std::uint32_t>(GuardExport([&]() -> int {
        ParticleDef* def = ResolveParticleDef(definition);
        if (!CurrentView() || !def) return 0;
        RefHandle<ParticleSystem> system(new ParticleSystem(SystemKind::Target, *def));
        system->rate = StoredRate(rate);
        system->duration = StoredDuration(duration);
        if (position) system->position = *position;
        // Without a target point the particles aim at their own starting position, until a linked
        // target object supplies another point at the next emission.
        system->targetPoint = targetPoint ? *targetPoint : system->position;
        return static_cast<int>(Place(std::move(system)));
    }));
}

int VXVSetParticleSourceObj(std::uint32_t system, std::uint32_t object) {
    return GuardExport([&] { return SetLinkedObject(system, object, &ParticleSystem::source); });
}

int VXVSetParticleTargetObj(std::uint32_t system, std::uint32_t object) {
    return GuardExport([&] { return SetLinkedObject(system, object, &ParticleSystem::target); });
}

int VXVRemoveParticles(std::uint32_t handle) {
    return GuardExport([&] {
        ParticleSystem* system = ResolveParticleSystem(handle);
        if (!system) return 0;
        // Retire takes the system out of its cell, which may drop the last reference while it is
        // still running.
        const RefHandle<ParticleSystem> hold(system);
        // An endless system could never pass IsFinished; with a short positive duration it does
        // once its clock is past 0.01 and its records are gone.
        system->duration = 0.01f;
        system->Retire();
        return 1;
    });
}

int VXVRemoveParticlesCell(const Point3i* at) {
    return GuardExport([&] {
        MazeCell* cell = at ? Maze().grid.At(*at) : nullptr;
        if (!cell) return 0;
        // Collected first, because Retire removes each system from the very list being walked. The
        // search goes by the cell where a system was entered, so one that has since followed its
        // source elsewhere is still found here.
        std::vector<RefHandle<CellObject>> found;
        for (const RefHandle<CellObject>& object : cell->objects)
            if (object->Kind() == kParticleSystemObject) found.push_back(object);
        for (const RefHandle<CellObject>& object : found)
            object->Retire();
        return found.empty() ? 0 : 1;
    });
}

} // extern "C"
