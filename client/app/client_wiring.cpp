// The services and windows made here live as long as the program: not game state.
#include "client/app/client_wiring.hpp"
#include "client/foundation/renderer_driver_exports.hpp"

#include "client/app/foundation_services.hpp"
#include "client/city/locating_spells.hpp"
#include "client/data/small_record_files.hpp"
#include "client/data/system_identity.hpp"
#include "client/foundation/city_hooks.hpp"
#include "client/foundation/client_hooks.hpp"
#include "client/foundation/clipboard_hooks.hpp"
#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/front_end_hooks.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/graphic_helpers.hpp"
#include "client/foundation/loading_window_hooks.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/foundation/maze_hooks.hpp"
#include "client/foundation/message_log_hooks.hpp"
#include "client/foundation/multiplayer_window_link.hpp"
#include "client/foundation/picture_hooks.hpp"
#include "client/foundation/play_window_hooks.hpp"
#include "client/maze/dungeon_entry.hpp"
#include "client/maze/dungeon_file.hpp"
#include "client/maze/maze_object_index.hpp"
#include "client/maze/maze_rules.hpp"
#include "client/maze/party_in_view.hpp"
#include "client/monsters/companion_base_price.hpp"
#include "client/monsters/game_monster_combat_services.hpp"
#include "client/monsters/group_state_file.hpp"
#include "client/monsters/monster_services.hpp"
#include "client/net/client_link.hpp"
#include "client/net/multiplayer_client.hpp"
#include "client/presentation/cd_music.hpp"
#include "client/presentation/frm_loading.hpp"
#include "client/presentation/languages.hpp"
#include "client/presentation/sound_bridge.hpp"
#include "client/presentation/sound_effects.hpp"
#include "client/presentation/sound_library.hpp"
#include "client/presentation/sound_setup.hpp"
#include "client/presentation/view_adapters.hpp"
#include "client/presentation/view_bridge.hpp"
#include "client/protocol/server_link.hpp"
#include "client/records/bounty_files.hpp"
#include "client/records/bounty_generator.hpp"
#include "client/records/records_file_checks.hpp"
#include "client/records/records_service.hpp"
#include "client/records/story_news.hpp"
#include "client/rules/combat_orders.hpp"
#include "client/rules/game_rule_hooks.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/inventory.hpp"
#include "client/rules/party_leader.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rules_services.hpp"
#include "client/screens/city/city_place_screens.hpp"
#include "client/screens/city/city_shop_windows.hpp"
#include "client/screens/city/frm_city_main.hpp"
#include "client/screens/city/frm_city_store.hpp"
#include "client/screens/creation/character_roster_windows.hpp"
#include "client/screens/dialogs/character_windows.hpp"
#include "client/screens/dialogs/choice_dialogs.hpp"
#include "client/screens/dialogs/frm_interact.hpp"
#include "client/screens/dialogs/frm_item_interact.hpp"
#include "client/screens/dialogs/frm_message_box.hpp"
#include "client/screens/dungeon/dungeon_mouse.hpp"
#include "client/screens/dungeon/dungeon_play_window.hpp"
#include "client/screens/dungeon/frm_dungeon_main.hpp"
#include "client/screens/dungeon/key_commands.hpp"
#include "client/screens/front/frm_multi_player.hpp"
#include "client/screens/front/front_end_screens.hpp"
#include "client/screens/front/lifecycle_file_actions.hpp"
#include "client/screens/guild/guild_hall_window.hpp"
#include "client/screens/main/frm_main.hpp"
#include "client/screens/main/frm_messages_float.hpp"
#include "client/screens/main/main_client_windows.hpp"
#include "client/screens/main/main_window_panes.hpp"
#include "client/screens/main/main_window_seams.hpp"
#include "client/screens/main/message_log.hpp"
#include "client/screens/main/party_screens.hpp"
#include "client/spells/spell_effect_handlers.hpp"
#include "client/spells/spell_rule_hooks.hpp"
#include "client/startup/renderer_library.hpp"
#include "client/systems/lifecycle_state.hpp"
#include "client/systems/system_install.hpp"
#include "client/systems/system_load.hpp"
#include "platform/forms/form.hpp"
#include "platform/vbrt/vb_error.hpp"

#include <algorithm>
#include <iterator>
#include <optional>

namespace vx {
namespace {
// The renderer's camera as the sound library reads it: six floats (place, then pitch, yaw
// and roll). Each library is called through its own function type.
vxv::Location* (*&RendererCamera())(vxv::Location*) {
    static vxv::Location* (*camera)(vxv::Location*) = nullptr;
    return camera;
}
float* CameraForSound(float* out) {
    vxv::Location place;
    if (RendererCamera()) RendererCamera()(&place);
    const float values[6] = {place.x, place.y, place.z, place.pitch, place.yaw, place.roll};
    std::copy(std::begin(values), std::end(values), out);
    return out;
}

// What the system load reads into the subsystems that keep their own state.
class GameSystemLoadHooks : public SystemLoadHooks {
  public:
    int LoadLanguages() override { return vx::LoadLanguages(); }
    int QVReadMonGroupFile() override { return vx::QVReadMonGroupFile(); }
    int QVWriteMonGroupFile() override { return vx::QVWriteMonGroupFile(); }
    int qvReadBountyFile() override { return vx::qvReadBountyFile(); }
    int qvWriteStoryIndex(std::int16_t index, bool current) override {
        return vx::qvWriteStoryIndex(index, current);
    }
    std::string RecordsFileProblem(const std::string& name) override { return vx::RecordsFileProblem(name); }
};

// The world's records: the text markup, the guild log, the news and the bounty records; and
// the hall of records, the library and the story index.
RecordsService& WorldRecordsService() {
    static RecordsService records;
    return records;
}
} // namespace

void WireClient() {
    // Foundation: program role, error reports, modal waits, the picture helpers and the
    // desktop's clipboard.
    InstallClientFoundation();
    static GraphicPictureHooks pictures;
    InstallService<PictureHooks>(&pictures);
    static DesktopClipboard clipboard;
    InstallService<ClipboardHooks>(&clipboard);
    // Game systems: the file actions of the system windows (the sketch manager among them) and
    // what a load reads into the subsystems that keep their own state; the system list's
    // installer of packed systems.
    static screens::LifecycleFileActions fileActions;
    InstallService<screens::SystemFileActions>(&fileActions);
    // The main menu's character windows: the creation wizard and the character list (which
    // replaces the menu's "not available" list).
    static screens::CharacterRosterWindows roster;
    InstallService<screens::CharacterRoster>(&roster);
    static GameSystemLoadHooks load;
    InstallService<SystemLoadHooks>(&load);
    static PackedSystemInstaller installer;
    InstallService<SystemInstaller>(&installer);
    // New installation identifiers are random.
    static RandomIdentifiers identifiers;
    InstallService<IdentifierSource>(&identifiers);
    // The game's own boxes and the one choice dialog (the front end's); both live for the
    // whole run (never destroyed after the toolkit): the boxes keep the notices they showed,
    // windows that must not be destroyed at the program's exit, after the platform's tables.
    static auto* boxes = new DialogMessageBoxes([] { return std::make_unique<screens::FrmMessageBox>(); });
    InstallService<MessageBoxes>(boxes);
    static auto* interact = new screens::FrmInteract();
    InstallService<InteractDialog>(interact);
    // The choice prompt reads the party's first member from the rules.
    static RulesPartyLeader leader;
    InstallService<PartyLeader>(&leader);
    // Renderer and sound bridge: the renderer library's exports with the bridge's and
    // the sound code's answers, the monster view and the loading window.
    RendererLibraryExports& library = RendererLibrary();
    InstallService<RendererViewExports>(&library.view);
    InstallService<RendererResourceExports>(&library.resources);
    InstallService<RendererMazeExports>(&library.maze);
    InstallService<RendererObjectExports>(&library.objects);
    InstallService<RendererEffectExports>(&library.effects);
    InstallService<RendererWindowExports>(&library.windows);
    InstallService<RendererCallbackExports>(&library.callbacks);
    InstallService<RendererDriverExports>(&library.drivers);
    static ViewRendererBridge rendererBridge;
    InstallService<RendererBridge>(&rendererBridge);
    static GameSoundServices sounds;
    InstallService<SoundServices>(&sounds);
    static BridgeMonsterView monsterView;
    InstallService<MonsterView>(&monsterView);
    // libVexmorSound, bound by name at its first call.
    static BoundSoundLibrary soundLibrary;
    InstallService<SoundLibrary>(&soundLibrary);
    // The sound library reads the listener's place from the renderer's camera; without
    // either library the listener simply stays where it is.
    try {
        if (void* camera = RendererCameraExport()) {
            RendererCamera() = reinterpret_cast<vxv::Location* (*)(vxv::Location*)>(camera);
            Sound().VXSSetCameraReader(&CameraForSound);
        }
    } catch (const vb::RuntimeError&) {
        // No renderer library: the sounds are placed without the camera.
    }
    static LoadingWindowBridge loading;
    InstallService<LoadingWindowHooks>(&loading);
    // Monster groups, monster combat, companions and chests: speech, group sounds,
    // generation, the combat services and the bridge's group calls.
    static GameSpeechLanguages languages;
    InstallService<SpeechLanguages>(&languages);
    static GroupSoundServices groupSounds;
    InstallService<MonsterGroupServices>(&groupSounds);
    static GroupGenerationServices generation;
    InstallService<GroupGenerationHooks>(&generation);
    static GameMonsterCombatServices monsterCombat;
    InstallService<MonsterCombatServices>(&monsterCombat);
    // The rules reach the monster groups, monster combat, chests and companions by one
    // environment.
    static MonsterRulesEnvironment environment;
    InstallService<RulesEnvironment>(&environment);
    // Characters, items, spells and the maze rules, and the way from the city into the maze.
    InstallPartyRules();
    static MazeDungeonEntry dungeonEntry;
    InstallService<DungeonEntry>(&dungeonEntry);
    // The front end: welcome screen, main menu, help lessons and the dialogs of play; its
    // windows live for the whole run.
    static auto* frontEnd = new screens::FrontEndScreens();
    InstallService<FrontEndHooks>(frontEnd);
    // The main window (frmMain, the one top-level window: it lives for the whole run) and
    // the message log shown in its messages pane.
    screens::GameMessageLog& messageLog = screens::GameLog();
    static auto* main = new screens::FrmMain(&messageLog);
    static screens::FrmMainHooks mainWindow(*main);
    InstallService<MainWindowHooks>(&mainWindow);
    // The multiplayer client's connection, its socket and echo and their events, owned by the
    // client; its transport: the one sender (replaces ServerLink's "not available") and the
    // users link's connection answers (replace UsersLink's "never connected"; its
    // UpdatePlayerList fills the main window's user list, replacing "not filled").
    static ClientConnection clientConnection;
    static NetServerLink serverLink;
    InstallService<ServerLink>(&serverLink);
    static NetUsersLink usersLink;
    InstallService<UsersLink>(&usersLink);
    InstallService<MessageLogHooks>(&messageLog);
    static auto* floatingMessages = new screens::FrmMessagesFloat(messageLog, *main);
    // The windows start-up opens and closes around play: the character windows and the
    // floating message window.
    static screens::PlayWindowScreens playWindows(*floatingMessages);
    InstallService<PlayWindowHooks>(&playWindows);
    static screens::PlayKeys mainSeams(*main, floatingMessages);
    InstallService<screens::MainWindowSeams>(&mainSeams);
    // The dungeon screen (a child of the main window, also living for the whole run): the
    // view's window, its text areas, timers, breath gauge and chest panel.
    static auto* dungeon = new screens::FrmDungeonMain(main);
    static screens::FrmDungeonMainHooks dungeonScreen(*dungeon);
    InstallService<DungeonHooks>(&dungeonScreen);
    // The view's mouse zones and the dungeon window's portrait pictures (no handlers before).
    static screens::DungeonMouse dungeonMouse(*dungeon, *main);
    // The city hub, a child of the main window loaded by each entry into the city, and the
    // place screens it opens.
    static auto* city = new screens::FrmCityMain();
    static screens::FrmCityMainHooks cityScreen(*city);
    InstallService<CityHooks>(&cityScreen);
    static screens::CityPlaceScreens places;
    InstallService<screens::CityPlaces>(&places);
    // The windows that show the party, one per family: the main window's panes and the log,
    // the dungeon screen's dead screen, the city hub and its shops, the guild hall, the choice
    // dialogs; and the seer's searches that the locating spells run.
    static screens::MainWindowScreens partyPanes(*main, messageLog);
    InstallService<PartyPanes>(&partyPanes);
    static screens::DungeonPlayWindow dungeonPlay(*main, *dungeon);
    InstallService<DungeonPlayScreen>(&dungeonPlay);
    static screens::CityShopWindows cityShops(city);
    InstallService<CityShopScreens>(&cityShops);
    static screens::GuildHallWindow guildHall;
    InstallService<GuildHallScreen>(&guildHall);
    static auto* itemInteract = new screens::FrmItemInteract();
    static screens::PlayChoiceDialogs choiceDialogs(*interact, *itemInteract);
    InstallService<ChoiceDialogs>(&choiceDialogs);
    static CityLocating seerLocating;
    InstallService<SeerLocating>(&seerLocating);
    // The world's records: the hall of records, the library, the text markup, the guild log,
    // the news and the bounty records.
    InstallService<WorldRecordsLink>(&WorldRecordsService());
    InstallService<StoryRecordServices>(&WorldRecordsService());
    // The random bounties price monster kinds as the companion store does.
    static CompanionBountyPricing bountyPricing;
    InstallService<BountyPricing>(&bountyPricing);
    // The multiplayer client (replaces MultiplayerHooks' client that never connected): the
    // queue pass, the dispatch of the server's messages, the connection's refresh and end; the
    // main window shows its connection labels and ends play for it (replaces ClientWindows'
    // windows that show nothing).
    static screens::MainClientWindows clientWindows(*main);
    InstallService<ClientWindows>(&clientWindows);
    static MultiplayerClient multiplayer;
    InstallService<MultiplayerHooks>(&multiplayer);
    // The multiplayer window, living for the whole run (replaces MultiplayerWindowLink's window
    // that is never loaded, whose null made the main menu's "Multiplayer" say "not
    // available"). Its chat line goes to the main window's
    // parser. Pings go out on the connection's echo control.
    static auto* multiplayerWindow =
        new screens::FrmMultiPlayer([](const std::string& text) { main->modParseMessage(text); });
    InstallService<MultiplayerWindowLink>(multiplayerWindow);
}

// The game rules' hooks and the maze data they read.
void InstallPartyRules() {
    static GameRuleHooks rules;
    InstallService<RuleHooks>(&rules);
    static SpellRuleHooks spells;
    InstallService<SpellRuleServices>(&spells);
    static GameSpellEffects spellEffects;
    InstallService<SpellEffectHandlers>(&spellEffects);
    static MazeDataRules mazeRules;
    InstallService<MazeHooks>(&mazeRules);
    static MazeGameUsers gameUsers;
    InstallService<GameUsersBuilder>(&gameUsers);
}

} // namespace vx
