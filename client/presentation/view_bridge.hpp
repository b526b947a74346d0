// The client's side of the dungeon view: starting and stopping the renderer on the client's
// two windows, installing the game system's view data, handing the maze over, answering the
// renderer's callbacks, placing the camera and starting particle effects. The renderer is
// reached only through the slots of its exports (Service<RendererMazeExports>() and the
// others of client/foundation/renderer_*_exports.hpp: the bound library's; tests install
// recorders); the monster groups through MonsterGroupServices and the main window's automap
// pane through MainWindowHooks.
#pragma once

#include "client/data/base_records.hpp"
#include "client/foundation/renderer_resource_exports.hpp"
#include "client/maze/dungeon_records.hpp"
#include "client/maze/maze_object_records.hpp"
#include "platform/winapi/win_types.hpp"
#include "view/engine/view_types.hpp"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vx {

// What the bridge reaches of the client's windows, files and settings, answered here from
// what the client has; a window that is not there shows nothing and answers "not available"
// (false, 0), never a fake success. Tests put recorders in the slot.
class ViewBridgeServices {
  public:
    virtual ~ViewBridgeServices() = default;
    // Loads frmDungeonMain; the view box and the automap box (0 when absent).
    virtual void LoadDungeonForm();
    virtual HWND MazeWindowHandle();
    virtual HWND AutomapWindowHandle();
    // QVSaveGameData(True): 0 when every step succeeded.
    virtual int SaveGameData();
    virtual void SetMousePointer(int pointer);
    // The connection dropped while still marked connected.
    virtual bool ConnectionDropped();
    // qvCheckStoryIndex(entry); false while the story index is not available.
    virtual bool StoryIndexReached(int entry);
    // The registry value FirstDungeonLoad of the client's key.
    virtual std::string FirstDungeonLoad();
    virtual void SetFirstDungeonLoad(const std::string& value);
    virtual bool DebugMode();
    // VXSPlayWaveObject at a position, never sent to the server.
    virtual void PlayWaveObject(int sound, const vxv::Vec3& position, bool looping);

    // The sub-group's first monster object (0 none).
    virtual std::int32_t SubGroupFirstObject(int group, int subGroup);

    // -- the main window and the dungeon screen (automap and view mouse) --
    virtual bool CityLoaded();
    virtual bool MazeFullSize();
    virtual void ConfigureUI();
    virtual bool CharPaneVisible(int index);
    virtual void SetCharPaneVisible(int index, bool visible);
    // Re-parents the automap box into the dungeon window at its full size (true) or back
    // under `parent`; the box (and so the window handle the renderer keeps) stays the same.
    virtual HWND AutomapParent();
    virtual void MaximiseAutomap();
    virtual void RestoreAutomap(HWND parent);
};

VX_DECLARE_SERVICE(ViewBridgeServices);

inline ViewBridgeServices& BridgeServices() {
    return Service<ViewBridgeServices>();
}

// A record of AmbientSounds: one sounding object's spacing.
struct AmbientSoundEntry {
    int SoundID = 0;
    int SoundType = 0;
    float LastTime = 0;
    std::string Key;
    int SoundNum = 0;
};

struct RendererMouseState {
    int LastGroupID = 0;
    int AutomapColumn = 0, AutomapLevel = 0, AutomapRow = 0;
    bool AutomapBusy = false;
    bool AutomapMaximized = false;
    bool RightDragActive = false;
    int DragStartX = 0, DragStartY = 0;
};

// The bridge's state. RendererStarted and RendererDataInstalled are Flags().RendererStarted and
// Flags().RendererDataLoaded, which the rest of the client reads; the definition handles live
// beside the tables they belong to (Maze().objectKinds.defHandles by kind Number,
// Tables().ParticleHandleTable by particle definition).
// One text area of the dungeon screen: the renderer's handle of it (0 in a new one). The
// area is released by whoever keeps it, never by this record.
struct DungeonText {
    std::uint32_t Handle = 0;
    // The lines printed since the area was last cleared, the last kShownTextLines of them: what
    // the view shows there, for reading back (the renderer keeps only its pixels).
    std::vector<std::string> Shown;
};
inline constexpr std::size_t kShownTextLines = 32;

struct ViewBridgeState {
    bool DungeonInitialized = false;
    bool DungeonRegistered = false;
    bool DungeonRegistering = false;
    // The dungeon screen's text areas keyed "X" + window kind (+ sub-group); emptied whenever
    // the view stops, since its areas go with it.
    std::map<std::string, DungeonText> DungeonTextAreas;
    std::vector<std::string> GraphicsDriverList{std::string()};
    vxv::Point3i MazeSize;
    vxv::Location CameraView;
    std::map<std::string, AmbientSoundEntry> AmbientSounds;
    RendererMouseState Mouse;
    HWND SavedAutomapParent = 0;
    vxv::Point3i AutomapMenuCell;
};

ViewBridgeState& ViewBridge();
void ResetViewBridge();

// Plain accessors of the view data for other subsystems.
bool RendererDataInstalled();
void SetRendererDataInstalled(bool installed);
// The object definition handle of the kind numbered `number`; 0 when none is installed.
std::uint32_t ObjectDefHandle(int number);

// ---- start-up and shut-down ----
bool InitializeVXVEngine(HWND viewWindow, HWND automapWindow);
bool QVInitializeDungeon();
bool QVDeInitializeDungeon(bool skipSave = false);
bool DeInitializeViewport();
bool VXVGetGraphicsDrivers();
// `text` with every occurrence of `part` removed (an empty part changes nothing).
std::string RemoveSubString(std::string text, const std::string& part);

// ---- the game system's view data ----
bool InitializeVXVData();
bool InstallTextures();
bool VXVinitializeParticles();
int GetParticleDefIndex(const std::string& id);
// The four-byte values and blocks handed over for a particle definition of each kind; empty
// values for a kind that is not installed.
ParticleDefArgs ParticleInstallArgs(const ParticleDefRecord& record, std::array<float, 24>& blocks);

// ---- the maze ----
bool RegisterVXVData();
bool UpdateCellGroup(const vxv::Point3i& cell, int state);
bool UpdateAutomapCell(const vxv::Point3i& cell, const DungeonCell& record);

// ---- callbacks ----
bool QVInitializeVXVSound();
// Registers the group, automap mouse and dungeon mouse callbacks, in this order.
void RegisterViewCallbacks();
int VXVSoundCallback(int value, const vxv::Vec3* position);
int VXVGroupCallback(int group, const vxv::Vec3* position, int flag);
int VXVAutomapMouseCallback(const vxv::Point3i* cell, int x, int y, int dx, int dy,
                            const vxv::MouseButtonState* left, const vxv::MouseButtonState* right);
int VXVDungeonMouseCallback(const vxv::Vec3* point, int x, int y, int dx, int dy, std::uint32_t picked,
                            const vxv::MouseButtonState* left, const vxv::MouseButtonState* right);

// ---- camera and particle effects ----
struct CameraViewArgs {
    std::optional<float> x, y, z, pitch, sixth, heading;
};
bool SetCameraView(const CameraViewArgs& args = {});
bool VXVLookAtObject(std::uint32_t object, std::optional<float> heading = std::nullopt);
bool VXVLookAtMonster(int group, int subGroup);

struct MasterParticleArgs {
    int index = 0;
    const vxv::Vec3* position = nullptr;
    const vxv::Vec3* otherPosition = nullptr;
    const vxv::Vec3* direction = nullptr;
    std::int32_t sourceObject = 0;
    std::int32_t targetObject = 0;
    bool skipSelfAimed = false;
    std::optional<int> size;
    std::optional<float> secondValue;
    // Identity of source and target for the other clients (message only).
    std::string sourceKind, sourceKey, sourceNumber, targetKind, targetKey, targetNumber;
    bool noBroadcast = false;
    float bloodScale = 1.0f;
};
bool VXVActivateMasterParticle(const MasterParticleArgs& args);
bool VXVActivateDungeonParticle(const vxv::Vec3& position, const MazeObject& object);
bool VXVActivateParticlesInCell(const std::vector<MazeObject>& objects, int column, int row, int level,
                                bool restart = false);
// The blood scale factor: 1 below 2, then 4, 6 and 10 from 2, 4 and 6.
float BloodScaleFactor(float scale);

} // namespace vx
