/*
 * Resolves one thieving blow from the first roll to the flight. monStealFromCharacter sets the
 * party's guard against twice the thief's power, and the margin decides between no loss, gold
 * alone, or gold and perhaps an item. Losses are written to the robbed character and the blow's
 * tally before flight is considered. A thief that stays or is blocked has its gold added to the
 * robbed character's order as StolenGold; one that gets away goes to Escape, which takes it out of
 * the group, lets it draw on the group's treasure and then settles what the party faces next.
 */
#include "client/monsters/monster_theft.hpp"

#include <algorithm>
#include <cmath>

#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/foundation/sound_services.hpp"
#include "client/monsters/chest_panel.hpp"
#include "client/monsters/combat_rolls.hpp"
#include "client/monsters/group_containers.hpp"
#include "client/monsters/group_state.hpp"
#include "client/monsters/monster_flight.hpp"
#include "client/monsters/monster_kills.hpp"
#include "client/monsters/monster_lists.hpp"
#include "client/monsters/monster_queries.hpp"
#include "client/rules/abilities.hpp"
#include "client/rules/inventory.hpp"
#include "client/rules/item_checks.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/table_lookups.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

constexpr const char* kProcedure = "monMonsterAttack2";
// Gold is held in ten-thousandths of a coin, so 25 coins are stored as 250000; whole amounts must
// be multiplied by this before they touch Gold or StolenGold.
constexpr std::int64_t kCurrencyScale = 10000;
constexpr std::size_t kDexterity = 5;
constexpr int kDefend = 2;
constexpr int kTheftSound = 12, kEscapeSound = 34;
constexpr int kGoldLine = 10;
constexpr int kBlockColour = 3;
constexpr std::int32_t kRunAction = 2;

CharacterRecord& Member(int character) {
    return Party().Member(character);
}

CombatAction& Order(int member) {
    auto& orders = Party().CombatActions;
    // The sign is tested before the cast, since a negative member turned into size_t would become
    // a huge index.
    if (member < 0 || static_cast<std::size_t>(member) >= orders.size()) vb::Raise(vb::ErrSubscript);
    return orders[static_cast<std::size_t>(member)];
}

// How watchful the party is: the active character's best Thieving guild and order count,
// whoever is robbed; the robbed character's wounds this turn make it careless.
int Guard(const MonsterBlow& blow, int roll) {
    const int active = Party().ActiveCharacter;
    qvcharGetAbility(active, 0, false); // for the guild level and factor it leaves behind
    const double level = AbilityState().BestAbilityLevel;
    const double factor = AbilityState().BestAbilityFactor;
    // Example: level 8, a factor of 0 and a roll of 50 give floor(6) + 50 = 56. Defending raises
    // that to 84, and damage of 10 against 40 maximum hits takes off 25, which leaves 59.
    int guard = vb::CInt(std::floor(level * factor * vb::Rnd() + level / 2 * 1.5) + roll);
    if (Order(active).Action == kDefend) guard = vb::CInt(guard / 2.0 + guard);
    const std::int32_t damage = (*blow.reports)[static_cast<std::size_t>(blow.subGroup)][0].MeleeDamage;
    const std::int16_t maxHits = Member(blow.character).MaxHits;
    double wounds = 0;
    if (maxHits > 0) {
        wounds = static_cast<double>(damage) / maxHits * 100;
    } else {
        // A record without maximum hits counts as unhurt.
        ReportGuardedFault(vb::ErrDivisionByZero, kProcedure);
    }
    return vb::CInt(guard - wounds);
}

std::int32_t TakeGold(const MonsterBlow& blow, int thiefPower) {
    CharacterRecord& c = Member(blow.character);
    if (c.CurrentGuild < 0 || c.CurrentGuild >= kGuildSlots) vb::Raise(vb::ErrSubscript);
    int guildLevel = c.Guilds[static_cast<std::size_t>(c.CurrentGuild)].Level;
    if (guildLevel == 0) {
        // Level 0 in the current guild counts as 1 instead of dividing by zero.
        ReportGuardedFault(vb::ErrDivisionByZero, kProcedure);
        guildLevel = 1;
    }
    const double reach = static_cast<double>(c.MazeLevel) + blow.SubGroup().Attack;
    // With a draw of 0.5, power 10, reach 20 and guild level 4 this is floor(61.3) = 61 coins; a
    // higher level in the current guild shrinks the loss.
    std::int32_t amount = vb::CLng(std::floor(vb::Rnd() * 2.452 * thiefPower * reach / guildLevel));
    CharacterRecord& robbed = Member(blow.character);
    // A purse too small for the amount gives up what it holds, rounded to whole coins. 12.75
    // becomes 13, so the subtraction further down would fall below zero without its max; 0.4
    // becomes 0 and counts as no theft.
    if (robbed.Gold - std::int64_t{amount} * kCurrencyScale < 0)
        amount = vb::CLng(vb::CurToDouble(robbed.Gold));
    if (amount <= 0) return 0;
    AttackReport& tally = blow.Tally();
    tally.SpecialAmounts[kSpecialSteal] = vb::LngAdd(tally.SpecialAmounts[kSpecialSteal], amount);
    tally.SpecialBlows[kSpecialSteal] = vb::IntAdd(tally.SpecialBlows[kSpecialSteal], 1);
    robbed.Gold = std::max<std::int64_t>(0, robbed.Gold - std::int64_t{amount} * kCurrencyScale);
    MainPanes().RefreshStats(false, kGoldLine);
    return amount;
}

// Slots 2 to 40; equipped, guild-issued and empty slots are safe.
bool TakeItem(const MonsterBlow& blow) {
    // One slot is drawn and there is no second try, so the more loose items a character carries,
    // the likelier the loss.
    const int slot = vb::CInt(std::floor(vb::Rnd() * 39.0f) + 2);
    const InventoryEntry& entry = Member(blow.character).Inventory.at(static_cast<std::size_t>(slot));
    if (entry.TableIndex < 0 || entry.Equipped != 0 || !qvcharIsNotGuildCoded(entry.TableIndex)) return false;
    // The name is copied now because entry refers into the inventory slot that qvcharRemoveItem is
    // about to change.
    const std::string itemName = ItemKind(entry.TableIndex).Name;
    AttackReport& tally = blow.Tally();
    tally.ItemsStolen = vb::IntAdd(tally.ItemsStolen, 1);
    LogMessage(blow.MonsterName() + ": \"Thanks for the " + itemName + ", " +
               vb::RTrim(Member(blow.character).Name) + "!\"");
    qvcharRemoveItem(blow.character, slot);
    return true;
}

// The escaped thief's share of the group's treasure. A container not yet shared out is
// defended by the character's Dexterity against the thief's.
void TakeShare(const MonsterBlow& blow) {
    TreasureInfo& treasure = GroupTreasure(blow.group);
    if (!(treasure.Gold > 0)) return;
    // Escape calls this after monKillMonster, so one is added to Count to include the thief: with
    // a Count of 2 and 90 gold the share is 30.
    const std::int64_t share = vb::CCur(vb::CurToDouble(treasure.Gold) / (blow.SubGroup().Count + 1));
    bool taken = treasure.ContainerKind == 0 || (treasure.ContainerKind >= 1 && treasure.Opened != 0);
    if (!taken) {
        const CharacterRecord& c = Member(blow.character);
        const int dexterity = c.Attributes[kDexterity] + c.AttributeModifiers[kDexterity];
        // Equal Dexterity gives 50, and each point of difference moves the chance by 5: a thief 3
        // points quicker has 65, one 10 points slower has 0. The cap is reached at 9 points.
        const int chance = std::min(95, (blow.kind.Stats[kDexterity] - dexterity) * 5 + 50);
        taken = PercentRoll() < chance;
    }
    if (taken) GroupTreasure(blow.group).Gold = vb::CurSub(GroupTreasure(blow.group).Gold, share);
}

// The order matters: the thief leaves the sub-group before its share is worked out, and the share
// is settled before the treasure is tested for the chest.
bool Escape(const MonsterBlow& blow) {
    if (PartySoundPlays(blow.character)) Service<SoundServices>().VXSPlayWaveObject(kEscapeSound);
    monSetMonsterAction(blow.group, blow.callerSubGroup, 1, kRunAction);
    monKillMonster(0, blow.subGroup, false, blow.group, false, true);
    TakeShare(blow);
    if (blow.SubGroup().Count > 0) {
        monGetANewMonster(blow.subGroup, blow.group);
        monShowMonsters(0);
        return true;
    }
    CombatAction& order = Order(blow.character);
    if (GroupSlot(blow.group, order.TargetGroup).Count > 0) {
        monShowMonsters(0);
        return true;
    }
    // The robbed character's target is empty as well, so another sub-group is looked up. The chest
    // goes from the maze when no gold is left in the treasure.
    int first = -1;
    order.TargetGroup = static_cast<std::int16_t>(monGetGroup(first, blow.group));
    if (GroupTreasure(blow.group).Gold == 0) QVRemoveChestFromMaze(blow.group);
    monShowChest();
    monShowCursor();
    monShowMonsters(0);
    return true;
}

} // namespace

// The margin falls into bands: 50 or more ends the attempt, 11 to 49 risks gold, 10 or less risks
// an item too. With a guard of 59 and a power of 5 the margin is 49, so gold can go but no item.
bool monStealFromCharacter(const MonsterBlow& blow) {
    const int roll = static_cast<int>(std::floor(vb::Rnd() * 100.0f));
    const int thiefPower = vb::CInt(blow.kind.Level * blow.Special(kSpecialSteal));
    const int margin = Guard(blow, roll) - 2 * thiefPower;
    if (margin >= 50) return true;

    const std::int32_t amount = TakeGold(blow, thiefPower);
    const bool item = margin <= 10 && TakeItem(blow);
    if (amount >= 1 || item) {
        if (PartySoundPlays(blow.character)) Service<SoundServices>().VXSPlayWaveObject(kTheftSound);
    }
    // The loss already stands at this point; without a target sub-group no flight is rolled and
    // StolenGold is left as it was.
    if (Order(blow.character).TargetGroup < 0) return false;

    // Rolled even when an item was taken, though an item alone makes the thief run; gold alone
    // needs a roll above 30.
    const int flightRoll = PercentRoll();
    const bool runs = item || (amount >= 1 && flightRoll > 30);
    if (!runs) {
        Order(blow.character).StolenGold += std::int64_t{amount} * kCurrencyScale;
        return true;
    }
    const int block = monGetCharBlockValue(blow.SubGroup(), blow.character);
    if (PercentRoll() <= block) {
        Order(blow.character).StolenGold += std::int64_t{amount} * kCurrencyScale;
        DungeonScreen().AddCombatMessage(Party().UpperBound() == 0
                                             ? "You blocked the monster from running away!"
                                             : QuotedName(blow.character) +
                                                   " blocked the monster from running away!",
                                         kBlockColour);
        return true;
    }
    // The escaped thief's gold is gone with it.
    return Escape(blow);
}

} // namespace vx
