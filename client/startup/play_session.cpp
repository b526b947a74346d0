/*
 * Moves a loaded party into play and out again. EnterGame runs a chain of numbered steps, each
 * with its own error question, that readies the renderer, clears old game users, shows panes and
 * windows and then adds the companions. qvOutOfGame goes the other way under a single try and
 * saves before it closes the character windows; DisbandParty shrinks the party to its first
 * member. All work on the shared party, and member 0 is read without a check when play is entered,
 * so a party has to be loaded first.
 */
#include "client/startup/play_session.hpp"
#include "client/rules/game_users.hpp"

#include "client/foundation/city_hooks.hpp"
#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/form_layout.hpp"
#include "client/foundation/front_end_hooks.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/foundation/message_log_hooks.hpp"
#include "client/foundation/multiplayer_window_link.hpp"
#include "client/foundation/picture_hooks.hpp"
#include "client/foundation/play_window_hooks.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/renderer_bridge.hpp"
#include "client/foundation/renderer_view_exports.hpp"
#include "client/foundation/sound_services.hpp"
#include "client/rules/carried_characters.hpp"
#include "client/rules/combat_orders.hpp"
#include "client/rules/party_file.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/stored_characters.hpp"
#include "client/rules/users_link.hpp"
#include "client/startup/end_program.hpp"
#include "platform/forms/form.hpp"

#include <functional>

namespace vx {
namespace {

std::string UserKeyOf(int member) {
    return std::to_string(Party().Member(member).UserKey);
}

int MemberCount() {
    return static_cast<int>(Party().PartyCharacters.size());
}

} // namespace

void EnterGame() {
    auto& flags = Flags();
    auto& main = MainWindow();
    bool stop = false;
    // Each step under the failure question: Yes goes on after the failing action.
    auto step = [&](int location, const std::function<void()>& action) {
        // After a No the remaining calls still come by, those in loops included, but do nothing.
        if (stop) return;
        try {
            action();
        } catch (const std::exception& error) {
            const int answer = qvMessageBox("Base Error '" + AsRuntimeError(error).description() +
                                                "' has occurred at location" + std::to_string(location) +
                                                ".\rAttempt to continue?",
                                            52, "Error!");
            // 7 is No. qvEndProgram returns here instead of ending the process, so stop is what
            // keeps the later steps from running on closed windows.
            if (answer == 7) {
                stop = true;
                qvEndProgram();
            }
        }
    };
    // Renderer data that are already loaded are kept, so entering play a second time skips this
    // set-up.
    step(1, [] {
        if (!Flags().RendererDataLoaded && !Service<RendererBridge>().InitializeVXVData())
            ReportError("Error Initializing VXV Data!");
    });
    step(2, [&] { flags.SaveNeeded = true; });
    step(4, [] { FrontEnd().UnloadMainMenu(); });
    step(5, [] { Party().CurrentCharacter = 0; });
    // Each member is a step of its own, so a Yes after a failure goes on with the next member.
    for (int m = 0; m < MemberCount(); ++m)
        step(6, [&] {
            if (HasGameUser(UserKeyOf(m))) Users().DeletePlayerObject(UserKeyOf(m));
        });
    step(7, [] { Users().CheckSingleParty(); });
    step(8, [&] {
        main.QVInitializeCharPane(0);
        main.QVInitializeCharPane(1);
    });
    step(9, [] {
        auto& entry = ScreenLayout()[0];
        // A width of 0 means no size is set yet, and both measures then come from the design. With
        // another width the entry is left as it is.
        if (entry.CurrentWidth == 0) {
            entry.CurrentWidth = entry.DesignWidth;
            entry.CurrentHeight = entry.DesignHeight;
        }
    });
    step(10, [&] { flags.InGame = true; });
    step(11, [&] { main.ShowCompanions(0); });
    step(12, [&] {
        for (int pane : {1, 0})
            if (auto* p = main.CharPane(pane)) {
                p->SetVisible(true);
                p->Refresh();
            }
    });
    step(13, [] { Pictures().BltBackgroundToMDI(); });
    step(14, [] { PlayWindows().LoadCharacterWindows(); });
    step(15, [] { Users().CheckSingleParty(); });
    step(16, [&] { main.UpdatePartyList(); });
    step(17, [] { MainPanes().SwitchCharacter(0); });
    step(18, [&] { main.UpdatePartyInfo(); });
    step(19, [] { qvmulLoadFight(Party().Member(0).CellGroup, -1); });
    step(21, [] { MessageLog().qvcharMessage("Welcome to VEXMOR!", -1); });
    step(22, [&] {
        if (DungeonScreen().Activated() && flags.RendererStarted)
            Service<RendererViewExports>().VXVRenderPriority(3);
    });
    for (int m = 0; m < MemberCount(); ++m)
        for (int slot = 0; slot < 4; ++slot)
            step(23, [&] {
                const auto& companion = Party().Member(m).Companions[static_cast<std::size_t>(slot)];
                // Leaves this slot only. -1 and below mark an empty slot; 0 already counts as a
                // companion.
                if (companion.MonsterType <= -1) return;
                const std::string key = UserKeyOf(m);
                // Raised so that the step asks about it. The question comes once for each filled
                // slot: a member without a game user but with 4 companions can bring it up four
                // times.
                if (!HasGameUser(key)) vb::Raise(vb::ErrEntryNotFound);
                if (!HasCompanion(key, slot)) AddUserCompanion(key, companion, slot);
            });
    step(24, [&] { main.ConfigureUI(); });
}

void qvOutOfGame() {
    auto& flags = Flags();
    try {
        flags.InGame = false;
        PlayWindows().UnloadFloatingMessages();
        // Leaving the party needs the server, so it is done only while the connection stands. A
        // carried character is dropped first, while the member is still in the party.
        if (flags.Connected && !flags.ConnectionLost) {
            if (Party().Member(0).CarriedCharacter != 0) DropCarried(0);
            Users().LeaveParty();
        }
        SavePartyAndMembers(true);
        // There can be fewer marks than members: with 4 members and 2 marks, only marks 0 and 1
        // are reset.
        for (int m = 0; m < MemberCount(); ++m)
            if (m < static_cast<int>(Party().PartyTimeMarks.size()))
                Party().PartyTimeMarks[static_cast<std::size_t>(m)] = 0;
        PlayWindows().UnloadCharacterWindows();
        Party().ActiveCharacter = Party().ShownCharacter = Party().CurrentCharacter = 0;
        RebuildGameUsers();
        for (int m = 0; m < MemberCount(); ++m) {
            const std::string key = UserKeyOf(m);
            if (CompanionCount(key) > 0) DeleteCompanions(key);
        }
        // Has to come before ConnectionLost is cleared; the other way round, character 0 would
        // stay loaded after a lost connection.
        if (!flags.Connected && flags.ConnectionLost) QVcharUnloadCharacter(0);
        flags.ConnectionLost = false;
        if (DungeonScreen().Activated()) DungeonScreen().DeactivateDungeon();
        forms::Form* multiplayer = MultiplayerWindowView().Window();
        // Taken before the city window closes, so it describes the screen as it was until then.
        const bool multiplayerInFront =
            multiplayer && forms::IsFormLoaded(*multiplayer) && multiplayer->Visible();
        if (auto* city = CityScreen().Form(); city && forms::IsFormLoaded(*city)) city->Unload();
        Service<SoundServices>().VXSPlayWave(-1, true);
        if (!multiplayerInFront) FrontEnd().ShowMainMenu();
    } catch (const std::exception& error) {
        ReportError("Error '" + AsRuntimeError(error).description() + "' occurred in (" + ProgramTitle() +
                    ")QVMainModule2:qvOutOfGame.");
    }
}

void DisbandParty() {
    // Taken once up front, since the live count falls while members are unloaded.
    const int count = MemberCount();
    const bool party = count > 1;
    if (party) MessageLog().qvcharMessage("Disbanding Party...", -1);
    PlayWindows().UnloadCharacterWindows();
    SavePartyAndMembers(party);
    // Index 1 each time, because the next member moves down into that place. With 4 members this
    // runs three times; using m as the index would skip members. A party of one unloads nobody.
    for (int m = 1; m < count; ++m)
        qvcharUnload(1);
}

} // namespace vx
