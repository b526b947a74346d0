/*
 * Demotes the active character in a guild for an unfinished quest. ForfeitQuest first walks down
 * through the lost levels, taking back hit points and attack/defence steps, while the guild entry
 * still holds the old level. Then it writes the new level and works out from it the next step
 * level, the experience, the extra swings and which worn items are still allowed. Last it clears
 * the quest, logs the demotion and tells the player. Hits, steps and the log go by c.CurrentGuild
 * but the level by g, so the caller has to pass the current guild.
 */
#include "client/city/guild_forfeit.hpp"

#include <algorithm>

#include "client/city/guild_common.hpp"
#include "client/city/guild_rewards.hpp"
#include "client/data/world_records_link.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/sound_services.hpp"
#include "client/rules/attack_defence.hpp"
#include "client/rules/equipping.hpp"
#include "client/rules/experience.hpp"
#include "client/rules/item_checks.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/table_lookups.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/conversions.hpp"

namespace vx::guild {
namespace {

constexpr int kDemotionSound = 38;
constexpr int kMinimumHits = 15;

// The hit points a level gave, taken back with the make-level step's sign: 1 + Int(HitsPerLevel
// x r / 5) on two draws in three, then the guild's hits per level.
void LoseHits(CharacterRecord& c, const GuildRecord& r, int level, bool highest) {
    // Only the character's highest guild takes hit points back. With 10 hits per level, two draws
    // in three lose 11 or 12 and the third loses exactly 10. Above the full gain level the loss is
    // the fixed HitsAboveFullGain.
    if (highest && level <= FullGainLevel(r)) {
        const int k = static_cast<int>(vb::Int(vb::Rnd() * 3)) + 1;
        if (k != 3) c.MaxHits = vb::CInt(c.MaxHits - (1 + vb::Int(HitsPerLevel(r) * vb::Rnd() / 5)));
        c.MaxHits = vb::CInt(c.MaxHits - HitsPerLevel(r));
    } else if (highest) {
        c.MaxHits = vb::CInt(c.MaxHits - HitsAboveFullGain(r));
    }
    // The floor of 15 and the refill to the new maximum apply at each lost level, whether or not
    // this guild is the highest.
    if (c.MaxHits < kMinimumHits) c.MaxHits = kMinimumHits;
    c.Hits = c.MaxHits;
}

} // namespace

void ForfeitQuest(int g, int levels) {
    RunReported("frmCityGuild", "modforfeitQuest", [&] {
        CharacterRecord& c = Active();
        const int index = ActiveIndex();
        // Tested before anything changes, so a refusal leaves level, hits and quest as they were.
        if (WearsCursedItem(c)) {
            AskMessageBox(std::string("Your Aura is Tainted!") + kCR +
                              "Cnanot forfeit quest until cursed items are removed.",
                          kStyleExclamation, "forfeit Quest");
            return;
        }
        const GuildRecord& r = GuildRow(g);
        GuildEntry& e = Entry(c, g);
        const int from = e.Level;
        // Both ends are levels being lost: from 20 with 3 levels, the loop handles 20, 19 and 18,
        // and the character ends at 17.
        for (int level = from; level >= from - levels + 1; --level) {
            LoseHits(c, r, level, IsHighestGuild(c, c.CurrentGuild, level));
            // Finds the nearest step level that is not above this one. If the step after 49 is 50,
            // level 50 stops at once with 50; level 49 passes over that answer and goes further
            // down to the step before it.
            for (int o = level - 1; o >= 0; --o) {
                const int v = qvcharGetNextADLevel(g, o);
                if (v <= level) {
                    c.NextADLevel = static_cast<std::int16_t>(v);
                    break;
                }
            }
            if (level > r.ADLastLevel) continue;
            // The value -1 stands for no step, so a guild without a usable interval loses none.
            int rest = -1;
            if (level <= FullGainLevel(r)) {
                const int interval = RegularADInterval(g);
                // Up to the full gain level, steps come at multiples of the interval: with an
                // interval of 5, leaving level 20 takes a step back and leaving 19 does not. Above
                // it, the step level just found takes the interval's place.
                if (interval > 0) rest = level % interval;
            } else if (c.NextADLevel != 0) {
                rest = level % c.NextADLevel;
            }
            if (rest == 0) SetNewAD(c.CurrentGuild, kLowerStep);
        }
        MainPanes().UpdateBuffers();
        MainPanes().UpdatePartyInfo();
        Service<SoundServices>().VXSPlayWaveObject(kDemotionSound, c.Sex);
        const int to = from - levels;
        // The new level has to be in the record before the calls below, because those given only
        // the character's index can learn it nowhere else.
        e.Level = static_cast<std::int16_t>(to);
        c.NextADLevel = qvcharGetNextADLevel(g, to);
        c.PinnedExperience = qvcharExpToNext(index);
        int swings = 0;
        // Swings from different guilds do not add up; the best guild counts. Here the other guilds
        // are compared, and this one joins afterwards at its new level: 2 elsewhere and 1 here
        // leave 2.
        for (int j = 0; j < GuildCount(); ++j) {
            if (j == g || Entry(c, j).Level < 1 || GuildRow(j).AbilityFactor[kMultipleSwings] <= 0) continue;
            if (UsableSwingFactor(j))
                swings = std::max(swings,
                                  SwingCount(GuildRow(j).AbilityFactor[kMultipleSwings], Entry(c, j).Level));
        }
        // A guild without a usable factor added no swings, so losing levels in it leaves the
        // character's count alone.
        if (UsableSwingFactor(g))
            c.ExtraSwings =
                static_cast<std::int16_t>(std::max(swings, SwingCount(r.AbilityFactor[kMultipleSwings], to)));
        bool unequipped = false;
        for (int s = 0; s < kCarriedSlots; ++s) {
            const InventoryEntry& slot = c.Inventory[static_cast<std::size_t>(s)];
            if (slot.Equipped != 1) continue;
            // The check runs against the lowered level, so items that needed a lost level come off
            // here.
            if (!qvcharCheckItem(index, slot.TableIndex, false, true)) {
                qvcharEquipItem(index, s);
                unequipped = true;
            }
        }
        // qvcharGetExp works from the record, so the level is set one lower just for this call and
        // put back at once. A character demoted to 17 gets the experience answered for 16.
        e.Level = static_cast<std::int16_t>(to - 1);
        const std::int32_t experience = qvcharGetExp(index);
        e.Level = static_cast<std::int16_t>(to);
        // Experience is kept as currency, so the whole number has to be scaled.
        c.Experience = WholeGold(experience);
        e.QuestKind = 0;
        MainPanes().ShowSpellClasses(0);
        e.QuestKind = 0;
        e.QuestTarget = 0;
        e.QuestDone = 0;
        MainPanes().RefreshStats(false, 50);
        Service<WorldRecordsLink>().WriteGuildLogEntry(
            index, c.CurrentGuild,
            Quoted(ShortName(c)) + " was demoted by " + std::to_string(levels) +
                (c.Sex == 0 ? " levels for not completing his quest."
                            : " levels for not completing her quest."));
        std::string message = "You have been demoted to level " + std::to_string(to) + ".";
        if (unequipped)
            message += std::string(2, kCR) + "One or more items were unequipped when you were demoted...";
        AskMessageBox(message, kStyleInformation, "Demotion Complete");
    });
}

} // namespace vx::guild
