// Steps of the room pass that concern the objects in a room: the sounds that objects
// make, and the cells the party sees, marked on the automap.
#pragma once

namespace vxv {

class DungeonView;

// Every object instance of the room whose definition has a sound reports it to the
// client with its position.
void SoundObjectStep(DungeonView& view, int room);
// Cells of the room within about three cells ahead of the camera and in its sight
// become known to the automap.
void ExplorationStep(DungeonView& view, int room);

} // namespace vxv
