#include "client/screens/client_wiring.hpp"

#include "client/foundation/client_hooks.hpp"
#include "client/foundation/foundation_services.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/graphic_helpers.hpp"
#include "client/maze/dungeon_file.hpp"
#include "client/maze/maze_object_index.hpp"
#include "client/maze/maze_rules.hpp"
#include "client/monsters/group_state_file.hpp"
#include "client/monsters/monster_services.hpp"
#include "client/presentation/cd_music.hpp"
#include "client/presentation/frm_loading.hpp"
#include "client/presentation/languages.hpp"
#include "client/presentation/sound_bridge.hpp"
#include "client/presentation/sound_effects.hpp"
#include "client/presentation/sound_library.hpp"
#include "client/presentation/sound_setup.hpp"
#include "client/presentation/view_adapters.hpp"
#include "client/presentation/view_bridge.hpp"
#include "client/rules/combat_orders.hpp"
#include "client/rules/game_rule_hooks.hpp"
#include "client/screens/frm_interact.hpp"
#include "client/screens/frm_message_box.hpp"
#include "client/screens/lifecycle_file_actions.hpp"
#include "client/spells/spell_rule_hooks.hpp"
#include "client/startup/renderer_library.hpp"
#include "client/systems/lifecycle_state.hpp"
#include "client/systems/system_load.hpp"
#include "platform/forms/clipboard.hpp"
#include "platform/forms/form.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {
class DesktopClipboard : public ClipboardHooks {
  public:
    bool SetText(const std::string& text) override { return forms::Clipboard::SetText(text); }
};

// The renderer library's exports, and the sound code behind the sound calls.
class ClientRendererHooks : public RendererLibraryHooks {
  public:
    void VXSListenerFromVXV(float scale) override { sound_.VXSListenerFromVXV(scale); }
    void VXSListener(float scale, const std::array<float, 3>& ahead,
                     const std::array<float, 3>& position) override {
        sound_.VXSListener(scale, ahead, position);
    }
    void VXSPlayWave(int index, bool stop = false) override { sound_.VXSPlayWave(index, stop); }
    void qvInitializeFX() override { vx::qvInitializeFX(MainWindowHandle()); }
    void qvDeInitializeFX() override { vx::qvDeInitializeFX(); }
    void VXSSetSoundDir(const std::string& path) override { Sound().VXSSetSoundDir(path); }
    void VXSSetWorldScale(float scale) override { Sound().VXSSetWorldScale(scale); }
    void VXSInitializeSoundEngine() override { vx::VXSInitializeSoundEngine(MainWindowHandle()); }
    void modReadMusicFile() override { vx::modReadMusicFile(); }
    void modPlayCDTrack(int track) override { vx::modPlayCDTrack(track); }
    // The sound tick: the general sounds of a nearby group's monsters.
    void qvPlayMonsterGeneralSounds(int group) override { vx::qvPlayMonsterGeneralSounds(group); }
    void VXSCdSetVolume(int volume) override { Sound().VXSCdSetVolume(volume); }
    bool VXSCdIsPlaying() override { return Sound().VXSCdIsPlaying() != 0; }
    void VXSCdStop() override { Sound().VXSCdStop(); }
    // The renderer bridge: the view starts once the dungeon screen gives it a window.
    bool HasRendererBridge() override { return DungeonScreen().MazeWindow() != nullptr; }
    bool InitializeVXVEngine(forms::Visual* view, forms::Visual* automap) override {
        return vx::InitializeVXVEngine(view ? view->hWnd() : 0, automap ? automap->hWnd() : 0);
    }
    void DeInitializeViewport() override { vx::DeInitializeViewport(); }
    bool InitializeVXVData() override { return vx::InitializeVXVData(); }
    // What the maze rules ask of the renderer bridge.
    bool DungeonRegistered() override { return ViewBridge().DungeonRegistered; }
    void VXSPlayWaveObject(int sound, int variant) override {
        ObjectWaveOptions options;
        options.variant = variant < 0 ? 0 : variant;
        vx::VXSPlayWaveObject(sound, options);
    }
    void VXSPlayWaveAt(int sound, const std::array<float, 3>& position) override {
        ObjectWaveOptions options;
        options.location = position;
        vx::VXSPlayWaveObject(sound, options);
    }
    void qvQueueWave(int sound) override { vx::qvQueueWave(sound); }
    void UpdateAutomapCell(const std::array<std::int32_t, 3>& cell,
                           const std::array<std::int16_t, 8>& words) override {
        DungeonCell record;
        record.words = words;
        vx::UpdateAutomapCell(vxv::Point3i{cell[0], cell[1], cell[2]}, record);
    }
    void UpdateCellGroup(const std::array<std::int32_t, 3>& cell, int state) override {
        vx::UpdateCellGroup(vxv::Point3i{cell[0], cell[1], cell[2]}, state);
    }
    void VXVTeleportPlayer(float x, float y, float z, float direction) override {
        vx::VXVTeleportPlayer(x, y, z, direction);
    }
    void SetCameraView() override { vx::SetCameraView(); }
    void VXVActivateParticlesInCell(int column, int row, int level) override {
        std::vector<MazeObject> objects;
        std::vector<std::int32_t> ids;
        const auto l = static_cast<std::int16_t>(level);
        GetObjects(l, objects, ids,
                   QVCurrentPosition(static_cast<std::int16_t>(column), static_cast<std::int16_t>(row), l));
        vx::VXVActivateParticlesInCell(objects, column, row, level);
    }
    int GetParticleDefIndex(const std::string& id) override { return vx::GetParticleDefIndex(id); }
    void VXVActivateDungeonParticle(const std::array<float, 3>& position, int particle,
                                    float duration) override {
        MazeObject object;
        object.kind = static_cast<std::int16_t>(-(particle + 1));
        object.scale = duration;
        vx::VXVActivateDungeonParticle(vxv::Vec3{position[0], position[1], position[2]}, object);
    }

  private:
    static std::uint32_t MainWindowHandle() {
        auto* main = MainWindow().MainForm();
        return main != nullptr ? static_cast<std::uint32_t>(main->hWnd()) : 0u;
    }
    SoundRendererHooks sound_;
};

// The front end's one rule call; the menus and character windows stay the screens' own.
class ClientFrontEnd : public FrontEndHooks {
  public:
    void LoadFight(int cellGroup, int member) override { qvmulLoadFight(cellGroup, member); }
};

// What the system load reads into the subsystems that keep their own state.
class GameSystemLoadHooks : public SystemLoadHooks {
  public:
    int LoadLanguages() override { return vx::LoadLanguages(); }
    int QVReadMonGroupFile() override { return vx::QVReadMonGroupFile(); }
    int QVWriteMonGroupFile() override { return vx::QVWriteMonGroupFile(); }
};

} // namespace

void WireClient() {
    InstallClientFoundation();
    InstallPictureHooks();
    screens::SetFileActions(std::make_unique<screens::LifecycleFileActions>());
    SetMessageBoxFactory([] { return std::make_unique<screens::FrmMessageBox>(); });
    // The one choice dialog lives for the whole run (never destroyed after the toolkit).
    static auto* interact = new screens::FrmInteract();
    SetInteractDialog(interact);
    static DesktopClipboard clipboard;
    Subsystems().clipboard = &clipboard;
    // The renderer library's exports with the sound calls and the renderer bridge.
    static ClientRendererHooks renderer;
    Subsystems().renderer = &renderer;
    // The renderer bridge's views for the maze and monster code, and the loading window.
    InstallViewAdapters();
    // The sound library reads the listener's place from the renderer's camera; without
    // either library the listener simply stays where it is.
    try {
        if (void* camera = RendererExport("VXVGetCameraPos"))
            SetSoundCameraReader(reinterpret_cast<float* (*)(float*)>(camera));
    } catch (const vb::RuntimeError&) {
    }
    static LoadingWindowBridge loading;
    Subsystems().loading = &loading;
    static LoadingMazeServices mazeLoading;
    SetMazeServices(&mazeLoading);
    InstallMonsterServices();
    InstallPartyRules();
    static ClientFrontEnd frontEnd;
    Subsystems().frontEnd = &frontEnd;
    static GameSystemLoadHooks load;
    SetLoadHooks(&load);
    // The main window: a plain frame until the main window's own screen is built.
    static auto* main = new forms::MdiForm("frmMain");
    main->SetCaption("VEXMOR");
    main->SetWidth(800 * 15);
    main->SetHeight(600 * 15);
}

// The game rules' hooks and the maze data they read.
void InstallPartyRules() {
    InstallGameRuleHooks();
    InstallSpellRules();
    InstallMazeDataRules();
}

} // namespace vx
