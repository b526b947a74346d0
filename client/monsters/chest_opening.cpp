/*
 * Carries a chest opening from the countdown under fire to the handing over of the treasure.
 * StartChestOpening and CancelChestOpening work on a count per member in ChestRounds; while
 * monsters live, monOpenChest goes on only when that count is -1. It then raises the shared busy
 * flag, lets Open roll the opener's Thieving against the trap, and redraws the panel once the flag
 * is down again. The steps share the Opened field of the group's TreasureInfo, which may be set
 * early and put back when a trap, a death or an error stops the opening.
 */
#include "client/monsters/chest_opening.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "client/foundation/client_hooks.hpp"
#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/main_loop.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/renderer_object_exports.hpp"
#include "client/monsters/chest_panel.hpp"
#include "client/monsters/chest_traps.hpp"
#include "client/monsters/group_state.hpp"
#include "client/monsters/monster_lists.hpp"
#include "client/monsters/treasure_sharing.hpp"
#include "client/presentation/sound_effects.hpp"
#include "client/protocol/client_messages.hpp"
#include "client/rules/abilities.hpp"
#include "client/rules/combat_orders.hpp"
#include "client/rules/death.hpp"
#include "client/rules/experience.hpp"
#include "client/rules/game_vocabulary.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/users_link.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/strings.hpp"

namespace vx {
namespace {

constexpr int kThievingAbility = 0;
constexpr int kChestSound = 5;
constexpr int kDisarmedPicture = 3033;
constexpr float kShowPause = 0.5f;

// The list grows on demand, so a member without an entry reads as 0. The reference points into a
// vector: a later call that grows the list leaves it dangling.
std::int16_t& RoundsOf(int member) {
    auto& rounds = Party().ChestRounds;
    if (member < 0) vb::Raise(vb::ErrSubscript);
    if (static_cast<std::size_t>(member) >= rounds.size())
        rounds.resize(static_cast<std::size_t>(member) + 1, 0);
    return rounds[static_cast<std::size_t>(member)];
}

void CombatLine(const std::string& text) {
    DungeonScreen().AddCombatMessage(text, -1);
}

// Clears the busy flag however the opening ends.
struct BusyGuard {
    BusyGuard() { Chests().ChestBusy = -1; }
    ~BusyGuard() { Chests().ChestBusy = 0; }
    // A copy would lower the flag when it is destroyed, while the opening is still running.
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;
};

// Marks the chest opened: at once when playing alone, by the server's answer when connected.
void MarkOpened(int group) {
    if (!Flags().Connected) {
        GroupTreasure(group).Opened = -1;
        QVOpenChest(group);
    }
    // Connected, the flag is set here as well; what is left out is QVOpenChest with its sound and
    // lid.
    GroupTreasure(group).Opened = -1;
}

// Experience for a disarmed trap, from the opener's level in its own guild. A chest whose
// monster kind is unknown gives none.
void DisarmExperience(int character, const TreasureInfo& treasure, float thieving) {
    const int kind = monGetTypeIndex(treasure.OwnerID);
    if (kind < 0) return;
    const CharacterRecord& opener = Party().Member(character);
    const int guild = opener.CurrentGuild;
    const int level = guild >= 0 && static_cast<std::size_t>(guild) < opener.Guilds.size()
                          ? opener.Guilds[static_cast<std::size_t>(guild)].Level
                          : 0;
    // The divisor grows from 1 at guild level 0 to 4 at level 999. With Thieving 60, a level 10
    // monster and guild level 333 it is 2, so the award is 60 * 5 / 2 = 150.
    const float divisor = static_cast<float>(level) / 999.0f * 3.0f + 1.0f;
    std::int32_t amount = vb::CLng(thieving * (MonsterKind(kind).Level / 2.0) / divisor);
    qvcharAddExperience(character, amount);
}

void Disarmed(int character, int group, float thieving) {
    MarkOpened(group);
    const TreasureInfo& treasure = GroupTreasure(group);
    const int kind = treasure.TrapKind;
    // Open passes only kinds above 0, so this upper bound is the check still needed before the
    // name lookup. The error ends in monOpenChest, which takes back the opened mark set above.
    if (kind >= kTrapKindCount) vb::Raise(vb::ErrSubscript);
    DisarmExperience(character, treasure, thieving);
    DungeonScreen().SetChestGraphic(DungeonHooks::kChestDisarm, kDisarmedPicture);
    DungeonScreen().SetChestGraphic(DungeonHooks::kChestTrap, kTrapGraphic + kind);
    const std::string name(TrapNames[static_cast<std::size_t>(kind)]);
    CombatLine(Party().UpperBound() == 0
                   ? "You disarmed a '" + name + "' trap!"
                   : "\"" + vb::RTrim(Party().Member(character).Name) + "\" disarmed a '" + name + "' trap!");
}

// Ended covers both a trap that stopped the opening and an opener who fell; monOpenChest returns
// false for it.
enum class Outcome { Opened, Ended };

Outcome Open(int character, int group, std::int16_t openedBefore) {
    // The roll is 1 to 100 and Thieving must reach it: an ability of 40 disarms on 40 of the 100
    // rolls.
    const float roll = static_cast<float>(static_cast<int>(vb::Rnd() * 100) + 1);
    const float thieving = qvcharGetAbility(character, kThievingAbility, false);
    const int kind = GroupTreasure(group).TrapKind;
    // An untrapped chest (kind 0) takes the other branch too, so there also the result of
    // monActivateTrap decides whether the opening goes on.
    if (thieving >= roll && kind > 0) {
        Disarmed(character, group, thieving);
    } else {
        // A teleporter or guardian keeps the chest closed until its trap has gone off.
        if (kind != kTrapTeleporter && kind != kTrapGuardian) MarkOpened(group);
        if (!monActivateTrap(character, GroupTreasure(group))) {
            if (Flags().Connected) LinkToServer().Send(msg::TrapRemoved{group});
            // A trap that failed keeps the treasure; one that ended the opening left it as it is.
            TreasureInfo& after = GroupTreasure(group);
            // A teleporter or guardian chest was not marked above, so there is no mark to take
            // back.
            if (after.ContainerKind != 0 && kind != kTrapTeleporter && kind != kTrapGuardian)
                after.Opened = openedBefore;
            return Outcome::Ended;
        }
    }
    // The pause leaves the trap's pictures in view for half a second before the panel goes.
    qvHalt(kShowPause);
    DungeonScreen().SetChestControlVisible(DungeonHooks::kChestPanel, false);
    if (Party().UpperBound() > 0) MainPanes().UpdatePartyList();
    CharacterRecord& opener = Party().Member(character);
    // The trap may have recorded the death already, so DeathState is set only when it is still 0.
    // This test must come before the treasure is handed over.
    if (opener.Hits < 1) {
        // The opener fell to the trap: it is marked dead and the treasure waits.
        if (opener.DeathState == 0) qvcharSetDead(character, 1);
        GroupTreasure(group).Opened = openedBefore;
        return Outcome::Ended;
    }
    if (Flags().Connected) {
        LinkToServer().Send(msg::ChestOpenedReport{group});
    } else {
        // Needed for a teleporter or guardian chest, which reaches this point without having been
        // marked.
        GroupTreasure(group).Opened = -1;
        monGetGold(group);
    }
    qvmulLoadFight(group, -1);
    return Outcome::Opened;
}

} // namespace

// A dead first member bars the whole party from opening. The other refusals are a count other than
// -1 while monsters live, and an opening already under way.
bool monOpenChest(int character, int group) {
    if (Party().Member(0).DeathState > 0) return false;
    int sub = -1;
    const bool monstersAlive = monGetGroup(sub) != -1;
    if ((monstersAlive && RoundsOf(character) != -1) || Chests().ChestBusy == -1) return false;
    bool opened = false;
    {
        // The inner block ends the guard's life before monShowChest runs; with the flag still at
        // -1 the panel would not be drawn.
        BusyGuard busy;
        std::int16_t openedBefore = 0;
        const bool ran = RunReported("modVEXMORMonsters", "monOpenChest", [&] {
            // Without monsters the count may hold any value here, so a countdown left from the
            // fight is dropped.
            RoundsOf(character) = -1;
            openedBefore = GroupTreasure(group).Opened;
            opened = Open(character, group, openedBefore) == Outcome::Opened;
        });
        // An error keeps the treasure to be opened again rather than clearing the record.
        if (!ran && group >= 0 && group < GroupCount()) GroupTreasure(group).Opened = openedBefore;
    }
    monShowChest();
    return opened;
}

bool QVOpenChest(int group) {
    return RetryOrReport("modVEXMORMonsters", "QVOpenChest", [&] {
        TreasureInfo& treasure = GroupTreasure(group);
        // Container positions count from 1 and the view's from 0, in the order column, level, row:
        // column 5, level 2, row 7 becomes (4, 1, 6). A container without a position skips sound
        // and lid but is still marked opened.
        if (treasure.ContainerColumn > 0 && treasure.ContainerRow > 0) {
            ObjectWaveOptions options;
            options.location = SoundVector{static_cast<float>(treasure.ContainerColumn - 1),
                                           static_cast<float>(treasure.ContainerLevel - 1),
                                           static_cast<float>(treasure.ContainerRow - 1)};
            // A chest without gold opens silently.
            if (treasure.Gold > 0) VXSPlayWaveObject(kChestSound, options);
            const auto& chests = Groups().ChestObjects;
            if (static_cast<std::size_t>(group) < chests.size() &&
                chests[static_cast<std::size_t>(group)] > 0)
                Service<RendererObjectExports>().VXVAnimate(
                    static_cast<std::uint32_t>(chests[static_cast<std::size_t>(group)]), 1.0f);
        }
        GroupTreasure(group).Opened = -1;
    });
}

void monShowChestRounds() {
    if (monNumMonsters() <= 0) return;
    const PartyState& party = Party();
    // Prints only while the current character is also the active one, and stays silent for a count
    // below 1.
    if (party.CurrentCharacter != party.ActiveCharacter) return;
    const int n = RoundsOf(party.ActiveCharacter);
    if (n < 1) return;
    CombatLine("Opening Chest (" + std::to_string(n) + " round(s) to go)");
}

std::int16_t ChestOpeningRounds(float thieving) {
    // Thieving 1 gives 10 rounds, 10 gives 10 - 4.61 = 5.39, so 5, and 50 gives 2.18, so 2. At 100
    // the formula falls to 0.79, which rounds to 1 and is lifted to 2.
    const double t = std::max(static_cast<double>(thieving), 1.0);
    return std::max(vb::CInt(10 - 2 * vb::Log(t)), std::int16_t{2});
}

void StartChestOpening(int member) {
    std::int16_t& rounds = RoundsOf(member);
    // Both 0 and -1 count as no countdown, so either one starts a new count.
    if (rounds > 0)
        rounds = -1;
    else
        rounds = ChestOpeningRounds(qvcharGetAbility(member, kThievingAbility, false));
    // This call may grow the list through RoundsOf, so the reference must not be used after it.
    monShowChestRounds();
}

void CancelChestOpening(int member) {
    std::int16_t& rounds = RoundsOf(member);
    // Without this test a member who has no countdown would have its 0 turned into -1.
    if (rounds <= 0) return;
    rounds = -1;
    monShowChestRounds();
}

} // namespace vx
