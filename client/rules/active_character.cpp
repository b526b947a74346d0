/*
 * Moves the party's selection to another member and brings the screens into line with it.
 * qvmulSwitchChar sets the three party indexes first, because the later steps read the active
 * member back from the party. It then refreshes either the city screens or the dungeon display,
 * next the main window's panes, and last the view and breath gauge if the dungeon screen is
 * active. The remaining functions are small helpers that a switch does not call.
 */
#include "client/rules/active_character.hpp"

#include <string>

#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/form_layout.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/foundation/maze_hooks.hpp"
#include "client/rules/companions.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/powers_and_timers.hpp"
#include "client/rules/rules_environment.hpp"
#include "client/rules/rules_services.hpp"
#include "platform/vbrt/conversions.hpp"

namespace vx {
namespace {

constexpr int kBreathGaugeModifier = 27;

void RecordShown(int entry, int index) {
    ScreenLayout().at(static_cast<std::size_t>(entry)).ShownCharacter = static_cast<std::int16_t>(index);
}

void RefreshCity() {
    ShopScreens().MakeCityCurrent();
    ShopScreens().RefreshItemStore();
    ShopScreens().RefreshCompanionStore();
    ShopScreens().RefreshMorgue();
    GuildHall().RefreshGuildHall();
    ShopScreens().RefreshBankScreen();
}

void FollowInDungeon(int index) {
    const auto& leader = Party().Member(0);
    RulesEnvironment& environment = Environment();
    environment.monShowCursor();
    if (leader.CellGroup >= 0 && Environment().GroupHasChest(leader.CellGroup)) environment.monShowChest();
    if (Environment().monNumMonsters(leader.CellGroup) > 0) environment.monShowMonsters(leader.CellGroup);
    const auto& c = Party().Member(index);
    MazeRules().QVUpdateVXVPosition(c.MazeX, c.MazeLevel, c.MazeZ, c.Facing);
}

void RefreshMainWindow(int index, MainWindowHooks& main) {
    const int page = main.ActiveStatButton();
    // The page is read once, before the panes are rebuilt, and the same number decides at the end
    // which stat page is repainted.
    if (page == 1) main.ActivateDataSection(0, 1);
    MainPanes().RefreshStats(true, 14);
    MainPanes().RefreshStats(true, 50);
    RecordShown(0, index);
    qvcharShowCompanions(index);
    MainPanes().ShowAllItems();
    MainPanes().ClearSelectedItem();
    MainPanes().UpdateBuffers();
    RecordShown(2, index);
    MainPanes().LoadSpellClasses(Party().ActiveCharacter);
    MainPanes().ShowSpellClasses(0);
    MainPanes().SelectSpellClass(0);
    RecordShown(5, index);
    MainPanes().ClearSelectedSpell();
    RecordShown(4, index);
    if (page >= 1 && page <= 4) MainPanes().RepaintStatPage(page);
}

void FollowInView() {
    const int active = Party().ActiveCharacter;
    MazeRules().QVSetCharSight(active);
    MazeRules().QVSetHeightOffset(active);
    const auto& c = Party().Member(active);
    // A negative answer leaves the gauge untouched.
    if (MazeRules().CellModifierOfKind(kBreathGaugeModifier, c.MazeX, c.MazeZ, c.MazeLevel) < 0) return;
    const float full = QVGetBreathingTime(active);
    const float left = c.AbilityTimers[7];
    // With no time left the percentage is 0 and the division is skipped; 30 left of 120 gives 25.
    const int percent = left > 0 ? vb::CInt(vb::Div(left, full) * 100) : 0;
    DungeonScreen().SetBreathGauge(full, percent);
}

} // namespace

void qvmulSwitchChar(int newIndex) {
    try {
        if (InMultiplayerMode()) newIndex = 0;
        MainPanes().SetMousePointer(11);
        auto& party = Party();
        // The result is dropped. The call stands ahead of the first change, so if it raises an
        // error for this index, the old selection and portrait borders stay as they were.
        party.Member(newIndex);
        if (MainWindow().MazeFullSize()) {
            // Must run before the indexes are assigned, because CurrentCharacter still names the
            // member whose border has to be cleared.
            DungeonScreen().SetPortraitBorder(party.CurrentCharacter, 0);
            DungeonScreen().SetPortraitBorder(newIndex, 1);
        }
        party.CurrentCharacter = party.ActiveCharacter = party.ShownCharacter =
            static_cast<std::int16_t>(newIndex);
        const auto& leader = party.Member(0);
        // The leader decides, not the new member. A leader whose DeathState is not 0 takes the
        // dungeon path even at maze level 0.
        if (leader.MazeLevel <= 0 && leader.DeathState == 0)
            RefreshCity();
        else
            FollowInDungeon(newIndex);
        MainWindowHooks& main = MainWindow();
        RefreshMainWindow(newIndex, main);
        if (DungeonScreen().Activated()) FollowInView();
        main.ActivateDataSection(0, main.ActiveStatButton());
    } catch (const std::exception& error) {
        ReportError("Error '" + AsRuntimeError(error).description() + "' occurred in qvmulSwitchChar.");
    }
    // Outside the try block, so the pointer is put back after an error as well.
    MainPanes().SetMousePointer(0);
}

void UpdatePartyInfo() {
    MainPanes().UpdatePartyInfo();
}

void UpdatePartyList() {
    MainPanes().UpdatePartyList();
    MainPanes().RefreshStats(false, 13);
}

void CopyPartyFields(bool lastOnly) {
    auto& party = Party();
    const int last = party.UpperBound();
    // An upper bound below 1 means the leader is alone and there is nobody to copy to.
    if (last < 1) return;
    const auto flags = party.Member(0).Disoriented;
    // Starting at the last member makes the loop run once; starting at 1 covers everyone but the
    // leader.
    for (int i = lastOnly ? last : 1; i <= last; ++i)
        party.Member(i).Disoriented = flags;
}

} // namespace vx
