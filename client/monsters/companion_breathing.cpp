/*
 * Counts down the breath of a companion in a medium it cannot live in, and wounds it once the
 * breath is gone. The counter sits in the companion object of the member's user and the hits in
 * the party record, so the slot must be filled in both. Each call is one tick: a fitting medium
 * resets the counter, a wrong one lowers it, warns near the end and then costs hits.
 */
#include "client/monsters/companion_breathing.hpp"

#include <cmath>
#include <string>

#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/foundation/sound_services.hpp"
#include "client/presentation/sound_setup.hpp"
#include "client/rules/abilities.hpp"
#include "client/rules/carried_characters.hpp"
#include "client/rules/companions.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/powers_and_timers.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/strings.hpp"

namespace vx {
namespace {

constexpr int kBreathesAirOnly = 0;
constexpr int kBreathesWaterOnly = 1;
constexpr int kOutOfBreathSound = 67;
constexpr int kBreathLineColour = 1;
constexpr float kDamagePerMissingBreath = 5;

// The suffix of the companion's lines when it is in the wrong medium, else empty.
std::string Trouble(int medium, int breathes) {
    // Any other pairing gives an empty suffix, which the caller takes as being able to breathe.
    if (medium == kOutOfWater && breathes == kBreathesWaterOnly) return "Asphyxiating!!";
    if (medium == kUnderWater && breathes == kBreathesAirOnly) return "Drowning!!";
    return {};
}

void BreathLine(int character, int slot, const std::string& middle, const std::string& suffix) {
    const std::string companion = qvcharGetCompName(character, slot);
    const std::string owner = character == Party().ActiveCharacter
                                  ? std::string()
                                  : vb::Trim(Party().Member(character).Name) + "'s ";
    DungeonScreen().AddCombatMessage(owner + companion + middle + suffix, kBreathLineColour);
}

} // namespace

bool monCheckCompanionBreathing(int character, int slot, int medium) {
    // An early return leaves only this lambda; the method's answer comes from RunReported and does
    // not tell whether the companion was harmed.
    return RunReported("modVEXMORMonsters", "monCheckCompanionBreathing", [&] {
        CompanionEntry& entry = Party().Member(character).Companions.at(static_cast<std::size_t>(slot));
        if (entry.MonsterType <= -1 || entry.Hits <= 0) return;
        const std::string suffix = Trouble(medium, MonsterKind(entry.MonsterType).Breathing);
        clsUserInfo& user = MemberUser(character);
        const auto found = user.Companions.find(std::to_string(slot));
        if (found == user.Companions.end()) return;
        clsCompanion& companion = found->second;
        if (suffix.empty()) {
            QVSetAbilitiesTime(character, kBreathing, QVGetBreathingTime(character, &companion), &companion);
            return;
        }
        companion.Breathing -= 1;
        if (companion.Breathing >= 0) {
            // The threshold is a quarter of the full time, rounded: with a full time of 40 the
            // warning comes from 10 down to 0.
            const float warning = vb::CInt(QVGetBreathingTime(character, &companion) / 4);
            if (companion.Breathing <= warning) BreathLine(character, slot, " is getting close to ", suffix);
            return;
        }
        Service<SoundServices>().VXSPlayWaveObject(kOutOfBreathSound);
        BreathLine(character, slot, " is ", suffix);
        // The counter is below 0 here and keeps falling, so the loss grows by 5 each tick: -1
        // costs 5 hits, -2 costs 10, -3 costs 15.
        entry.Hits = vb::CInt(entry.Hits - std::fabs(companion.Breathing) * kDamagePerMissingBreath);
        if (entry.Hits <= 0) {
            musPlayMonsterHurtSound(entry.MonsterType);
            entry.Hits = 0;
            qvcharGetCarry(character);
        }
        if (character == Party().ActiveCharacter) qvcharShowCompanions(character);
    });
}

} // namespace vx
