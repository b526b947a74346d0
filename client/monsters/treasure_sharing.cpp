/*
 * Pays out a beaten group's treasure in a set order: gold to the living members, stolen gold back
 * to its owners, a pause, the item to a random member, and last the treasure is emptied.
 * monGetGold is the way in; ShareTreasure handles one group. Another call can arrive during the
 * pause, so the busy flag and the queue in the shared SharingState make such calls run one after
 * the other. Member records hold gold in scaled currency units, while shares are worked out in
 * whole gold.
 */
#include "client/monsters/treasure_sharing.hpp"

#include <limits>
#include <string>

#include "client/data/world_records_link.hpp"
#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/game_state.hpp"
#include "client/foundation/main_loop.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/foundation/sound_services.hpp"
#include "client/foundation/utilities.hpp"
#include "client/monsters/group_state.hpp"
#include "client/records/bounty_files.hpp"
#include "client/rules/game_vocabulary.hpp"
#include "client/rules/inventory.hpp"
#include "client/rules/item_identification.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/rules_tables.hpp"
#include "client/rules/table_lookups.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/conversions.hpp"

namespace vx {
namespace {

constexpr int kFoundSound = 41;
constexpr int kFoundColour = 8;
constexpr int kSeeInvisible = 5;  // character condition
constexpr int kInvisibleKind = 1; // monster kind special
constexpr int kNoMonsterNamed = -2;
constexpr float kSharePause = 0.5f;

std::string Quoted(const std::string& name) {
    return "\"" + vb::RTrim(name) + "\"";
}

void CombatLine(const std::string& text, int colour = -1) {
    DungeonScreen().AddCombatMessage(text, colour);
}

// Takes whole gold and scales it up for the formatter; stolen gold is already scaled and goes to
// FormatNumberText directly.
std::string Amount(std::int64_t whole) {
    return FormatNumberText(whole * vb::kCurrencyScale, false);
}

// The gold of the treasure as a whole number; false when it is outside a Long.
bool TreasureGold(const TreasureInfo& treasure, std::int32_t& gold) {
    // Amounts up to 2147483647 pass; a refused one leaves `gold` as it was. CLng rounds halves to
    // the even number, so 2.5 pays 2.
    const double value = vb::CurToDouble(treasure.Gold);
    if (value < 0 || value > std::numeric_limits<std::int32_t>::max()) return false;
    gold = vb::CLng(value);
    return true;
}

// Shares are whole gold paid to the living members; what the division leaves goes to the
// first living member, so no gold is lost or made up. Member 0 is alive here.
void ShareGold(std::int32_t gold) {
    PartyState& party = Party();
    std::vector<int> living;
    for (int i = 0; i <= party.UpperBound(); ++i)
        if (party.Member(i).DeathState <= 0) living.push_back(i);
    // With 100 gold and three living members, share is 33 and rest is 1, so the first living
    // member receives 34.
    const std::int64_t share = gold / static_cast<std::int64_t>(living.size());
    const std::int64_t rest = gold - share * static_cast<std::int64_t>(living.size());
    for (int i : living)
        party.Member(i).Gold = vb::CurAdd(party.Member(i).Gold, share * vb::kCurrencyScale);
    party.Member(living.front()).Gold =
        vb::CurAdd(party.Member(living.front()).Gold, rest * vb::kCurrencyScale);
}

// The equal part without the rest, for the message: 100 gold among three reads as 33. The division
// needs a living member, which monGetGold checks before each ShareTreasure.
std::int64_t FlooredShare(std::int32_t gold) {
    PartyState& party = Party();
    int living = 0;
    for (int i = 0; i <= party.UpperBound(); ++i)
        if (party.Member(i).DeathState <= 0) ++living;
    return gold / living;
}

// StolenGold has the same scaled units as a member's Gold, so it is added as it stands, to dead
// members too. ShareTreasure clears the amounts after its pause.
void GiveBackStolenGold() {
    PartyState& party = Party();
    const bool alone = party.UpperBound() == 0;
    for (int i = 0; i <= party.UpperBound(); ++i) {
        const std::int64_t stolen = party.CombatActions[static_cast<std::size_t>(i)].StolenGold;
        if (stolen <= 0) continue;
        CharacterRecord& member = party.Member(i);
        member.Gold = vb::CurAdd(member.Gold, stolen);
        const std::string amount = FormatNumberText(stolen, false);
        CombatLine(alone ? "You recovered " + amount + " Gold!"
                         : Quoted(member.Name) + " recovered " + amount + " Gold!",
                   kFoundColour);
    }
}

// The item row to hand out, -1 for none.
int TreasureItemRow(const TreasureInfo& treasure) {
    if (treasure.ItemID < 0) return -1;
    const int row = FindItemIndex(treasure.ItemID);
    if (row < 0) return -1;
    const ItemRecord& kind = ItemKind(row);
    if (kind.Uniqueness() == -1 && qvCheckItemIndex(kind.ItemID)) return -1;
    return row;
}

// The monster the library names as the item's source.
int LibraryMonster(int group, const TreasureInfo& treasure, const CharacterRecord& finder) {
    // The owner is named when the group's first slot was shown as that same kind, and an invisible
    // kind also needs a finder with the see-invisible condition.
    const int owner = monGetTypeIndex(treasure.OwnerID);
    if (owner < 0 || owner != GroupSlot(group, 0).ShownKindIndex) return kNoMonsterNamed;
    const bool invisible = MonsterKind(owner).Specials[kInvisibleKind] > 0;
    if (invisible && finder.Conditions[kSeeInvisible] == 0) return kNoMonsterNamed;
    return owner;
}

void HandOutItem(int group, int row) {
    PartyState& party = Party();
    const TreasureInfo& treasure = GroupTreasure(group);
    const int members = party.UpperBound() + 1;
    CombatLine("Going through Treasure...");
    // Rnd stays below 1, so the cast gives 0 to members - 1 with equal odds: 0.74 in a party of
    // four gives 2.96, hence member 2.
    const int finder = static_cast<int>(vb::Rnd() * static_cast<float>(members));
    InventoryEntry fresh;
    fresh.TableIndex = -1;
    const int slot = qvcharAddItem(finder, row, fresh);
    if (slot < 0) return;
    const CharacterRecord& who = party.Member(finder);
    Service<SoundServices>().VXSPlayWaveObject(kFoundSound, who.Sex);
    // Read back from the inventory, so that the name and the library record describe the entry as
    // it was stored.
    const InventoryEntry& entry = who.Inventory.at(static_cast<std::size_t>(slot));
    const std::string item =
        qvcharGetItemName(entry.TableIndex, entry.IDLevel, entry.Alignment, entry.Charges);
    const bool alone = members == 1;
    std::string line;
    if (treasure.ContainerKind == 1 || treasure.ContainerKind == 2) {
        const std::string container(ContainerNames.at(static_cast<std::size_t>(treasure.ContainerKind - 1)));
        line = alone ? "You found a  '" + item + "' in the " + container + "!"
                     : Quoted(who.Name) + " found a '" + item + "' in the " + container + "!";
    } else {
        line = alone ? "You found a '" + item + "' in the Treasure!"
                     : Quoted(who.Name) + " found a '" + item + "' in the Treasure!";
    }
    CombatLine(line, kFoundColour);
    if (alone) MainPanes().UpdateBuffers();
    Service<WorldRecordsLink>().RecordItemInLibrary(finder, row, entry.IDLevel,
                                                    LibraryMonster(group, treasure, who), false);
}

std::int32_t ShareTreasure(int group) {
    std::int32_t gold = 0;
    const bool done = RetryOrReport("modVEXMORMonsters", "monGetGold", [&] {
        TreasureInfo& treasure = GroupTreasure(group);
        gold = 0;
        if (!TreasureGold(treasure, gold)) {
            // Leaving here keeps the whole treasure: the item is not handed out, and stolen gold
            // is neither returned nor cleared.
            ReportError("The treasure of group " + std::to_string(group) +
                        " holds an amount of gold outside the game's range; it was kept.");
            gold = 0;
            return;
        }
        if (gold > 0) {
            // Emptied before the payment, so that a further pass over this treasure finds nothing
            // to pay a second time.
            treasure.Gold = 0;
            ShareGold(gold);
        }
        GiveBackStolenGold();
        MainPanes().RefreshStats(false, 10);
        CombatLine(gold > 0 ? "Your share is " + Amount(FlooredShare(gold)) + " Gold!"
                            : "You didn't find any Gold!");
        // Calls of monGetGold that arrive during this wait are queued, because busy is set. The
        // treasure is looked up again afterwards instead of through the reference taken before.
        qvWait(kSharePause);
        for (CombatAction& action : Party().CombatActions)
            action.StolenGold = 0;
        const int row = TreasureItemRow(GroupTreasure(group));
        // Row 0 of the item table is never handed out.
        if (row > 0) HandOutItem(group, row);
        TreasureInfo& after = GroupTreasure(group);
        after.Gold = 0;
        after.Opened = -1;
        after.ItemID = -1;
    });
    return done ? gold : 0;
}

} // namespace

std::int32_t monGetGold(int group, bool fromServer) {
    SharingState& state = TreasureSharing();
    if (!fromServer && Flags().Connected) return 0;
    if (Party().Member(0).DeathState > 0) return 0;
    if (state.busy) {
        // The group has already passed the checks above, so the queue need not remember
        // `fromServer`.
        state.queued.push_back(group);
        return 0;
    }
    state.busy = true;
    const std::int32_t gold = ShareTreasure(group);
    // busy stays set here, so calls arriving during these pauses join the queue and are handled by
    // this same loop. Member 0 is checked anew for each group, and a group that fails the check is
    // dropped. The gold of queued groups is not part of the answer.
    while (!state.queued.empty()) {
        const int next = state.queued.front();
        state.queued.pop_front();
        if (Party().Member(0).DeathState <= 0) ShareTreasure(next);
    }
    state.busy = false;
    return gold;
}

SharingState& TreasureSharing() {
    static SharingState state;
    return state;
}

void ResetTreasureSharing() {
    TreasureSharing() = SharingState{};
}
VX_GAME_STATE_PART(World, Monsters, "treasure sharing", ResetTreasureSharing)

} // namespace vx
