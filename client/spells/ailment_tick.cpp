/*
 * Runs one heartbeat of the dungeon as a chain of guarded steps. Run turns away calls that come
 * while another is running, while the game is minimized, or without a registered dungeon or a
 * party in a cell group; it then ends a due light spell, sees to doors and monsters and hands over
 * to Members. That loop takes the party through hazards, ailments and death, and the party may
 * shrink under it. A reported error or a death in quicksand ends the heartbeat before the closing
 * sounds and party update.
 */
#include "client/spells/ailment_tick.hpp"

#include "client/foundation/error_report.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/renderer_object_exports.hpp"
#include "client/foundation/sound_services.hpp"
#include "client/maze/cell_hazards.hpp"
#include "client/maze/maze_state.hpp"
#include "client/maze/walls_and_doors.hpp"
#include "client/monsters/companion_binding.hpp"
#include "client/monsters/group_state.hpp"
#include "client/monsters/monster_lists.hpp"
#include "client/monsters/monster_sightings.hpp"
#include "client/presentation/sound_setup.hpp"
#include "client/presentation/view_bridge.hpp"
#include "client/rules/active_character.hpp"
#include "client/rules/ailments_and_death.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/heartbeat_common.hpp"
#include "client/rules/users_link.hpp"
#include "client/spells/noncombat_effects.hpp"

namespace vx::heartbeat {
namespace {

constexpr int kCompanionSlotsHeard = 4;

// One step under the heartbeat's handler: an error the filter absorbs runs the step again;
// any other is reported and ends the heartbeat (false).
template <class Step> bool RunStep(Step&& step) {
    // The whole step is run again, not only the call that failed, so calls placed before it in the
    // same step are repeated.
    return RetryOrReportWith(
        kAilmentTickPlace,
        [](const vb::RuntimeError& err) {
            ReportError("Error '" + err.description() + "' occurred in (" + ProgramTitle() + ")" +
                        kAilmentTickPlace + ".");
        },
        std::forward<Step>(step));
}

bool Alive(int member) {
    return Party().Member(member).DeathState == 0;
}

// The other players' companions make their kind's sounds now and then.
void CompanionSounds() {
    // Each listed player is heard at most once per heartbeat: one slot is drawn, and a slot that
    // is absent or has a negative type stays silent.
    for (const std::string& key : Party().PartyInfo.Members()) {
        const std::string slot = std::to_string(Draw(kCompanionSlotsHeard));
        if (!HasGameUser(key)) continue;
        const auto& companions = GameUser(key).Companions;
        const auto found = companions.find(slot);
        if (found == companions.end() || found->second.CompType() <= -1) continue;
        std::array<float, 6> location{};
        Service<RendererObjectExports>().VXVGetObjectLocation(found->second.ObjectID, location);
        musPlayMonsterGeneralSound(found->second.CompType(), {location[0], location[1], location[2]});
    }
}

} // namespace

void AilmentTick::Run() {
    const auto& flags = Flags();
    if (running_ || flags.GameMinimized) return;
    if (!ViewBridge().DungeonRegistered) return;
    auto& party = Party();
    if (party.UpperBound() < 0 || party.Member(0).CellGroup < 0) return;
    // Comes before the standstill test below, so a light spell also runs out in the city or while
    // combat is paused.
    if (!RunStep([] { EndLightSpellIfDue(vb::Timer()); })) return;
    const CharacterRecord& leader = party.Member(0);
    // In the city, past the last level or while combat is paused the maze stands still.
    if (leader.MazeLevel == 0 || leader.MazeLevel > Maze().dungeon.header.levelCount || flags.CombatPaused)
        return;
    const BusyFlag busy(running_);
    const int group = leader.CellGroup;
    // Other players change the monsters: their list follows.
    if (InMultiplayerMode() && !RunStep([&] { monShowMonsters(group); })) return;
    if (!RunStep([] { CloseDueDoors(); })) return;
    // With member 0 dead the monsters are neither heard nor talk, but the member loop below still
    // runs.
    if (Alive(0)) {
        if (!RunStep([] { Service<SoundServices>().qvPlayMonsterGeneralSounds(kPartyGroup); })) return;
        if (!RunStep([] { MonsterTalk(); })) return;
    }
    if (!Members()) return;
    RunStep([&] {
        AmbientSounds();
        CompanionSounds();
        UpdatePartyInfo();
    });
}

bool AilmentTick::Members() {
    auto& party = Party();
    for (int i = 0; i <= party.UpperBound(); ++i) {
        if (Alive(i)) {
            bool diedInQuicksand = false;
            const bool ran = RunStep([&] {
                int firstSub = -1;
                if (monGetGroup(firstSub, party.Member(0).CellGroup) >= 0) IdentifyMonsters(i);
                diedInQuicksand = QuicksandHazard(i);
            });
            if (!ran || diedInQuicksand) return false;
            const bool rest = RunStep([&] {
                LavaHazard(i);
                // The lava's death may have closed the party up.
                i = std::min(i, party.UpperBound());
                Ailments(i);
                monCheckCompanionBinding(i);
                NaturalDeath(i);
                // The member that now has this index (or the one before) gets its turn again.
                if (DeathCheck(i)) --i;
            });
            if (!rest) return false;
        }
        // An emptied party is no early end: true goes back, and Run still does its closing step.
        if (party.UpperBound() < 0) break;
        // DeathCheck may have stepped i back, from 0 to -1 for instance, and CellModifierEffects
        // needs the index of a member. That call is also made for dead members, who skip the block
        // above.
        i = std::max(i, 0);
        if (!RunStep([&] { CellModifierEffects(i); })) return false;
    }
    return true;
}

void AilmentTick::AmbientSounds() {
    if (!Alive(0)) return;
    auto& sound = Service<SoundServices>();
    if (vb::Rnd() * 100.0f < 25.0f && CellHas(ModFog)) sound.VXSPlayWave(kFogSound);
    // Drawn before the cell is tested, so each call that gets this far uses up one draw even on
    // dry ground.
    const int splash = kWaterSound + Draw(2);
    if (CellHas(ModWater) || CellHas(ModQuickSand)) sound.VXSPlayWave(splash);
}

} // namespace vx::heartbeat
