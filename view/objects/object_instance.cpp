/*
 * Carries one placed object through its life in the maze: creation from a definition, per-frame
 * update, drawing, movement between cells and removal. The exported functions at the end turn a
 * client's handle into an instance and call the methods above them. An instance is listed in its
 * cell, and in that cell's room if it has one. Since the cell is looked up again from the
 * position, lists and position have to change together. Frame stamps limit updating and drawing to
 * one pass each per frame. Without a driver object an instance still exists, but is neither drawn
 * nor moved by a location change.
 */
#include "view/objects/object_instance.hpp"

#include "platform/winapi/windows.hpp"
#include "view/engine/asset_registry.hpp"
#include "view/engine/dungeon_view.hpp"
#include "view/engine/frame_loop.hpp"
#include "view/engine/handle_table.hpp"
#include "view/engine/library_frame.hpp"
#include "view/engine/scene_passes.hpp"
#include "view/maze/camera.hpp"
#include "view/objects/cell_lists.hpp"
#include "view/objects/monster_support.hpp"

#include <cmath>

namespace vxv {
namespace {

constexpr float kTurn = 6.2831855f;
constexpr float kHalfTurn = 3.1415927f;
constexpr int kScriptedMode = 4;      // a figure that only walks where the client tells it
constexpr float kEyeClearance = 0.5f; // half a cell

float GameNow() {
    return static_cast<float>(Clock().GameTime());
}

// Hamilton product: the result applies b's rotation first and then a's, so swapping the arguments
// changes the outcome.
Quaternion Multiply(const Quaternion& a, const Quaternion& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// The axis has to be of unit length, otherwise the result is not a unit quaternion.
Quaternion AxisRotation(const Vec3& axis, float angle) {
    const float s = std::sin(angle / 2);
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(angle / 2)};
}

Placement PlacementOf(const Quaternion& q, const Vec3& at) {
    // The model's origin is the floor of the position's level.
    return Placement{q.x, q.y, q.z, q.w, Vec3{at.x, at.y + 0.5f, at.z}};
}

// Cells are centred on whole numbers, so 1.5 falls in cell 2 and -0.6 in cell -1. The floor is
// needed because a bare cast rounds toward zero and would put -0.6 in cell 0.
int CellCoordinate(float v) {
    return static_cast<int>(std::floor(v + 0.5f));
}

MazeCell* CellAt(const Vec3& p) {
    return Maze().grid.At(CellCoordinate(p.x), CellCoordinate(p.y), CellCoordinate(p.z));
}

bool SameCell(const Vec3& a, const Vec3& b) {
    return CellCoordinate(a.x) == CellCoordinate(b.x) && CellCoordinate(a.y) == CellCoordinate(b.y) &&
           CellCoordinate(a.z) == CellCoordinate(b.z);
}

bool HasAutomap() {
    const DungeonView* view = CurrentView();
    return view && view->automapHost;
}

} // namespace

// Angles are fractions of a full turn, so 0.25 is a quarter turn. The product is yaw * pitch *
// roll, which means roll acts on the model first and yaw last. It relies on a default Quaternion
// being the identity.
Quaternion CreationOrientation(float yaw, float pitch, float roll) {
    Quaternion q;
    q = Multiply(q, AxisRotation(Vec3{0, 1, 0}, yaw * kTurn));
    q = Multiply(q, AxisRotation(Vec3{1, 0, 0}, pitch * kTurn));
    q = Multiply(q, AxisRotation(Vec3{0, 0, 1}, roll * kTurn));
    return q;
}

// Takes the same units as CreationOrientation; kHalfTurn appears because a quaternion is built
// from half angles. Multiplied out, this is pitch * roll * yaw, so yaw acts first. The two
// functions agree when just one angle is nonzero, but can differ once angles are combined, so they
// are not interchangeable.
Quaternion PlacementOrientation(float yaw, float pitch, float roll) {
    const float Y = yaw * kHalfTurn, P = pitch * kHalfTurn, R = roll * kHalfTurn;
    const float cY = std::cos(Y), sY = std::sin(Y), cP = std::cos(P), sP = std::sin(P), cR = std::cos(R),
                sR = std::sin(R);
    return {cR * cY * sP - sR * sY * cP, cR * cP * sY - sR * sP * cY, sR * cP * cY + cR * sP * sY,
            cR * cY * cP + sR * sY * sP};
}

// The result lies between -0.5 and 0.5 turns: an orientation made with yaw 0.75 reads back as
// -0.25, the same direction.
float YawOf(const Quaternion& q) {
    return std::atan2(2 * (q.y * q.w + q.x * q.z), 1 - 2 * (q.x * q.x + q.y * q.y)) / kTurn;
}

ObjectInstance::ObjectInstance(ObjectDef& def, float yaw, float pitch, float roll, const Vec3& at,
                               bool floorFlag)
    : CellObject(kObjectInstanceObject), position(at), decisionTime(GameNow()), sightCheckTime(decisionTime),
      updateStamp(FrameLoop().frameNumber - 1), waypoint(at), speed(def.monsterSpeed), def_(&def) {
    // Held inside the instance: no reference may ever free it on its own.
    player.AddRef();
    // One frame back, as with updateStamp, so that a draw in the frame of creation is not taken
    // for a repeat.
    frameStamp = FrameLoop().frameNumber - 1;
    orientation = CreationOrientation(yaw, pitch, roll);
    DungeonView* view = CurrentView();
    if (view && view->driver && def.model) {
        instance_ = GraphRef<GraphObjectInstance>::Adopt(view->driver->CreateObjectInstance(def.model.get()));
        if (instance_) {
            instance_->SetTransform(PlacementOf(orientation, at));
            instance_->SetScale(def.scale);
            instance_->SetFloorFlag(floorFlag);
        }
    }
    // The duration is the base plus a random share of the range: base 2, range 3 and a random
    // value of 16384 give about 3.5. Instances of one definition can thus run out of step with
    // each other. With both values zero nothing is queued.
    if (def.animationBase != 0 || def.animationRange != 0) {
        const float r = static_cast<float>(LibraryRandom()) / 32767.0f;
        Animate(0, def.animationBase + def.animationRange * r);
        player.SetLoop(true);
    }
    SetMode(0);
    // Location holds pitch before yaw, while the parameters here run yaw, pitch, roll; keep the
    // order when editing.
    walkTarget = Location{at.x, at.y, at.z, pitch, yaw, roll};
    UpdateEveryPass();
    Deactivate();
}

// The qualified call runs the base step alone. The override would also go through the cell lists
// and the handle table, which is too late for an object already being destroyed.
ObjectInstance::~ObjectInstance() {
    FrameObject::Retire();
}

// Finds the lists through position, so it has to run while position still names the cell the
// instance is listed in. An instance with no references is skipped, because taking and dropping a
// hold on it would bring the count back to zero. The hold keeps the instance alive while the lists
// let go of it.
void ObjectInstance::LeaveCellLists() {
    if (RefCount() <= 0) return;
    const RefHandle<ObjectInstance> hold(this);
    if (MazeCell* cell = CellAt(position)) CellRemoveObjectAndRoom(*cell, this);
}

void ObjectInstance::Retire() {
    FrameObject::Retire();
    // The client's handle ends with the instance's life in the maze, even while a
    // master reference keeps the memory.
    if (BoundaryHandle()) Handles().Revoke(BoundaryHandle());
    LeaveCellLists();
}

// Runs at most once per frame number, however often it is called. Masters are settled first, then
// lifetime, and only then does the mode matter, so an idle instance in mode 0 still expires.
void ObjectInstance::Update(float dt) {
    const std::uint32_t frame = FrameLoop().frameNumber;
    if (updateStamp == frame) return;
    updateStamp = frame;
    // The running update holds the instance: a decision may retire it.
    RefHandle<ObjectInstance> hold;
    if (RefCount() > 0) hold = RefHandle<ObjectInstance>(this);
    // The permanent master is checked first because the next line falls back on it; if it is gone,
    // master becomes empty too.
    if (permanentMaster && !permanentMaster->IsLive()) permanentMaster.reset();
    if (master && (!master->IsLive() || master->mode == 7)) master = permanentMaster;
    // A negative lifetime never expires. With 0.25 left and steps of 0.1, two updates leave about
    // 0.05 and the third retires the instance.
    if (lifetime >= 0) {
        if (lifetime <= dt) {
            lifetime = 0;
            SetMode(7);
            Retire();
            return;
        }
        lifetime -= dt;
    }
    if (mode == 0) return;
    // Between decisions the instance keeps carrying out its current movement. Once the remaining
    // delay fits within this step, it decides instead of moving on.
    if (thinkDelay > dt) {
        thinkDelay -= dt;
        MoveStep();
        return;
    }
    thinkDelay = 0;
    if (!instance_) return;
    Decide();
}

bool ObjectInstance::AtTheEye() const {
    // Another player's figure (the scripted mode the client moves) stands on its cell's
    // centre, where a player sharing the cell has its eye: drawn from there, its picture would
    // wash over the whole view. Within half a cell of the eye it is not drawn.
    if (mode != kScriptedMode) return false;
    const Vec3 eye = monster::ViewerPosition();
    const float dx = position.x - eye.x, dz = position.z - eye.z;
    // Height is compared by whole level, the horizontal distance as a squared radius of 0.25.
    // Offsets of 0.3 and 0.3 give 0.18 and hide the figure; 0.4 and 0.4 give 0.32 and leave it
    // visible.
    return CellCoordinate(position.y) == CellCoordinate(eye.y) &&
           dx * dx + dz * dz < kEyeClearance * kEyeClearance;
}

// False means the instance was already handled this frame; true is also returned when there is
// nothing to draw. The stamp is shared with DrawBlended, so whichever runs first shuts out the
// other until the frame number changes.
bool ObjectInstance::DrawSolid(float visibility) {
    const std::uint32_t frame = FrameLoop().frameNumber;
    if (frameStamp == frame) return false;
    frameStamp = frame;
    if (!instance_ || AtTheEye()) return true;
    KeepPose();
    return instance_->Draw(visibility);
}

void ObjectInstance::KeepPose() {
    if (instance_) instance_->SetPose(player.CurrentAnimation().get(), player.CurrentPhase());
}

// Unlike DrawSolid this does not set the pose, so the driver object draws with the one it was last
// given.
bool ObjectInstance::DrawBlended() {
    const std::uint32_t frame = FrameLoop().frameNumber;
    if (frameStamp == frame) return false;
    frameStamp = frame;
    if (!instance_ || AtTheEye()) return true;
    return instance_->DrawBlended();
}

Vec3* ObjectInstance::GetCenter(Vec3* out) {
    if (instance_) return instance_->GetCenter(out);
    *out = position;
    return out;
}

// Either source is enough: an override below 4 does not hide an object whose definition has an
// icon of 4 or more.
bool ObjectInstance::ShowsOnAutomap() {
    return iconOverride >= 4 || def_->automapIcon >= 4;
}

// Moves the instance to the clamped position and transfers its list entries when the cell changes.
// Within one room just the cell entry moves; otherwise the room entry is replaced as well. The old
// entries go before position is overwritten, and the hold keeps the instance alive while it is in
// no list.
void ObjectInstance::Place(Vec3 at, float yaw, float pitch, float roll) {
    if (!instance_) return;
    const Vec3 n = ClampToMaze(at);
    MazeCell* to = CellAt(n);
    if (!SameCell(n, position) && to) {
        const RefHandle<ObjectInstance> hold(this);
        MazeCell* from = CellAt(position);
        if (from && from->room == to->room) {
            CellRemoveObject(*from, this);
            position = n;
            to->objects.emplace_back(this);
            if (ShowsOnAutomap()) InvalidateAutomapAt(position);
        } else {
            if (from) CellRemoveObjectAndRoom(*from, this);
            position = n;
            CellAddObject(*to, this);
        }
    }
    // Only the floor flag is taken from the result. The height is not added to the position, in
    // contrast to PlaceNewInstance.
    if (to) instance_->SetFloorFlag(StandingHeight(*to, n, def_->placement & kRestsOnFloor, false).floorFlag);
    orientation = PlacementOrientation(yaw, pitch, roll);
    // For a move inside one cell, this is where the position changes.
    position = n;
    instance_->SetTransform(PlacementOf(orientation, position));
}

// Walk target and waypoint are reset along with the position, so earlier movement goals do not
// pull the instance away again. They keep the requested point, whereas position holds the clamped
// one. The zero delay lets the next update decide at once.
void ObjectInstance::SetLocation(const Vec3& at, float yaw, float pitch, float roll) {
    Place(at, yaw, pitch, roll);
    walkTarget = Location{at.x, at.y, at.z, pitch, yaw, roll};
    waypoint = at;
    decisionTime = GameNow();
    thinkDelay = 0;
}

void ObjectInstance::SetScale(float scale) {
    if (instance_) instance_->SetScale(scale);
}

void ObjectInstance::SetTextureOverride(int textureIndex) {
    if (!instance_) return;
    const GraphRef<GraphMaterial> texture = GetTableTexture(textureIndex);
    instance_->SetTextureOverride(texture.address());
}

void ObjectInstance::SetIconOverride(std::int16_t icon) {
    if (icon == iconOverride) return;
    iconOverride = icon;
    InvalidateAutomapAt(position);
}

// Returns an empty reference if the definition has no model; the callers here hand it to the
// player as it is.
GraphRef<GraphAnimation> ObjectInstance::GetAnimation(int number) const {
    if (!def_->model) return {};
    return GraphRef<GraphAnimation>::Adopt(def_->model->GetAnimation(number));
}

void ObjectInstance::Animate(int number, float duration) {
    player.Queue(GetAnimation(number), duration);
}

void ObjectInstance::AnimateToPhase(int number, float duration, float phase) {
    player.QueueToPhase(GetAnimation(number), duration, phase);
}

// Clearing first makes the action start without waiting for animations already queued.
void ObjectInstance::PlayAction(int number) {
    player.Clear();
    player.QueueWhole(GetAnimation(number));
}

void ObjectInstance::HoldPose(float duration) {
    player.Hold(duration);
}

// The position should lie in the given cell, since later removal looks the cell up from the
// position. The standing height is added to y before construction, so the instance starts at its
// resting place. A cell whose room index is negative or out of range gets the cell entry alone.
RefHandle<ObjectInstance> PlaceNewInstance(MazeCell& cell, ObjectDef& def, float yaw, float pitch, float roll,
                                           Vec3 position) {
    const StandingResult standing = StandingHeight(cell, position, (def.placement & kRestsOnFloor) != 0,
                                                   (def.placement & kRestsOnObjects) != 0);
    position.y += standing.height;
    RefHandle<ObjectInstance> instance(
        new ObjectInstance(def, yaw, pitch, roll, position, standing.floorFlag));
    cell.objects.emplace_back(instance.get());
    auto& rooms = Maze().rooms;
    if (cell.room >= 0 && static_cast<std::size_t>(cell.room) < rooms.size())
        RoomAddObject(rooms[static_cast<std::size_t>(cell.room)], instance.get());
    return instance;
}

void RemoveAllObjects() {
    CellGrid& grid = Maze().grid;
    // Each loop tests before decrementing, so a size of 3 visits 2, 1, 0 and a size of 0 visits
    // nothing.
    for (int z = grid.zSize; z-- > 0;)
        for (int level = grid.levels; level-- > 0;)
            for (int x = grid.xSize; x-- > 0;)
                CellRetireAll(*grid.At(x, level, z));
}

ObjectInstance* ResolveObjectInstance(std::uint32_t handle) {
    return handle ? Handles().Resolve<ObjectInstance>(handle, HandleKind::ObjectInstance) : nullptr;
}

void InstallObjectScene() {
    // Lets scene code reach the driver object by handle; it gets null both for an unresolved
    // handle and for an instance without a driver object.
    Scene().objectDriverInstance = [](std::uint32_t handle) -> GraphObjectInstance* {
        ObjectInstance* instance = ResolveObjectInstance(handle);
        return instance ? instance->DriverInstance() : nullptr;
    };
}

} // namespace vxv

using namespace vxv;

namespace {

// Only yaw is recovered from the orientation. Pitch and roll are reported as 0 even if the
// instance was placed with others.
void WriteLocation(Location* out, const Vec3& at, const Quaternion& q) {
    *out = Location{at.x, at.y, at.z, 0, YawOf(q), 0};
}

} // namespace

extern "C" {

std::uint32_t VXVAddObject(const Location* location, std::uint32_t definition, float lifetime) {
    // The guarded body returns int, so the handle is cast to int and back, which keeps its bits.
    // Zero means failure.
    return static_cast<std::uint32_t>(GuardExport([&]() -> int {
        ObjectDef* def = ResolveObjectDef(definition);
        if (!CurrentView() || !def || !location) return 0;
        MazeCell* cell = Maze().grid.AtPosition(location->x, location->y, location->z);
        if (!cell) return 0;
        RefHandle<ObjectInstance> instance =
            PlaceNewInstance(*cell, *def, location->yaw, location->pitch, location->roll,
                             Vec3{location->x, location->y, location->z});
        const std::uint32_t handle = Handles().Issue(*instance, HandleKind::ObjectInstance);
        if (!handle) {
            // No handle left for the client: the instance could never be reached.
            instance->Retire();
            return 0;
        }
        if (def->textureOverride != 0) instance->SetTextureOverride(def->textureOverride);
        if (instance->ShowsOnAutomap()) InvalidateAutomapAt(Vec3{location->x, location->y, location->z});
        // A lifetime of zero or less leaves the instance's own default in place.
        if (lifetime > 0) instance->lifetime = lifetime;
        return static_cast<int>(handle);
    }));
}

int VXVRemoveObject(std::uint32_t handle) {
    return GuardExport([&] {
        DungeonView* view = CurrentView();
        if (!view) return 0;
        // Handle 0 stands for every object, so a client passing an unset handle empties the maze.
        if (handle == 0) {
            RemoveAllObjects();
            view->MarkRoomsForRebuild();
            if (Scene().invalidateAutomapAll) Scene().invalidateAutomapAll(*view);
            return 1;
        }
        ObjectInstance* instance = ResolveObjectInstance(handle);
        if (!instance) return 0;
        // Retiring takes the instance out of its lists, so the hold keeps it valid until the call
        // has returned.
        const RefHandle<ObjectInstance> hold(instance);
        if (instance->ShowsOnAutomap()) InvalidateAutomapAt(instance->position);
        instance->Retire();
        return 1;
    });
}

int VXVSetObjectLocation(std::uint32_t handle, const Location* location) {
    return GuardExport([&] {
        ObjectInstance* instance = ResolveObjectInstance(handle);
        if (!instance || !location) return 0;
        const Vec3 to{location->x, location->y, location->z};
        // Both places are marked before the move, because SetLocation overwrites the old position.
        if (instance->DriverInstance() && HasAutomap()) {
            InvalidateAutomapAt(instance->position);
            InvalidateAutomapAt(to);
        }
        instance->SetLocation(to, location->yaw, location->pitch, location->roll);
        return 1;
    });
}

int VXVGetObjectLocation(std::uint32_t handle, Location* location) {
    return GuardExport([&] {
        if (!location) return 0;
        ObjectInstance* instance = ResolveObjectInstance(handle);
        // An unresolved handle resets the output to a default Location, while
        // VXVGetObjectCenterLocation leaves it untouched.
        if (!instance) {
            *location = Location{};
            return 0;
        }
        WriteLocation(location, instance->position, instance->orientation);
        return 1;
    });
}

int VXVGetObjectCenterLocation(std::uint32_t handle, Location* location) {
    return GuardExport([&] {
        ObjectInstance* instance = ResolveObjectInstance(handle);
        if (!instance || !location) return 0;
        Vec3 centre;
        WriteLocation(location, *instance->GetCenter(&centre), instance->orientation);
        return 1;
    });
}

int VXVSetObjectScale(std::uint32_t handle, float scale) {
    return GuardExport([&] {
        ObjectInstance* instance = ResolveObjectInstance(handle);
        // Written as a negated comparison so that NaN is rejected along with zero, negative and
        // tiny scales.
        if (!instance || !(scale > 1e-5f)) return 0;
        instance->SetScale(scale);
        return 1;
    });
}

int VXVSetObjectTextureOverride(std::uint32_t handle, int textureIndex) {
    return GuardExport([&] {
        ObjectInstance* instance = ResolveObjectInstance(handle);
        if (!CurrentView() || !instance) return 0;
        instance->SetTextureOverride(textureIndex);
        return 1;
    });
}

int VXVSetObjectIconOverride(std::uint32_t handle, int icon) {
    return GuardExport([&] {
        ObjectInstance* instance = ResolveObjectInstance(handle);
        if (!CurrentView() || !instance) return 0;
        // Only the low 16 bits count, read as signed: 65540 becomes 4 and 65535 becomes -1.
        instance->SetIconOverride(static_cast<std::int16_t>(icon & 0xFFFF));
        return 1;
    });
}

int VXVAnimate(std::uint32_t handle, float duration) {
    return GuardExport([&] {
        DungeonView* view = CurrentView();
        ObjectInstance* instance = ResolveObjectInstance(handle);
        if (!view || !instance) return 0;
        // Passed on unhandled to the container window, which may set its cursor.
        if (view->viewHost && view->viewHost->Window())
            SendMessageA(view->viewHost->Window(), WM_SETCURSOR, 0, 0);
        // The container may have removed the object meanwhile.
        instance = ResolveObjectInstance(handle);
        if (!instance) return 0;
        instance->Animate(0, duration);
        return 1;
    });
}

int VXVAnimateID(std::uint32_t handle, int animation, std::int32_t) {
    return GuardExport([&] {
        ObjectInstance* instance = ResolveObjectInstance(handle);
        if (!CurrentView() || !instance) return 0;
        instance->Animate(animation, 0.0f);
        return 1;
    });
}

int VXVAnimateToFrame(std::uint32_t handle, float percent, float duration) {
    return GuardExport([&] {
        ObjectInstance* instance = ResolveObjectInstance(handle);
        if (!CurrentView() || !instance) return 0;
        // The percentage becomes a fraction of the animation, so 25 asks for phase 0.25.
        instance->AnimateToPhase(0, duration, percent * 0.01f);
        return 1;
    });
}

} // extern "C"
