// The library's one view: its windows, the running graph driver, the draw lists, the
// light, the frame settings and the client callbacks. The maze, the camera and the
// automap keep their own state beside it and reach it through the global view.
#pragma once

#include "view/engine/frame_objects.hpp"
#include "view/engine/graph_driver.hpp"
#include "view/engine/graph_ref.hpp"
#include "view/engine/overlays.hpp"
#include "view/engine/ref_counted.hpp"
#include "view/engine/view_window_port.hpp"
#include "view/engine/vxv_exports.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace vxv {

struct ViewCallbacks {
    VXVDoorCallback door = nullptr;
    VXVSoundObjectCallback soundObject = nullptr;
    VXVGroupIdCallback groupId = nullptr;
    VXVAutomapMouseCallback automapMouse = nullptr;
    VXVDungeonMouseCallback dungeonMouse = nullptr;
};

struct Colour3 {
    float r = 0, g = 0, b = 0;
    friend bool operator==(const Colour3&, const Colour3&) = default;
};
static_assert(sizeof(Colour3) == 12);

// The light of the view: ambient colour with its timed effect, and the party's torch.
struct ViewLight {
    Colour3 baseAmbient;
    Colour3 currentAmbient;
    Colour3 effectColour;
    float fadeIn = 0;  // seconds left to reach the effect colour
    float fadeOut = 0; // seconds left, after the fade-in, to return to the base
    Colour3 torch{1.5f, 1.25f, 1.15f};
    Colour3 torchLight{1.5f, 1.25f, 1.15f}; // this frame's colour, with flicker
    Vec3 torchOffset;                       // from the eye, in camera space
    float torchRange = 6.0f;
    GraphRef<GraphLight> partyLight;
};

// The camera as the frame hands it to the driver.
struct ViewCamera {
    Location current;
    CameraTransform transform; // the last one given to the driver camera
};

enum ViewFlags : std::uint8_t {
    kDriverStarted = 1,
    kClearRooms = 2,
    kRefreshWallTextures = 4,
    kDrawingEnabled = 8,
};

class DungeonView : public RefCounted, public GraphViewHost {
  public:
    DungeonView();
    ~DungeonView() override; // shuts the view down

    double GameTime() const override;

    // Marks of the maze parts: the rooms are rebuilt, the wall kinds fetch their
    // textures again, at the start of the next frame.
    void MarkRoomsForRebuild();
    void MarkWallTexturesStale();

    std::unique_ptr<ViewWindowPort> viewHost;
    std::unique_ptr<ViewWindowPort> automapHost; // null without an automap
    GraphRef<GraphDriver> driver;
    HMODULE driverModule = 0;
    POINT lastMouse;
    float automapRepaintTimer = 0;
    float frameTimeOverride = -1; // -1 none, 1e16 paused, else frames per second
    int detailLevel = 2;
    float viewDistance = 6;
    float viewAngle = 0.26666668f; // the camera's field across the view, in turns
    ViewCallbacks callbacks;
    GraphRef<GraphMaterial> borderTexture;
    std::int32_t frameCounters[3] = {0, 0, 0}; // the second counts the cells drawn
    std::uint8_t flags = 0;
    GraphRef<GraphCamera> camera;
    ViewLight light;
    // Draw lists, drawn spell effects first, then image areas, then text areas.
    std::vector<RefHandle<TextArea>> textAreas;
    std::vector<RefHandle<ImageArea>> imageAreas;
    std::vector<RefHandle<SpellEffect>> spellEffects;
    std::int32_t currentRoom = -1;
    ViewCamera cameraState;
};

// The global view, or null.
DungeonView* CurrentView();

} // namespace vxv
