/*
 * Lowers a member's hits and words the log lines for heavy blows, falls and attribute changes.
 */
#include "client/rules/damage_messages.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "client/rules/game_vocabulary.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rule_reports.hpp"
#include "client/rules/rules_services.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/strings.hpp"

namespace vx {
namespace {

const std::string kQuote = "\"";

std::string Number(int value) {
    return vb::CStr(static_cast<std::int32_t>(value));
}

} // namespace

// Computes before storing, so 12 hits less 20 become 0, and an overflow leaves the old value.
void qvcharApplyDamage(int index, std::int16_t damage) {
    auto& party = Party();
    auto& c = party.Member(index);
    const std::int16_t before = c.Hits;
    c.Hits = std::max<std::int16_t>(vb::IntSub(c.Hits, damage), 0);
    // A party of one and the current character get no line.
    if (party.UpperBound() == 0 || index == party.CurrentCharacter) return;
    const std::string name = vb::RTrim(c.Name);
    // A further blow to a member already at 0 repeats this line.
    if (c.Hits == 0) {
        LogMessage(name + ", " + kQuote + "Aigh!" + kQuote);
        return;
    }
    const int loss = before - c.Hits;
    // Dividing by 3.0 keeps the fraction: with 10 maximum hits the limit is 3.33, so a loss of 3
    // is silent and 4 is announced.
    if (loss >= c.MaxHits / 3.0)
        LogMessage(name + ", " + kQuote + "Ouch!  Hit for " + Number(loss) + "!" + kQuote);
}

void qvcharStatRaiseMessage(int index, int stat, int amount) {
    try {
        if (amount == 0) return;
        const auto& party = Party();
        const auto& c = Party().Member(index);
        if (stat < 0 || stat >= static_cast<int>(StatNames.size())) vb::Raise(vb::ErrSubscript);
        const std::string statName(StatNames[static_cast<std::size_t>(stat)]);
        const std::string pronoun = c.Sex != 0 ? "her " : "his ";
        // The sign goes into the wording and the number is shown without it: -2 reads as decreased
        // by 2.
        const std::string change = Number(std::abs(amount));
        const bool up = amount >= 1;
        if (party.UpperBound() >= 1) {
            LogMessage(kQuote + vb::RTrim(c.Name) + kQuote + " had " + pronoun + statName +
                       (up ? " increased by " : " decreased by ") + change + ".");
        } else {
            LogMessage("Your " + statName + (up ? " has increased by " : " has decreased by ") + change +
                       ".");
        }
    } catch (const vb::RuntimeError& err) {
        ReportRuleError(err, "QVMainModule2", "qvcharStatRaiseMessage");
    }
}

} // namespace vx
