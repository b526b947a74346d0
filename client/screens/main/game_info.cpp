/*
 * Builds text lines about the active character and writes them to the message log. modShowGameInfo
 * picks the lines by command text and runs under RunReported, so the builders may raise errors
 * freely. CharacterDataLine also recalculates the character's attack and defence in the record,
 * while the other two builders just read it. Experience and gold are handled as scaled Currency
 * integers, so whole numbers from the rules are multiplied by the scale before they are compared
 * or printed.
 */
#include "client/screens/main/game_info.hpp"

#include "client/foundation/error_report.hpp"
#include "client/foundation/utilities.hpp"
#include "client/rules/abilities.hpp"
#include "client/rules/attack_defence.hpp"
#include "client/rules/experience.hpp"
#include "client/rules/game_vocabulary.hpp"
#include "client/rules/gold_and_gifts.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rules_tables.hpp"
#include "client/screens/main/message_log.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/format.hpp"
#include "platform/vbrt/strings.hpp"

#include <algorithm>
#include <cmath>

namespace vx::screens {
namespace {

// The character record's counters (Currency) by position.
enum Counter : std::size_t {
    kKills = 0,
    kDeaths = 1,
    kCompanions = 2,
    kMonsterQuests = 3,
    kItemQuests = 4,
    kPlaySeconds = 5,
    kCreated = 6,
    kCharmed = 7
};

std::string Fmt(std::int64_t currency) {
    return FormatNumberText(currency, false);
}

// CLng rounds to the nearest whole number and halves to the even one, so 2.5 gives 2 and 3.5 gives
// 4.
std::string Whole(double value) {
    return vb::CStr(static_cast<std::int32_t>(vb::CLng(value)));
}

int ActiveIndex() {
    return Party().ActiveCharacter;
}

std::string GuildName(int guild) {
    const auto& guilds = RulesData().GuildTable;
    // Raised rather than answered with a blank, so a bad guild number ends the whole line and is
    // reported by modShowGameInfo.
    if (guild < 0 || guild >= static_cast<int>(guilds.size())) vb::Raise(vb::ErrSubscript);
    return guilds[static_cast<std::size_t>(guild)].Name;
}

// The smaller of the table and the character's slots, so an index below it is valid in both.
int GuildCount() {
    return std::min(static_cast<int>(RulesData().GuildTable.size()), kGuildSlots);
}

// A kind not in the tables is named as unknown rather than as whatever kind comes first.
std::string MonsterName(std::int16_t number) {
    const int row = monGetTypeIndex(number);
    return row < 0 ? std::string("unknown monster") : MonsterKind(row).Name;
}

std::string ItemName(std::int16_t number) {
    const int row = FindItemIndex(number);
    return row < 0 ? std::string("unknown item") : RulesData().ItemTable[static_cast<std::size_t>(row)].Name;
}

std::string NextLevelNumber(std::int16_t level) {
    return vb::CStr(static_cast<std::int32_t>(vb::IntAdd(level, 1)));
}

} // namespace

std::string CharacterDataLine() {
    const int a = ActiveIndex();
    auto& c = Party().Member(a);
    const auto& s = c.Statistics;
    // The results arrive in c.Attack and c.Defence, so they must be read before the next call
    // overwrites them. The mode 2 call comes last and its values are the ones left in the record.
    qvcharSetAD(a, 0);
    const double statsAttack = vb::CLng(c.Attack), statsDefence = vb::CLng(c.Defence);
    qvcharSetAD(a, 2);
    const double totalAttack = vb::CLng(c.Attack), totalDefence = vb::CLng(c.Defence);
    // The best attack and the best defence are sought separately and may come from different
    // guilds. Starting from 0 means negative values do not count.
    float guildAttack = 0, guildDefence = 0;
    for (const auto& guild : c.Guilds) {
        guildAttack = std::max(guildAttack, guild.GuildAttack);
        guildDefence = std::max(guildDefence, guild.GuildDefence);
    }
    // The items' share is not stored but is what remains of the mode 2 figure: with attack 95,
    // guild 30 and stats 25 it is 95 - 30 - 25 - 10 = 30.
    const double itemAttack = static_cast<double>(c.Attack) - guildAttack - statsAttack - 10;
    const double itemDefence = static_cast<double>(c.Defence) - guildDefence - statsDefence - 10;

    std::string line = "CHARACTER DATA --";
    line += " Kills:" + Fmt(s[kKills]);
    line += ", Charmed:" + Fmt(s[kCharmed]);
    line += ", Died:" + vb::CurrencyText(s[kDeaths]);
    line += ", Comp:" + vb::CurrencyText(s[kCompanions]);
    line += ", Mon Quests:" + vb::CurrencyText(s[kMonsterQuests]);
    line += ", Item Quests:" + vb::CurrencyText(s[kItemQuests]);
    line += ", Item A/D:" + Whole(itemAttack) + "/" + Whole(itemDefence);
    // Fix cuts the fraction off where Whole rounds, so a guild attack of 12.7 is written as 12.
    line += ", Guild A/D:" + vb::CStr(vb::Fix(guildAttack)) + "/" + vb::CStr(vb::Fix(guildDefence));
    line += ", Stats A/D:" + Whole(statsAttack) + "/" + Whole(statsDefence);
    line += ", Total A/D:" + Whole(totalAttack) + "/" + Whole(totalDefence);
    // 5400 seconds become 1.5 hours, written as 1.50.
    const double hours = vb::CurToDouble(s[kPlaySeconds]) / 60 / 60;
    line += ", Play Time:" + vb::FormatCurrency(vb::CCur(hours), "###,###.00") + " Hrs";
    line += ", Created on:" + vb::DateText(vb::CurToDouble(s[kCreated]));
    line += ", Stats Nat(Mod)";
    for (std::size_t i = 0; i < StatNames.size(); ++i) {
        const int natural = c.Attributes[i];
        // A natural 15 with a modifier of 2 is written as 15 (17).
        const int modified = vb::IntAdd(c.Attributes[i], c.AttributeModifiers[i]);
        line += vb::Left(StatNames[i], 3) + " " + std::to_string(natural) + " (" + std::to_string(modified) +
                ") ";
    }
    line += "  ** GUILD INFO **  ";
    for (int g = 0; g < GuildCount(); ++g) {
        const auto& guild = c.Guilds[static_cast<std::size_t>(g)];
        // Guilds the character has no level in are left out of the list.
        if (guild.Level <= 0) continue;
        line += GuildName(g) + " (" + std::to_string(guild.Level) + ") " + vb::CStr(guild.GuildAttack) + "/" +
                vb::CStr(guild.GuildDefence) + " ";
    }
    line += "  **Abilities (Lead Guild)**  ";
    for (int ability = 0; ability < static_cast<int>(AbilityNames.size()); ++ability) {
        // The call also leaves the guild that gave the ability in the shared AbilityState, so
        // BestAbilityGuild must be read before another ability is asked for.
        if (qvcharGetAbility(a, ability, true) <= 0) continue;
        line += std::string(AbilityNames[static_cast<std::size_t>(ability)]) + " (" +
                GuildName(AbilityState().BestAbilityGuild) + ") ";
    }
    // The current guild is skipped because c.Experience stands for it: 500 there with 200 and 100
    // in two other guilds makes 800.
    std::int64_t experience = c.Experience;
    for (int g = 0; g < kGuildSlots; ++g)
        if (g != c.CurrentGuild)
            experience = vb::CurAdd(experience, c.Guilds[static_cast<std::size_t>(g)].GuildExperience);
    line += " Total Exp. " + Fmt(experience);
    line += ", Total Gold " + Fmt(vb::CurAdd(c.Gold, c.BankGold));
    return line;
}

// The tests run from the lowest threshold up. With 1000 needed and the pin at 1500, 800 experience
// lacks 200 for the level, 1200 lacks 300 to the pin, and 1500 is pinned.
std::string NextLevelLine() {
    const int a = ActiveIndex();
    const auto& c = Party().Member(a);
    const auto& guild = c.Guilds.at(static_cast<std::size_t>(c.CurrentGuild));
    // Widened to 64 bits before the multiplication: with Currency's four decimals 300,000 becomes
    // 3,000,000,000, too large for 32 bits.
    const std::int64_t need = static_cast<std::int64_t>(qvcharGetExp(a)) * vb::kCurrencyScale;
    const std::int64_t pin = static_cast<std::int64_t>(c.PinnedExperience) * vb::kCurrencyScale;
    const std::string gold = Fmt(static_cast<std::int64_t>(qvcharGetGold(a)) * vb::kCurrencyScale);
    const std::string next = NextLevelNumber(guild.Level);
    if (c.Experience < need)
        return "You need " + Fmt(need - c.Experience) + " more experience and " + gold + " gold for level " +
               next + ".";
    if (pin != c.Experience)
        return "You need " + Fmt(pin - c.Experience) + " more experience to pin and " + gold +
               " gold for level " + next + ".";
    return "You are Pinned and need " + gold + " gold for level " + next + ".";
}

// Returns an empty text for no quest and for an unknown kind, which modShowGameInfo takes as
// nothing to write. Completion is tested before the kind, so a finished quest needs no table
// lookup.
std::string QuestLine() {
    const auto& c = Party().Member(ActiveIndex());
    const auto& guild = c.Guilds.at(static_cast<std::size_t>(c.CurrentGuild));
    if (guild.QuestKind <= 0) return {};
    if (guild.QuestDone != 0) return "Your quest has been completed.";
    switch (guild.QuestKind) {
    case 1:
        return "You must defeat one " + MonsterName(guild.QuestTarget) + ".";
    case 2:
        return "You must return with one " + ItemName(guild.QuestTarget) + ".";
    case 3:
        return "You must return with one " + MonsterName(guild.QuestTarget) + " as a companion.";
    default:
        return {};
    }
}

// The command must match exactly, so "/c" writes nothing.
bool modShowGameInfo(const std::string& infoType) {
    return RunReported("frmMain", "modShowGameInfo", [&] {
        if (infoType == "/C") {
            GameLog().qvcharMessage(CharacterDataLine(), kGameInfoColour);
        } else if (infoType == "/G") {
            // Written before the quest text is built, so an error in QuestLine does not lose it.
            GameLog().qvcharMessage(NextLevelLine(), kGameInfoColour);
            if (const std::string quest = QuestLine(); !quest.empty())
                GameLog().qvcharMessage(quest, kGameInfoColour);
        }
    });
}

} // namespace vx::screens
