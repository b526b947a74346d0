// Handing the dungeon to the renderer: every cell's walls and misc values and every object
// placed in it; and keeping single cells in step later.
#include "client/foundation/error_report.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/loading_window_hooks.hpp"
#include "client/foundation/main_loop.hpp"
#include "client/foundation/message_log_hooks.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/renderer_maze_exports.hpp"
#include "client/foundation/renderer_object_exports.hpp"
#include "client/maze/dungeon_file.hpp"
#include "client/maze/maze_object_index.hpp"
#include "client/maze/maze_state.hpp"
#include "client/maze/walls_and_doors.hpp"
#include "client/presentation/monster_group_services.hpp"
#include "client/presentation/view_bridge.hpp"
#include "client/protocol/client_messages.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/party_state.hpp"

namespace vx {
namespace {

// The order north, south, east, west, floor, ceiling is what both wall setters receive by
// position, so it must not change on one side alone.
std::array<int, 6> WallsOf(const DungeonCell& cell) {
    const auto& w = cell.words;
    return {w[WordNorth], w[WordSouth], w[WordEast], w[WordWest], w[WordFloor], w[WordCeiling]};
}

// The parts are joined without a separator, so each one that runs on must end in its own space.
const char* const kFirstLoadNotice[] = {
    "This is the first time that VEXMOR will load and display the dungeon. ",
    "On slower systems, the first time the Dungeon is loaded and displayed, it can take ",
    "up to 60 seconds (Average time is 1-10 seconds for a normal to fast system).  ",
    "This only happens once each time the dungeon is initialized.  The ",
    "speed at which the dungeon loads is also based on your video card, drivers, and ",
    "choice of Renderer.  If you encounter any types of problems, or an extremely long ",
    "load time, you can either update your video card drivers (and Video BIOS), ",
    "choose another Renderer by running VEXMORRC, or ",
    "you can visit the VEXMOR Web site and read up on the ",
    "3D/Graphical FAQ.",
    "\r\n\r\n",
    "This message will not appear again.",
};

// Places the cell's objects; handles go back into the objects' home lists.
void PlaceCellObjects(int column, int row, int level, const vxv::Point3i& at) {
    RendererObjectExports& view = Service<RendererObjectExports>();
    MazeState& maze = Maze();
    const auto lvl = static_cast<std::int16_t>(level);
    // This position selects the cell's object list. It comes from a different function than the
    // index RegisterVXVData uses for the cell's data, and the two must not be exchanged.
    const std::int16_t cell =
        QVCurrentPosition(static_cast<std::int16_t>(column), static_cast<std::int16_t>(row), lvl);
    std::vector<MazeObject> objects;
    std::vector<std::int32_t> ids;
    if (GetObjects(lvl, objects, ids, cell) < 1) return;
    // GetObjects lists the fixed objects first. With a count of 2 and three objects, entries 0 and
    // 1 belong to baseSet and entry 2 to playSet.
    const std::int32_t fixed = FixedObjectCount(lvl, cell);
    const vxv::Vec3 origin{static_cast<float>(at.x), static_cast<float>(at.level), static_cast<float>(at.z)};
    for (std::size_t i = 0; i < objects.size(); ++i) {
        MazeObject& o = objects[i];
        if (o.kind == 0) continue;
        // A negative kind is never placed as an object: it starts a particle effect when its scale
        // is exactly -1 and is otherwise passed over.
        if (o.kind < 0) {
            if (o.scale == -1.0f) VXVActivateDungeonParticle(origin, o);
            continue;
        }
        const vxv::Location location{origin.x + o.offsetX, origin.y + o.offsetY, origin.z + o.offsetZ,
                                     o.location4,          o.location5,          o.location6};
        const auto& kinds = maze.objectKinds.kinds;
        // The kind is an index into the kinds table, while the renderer's definition is found by
        // the kind's number; an index past the table gives number 0.
        const int number = static_cast<std::size_t>(o.kind) < kinds.size()
                               ? kinds[static_cast<std::size_t>(o.kind)].number
                               : 0;
        const std::uint32_t handle = view.VXVAddObject(location, ObjectDefHandle(number), 0);
        o.handle = static_cast<std::int32_t>(handle);
        if (handle == 0) qvMessageBox("Error adding object!", 0, "");
        // The object in hand is an entry of a local list, so its handle must also be stored in the
        // home list, where ids[i] is its index. Without that the handle would be lost when this
        // function returns.
        auto& home = static_cast<std::int32_t>(i) < fixed ? maze.baseSet.objects : maze.playSet.objects;
        if (i < ids.size() && ids[i] >= 0 && static_cast<std::size_t>(ids[i]) < home.size())
            home[static_cast<std::size_t>(ids[i])].handle = o.handle;
        if (o.animate != 0 && view.VXVAnimate(handle, 0.1f) == 0)
            qvMessageBox("Error setting Animation!", 0, "");
        // Zero is a valid texture override and only negative values mean none, whereas a scale
        // must be above zero to be applied.
        if (o.textureOverride >= 0 && view.VXVSetObjectTextureOverride(o.handle, o.textureOverride) == 0)
            qvMessageBox("Error executing TextureOverride!", 0, "");
        if (o.scale > 0 && view.VXVSetObjectScale(handle, o.scale) == 0)
            qvMessageBox("Error executing TextureOverride!", 0, "");
    }
}

// The frame the party will first see, from the leader's place as the dungeon screen puts the
// camera, drawn ahead while the loading window shows: a new process's first dungeon frame then
// costs what any frame does.
void PrepareFirstFrame() {
    PartyState& party = Party();
    // Member(0) needs a party with at least one character, and a leader without a positive level
    // has no place to draw from.
    if (party.PartyCharacters.empty()) return;
    const CharacterRecord& leader = party.Member(0);
    if (leader.MazeLevel <= 0) return;
    Service<RendererMazeExports>().VXVPrepareFirstFrame(vxv::Location{
        static_cast<float>(leader.MazeX - 1), static_cast<float>(leader.MazeLevel - 1),
        static_cast<float>(leader.MazeZ - 1), 0.0f, QVGetVXVDirectionFromQV(leader.Facing), 0.0f});
}

} // namespace

// Hands the whole dungeon over once: old objects are cleared, then each level's cells get their
// walls, misc values and objects, then the first frame is prepared. Returns true only after a
// complete run; it returns false when the dungeon is already registered, the connection drops or
// an exception is reported.
bool RegisterVXVData() {
    ViewBridgeState& state = ViewBridge();
    ViewBridgeServices& services = BridgeServices();
    state.DungeonRegistering = true;
    if (state.DungeonRegistered) return false;
    try {
        RendererObjectExports& objects = Service<RendererObjectExports>();
        RendererMazeExports& maze = Service<RendererMazeExports>();
        MessageLog().qvcharMessage("Please wait while the Dungeon is Initialized...", -1);
        MonsterGroups().ResetMonsterGroups();
        LoadingWindow().SetInfo("Clearing previous Dungeon Data...", 1);
        // Clearing comes before the level loop, so that it cannot touch the objects
        // PlaceCellObjects adds.
        objects.VXVRemoveObject(0);
        ForgetSessionFigures();
        const DungeonTables& dungeon = Maze().dungeon;
        const int levels = dungeon.header.levelCount;
        LoadingWindow().SetInfo("Loading Dungeon Data...", levels);
        for (int level = 1; level <= levels; ++level) {
            // Levels count from 1 and index the table directly. A level the header counts but the
            // table lacks is skipped, yet still advances the loading window, so the steps match
            // the count given to SetInfo.
            const DungeonLevel* info =
                static_cast<std::size_t>(level) < dungeon.levels.size() ? &dungeon.levels[level] : nullptr;
            if (info && info->columns > 0 && info->rows > 0) {
                for (int row = 1; row <= info->rows; ++row) {
                    for (int column = 1; column <= info->columns; ++column) {
                        const std::int32_t index = QVCurrentDataPosition(static_cast<std::int16_t>(column),
                                                                         static_cast<std::int16_t>(row),
                                                                         static_cast<std::int16_t>(level));
                        // The checked access throws for an index outside the cells, a negative one
                        // included, and the handler below then reports the failed hand-over.
                        const DungeonCell cell = Maze().dungeon.cells.at(static_cast<std::size_t>(index));
                        // The game counts cells from 1 and the renderer from 0: column 5, row 3,
                        // level 2 becomes x 4, z 2, level 1.
                        const vxv::Point3i at{column - 1, level - 1, row - 1};
                        maze.VXVSetCellWalls(at, WallsOf(cell));
                        maze.VXVSetCellMisc(at, cell.words[WordGroup], cell.words[WordState]);
                        PlaceCellObjects(column, row, level, at);
                    }
                }
            }
            // Once a level, a connected client sends an echo and handles waiting network events,
            // so the link is not left idle for the whole load. A connection lost meanwhile is
            // noticed by the check after the step.
            if (Flags().Connected) {
                LinkToServer().Send(msg::Echo{});
                DoMPEvents();
            }
            LoadingWindow().AdvanceStep();
            if (services.ConnectionDropped()) return false;
        }
        if (services.StoryIndexReached(12345)) ProcessPortalSeal();
        PrepareFirstFrame();
        state.DungeonRegistering = false;
        // Set only after all levels and the first frame are done, so an interrupted run does not
        // count as registered and a later call starts again from the clearing.
        state.DungeonRegistered = true;
        // An empty setting means the notice was never shown. It is stored after the message box
        // returns, and the notice then stays away.
        if (services.FirstDungeonLoad().empty()) {
            std::string notice;
            for (const char* part : kFirstLoadNotice)
                notice += part;
            qvMessageBox(notice, 0, "The First Dungeon Load");
            services.SetFirstDungeonLoad("True");
        }
        LoadingWindow().Hide();
        return true;
    } catch (const std::exception& err) {
        // Objects placed before the failure are not removed here; the next attempt clears them
        // first.
        state.DungeonRegistered = false;
        ReportRuntimeError(AsRuntimeError(err), "QVMazeModule", "RegisterVXVData");
        LoadingWindow().Hide();
        return false;
    }
}

// Changes only the second misc value, the one RegisterVXVData fills from WordState. The first,
// filled from WordGroup, is read and written back because the setter takes both.
bool UpdateCellGroup(const vxv::Point3i& cell, int state) {
    return RunReported("modMazeModule", "UpdateCellGroup", [&] {
        int value = 0, type = 0;
        Service<RendererMazeExports>().VXVGetCellMisc(cell, value, type);
        Service<RendererMazeExports>().VXVSetCellMisc(cell, value, state);
    });
}

// Brings a cell's walls in line with the record. The misc values come from the renderer, not from
// the record, and are written back as they were read.
bool UpdateAutomapCell(const vxv::Point3i& cell, const DungeonCell& record) {
    return RunReported("modMazeModule", "UpdateAutomapCell", [&] {
        std::array<int, 6> walls{};
        Service<RendererMazeExports>().VXVGetCellWalls(cell, walls);
        int value = 0, type = 0;
        Service<RendererMazeExports>().VXVGetCellMisc(cell, value, type);
        Service<RendererMazeExports>().VXVSetCellWallsFast(cell, WallsOf(record));
        Service<RendererMazeExports>().VXVSetCellMisc(cell, value, type);
    });
}

} // namespace vx
