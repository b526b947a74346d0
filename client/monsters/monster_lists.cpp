/*
 * Shows the party what it faces: the text list of the four sub-groups, the mark under the chosen
 * target and the war or peace sign. Redrawing the list also refreshes the sign and the figures'
 * textures, and starts or stops the combat timer according to whether live monsters remain. The
 * two images are kept as overlay handles in the shared group state, where 0 means none is drawn,
 * so a picture is replaced only when its target or mood changes. The target mark follows the
 * active character's combat order and corrects that order when its sub-group has run empty.
 */
#include "client/monsters/monster_lists.hpp"

#include <string>

#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/renderer_window_exports.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/maze/texture_table.hpp"
#include "client/monsters/group_state.hpp"
#include "client/monsters/monster_names.hpp"
#include "client/monsters/monster_queries.hpp"
#include "client/rules/combat_orders.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_services.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/strings.hpp"

namespace vx {
namespace {

constexpr int kMonsterListWindow = 4;
constexpr std::size_t kInvisible = 1;    // the Invisible special defence
constexpr std::size_t kSeeInvisible = 5; // the See Invisible status value
constexpr std::int32_t kPeacefulMode = 1, kHostileMode = 2;

bool Live(const MonsInfo& info) {
    return info.Count > 0 && info.KindIndex >= 0;
}

// Clears the caller's handle as well as the image, so a second call does nothing and the next test
// for 0 draws afresh.
void RemoveOverlay(std::int32_t& overlay) {
    if (overlay != 0) Service<RendererWindowExports>().VXVImageAreaDone(static_cast<std::uint32_t>(overlay));
    overlay = 0;
}

std::string ListLine(int n, int seen, const MonsInfo& info) {
    const std::string number = std::to_string(n + 1);
    if (seen == 0) return number + ". <none in sight!>";
    const std::string name = monGetMonsterName(Party().ActiveCharacter, seen, info);
    const int groupSize = MonsterKind(info.KindIndex).GroupSize;
    // Kinds that come in groups of 2 to 12 show how many are in sight: three in the first
    // sub-group read "1.3 " and the name, while other kinds read "1. " and the name.
    if (groupSize >= 2 && groupSize <= 12) return number + "." + std::to_string(seen) + " " + name;
    return number + ". " + name;
}

} // namespace

int monNumMonsters() {
    return monNumMonsters(Party().Member(0).CellGroup);
}

int monNumMonsters(int group) {
    int total = 0;
    RunReported("modQVMonsters", "monNumMonsters", [&] {
        total = 0;
        // The level is the leader's even when another group is asked about; at level 0 or below
        // every group counts as empty.
        if (Party().Member(0).MazeLevel <= 0 || group < 0) return;
        for (int s = 0; s <= 3; ++s) {
            const MonsInfo& info = GroupSlot(group, s);
            if (Live(info)) total += info.Count;
        }
    });
    return total;
}

int monShowMonsters(int group) {
    RetryOrReport("modVEXMORMonsters", "monShowMonsters.  Please Report.", [&] {
        PartyState& party = Party();
        if (party.LoadingFight) return;
        int shown = group;
        // A lone dead character is shown an empty list, whatever group was asked for.
        if (party.UpperBound() == 0 && party.Member(0).DeathState != 0) shown = -1;
        // Group 0 stands for the group of the leader's cell, and a negative number clears the
        // list.
        if (shown == 0) shown = party.Member(0).CellGroup;
        DungeonHooks& screen = DungeonScreen();
        int live = 0;
        if (shown >= 0) {
            monShowMood();
            const CharacterRecord& viewer = party.Member(party.ActiveCharacter);
            const bool seesInvisible = vb::CInt(viewer.Conditions[kSeeInvisible]) != 0;
            for (int n = 0; n <= 3; ++n) {
                const MonsInfo& info = GroupSlot(shown, n);
                if (!Live(info)) continue;
                ++live;
                const MonsterRecord kind = MonsterKind(info.KindIndex);
                const float invisibility = kind.Specials[kInvisible];
                // Judged by the active character alone, so changing that character can change the
                // texture. A hidden kind still counts as live and keeps combat running.
                const bool visible = invisibility == 0 || (invisibility > 0 && seesInvisible);
                monApplyTextureToGroup(viewer.CellGroup, n,
                                       visible ? kind.Figure : GetTextureKindFromStringID("INVIS"));
            }
            // All four lines are cleared, and a live sub-group keeps its own line number, so the
            // line always matches the target number even with gaps between sub-groups.
            for (int n = 0; n <= 3; ++n) {
                screen.ClearDungeonText(kMonsterListWindow, n);
                const MonsInfo& info = GroupSlot(shown, n);
                if (!Live(info)) continue;
                screen.AddDungeonText(kMonsterListWindow, ListLine(n, monGetNumMonstersInSight(n), info), -1,
                                      n);
            }
        } else {
            for (int n = 0; n <= 3; ++n)
                screen.ClearDungeonText(kMonsterListWindow, n);
        }
        // At level 0 the list is cleared, but the timer and the leader's target stay as they were.
        if (party.Member(0).MazeLevel == 0) return;
        std::int16_t& target = party.CombatActions[0].TargetGroup;
        if (live != 0 && shown != -1) {
            screen.SetCombatTimer(true);
            // Only a missing target is filled in. Sub-group 0 may itself be empty; monShowCursor
            // picks another for the active character in that case.
            if (target == -1) target = 0;
        } else {
            screen.SetCombatTimer(false);
            target = -1;
        }
    });
    return 0;
}

void monShowCursor() {
    RunReported("modMonsters", "monShowCursor", [&] {
        PartyState& party = Party();
        const int active = party.ActiveCharacter;
        if (active > party.UpperBound() || party.LoadingFight) return;
        MonsterGroupState& state = Groups();
        // With no mark on screen the remembered target means nothing, and forgetting it forces a
        // new drawing.
        if (state.CursorOverlay == 0) state.CursorTarget = -1;
        CombatAction& order = party.CombatActions.at(static_cast<std::size_t>(active));
        const int left = monNumMonsters();
        int none = -1;
        // Picks a target while monsters remain, so the caption and the mark have a sub-group to
        // refer to.
        if (left > 0 && order.TargetGroup == -1)
            order.TargetGroup = static_cast<std::int16_t>(monGetGroup(none));
        DungeonHooks& screen = DungeonScreen();
        if (left < 1 || order.TargetGroup < 0 || party.Member(0).DeathState != 0 ||
            party.Member(active).CellGroup < 0) {
            screen.ShowCombatLabel(false);
            RemoveOverlay(state.CursorOverlay);
        } else {
            screen.ShowCombatLabel(true);
            if (GroupSlot(party.Member(0).CellGroup, order.TargetGroup).Count == 0) {
                // Set again so that this search also starts from -1, whatever the first one left
                // in the variable.
                none = -1;
                order.TargetGroup = static_cast<std::int16_t>(monGetGroup(none));
            }
            std::string caption = party.UpperBound() == 0
                                      ? "You currently have ["
                                      : "\"" + vb::RTrim(party.Member(active).Name) + "\" currently has [";
            if (order.Spell >= 0) caption += "Cast ";
            caption += qvcharGetCombatStatus(active) + "] selected.";
            screen.SetCombatLabelCaption(caption);
            const std::int16_t target = order.TargetGroup;
            // An unchanged target keeps its image; otherwise the old one is removed first, since
            // its handle is about to be overwritten.
            if (state.CursorOverlay == 0 || state.CursorTarget != target) {
                RemoveOverlay(state.CursorOverlay);
                state.CursorTarget = target;
                // Under the target's list line: line n starts at n / 4 x 0.9 + 0.1 of the width.
                const float x = static_cast<float>(target) / 4.0f * 0.9f + 0.04f;
                state.CursorOverlay =
                    static_cast<std::int32_t>(Service<RendererWindowExports>().VXVImageAreaInit(
                        x, 0.92f, x + 0.05f, 0.97f, GetTextureKindFromStringID("GRPSEL")));
            }
        }
        screen.RefreshCombatLabel();
        MainPanes().UpdatePartyInfo();
    });
}

void monShowMood() {
    RetryOrReport("modVEXMORMonsters", "monShowMood", [&] {
        // Everything below draws or changes figures in the view, so nothing is done until the
        // renderer runs.
        if (!MonsterViewHooks().RendererStarted()) return;
        MonsterGroupState& state = Groups();
        const CharacterRecord& leader = Party().Member(0);
        if (monNumMonsters() == 0 || leader.DeathState != 0) {
            RemoveOverlay(state.MoodOverlay);
            return;
        }
        const int group = leader.CellGroup;
        // The first sub-group's mood speaks for the whole group; 1 is war and any other value
        // peace.
        const std::int16_t hostile = GroupSlot(group, 0).Hostile;
        // Both tests are needed: after the sign was taken down, the same mood must still be drawn
        // again.
        if (hostile == state.LastShownMood && state.MoodOverlay != 0) return;
        RemoveOverlay(state.MoodOverlay);
        const bool war = hostile == 1;
        state.MoodOverlay = static_cast<std::int32_t>(Service<RendererWindowExports>().VXVImageAreaInit(
            0.45f, 0.05f, 0.55f, 0.15f, GetTextureKindFromStringID(war ? "WAR" : "PEACE")));
        // The figures change mode together with the sign, so an unchanged mood leaves their modes
        // alone.
        for (int n = 0; n <= 3; ++n)
            monSetMonsterMode(group, n, GroupSlot(group, n).Count, war ? kHostileMode : kPeacefulMode);
        // Stored last: if a step above fails after a change of mood, the next run still sees a
        // difference and draws again.
        state.LastShownMood = hostile;
    });
}

} // namespace vx
