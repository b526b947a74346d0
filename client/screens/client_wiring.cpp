#include "client/screens/client_wiring.hpp"

#include "client/foundation/client_hooks.hpp"
#include "client/foundation/foundation_services.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/graphic_helpers.hpp"
#include "client/maze/maze_rules.hpp"
#include "client/monsters/group_state_file.hpp"
#include "client/monsters/monster_services.hpp"
#include "client/presentation/cd_music.hpp"
#include "client/presentation/frm_loading.hpp"
#include "client/presentation/languages.hpp"
#include "client/presentation/sound_bridge.hpp"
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
