// One frame of the view: clock tick, camera slices, material animation, the draw pass
// with its room pass and draw lists, and the automap step; plus the screen-shot pass,
// the object preview and the frame settings.
#pragma once

#include "view/engine/dungeon_view.hpp"

#include <cstdint>

namespace vxv {

struct FrameLoopState {
    bool drawing = false; // a frame body runs
    int failedDraws = 0;  // consecutive draw passes that failed
    std::uint32_t passNumber = 0;
    std::uint32_t frameNumber = 0; // raised by every frame body
    float soundTickTime = 0;
    bool soundTickStarted = false;
    float particleDetail = 0.35f;
};
FrameLoopState& FrameLoop();

// Level 0-4: view distance, the driver's clip range and detail bias, the particle
// detail factor.
void ApplyDetailLevel(DungeonView& view, int level);
// The frame body under the drawing guard; false while another frame body runs.
bool RunFrameGuarded(DungeonView& view);
// A window's repaint: the view window keeps the pixels of its last presented frame, and the
// automap window is painted whole from what the automap holds. No clock tick, camera or object
// step, random number or client callback: the view and the game advance only with the frames
// VXVIdle draws, however many repaints the window system asks for.
void RepaintWithoutFrame(DungeonView& view, bool automap);
bool FrameBody(DungeonView& view);
// The start of a frame's rooms: the walls fetch their textures again and the rooms are cleared
// when marked. True when they were cleared.
bool StartRooms(DungeonView& view);
// The driver camera placed as a frame places it: by the camera part, else at the view's place.
void PlaceViewCamera(DungeonView& view);
// The overlays after the world pass: the draw lists, the border, then the text.
void DrawOverlays(DungeonView& view);
bool DrawPass(DungeonView& view);
// The view border: four bands of the border texture around the view.
void DrawBorder(DungeonView& view);
// The camera place given to the driver camera without a camera part: rows from the
// view's current angles, at its current position.
CameraTransform TransformOfLocation(const Location& location);

} // namespace vxv
