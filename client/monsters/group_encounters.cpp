/*
 * Takes the party into a group's area in two halves, joined by the pending fields in Groups().
 * monCheckGroupInfo closes the last encounter, names the awaited group, asks for its state and
 * then tries monGetGroupMonsters, which does nothing until that group is marked ready. When the
 * answer comes later, monReceiveGroupState stores it, sets the mark and calls the second half
 * itself. Hostility is kept in sub-group 0 for the whole group, and both DecideMood and
 * monRouseOnStep change it there.
 */
#include "client/monsters/group_encounters.hpp"

#include <cmath>
#include <vector>

#include "client/data/info_files.hpp"
#include "client/data/world_records_link.hpp"
#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/renderer_window_exports.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/foundation/sound_services.hpp"
#include "client/maze/dungeon_file.hpp"
#include "client/maze/maze_state.hpp"
#include "client/maze/movement_state.hpp"
#include "client/maze/texture_table.hpp"
#include "client/monsters/chest_panel.hpp"
#include "client/monsters/group_containers.hpp"
#include "client/monsters/group_generation.hpp"
#include "client/monsters/group_regeneration.hpp"
#include "client/monsters/group_state.hpp"
#include "client/monsters/monster_figures.hpp"
#include "client/monsters/monster_flight.hpp"
#include "client/monsters/monster_kills.hpp"
#include "client/monsters/monster_lists.hpp"
#include "client/monsters/monster_names.hpp"
#include "client/monsters/monster_queries.hpp"
#include "client/presentation/view_bridge.hpp"
#include "client/rules/combat_orders.hpp"
#include "client/rules/monster_attack.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_services.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

constexpr std::int16_t kStepSoundArea = 4; // a sound at every step inside the area
constexpr std::int16_t kInfoTextArea = 11; // an information text on entering
constexpr std::int16_t kEntrySoundArea = 12;
constexpr int kJoinOfferSound = 182;
constexpr int kHighlight = 8;
constexpr int kNeutral = 1;

const GroupDefinition& DefinitionOf(int group) {
    const auto& definitions = Maze().dungeon.groupDefinitions;
    if (group < 0 || static_cast<std::size_t>(group) >= definitions.size()) vb::Raise(vb::ErrSubscript);
    return definitions[static_cast<std::size_t>(group)];
}

void RemoveWaitOverlay() {
    MonsterGroupState& state = Groups();
    // A handle of 0 means no overlay, so this can be called at every way out of the wait without
    // closing one twice.
    if (state.WaitOverlay != 0)
        Service<RendererWindowExports>().VXVImageAreaDone(static_cast<std::uint32_t>(state.WaitOverlay));
    state.WaitOverlay = 0;
}

// Gives 0 to 99, so a test for less than 40 holds for exactly 40 of the 100 values.
int PercentRoll() {
    return static_cast<int>(std::floor(vb::Rnd() * 100.0f));
}

std::string FearWord(int fear) {
    // The upper bounds belong to their step: 50 is still "fairly wary", 51 is "extremely wary".
    if (fear <= 25) return "slightly wary";
    if (fear <= 50) return "fairly wary";
    if (fear <= 75) return "extremely wary";
    if (fear <= 100) return "afraid";
    return "very afraid";
}

// The mood of a hostile group alone with the party: a peaceful kind, good meeting good, a
// neutral kind's 40 percent, then each character the front monsters fear.
void DecideMood(MonsInfo& first, int current, bool firstInSight) {
    int none = -1;
    const int front = monGetGroup(none, current);
    const MonsterRecord kind = MonsterKind(GroupSlot(current, front).KindIndex);
    PartyState& party = Party();
    if (kind.AlwaysPeaceful != 0) {
        first.Hostile = 0;
    } else {
        // Hostile is the starting point, and the tests below can only soften it. The 40 percent
        // roll is drawn only for a neutral kind that has not already been settled by the leader's
        // alignment.
        first.Hostile = 1;
        if (party.Member(0).Alignment == 0 && kind.Alignment == 0)
            first.Hostile = 0;
        else if (kind.Alignment == kNeutral && PercentRoll() < 40)
            first.Hostile = 0;
    }
    // Monsters that do not see the party cannot fear it, so the mood decided above stands.
    if (!firstInSight) return;
    const MonsInfo& frontSub = GroupSlot(current, front);
    const TreasureInfo& treasure = GroupTreasure(current);
    // One successful roll is enough to make the whole group peaceful, but the loop goes on so that
    // each feared character gets its message.
    for (int c = 0; c <= party.UpperBound(); ++c) {
        const int fear = monCheckMonsterAfraid(frontSub, treasure, c);
        // The roll runs from 1 to 100 and must be below the fear: fear 30 succeeds for 1 to 29,
        // fear 1 never, fear 101 always.
        if (!(PercentRoll() + 1 < fear)) continue;
        const std::string word = FearWord(monCheckMonsterAfraid(frontSub, treasure, c));
        const std::string whom =
            party.UpperBound() == 0 ? "you." : "\"" + vb::RTrim(party.Member(c).Name) + "\".";
        DungeonScreen().AddCombatMessage("One or more creature(s) seem to be " + word + " of " + whom,
                                         kHighlight);
        first.Hostile = 0;
    }
}

} // namespace

void monCheckGroupInfo(int group, const std::array<float, 3>& position) {
    RunReported("modVEXMORMonsters", "monCheckGroupInfo", [&] {
        PartyState& party = Party();
        const CharacterRecord& active = party.Member(party.ActiveCharacter);
        // Leaves before anything of the last encounter is changed.
        if (active.MazeLevel == 0 || active.MazeLevel > Maze().dungeon.header.levelCount) return;

        for (auto& rounds : party.ChestRounds)
            rounds = -1;
        // Gold the last group stole and the party did not win back is lost here.
        ResetCombatStates();
        DungeonScreen().SetCombatTimer(false);
        // Back to sub-group 0 until monGetGroupMonsters finds a live one to aim at.
        party.CombatActions.at(static_cast<std::size_t>(party.ActiveCharacter)).TargetGroup = 0;

        // The standing cell's step sound, never right after a change of level.
        const int standing = GetCellGroup(active.MazeX, active.MazeZ, active.MazeLevel);
        if (active.MazeLevel == Movement().LastStepLevel) {
            const GroupDefinition& cell = DefinitionOf(standing);
            if (cell.EventKind() == kStepSoundArea) Service<SoundServices>().VXSPlayWave(cell.EventValue());
        }
        const GroupDefinition& entered = DefinitionOf(group);
        if (entered.EventKind() == kInfoTextArea)
            Movement().AreaDescription = qvReadInfoFile("VEXMORInfoDungeon.VXD", entered.EventValue()) + "  ";
        else if (entered.EventKind() == kEntrySoundArea)
            Service<SoundServices>().VXSPlayWave(entered.EventValue());

        monShowMonsters(-1);
        const bool connected = Flags().Connected;
        // Only a party on its own generates here. It comes before monGetMonsters, so that the new
        // monsters are the ones fetched.
        if (!connected && monCheckGroupRegen(group)) monGenerateMonsters(group);

        MonsterGroupState& state = Groups();
        // These fields are set before the request goes out, because monReceiveGroupState compares
        // an answer with them and sets the encounter up only for this group while it is not ready.
        state.PendingGroup = static_cast<std::int16_t>(group);
        state.PendingGroupReady = false;
        state.PendingTreasureReady = false;
        state.PendingGroupTime = vb::Timer();
        if (connected) {
            // An overlay of an earlier wait must go first; its handle would be lost when the new
            // one is stored.
            RemoveWaitOverlay();
            state.WaitOverlay = static_cast<std::int32_t>(Service<RendererWindowExports>().VXVImageAreaInit(
                0.1f, 0.8f, 0.2f, 0.9f, GetTextureKindFromStringID("SWAIT")));
        }
        monGetMonsters(group);
        // Group 0 and a maze without generation are blanked, not fetched: their state is
        // final, so nothing is awaited (else the party would wait for an answer never sent).
        if (group == 0 || state.NoMonsterGeneration) {
            state.PendingGroupReady = true;
            RemoveWaitOverlay();
        }
        // While the answer is still awaited this returns at once, and monReceiveGroupState calls
        // it again later.
        monGetGroupMonsters(group);
        // The position counts levels from 0, so 1.0 stands for level 2.
        QVAddChestToMaze(vb::CInt(position[1] + 1.0), group, GroupTreasure(group));
    });
}

bool monGetGroupMonsters(int group) {
    bool result = false;
    RunReported("modVEXMORMonsters", "monGetGroupMonsters", [&] {
        MonsterGroupState& state = Groups();
        // Both tests are needed: the ready mark says nothing about which group it belongs to.
        if (state.PendingGroup != group || !state.PendingGroupReady) return;
        RemoveWaitOverlay();
        PartyState& party = Party();
        const CharacterRecord& active = party.Member(party.ActiveCharacter);
        MonsInfo& first = GroupSlot(group, 0);

        // A join offer stands only for a kind of the active character's alignment (or a
        // neutral one) no higher than its level in its current guild.
        if (first.JoinCount > 0) {
            const MonsterRecord kind = MonsterKind(first.KindIndex);
            const bool alignment = kind.Alignment == active.Alignment || kind.Alignment == kNeutral;
            const int guildLevel = active.Guilds.at(static_cast<std::size_t>(active.CurrentGuild)).Level;
            // For example, a kind of level 12 makes no offer to a character of level 10 in its
            // current guild. The offer is removed from the record itself, so the announcement
            // below sees none.
            if (!alignment || kind.Level > guildLevel) first.JoinCount = 0;
        }

        const auto& lists = Maze().groupMonsterObjects;
        // Figures are made only for sub-groups that have none in the maze yet, so setting up the
        // same group twice does not double them. A group beyond the end of the table counts as
        // having none.
        for (int sub = 0; sub <= 3; ++sub) {
            const bool none = static_cast<std::size_t>(group) >= lists.size() ||
                              lists[static_cast<std::size_t>(group)].count[sub] == 0;
            if (!none) continue;
            MonsInfo& info = GroupSlot(group, sub);
            if (info.Count > 0) {
                std::vector<ViewLocation6> positions;
                monCreateMonsterObjects(group, sub, positions, info);
            }
            state.LastShownMood = -1;
        }

        // Looked up after the figures are made, since the search is for a monster in the view.
        // Empty sub-groups stay out of sight.
        std::array<bool, 4> inSight{};
        const ViewPoint point = PartyViewPoint();
        for (int sub = 0; sub <= 3; ++sub)
            if (GroupSlot(group, sub).Count > 0)
                inSight[static_cast<std::size_t>(sub)] =
                    monGetNearestMonsterID(group, sub, -1, -1.0f, point) >= 0;

        // The leader may stand in another group than the one set up; the library, the mood and the
        // announcement depend on where it stands.
        const int current = party.Member(0).CellGroup;
        if (group == current) {
            for (int sub = 0; sub <= 3; ++sub) {
                MonsInfo& info = GroupSlot(group, sub);
                // Only a sub-group shown as what it is gets recorded: one that passes for another
                // kind (see Identify in the generation) has differing indexes and is left out.
                if (inSight[static_cast<std::size_t>(sub)] && info.NameLevel == 0 && info.Count > 0 &&
                    info.NoLibrary == 0 && info.ShownKindIndex == info.KindIndex) {
                    // The library marks a counted sighting in the sub-group's record, so the
                    // same monsters are not counted again at the next entry.
                    auto image = MonsInfoImage(info);
                    Service<WorldRecordsLink>().RecordMonsterInLibrary(image, 0, 0, -1,
                                                                       party.ActiveCharacter);
                    info = MonsInfoFromImage(image);
                }
            }
        }

        int none = -1;
        const bool connected = Flags().Connected;
        // When connected, the mood that came with the server's state stands. A group already
        // peaceful is not rolled for again, so it cannot turn hostile by being met once more.
        if (!connected && monGetGroup(none, current) >= 0 && first.Hostile == 1) {
            none = -1;
            const int front = monGetGroup(none, current);
            DecideMood(first, current, inSight[static_cast<std::size_t>(front)]);
        }

        // Orders, mood and chest follow the mood decision, so that they work from the final state
        // of the group.
        qvmulLoadFight(group, -1);
        monShowMood();
        monShowChest();
        monCheckBounty(0, group);

        none = -1;
        const int live = monGetGroup(none, current);
        if (live >= 0) {
            DungeonHooks& screen = DungeonScreen();
            // A dead leader gets this line in place of the announcement, but the target and the
            // panes are still set below.
            if (party.Member(0).DeathState != 0) {
                screen.AddCombatMessage("You are dead...", -1);
            } else {
                int groups = 0;
                // Counts the sub-groups with monsters left, not the monsters: two sub-groups of
                // five give "2 Groups".
                for (int sub = 0; sub <= 3; ++sub)
                    if (GroupSlot(current, sub).Count > 0) ++groups;
                screen.AddCombatMessage("---", -1);
                screen.AddCombatMessage("An Encounter!  " + std::to_string(groups) + " Group" +
                                            (groups > 1 ? "s" : "") + " of monsters!",
                                        -1);
            }
            party.CombatActions.at(static_cast<std::size_t>(party.ActiveCharacter)).TargetGroup =
                static_cast<std::int16_t>(live);
            monShowMonsters(group);
            monShowCursor();
            MainPanes().UpdatePartyInfo();
        } else {
            monShowMonsters(-1);
        }

        // Needs sub-group 0 in sight and an offer that passed the alignment and level test above.
        if (inSight[0] && first.JoinCount > 0) {
            const int offers = first.JoinCount;
            Service<SoundServices>().VXSPlayWave(kJoinOfferSound);
            DungeonScreen().AddCombatMessage(std::to_string(offers) + " " +
                                                 monGetMonsterName(0, offers, first) +
                                                 (offers == 1 ? " offers to 'j'oin." : " offer to 'j'oin."),
                                             kHighlight);
        }
        if (inSight[0]) VXVLookAtMonster(current, 0);
        result = true;
    });
    return result;
}

bool monReceiveGroupState(int group, const std::array<std::u16string, 4>& images, float seed) {
    // A state that could not be stored changes neither the ready mark nor the encounter.
    if (!monStoreServerGroup(group, images, seed)) return false;
    MonsterGroupState& state = Groups();
    // An answer for a group no longer awaited, or after the wait was given up, sets up nothing.
    if (state.PendingGroup == group && !state.PendingGroupReady) {
        // The mark must be set before monGetGroupMonsters, which refuses without it. It also makes
        // a second answer for the same group count as late.
        state.PendingGroupReady = true;
        monShowMood();
        monGetGroupMonsters(group);
    }
    return true;
}

bool monWaitingForGroup() {
    const MonsterGroupState& state = Groups();
    // The leader's own group is compared, so a party that stands elsewhere is not held up by an
    // open request.
    return Party().Member(0).CellGroup == state.PendingGroup && !state.PendingGroupReady;
}

void monCancelGroupWait() {
    RemoveWaitOverlay();
    // The pending group stays named; with the mark set, an answer that still comes is stored and
    // sets up nothing.
    Groups().PendingGroupReady = true;
}

void monRouseOnStep(int group) {
    // Tested before any sub-group is read, because a negative group has no slots. A group that is
    // hostile already needs no rousing.
    if (group < 0 || GroupSlot(group, 0).Hostile != 0) return;
    const auto& c = Party().Member(0);
    for (int sub = 0; sub < 4; ++sub) {
        if (GroupSlot(group, sub).AttacksOnMove == 0) continue;
        // The leader's cell is looked up afresh, since the step may have carried it out of the
        // area.
        if (GetCellGroup(c.MazeX, c.MazeZ, c.MazeLevel) != group) return;
        GroupSlot(group, 0).Hostile = 1;
        monShowMood();
        // The combat timer rests while the attack made here runs, and starts again after it.
        DungeonScreen().SetCombatTimer(false);
        qvmulMonsterAttack(group, 0);
        DungeonScreen().SetCombatTimer(true);
        qvmulLoadFight(group, -1);
        monShowMonsters(0);
        monShowCursor();
        // The first sub-group that attacks on moves rouses them all, so the rest are not asked and
        // only one attack is made.
        return;
    }
}

} // namespace vx
