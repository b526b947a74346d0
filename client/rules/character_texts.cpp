/*
 * Builds small text pieces and numbers from the current party: pronouns, sentence subjects, a head
 * count and an identification grade. Everything is read from the shared party state by member
 * index, and nothing there is changed.
 */
#include "client/rules/character_texts.hpp"

#include "client/rules/abilities.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rule_reports.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/strings.hpp"

namespace vx {

std::string QuotedName(const std::string& storedName) {
    return "\"" + vb::RTrim(storedName) + "\"";
}

std::string qvcharHisHer(int index) {
    return Party().Member(index).Sex != 0 ? "her" : "his";
}

std::string qvcharWasText(int index) {
    auto& party = Party();
    const auto& c = party.Member(index);
    if (party.UpperBound() == 0) return "You were";
    return QuotedName(c.Name) + " was";
}

std::int16_t qvcharCountBeings() {
    const auto& party = Party();
    if (party.UpperBound() < 0) return 0;
    std::int16_t count = 0;
    for (const auto& c : party.PartyCharacters) {
        count = vb::IntAdd(count, 1);
        for (std::size_t slot = 0; slot <= 3; ++slot) {
            const auto& companion = c.Companions[slot];
            // Kind 0 is a real monster kind, so only a negative type marks an empty entry; a
            // companion without hits is not counted.
            if (companion.MonsterType >= 0 && companion.Hits > 0) count = vb::IntAdd(count, 1);
        }
    }
    return count;
}

std::int16_t qvcharMonsterIDLevel(int index, std::int16_t level, std::int16_t difficulty, bool seen) {
    try {
        // With level 15 and difficulty 20, x is ln 3 = 1.0986 and need is 50 * 1.0986, rounded to
        // 55. A skill of 52 falls 3 short and gives 1. Unseen, need becomes 82, as CInt rounds the
        // half in 82.5 to even, and the same skill gives 3. A level of -15 or below leaves no
        // valid logarithm.
        const double x = vb::Log(vb::IntAdd(level, 5) / 10.0 + 1);
        std::int16_t need = vb::CInt(vb::IntAdd(difficulty, 30) * x);
        if (!seen) need = vb::CInt(need * 1.5);
        const std::int16_t d = vb::CInt(qvcharGetIDSkill(index) - static_cast<double>(need));
        if (d >= 0) return 0;
        if (d >= -4) return 1;
        if (d >= -14) return 2;
        return 3;
    } catch (const vb::RuntimeError& err) {
        // A monster kind whose level leaves the formula's range can't be identified.
        ReportRuleError(err, "QVMainModule2", "qvcharMonsterIDLevel");
        return 3;
    }
}

} // namespace vx
