// The client's wiring: after WireClient every service a built subsystem owns is that
// subsystem's own, and what belongs to the screens, multiplayer and the records still
// answers "not available" instead of a success.
#include "client/app/client_wiring.hpp"
#include "client/app/foundation_services.hpp"
#include "client/data/data_services.hpp"
#include "client/foundation/client_hooks.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/main_loop.hpp"
#include "client/maze/dungeon_entry.hpp"
#include "client/maze/maze_rules.hpp"
#include "client/maze/maze_services.hpp"
#include "client/maze/maze_view.hpp"
#include "client/monsters/group_generation.hpp"
#include "client/monsters/monster_combat_services.hpp"
#include "client/monsters/monster_services.hpp"
#include "client/monsters/talk_texts.hpp"
#include "client/presentation/frm_loading.hpp"
#include "client/presentation/monster_view.hpp"
#include "client/presentation/presentation_hooks.hpp"
#include "client/presentation/view_adapters.hpp"
#include "client/presentation/view_bridge.hpp"
#include "client/rules/game_time.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/party_leader.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rules_environment.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/rules_tables.hpp"
#include "client/spells/spell_dispatcher.hpp"
#include "client/spells/spell_rule_hooks.hpp"
#include "client/startup/renderer_library.hpp"
#include "client/systems/lifecycle_state.hpp"
#include "platform/vbrt/vb_error.hpp"
#include "tests/client/foundation/foundation_fixture.hpp"

#include <functional>
#include <map>

namespace vxtest {
namespace {

class ClientWiring : public FoundationTest {
  protected:
    void TearDown() override {
        // What WireClient installed beyond the foundation fixture's own resets.
        vx::SetMazeView(nullptr);
        vx::SetMonsterView(nullptr);
        vx::SetMazeServices(nullptr);
        vx::InstalledRulesEnvironment() = nullptr;
        vx::InstalledRulesServices() = {};
        vx::SetSpellRoutes(nullptr);
        vx::SetViewBridgeServices(nullptr);
        vx::SetMonsterCombatServices(nullptr);
        vx::SetGenerationHooks(nullptr);
        vx::SetSpeechLanguages(nullptr);
        vx::SetMonsterGroupServices(nullptr);
        vx::SetLoadHooks(nullptr);
        vx::SetInteractDialog(nullptr);
        vx::SetGameUsersBuilder(nullptr);
        vx::InstallService<vx::DungeonEntry>(nullptr);
        vx::InstallService<vx::PartyLeader>(nullptr);
        vx::UseRecordingServices();
        vx::ResetViewBridge();
        vx::ResetRulesTables();
        vx::ResetWorldClock();
        FoundationTest::TearDown();
    }
};

// The installed object of each service the built subsystems own.
const std::vector<std::pair<const char*, std::function<const void*()>>> kOwnedServices = {
    {"renderer", [] { return static_cast<const void*>(&vx::Renderer()); }},
    {"loading window", [] { return static_cast<const void*>(&vx::LoadingWindow()); }},
    {"maze rules", [] { return static_cast<const void*>(&vx::MazeRules()); }},
    {"pictures", [] { return static_cast<const void*>(&vx::Pictures()); }},
    {"clipboard", [] { return static_cast<const void*>(&vx::Clipboard()); }},
    {"data services", [] { return static_cast<const void*>(&vx::Services()); }},
    {"maze view", [] { return static_cast<const void*>(&vx::CurrentMazeView()); }},
    {"maze services", [] { return static_cast<const void*>(&vx::CurrentMazeServices()); }},
    {"monster view", [] { return static_cast<const void*>(&vx::MonsterViewHooks()); }},
    {"monster combat", [] { return static_cast<const void*>(&vx::MonsterCombat()); }},
    {"group generation", [] { return static_cast<const void*>(&vx::GenerationHooks()); }},
    {"speech languages", [] { return static_cast<const void*>(&vx::CurrentSpeechLanguages()); }},
    {"group sounds", [] { return static_cast<const void*>(&vx::MonsterGroups()); }},
    {"view bridge services", [] { return static_cast<const void*>(&vx::BridgeServices()); }},
    {"spell routes", [] { return static_cast<const void*>(&vx::Routes()); }},
    {"system load", [] { return static_cast<const void*>(&vx::LoadHooks()); }},
    {"rules environment", [] { return static_cast<const void*>(vx::InstalledRulesEnvironment()); }},
    {"rule hooks", [] { return static_cast<const void*>(vx::InstalledRulesServices().rules); }},
    {"rules messages", [] { return static_cast<const void*>(vx::InstalledRulesServices().messages); }},
    {"users link", [] { return static_cast<const void*>(vx::InstalledRulesServices().users); }},
    {"dungeon entry", [] { return static_cast<const void*>(&vx::Service<vx::DungeonEntry>()); }},
    {"party leader", [] { return static_cast<const void*>(&vx::Service<vx::PartyLeader>()); }},
};

TEST_F(ClientWiring, EveryBuiltSubsystemInstallsItsOwnServices) {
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
         EXPECT_NE(dynamic_cast<vx::BridgeRendererHooks<vx::RendererLibraryHooks>*>(&vx::Renderer()),
                   nullptr);
         EXPECT_FALSE(vx::Renderer().DungeonRegistered());
         vx::ViewBridge().DungeonRegistered = true;
         EXPECT_TRUE(vx::Renderer().DungeonRegistered());
     }},
    {"maze and monster views: the renderer bridge's",
     [] {
         EXPECT_NE(dynamic_cast<vx::BridgeMazeView*>(&vx::CurrentMazeView()), nullptr);
         EXPECT_NE(dynamic_cast<vx::BridgeMonsterView*>(&vx::MonsterViewHooks()), nullptr);
     }},
    {"maze services: the party and the item tables",
     [] {
         EXPECT_NE(dynamic_cast<vx::LoadingMazeServices*>(&vx::CurrentMazeServices()), nullptr);
         auto& services = vx::CurrentMazeServices();
         vx::Party().Member(vx::Party().ActiveCharacter).MazeLevel = 3;
         EXPECT_EQ(services.ActiveCharacterMazeLevel(), 3);
         auto& items = vx::RulesData();
         items.ItemTable.assign(2, vx::ItemRecord{});
         items.ItemCount = 1;
         items.ItemTable[0].Name = "Ring";
         items.ItemTable[0].ItemID = 5;
         items.ItemTable[0].Extras[3] = -1; // unique
         EXPECT_EQ(services.ItemCount(), 1);
         EXPECT_EQ(services.FindItemIndex(5), 0);
         EXPECT_EQ(services.Item(0).name, "Ring");
         EXPECT_EQ(services.Item(0).uniqueness, -1);
         EXPECT_THROW(services.Item(1), vb::RuntimeError); // the blank row is no item
         vx::WorldClock().WorldUpdateSeconds = 1200000;
         EXPECT_EQ(services.PlayClock(), 1200000);
     }},
    {"maze rules and loading window",
     [] {
         EXPECT_NE(dynamic_cast<vx::MazeDataRules*>(&vx::MazeRules()), nullptr);
         EXPECT_NE(dynamic_cast<vx::LoadingWindowBridge*>(&vx::LoadingWindow()), nullptr);
     }},
    {"rules: the spell rules' hooks over the monster groups' environment",
     [] {
         EXPECT_NE(dynamic_cast<vx::SpellRuleHooks*>(vx::InstalledRulesServices().rules), nullptr);
         EXPECT_NE(dynamic_cast<vx::MonsterRulesEnvironment*>(vx::InstalledRulesEnvironment()), nullptr);
         EXPECT_NE(dynamic_cast<vx::GameSpellRoutes*>(&vx::Routes()), nullptr);
         EXPECT_NE(dynamic_cast<vx::FoundationMessageOutput*>(vx::InstalledRulesServices().messages),
                   nullptr);
     }},
    {"the way into the dungeon: the maze's; the choice prompt's leader: the party's first member",
     [] {
         EXPECT_NE(dynamic_cast<vx::MazeDungeonEntry*>(&vx::Service<vx::DungeonEntry>()), nullptr);
         vx::Party().Member(0).UserKey = 7;
         vx::Party().Member(0).DeathState = 1;
         EXPECT_EQ(vx::Service<vx::PartyLeader>().UserKey(), 7);
         EXPECT_FALSE(vx::Service<vx::PartyLeader>().Alive());
     }},
    {"data services: the foundation's, identifiers made",
     [] {
         EXPECT_NE(dynamic_cast<vx::FoundationDataServices*>(&vx::Services()), nullptr);
         const vx::GuidParts a = vx::Services().NewGuid(), b = vx::Services().NewGuid();
         EXPECT_NE(std::tie(a.data1, a.data2, a.data3, a.data4),
                   std::tie(b.data1, b.data2, b.data3, b.data4));
     }},
};

TEST_F(ClientWiring, TheInstalledServicesAreTheRealOnes) {
    vx::WireClient();
    for (const auto& [name, check] : kRealServices) {
        SCOPED_TRACE(name);
        check();
    }
}

// Raises a run-time error whose text says "not available".
testing::AssertionResult NotAvailable(const std::function<void()>& call) {
    try {
        call();
    } catch (const vb::RuntimeError& error) {
        if (error.description().find("not available") != std::string::npos)
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "raised " << error.description();
    }
    return testing::AssertionFailure() << "answered without an error";
}

// The screens, multiplayer and the records are not built yet.
const std::vector<std::pair<const char*, std::function<void()>>> kStandIns = {
    {"multiplayer sends nothing and has no user number",
     [] {
         EXPECT_EQ(vx::Multiplayer().SendMessageToServer(50, {vx::MessageField::Text("x")}), 0);
         EXPECT_EQ(vx::Multiplayer().OwnUserNumber(), -1);
     }},
    {"the front end has no main menu or web window",
     [] {
         EXPECT_FALSE(vx::FrontEnd().ShowMainMenu());
         EXPECT_FALSE(vx::FrontEnd().ShowWebWindow(1));
     }},
    {"no party screens and no dungeon screen",
     [] {
         EXPECT_EQ(vx::Screens(), nullptr);
         EXPECT_EQ(vx::DungeonScreen().Form(), nullptr);
         EXPECT_EQ(vx::CityScreen().Form(), nullptr);
     }},
    {"the records: story index, library and bounties",
     [] {
         EXPECT_TRUE(NotAvailable([] { vx::Hooks().qvCheckStoryIndex(1); }));
         EXPECT_TRUE(NotAvailable([] { vx::Hooks().qvhalRecordMonsterInLibrary(-3); }));
         EXPECT_TRUE(NotAvailable([] { vx::Services().BountyTable(); }));
         vx::BountyTemplate templ;
         EXPECT_EQ(vx::Services().ReadBountyTemplate(0, templ), -1);
         EXPECT_EQ(vx::Services().WriteBountyFile(), -1);
         // What only records a find keeps nothing, and play goes on.
         vx::Services().WriteNewsEntry("news");
         vx::Services().RecordItemInLibrary(0, 1, 0, -1, true);
     }},
};

TEST_F(ClientWiring, WhatIsNotBuiltAnswersNotAvailable) {
    vx::WireClient();
    vx::Subsystems().multiplayer = nullptr; // the fixture's pump; the client installs none
    for (const auto& [name, check] : kStandIns) {
        SCOPED_TRACE(name);
        check();
    }
}

// The exports the maze view, the spells and the chests reach through the renderer hooks are
// all in the renderer library; without a view each answers 0.
TEST_F(ClientWiring, TheCameraLightAndDoorCallsAreBoundToTheRenderersExports) {
    for (const char* name :
         {"VXVMovePlayer", "VXVSetCameraSpeed", "VXVSetCameraHeightOverride", "VXVInstantaneous", "VXVAction",
          "VXVSetTorchRange", "VXVSetTorchColor", "VXVSetLightSensitivity", "VXVAmbientLightEffect",
          "VXVOpenDoor", "VXVCloseDoor", "VXVMonsterSetMaster", "VXVSetAutomapCursor", "VXVSetAutomapPos"})
        EXPECT_NE(vx::RendererExport(name), nullptr) << name;
    auto& library = vx::RendererLibrary();
    EXPECT_EQ(library.VXVOpenDoor(vxv::Point3i{1, 0, 1}, 0, 0.5f), 0);
    EXPECT_EQ(library.VXVMovePlayer(1), 0);
    library.VXVAmbientLightEffect({0.9f, 0.9f, 0.9f}, 2, 2);
    library.VXVSetTorchColor({1, 1, 1});
    EXPECT_TRUE(reports.empty()) << reports.front();
}

} // namespace
} // namespace vxtest
