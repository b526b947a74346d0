#include "client/city/guild_joining.hpp"
#include "client/data/world_records_link.hpp"
#include "client/foundation/text_rules.hpp"
#include "client/rules/party_windows.hpp"

#include <cmath>
#include <cstdio>

#include "client/city/guild_rewards.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/utilities.hpp"
#include "client/rules/abilities.hpp"
#include "client/rules/attack_defence.hpp"
#include "client/rules/equipping.hpp"
#include "client/rules/experience.hpp"
#include "client/rules/game_vocabulary.hpp"
#include "client/rules/gold_and_gifts.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/table_lookups.hpp"
#include "client/rules/users_link.hpp"
#include "platform/vbrt/conversions.hpp"

namespace vx::guild {
namespace {

constexpr const char* kJoinTitle = "Join Guild";
const std::string kCRLF = "\r\n";

bool Reported(const std::string& procedure, const std::function<void()>& body) {
    try {
        body();
        return true;
    } catch (const std::exception& error) {
        ReportRuntimeError(AsRuntimeError(error), "frmCityGuild", procedure);
        return false;
    }
}

} // namespace

Requirements RequirementsText(int guild) {
    Requirements r;
    const GuildRecord& g = GuildRow(guild);
    const CharacterRecord& c = Active();
    std::string text = "The " + Possessive(g.Name) + " guild requires ";
    bool anyStat = false;
    for (std::size_t i = 0; i < 6; ++i) {
        if (g.StatRequirement[i] <= 0) continue;
        anyStat = true;
        text += std::to_string(g.StatRequirement[i]) + " " + std::string(StatNames[i].substr(0, 3)) + ", ";
    }
    // Without a stat requirement there is no ", " to cut: the guild asks for nothing.
    if (anyStat)
        text.resize(text.size() - 2);
    else
        text += "nothing";
    text += ".  ";
    if (!IsMember(c, guild)) {
        if (!IsBitSet(c.Race, g.AllowedRaces)) {
            text += std::string("We don't accept your race!") + kCR;
            r.refused = true;
        }
        if (!IsBitSet(c.Alignment, g.AllowedAlignments)) {
            const auto a = static_cast<std::size_t>(c.Alignment);
            const std::string name = a < AlignmentNames.size() ? std::string(AlignmentNames[a]) : "";
            text += "You're " + name + "!  Go away!" + kCR;
            r.refused = true;
        }
        for (std::size_t i = 0; i < 6; ++i) {
            if (c.Attributes[i] < g.StatRequirement[i]) {
                text += "Your natural stats are too low to join!";
                r.refused = true;
                break;
            }
        }
        if (!r.refused) text += "Welcome, Visitor.";
    } else {
        text += "You are already a member.";
    }
    r.blocked = guild == c.CurrentGuild || r.refused;
    r.text = text;
    return r;
}

std::int64_t JoinCost(int guild) {
    const GuildRecord& g = GuildRow(guild);
    std::int64_t sum = 0;
    for (const float f : g.AbilityFactor)
        if (f > 0) sum += vb::CCur((f + 1.0) * 1.25);
    for (int s = 0; s < SpellCount(); ++s)
        if (SpellRow(s).GuildLevel(static_cast<std::size_t>(guild)) > 0) sum += 15000;
    return sum * 53;
}

bool JoinGuild(int g, HallView& hall) {
    bool joined = false;
    Reported("modJoinGuild", [&] {
        CharacterRecord& c = Active();
        const int index = ActiveIndex();
        const std::string name = GuildRow(g).Name;
        int others = 0;
        std::int64_t cost = 0;
        if (!IsMember(c, g)) {
            for (int j = 0; j < GuildCount(); ++j)
                if (j != c.CurrentGuild && IsMember(c, j)) ++others;
            std::string message;
            if (qvcharGetMaxGuildLevel(index) < 10)
                message = std::string("A WARNING!") + kCR +
                          "Your combined experience is below that which is recommended." + kCR +
                          "Our requirements for advancement may be too difficult for you at this point." +
                          kCR + kCR;
            if (qvcharGetPenalty(index, g) > 0)
                message +=
                    std::string(
                        "Since you are experienced with the ways of one or more other guilds, it is our") +
                    " policy that we inform you that " +
                    "you may be penalized based on the combined abilities which you have obtained " +
                    "from the other guild(s).  This may raise the experience and gold we require from " +
                    "you in order to make levels." + kCR + kCR;
            if (others == 0) {
                message += "Join the " + Possessive(name) + " guild?";
            } else {
                // The whole gold charged below is the price the question names.
                cost = WholeGold(vb::CLng(vb::CurToDouble(JoinCost(g))));
                message += "Cost to join the " + Possessive(name) + " guild is " + GoldText(cost) + "." +
                           kCR + kCR + "Do you wish to join?";
            }
            if (AskMessageBox(message, kStyleQuestion, kJoinTitle) != kMessageBoxYes) return;
        }
        if (WearsCursedItem(c)) {
            AskMessageBox("Your Aura is Tainted with one or more cursed items!", kStyleExclamation,
                          kJoinTitle);
            return;
        }
        if (others > 0 && !IsMember(c, g)) {
            const std::int32_t price = vb::CLng(vb::CurToDouble(cost));
            if (!qvcharBuy(price)) {
                AskMessageBox("Not enough gold!", kStyleExclamation, kJoinTitle);
                return;
            }
        }
        GetNewSpellsLearned(g, 1);
        Entry(c, c.CurrentGuild).GuildExperience = c.Experience;
        c.CurrentGuild = static_cast<std::int16_t>(g);
        c.Experience = Entry(c, g).GuildExperience;
        if (ServerConnected()) Users().SendUserInfo();
        GuildEntry& e = Entry(c, g);
        if (e.Level == 0) {
            Service<WorldRecordsLink>().WriteGuildLogEntry(index, g,
                                                           Quoted(ShortName(c)) + " joined our guild.");
            e.Level = 1;
        }
        c.PinnedExperience = qvcharExpToNext(index);
        if (e.Level >= FullGainLevel(GuildRow(g))) c.NextADLevel = qvcharGetNextADLevel(g, e.Level);
        if (qvcharCheckItems(index, false))
            LogMessage("GUILD: One or more items were unequipped when you joined...");
        MainPanes().RefreshStats(false, 50);
        MainPanes().RepaintStatPage(2);
        RefreshSpellClasses();
        hall.UpdateTableInfo();
        hall.LoadTapestry();
        hall.SwitchMode(0);
        hall.RefreshCharData();
        joined = true;
    });
    return joined;
}

std::string PenaltyText(float penalty) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.3f", static_cast<double>(penalty));
    std::string text = buffer;
    while (!text.empty() && text.back() == '0')
        text.pop_back();
    if (text.rfind("0.", 0) == 0)
        text.erase(0, 1);
    else if (text.rfind("-0.", 0) == 0)
        text.erase(1, 1);
    return text;
}

bool PenaltyInfo(int character, int guild) {
    return Reported("modPenaltyInfo", [&] {
        CharacterRecord& c = Party().Member(character);
        Entry(c, c.CurrentGuild).GuildExperience = c.Experience;
        if (Entry(c, guild).Level % 10 != 0) return;
        int members = 0;
        for (int k = 0; k < GuildCount(); ++k)
            if (IsMember(c, k)) ++members;
        if (members <= 1) return;
        const int active = ActiveIndex();
        std::string text =
            "A reminder from the guild committe! You currently have a guild Penalty value of " +
            PenaltyText(qvcharGetPenalty(active, guild)) + " applied to your current guild" +
            " from your membership in other guilds." +
            " This affects the amount of experience needed for each guild." +
            " Below is an update of your current guild requirements:" + kCRLF + kCRLF;
        for (int k = 0; k < GuildCount(); ++k) {
            if (!IsMember(c, k)) continue;
            std::string name = TrimmedName(GuildRow(k).Name);
            text += "The " + Possessive(name) + " guild requires " +
                    GoldText(WholeGold(qvcharGetExp(character, k))) + " experience (you have " +
                    GoldText(Entry(c, k).GuildExperience) + ") for level " +
                    std::to_string(Entry(c, k).Level + 1) + " (Penalty of " +
                    PenaltyText(qvcharGetPenalty(active, k)) + ")" + kCRLF;
        }
        text += kCRLF + "Be sure not to let unattended guild experience requirements get out of hand due to "
                        "increasing penalties.";
        AskMessageBox(text, kStyleInformation, "Guild Update");
    });
}

} // namespace vx::guild
