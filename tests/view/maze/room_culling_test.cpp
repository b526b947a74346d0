// What a frame submits from a table of camera places and facings in the four-room maze, on
// the recording driver with cameras that answer sphere tests by their view volume: the rooms
// drawn opaque (and so their cells), nearest first; what stands in a room out of sight takes
// its pose and is updated as if the room were drawn, but is not drawn.
#include "tests/support/param_name.hpp"
#include "tests/view/four_rooms.hpp"
#include "tests/view/maze/maze_fixture.hpp"
#include "view/maze/maze_drawing.hpp"
#include "view/objects/cell_lists.hpp"

#include <algorithm>
#include <cmath>
#include <set>

using namespace vxv;

namespace {

// A stand-in for a monster: counts what the frame asks of it.
class Figure : public CellObject {
  public:
    explicit Figure(Vec3 at) : CellObject(kObjectInstanceObject), at_(at) {
        UpdateEveryPass();
        Deactivate();
    }
    Vec3* GetPosition(Vec3* out) override {
        *out = at_;
        return out;
    }
    bool DrawSolid(float) override {
        ++drawn;
        return true;
    }
    void KeepPose() override { ++posed; }
    void Update(float) override { ++updated; }
    int drawn = 0, posed = 0, updated = 0;

  private:
    Vec3 at_;
};

struct Place {
    const char* name;
    float x, z, yaw;
    std::set<std::string> rooms; // drawn: "hall west", "hall east", "west", "east"
};

const Place kPlaces[] = {
    // The east door is out of view: the east room beyond it is not drawn.
    {"hall_toward_door", 1, 1, 0, {"hall west", "hall east", "west"}},
    // Both doors behind the camera, the east half of the hall beside and behind it.
    {"hall_toward_wall", 1, 1, 0.5f, {"hall west"}},
    {"hall_along", 0, 2, 0.25f, {"hall west", "hall east", "west", "east"}},
    // The west half of the hall to the left, out of view, and its door with it.
    {"east_door", 6, 2, 0, {"hall east", "east"}},
    // Into the hall through the east door; the west room's door faces away.
    {"back_into_hall", 5, 5, 0.5f, {"east", "hall east", "hall west"}},
    // The door into the hall to the right and behind: nothing beyond it.
    {"west_room_aside", 2, 6, -0.25f, {"west"}},
};

std::string RoomName(const Room& room) {
    const bool east = room.minX >= 4, hall = room.maxZ <= 3;
    return hall ? (east ? "hall east" : "hall west") : (east ? "east" : "west");
}

class RoomCulling : public vxvtest::MazeView, public ::testing::WithParamInterface<Place> {
  protected:
    void Place(float x, float z, float yaw) {
        const Location at{x, 0, z, 0, yaw, 0};
        ASSERT_EQ(VXVSetCameraPos(&at), 1);
        ASSERT_EQ(VXVInstantaneous(), 1);
    }
};

TEST_P(RoomCulling, SubmitsTheRoomsTheCameraSeesNearestFirst) {
    const auto& place = GetParam();
    StartMazeView();
    Log().camerasCull = true;
    vxvtest::BuildFourRooms(vxvtest::FourRoomKinds{kStone, kFloor, kCeiling, kDoor});
    RefHandle<Figure> inEastHall(new Figure(Vec3{5, 0, 1}));
    CellAddObject(*M().grid.At(5, 0, 1), inEastHall.get());
    // Every room's geometry built and the hall's doors open.
    Place(1, 1, 0);
    Frame();
    vxvtest::OpenHallDoors();
    for (std::size_t r = 0; r < M().rooms.size(); ++r)
        if (!M().rooms[r].geometry) BuildRoomGeometry(View(), static_cast<int>(r));
    Place(place.x, place.z, place.yaw);
    Frame();
    inEastHall->drawn = inEastHall->posed = inEastHall->updated = 0;
    Log().calls.clear();
    Frame();

    std::set<std::string> drawn;
    std::set<std::tuple<int, int, int>> cells;
    Vec3 eye{place.x, 0, place.z};
    float last = 0;
    for (int index : M().solidRooms) {
        const Room& room = M().rooms[static_cast<std::size_t>(index)];
        drawn.insert(RoomName(room));
        for (const Room::CellPos& c : room.cells)
            cells.emplace(c.x, c.level, c.z);
        // Nearest first: no room is drawn after a farther one.
        const float d = std::hypot(std::max({room.minX - 0.5f - eye.x, 0.0f, eye.x - room.maxX - 0.5f}),
                                   std::max({room.minZ - 0.5f - eye.z, 0.0f, eye.z - room.maxZ - 0.5f}));
        EXPECT_GE(d, last) << RoomName(room);
        last = d;
    }
    EXPECT_EQ(drawn, place.rooms);
    // Each drawn room's cells once: 16 to a room.
    EXPECT_EQ(cells.size(), 16 * place.rooms.size());
    // One draw of each drawn room's own faces (the instance made with its geometry) and one of
    // each door on the side of a drawn room.
    const auto drawnRoom = [&](const char* name) { return place.rooms.count(name) > 0; };
    const long doors = (drawnRoom("hall west") || drawnRoom("west")) +
                       (drawnRoom("hall east") || drawnRoom("east")) +
                       (drawnRoom("west") || drawnRoom("east"));
    const auto draws = Log().CallsStartingWith("Instance");
    EXPECT_EQ(std::count_if(draws.begin(), draws.end(),
                            [](const std::string& c) { return c.find(".Draw ") != std::string::npos; }),
              static_cast<long>(place.rooms.size()) + doors);
    // The figure in the east half of the hall is drawn only when its room is; otherwise it
    // takes its pose all the same. Its updates and poses are those of a frame whose camera
    // sees everything.
    const bool eastHallDrawn = place.rooms.count("hall east") > 0;
    EXPECT_EQ(inEastHall->drawn, eastHallDrawn ? 1 : 0);
    EXPECT_EQ(inEastHall->posed, eastHallDrawn ? 0 : 1);
    const int updated = inEastHall->updated;
    Log().camerasCull = false;
    inEastHall->drawn = inEastHall->posed = inEastHall->updated = 0;
    Frame();
    EXPECT_EQ(inEastHall->drawn, 1);
    EXPECT_EQ(inEastHall->posed, 0);
    EXPECT_EQ(inEastHall->updated, updated);
    EXPECT_TRUE(Log().violations.empty()) << Log().violations.front();
    CellRemoveObject(*M().grid.At(5, 0, 1), inEastHall.get());
}

INSTANTIATE_TEST_SUITE_P(Places, RoomCulling, ::testing::ValuesIn(kPlaces), vxtest::ParamName());

} // namespace
