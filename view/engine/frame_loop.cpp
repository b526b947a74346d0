/*
 * Runs one frame of the dungeon view from clock to presented picture, and offers the exported
 * calls that drive and configure it. VXVIdle goes through RunFrameGuarded to FrameBody, which
 * ticks the clock, moves the camera in slices, animates materials, calls DrawPass and then
 * repaints the automap when its timer is due. Game-specific work is reached through the hooks in
 * Scene(), which are tested before each call so an unset one falls back or is skipped. The
 * counters and the drawing guard in FrameLoop() are shared by all passes. Screen shots and object
 * previews draw with the same driver but read the frame back instead of presenting it.
 */
#include "view/engine/frame_loop.hpp"

#include "platform/winapi/gdi.hpp"
#include "view/engine/asset_registry.hpp"
#include "view/engine/library_frame.hpp"
#include "view/engine/light.hpp"
#include "view/engine/overlays.hpp"
#include "view/engine/scene_passes.hpp"
#include "view/imaging/gdi_output.hpp"
#include "view/imaging/image_surface.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace vxv {

// The placeDriverCamera hook replaces the default completely. Without it the transform is stored
// in the view even when there is no driver camera to receive it.
void PlaceViewCamera(DungeonView& view) {
    if (!view.driver) {
        ErrorBox("Null GraphDriver");
        return;
    }
    if (Scene().placeDriverCamera) {
        Scene().placeDriverCamera(view);
        return;
    }
    view.cameraState.transform = TransformOfLocation(view.cameraState.current);
    if (view.camera) {
        view.camera->SetTransform(view.cameraState.transform);
        view.camera->Activate();
    }
}

namespace {

constexpr float kCameraSlice = 0.04f;
constexpr float kAutomapRepaint = 0.1666f;
constexpr float kTurn = 6.2831855f;

void UpdateCameraSlice(DungeonView& view, float dt) {
    if (Scene().updateCamera)
        Scene().updateCamera(view, dt);
    else
        StepViewLight(view.light, dt);
}

bool RoomPass(DungeonView& view, float dt) {
    if (!view.driver) return false;
    FrameLoopState& loop = FrameLoop();
    const auto now = static_cast<float>(Clock().GameTime());
    // The first pass only starts the measure, so the earliest sound frame comes 0.25 s of game
    // time later.
    if (!loop.soundTickStarted) {
        loop.soundTickStarted = true;
        loop.soundTickTime = now;
    }
    bool soundFrame = false;
    if (view.callbacks.soundObject && now - loop.soundTickTime >= 0.25f) {
        soundFrame = true;
        // Set to now rather than moved on by 0.25, so after a long gap there is one sound frame
        // and no series of late ones.
        loop.soundTickTime = now;
    }
    UpdatePartyLight(view);
    return Scene().drawRooms ? Scene().drawRooms(view, dt, soundFrame) : true;
}

template <class T> void DropRetired(std::vector<RefHandle<T>>& list) {
    // Walks from the end so that an erase shifts only entries already visited.
    for (std::size_t i = list.size(); i-- > 0;)
        if (!list[i]->IsLive()) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
}

template <class T> void DrawList(const std::vector<RefHandle<T>>& list) {
    // A copy: an object's drawing may not change the list it is drawn from.
    const std::vector<RefHandle<T>> items = list;
    for (std::size_t i = items.size(); i-- > 0;)
        items[i]->DrawBlended();
}

} // namespace

// Needs a driver and an open scene. Later items cover earlier ones: spell effects, then the
// border, then image and text areas. The text itself is drawn after EndScene, so that call must
// stay between the area lists and the DrawText loop.
void DrawOverlays(DungeonView& view) {
    DropRetired(view.spellEffects);
    DropRetired(view.imageAreas);
    DropRetired(view.textAreas);
    DrawList(view.spellEffects);
    if (view.borderTexture) DrawBorder(view);
    DrawList(view.imageAreas);
    DrawList(view.textAreas);
    view.driver->EndScene();
    // Copied again because the drawing above may have changed the list; the handles also keep each
    // area alive while its text is drawn.
    const std::vector<RefHandle<TextArea>> areas = view.textAreas;
    for (std::size_t i = areas.size(); i-- > 0;)
        areas[i]->DrawText();
}

namespace {

// A frame read back from the driver as a surface of the working format.
bool ReadFrameSurface(GraphDriver& driver, ImageSurface& surface) {
    // The driver's pixels are taken as tightly packed rows of 4 bytes a pixel. Rows are copied one
    // at a time through Row, so the surface may lay out its own rows differently.
    GraphFrame frame;
    if (!driver.ReadFrame(frame, 1) || !frame.pixels || frame.width <= 0 || frame.height <= 0) return false;
    if (!surface.Create(frame.width, frame.height, kGraphImageFormat)) return false;
    const std::size_t rowBytes = static_cast<std::size_t>(frame.width) * 4;
    for (int y = 0; y < frame.height; ++y)
        std::memcpy(surface.Row(y), frame.pixels + rowBytes * static_cast<std::size_t>(y), rowBytes);
    return true;
}

// Draws the view as DrawPass does but with a step of 0 and without PresentFrame, then turns the
// frame read back into a bitmap. Returns 0 when the driver is missing, the frame cannot begin or
// the pixels cannot be read; otherwise the bitmap belongs to the caller.
HBITMAP ScreenShotPass(DungeonView& view) {
    if (!view.driver) return 0;
    ++FrameLoop().passNumber;
    PlaceViewCamera(view);
    const Colour3& a = view.light.currentAmbient;
    view.driver->SetAmbientLight(a.r, a.g, a.b);
    if (!view.driver->BeginFrame()) return 0;
    RoomPass(view, 0);
    view.driver->EndWorldPass();
    DrawOverlays(view);
    ImageSurface surface;
    if (!ReadFrameSurface(*view.driver, surface)) return 0;
    return CreateBitmapFromSurface(surface, 0);
}

Vec3 Normalised(Vec3 v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A vector this short has no usable direction and would divide by almost zero, so straight
    // ahead stands in for it.
    if (length < 1e-18f) return Vec3{0, 0, 1};
    return Vec3{v.x / length, v.y / length, v.z / length};
}

Vec3 Cross(const Vec3& a, const Vec3& b) {
    return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A camera at the origin looking at the point, the world's up (-y) above it.
CameraTransform LookFromOrigin(const Vec3& target) {
    CameraTransform t;
    t.forward = Normalised(target);
    const Vec3 up{0, -1, 0};
    Vec3 right = Cross(t.forward, up);
    const float length = std::sqrt(right.x * right.x + right.y * right.y + right.z * right.z);
    // Looking straight up or down makes the cross product vanish, so a fixed right axis is used.
    // For a target on +z, forward is (0,0,1), right comes out as (1,0,0) and down as (0,1,0).
    right = length < 1e-18f ? Vec3{1, 0, 0} : Vec3{right.x / length, right.y / length, right.z / length};
    t.right = right;
    t.down = Cross(t.forward, right);
    return t;
}

// Draws one object alone, seen by a temporary camera at the origin. The object's own matrix is
// saved first and put back on both ways out after it was changed, because the same instance is
// used in the dungeon. The temporary camera stays the active one until a later pass places the
// view's camera again.
HBITMAP RenderObjectPreview(DungeonView& view, GraphObjectInstance& instance, float z, float brightness) {
    GraphDriver& driver = *view.driver;
    driver.SetAmbientLight(1, 1, 1);
    GraphRef<GraphCamera> camera = GraphRef<GraphCamera>::Adopt(driver.CreateCamera());
    if (!camera) return 0;
    camera->SetName("Objectcam");
    CameraTransform kept;
    instance.GetMatrix(kept);
    instance.SetTransform(Placement{0, 0.2588f, 0, 0.9659f, Vec3{0, 0.25f, z}});
    Vec3 centre;
    // The centre must be read after the preview placement is set, since the camera aims at where
    // the object now stands.
    instance.GetCenter(&centre);
    camera->SetTransform(LookFromOrigin(centre));
    camera->Activate();
    if (!driver.BeginFrame()) {
        instance.SetMatrix(kept);
        return 0;
    }
    const float b = brightness;
    // Below full brightness both lights are tinted and scaled: 0.5 gives a fill of 0.03125,
    // 0.0625, 0.25 and a key of 0.5, 0.4375, 0.125. From 1 upwards both are plain white and do not
    // grow further.
    if (b < 1) {
        const float fill[3] = {0.0625f * b, 0.125f * b, 0.5f * b};
        const float key[3] = {b, 0.875f * b, 0.25f * b};
        driver.SetPreviewLights(fill, key);
    } else {
        const float white[3] = {1, 1, 1};
        driver.SetPreviewLights(white, white);
    }
    instance.DrawBlended();
    instance.SetMatrix(kept);
    driver.EndWorldPass();
    ImageSurface surface;
    if (!ReadFrameSurface(driver, surface)) return 0;
    // Only previews darker than 0.5 are brought to 128 by 128; the others keep the size of the
    // driver's frame.
    if (b < 0.5f) surface.Resize(128, 128);
    return CreateBitmapFromSurface(surface, 0);
}

// Common frame of the exports: the body runs inside GuardExport and only with a current view,
// otherwise the result is 0. Results are ints, so bitmap handles pass through as ints too.
template <class F> int WithView(F&& body) {
    return GuardExport([&] {
        DungeonView* view = CurrentView();
        return view ? body(*view) : 0;
    });
}

// The destination must hold 64 bytes. They are all cleared first, so a null text leaves an empty
// string and a short one leaves no old bytes behind it.
void CopyInfoText(char* destination, const char* text) {
    std::memset(destination, 0, 64);
    if (text) std::strncpy(destination, text, 63);
    // Always terminated, also when the driver's text is longer.
    destination[63] = '\0';
}

} // namespace

ScenePasses& Scene() {
    static ScenePasses passes;
    return passes;
}

FrameLoopState& FrameLoop() {
    static FrameLoopState state;
    return state;
}

// Angles are in whole turns and are applied as roll about z, pitch about x, then yaw about y;
// another order gives another view. A yaw of 0.25 turns forward from (0,0,1) to (1,0,0) and right
// from (1,0,0) to (0,0,-1). With y pointing down, a positive pitch looks up.
CameraTransform TransformOfLocation(const Location& location) {
    const auto rotate = [&](Vec3 v) {
        const float roll = location.roll * kTurn, pitch = location.pitch * kTurn, yaw = location.yaw * kTurn;
        v = Vec3{v.x * std::cos(roll) - v.y * std::sin(roll), v.x * std::sin(roll) + v.y * std::cos(roll),
                 v.z};
        v = Vec3{v.x, v.y * std::cos(pitch) - v.z * std::sin(pitch),
                 v.y * std::sin(pitch) + v.z * std::cos(pitch)};
        return Vec3{v.x * std::cos(yaw) + v.z * std::sin(yaw), v.y,
                    v.z * std::cos(yaw) - v.x * std::sin(yaw)};
    };
    CameraTransform t;
    t.right = rotate(Vec3{1, 0, 0});
    t.down = rotate(Vec3{0, 1, 0});
    t.forward = rotate(Vec3{0, 0, 1});
    t.position = Vec3{location.x, location.y, location.z};
    return t;
}

// The level is not checked here; VXVSetDetailLevel does that. Level 2 gives a distance of 6, bias
// 0 and a particle factor of 0.35; levels 0 and 4 give factors of 0.05 and 1. An accelerated
// driver sees one unit further, and that must be added before the clip range is derived; without
// acceleration the factor is cut to two thirds.
void ApplyDetailLevel(DungeonView& view, int level) {
    view.detailLevel = level;
    view.viewDistance = static_cast<float>(level + 4);
    const float bias = static_cast<float>(level) * 0.5f - 1.0f;
    float particles = (bias + 1) * ((bias + 1) * 0.35f + 0.25f) * 0.5f + 0.05f;
    if (GraphDriver* driver = view.driver.get()) {
        const bool accelerated = driver->IsAccelerated();
        if (accelerated) view.viewDistance += 1;
        if (view.camera) view.camera->SetClipRange(0.045f, view.viewDistance + 0.115f);
        driver->SetDetailBias(bias);
        if (!accelerated) particles *= 0.667f;
    }
    FrameLoop().particleDetail = particles;
}

bool RunFrameGuarded(DungeonView& view) {
    FrameLoopState& loop = FrameLoop();
    // A callback that asks for a frame during a frame is turned away here instead of recursing.
    if (loop.drawing) return false;
    loop.drawing = true;
    RefHandle<DungeonView> hold(&view); // a callback may end the view meanwhile
    bool result = false;
    try {
        result = FrameBody(view);
    } catch (...) {
        // Without this a single exception would leave the guard set and every later frame would be
        // refused.
        loop.drawing = false;
        throw;
    }
    loop.drawing = false;
    return result;
}

void RepaintWithoutFrame(DungeonView& view, bool automap) {
    // Inside a frame the frame's own automap step paints.
    if (!automap || FrameLoop().drawing || !view.automapHost || !view.automapHost->IsShown()) return;
    // Everything is marked before the update, so the window is painted whole and not just where
    // the map changed.
    if (Scene().invalidateAutomapAll) Scene().invalidateAutomapAll(view);
    if (Scene().updateAutomap) Scene().updateAutomap(view);
}

// Each mark is removed before its hook runs, so a mark set again by the hook is kept for the next
// frame. Only clearing the rooms makes the result true; fetching textures does not.
bool StartRooms(DungeonView& view) {
    if (view.flags & kRefreshWallTextures) {
        view.flags &= static_cast<std::uint8_t>(~kRefreshWallTextures);
        if (Scene().refreshWallTextures) Scene().refreshWallTextures(view);
    }
    if (!(view.flags & kClearRooms)) return false;
    view.flags &= static_cast<std::uint8_t>(~kClearRooms);
    if (Scene().clearRooms) Scene().clearRooms(view);
    return true;
}

// False means that the driver is not started or missing. With drawing disabled or both windows
// hidden the frame counts as done, but it returns before the tick, so game time stands still. The
// clock must tick before the camera, materials and drawing, which all use its step.
bool FrameBody(DungeonView& view) {
    ++FrameLoop().frameNumber;
    std::fill(std::begin(view.frameCounters), std::end(view.frameCounters), 0);
    if (!(view.flags & kDriverStarted) || !view.driver) return false;
    if (!(view.flags & kDrawingEnabled)) return true;
    const bool viewShown = view.viewHost && view.viewHost->IsShown();
    const bool automapShown = view.automapHost && view.automapHost->IsShown();
    if (!viewShown && !automapShown) return true;
    const bool stepZero = StartRooms(view);
    const float override = view.frameTimeOverride;
    // Gives Tick a fixed step or, when negative, asks for wall time. An override of 50 makes a
    // step of 0.02; the 1e16 of VXVPause makes 0, which Tick raises to its minimum of 0.0001; 0 or
    // less means wall time.
    const float rate = override >= 8.0e9f ? 0.0f : override <= 0 ? -1.0f : 1.0f / override;
    Clock().Tick(rate);
    // After the rooms were cleared the camera and materials do not move in this frame. The clock
    // has advanced all the same, and DrawPass and the automap timer read its step directly.
    const float dt = stepZero ? 0.0f : Clock().Step();
    if (Scene().ensureRooms) Scene().ensureRooms(view);
    // Long steps are split so that the camera never moves by more than 0.04 s at once: 0.1 becomes
    // 0.04, 0.04 and 0.02. The rest is run even when it is 0, so there is at least one camera
    // update a frame.
    float remaining = dt;
    while (remaining > kCameraSlice) {
        UpdateCameraSlice(view, kCameraSlice);
        remaining -= kCameraSlice;
    }
    UpdateCameraSlice(view, remaining);
    AdvanceMaterials(dt);
    FrameLoopState& loop = FrameLoop();
    // After three failures in a row the view is no longer drawn, as only a successful pass resets
    // the count here. The rest of the frame goes on.
    if (loop.failedDraws < 3 && viewShown) {
        if (DrawPass(view))
            loop.failedDraws = 0;
        else
            ++loop.failedDraws;
    }
    if (view.automapHost) {
        view.automapRepaintTimer += Clock().Step();
        // The timer climbs to 0 and is then set back by one repaint period, about six repaints a
        // second. A step of 0.25 can leave it positive; it is then cut to 0, so at most one
        // repaint is owed to the next frame.
        if (view.automapRepaintTimer >= 0) {
            view.automapRepaintTimer -= kAutomapRepaint;
            if (view.automapRepaintTimer >= 0) view.automapRepaintTimer = 0;
            if (automapShown && Scene().updateAutomap) Scene().updateAutomap(view);
        }
    }
    return true;
}

// False counts as a failed draw in FrameBody. A minimized window or a frame the driver cannot
// begin returns true, since these may pass by themselves and must not use up the three tries.
bool DrawPass(DungeonView& view) {
    if (!view.viewHost || !view.viewHost->Window()) return false;
    if (view.viewHost->IsMinimized()) return true;
    if (!view.driver) return false;
    const float dt = Clock().Step();
    ++FrameLoop().passNumber;
    const Colour3& a = view.light.currentAmbient;
    view.driver->SetAmbientLight(a.r, a.g, a.b);
    PlaceViewCamera(view);
    if (!view.driver->BeginFrame()) return true;
    const bool result = RoomPass(view, dt);
    view.driver->EndWorldPass();
    DrawOverlays(view);
    view.driver->PresentFrame();
    return result;
}

// Builds a fresh mesh for each call and draws nothing if the mesh or its buffers are not to be
// had. Four separate quads need 16 vertices and 8 triangles, so 24 indices.
void DrawBorder(DungeonView& view) {
    GraphRef<GraphMeshBuffer> mesh = GraphRef<GraphMeshBuffer>::Adopt(view.driver->CreateScreenMeshBuffer());
    if (!mesh) return;
    mesh->SetTexture(view.borderTexture.get());
    mesh->SetVertexCount(16);
    mesh->SetTriangleCount(8);
    auto* v = static_cast<ScreenVertex*>(mesh->GetVertices());
    std::uint16_t* index = mesh->GetIndices();
    if (!v || !index) return;
    // Top, bottom, left, right: left, top, right, bottom in view units.
    static constexpr float kBands[4][4] = {
        {0, 0, 1, 0.043f}, {0, 0.982f, 1, 1}, {0, 0.043f, 0.025f, 0.982f}, {0.968f, 0.043f, 1, 0.982f}};
    for (int k = 0; k < 4; ++k) {
        const float* b = kBands[k];
        const float corners[4][2] = {{b[0], b[1]}, {b[0], b[3]}, {b[2], b[3]}, {b[2], b[1]}};
        for (int c = 0; c < 4; ++c) {
            const float x = corners[c][0], y = corners[c][1];
            // Position and texture coordinates are the same numbers, so the texture is stretched
            // over the whole view and only its edges are drawn.
            v[4 * k + c] = ScreenVertex{x, y, 0, 0xFFFFFFFF, x, y};
        }
        const auto base = static_cast<std::uint16_t>(4 * k);
        // Two triangles share the diagonal from the first to the third corner. Band 1 has base 4
        // and writes 4, 5, 6, 4, 6, 7 into index slots 6 to 11.
        const std::uint16_t tri[6] = {
            base, static_cast<std::uint16_t>(base + 1), static_cast<std::uint16_t>(base + 2),
            base, static_cast<std::uint16_t>(base + 2), static_cast<std::uint16_t>(base + 3)};
        std::copy(std::begin(tri), std::end(tri), index + 6 * k);
    }
    mesh->Draw();
}

} // namespace vxv

using namespace vxv;

extern "C" {

int VXVIdle() {
    return GuardExport([] {
        DungeonView* view = CurrentView();
        if (!view || FrameLoop().drawing) return 0;
        return RunFrameGuarded(*view) ? 1 : 0;
    });
}

int VXVPause(int on) {
    return WithView([&](DungeonView& view) {
        // Any value from 8e9 upwards stops time in FrameBody while frames are still drawn. Ending
        // the pause returns to wall time, and an override set before the pause is lost.
        view.frameTimeOverride = on ? 1.0e16f : -1.0f;
        return 1;
    });
}

// Needs no view. The value changes only when a measuring window of at least 500 ms ends.
float VXVGetFps() {
    return Clock().FrameRate();
}

int VXVSetFpsOverride(float framesPerSecond) {
    return WithView([&](DungeonView& view) {
        // Stored unchecked, as FrameBody sorts out the ranges; 2 frames a second would be a step
        // of 0.5, which the clock cuts to 0.25.
        view.frameTimeOverride = framesPerSecond;
        return 1;
    });
}

int VXVRenderPriority(int on) {
    return WithView([&](DungeonView& view) {
        if (on)
            view.flags |= kDrawingEnabled;
        else
            view.flags &= static_cast<std::uint8_t>(~kDrawingEnabled);
        return 1;
    });
}

int VXVSetDetailLevel(int level) {
    return WithView([&](DungeonView& view) {
        if (!view.driver) return 0;
        if (level < 0 || level > 4)
            return int(ErrorBox(FormatString("VXVSetDetailLevel: Invalid Parameter %d", level)));
        ApplyDetailLevel(view, level);
        return 1;
    });
}

int VXVSetClipDistance(int distance) {
    return WithView([&](DungeonView& view) {
        if (!view.driver) return 0;
        // Only the view's distance changes; the driver camera's clip range is not touched, and the
        // next detail level replaces this value.
        view.viewDistance = static_cast<float>(distance);
        return 1;
    });
}

// The caller's buffer must hold 18 values of 4 bytes, 72 in all. The first two are floats stored
// by their bits, and slots 4 to 7, 9 and 12 stay 0. The two frame counters start again from 0 with
// each frame body.
int VXVGetRenderStatistics(void* statistics) {
    return WithView([&](DungeonView& view) {
        if (!view.driver || !statistics) return 0;
        GraphDriver& d = *view.driver;
        std::int32_t s[18] = {};
        s[0] = std::bit_cast<std::int32_t>(d.GetStatFloat1());
        s[1] = std::bit_cast<std::int32_t>(d.GetStatFloat2());
        s[2] = d.GetStatInt1();
        s[3] = d.GetStatInt2();
        s[8] = d.GetStatInt1();
        s[10] = d.GetStatInt1();
        s[11] = d.GetStatInt4();
        s[13] = d.GetStatInt4();
        s[14] = d.GetStatInt3();
        s[15] = view.frameCounters[1];
        s[16] = view.frameCounters[2];
        s[17] = d.GetStatInt5();
        std::memcpy(statistics, s, sizeof s);
        return 1;
    });
}

// Fills 324 bytes: five texts of 64 bytes each, then at offset 320 a 4-byte flag that is 1 for an
// accelerated driver.
int VXVGetVideoDriverInfo(void* info) {
    return WithView([&](DungeonView& view) {
        if (!view.driver || !info) return 0;
        GraphDriver& d = *view.driver;
        auto* bytes = static_cast<char*>(info);
        const char* texts[5] = {d.GetInfoText1(), d.GetInfoText2(), d.GetInfoText3(), d.GetInfoText4(),
                                d.GetInfoText5()};
        for (int i = 0; i < 5; ++i)
            CopyInfoText(bytes + 64 * i, texts[i]);
        const std::int32_t accelerated = d.IsAccelerated() ? 1 : 0;
        std::memcpy(bytes + 320, &accelerated, 4);
        return 1;
    });
}

int VXVScreenShot(const char* fileName) {
    return WithView([&](DungeonView& view) {
        if (!view.driver) return 0;
        const std::string name = fileName ? std::string(fileName) : NextScreenShotName("");
        const HBITMAP bitmap = ScreenShotPass(view);
        if (!bitmap) return 0;
        BITMAP size;
        GetObjectA(bitmap, sizeof size, &size);
        const HDC memory = CreateCompatibleDC(0);
        const HGDIOBJ previous = SelectObject(memory, bitmap);
        // The writer sizes a shot of a memory DC by the screen; the shot is the frame's
        // size instead, so a windowed view is not written into a screen-sized picture.
        const HDC screen = GetDC(0);
        const int screenWidth = GetDeviceCaps(screen, HORZRES), screenHeight = GetDeviceCaps(screen, VERTRES);
        ReleaseDC(0, screen);
        SetGdiScreenSize(size.bmWidth, size.bmHeight);
        const bool written = WriteScreenShotBmp(memory, name.c_str());
        SetGdiScreenSize(screenWidth, screenHeight);
        // The bitmap has to leave the DC before it is deleted, because GDI does not delete a
        // bitmap that is still selected.
        SelectObject(memory, previous);
        DeleteObject(bitmap);
        DeleteDC(memory);
        return written ? 1 : 0;
    });
}

// Nothing here deletes the bitmap, so the caller must; 0 means there is none.
HBITMAP VXVScreenShotBitmap() {
    return static_cast<HBITMAP>(
        WithView([](DungeonView& view) { return static_cast<int>(ScreenShotPass(view)); }));
}

// The second argument is a float passed by its bits, the object's distance along z: 0x40000000
// means 2.0. A handle without a driver instance gives 0, as does a missing view window.
HBITMAP VXVRenderObject(std::uint32_t objectHandle, std::uint32_t value, float brightness) {
    return static_cast<HBITMAP>(WithView([&](DungeonView& view) {
        if (!objectHandle || !view.viewHost || !view.viewHost->Window() || !view.driver) return 0;
        GraphObjectInstance* instance =
            Scene().objectDriverInstance ? Scene().objectDriverInstance(objectHandle) : nullptr;
        if (!instance) return 0;
        return static_cast<int>(
            RenderObjectPreview(view, *instance, std::bit_cast<float>(value), brightness));
    }));
}

int VXVSetBorderTexture(int textureIndex) {
    return WithView([&](DungeonView& view) {
        view.borderTexture = GetTableTexture(textureIndex);
        return 1;
    });
}

} // extern "C"
