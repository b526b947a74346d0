/*
 * Helpers shared by the guild hall's rules: checked access to a character's guild entries, counts
 * of swings and attack/defence steps, and the pointer to the open hall window. Guild data can hold
 * values the counts cannot work with, so UsableSwingFactor is to be asked before SwingCount, and
 * an answer of 0 from RegularADInterval must not be divided by. Both report a bad guild through
 * ReportOnce, which remembers it until ResetGuildDataReports.
 */
#include "client/city/guild_common.hpp"
#include "client/foundation/text_rules.hpp"
#include "client/rules/party_windows.hpp"

#include <cmath>
#include <set>

#include "client/city/store_stock.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/game_state.hpp"
#include "client/foundation/utilities.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/table_lookups.hpp"
#include "client/rules/users_link.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx::guild {
namespace {

// Swings and intervals keep separate sets, so a guild wrong in both is reported once for each.
std::set<int>& Reported(int which) {
    static std::set<int> swings, intervals;
    return which == 0 ? swings : intervals;
}

void ReportOnce(int which, int guild, const std::string& text) {
    // The insertion is both test and record: it fails for a guild already in the set, which keeps
    // repeated counts from repeating the message.
    if (!Reported(which).insert(guild).second) return;
    ReportError("Guild data: the " + Possessive(GuildRow(guild).Name) + " guild " + text);
}

} // namespace

// The level of full gains is the attack/defence growth level.
std::int16_t HitsPerLevel(const GuildRecord& guild) {
    return guild.HitsPerLevel;
}
std::int16_t FullGainLevel(const GuildRecord& guild) {
    return guild.ADGrowthLevel;
}
std::int16_t HitsAboveFullGain(const GuildRecord& guild) {
    return guild.HitsAboveFullGain;
}
std::int16_t QuestChance(const GuildRecord& guild) {
    return guild.QuestChance;
}

CharacterRecord& Active() {
    return ActiveCharacterRecord();
}

int ActiveIndex() {
    return Party().ActiveCharacter;
}

// A guild number outside the slots raises the subscript error, which the caller's error report can
// catch, instead of reaching past the array.
GuildEntry& Entry(CharacterRecord& c, int guild) {
    if (guild < 0 || guild >= kGuildSlots) vb::Raise(vb::ErrSubscript);
    return c.Guilds[static_cast<std::size_t>(guild)];
}

bool IsMember(const CharacterRecord& c, int guild) {
    if (guild < 0 || guild >= kGuildSlots) vb::Raise(vb::ErrSubscript);
    return c.Guilds[static_cast<std::size_t>(guild)].Level > 0;
}

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

std::string ShortName(const CharacterRecord& c) {
    std::string name = c.Name;
    // Names may be padded with blanks or with zero characters, even mixed, so both are stripped
    // from the end.
    while (!name.empty() && (name.back() == ' ' || name.back() == '\0'))
        name.pop_back();
    return name;
}

// A tie counts against the guild: with another guild also at level 10, the answer for level 10 is
// false. The level is passed in rather than read, so a caller can ask about each level it walks
// through.
bool IsHighestGuild(const CharacterRecord& c, int guild, int level) {
    for (int j = 0; j < GuildCount() && j < kGuildSlots; ++j)
        if (j != guild && c.Guilds[static_cast<std::size_t>(j)].Level >= level) return false;
    return true;
}

bool WearsCursedItem(const CharacterRecord& c) {
    for (std::size_t s = 0; s < static_cast<std::size_t>(kCarriedSlots); ++s)
        if (c.Inventory[s].Equipped == 1 && c.Inventory[s].Cursed != 0) return true;
    return false;
}

// The first threshold is 25 x ln(11 - factor), and each swing gained moves it to 2 x ln(11 -
// factor) times the old one. Factor 8 gives thresholds 27, 59 and 130, so the swings come at
// levels 28, 60 and 131, and level 100 has two.
int SwingCount(float factor, int level) {
    const double f = std::log(11.0 - factor);
    std::int16_t t = vb::CInt(25 * f);
    int n = 0;
    for (int i = 1; i <= level; ++i) {
        if (i > t) {
            ++n;
            // 2t is an Integer product: a threshold past its range overflows, as it always has.
            const std::int16_t twice = vb::CInt(2.0 * t);
            t = vb::CInt(f * twice);
        }
    }
    return n;
}

bool UsableSwingFactor(int guild) {
    const float factor = GuildRow(guild).AbilityFactor[kMultipleSwings];
    if (factor <= 0) return false;
    // Above 10 the logarithm in SwingCount turns negative, and at 11 it has no value, so such
    // factors are reported and not counted. A factor of 0 or less just means the guild gives no
    // swings and is not reported.
    if (factor <= 10) return true;
    ReportOnce(0, guild, "has a Multiple Swings factor above 10; it gives no extra swings.");
    return false;
}

int RegularADInterval(int guild) {
    // The fraction is dropped before the test: 2.9 becomes 2, while 0.9 becomes 0 and is reported.
    const int interval = static_cast<int>(vb::Int(GuildRow(guild).ADInterval));
    if (interval >= 1) return interval;
    ReportOnce(1, guild,
               "has an ADInterval below 1; it gives no attack and defence steps at its regular levels.");
    return 0;
}

void ResetGuildDataReports() {
    Reported(0).clear();
    Reported(1).clear();
}
VX_GAME_STATE_PART(Session, City, "guild data reports", ResetGuildDataReports)

void RefreshSpellClasses() {
    MainPanes().LoadSpellClasses(ActiveIndex());
    MainPanes().ShowSpellClasses(0);
    MainPanes().SelectSpellClass(0);
}

HallView*& LoadedHall() {
    // not game state: the window that is open
    static HallView* hall = nullptr;
    return hall;
}

bool ServerConnected() {
    return InMultiplayerMode();
}

std::int64_t WholeGold(std::int64_t whole) {
    // Currency is held as a whole number of ten-thousandths, so 5 gold becomes 50000.
    return whole * vb::kCurrencyScale;
}

std::string GoldText(std::int64_t currency) {
    return FormatNumberText(currency, false);
}

} // namespace vx::guild
