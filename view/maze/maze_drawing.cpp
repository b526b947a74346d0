/*
 * Turns the maze's rooms into driver models and draws them with their doors and objects.
 * RoomChangeStep finds the camera's room and tells the client which groups are near; DrawRoomsFrom
 * starts at the rooms linked to it and goes on through doors that let sight through. A first walk
 * only collects rooms, whose solid parts are then drawn nearest first; after the object updates a
 * second walk draws the blended parts. Both walks stamp rooms with the frame loop's pass number,
 * so that number has to rise between them. Geometry is built when first needed, and the oldest
 * builds are dropped.
 */
#include "view/maze/maze_drawing.hpp"

#include "view/engine/dungeon_view.hpp"
#include "view/engine/frame_loop.hpp"
#include "view/engine/scene_passes.hpp"
#include "view/maze/maze_state.hpp"
#include "view/maze/rooms.hpp"
#include "view/objects/room_steps.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

namespace vxv {
namespace {

constexpr float kTurn = 6.2831855f;
constexpr float kWobbleNormal = 0.15f;
// A sphere around a door's face: what is beyond the door is seen only while it is in view.
constexpr float kDoorFaceRadius = 0.75f;

// Corners of a cell and the four corners of each side's face.
constexpr int kCornerOffsets[8][3] = {{0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0},
                                      {1, 0, 1}, {1, 1, 1}, {0, 1, 1}, {0, 0, 1}};
// Each row indexes kCornerOffsets and runs in step with kFaceUv. The first row, 7 4 5 6, names the
// four corners whose z offset is 1.
constexpr int kFaceCorners[kSideCount][4] = {{7, 4, 5, 6}, {2, 1, 0, 3}, {6, 5, 3, 0},
                                             {4, 7, 1, 2}, {4, 2, 3, 5}, {1, 7, 6, 0}};
constexpr float kFaceUv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
// The sine and cosine of 45 degrees, half the angle of a quarter turn, as the rotations below need
// it.
constexpr float kC = 0.70710677f;
constexpr Placement kDoorOrientation[kSideCount] = {{0, 0, 0, 1, {}},    {0, 1, 0, 0, {}},
                                                    {kC, 0, 0, -kC, {}}, {kC, 0, 0, kC, {}},
                                                    {0, kC, 0, kC, {}},  {0, kC, 0, -kC, {}}};
constexpr int kSideOrder[kSideCount] = {kSideCeiling, kSidePlusZ,  kSidePlusX,
                                        kSideMinusZ,  kSideMinusX, kSideFloor};

// Gathered from the faces that meet at a corner, so one corner can carry several. kPlain outweighs
// kWithEffects when corners are moved.
enum VertexFlags : std::uint16_t { kFlexible = 2, kWithEffects = 4, kPlain = 8 };

struct BuildVertex {
    Vec3 position;
    std::uint16_t flags = 0;
};

// A wall face waiting to be put into the room's model. Its vertices are indices into the corner
// list shared by the whole room, so moving a corner moves each face that uses it. The material
// pointer is not counted; the wall kind's texture reference holds the material during the build.
struct Face {
    GraphMaterial* material;
    int side;
    int x, level, z;
    int vertices[4];
    bool ownNormals;
    bool worldMapped;
    bool oneSided;
};

float Fraction(float v) {
    // Negative values also land between 0 and 1: -0.25 gives 0.75.
    return v - std::floor(v);
}

// The wall effects' wobble at a position: a, b, c of the displacement.
void Wobble(const Vec3& p, float& a, float& b, float& c) {
    // One turn spans 16 cells, and the factors 4, 9 and 7 below are whole numbers, so the waves
    // join up where the fraction wraps. Each result lies between -0.5 and 0.5: at (4, 0, 0) px is
    // a quarter turn, a is about 0 and c is sin(7 * 90 degrees) / 2 = -0.5. Position is the only
    // input, so building a room again gives the same shape.
    const float px = Fraction(p.x / 16) * kTurn, py = Fraction(p.y / 16) * kTurn,
                pz = Fraction(p.z / 16) * kTurn;
    a = std::sin(4 * (py + px)) / 2;
    b = std::sin(9 * (pz + py)) / 2;
    c = std::sin(7 * (pz + px)) / 2;
}

Vec3 Normalised(Vec3 v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A zero vector has no direction; a fixed unit vector stands in for it and avoids a division
    // by zero.
    if (length == 0) return Vec3{0, 0, 1};
    return Vec3{v.x / length, v.y / length, v.z / length};
}

// Null for an index outside the table, -1 included. The pointer is good only until the room table
// is resized, which is why rooms are passed around by index.
Room* RoomAt(int index) {
    auto& rooms = Maze().rooms;
    return index >= 0 && static_cast<std::size_t>(index) < rooms.size()
               ? &rooms[static_cast<std::size_t>(index)]
               : nullptr;
}

int RoomAcross(int x, int level, int z, int side) {
    const Point3i& s = kSideSteps[side];
    return RoomOfCell(x + s.x, level + s.level, z + s.z);
}

// Whether the back of a face of `kind` on the cell's side lies hidden under a face the cell across
// keeps in the same plane, so the face need only be seen from inside its own cell. Two faces in one
// plane drawn from both sides would each show through the other wherever depth rounding favours
// it. A solid face across covers any; a see-through face covers only a see-through one, so where
// both cells keep a see-through kind each cell sees its own. Outside the grid no one looks.
bool BackIsCovered(int x, int level, int z, int side, const WallKind& kind) {
    const Point3i& s = kSideSteps[side];
    const MazeCell* across = Maze().grid.At(x + s.x, level + s.level, z + s.z);
    if (!across) return true;
    const int w = across->walls[OppositeSide(side)];
    if (w == 0) return false;
    const WallKind* other = KindOfWall(w);
    // A door's model stands in place of its face and swings away.
    if (!other || !other->texture || other->IsDoor()) return false;
    return other->opacity == 2 || kind.opacity != 2;
}

void PlaceAtSide(GraphObjectInstance& instance, int side, float x, float level, float z) {
    Placement p = kDoorOrientation[side];
    p.position = Vec3{x, level, z};
    instance.SetTransform(p);
}

// Returns a door even when the driver gives no instance. Such a door still links the rooms, but
// Open and Close do nothing to it and the wall's face is drawn in its stead.
RefHandle<MazeDoor> MakeDoor(GraphDriver& driver, const WallKind& kind, int x, int level, int z, int side) {
    RefHandle<MazeDoor> door(new MazeDoor);
    if (kind.opacity != 2) door->flags |= MazeDoor::kSeeThrough;
    door->instance = GraphRef<GraphObjectInstance>::Adopt(driver.CreateObjectInstance(kind.model.get()));
    if (door->instance) {
        door->instance->SetTextureOverride(kind.texture.address());
        // One model for both sides: it always stands on the +z, floor or +x face of
        // the cell before it.
        if (side & 1) {
            // An odd side is restated as the opposite side of the cell across: the -z door of cell
            // (3, 0, 5) is placed as the +z door of cell (3, 0, 4). The model then stands the same
            // way whichever room is built first.
            const Point3i& s = kSideSteps[side];
            PlaceAtSide(*door->instance, OppositeSide(side), static_cast<float>(x + s.x),
                        static_cast<float>(level + s.level), static_cast<float>(z + s.z));
        } else {
            PlaceAtSide(*door->instance, side, static_cast<float>(x), static_cast<float>(level),
                        static_cast<float>(z));
        }
    }
    return door;
}

// Whole cells along the face for world-mapped textures.
void WorldMappedOrigin(const Room& room, const Face& f, float& u, float& v) {
    // Counted from an edge of the room, the offset grows by one for each cell, so the texture runs
    // on from face to face. With minX 4, a +z face at x 6 starts at u 2 and ends at 3. Opposite
    // walls count from opposite ends, as their corners are listed in opposite directions.
    switch (f.side) {
    case kSidePlusZ:
        u = static_cast<float>(f.x - room.minX), v = static_cast<float>(f.level - room.minLevel);
        break;
    case kSideMinusZ:
        u = static_cast<float>(room.maxX - f.x), v = static_cast<float>(f.level - room.minLevel);
        break;
    case kSideFloor:
        u = static_cast<float>(f.x - room.minX), v = static_cast<float>(room.maxZ - f.z);
        break;
    case kSideCeiling:
        u = static_cast<float>(f.x - room.minX), v = static_cast<float>(f.z - room.minZ);
        break;
    case kSidePlusX:
        u = static_cast<float>(room.maxZ - f.z), v = static_cast<float>(f.level - room.minLevel);
        break;
    default:
        u = static_cast<float>(f.z - room.minZ), v = static_cast<float>(f.level - room.minLevel);
        break;
    }
}

void EmitModel(GraphDriver& driver, Room& room, const std::vector<BuildVertex>& vertices,
               const std::vector<Face>& faces) {
    room.geometry = GraphRef<GraphModel>::Adopt(driver.CreateModel());
    // The room is left without geometry, so the walks, which test for that, try the build again
    // later.
    if (!room.geometry) return;
    GraphModel& model = *room.geometry;
    // Each distinct corner once per texture.
    using Key = std::tuple<GraphMaterial*, int, bool, float, float, float, float, float>;
    // A corner is shared only if its texture, sidedness, normal and texture coordinates all agree.
    // Two walls meeting at an edge point different ways, so each gets a vertex of its own there.
    std::map<Key, std::uint16_t> numbers;
    // Keeps the textures in order of first use; the map below sorts by pointer value, which can
    // differ from run to run.
    std::vector<GraphMaterial*> order;
    std::map<GraphMaterial*, std::vector<std::uint16_t>> triangles;
    for (const Face& f : faces) {
        std::uint16_t corner[4];
        float u0 = 0, v0 = 0;
        if (f.worldMapped) WorldMappedOrigin(room, f, u0, v0);
        for (int k = 0; k < 4; ++k) {
            const BuildVertex& bv = vertices[static_cast<std::size_t>(f.vertices[k])];
            Vec3 normal = kSideVectors[f.side];
            if (f.ownNormals) {
                float a, b, c;
                Wobble(bv.position, a, b, c);
                normal =
                    Normalised(Vec3{normal.x + (c + a) * kWobbleNormal, normal.y + (b + a) * kWobbleNormal,
                                    normal.z + (c + b) * kWobbleNormal});
            }
            const float u = u0 + kFaceUv[k][0], v = v0 + kFaceUv[k][1];
            // The key uses the normal as finally worked out, after the wobble.
            const Key key{f.material, f.vertices[k], f.oneSided, normal.x, normal.y, normal.z, u, v};
            auto it = numbers.find(key);
            if (it == numbers.end()) {
                const float data[8] = {
                    bv.position.x, bv.position.y, bv.position.z, normal.x, normal.y, normal.z, u, v};
                const auto number = static_cast<std::uint16_t>(
                    model.AddVertex(f.material, nullptr, data, f.oneSided ? 1 | kVertexOneSided : 1));
                it = numbers.emplace(key, number).first;
            }
            corner[k] = it->second;
        }
        auto& list = triangles[f.material];
        if (list.empty()) order.push_back(f.material);
        // Two triangles for each face, 0 1 2 and 0 2 3, split along the diagonal from corner 0 to
        // corner 2.
        list.insert(list.end(), {corner[0], corner[1], corner[2], corner[0], corner[2], corner[3]});
    }
    for (GraphMaterial* material : order) {
        const auto& list = triangles[material];
        model.AddTriangles(material, list.data(), static_cast<int>(list.size() / 3));
    }
    room.centre = Vec3{(room.maxX + room.minX) / 2.0f, (room.maxLevel + room.minLevel) / 2.0f,
                       (room.maxZ + room.minZ) / 2.0f};
    // Walls stand 0.5 beyond the outermost cell centres; 0.75 leaves room for the wobble, which
    // moves a corner by at most 0.12 along an axis. A room of a single cell gets a radius of
    // sqrt(3 * 0.75 * 0.75), about 1.3. The walks test this sphere to decide whether the room is
    // in sight.
    const float dx = room.maxX + 0.75f - room.centre.x, dy = room.maxLevel + 0.75f - room.centre.y,
                dz = room.maxZ + 0.75f - room.centre.z;
    room.radius = std::sqrt(dx * dx + dy * dy + dz * dz);
    model.SetBoundingSphere(room.centre, room.radius);
    model.EndGeometry();
    model.Finish();
    GraphRef<GraphObjectInstance> instance =
        GraphRef<GraphObjectInstance>::Adopt(driver.CreateObjectInstance(room.geometry.get()));
    // Added after the decorations, and the list is drawn from its end, so the faces come first.
    if (instance) room.instances.push_back(std::move(instance));
}

float Dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The viewer is not beyond the door's face.
bool FacesDoor(const DoorLink& link, const Vec3& viewer) {
    const Vec3 c = link.FaceCentre();
    // The product is the distance from the viewer to the face along the side's direction: 1.5 when
    // the viewer stands that far before the door, -0.5 when half a cell beyond it. The small
    // negative limit keeps the view through the door for someone standing right in its plane.
    return Dot(Vec3{c.x - viewer.x, c.y - viewer.y, c.z - viewer.z}, kSideVectors[link.side]) >= -0.01f;
}

// The viewer's distance to the box of the room's cells; 0 inside it.
float DistanceToBox(const Room& room, const Vec3& p) {
    const auto axis = [](float v, int low, int high) {
        // Cells reach half a unit past their centres. For cells 2 to 4 the box runs from 1.5 to
        // 4.5, so 5 gives 0.5, 3 gives 0 and 1 gives 0.5.
        return std::max({static_cast<float>(low) - 0.5f - v, 0.0f, v - static_cast<float>(high) - 0.5f});
    };
    const float dx = axis(p.x, room.minX, room.maxX), dy = axis(p.y, room.minLevel, room.maxLevel),
                dz = axis(p.z, room.minZ, room.maxZ);
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

} // namespace

// ---- Doors ---------------------------------------------------------------------------

MazeDoor::MazeDoor() : frameStamp(FrameLoop().passNumber - 1) {
    // Held inside the door: no reference may ever free it on its own.
    player.AddRef();
}

MazeDoor::~MazeDoor() = default;

// The flag changes at once while the swing takes the given duration, so IsOpen tells where the
// door is heading and not that it has arrived.
void MazeDoor::Open(float duration) {
    if (!instance || IsOpen()) return;
    player.QueueToPhase(nullptr, duration, 1.0f);
    flags |= kOpen;
}

// kOpen goes at the start of the swing; until it ends, LetsThrough relies on the player still
// running.
void MazeDoor::Close(float duration) {
    if (!instance || !IsOpen()) return;
    player.QueueToPhase(nullptr, duration, 0.0f);
    flags &= static_cast<std::uint8_t>(~kOpen);
}

// Decides whether the walks go on through this door. A door in motion counts whichever way it
// swings, so the room beyond does not vanish as soon as closing begins.
bool MazeDoor::LetsThrough() const {
    if (IsSeeThrough()) return true;
    if (instance && !player.IsFinished(false)) return true;
    return IsOpen();
}

// Hands the player's present animation and phase to the instance without drawing. DrawSolid calls
// it first, so a drawn door and one out of sight get their pose the same way.
void MazeDoor::KeepPose() {
    if (instance) instance->SetPose(player.CurrentAnimation().get(), player.CurrentPhase());
}

bool MazeDoor::DrawSolid() {
    if (!instance) return false;
    KeepPose();
    return instance->Draw(1.0f);
}

void MazeDoor::DrawBlended() {
    // Two rooms can share one door and both reach it in a walk; the stamp lets it be drawn once
    // per pass. The constructor sets the stamp one pass back, so a new door is not turned away.
    if (!instance || frameStamp == FrameLoop().passNumber) return;
    frameStamp = FrameLoop().passNumber;
    instance->DrawBlended();
}

// ---- Geometry ------------------------------------------------------------------------

void BuildRoomGeometry(DungeonView& view, int index) {
    MazeState& maze = Maze();
    Room* found = RoomAt(index);
    if (!found || found->index == -1 || !view.driver) return;
    GraphDriver& driver = *view.driver;
    // At most kGeometryCacheRooms builds are queued. When the queue is full, the room at its front
    // loses its model and is built again when a walk next needs it. Order of building decides, not
    // how lately a room was drawn.
    if (maze.geometryQueue.size() > kGeometryCacheRooms - 1) {
        if (Room* oldest = RoomAt(maze.geometryQueue.front())) oldest->geometry.reset();
        maze.geometryQueue.pop_front();
    }
    maze.geometryQueue.push_back(index);
    Room& room = *found;
    room.instances.clear();
    room.objects.clear();
    // Built again from the cells: links of an earlier build would name doors twice.
    room.doors.clear();

    // A row of n cells has n + 1 corners, hence the 2: cells 3 to 5 give 5 - 3 + 2 = 4.
    const int ex = room.maxX - room.minX + 2, el = room.maxLevel - room.minLevel + 2,
              ez = room.maxZ - room.minZ + 2;
    // Maps each corner position to its place in the vertex list, -1 until it is made, so
    // neighbouring cells share one vertex. It is laid out like the cell grid, with x fastest, then
    // level, then z.
    std::vector<int> cornerGrid(static_cast<std::size_t>(ex) * el * ez, -1);
    std::vector<BuildVertex> vertices;
    std::vector<std::array<int, 8>> cellCorners(room.cells.size());
    for (std::size_t i = room.cells.size(); i-- > 0;) {
        const Room::CellPos& c = room.cells[i];
        for (int k = 0; k < 8; ++k) {
            const int cx = c.x + kCornerOffsets[k][0], cl = c.level + kCornerOffsets[k][1],
                      cz = c.z + kCornerOffsets[k][2];
            int& slot = cornerGrid[static_cast<std::size_t>(
                (cx - room.minX) + ex * ((cl - room.minLevel) + el * (cz - room.minZ)))];
            if (slot < 0) {
                slot = static_cast<int>(vertices.size());
                // Corners lie half a unit off the cell centres: cell 3 has its own at 2.5 and 3.5.
                vertices.push_back(BuildVertex{Vec3{cx - 0.5f, cl - 0.5f, cz - 0.5f}, 0});
            }
            cellCorners[i][static_cast<std::size_t>(k)] = slot;
        }
    }

    std::vector<Face> faces;
    for (std::size_t i = room.cells.size(); i-- > 0;) {
        const Room::CellPos& c = room.cells[i];
        MazeCell* cell = maze.grid.At(c.x, c.level, c.z);
        if (!cell) continue;
        for (int side : kSideOrder) {
            const int w = cell->walls[side];
            if (w == 0) continue;
            // The lookup ignores the sign, so a side with a negative reference gets its face or
            // model like others.
            const WallKind* kind = KindOfWall(w);
            if (!kind) continue;
            if (kind->IsDoor()) {
                // If the room across was built earlier and has a link for this doorway, its
                // MazeDoor is taken over, so both rooms see one door with one state. Otherwise a
                // new door is made, which the other room finds when it is built.
                const int across = RoomAcross(c.x, c.level, c.z, side);
                const Point3i& s = kSideSteps[side];
                const DoorLink* shared = nullptr;
                if (Room* other = RoomAt(across))
                    shared = other->FindDoorLink(c.x + s.x, c.level + s.level, c.z + s.z, OppositeSide(side));
                RefHandle<MazeDoor> door =
                    shared && shared->door ? shared->door : MakeDoor(driver, *kind, c.x, c.level, c.z, side);
                // The door's model stands in the wall's place: a face there would still show the
                // door shut while the model swings open. Without a model instance the face stays,
                // so the wall is not a hole.
                const bool modelStandsHere = door && door->instance;
                // This moves the handle out of door, so modelStandsHere has to be worked out
                // before it. The push may also move the links when both sides of the door lie in
                // one room, and shared must not be read after it.
                room.doors.push_back(
                    DoorLink{std::move(door), static_cast<std::int16_t>(across), side, c.x, c.level, c.z});
                if (modelStandsHere) continue;
            } else if (kind->model) {
                // Unlike a door's, this model stands along with the wall's face, not in place of
                // it.
                GraphRef<GraphObjectInstance> decoration =
                    GraphRef<GraphObjectInstance>::Adopt(driver.CreateObjectInstance(kind->model.get()));
                if (decoration) {
                    decoration->SetTextureOverride(kind->texture.address());
                    PlaceAtSide(*decoration, side, c.x, c.level, c.z);
                    room.instances.push_back(std::move(decoration));
                }
            }
            // A kind without a texture may still have placed its model above; it only gets no
            // face.
            if (!kind->texture) continue;
            GraphMaterial& material = *kind->texture;
            const bool flexible = material.QueryFlexible(0, 0);
            const bool effects = kind->effects != 0;
            // The face gets a normal for each corner when the material is lit or the kind has
            // effects; otherwise all four take the side's own direction. It is marked one-sided
            // when its back is covered from across.
            Face face{&material,
                      side,
                      c.x,
                      c.level,
                      c.z,
                      {},
                      material.QueryLit() || effects,
                      material.QueryWorldMapped(),
                      BackIsCovered(c.x, c.level, c.z, side, *kind)};
            for (int k = 0; k < 4; ++k) {
                const int v = cellCorners[i][static_cast<std::size_t>(kFaceCorners[side][k])];
                face.vertices[k] = v;
                // The flags add up over the faces that meet here, in whatever cell of the room
                // they belong, so they can be judged only after the loop over the cells.
                std::uint16_t& flags = vertices[static_cast<std::size_t>(v)].flags;
                if (flexible) flags |= kFlexible;
                if (effects) flags |= kWithEffects;
                if (!flexible && !effects) flags |= kPlain;
            }
            faces.push_back(face);
        }
        // The room takes references of its own, so an object remains held here after its cell lets
        // it go, until UpdateRoomObjects finds it no longer live or the room is built again.
        for (const RefHandle<CellObject>& object : cell->objects) {
            if (object->Kind() == kParticleSystemObject) object->recordedRoom = room.index;
            room.objects.push_back(object);
        }
    }
    // A vertex of a plain face stays put, even where a face with effects shares it.
    for (BuildVertex& v : vertices) {
        if (!(v.flags & kWithEffects) || (v.flags & kPlain)) continue;
        float a, b, c;
        Wobble(v.position, a, b, c);
        // The sums lie between -1 and 1, so a corner shifts by at most 0.12 sideways and 0.025 in
        // height, and floors stay almost level. All three shifts come from the position before the
        // move.
        v.position.x += (c + a) * 0.12f;
        v.position.y += (b + a) * 0.025f;
        v.position.z += (c + b) * 0.12f;
    }
    room.vertexCount = static_cast<int>(vertices.size());
    EmitModel(driver, room, vertices, faces);
}

// ---- Walks ---------------------------------------------------------------------------

std::vector<int> SeeableRooms(int cameraRoom, const Vec3& viewer, GraphCamera* camera) {
    // Spreads from the camera's room over its links, then through doors that let sight through,
    // are faced by the viewer and are in the camera's view; a null camera skips that last test. A
    // room is queued only when first listed, so rings of doors come to an end. The start room
    // itself is listed only if the links of some entered room name it.
    std::vector<int> seeable;
    std::vector<int> open;
    const auto enter = [&](const Room& room) {
        for (std::int16_t link : room.links)
            if (RoomAt(link) && std::find(seeable.begin(), seeable.end(), link) == seeable.end()) {
                seeable.push_back(link);
                open.push_back(link);
            }
    };
    if (const Room* start = RoomAt(cameraRoom)) enter(*start);
    while (!open.empty()) {
        const Room& room = *RoomAt(open.back());
        open.pop_back();
        for (const DoorLink& link : room.doors) {
            if (link.neighbourRoom == -1 || !link.door->LetsThrough() || !FacesDoor(link, viewer)) continue;
            if (camera && !camera->IsSphereVisible(link.FaceCentre(), kDoorFaceRadius)) continue;
            if (const Room* neighbour = RoomAt(link.neighbourRoom)) enter(*neighbour);
        }
    }
    // SolidWalk looks rooms up by binary search, which needs them sorted.
    std::sort(seeable.begin(), seeable.end());
    return seeable;
}

// Collects a room and those beyond its doors into reached, drawing nothing. The stamp lets each
// room in once per pass, which also ends the recursion where doors form a ring, so the pass number
// must be one that no earlier walk has used.
void SolidWalk(int index, const Vec3& viewer, GraphCamera* camera, const std::vector<int>& seeable,
               std::vector<int>& visited, float visibility, std::vector<SolidRoom>& reached) {
    Room* room = RoomAt(index);
    const std::uint32_t pass = FrameLoop().passNumber;
    if (!room || room->stamp == pass) return;
    room->stamp = pass;
    // A room never built has nothing to draw yet: the blended walk builds it when it can be
    // seen.
    const bool seen = !room->instances.empty() && std::binary_search(seeable.begin(), seeable.end(), index) &&
                      (!camera || camera->IsSphereVisible(room->centre, room->radius));
    // Rooms out of sight are listed as well, for DrawSolidRooms to set the poses in them.
    reached.push_back(SolidRoom{index, visibility, seen});
    for (std::size_t i = room->doors.size(); i-- > 0;) {
        const DoorLink& link = room->doors[i];
        if (link.neighbourRoom == -1 || !link.door->LetsThrough()) continue;
        // Visibility is multiplied at each door on the way: beyond two half-open doors it is 0.5 *
        // 0.5 = 0.25.
        const float v = link.door->player.CurrentPhase() * visibility;
        Room* neighbour = RoomAt(link.neighbourRoom);
        if (!neighbour || neighbour->stamp == pass) continue;
        // Recorded before the viewer's side is tested, so DrawRoomsFrom updates the objects in
        // there even when the walk does not go in.
        visited.push_back(link.neighbourRoom);
        if (!FacesDoor(link, viewer)) continue;
        const std::vector<std::int16_t> links = neighbour->links;
        for (std::size_t k = links.size(); k-- > 0;)
            SolidWalk(links[k], viewer, camera, seeable, visited, v, reached);
    }
}

void DrawSolidRooms(std::vector<SolidRoom>& reached, const Vec3& viewer) {
    // Nearest first, so that the depth test turns away what nearer rooms hide before it is
    // shaded; rooms at the same distance keep the walk's order.
    for (SolidRoom& r : reached)
        r.distance = DistanceToBox(*RoomAt(r.room), viewer);
    std::stable_sort(reached.begin(), reached.end(),
                     [](const SolidRoom& a, const SolidRoom& b) { return a.distance < b.distance; });
    std::vector<MazeDoor*> drawnDoors;
    for (const SolidRoom& r : reached) {
        // RoomAt needs no check here, since SolidWalk lists only rooms that exist.
        Room& room = *RoomAt(r.room);
        // What stands in a room out of sight is not drawn, but it takes the pose it would be
        // drawn in: sight and reach tests read it.
        if (!r.seen) {
            const std::vector<RefHandle<CellObject>> objects = room.objects;
            for (std::size_t i = objects.size(); i-- > 0;)
                objects[i]->KeepPose();
            for (std::size_t i = room.doors.size(); i-- > 0;)
                room.doors[i].door->KeepPose();
            continue;
        }
        // The room's own faces first: decorations, objects and doors stand on them.
        for (std::size_t i = room.instances.size(); i-- > 0;)
            room.instances[i]->Draw(r.visibility);
        // The copy holds references, so an object cannot be freed halfway through the loop, even
        // if a draw alters the room's own list.
        const std::vector<RefHandle<CellObject>> objects = room.objects;
        for (std::size_t i = objects.size(); i-- > 0;)
            objects[i]->DrawSolid(r.visibility);
        for (std::size_t i = room.doors.size(); i-- > 0;) {
            MazeDoor* door = room.doors[i].door.get();
            // A door between two drawn rooms is drawn once.
            if (std::find(drawnDoors.begin(), drawnDoors.end(), door) != drawnDoors.end()) continue;
            drawnDoors.push_back(door);
            // Doors do not take the room's visibility; DrawSolid passes 1.0f for them.
            door->DrawSolid();
        }
    }
}

// Draws the blended parts as it walks, and builds rooms it meets without geometry. It shares the
// room stamps with SolidWalk, so the caller has to raise the pass number first.
void DrawBlendedWalk(DungeonView& view, int index, GraphDriver& driver, std::vector<int>& visited) {
    Room* room = RoomAt(index);
    const std::uint32_t pass = FrameLoop().passNumber;
    if (!room || room->stamp == pass) return;
    room->stamp = pass;
    // This has to come before the sight test, because the build is what sets the room's centre and
    // radius.
    if (!room->geometry) BuildRoomGeometry(view, index);
    GraphRef<GraphCamera> camera = GraphRef<GraphCamera>::Adopt(driver.GetCurrentCamera());
    // A room out of sight also ends the walk here: its doors are not followed.
    if (camera && !camera->IsSphereVisible(room->centre, room->radius)) return;
    Vec3 viewer;
    driver.GetViewerPosition(&viewer);
    for (std::size_t i = room->instances.size(); i-- > 0;)
        room->instances[i]->DrawBlended();
    const std::vector<RefHandle<CellObject>> objects = room->objects;
    for (std::size_t i = objects.size(); i-- > 0;)
        objects[i]->DrawBlended();
    for (std::size_t i = room->doors.size(); i-- > 0;) {
        // A copy and not a reference: it holds the door through the recursion below, which may
        // build other rooms.
        const DoorLink link = room->doors[i];
        link.door->DrawBlended();
        if (link.neighbourRoom == -1 || !link.door->LetsThrough()) continue;
        Room* neighbour = RoomAt(link.neighbourRoom);
        if (!neighbour || neighbour->stamp == pass) continue;
        // Noted before the sight tests, so the exploration step also covers a room whose doorway
        // is out of view.
        visited.push_back(link.neighbourRoom);
        const Vec3 face = link.FaceCentre();
        if (!FacesDoor(link, viewer) || (camera && !camera->IsSphereVisible(face, kDoorFaceRadius))) continue;
        // Push and pop have to stay paired around the recursion, or the portal would still apply
        // to the doors that follow.
        if (camera) camera->PushPortal(face, kSideVectors[link.side]);
        const std::vector<std::int16_t> links = neighbour->links;
        for (std::size_t k = links.size(); k-- > 0;)
            DrawBlendedWalk(view, links[k], driver, visited);
        if (camera) camera->PopPortal();
    }
}

void UpdateRoomObjects(int index) {
    Room* room = RoomAt(index);
    if (!room) return;
    auto& objects = room->objects;
    // Runs backwards so that an erase shifts only entries already checked.
    for (std::size_t i = objects.size(); i-- > 0;)
        if (!objects[i]->IsLive()) objects.erase(objects.begin() + static_cast<std::ptrdiff_t>(i));
    const auto now = static_cast<float>(Clock().GameTime());
    // Updates run over a copy, so a list changed by one of them does not upset the loop, and each
    // object stays held until all are done.
    const std::vector<RefHandle<CellObject>> held = objects;
    for (std::size_t i = held.size(); i-- > 0;)
        UpdateOne(*held[i], UpdateKind::Forced, now);
}

// ---- The room pass -------------------------------------------------------------------

int RoomChangeStep(DungeonView& view) {
    // Returns the room the camera stands in, or -1 outside the grid or in a cell of no room. The
    // client hears of groups only when that room differs from the last one reported.
    MazeState& maze = Maze();
    const Location& at = view.cameraState.current;
    const auto cellOf = [](float v) { return static_cast<int>(std::floor(v + 0.5f)); };
    const Point3i cell{cellOf(at.x), cellOf(at.y), cellOf(at.z)};
    if (!maze.grid.Contains(cell.x, cell.level, cell.z)) return -1;
    // Cells have usable room numbers only once the rooms are built, so this comes before the
    // lookup.
    if (maze.levelRooms.empty() || maze.levelRooms.front().empty()) EnsureRooms();
    const int index = RoomOfCell(cell.x, cell.level, cell.z);
    if (index < 0) return -1;
    VXVGroupIdCallback report = view.callbacks.groupId;
    // Without a callback currentRoom stays as it was, so a callback set later can still be told
    // about the room the camera is already in.
    if (!report || index == view.currentRoom) return index;
    view.currentRoom = index;
    // Each group is told once per change of room; the first cell found speaks for it and gives its
    // position.
    std::set<int> reported;
    const Room& current = maze.rooms[static_cast<std::size_t>(index)];
    const std::vector<std::int16_t> links = current.links;
    for (std::size_t i = links.size(); i-- > 0;) {
        const Room* linked = RoomAt(links[i]);
        if (!linked) continue;
        const std::vector<Room::CellPos> cells = linked->cells;
        for (std::size_t k = cells.size(); k-- > 0;) {
            const Room::CellPos& c = cells[k];
            const int dx = c.x - cell.x, dy = c.level - cell.level, dz = c.z - cell.z;
            // 72.25 is 8.5 squared. A cell 8 and 2 away (68) is within reach, one 8 and 3 away
            // (73) is not.
            if (dx * dx + dy * dy + dz * dz > 72.25f) continue;
            const int group = maze.grid.At(c.x, c.level, c.z)->miscValue;
            if (!reported.insert(group).second) continue;
            const Vec3 position{static_cast<float>(c.x), static_cast<float>(c.level),
                                static_cast<float>(c.z)};
            report(group, &position, 1);
        }
    }
    // Next come the cells right behind the doors, with no limit on distance. A group already told
    // from the linked rooms is not told again, so it keeps the flag 1.
    const std::vector<DoorLink> doors = current.doors;
    for (std::size_t i = doors.size(); i-- > 0;) {
        const DoorLink& link = doors[i];
        const Point3i& s = kSideSteps[link.side];
        const MazeCell* beyond = maze.grid.At(link.x + s.x, link.level + s.level, link.z + s.z);
        if (!beyond || !reported.insert(beyond->miscValue).second) continue;
        const MazeDoor& door = *link.door;
        // The flag is 0 only behind an opaque door that is shut and at rest.
        const int flag = door.IsSeeThrough() || door.IsAnimating() || door.IsOpen() ? 1 : 0;
        const Vec3 position{static_cast<float>(link.x + s.x), static_cast<float>(link.level + s.level),
                            static_cast<float>(link.z + s.z)};
        report(beyond->miscValue, &position, flag);
    }
    return index;
}

bool DrawRooms(DungeonView& view, float, bool soundFrame) {
    if (!view.driver) return false;
    const int index = RoomChangeStep(view);
    // A camera in no room leaves nothing to draw, which still counts as success; only a missing
    // driver gives false.
    if (index < 0) return true;
    DrawRoomsFrom(view, index, soundFrame ? RoomSteps::WithSounds : RoomSteps::Frame);
    return true;
}

// The index must name an existing room, which both callers check first. With RoomSteps::None it
// only draws: object updates, sounds, the cell counter, the list of solid rooms and exploration
// are left alone.
void DrawRoomsFrom(DungeonView& view, int index, RoomSteps steps) {
    GraphDriver& driver = *view.driver;
    const std::vector<std::int16_t> links = Maze().rooms[static_cast<std::size_t>(index)].links;
    Vec3 viewer;
    driver.GetViewerPosition(&viewer);
    GraphRef<GraphCamera> camera = GraphRef<GraphCamera>::Adopt(driver.GetCurrentCamera());
    // Every room is walked before any is drawn, so that the opaque geometry of the whole
    // frame can go to the driver nearest first.
    std::vector<SolidRoom> reached;
    // One list for each linked room, filled by SolidWalk with the rooms behind doors and read
    // again for the updates and sounds.
    std::vector<std::vector<int>> beyondDoors(links.size());
    const std::vector<int> seeable = SeeableRooms(index, viewer, camera.get());
    for (std::size_t i = links.size(); i-- > 0;) {
        Room* room = RoomAt(links[i]);
        if (!room) continue;
        // SolidWalk does not build, yet it needs the room's doors and instances.
        if (!room->geometry) BuildRoomGeometry(view, links[i]);
        SolidWalk(links[i], viewer, camera.get(), seeable, beyondDoors[i], 1.0f, reached);
    }
    DrawSolidRooms(reached, viewer);
    if (steps != RoomSteps::None) {
        // Holds the rooms whose solid parts were drawn in this frame, nearest first, since
        // DrawSolidRooms has sorted the list.
        Maze().solidRooms.clear();
        for (const SolidRoom& r : reached)
            if (r.seen) Maze().solidRooms.push_back(r.room);
        for (std::size_t i = links.size(); i-- > 0;) {
            if (!RoomAt(links[i])) continue;
            UpdateRoomObjects(links[i]);
            for (int other : beyondDoors[i])
                UpdateRoomObjects(other);
            if (steps != RoomSteps::WithSounds) continue;
            SoundObjectStep(view, links[i]);
            for (int other : beyondDoors[i])
                SoundObjectStep(view, other);
        }
    }
    // The rooms still bear the stamp of the solid walk; without a new number DrawBlendedWalk would
    // return at once for each of them.
    ++FrameLoop().passNumber;
    const bool explore =
        steps != RoomSteps::None && Scene().automapCursorShown && Scene().automapCursorShown(view);
    for (std::size_t i = links.size(); i-- > 0;) {
        Room* room = RoomAt(links[i]);
        if (!room) continue;
        // Counts the cells of the linked rooms only, not of those reached through doors.
        if (steps != RoomSteps::None) view.frameCounters[1] += static_cast<std::int32_t>(room->cells.size());
        std::vector<int> visited;
        DrawBlendedWalk(view, links[i], driver, visited);
        if (!explore) continue;
        ExplorationStep(view, links[i]);
        // Rooms reached through doors count for exploration as well as the linked room itself.
        for (int other : visited)
            ExplorationStep(view, other);
    }
}

} // namespace vxv
