/*
 * Answers the presentation code's questions about windows, game state and maze objects, mostly by
 * passing them to the subsystem that owns the answer, and turns a missing window or an index out
 * of range into 0 or false. The automap calls form a sequence: the parent is read first, then the
 * window is moved into the dungeon form, and later it is handed back to that parent. The
 * ViewBridgeState object and the renderer's installed flag are shared with the data install, which
 * also fills the definition handles that ObjectDefHandle reads.
 */
#include "client/data/world_records_link.hpp"
#include "client/foundation/city_hooks.hpp"
#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/game_state.hpp"
#include "client/foundation/main_loop.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/settings.hpp"
#include "client/maze/maze_object_index.hpp"
#include "client/maze/maze_state.hpp"
#include "client/presentation/sound_effects.hpp"
#include "client/presentation/view_bridge.hpp"
#include "client/rules/rules_services.hpp"
#include "client/systems/game_save.hpp"
#include "client/systems/system_load.hpp"
#include "platform/forms/form.hpp"
#include "platform/forms/visual.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/winapi/windows.hpp"

namespace vx {
namespace {

forms::Visual* AutomapBox() {
    return MainWindow().AutomapBox();
}

} // namespace

void ViewBridgeServices::LoadDungeonForm() {
    if (auto* form = DungeonScreen().Form()) form->Load();
}
HWND ViewBridgeServices::MazeWindowHandle() {
    forms::Visual* box = DungeonScreen().MazeWindow();
    return box ? box->hWnd() : 0;
}
HWND ViewBridgeServices::AutomapWindowHandle() {
    forms::Visual* box = AutomapBox();
    return box ? box->hWnd() : 0;
}
int ViewBridgeServices::SaveGameData() {
    return QVSaveGameData(true);
}
void ViewBridgeServices::SetMousePointer(int pointer) {
    forms::Screen().SetMousePointer(pointer);
}
bool ViewBridgeServices::ConnectionDropped() {
    return Flags().Connected && Flags().ConnectionLost;
}
bool ViewBridgeServices::StoryIndexReached(int entry) {
    // The story index belongs to the records subsystem; until it is there no story mark is
    // reached, so the hand-over goes on without the portal seal.
    try {
        return StoryRecords().qvCheckStoryIndex(entry);
    } catch (const vb::RuntimeError&) {
        return false;
    }
}
std::string ViewBridgeServices::FirstDungeonLoad() {
    return ReadSetting("FirstDungeonLoad");
}
void ViewBridgeServices::SetFirstDungeonLoad(const std::string& value) {
    WriteSetting("FirstDungeonLoad", value);
}
bool ViewBridgeServices::DebugMode() {
    return false;
}
void ViewBridgeServices::PlayWaveObject(int sound, const vxv::Vec3& position, bool looping) {
    ObjectWaveOptions options;
    options.location = SoundVector{position.x, position.y, position.z};
    options.noBroadcast = true;
    options.looping = looping;
    VXSPlayWaveObject(sound, options);
}
// Goes from group and sub-group to an index in groupMonsterObjects, then to the handle at that
// index in monsterObjects. With first[1] = 7 for group 2, the call (2, 1) returns
// monsterObjects[7].handle. 0 means that no object was found.
std::int32_t ViewBridgeServices::SubGroupFirstObject(int group, int subGroup) {
    const MazeState& maze = Maze();
    // The sign is tested before the cast, because a negative int turned into size_t becomes a huge
    // number.
    if (group < 0 || subGroup < 0 || subGroup >= kSubGroups ||
        static_cast<std::size_t>(group) >= maze.groupMonsterObjects.size())
        return 0;
    const std::int32_t first = maze.groupMonsterObjects[static_cast<std::size_t>(group)].first[subGroup];
    // Index 0 counts as no object, so monsterObjects[0] is not handed out here.
    if (first <= 0 || static_cast<std::size_t>(first) >= maze.monsterObjects.size()) return 0;
    return maze.monsterObjects[static_cast<std::size_t>(first)].handle;
}
bool ViewBridgeServices::CityLoaded() {
    // The form object can exist without being loaded, so both are tested.
    forms::Form* city = CityScreen().Form();
    return city && forms::IsFormLoaded(*city);
}
bool ViewBridgeServices::MazeFullSize() {
    return MainWindow().MazeFullSize();
}
void ViewBridgeServices::ConfigureUI() {
    MainWindow().ConfigureUI();
}
bool ViewBridgeServices::CharPaneVisible(int index) {
    forms::Visual* pane = MainWindow().CharPane(index);
    return pane && pane->Visible();
}
void ViewBridgeServices::SetCharPaneVisible(int index, bool visible) {
    if (forms::Visual* pane = MainWindow().CharPane(index)) pane->SetVisible(visible);
}
// To be read before MaximiseAutomap, which replaces the parent without storing it; RestoreAutomap
// needs the handle returned here.
HWND ViewBridgeServices::AutomapParent() {
    forms::Visual* box = AutomapBox();
    return box ? GetParent(box->hWnd()) : 0;
}
void ViewBridgeServices::MaximiseAutomap() {
    forms::Visual* box = AutomapBox();
    forms::Form* dungeon = DungeonScreen().Form();
    if (!box || !dungeon) return;
    // The same window moves: the renderer keeps drawing into the handle it was given.
    SetParent(box->hWnd(), dungeon->hWnd());
    RECT area{};
    // A child window is placed relative to its parent's client area, so 0,0 with the client size
    // covers the form's inside: 800 by 600 stays 800 by 600.
    GetClientRect(dungeon->hWnd(), &area);
    MoveWindow(box->hWnd(), 0, 0, area.right - area.left, area.bottom - area.top, TRUE);
}
// Changes the parent only; position and size are not set here.
void ViewBridgeServices::RestoreAutomap(HWND parent) {
    if (forms::Visual* box = AutomapBox()) SetParent(box->hWnd(), parent);
}

VX_DEFINE_SERVICE(ViewBridgeServices, ViewBridgeServices)

ViewBridgeState& ViewBridge() {
    static ViewBridgeState state;
    return state;
}

void ResetViewBridge() {
    // Overwrites the object in place, so references taken from ViewBridge() stay valid. The
    // installed flag lives in Flags() and is not touched.
    ViewBridge() = ViewBridgeState{};
}
VX_GAME_STATE_PART(Bridge, Presentation, "view bridge", ResetViewBridge)

bool RendererDataInstalled() {
    return Flags().RendererDataLoaded;
}

void SetRendererDataInstalled(bool installed) {
    Flags().RendererDataLoaded = installed;
}

// Looks up by the kind's number, not its place in the kinds table. With 5 entries the numbers 1 to
// 4 are valid, and 0 or 5 gives 0, the same value a failed install leaves.
std::uint32_t ObjectDefHandle(int number) {
    const auto& handles = Maze().objectKinds.defHandles;
    if (number < 1 || static_cast<std::size_t>(number) >= handles.size()) return 0;
    return static_cast<std::uint32_t>(handles[static_cast<std::size_t>(number)]);
}

std::string RemoveSubString(std::string text, const std::string& part) {
    // An empty part would be found at position 0 for ever, so the loop below would not end.
    if (part.empty()) return text;
    // The search restarts at the beginning, so matches that an erasure creates go too: "ab" taken
    // from "aabb" leaves "ab", then nothing.
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part))
        text.erase(at, part.size());
    return text;
}

} // namespace vx
