// The renderer's calls back into the client: ambient sounds of placed objects, the view
// reaching another monster group, and the mouse on the automap and in the 3D view.
#include "client/data/game_tables.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/foundation/message_log_hooks.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/renderer_callback_exports.hpp"
#include "client/foundation/renderer_maze_exports.hpp"
#include "client/foundation/renderer_window_exports.hpp"
#include "client/foundation/settings.hpp"
#include "client/maze/dungeon_file.hpp"
#include "client/maze/maze_object_index.hpp"
#include "client/maze/maze_state.hpp"
#include "client/presentation/monster_group_services.hpp"
#include "client/presentation/view_bridge.hpp"
#include "client/rules/party_state.hpp"
#include "platform/vbrt/conversions.hpp"

#include "client/foundation/client_hooks.hpp"
#include "platform/vbrt/clock_random.hpp"

#include <cmath>

namespace vx {
namespace {

// The first party member leads. The pointer is null for an empty party and goes stale when the
// party list changes, so callers fetch it anew for each call.
const CharacterRecord* Leader() {
    const auto& party = Party().PartyCharacters;
    return party.empty() ? nullptr : &party.front();
}

// Tries the slot with the same index first, since kind 7 may well sit in slot 7, and searches the
// whole table only when that slot carries another number. Numbers below 1 find nothing.
const ObjectKind* KindByNumber(int number) {
    const auto& kinds = Maze().objectKinds.kinds;
    if (number >= 1 && static_cast<std::size_t>(number) < kinds.size() &&
        kinds[static_cast<std::size_t>(number)].number == number)
        return &kinds[static_cast<std::size_t>(number)];
    for (const ObjectKind& k : kinds)
        if (k.number == number && number >= 1) return &k;
    return nullptr;
}

// The C shapes the renderer calls; each forwards to the client's callback.
void SoundObjectThunk(int value, const vxv::Vec3* position) {
    VXVSoundCallback(value, position);
}
void GroupIdThunk(int group, const vxv::Vec3* position, int flag) {
    VXVGroupCallback(group, position, flag);
}
void AutomapMouseThunk(const vxv::Point3i* cell, int x, int y, int dx, int dy,
                       const vxv::MouseButtonState* left, const vxv::MouseButtonState* right) {
    VXVAutomapMouseCallback(cell, x, y, dx, dy, left, right);
}
void DungeonMouseThunk(const vxv::Vec3* point, int x, int y, int dx, int dy, std::uint32_t picked,
                       const vxv::MouseButtonState* left, const vxv::MouseButtonState* right) {
    VXVDungeonMouseCallback(point, x, y, dx, dy, picked, left, right);
}

void RecentreAutomap() {
    const CharacterRecord* leader = Leader();
    if (!leader) return;
    const vxv::Point3i at{leader->MazeX - 1, leader->MazeLevel - 1, leader->MazeZ - 1};
    Service<RendererWindowExports>().VXVSetAutomapCursor(-1);
    Service<RendererWindowExports>().VXVSetAutomapPos(&at);
}

// Switches the automap between its normal and its maximised place. In the city only a message
// appears, but the map is recentred on the leader in every case.
void ToggleAutomapSize() {
    ViewBridgeServices& services = BridgeServices();
    ViewBridgeState& state = ViewBridge();
    if (services.CityLoaded()) {
        MessageLog().qvcharMessage("You cannot maximize the Automap while you are in the city!", -1);
    } else if (state.Mouse.AutomapMaximized) {
        // The map goes back to its old parent only when the maze is not at full size and a parent
        // was saved; the layout is redone either way.
        if (!services.MazeFullSize() && state.SavedAutomapParent != 0)
            services.RestoreAutomap(state.SavedAutomapParent);
        services.ConfigureUI();
        state.Mouse.AutomapMaximized = false;
    } else {
        // Saved the first time only, so later switches keep returning to the same parent.
        if (state.SavedAutomapParent == 0) state.SavedAutomapParent = services.AutomapParent();
        services.MaximiseAutomap();
        state.Mouse.AutomapMaximized = true;
    }
    RecentreAutomap();
}

// Shows the cell under the mouse in the game's counting from 1: x 4, z 9, level 0 appears as
// "5,10,1" when the level is large enough.
void ShowHoveredCell(const vxv::Point3i& cell) {
    RendererMouseState& m = ViewBridge().Mouse;
    m.AutomapColumn = cell.x + 1;
    m.AutomapLevel = cell.level + 1;
    m.AutomapRow = cell.z + 1;
    const auto& levels = Maze().dungeon.levels;
    // The caller checks the cell against the dungeon's largest sizes, but a single level may be
    // smaller, so its own sizes are looked up here.
    if (m.AutomapLevel >= 1 && static_cast<std::size_t>(m.AutomapLevel) < levels.size()) {
        const DungeonLevel& level = levels[static_cast<std::size_t>(m.AutomapLevel)];
        if (m.AutomapColumn > level.columns)
            m.AutomapColumn = level.columns;
        else if (m.AutomapRow > level.rows)
            m.AutomapRow = level.rows;
    }
    if (m.AutomapColumn < 1)
        m.AutomapColumn = 1;
    else if (m.AutomapRow < 1)
        m.AutomapRow = 1;
    MainWindow().ShowAutomapCoords(std::to_string(m.AutomapColumn) + "," + std::to_string(m.AutomapRow) +
                                   "," + std::to_string(m.AutomapLevel));
}

// Opens the automap menu for a cell in one of two forms, depending on whether an annotation object
// already lies there.
void OpenAnnotationMenu(const vxv::Point3i& cell) {
    const auto column = static_cast<std::int16_t>(cell.x + 1);
    const auto row = static_cast<std::int16_t>(cell.z + 1);
    const auto level = static_cast<std::int16_t>(cell.level + 1);
    std::vector<MazeObject> objects;
    std::vector<std::int32_t> ids;
    const std::int16_t count = GetObjects(level, objects, ids, QVCurrentPosition(column, row, level));
    const std::int16_t annotation = GetObjectKindFromStringID("ANNO");
    // All three must hold: the cell has objects, the annotation kind is known, and one of the
    // objects is of that kind.
    const bool annotated = count > 0 && annotation > 0 && QVCheckForObject(annotation, objects) >= 0;
    // Stored before either form of the menu is activated, so that the menu's commands can find the
    // cell they apply to.
    ViewBridge().AutomapMenuCell = cell;
    if (annotated) {
        MainWindow().ActivateAutomapMenu(false, true);
        return;
    }
    int value = 0, type = 0;
    Service<RendererMazeExports>().VXVGetCellMisc(cell, value, type);
    // The renderer's second misc value is copied back into the cell's WordState, the word it was
    // filled from at the hand-over. Index 0 and indexes past the table are left alone.
    const std::int32_t index = QVCurrentDataPosition(column, row, level);
    auto& cells = Maze().dungeon.cells;
    if (index > 0 && static_cast<std::size_t>(index) < cells.size())
        cells[static_cast<std::size_t>(index)].words[WordState] = static_cast<std::int16_t>(type);
    MainWindow().ActivateAutomapMenu(type == 3, false);
}

// Turns a mouse distance into a view offset of per50 for every 50 pixels, at most 0.25 either way.
// With per50 at 0.15, 40 pixels give 0.12, -40 give -0.12, and 100 would give 0.3 but are cut to
// 0.25.
float Capped(int difference, float per50) {
    const float amount = std::min(static_cast<float>(std::abs(difference)) / 50.0f * per50, 0.25f);
    return difference < 0 ? -amount : amount;
}

} // namespace

bool QVInitializeVXVSound() {
    return RunReported("modVXVModule", "QVInitializeVXVSound", [] {
        // Either setting keeps the callback from being installed, so VXVSoundCallback is then not
        // reached through the renderer.
        if (!Settings().NoFX && !Settings().NoAmbient)
            Service<RendererCallbackExports>().VXVSetSoundObjectCallback(&SoundObjectThunk);
    });
}

void RegisterViewCallbacks() {
    Service<RendererCallbackExports>().VXVSetGroupIDCallback(&GroupIdThunk);
    Service<RendererCallbackExports>().VXVSetAutomapMouseCallback(&AutomapMouseThunk);
    Service<RendererCallbackExports>().VXVSetDungeonMouseCallback(&DungeonMouseThunk);
}

// Plays the ambient sound of a placed object when its turn has come. Returns -1 when a sound was
// started and 0 otherwise, be it for missing data, distance or waiting time.
int VXVSoundCallback(int value, const vxv::Vec3* position) {
    int result = 0;
    RetryOrReport("modVXVModule", "modVXVModule:VXVSoundCallback", [&] {
        // Set again inside the body, so that a repeated run starts from 0.
        result = 0;
        if (!Flags().SoundStarted || !position) return;
        // The value is the kind's Number, as the definition was installed with it.
        const ObjectKind* kind = KindByNumber(value);
        if (!kind || kind->ambientSound < 1) return;
        const CharacterRecord* leader = Leader();
        if (!leader) return;
        // The party's place is brought to the renderer's counting from 0 before the distance is
        // taken; the height is compared by its absolute value.
        const float dx = position->x - static_cast<float>(leader->MazeX - 1);
        const float dy = std::fabs(position->y) - static_cast<float>(leader->MazeLevel - 1);
        const float dz = position->z - static_cast<float>(leader->MazeZ - 1);
        const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
        // The loudness estimate falls below 0.01 at a distance of about 99 cells, and objects
        // farther away stay silent.
        if (1.0f / (1.0f + d) < 0.01f) return;
        const auto& table = Tables().sound.AmbientSoundTable;
        if (static_cast<std::size_t>(kind->ambientSound) >= table.size()) return;
        // Value and coordinates apart, so that two objects never share a record.
        const std::string key = std::to_string(value) + "|" + vb::CStr(position->x) + "|" +
                                vb::CStr(position->y) + "|" + vb::CStr(position->z);
        auto& sounds = ViewBridge().AmbientSounds;
        auto found = sounds.find(key);
        // Each object gets its own record at its first sound check, so that two objects of the
        // same kind keep separate waiting times.
        if (found == sounds.end()) {
            AmbientSoundEntry entry;
            entry.Key = key;
            entry.SoundID = kind->ambientSound;
            found = sounds.emplace(key, entry).first;
        }
        AmbientSoundEntry& entry = found->second;
        const AmbientSoundRecord& a = table[static_cast<std::size_t>(entry.SoundID)];
        ViewBridgeServices& services = BridgeServices();
        const float now = vb::Timer();
        // The timer starts again at midnight. The absolute difference keeps the wait from turning
        // negative: from 86395 to 5 it counts as 86390 seconds, and the sound becomes due instead
        // of staying silent for a day.
        const float waited = std::fabs(now - entry.LastTime);
        bool play = false, looping = false;
        // Mode 0 sounds at random: once the interval has passed (1 second when it is 0), there is
        // an even chance to play. A miss also restarts the wait, so with an interval of 10 the
        // next try comes over 10 seconds later.
        if (a.Mode == 0) {
            if (waited > (a.Interval == 0 ? 1.0f : a.Interval)) {
                if (vb::Rnd() * 100.0f < 50.0f)
                    play = true;
                else
                    entry.LastTime = now;
            }
        } else if (a.Mode == 1) {
            // Mode 1 is regular: without a positive interval the sound is requested as looping
            // whatever the time waited, otherwise it plays once after each interval. Other modes
            // play nothing.
            if (a.Interval <= 0)
                play = looping = true;
            else
                play = waited > a.Interval;
        }
        if (!play) return;
        // Stamped before the sound is played, so a sound with an interval that fails to play also
        // waits its time before the next try.
        entry.LastTime = vb::Timer();
        services.PlayWaveObject(a.Sound, *position, looping);
        entry.SoundNum = 0;
        result = -1;
    });
    return result;
}

// Readies the monsters of a group the view has reached. Returns 0 when connected or when the
// setting turns this off, otherwise -1, also for a group already dealt with.
int VXVGroupCallback(int group, const vxv::Vec3* /*position*/, int flag) {
    int result = 0;
    RunReported("modVXVModule", "VXVGroupCallback", [&] {
        ViewBridgeServices& services = BridgeServices();
        MonsterGroupServices& groups = MonsterGroups();
        if (Flags().Connected || Settings().NoMultiRoomCallback) return;
        RendererMouseState& m = ViewBridge().Mouse;
        result = -1;
        // Repeated calls for the same group end here, so the regeneration check does not run again
        // until another group has come between.
        if (group == m.LastGroupID) return;
        const CharacterRecord* leader = Leader();
        // The leader's own group is not generated here, but it is still remembered as the last
        // one. Without a leader every group counts as another one.
        if (!leader || group != leader->CellGroup) {
            // The order matters: monsters are generated only when the regeneration check returns
            // true, and the message appears only when generating then fails in debug mode.
            if (groups.monCheckGroupRegen(group) && !groups.monGenerateMonsters(group) &&
                services.DebugMode())
                MessageLog().qvcharMessage(
                    "Error generating monsters:VXVGroupCallback (" + std::to_string(group) + ")", -1);
            // Figures are made only when the flag is set and sub-group 0 has none yet. Each of the
            // four sub-groups is then checked by itself, so existing figures are not made twice
            // and empty sub-groups are passed over.
            if (services.SubGroupFirstObject(group, 0) == 0 && flag != 0) {
                for (int s = 0; s <= 3; ++s)
                    if (services.SubGroupFirstObject(group, s) == 0 && groups.SubGroupCount(group, s) > 0)
                        groups.monCreateMonsterObjects(group, s);
            }
        }
        // Comes last, so a group whose preparation raised an error is not marked as done and is
        // tried again at the next call.
        m.LastGroupID = group;
    });
    return result;
}

int VXVAutomapMouseCallback(const vxv::Point3i* cell, int /*x*/, int /*y*/, int dx, int dy,
                            const vxv::MouseButtonState* left, const vxv::MouseButtonState* right) {
    RendererMouseState& m = ViewBridge().Mouse;
    // A call that arrives while another is still being handled, for example while a menu is open,
    // is dropped.
    if (!cell || !left || !right || m.AutomapBusy) return 0;
    const DungeonHeader& header = Maze().dungeon.header;
    // The cell counts from 0, so a coordinate equal to the size is already outside.
    if (cell->x < 0 || cell->x >= header.largestColumns || cell->z < 0 || cell->z >= header.largestRows ||
        cell->level < 0 || cell->level >= header.levelCount)
        return 0;
    m.AutomapBusy = true;
    RetryOrReport("modVXVModule", "modVXVModule:VXVAutomapMouseCallback", [&] {
        // A double click takes precedence over the held buttons; coordinates are shown only while
        // neither button is held.
        if (left->doubleClicked) {
            ToggleAutomapSize();
        } else if (!left->held && !right->held) {
            ShowHoveredCell(*cell);
        } else {
            MainWindow().HideAutomapCoords();
            // A held button without movement does not shift the map. Both buttons can act in the
            // same call.
            if (left->held && (dx != 0 || dy != 0))
                Service<RendererWindowExports>().VXVAdjustAutomapPosPixels(-dx, dy);
            if (right->held) OpenAnnotationMenu(*cell);
        }
    });
    // Reached once the handling has returned; an early return placed between the two assignments
    // would leave the automap deaf to the mouse.
    m.AutomapBusy = false;
    return 0;
}

int VXVDungeonMouseCallback(const vxv::Vec3* /*point*/, int x, int y, int /*dx*/, int /*dy*/,
                            std::uint32_t /*picked*/, const vxv::MouseButtonState* left,
                            const vxv::MouseButtonState* right) {
    if (!left || !right) return 0;
    RetryOrReport("modVXVModule", "VXVDungeonMouseCallback", [&] {
        ViewBridgeServices& services = BridgeServices();
        RendererMouseState& m = ViewBridge().Mouse;
        if (left->doubleClicked) {
            // Double clicks step through the layouts: with both panes shown, the first hides pane
            // 0 and the next pane 1. At full size both panes come back. ConfigureUI then applies
            // the change.
            if (services.MazeFullSize()) {
                services.SetCharPaneVisible(0, true);
                services.SetCharPaneVisible(1, true);
            } else if (services.CharPaneVisible(0)) {
                services.SetCharPaneVisible(0, false);
            } else {
                services.SetCharPaneVisible(1, false);
            }
            services.ConfigureUI();
        }
        if (right->held) {
            m.RightDragActive = true;
            m.DragStartX = x;
            m.DragStartY = y;
        } else if (right->released) {
            // Cleared first, so the block below does not turn the camera again after SetCameraView
            // has been called without an offset.
            m.RightDragActive = false;
            SetCameraView();
        }
        if (m.RightDragActive) {
            const CharacterRecord* leader = Leader();
            CameraViewArgs look;
            look.pitch = Capped(y - m.DragStartY, 0.15f);
            // The heading starts from the leader's facing, or 0 without a leader, and not from the
            // current camera, so offsets do not add up from call to call. 25 pixels to the right
            // add 0.125.
            look.heading =
                (leader ? QVGetVXVDirectionFromQV(leader->Facing) : 0.0f) + Capped(x - m.DragStartX, 0.25f);
            SetCameraView(look);
        }
    });
    return 0;
}

} // namespace vx
