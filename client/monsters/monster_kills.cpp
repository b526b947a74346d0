/*
 * Takes one monster out of its sub-group and handles the bounties tied to sub-groups. A removal
 * credits quest and bounty while the slot still describes the monster that left, then finds its
 * figure, gives the figure its last action, updates the tallies and count, tells the server, and
 * lets the next monster step up. The bounty check runs in two modes over the same four slots: one
 * writes a bounty number into a slot, the other reads that number and tells the party. Both parts
 * share the group slots and the party state.
 */
#include "client/monsters/monster_kills.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "client/data/world_records_link.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/renderer_object_exports.hpp"
#include "client/maze/maze_state.hpp"
#include "client/monsters/bounty_kills.hpp"
#include "client/monsters/bounty_records.hpp"
#include "client/monsters/combat_rolls.hpp"
#include "client/monsters/group_state.hpp"
#include "client/monsters/monster_figures.hpp"
#include "client/monsters/monster_queries.hpp"
#include "client/protocol/client_messages.hpp"
#include "client/rules/experience.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rules_environment.hpp"
#include "client/rules/rules_services.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

constexpr std::int64_t kOneTally = 10000; // a Currency tally counts whole kills
constexpr std::size_t kKillsTally = 0, kCharmedTally = 7;
constexpr std::size_t kInvisible = 1;    // the Invisible special defence
constexpr std::size_t kSeeInvisible = 5; // the See Invisible status value
constexpr std::int32_t kDyingAction = 7;
constexpr std::int32_t kWanderMode = 3;

// The killer's point: another player's cell as the session knows it, else the character's.
ViewPoint RemotePoint(int remoteUser) {
    const std::string key = std::to_string(remoteUser);
    // A player the session does not know gives the origin; the caller then falls back to the head
    // of the figure list if no figure is near it.
    if (!HasGameUser(key)) return {0, 0, 0};
    const clsUserInfo& user = GameUsersData().users.at(key);
    return {static_cast<float>(user.LocationX() - 1), static_cast<float>(user.LocationY() - 1),
            static_cast<float>(user.LocationZ() - 1)};
}

// Record positions count from 1 and view cells from 0, with the level as the middle coordinate:
// MazeX 5, level 2, MazeZ 7 give {4, 1, 6}.
ViewPoint CharacterPoint(int character) {
    const CharacterRecord& c = Party().Member(character);
    return {static_cast<float>(c.MazeX - 1), static_cast<float>(c.MazeLevel - 1),
            static_cast<float>(c.MazeZ - 1)};
}

bool Blank(const std::string& text) {
    // The explicit length 2 keeps the zero character in the set; without it the literal would end
    // at the space, and a field padded with zeros would not count as blank.
    return text.find_first_not_of(std::string(" \0", 2)) == std::string::npos;
}

bool PartySeesInvisible() {
    for (const CharacterRecord& c : Party().PartyCharacters)
        if (c.Conditions[kSeeInvisible] != 0) return true;
    return false;
}

} // namespace

bool monKillMonster(int character, int sub, bool byCompanion, int group, bool charmed, bool ranAway,
                    int remoteUser) {
    // Reported, never retried: a kill run twice would count twice.
    return RunReported("modVEXMORMonstersShared", "monKillMonster", [&] {
        MonsInfo& slot = GroupSlot(group, sub);
        const bool remote = remoteUser >= 0;
        ViewPoint point{0, 0, 0};
        if (remote) {
            point = RemotePoint(remoteUser);
        } else {
            if (!charmed && !ranAway) {
                // Must run before the count drops and the next monster steps up, because both
                // calls concern the monster now in the slot. Another player's kill, a charm or an
                // escape earns no quest or bounty credit.
                qvcharCheckQuest(slot.KindIndex);
                monCheckBountyKill(character, sub, byCompanion);
            }
            point = CharacterPoint(character);
        }

        // Prefers a figure within one cell of the killer, so that the monster seen to fall is the
        // one beside it. If none is that near, the head of the sub-group's list stands in.
        std::int32_t id = monGetNearestMonsterID(group, sub, 0, monGetRadius(0), point);
        if (id == -1) {
            const auto& lists = Maze().groupMonsterObjects;
            if (group >= 0 && static_cast<std::size_t>(group) < lists.size()) {
                const std::int32_t first = lists[static_cast<std::size_t>(group)].first[sub];
                if (first >= 0 && static_cast<std::size_t>(first) < Maze().monsterObjects.size())
                    id = Maze().monsterObjects[static_cast<std::size_t>(first)].handle;
            }
        }
        if (id != -1) {
            // Escape is tested before charm, so a call with both flags set makes the figure wander
            // off instead of vanishing.
            if (ranAway) {
                Service<RendererObjectExports>().VXVSetMonsterMode(id, kWanderMode);
            } else if (charmed) {
                if (id != 0) MonsterViewHooks().VXVRemoveObject(id);
            } else {
                Service<RendererObjectExports>().VXVMonsterAction(id,
                                                                  kDyingAction); // it dies where it stands
            }
            // Only the list entry goes. The view has already been told what to do with the figure,
            // and passing true here would take away a dying or wandering figure at once.
            monRemoveMonsterObjects(group, sub, 1, false, id);
            // The personal tally needs a found figure, unlike the count and the slot's kills
            // below, which change without one.
            if (!byCompanion && !ranAway && !remote) {
                std::int64_t& tally =
                    Party().Member(character).Statistics[charmed ? kCharmedTally : kKillsTally];
                tally += kOneTally;
            }
        }

        // A sub-group already empty stays at 0: nothing left to kill, tell or count.
        if (slot.Count > 0) {
            --slot.Count;
            // A kill reported by another player is not sent on again, which would count it twice
            // on the server.
            if (Flags().Connected && !remote) {
                LinkToServer().Send(msg::MonstersRemovedReport{group, sub, 1, charmed, ranAway});
            }
            // Counts companion kills and charms as well, so it can run ahead of the character's
            // own kills tally.
            if (!ranAway && !remote) slot.Kills = vb::IntAdd(slot.Kills, 1);
        }
        // The next monster of this group, never of the party's group when the kill was elsewhere.
        monGetANewMonster(sub, group);
    });
}

void monCheckBounty(int attach, int group) {
    RunReported("monQVMonstersShared", "monCheckBounty", [&] {
        bool attached = false;
        bool tableRead = false;
        std::vector<BountyRecord> table;
        for (int s = 0; s <= 3; ++s) {
            MonsInfo& slot = GroupSlot(group, s);
            // A sub-group shown as another kind than it is takes no part in either mode, so no
            // message gives the disguise away.
            if (slot.Count <= 0 || slot.ShownKindIndex != slot.KindIndex) continue;
            // The table is read at most once a call, and not at all when no sub-group qualifies.
            if (!tableRead) {
                tableRead = true;
                table = PostedBounties().value_or(std::vector<BountyRecord>{});
            }
            // A first record with a negative WantedKind counts as an empty table. Once a bounty is
            // attached, the remaining sub-groups are passed over.
            if (table.empty() || table.front().WantedKind < 0 || attached) continue;
            if (attach != 0) {
                const MonsterRecord kind = MonsterKind(slot.KindIndex);
                const std::int16_t level = Party().Member(0).MazeLevel;
                for (const BountyRecord& bounty : table) {
                    if (!Blank(bounty.ClaimedBy) || bounty.Level <= 0 || bounty.Level != level ||
                        bounty.WantedKind != 1 || bounty.WantedId != kind.ID)
                        continue;
                    const int frequency = MonsterKind(monGetTypeIndex(bounty.WantedId)).Frequency;
                    // Common kinds are less often hunted: one roll for each bounty that fits.
                    if (frequency != 0 && !(std::floor(vb::Rnd() * 100.0f) <
                                            100 - vb::CInt(static_cast<double>(frequency) / 5)))
                        continue;
                    slot.BountyNumber = bounty.Number;
                    attached = true;
                    break;
                }
                // Attaching ends here for this slot, so a bounty linked now is not announced in
                // the same call.
                continue;
            }
            if (slot.BountyNumber < 0 || Party().Member(0).MultiplayerCharacter != 0) continue;
            bool posted = false;
            // The number stored in the slot may outlive its bounty, so it must still be in the
            // table to be announced.
            for (const BountyRecord& bounty : table)
                posted = posted || bounty.Number == slot.BountyNumber;
            if (!posted || slot.NameLevel != 0) continue;
            // One party member who sees the invisible is enough to recognise the creature for all.
            if (MonsterKind(slot.KindIndex).Specials[kInvisible] > 0 && !PartySeesInvisible()) continue;
            const std::string number = std::to_string(s + 1);
            LogMessage(slot.Count == 1
                           ? "You recognize the creature in group #" + number + " has a bounty on its head!"
                           : "You recognize one of the creatures in group #" + number +
                                 " has a bounty on its head!");
        }
    });
}

} // namespace vx
