// The first frame of a dungeon in a new process costs many times any later one: the software
// rasteriser compiles a program for every state it meets, and the textures and models in sight
// are loaded. VXVPrepareFirstFrame does that work ahead, while the client's loading window shows:
// the frame from the party's place drawn into the driver's small warm-up target, never shown,
// with nothing of the game moved and nothing told to the client.
#include "view/engine/dungeon_view.hpp"
#include "view/engine/frame_loop.hpp"
#include "view/engine/library_frame.hpp"
#include "view/engine/light.hpp"
#include "view/maze/maze_drawing.hpp"
#include "view/maze/maze_exports.hpp"
#include "view/maze/maze_state.hpp"
#include "view/maze/rooms.hpp"

#include <cmath>

using namespace vxv;

extern "C" int VXVPrepareFirstFrame(const Location* at) {
    return GuardExport([&] {
        DungeonView* view = CurrentView();
        if (!view || !at || !(view->flags & kDriverStarted) || !view->driver || FrameLoop().drawing) return 0;
        // The rooms are built for this frame from the cells as they are now; the marks the next
        // frame would have found stay for it, so it builds them again from what the client has
        // changed meanwhile and advances no time, as it would have.
        const auto pending = static_cast<std::uint8_t>(view->flags & (kClearRooms | kRefreshWallTextures));
        StartRooms(*view);
        EnsureRooms();
        const auto cell = [](float v) { return static_cast<int>(std::floor(v + 0.5f)); };
        const int room = RoomOfCell(cell(at->x), cell(at->y), cell(at->z));
        bool drawn = false;
        if (room >= 0) {
            // The camera at the place for this frame only.
            const ViewCamera kept = view->cameraState;
            view->cameraState.current = *at;
            ++FrameLoop().passNumber;
            const Colour3& ambient = view->light.currentAmbient;
            view->driver->SetAmbientLight(ambient.r, ambient.g, ambient.b);
            PlaceViewCamera(*view);
            if (view->driver->BeginWarmUpFrame()) {
                UpdatePartyLight(*view);
                DrawRoomsFrom(*view, room, RoomSteps::None);
                view->driver->EndWorldPass();
                DrawOverlays(*view);
                GraphFrame frame;
                drawn = view->driver->ReadFrame(frame, 1);
            }
            view->cameraState = kept;
            PlaceViewCamera(*view);
            UpdatePartyLight(*view);
        }
        view->flags |= pending;
        return drawn ? 1 : 0;
    });
}
