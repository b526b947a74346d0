/*
 * Closes a won fight once and passes its spoils on. monCleanup works on sub-group 0 of the group:
 * a KindIndex of -1 there marks the fight as already closed, and it is set after the activation
 * check and before the lists are redrawn. A waiting chest then has the stolen gold returned and
 * its panel shown; without one the group's gold is dealt with at once.
 */
#include "client/monsters/fight_end.hpp"

#include <string>

#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/utilities.hpp"
#include "client/maze/perception.hpp"
#include "client/monsters/chest_panel.hpp"
#include "client/monsters/group_state.hpp"
#include "client/monsters/group_victory.hpp"
#include "client/monsters/monster_lists.hpp"
#include "client/monsters/treasure_sharing.hpp"
#include "client/presentation/view_bridge.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_services.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/strings.hpp"

namespace vx {
namespace {

constexpr int kMonsterListWindow = 4;
constexpr int kHighlight = 8;
constexpr int kGoldSection = 10;

// A container kind of 0 means no chest, and -1 in Opened marks one already opened.
bool ChestWaiting(const TreasureInfo& treasure) {
    return treasure.ContainerKind != 0 && treasure.Opened != -1;
}

// Stolen gold goes back at once to the living; the dead keep their claim until the party
// enters another area.
void ReturnStolenGold() {
    PartyState& party = Party();
    for (int m = 0; m <= party.UpperBound(); ++m) {
        CombatAction& order = party.CombatActions.at(static_cast<std::size_t>(m));
        CharacterRecord& member = party.Member(m);
        if (order.StolenGold <= 0 || member.DeathState != 0) continue;
        const std::string amount = FormatNumberText(order.StolenGold, false);
        DungeonScreen().AddCombatMessage(party.UpperBound() == 0
                                             ? "You recovered " + amount + " stolen gold!"
                                             : "\"" + vb::RTrim(member.Name) + "\" recovered " + amount +
                                                   " stolen gold!",
                                         kHighlight);
        // Paid out and then cleared, so a second call cannot pay again: 120 gold with 30 stolen
        // becomes 150 and stays there.
        member.Gold += order.StolenGold;
        order.StolenGold = 0;
    }
}

} // namespace

bool monCleanup(int group) {
    bool result = false;
    // Reported, never retried: run again from the start a cleanup would lose its victory.
    RunReported("modVEXMORMonsters", "monCleanup", [&] {
        result = false;
        DungeonHooks& screen = DungeonScreen();
        for (int line = 0; line <= 3; ++line)
            screen.ClearDungeonText(kMonsterListWindow, line);
        SetCameraView();
        MonsInfo& first = GroupSlot(group, 0);
        // Without this return a second call would tell the victory and hand out the treasure
        // again.
        if (first.KindIndex == -1) return;
        screen.AddCombatMessage("Victory!", -1);
        // The check runs while the group still has its kind and count; the lines after it wipe
        // them.
        if (!Flags().Connected) monCheckGroupActivates(group);
        first.Count = 0;
        first.KindIndex = -1;
        first.LastTime = vb::Timer();
        first.JoinCount = 0;
        monShowMonsters(-1);
        monShowMood();
        monShowCursor();
        if (ChestWaiting(GroupTreasure(group))) {
            ReturnStolenGold();
            MainPanes().RefreshStats(false, kGoldSection);
            monShowChest();
        } else {
            monGetGold(group);
        }
        monShowCursor();
        MainPanes().UpdatePartyInfo();
        int fillList = 0;
        QVmazLookAround(fillList, 0);
        result = true;
    });
    return result;
}

} // namespace vx
