// The client's wiring: after WireClient every service a built subsystem owns is that
// subsystem's own, and what belongs to a part not built yet keeps its slot's default, which
// answers "not available" or shows nothing instead of a success.
#include "client/app/client_wiring.hpp"
#include "client/data/data_paths.hpp"
#include "client/data/game_tables.hpp"
#include "client/data/small_record_files.hpp"
#include "client/data/system_identity.hpp"
#include "client/data/system_list.hpp"
#include "client/data/world_records_link.hpp"
#include "client/foundation/city_hooks.hpp"
#include "client/foundation/client_hooks.hpp"
#include "client/foundation/clipboard_hooks.hpp"
#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/form_layout.hpp"
#include "client/foundation/front_end_hooks.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/graphic_helpers.hpp"
#include "client/foundation/loading_window_hooks.hpp"
#include "client/foundation/main_loop.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/foundation/maze_hooks.hpp"
#include "client/foundation/message_list.hpp"
#include "client/foundation/message_log_hooks.hpp"
#include "client/foundation/multiplayer_window_link.hpp"
#include "client/foundation/picture_hooks.hpp"
#include "client/foundation/play_window_hooks.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/renderer_bridge.hpp"
#include "client/foundation/renderer_driver_exports.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/maze/dungeon_entry.hpp"
#include "client/maze/maze_rules.hpp"
#include "client/maze/maze_view.hpp"
#include "client/monsters/group_generation.hpp"
#include "client/monsters/monster_combat_services.hpp"
#include "client/monsters/monster_services.hpp"
#include "client/monsters/talk_texts.hpp"
#include "client/presentation/frm_loading.hpp"
#include "client/presentation/monster_group_services.hpp"
#include "client/presentation/monster_view.hpp"
#include "client/presentation/sound_bridge.hpp"
#include "client/presentation/sound_library.hpp"
#include "client/presentation/view_adapters.hpp"
#include "client/presentation/view_bridge.hpp"
#include "client/protocol/server_link.hpp"
#include "client/records/guild_log.hpp"
#include "client/records/records_service.hpp"
#include "client/records/story_news.hpp"
#include "client/rules/game_time.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/party_leader.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_environment.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/rules_tables.hpp"
#include "client/rules/users_link.hpp"
#include "client/screens/city/city_place_screens.hpp"
#include "client/screens/city/frm_city_bank.hpp"
#include "client/screens/city/frm_city_companion.hpp"
#include "client/screens/city/frm_city_store.hpp"
#include "client/screens/dialogs/choice_dialogs.hpp"
#include "client/screens/dialogs/frm_interact.hpp"
#include "client/screens/front/front_end_screens.hpp"
#include "client/screens/front/lifecycle_file_actions.hpp"
#include "client/screens/main/frm_main.hpp"
#include "client/screens/main/main_window_panes.hpp"
#include "client/screens/main/main_window_seams.hpp"
#include "client/screens/main/message_log.hpp"
#include "client/screens/main/party_screens.hpp"
#include "client/screens/main/popup_commands.hpp"
#include "client/spells/spell_dispatcher.hpp"
#include "client/spells/spell_effect_handlers.hpp"
#include "client/spells/spell_rule_hooks.hpp"
#include "client/startup/renderer_library.hpp"
#include "client/systems/lifecycle_state.hpp"
#include "client/systems/system_install.hpp"
#include "platform//vbrt/folders.hpp"
#include "platform/forms/form.hpp"
#include "platform/vbrt/vb_error.hpp"
#include "platform/winapi/path_lookup.hpp"
#include "tests/client/foundation/foundation_fixture.hpp"
#include "tests/client/screens/main/game_log_lines.hpp"
#include "tests/support/service_fakes.hpp"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>

namespace vxtest {
namespace {

// The service slots outlive a single test, so what WireClient installs would leak into the next
// one. The base teardown runs first, while the test's services are still installed, and only then
// do the slots go back to their defaults.
class ClientWiring : public FoundationTest {
  protected:
    void TearDown() override {
        FoundationTest::TearDown();
        vx::ResetServiceSlots();
    }
};

// Every slot of the client with the one class the wiring installs in it.
struct SlotImplementation {
    const char* slot;
    // The demangled class name with its namespaces, compared as text. An empty text means the
    // wiring must leave the slot at its default.
    const char* implementation;
};
// Names are text because a class in an anonymous namespace, such as the one for SystemLoadHooks,
// can't be named from here. A new slot needs a row in this table, or
// EverySlotHoldsItsOneImplementation fails; a slot meant to keep its default gets a row with an
// empty text.
const std::vector<SlotImplementation> kSlotImplementations = {
    {"BountyPricing", "vx::CompanionBountyPricing"},
    {"ChoiceDialogs", "vx::screens::PlayChoiceDialogs"},
    {"CityHooks", "vx::screens::FrmCityMainHooks"},
    {"CityShopScreens", "vx::screens::CityShopWindows"},
    {"ClientWindows", "vx::screens::MainClientWindows"},
    {"ClipboardHooks", "vx::DesktopClipboard"},
    // The server's: the client keeps no combat queues and shows the battle end itself.
    {"CombatMembership", ""},
    {"ConnectedUsersView", ""},
    {"DungeonEntry", "vx::MazeDungeonEntry"},
    {"DungeonHooks", "vx::screens::FrmDungeonMainHooks"},
    {"DungeonPlayScreen", "vx::screens::DungeonPlayWindow"},
    {"ErrorReporter", "vx::ClientErrorReporter"},
    {"FrontEndHooks", "vx::screens::FrontEndScreens"},
    {"GameUsersBuilder", "vx::MazeGameUsers"},
    {"GroupGenerationHooks", "vx::GroupGenerationServices"},
    {"GuildHallScreen", "vx::screens::GuildHallWindow"},
    {"IdentifierSource", "vx::RandomIdentifiers"},
    {"InteractDialog", "vx::screens::FrmInteract"},
    {"LoadingWindowHooks", "vx::LoadingWindowBridge"},
    {"MainWindowHooks", "vx::screens::FrmMainHooks"},
    {"MazeHooks", "vx::MazeDataRules"},
    {"MessageBoxes", "vx::DialogMessageBoxes"},
    {"MessageLogHooks", "vx::screens::GameMessageLog"},
    {"MonsterCombatServices", "vx::GameMonsterCombatServices"},
    {"MonsterGroupServices", "vx::GroupSoundServices"},
    {"MonsterView", "vx::BridgeMonsterView"},
    {"MultiplayerHooks", "vx::MultiplayerClient"},
    {"MultiplayerWindowLink", "vx::screens::FrmMultiPlayer"},
    {"PartyLeader", "vx::RulesPartyLeader"},
    {"PartyPanes", "vx::screens::MainWindowScreens"},
    {"PictureHooks", "vx::GraphicPictureHooks"},
    {"PlayPauses", "vx::PlayWait"},
    {"PlayWindowHooks", "vx::screens::PlayWindowScreens"},
    {"ProgramEnd", "vx::UnwindingProgramEnd"},
    {"RendererBridge", "vx::ViewRendererBridge"},
    {"RendererCallbackExports", "vx::LibraryCallbackExports"},
    {"RendererDriverExports", "vx::LibraryDriverExports"},
    {"RendererEffectExports", "vx::LibraryEffectExports"},
    {"RendererMazeExports", "vx::LibraryMazeExports"},
    {"RendererObjectExports", "vx::LibraryObjectExports"},
    {"RendererResourceExports", "vx::LibraryResourceExports"},
    {"RendererViewExports", "vx::LibraryViewExports"},
    {"RendererWindowExports", "vx::LibraryWindowExports"},
    {"RuleHooks", "vx::GameRuleHooks"},
    {"RulesEnvironment", "vx::MonsterRulesEnvironment"},
    {"SeerLocating", "vx::CityLocating"},
    {"ServerLink", "vx::NetServerLink"},
    // The server's: the client sends through its link.
    {"ServerSends", ""},
    {"SoundLibrary", "vx::BoundSoundLibrary"},
    {"SoundServices", "vx::GameSoundServices"},
    {"SpeechLanguages", "vx::GameSpeechLanguages"},
    {"SpellEffectHandlers", "vx::GameSpellEffects"},
    {"SpellRuleServices", "vx::SpellRuleHooks"},
    {"StoryRecordServices", "vx::RecordsService"},
    {"SystemInstaller", "vx::PackedSystemInstaller"},
    {"SystemLoadHooks", "vx::(anonymous namespace)::GameSystemLoadHooks"},
    {"TextMeasurer", "vx::DeviceTextMeasurer"},
    {"UsersLink", "vx::NetUsersLink"},
    // The presentation's own answers; the groups and the automap pane have their own slots.
    {"ViewBridgeServices", ""},
    {"WorldRecordsLink", "vx::RecordsService"},
    {"screens::CharacterRoster", "vx::screens::CharacterRosterWindows"},
    {"screens::CityPlaces", "vx::screens::CityPlaceScreens"},
    {"screens::MainWindowSeams", "vx::screens::PlayKeys"},
    {"screens::SystemFileActions", "vx::screens::LifecycleFileActions"},
};

// Turns the compiler's type name into the readable form the table uses: "N2vx12NetUsersLinkE"
// becomes "vx::NetUsersLink".
std::string ClassName(const std::type_info& type) {
    int status = 0;
    // With a null buffer the demangler allocates the text with malloc, so the pointer must release
    // it with std::free and not with delete.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    // If demangling fails, the raw type name is returned, so a failure message still shows
    // something to search for.
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

// Compares the table and the registered slots in both directions: each row must find its slot in
// the expected state, and each slot must have a row. Mismatches are recorded without stopping, so
// one run shows them all.
TEST_F(ClientWiring, EverySlotHoldsItsOneImplementation) {
    vx::ResetServiceSlots(); // the fixture's own fakes out
    vx::WireClient();
    // Indexes the slots by name for the lookups below. The map keeps pointers to the entries, so
    // it relies on ServiceSlots() handing out storage that outlasts the loop. A name that comes
    // twice makes emplace answer false, which fails the test.
    std::map<std::string, const vx::ServiceSlotInfo*> slots;
    for (const auto& slot : vx::ServiceSlots())
        EXPECT_TRUE(slots.emplace(std::string(slot.name), &slot).second) << slot.name << " has two slots";
    std::set<std::string> listed;
    for (const auto& [name, implementation] : kSlotImplementations) {
        listed.insert(name);
        const auto found = slots.find(name);
        if (found == slots.end()) {
            ADD_FAILURE() << name << " has no slot";
            // There is no slot to inspect, so the row ends here and the next one is still checked.
            continue;
        }
        const vx::ServiceSlotInfo& slot = *found->second;
        // For a row without a class the test is reversed: an installed object is the failure, and
        // its class name is printed to show what took the slot.
        if (*implementation == '\0') {
            EXPECT_TRUE(slot.isDefault()) << name << " was installed: " << ClassName(slot.implementation());
        } else {
            EXPECT_FALSE(slot.isDefault()) << name << " is still the default";
            EXPECT_EQ(ClassName(slot.implementation()), implementation) << name;
        }
    }
    // The way back: a slot that was registered but never entered in the table is found here, with
    // the class it holds at the moment.
    for (const auto& [name, slot] : slots)
        EXPECT_EQ(listed.count(name), 1u)
            << name << " is missing from the table: " << ClassName(slot->implementation());
}

// The installed object of each service the built subsystems own.
const std::vector<std::pair<const char*, std::function<const void*()>>> kOwnedServices = {
    {"renderer view", [] { return static_cast<const void*>(&vx::Service<vx::RendererViewExports>()); }},
    {"renderer resources",
     [] { return static_cast<const void*>(&vx::Service<vx::RendererResourceExports>()); }},
    {"renderer maze", [] { return static_cast<const void*>(&vx::Service<vx::RendererMazeExports>()); }},
    {"renderer objects", [] { return static_cast<const void*>(&vx::Service<vx::RendererObjectExports>()); }},
    {"renderer effects", [] { return static_cast<const void*>(&vx::Service<vx::RendererEffectExports>()); }},
    {"renderer windows", [] { return static_cast<const void*>(&vx::Service<vx::RendererWindowExports>()); }},
    {"renderer callbacks",
     [] { return static_cast<const void*>(&vx::Service<vx::RendererCallbackExports>()); }},
    {"renderer drivers", [] { return static_cast<const void*>(&vx::Service<vx::RendererDriverExports>()); }},
    {"loading window", [] { return static_cast<const void*>(&vx::LoadingWindow()); }},
    {"maze rules", [] { return static_cast<const void*>(&vx::MazeRules()); }},
    {"pictures", [] { return static_cast<const void*>(&vx::Pictures()); }},
    {"clipboard", [] { return static_cast<const void*>(&vx::Clipboard()); }},
    {"system installer", [] { return static_cast<const void*>(&vx::Service<vx::SystemInstaller>()); }},
    {"monster view", [] { return static_cast<const void*>(&vx::MonsterViewHooks()); }},
    {"monster combat", [] { return static_cast<const void*>(&vx::MonsterCombat()); }},
    {"group generation", [] { return static_cast<const void*>(&vx::GenerationHooks()); }},
    {"speech languages", [] { return static_cast<const void*>(&vx::CurrentSpeechLanguages()); }},
    {"group sounds", [] { return static_cast<const void*>(&vx::MonsterGroups()); }},
    {"rules environment", [] { return static_cast<const void*>(&vx::Environment()); }},
    {"dungeon entry", [] { return static_cast<const void*>(&vx::Service<vx::DungeonEntry>()); }},
    {"party leader", [] { return static_cast<const void*>(&vx::Service<vx::PartyLeader>()); }},
};

// Compares object addresses before and after the wiring. A changed address proves that the slot
// was filled, not that the right class is in it; that is left to the tests that look at the class.
// The table holds functions instead of addresses because each service must be looked up afresh on
// both sides of WireClient.
TEST_F(ClientWiring, EveryBuiltSubsystemInstallsItsOwnServices) {
    // Keyed by the table's names, so these must be unique: a second row with the same name would
    // overwrite the first address.
    std::map<std::string, const void*> before;
    for (const auto& [name, installed] : kOwnedServices)
        before[name] = installed();
    vx::WireClient();
    for (const auto& [name, installed] : kOwnedServices)
        EXPECT_NE(installed(), before[name]) << name << " is still the default";
}

// What the installed services are and do, owner by owner.
const std::vector<std::pair<const char*, std::function<void()>>> kRealServices = {
    {"renderer: the library's exports with the bridge's answers",
     [] {
         // The same address, not just the same class: the slot has to hold the maze part of the
         // client's one library object.
         EXPECT_EQ(&vx::Service<vx::RendererMazeExports>(), &vx::RendererLibrary().maze);
         // The bridge must read the flag at each call. It answers false, the flag is raised behind
         // its back, and the same service then answers true.
         EXPECT_FALSE(vx::Service<vx::RendererBridge>().DungeonRegistered());
         vx::ViewBridge().DungeonRegistered = true;
         EXPECT_TRUE(vx::Service<vx::RendererBridge>().DungeonRegistered());
     }},
    {"maze view: started with the view on the client's windows; the monster view the bridge's",
     [] {
         EXPECT_FALSE(vx::MazeViewStarted());
         vx::Flags().RendererStarted = true;
         EXPECT_TRUE(vx::MazeViewStarted());
         // Put back because the later entries run in the same wired client and shouldn't find a
         // started renderer.
         vx::Flags().RendererStarted = false;
         EXPECT_NE(dynamic_cast<vx::BridgeMonsterView*>(&vx::MonsterViewHooks()), nullptr);
     }},
    {"the front end: the welcome screen and the main menu over the main window",
     [] {
         auto* frontEnd = dynamic_cast<vx::screens::FrontEndScreens*>(&vx::FrontEnd());
         ASSERT_NE(frontEnd, nullptr);
         EXPECT_EQ(frontEnd->Welcome().Name(), "frmWelcome");
         EXPECT_EQ(frontEnd->Menu().Name(), "frmMenu");
         // The call must not load the welcome form as a side effect, which the next check
         // confirms.
         vx::FrontEnd().ShowLoadingLabel("Loading System x");
         EXPECT_FALSE(forms::IsFormLoaded(frontEnd->Welcome())) << "the label waits for the welcome screen";
         EXPECT_EQ(frontEnd->Menu().MenuMode(), 0);
     }},
    {"the front end: the help lessons' pages",
     [] {
         // The page is appended directly to the program folder, so the expected path relies on
         // ProgramFolder() ending in a separator. Below, lesson 4 with the flag set has a page,
         // while lesson 3 without it answers an empty path.
         EXPECT_EQ(vx::FrontEnd().GetHelpLessonPath(1, false),
                   winapi::ProgramFolder() + "Help/html/welcome.htm");
         EXPECT_FALSE(vx::FrontEnd().GetHelpLessonPath(4, true).empty());
         EXPECT_TRUE(vx::FrontEnd().GetHelpLessonPath(3, false).empty());
     }},
    {"the choice dialogs: the target dialog and no more room",
     [] {
         ASSERT_NE(dynamic_cast<vx::screens::PlayChoiceDialogs*>(&vx::Dialogs()), nullptr);
         EXPECT_FALSE(vx::Dialogs().ChoiceDialogLoaded());
         // A table index of -1 marks the slot as free. With slot 3 emptied, the search answers 3
         // by itself and no window has to open in the middle of the test.
         vx::Party().Member(0).Inventory[3].TableIndex = -1;
         EXPECT_EQ(vx::Dialogs().GetDestinationSlot(0, "Sword"), 3) << "a free slot needs no dialog";
     }},
    {"maze rules and loading window",
     [] {
         EXPECT_NE(dynamic_cast<vx::MazeDataRules*>(&vx::MazeRules()), nullptr);
         EXPECT_NE(dynamic_cast<vx::LoadingWindowBridge*>(&vx::LoadingWindow()), nullptr);
     }},
    {"rules: the spell rules' hooks over the monster groups' environment",
     [] {
         EXPECT_NE(dynamic_cast<vx::SpellRuleHooks*>(&vx::SpellRules()), nullptr);
         EXPECT_NE(dynamic_cast<vx::MonsterRulesEnvironment*>(&vx::Environment()), nullptr);
     }},
    {"party portraits: the rules' party refresh and the stat pane's hits bar reach the main window's row",
     [] {
         // MainForm() hands out the general form type, so the cast both proves the class and gives
         // access to the panes. A failed ASSERT leaves only this entry's function; the entries
         // after it still run.
         auto* main = dynamic_cast<vx::screens::FrmMain*>(vx::MainWindow().MainForm());
         ASSERT_NE(main, nullptr);
         auto& c = vx::Party().Member(0);
         c.Name = vx::PadText("Arin", 30);
         c.MazeLevel = 0; // in the city: no monster group to ask
         // The key 1 has to agree in three places: here as a number, and as the text "1" in the
         // party's member list and in the users' table. The portrait row is built by following it
         // from one to the other.
         c.UserKey = 1;
         c.Sketch = 2;
         c.MaxHits = 10;
         c.Hits = 5;
         vx::Party().PartyInfo.AddMember("1");
         vx::GameUsersData().users["1"].Key = "1";
         vx::GameUsersData().users["1"].Special[1] = 1;
         // The row is reached directly through the form, while the refreshes come in through three
         // different services: the panes, the main window and the seams. All of them must end at
         // these same controls.
         auto& row = main->Panes().portraits;
         vx::MainPanes().UpdatePartyInfo();
         // The sketch number 2 becomes the picture's tag "2", and 5 hits of 10 become the tip
         // "5/10 Hits".
         EXPECT_EQ(row.imgPartyChar[0].Tag(), "2");
         EXPECT_EQ(row.imgPartyHits[0].ToolTipText(), "5/10 Hits");
         // The hits change first, so the new tip "4/10 Hits" can only come from the second refresh
         // and not from the one before.
         vx::Party().Member(0).Hits = 4;
         vx::MainWindow().UpdatePartyInfo();
         EXPECT_EQ(row.imgPartyHits[0].ToolTipText(), "4/10 Hits");
         vx::screens::Seams().modUpdatePartyInfo();
         // Only position 0 has a party member, so its portrait can be clicked and the empty
         // position 1 can't.
         EXPECT_TRUE(row.imgPartyChar[0].Enabled());
         EXPECT_FALSE(row.imgPartyChar[1].Enabled());
     }},
    {"the main window: frmMain with its panels, automap box and user list",
     [] {
         auto* main = dynamic_cast<vx::screens::FrmMain*>(vx::MainWindow().MainForm());
         ASSERT_NE(main, nullptr);
         EXPECT_EQ(main->Name(), "frmMain");
         // Addresses are compared, so the hooks must give out the form's own controls; look-alikes
         // with the same content would not pass.
         EXPECT_EQ(vx::MainWindow().CharPane(0), &main->picCharData[0]);
         EXPECT_EQ(vx::MainWindow().CharPane(1), &main->picCharData[1]);
         EXPECT_EQ(vx::MainWindow().AutomapBox(), &main->picAutomap);
         // An index of -1 means that no line is selected, which is also the answer for an empty
         // list.
         EXPECT_EQ(vx::MainWindow().UserListIndex(), -1);
         vx::MainWindow().AddUserListLine("Ann", 7);
         EXPECT_EQ(vx::MainWindow().UserListCount(), 1);
         // Clearing checks the hook and also leaves the list empty for the entries that follow.
         vx::MainWindow().ClearUserList();
         EXPECT_EQ(vx::MainWindow().UserListCount(), 0);
         auto* log = dynamic_cast<vx::screens::GameMessageLog*>(&vx::MessageLog());
         ASSERT_NE(log, nullptr);
         EXPECT_EQ(log->ActivePane(), main) << "the log shows in the main window's messages pane";
         // The rules read the stat panel's page from it and switch its panes through it.
         main->SetActiveStatFrame(2);
         // Frame 2 is set on the form and read through the hooks; section 0 is then set through
         // the hooks and read on the form. Starting from 2 makes sure that the final 0 is a real
         // change.
         EXPECT_EQ(vx::MainWindow().ActiveStatButton(), 2);
         vx::MainWindow().ActivateDataSection(0, 0);
         EXPECT_EQ(main->ActiveStatFrame(), 0);
     }},
    {"the main window's popup menu: frmPopup, shown by menu type and closed through the main window",
     [] {
         auto* main = dynamic_cast<vx::screens::FrmMain*>(vx::MainWindow().MainForm());
         ASSERT_NE(main, nullptr);
         // An ASSERT, because the steps below work on this popup directly and would mean nothing
         // if the hooks gave out another form.
         ASSERT_EQ(vx::MainWindow().PopupForm(), &main->Panes().popup);
         // Visibility and the PopupMenuShown flag must change together: both are set when the menu
         // is shown and both are cleared when it loses the focus.
         vx::ShowPopupMenu(vx::screens::kPopupMemberMenu);
         EXPECT_TRUE(main->Panes().popup.Visible());
         EXPECT_TRUE(vx::Flags().PopupMenuShown);
         vx::MainWindow().PopupLostFocus();
         EXPECT_FALSE(main->Panes().popup.Visible());
         EXPECT_FALSE(vx::Flags().PopupMenuShown);
         // Losing the focus only hides the form. Unloading it keeps a loaded popup from staying
         // behind for the next entries.
         main->Panes().popup.Unload();
     }},
    {"the play windows: the end of play hides the main window's panels",
     [] {
         auto* main = dynamic_cast<vx::screens::FrmMain*>(vx::MainWindow().MainForm());
         ASSERT_NE(main, nullptr);
         // Both panels are shown first; otherwise the checks for hidden panels could pass on their
         // starting state without UnloadCharacterWindows doing anything.
         main->picCharData[0].SetVisible(true);
         main->picCharData[1].SetVisible(true);
         vx::PlayWindows().UnloadCharacterWindows();
         EXPECT_FALSE(main->picCharData[0].Visible());
         EXPECT_FALSE(main->picCharData[1].Visible());
     }},
    {"the main window's seams: the cast button casts from the spells pane",
     [] {
         auto* main = dynamic_cast<vx::screens::FrmMain*>(vx::MainWindow().MainForm());
         ASSERT_NE(main, nullptr);
         auto& spells = main->Panes().spells;
         // Puts the member on a maze level for the cast. The last line of this entry sets it back
         // to 0, the city, for the entries that follow.
         vx::Party().Member(0).MazeLevel = 1;
         spells.txtSpell.SetVisible(true);
         // A name that matches no spell lets the whole path run, from the button through the
         // lookup to the closing of the box, without casting anything. The selection therefore
         // ends at -1.
         spells.txtSpell.SetText("no such spell");
         vx::screens::Seams().imgCast_Click();
         EXPECT_EQ(spells.txtSpell.Text(), "") << "the typed name was looked up and the box emptied";
         EXPECT_FALSE(spells.txtSpell.Visible());
         EXPECT_EQ(spells.SelectedSpell(), -1);
         vx::Party().Member(0).MazeLevel = 0;
     }},
    {"the party screens: the main window's panes, the call tag, play and the spell list",
     [] {
         auto* screens = dynamic_cast<vx::screens::MainWindowScreens*>(&vx::MainPanes());
         ASSERT_NE(screens, nullptr);
         auto* main = dynamic_cast<vx::screens::FrmMain*>(vx::MainWindow().MainForm());
         ASSERT_NE(main, nullptr);
         // The flag is checked in both states, so a fixed answer can't pass. It stays true
         // afterwards, which the later entries inherit.
         vx::Flags().InGame = false;
         EXPECT_FALSE(screens->InPlay());
         vx::Flags().InGame = true;
         EXPECT_TRUE(screens->InPlay());
         // The six numbers are joined with "|" into one text, kept as the tag of the call label
         // and read back from there by StatPaneCallTag.
         screens->qvcharSetInfo({4, 0, 0, 0, 0, 0});
         EXPECT_EQ(main->lblCall.Tag(), "4|0|0|0|0|0");
         EXPECT_EQ(screens->StatPaneCallTag(), "4|0|0|0|0|0");
         // Empties the tag again so that no call is left pending for the refreshes below.
         main->lblCall.SetTag("");
         screens->modEnableSelection(1, 3);
         EXPECT_EQ(main->Panes().items.SelectionType(), 1);
         // The selection mode would otherwise stay on in the items pane while the stats are
         // refreshed.
         main->Panes().items.modDisableSelection();
         // Guards the setup: with exactly one character in the party, the name expected below can
         // only come from member 0.
         EXPECT_EQ(vx::Party().PartyCharacters.size(), 1u);
         vx::Party().Member(0).UserKey = 1;
         vx::Party().PartyInfo.AddMember("1");
         vx::Party().Member(0).Name = "Tamsin";
         screens->RefreshStats(true, 1);
         EXPECT_EQ(main->Panes().stats.lblCharInfo[2].Caption(), "Tamsin");
         // Using a spell item redraws the spell list from its top (nothing before a class).
         vx::MainPanes().ShowSpellsFromTop();
         EXPECT_EQ(main->Panes().spells.lblSpellInfo[0].Caption(), "");
     }},
    {"the message log: the screens' own, which keeps what play writes",
     [] {
         auto* log = dynamic_cast<vx::screens::GameMessageLog*>(&vx::MessageLog());
         ASSERT_NE(log, nullptr);
         // Set here again instead of relying on what an earlier entry left, because the message is
         // meant to arrive as one written during play.
         vx::Flags().InGame = true;
         std::vector<std::string> seen;
         log->OnMessage = [&](const std::string& text, int) { seen.push_back(text); };
         vx::MessageLog().qvcharMessage("kept", -1);
         // The callback holds a reference to the local vector, and the log outlives this function.
         // Without this line a later message would write into a destroyed vector.
         log->OnMessage = nullptr;
         // Comparing the whole vector also proves that the message came through exactly once.
         EXPECT_EQ(seen, std::vector<std::string>{"kept"});
     }},
    {"foundation: the client's reporter, the dialog boxes, the choice dialog, the picture helpers",
     [] {
         EXPECT_NE(dynamic_cast<vx::ClientErrorReporter*>(&vx::Service<vx::ErrorReporter>()), nullptr);
         EXPECT_NE(dynamic_cast<vx::DialogMessageBoxes*>(&vx::Service<vx::MessageBoxes>()), nullptr);
         EXPECT_NE(dynamic_cast<vx::screens::FrmInteract*>(&vx::Service<vx::InteractDialog>()), nullptr);
         EXPECT_NE(dynamic_cast<vx::GraphicPictureHooks*>(&vx::Pictures()), nullptr);
         EXPECT_TRUE(vx::Pictures().HasGraphicServers());
     }},
    {"game systems: the life-cycle file actions and the system load's reads",
     [] {
         EXPECT_NE(dynamic_cast<vx::screens::LifecycleFileActions*>(&vx::screens::FileActions()), nullptr);
         // The installed class sits in an anonymous namespace and can't be named in a cast, so
         // this entry only asks that the default is gone. Its name is checked as text in
         // kSlotImplementations.
         EXPECT_FALSE(vx::ServiceIsDefault<vx::SystemLoadHooks>());
     }},
    {"the way into the dungeon: the maze's; the choice prompt's leader: the party's first member",
     [] {
         EXPECT_NE(dynamic_cast<vx::MazeDungeonEntry*>(&vx::Service<vx::DungeonEntry>()), nullptr);
         // The key 7 and the death state 1 are given to member 0 and must come back as the
         // leader's key and as not alive, which shows that the service reads the party and keeps
         // no copy of its own.
         vx::Party().Member(0).UserKey = 7;
         vx::Party().Member(0).DeathState = 1;
         EXPECT_EQ(vx::Service<vx::PartyLeader>().UserKey(), 7);
         EXPECT_FALSE(vx::Service<vx::PartyLeader>().Alive());
     }},
    {"the records: the library, the text markup and the hall's ratings, and the rules' calls to them",
     [] {
         auto* records = dynamic_cast<vx::RecordsService*>(&vx::Service<vx::WorldRecordsLink>());
         ASSERT_NE(records, nullptr);
         auto& monsters = vx::Tables().monsters;
         vx::MonsterRecord kind;
         kind.ID = 101;
         // Two stocked entries of the same kind and an empty third one; the count of 2 keeps the
         // third outside the used part. The item table below is built the same way, with two
         // entries and a count of 1.
         monsters.MonsterTable = {vx::ToMonsterTableEntry(kind), vx::ToMonsterTableEntry(kind), {}};
         monsters.MonsterCount = 2;
         vx::RulesData().ItemTable.assign(2, vx::ItemRecord{});
         vx::RulesData().ItemTable[0].ItemID = 11;
         vx::RulesData().ItemCount = 1;
         vx::LibraryRecord never;
         // A knowledge of -1 stands for a kind that was never recorded. The checks below see it
         // rise to 4 for the item and to 1 for the monster, so both values must come from the
         // recording calls.
         never.Knowledge = -1;
         vx::Tables().ItemLibrary = {never};
         vx::Tables().MonsterLibrary = {never, never};
         vx::Service<vx::WorldRecordsLink>().RecordItemInLibrary(0, 0, 0, -1, false);
         EXPECT_EQ(vx::Tables().ItemLibrary[0].Knowledge, 4);
         vx::StoryRecords().qvhalRecordMonsterInLibrary(-1);
         EXPECT_EQ(vx::Tables().MonsterLibrary[1].Knowledge, 1) << "the stocked kind, anonymous";
         // The identifier 101 was set only in the monster table, so finding it in the library
         // shows that the record was filled from the table's entry 1.
         EXPECT_EQ(vx::Tables().MonsterLibrary[1].Id, 101);
         EXPECT_FLOAT_EQ(vx::Service<vx::WorldRecordsLink>().qvhalGetIndexValue(0, 0), 0.0f);
     }},
    {"the records: the story index, the guild log, the news, the bounty records and the found-items index",
     [] {
         // This entry writes real files, and the folder of the current system has to exist before
         // the first of them.
         std::filesystem::create_directories(vx::Folders().systemFolder + vx::Folders().currentSystemFolder);
         vx::Party().PartyCharacters.resize(1);
         vx::Party().Member(0).Name = "Ann";
         auto& records = vx::Service<vx::WorldRecordsLink>();
         // Number 7 is written and found, while 8 is not, so the check compares the number and
         // doesn't merely notice that an index exists.
         vx::StoryRecords().qvWriteStoryIndex(7);
         EXPECT_TRUE(vx::StoryRecords().qvCheckStoryIndex(7));
         EXPECT_FALSE(vx::StoryRecords().qvCheckStoryIndex(8));
         EXPECT_EQ(vx::LoadHooks().qvWriteStoryIndex(9, true), 0);
         // Starts at 0 and is filled in by the call, so the 9 expected below must be the number
         // written through the load hooks, where an answer of 0 meant success.
         std::int16_t current = 0;
         EXPECT_TRUE(vx::qvCheckStoryIndex(current, true));
         EXPECT_EQ(current, 9);
         // The two asterisks stand for the first party member: "** came" is read back as the
         // quoted name "Ann" followed by "came", with "(Today)" put in front because the entry was
         // written on the same day.
         records.WriteNewsEntry("** came");
         EXPECT_EQ(vx::qvReadNewsEntry(1), "(Today) \"Ann\" came");
         records.WriteGuildLogEntry(0, 1, "Ann joined");
         EXPECT_TRUE(vb::FileExists(vx::sysGetFileName(vx::kGuildLogFile)));
         // After the reset the table isn't empty: it holds one entry that wants nothing. That
         // entry is then written through one service and read back through the load hooks, each
         // answering 0 for success.
         records.ResetBountyTable();
         ASSERT_EQ(records.BountyTable().size(), 1u);
         EXPECT_EQ(records.BountyTable()[0].WantedKind, vx::kBountyNone);
         EXPECT_EQ(records.WriteBountyFile(), 0);
         EXPECT_EQ(vx::LoadHooks().qvReadBountyFile(), 0);
         records.CompleteBounty(1, "Ann"); // no bounty 1: nothing claimed
         // Asked before and after the write, so the later yes must come from WriteBountyIndex and
         // not from a file that was already there.
         EXPECT_FALSE(records.CheckBountyIndex(3));
         records.WriteBountyIndex(3);
         EXPECT_TRUE(records.CheckBountyIndex(3));
         EXPECT_FALSE(records.ItemFoundBefore(5));
         // The second argument is the mark itself: -1 records item 5 as found and 0 takes the mark
         // away again. Both writes are asserted, since after a failed one the next answer would
         // only show the older state.
         ASSERT_EQ(vx::qvWriteItemIndex(5, -1), 0);
         EXPECT_TRUE(records.ItemFoundBefore(5));
         ASSERT_EQ(vx::qvWriteItemIndex(5, 0), 0);
         EXPECT_FALSE(records.ItemFoundBefore(5));
     }},
    {"system installer: the life cycle's; identifiers made",
     [] {
         EXPECT_NE(dynamic_cast<vx::PackedSystemInstaller*>(&vx::Service<vx::SystemInstaller>()), nullptr);
         auto& identifiers = vx::Service<vx::IdentifierSource>();
         // Two identifiers in a row must differ in at least one of their four parts. A source that
         // repeats itself fails here, while two equal random ones are too unlikely to matter.
         const vx::GuidParts a = identifiers.NewGuid(), b = identifiers.NewGuid();
         EXPECT_NE(std::tie(a.data1, a.data2, a.data3, a.data4),
                   std::tie(b.data1, b.data2, b.data3, b.data4));
     }},
};

// Wires the client once and runs the entries in table order on that same client. Flags, party data
// and window states therefore carry over from one entry to the next, and an entry that needs a
// certain state must set it itself.
TEST_F(ClientWiring, TheInstalledServicesAreTheRealOnes) {
    vx::WireClient();
    for (const auto& [name, check] : kRealServices) {
        // Adds the entry's name to each failure raised inside the check, because the line number
        // alone doesn't show which entry was running.
        SCOPED_TRACE(name);
        check();
    }
}

// A slot of the view and the sound, checked through the slot mechanism: its default before the
// wiring, the real implementation after it.
struct ViewSlotCase {
    const char* name;
    // Both questions are functions and not stored answers, because the test asks them at different
    // moments: before the wiring and after it.
    std::function<bool()> isDefault;
    std::function<bool()> isReal;
};

// Hides the two types behind plain functions, so slots with unrelated interfaces fit into one
// vector. The cast would also accept a class derived from Real, which is looser than the
// comparison of exact names in EverySlotHoldsItsOneImplementation.
template <class Interface, class Real> ViewSlotCase ViewSlot(const char* name) {
    return {name, [] { return vx::ServiceIsDefault<Interface>(); },
            [] { return dynamic_cast<Real*>(&vx::Service<Interface>()) != nullptr; }};
}

const std::vector<ViewSlotCase> kViewSlots = {
    ViewSlot<vx::RendererViewExports, vx::LibraryViewExports>("renderer view exports"),
    ViewSlot<vx::RendererResourceExports, vx::LibraryResourceExports>("renderer resource exports"),
    ViewSlot<vx::RendererMazeExports, vx::LibraryMazeExports>("renderer maze exports"),
    ViewSlot<vx::RendererObjectExports, vx::LibraryObjectExports>("renderer object exports"),
    ViewSlot<vx::RendererEffectExports, vx::LibraryEffectExports>("renderer effect exports"),
    ViewSlot<vx::RendererWindowExports, vx::LibraryWindowExports>("renderer window exports"),
    ViewSlot<vx::RendererCallbackExports, vx::LibraryCallbackExports>("renderer callback exports"),
    ViewSlot<vx::RendererDriverExports, vx::LibraryDriverExports>("renderer driver exports"),
    ViewSlot<vx::RendererBridge, vx::ViewRendererBridge>("renderer bridge"),
    ViewSlot<vx::SoundServices, vx::GameSoundServices>("sound services"),
};

TEST_F(ClientWiring, TheViewAndSoundSlotsHoldTheirRealImplementations) {
    // Nothing resets the slots in this test, so it relies on the fixture leaving the listed ones
    // at their defaults. Without this check the ones after the wiring could pass on something
    // installed earlier.
    for (const auto& slot : kViewSlots)
        EXPECT_TRUE(slot.isDefault()) << slot.name << " is installed before the wiring";
    vx::WireClient();
    for (const auto& slot : kViewSlots) {
        EXPECT_FALSE(slot.isDefault()) << slot.name;
        EXPECT_TRUE(slot.isReal()) << slot.name;
    }
    // Every slot holds its part of the client's one binding.
    vx::RendererLibraryExports& library = vx::RendererLibrary();
    // The class checks above would accept a second object of the same class with a binding of its
    // own. Comparing addresses makes sure that all eight export slots share the one library
    // object.
    EXPECT_EQ(&vx::Service<vx::RendererViewExports>(), &library.view);
    EXPECT_EQ(&vx::Service<vx::RendererResourceExports>(), &library.resources);
    EXPECT_EQ(&vx::Service<vx::RendererMazeExports>(), &library.maze);
    EXPECT_EQ(&vx::Service<vx::RendererObjectExports>(), &library.objects);
    EXPECT_EQ(&vx::Service<vx::RendererEffectExports>(), &library.effects);
    EXPECT_EQ(&vx::Service<vx::RendererWindowExports>(), &library.windows);
    EXPECT_EQ(&vx::Service<vx::RendererCallbackExports>(), &library.callbacks);
    EXPECT_EQ(&vx::Service<vx::RendererDriverExports>(), &library.drivers);
}

// Raises a run-time error whose text says "not available".
testing::AssertionResult NotAvailable(const std::function<void()>& call) {
    // There are three outcomes: the expected error is the success, another run-time error fails
    // with its text, and a call that returns fails as well. An exception of a different type isn't
    // caught here and goes on to the test framework.
    try {
        call();
    } catch (const vb::RuntimeError& error) {
        // Looks for the words anywhere in the text, so a message may name the refused service
        // around them.
        if (error.description().find("not available") != std::string::npos)
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "raised " << error.description();
    }
    return testing::AssertionFailure() << "answered without an error";
}

// What the wired program answers with no connection and no window loaded.
const std::vector<std::pair<const char*, std::function<void()>>> kStandIns = {
    {"multiplayer sends nothing and has no user number",
     [] {
         // The same message is sent in two ways: Send raises the error, while TrySendToServer
         // turns the missing connection into a plain false for callers that can go on without it.
         EXPECT_TRUE(NotAvailable(
             [] { vx::LinkToServer().Send(vx::MessageCode::ActionStatus, {vx::MessageField::Text("x")}); }));
         EXPECT_FALSE(vx::TrySendToServer(vx::MessageCode::ActionStatus, {vx::MessageField::Text("x")}));
         EXPECT_EQ(vx::Multiplayer().OwnUserNumber(), -1);
         EXPECT_FALSE(vx::Multiplayer().ProcessClientQueue());
         // The multiplayer window is there for the menu to open, and not loaded.
         forms::Form* window = vx::MultiplayerWindowView().Window();
         // The window object must exist although nothing has loaded it. Asking for it must not
         // load it either, which is why Loaded() is checked after the call.
         ASSERT_NE(window, nullptr);
         EXPECT_FALSE(window->Loaded());
     }},
    {"the users link is a client without a connection",
     [] {
         // Neither multiplayer mode nor a connection is reported, although NetUsersLink is
         // installed: being wired and being connected are separate states.
         EXPECT_FALSE(vx::Users().MultiplayerMode());
         EXPECT_FALSE(vx::Users().ClientConnected());
         // Without a connection the player's state has nowhere to go and goes nowhere.
         EXPECT_NO_THROW(vx::Users().SendUserInfo());
     }},
    {"the party's windows: while none is loaded nothing is drawn, and the bank's first slot fails visibly",
     [] {
         // These calls reach real windows that aren't loaded. They must return without an error,
         // since the rules ask for a redraw without first checking which window is open.
         EXPECT_NO_THROW(vx::ShopScreens().RefreshItemStore());
         EXPECT_NO_THROW(vx::ShopScreens().UpdateBankItems());
         EXPECT_NO_THROW(vx::GuildHall().RefreshGuildHall());
         EXPECT_NO_THROW(vx::DungeonPlay().ClearDungeonTexts());
         EXPECT_FALSE(vx::Dialogs().ChoiceDialogLoaded());
         // Unlike the redraws, this call has to return a number. Without a loaded bank no slot
         // would be true, so it raises an error and doesn't let a made-up index through.
         EXPECT_THROW(vx::ShopScreens().BankTopItemIndex(), vb::RuntimeError);
     }},
    {"the city hub is there, not loaded, and so are its place screens",
     [] {
         ASSERT_NE(vx::CityScreen().Form(), nullptr);
         EXPECT_EQ(vx::CityScreen().Form()->Name(), "frmCityMain");
         // Comes after Form() and Name() on purpose: neither call may load the form.
         EXPECT_FALSE(forms::IsFormLoaded(*vx::CityScreen().Form()));
         // The service is fetched before the three checks below, so they also prove that getting
         // hold of it opens no store and no bank.
         auto& places = vx::Service<vx::screens::CityPlaces>();
         // The place screens open when the city asks, not before.
         EXPECT_EQ(vx::screens::LoadedCompanionStore(), nullptr);
         EXPECT_EQ(vx::screens::LoadedItemStore(), nullptr);
         EXPECT_EQ(vx::screens::LoadedCityBank(), nullptr);
         EXPECT_NE(dynamic_cast<vx::screens::CityPlaceScreens*>(&places), nullptr);
     }},
    {"the dungeon screen is there, not entered, and gives the view its window",
     [] {
         ASSERT_NE(vx::DungeonScreen().Form(), nullptr);
         EXPECT_EQ(vx::DungeonScreen().Form()->Name(), "frmDungeonMain");
         ASSERT_NE(vx::DungeonScreen().MazeWindow(), nullptr);
         EXPECT_EQ(vx::DungeonScreen().MazeWindow()->Name(), "picMazeWindow");
         // The window for the view is already given out at this point, but the screen isn't active
         // and its combat timer doesn't run: fetching the window must start neither.
         EXPECT_FALSE(vx::DungeonScreen().Activated());
         EXPECT_FALSE(vx::DungeonScreen().CombatTimerEnabled());
         EXPECT_TRUE(vx::Service<vx::RendererBridge>().HasRendererBridge());
     }},
};

// Runs the entries of kStandIns on one wired client that was never connected and never opened a
// window. The entries only look and call without changing that state, so each finds the client as
// the wiring left it.
TEST_F(ClientWiring, WhatIsNotBuiltAnswersNotAvailable) {
    vx::WireClient();
    // The main window's TCP control holds no connection: its refresh does nothing.
    vx::Multiplayer().RefreshConnection();
    for (const auto& [name, check] : kStandIns) {
        SCOPED_TRACE(name);
        check();
    }
}

// Before the wiring, the slots whose real implementation only the wiring installs refuse
// every call: nothing runs the program's own behaviour by accident.
const std::vector<std::pair<const char*, std::function<void()>>> kUnwiredCalls = {
    {"sound library", [] { vx::Sound().VXSLoadWAVFile("door.wav"); }},
    {"sound library, a call without a result", [] { vx::Sound().VXSCdStop(); }},
    {"new identifiers", [] { vx::GetQVGUID(true); }},
    {"text measurer", [] { vx::MeasureTextWidth(HWND{}, "text"); }},
    {"the end of the program", [] { vx::Service<vx::ProgramEnd>().EndProgramNow(3); }},
    {"spell effects",
     [] {
         // A valid level, so that the refusal comes from the slot's default and not from a bad
         // argument.
         std::int16_t level = 1;
         vx::EffectHandlers().qvcharProcessSpell(-1, 0, 0, level, false);
     }},
};

TEST_F(ClientWiring, TheProgramsOwnServicesAreNotAvailableBeforeTheWiring) {
    // The fixture puts its own end of the program into the slot. While it is there, EndProgramNow
    // would reach the fixture's object and not the default this test asks about.
    vx::ResetServiceSlots(); // the fixture's recording end out
    for (const auto& [name, call] : kUnwiredCalls)
        EXPECT_TRUE(NotAvailable(call)) << name;
}

// The exports the maze view, the spells and the chests reach through the renderer hooks are
// all in the renderer library; without a view each answers 0.
TEST_F(ClientWiring, TheCameraLightAndDoorCallsAreBoundToTheRenderersExports) {
    // Looks each export up by its text name, so a misspelt or dropped name shows as a null
    // pointer. This test doesn't call WireClient: it uses the library object directly and not the
    // slots.
    for (const char* name :
         {"VXVMovePlayer", "VXVSetCameraSpeed", "VXVSetCameraHeightOverride", "VXVInstantaneous", "VXVAction",
          "VXVSetTorchRange", "VXVSetTorchColor", "VXVSetLightSensitivity", "VXVAmbientLightEffect",
          "VXVOpenDoor", "VXVCloseDoor", "VXVMonsterSetMaster", "VXVSetAutomapCursor", "VXVSetAutomapPos"})
        EXPECT_NE(vx::RendererExport(name), nullptr) << name;
    auto& library = vx::RendererLibrary();
    EXPECT_EQ(library.maze.VXVOpenDoor(vxv::Point3i{1, 0, 1}, 0, 0.5f), 0);
    EXPECT_EQ(library.maze.VXVMovePlayer(1), 0);
    // This call and the next are checked without a result: the only proof that they went well is
    // the empty list of reported errors below.
    library.maze.VXVAmbientLightEffect({0.9f, 0.9f, 0.9f}, 2, 2);
    library.maze.VXVSetTorchColor({1, 1, 1});
    // The text after the check is evaluated only when the check fails, so front() is never called
    // on an empty list.
    EXPECT_TRUE(reports.empty()) << reports.front();
}

// The play keys' pause and frame rate reach the renderer the wiring installed; without a
// view there is no frame rate to report.
class PausingRenderer : public vx::RendererViewExports {
  public:
    // Keeps the argument of each pause call in order, so the test can see both the value and how
    // often the renderer was called.
    std::vector<int> pauses;
    // A zero handle means that there is no view. The test changes it between two key presses to
    // switch the frame rate on.
    HWND view{};
    int VXVPause(int on) override {
        pauses.push_back(on);
        return 1;
    }
    HWND VXVGetHWND() override { return view; }
    // A number that a float holds exactly, so it prints as "24.5" without rounding.
    float VXVGetFps() override { return 24.5f; }
};

TEST_F(ClientWiring, ThePlayKeysPauseTheRenderersViewAndReadItsFrameRate) {
    // The wiring has to come first: it fills the same slot, and would replace the test's renderer
    // if it ran after the ScopedService below.
    vx::WireClient();
    // Declared before the ScopedService, so it is destroyed after it and the slot never points at
    // a renderer that is gone.
    PausingRenderer renderer;
    vx::ScopedService<vx::RendererViewExports> rendererSlot{renderer};
    GameLogLines log;
    vx::Flags().InGame = true;
    vx::Party().PartyCharacters.resize(1);
    auto& keys = vx::Service<vx::screens::MainWindowSeams>();
    // Starts in the paused state, so the key has to release the pause: the renderer gets a single
    // 0 and the flag goes back to false.
    vx::Flags().CombatPaused = true;
    EXPECT_TRUE(keys.qvcharProcessKey('P', 1));
    EXPECT_EQ(renderer.pauses, std::vector<int>{0});
    EXPECT_FALSE(vx::Flags().CombatPaused);

    auto& leader = vx::Party().Member(0);
    // Puts the leader in a cell of the first maze level, with -1 for no monster group there,
    // before the frame rate is asked for.
    leader.MazeLevel = 1;
    leader.MazeX = leader.MazeZ = 1;
    leader.Facing = 1;
    leader.CellGroup = -1;
    keys.qvcharProcessKey('F', 4);
    // The number is only a non-zero handle and nothing draws to it. The same key is pressed before
    // and after this line, so the two log lines can differ only because of the view.
    renderer.view = 7;
    keys.qvcharProcessKey('F', 4);
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"Current Frames Per Second: not available",
                                                     "Current Frames Per Second: 24.5"}));
}

} // namespace
} // namespace vxtest
