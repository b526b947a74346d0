// The dungeon's action keys: take an item, suicide, defend, talk, fight, the frame rate, the
// chest, the party options, charmed monsters joining, the target and the quick-use buffers.
// Each acts for the active character against the group of the party's cell.
#include "client/foundation/front_end_hooks.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/foundation/sound_services.hpp"
#include "client/foundation/ui_codes.hpp"
#include "client/maze/cell_entry.hpp"
#include "client/maze/maze_items.hpp"
#include "client/maze/maze_object_index.hpp"
#include "client/maze/movement_state.hpp"
#include "client/monsters/chest_opening.hpp"
#include "client/monsters/combat_rolls.hpp"
#include "client/monsters/fight_and_join.hpp"
#include "client/monsters/fight_end.hpp"
#include "client/monsters/group_state.hpp"
#include "client/monsters/monster_kills.hpp"
#include "client/monsters/monster_lists.hpp"
#include "client/monsters/monster_names.hpp"
#include "client/monsters/monster_talk.hpp"
#include "client/presentation/view_bridge.hpp"
#include "client/records/bounty_files.hpp"
#include "client/rules/combat_orders.hpp"
#include "client/rules/combat_round.hpp"
#include "client/rules/companions.hpp"
#include "client/rules/death.hpp"
#include "client/rules/inventory.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rules_environment.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/rules_tables.hpp"
#include "client/rules/users_link.hpp"
#include "client/screens/dungeon/frm_dungeon_main.hpp"
#include "client/screens/dungeon/key_commands.hpp"
#include "client/screens/main/message_log.hpp"
#include "platform/vbrt/conversions.hpp"

#include <cstdio>

namespace vx::screens {
namespace {

constexpr int kItemModifier = 15;
constexpr int kTakeSound = 41, kJoinSound = 103;
// Special values of an item's Uniqueness(), tested in TakeItem.
constexpr int kUniqueItem = -1, kItemStaysInMaze = -2;
constexpr int kParalysed = 2; // condition
constexpr int kAttackedColour = 8;
constexpr int kFight = 1, kDefend = 2;
// Splits the values of a quick buffer: below 0 is empty, 0 to 39 goes to qvcharUseItem, and from
// 40 on it is a spell number plus 40.
constexpr int kSpellBuffer = 40;

int ActiveIndex() {
    return Party().ActiveCharacter;
}
CharacterRecord& ActiveMember() {
    return Party().Member(ActiveIndex());
}
CombatAction& ActiveOrder() {
    return Party().CombatActions.at(static_cast<std::size_t>(ActiveIndex()));
}
// The group comes from member 0, whose cell stands for the whole party, and not from the active
// character.
int PartyGroup() {
    return Party().Member(0).CellGroup;
}
bool Paralysed(const CharacterRecord& c) {
    return c.Conditions[kParalysed] != 0;
}
void Message(const std::string& text) {
    GameLog().qvcharMessage(text, -1);
}
// A line of the dungeon window's combat text.
void CombatLine(const std::string& text, int colourId) {
    if (FrmDungeonMain* dungeon = TheDungeonWindow()) dungeon->AddCombatMessage(text, 0, colourId);
}
// Clears the spell and item slot so that nothing of an earlier order remains beside the new
// action. TargetGroup is left alone, so the chosen target outlasts a change of action.
void SetOrder(int action) {
    auto& order = ActiveOrder();
    order.Action = static_cast<std::int16_t>(action);
    order.Spell = -1;
    order.ItemSlot = -1;
}
// One combat round at once, with the round timer held meanwhile.
void RunCombatRound(int group) {
    FrmDungeonMain* dungeon = TheDungeonWindow();
    if (dungeon != nullptr) dungeon->timCombat.SetEnabled(false);
    qvmulInitiateCombatRound(group);
    if (dungeon != nullptr) dungeon->timCombat.SetEnabled(true);
}

} // namespace

// Defend, Fight and a filled quick buffer call this before they act, so a chest opening does not
// run on beside the new action.
void PlayKeys::GiveUpChestOpening() {
    CancelChestOpening(ActiveIndex());
}

// The cell's modifier carries the item id, which is turned into a table row for the rules and the
// inventory. The item goes to the active character, but it is removed from the maze at the
// leader's position.
void PlayKeys::TakeItem() {
    const auto& modifiers = Movement().PartyCellModifiers;
    const int i = QVCheckForModifier(kItemModifier, modifiers);
    if (i < 0) {
        // G always answers, as the other action keys do when there is nothing to act on.
        Message("Nothing here to take!");
        return;
    }
    const std::int16_t itemId = modifiers.at(static_cast<std::size_t>(i)).value;
    const int row = FindItemIndex(itemId);
    const int uniqueness = RulesData().ItemTable.at(static_cast<std::size_t>(row)).Uniqueness();
    // A unique item for which qvCheckItemIndex answers true is left lying, without a message.
    if (uniqueness == kUniqueItem && qvCheckItemIndex(itemId)) return;
    auto& leader = Party().Member(0);
    InventoryEntry fresh;
    fresh.TableIndex = -1;
    // An answer of -1 means the item was not added; it then stays in the maze and no sound is
    // played.
    if (qvcharAddItem(ActiveIndex(), row, fresh) != -1) {
        Service<SoundServices>().VXSPlayWaveObject(kTakeSound, ActiveMember().Sex);
        // Items marked -2 are handed out without being removed, so the same cell can give them
        // again.
        if (uniqueness != kItemStaysInMaze)
            QVRemoveItemFromMaze(itemId, leader.MazeX, leader.MazeZ, leader.MazeLevel);
    }
    // The cell is checked again whether or not the item was taken.
    QVmazCheckStep(leader.MazeLevel, -1);
}

void PlayKeys::Suicide() {
    int sub = -1;
    if (monGetGroup(sub) >= 0) {
        qvMessageBox(
            "You cannot commit suicide with monsters in the area!  What would they think of you then?!",
            kExclamation, "Commit Suicide");
        return;
    }
    if (qvMessageBox("Are you sure you want to commit suicide?!", kYesNoQuestion, "Commit Suicide") != kYes)
        return;
    // The death is set first and qvcharIsDead called after it, the same order as at the end of
    // OpenChest.
    qvcharSetDead(ActiveIndex(), 1);
    qvcharIsDead(ActiveIndex());
}

// Only records the order. Unlike Fight, it starts no combat round itself.
void PlayKeys::Defend() {
    if (monNumMonsters() < 1 || Paralysed(ActiveMember())) return;
    GiveUpChestOpening();
    SetOrder(kDefend);
    monShowCursor();
}

void PlayKeys::Talk() {
    const int target = ActiveOrder().TargetGroup;
    if (monNumMonsters() == 0 || target == -1) {
        Message("Nothing here to talk with!");
        return;
    }
    const int group = PartyGroup();
    // Sub-group 0 speaks for the whole group: if it is hostile, no other target can be talked to
    // either.
    if (GroupSlot(group, 0).Hostile == 1) {
        CombatLine("Talk? You are being attacked!", kAttackedColour);
        return;
    }
    monTalkToMonster(group, target);
}

void PlayKeys::ShowFrameRate() {
    const std::optional<float> fps = VXVGetFps();
    // Str puts a space before a number that is not negative, and substr(1) drops it: " 60" becomes
    // "60".
    Message("Current Frames Per Second: " + (fps ? vb::Str(*fps).substr(1) : std::string("not available")));
}

void PlayKeys::Fight() {
    // This comes before the checks, so a chest opening is given up even when there is nothing to
    // fight.
    GiveUpChestOpening();
    const int group = PartyGroup();
    if (ActiveMember().DeathState != 0 || GroupSlot(group, 0).KindIndex < 0) return;
    const bool started = monAttackGroup(group);
    SetOrder(kFight);
    monShowMonsters(group);
    monShowCursor();
    // The order is set before this point, so the round finds it. If monAttackGroup reports no
    // start, the order is stored without a round being run here.
    if (started && !Flags().CombatPaused) RunCombatRound(group);
}

void PlayKeys::PartyOptions() {
    if (monNumMonsters() != 0) {
        Message("Cannot set default options while monsters are in the area!");
        return;
    }
    if (!FrontEnd().ShowPartyOptions()) Message("The party options are not available.");
}

// With no monsters about, a closed chest in the active character's cell is opened directly. With
// monsters present, the attempt turns them hostile and loads a fight first. A paralysed or dead
// character, or a magic lock of 1 or more, ends the call without a message.
void PlayKeys::OpenChest() {
    auto& active = ActiveMember();
    const int group = PartyGroup();
    auto& chest = GroupTreasure(group);
    if (Paralysed(active) || active.DeathState != 0 || chest.MagicLock >= 1) return;
    const bool here = chest.ContainerColumn == active.MazeX && chest.ContainerRow == active.MazeZ &&
                      chest.ContainerLevel == active.MazeLevel;
    const bool closedChest = chest.ContainerKind >= 1 && chest.Opened == 0;
    if (monNumMonsters() == 0 && closedChest) {
        if (here)
            monOpenChest(ActiveIndex(), group);
        else
            Message("There is no chest here!");
    } else if (!here) {
        // The return skips the death check below, as no chest was touched.
        Message("There is no chest here!");
        return;
    } else if (GroupSlot(group, 0).KindIndex != -1 && closedChest) {
        GroupSlot(group, 0).Hostile = 1;
        qvmulLoadFight(group, -1);
        // Action 0 wipes the character's earlier order, including its spell and item slot, before
        // the fight goes on.
        SetOrder(0);
        monShowMonsters(group);
        monShowCursor();
        // The opening starts only if the trap label is showing once the fight has been loaded and
        // drawn.
        if (const FrmDungeonMain* dungeon = TheDungeonWindow();
            dungeon != nullptr && dungeon->lblTrap.Visible()) {
            StartChestOpening(ActiveIndex());
            if (Users().MultiplayerMode()) qvmulInitiateCombatRound(group);
        }
    }
    // The trap check: qvcharSetDead counts the death in the Died tally.
    if (active.Hits < 1) {
        // The guard keeps a death already set during the opening from being counted twice.
        if (active.DeathState == 0) qvcharSetDead(ActiveIndex(), 1);
        qvcharIsDead(ActiveIndex());
    }
}

// Charmed monsters come from sub-group 0 only: the kill and the next monster stay there too.
void PlayKeys::JoinCharmed() {
    const int group = PartyGroup();
    auto& front = GroupSlot(group, 0);
    if (front.JoinCount < 1 || front.Count < 1 || Flags().CombatPaused) return;
    if (qvcharFreeCompanionSlots(ActiveIndex()) <= 0) {
        Message("Join - No room for more Companions!");
    } else {
        // The answer is the number that joined; it picks the singular or plural line, and 0 gives
        // neither line nor sound.
        const int joined = monJoinCharmed(ActiveIndex(), group);
        if (joined > 0) {
            CombatLine(std::to_string(joined) + " " + monGetMonsterName(ActiveIndex(), joined, front) +
                           (joined == 1 ? " has joined your company." : " have joined your company."),
                       kAttackedColour);
            Service<SoundServices>().VXSPlayWaveObject(kJoinSound, 0);
        }
        // Runs even when none joined, so the follow-up does not depend on the count.
        monFollowJoining(ActiveIndex(), group);
    }
    monShowMonsters(ActiveMember().CellGroup);
    monShowCursor();
}

void PlayKeys::Target(int sub) {
    int wanted = sub;
    // monGetGroup can change its argument, so the result is compared with the request. If
    // sub-group 2 was asked for and 1 comes back, the key does nothing and the old target stays.
    if (monGetGroup(wanted) < 0 || wanted != sub) return;
    ActiveOrder().TargetGroup = static_cast<std::int16_t>(sub);
    monShowCursor();
    VXVLookAtMonster(PartyGroup(), sub);
}

// Value 12 uses item 12, while 43 means spell 43 - 40 = 3. A spell is either cast at once or, when
// monsters make it a combat matter, stored as the character's order.
void PlayKeys::QuickBuffer(int buffer) {
    auto& value = ActiveMember().QuickBuffers.at(static_cast<std::size_t>(buffer));
    if (value < 0) return;
    GiveUpChestOpening();
    if (value < kSpellBuffer) {
        Hooks().qvcharUseItem(ActiveIndex(), value);
        return;
    }
    auto& rules = SpellRules();
    const int spell = value - kSpellBuffer;
    const int group = PartyGroup();
    const int hostile = GroupSlot(group, 0).Hostile;
    // Against hostile monsters each spell becomes an order. Against a group whose Hostile is 0
    // only spell kinds 0 and 2 do, and other kinds are cast at once.
    const bool ordered =
        monNumMonsters() > 0 && (hostile == 1 || (hostile == 0 && (rules.qvcharSpellKind(spell) == 0 ||
                                                                   rules.qvcharSpellKind(spell) == 2)));
    if (!ordered) {
        // The character's own spell, paid and checked as from the spells pane (not an item's).
        rules.qvcharCastKnownSpell(ActiveIndex(), spell, group, -1);
        return;
    }
    auto& order = ActiveOrder();
    order.Spell = static_cast<std::int16_t>(spell);
    order.ItemSlot = -1;
    if (!rules.qvcharCheckCast(ActiveIndex(), spell, false)) return;
    monShowCursor();
    // With the count at 0, JoinCharmed returns at its first check, so an ordered spell ends a
    // standing offer to join.
    GroupSlot(group, 0).JoinCount = 0;
    // Outside multiplayer mode no round is started here; the order stays stored.
    if (Users().MultiplayerMode()) qvmulInitiateCombatRound(group);
}

} // namespace vx::screens
