/*
 * Keeps time for the party: seconds on the timer become play time and age for each member, and
 * rules add whole days of age, with resting healing the member as well. qvcharUpdateTime starts
 * the world clock's mark if needed and passes each member to AdvanceMember, which measures from
 * that member's own mark and moves it on. Timer counts seconds since midnight, so marks are times
 * of day, and 0 means not started.
 */
#include "client/rules/game_time.hpp"

#include <string>

#include "client/foundation/error_report.hpp"
#include "client/foundation/game_state.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/rules/abilities.hpp"
#include "client/rules/character_texts.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_services.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/strings.hpp"

namespace vx {
namespace {

constexpr double kSecondsPerDay = 86400;
constexpr double kSecondsPerAgeDay = 300;
constexpr std::int64_t kPlayTimeStopped = -vb::kCurrencyScale; // Statistics(5) = -1

float& MarkOf(int member) {
    auto& marks = Party().PartyTimeMarks;
    if (member < 0 || member >= static_cast<int>(marks.size())) vb::Raise(vb::ErrSubscript);
    return marks[static_cast<std::size_t>(member)];
}

void AdvanceMember(int i) {
    auto& c = Party().Member(i);
    float& mark = MarkOf(i);
    // Here the mark just moves to now, so that time spent stopped or minimized is not charged on
    // the next update.
    if (mark == 0 || c.Statistics[5] == kPlayTimeStopped || Flags().GameMinimized) {
        mark = vb::Timer();
        return;
    }
    const double now = vb::Timer();
    // After midnight the timer starts again: a mark of 86390 and a reading of 5 give 15 seconds.
    const double elapsed = now >= mark ? now - mark : kSecondsPerDay - mark + now;
    c.Statistics[5] = vb::CurAdd(c.Statistics[5], vb::CCur(elapsed));
    c.AgeDays = vb::CSng(c.AgeDays + elapsed / kSecondsPerAgeDay);
    mark = vb::Timer();
}

std::string Period(int weeks, int days) {
    if (weeks < 1) return std::to_string(days) + " day(s)";
    if (days == 0) return std::to_string(weeks) + " week(s)";
    return std::to_string(weeks) + " week(s) and " + std::to_string(days) + " day(s)";
}

} // namespace

WorldClockState& WorldClock() {
    static WorldClockState state;
    return state;
}

void ResetWorldClock() {
    WorldClock() = WorldClockState{};
}
VX_GAME_STATE_PART(World, Rules, "world clock", ResetWorldClock)

void qvcharUpdateTime() {
    auto& clock = WorldClock();
    const bool done = RetryOrReport("QVMainModule2", "qvcharUpdateTime", [&] {
        if (clock.WorldTimeMark == 0) clock.WorldTimeMark = vb::Timer();
        for (int i = 0; i <= Party().UpperBound(); ++i)
            AdvanceMember(i);
    });
    if (!done) clock.WorldUpdateSeconds = 0;
}

void qvcharAddAge(bool show, int index, int days, int kind) {
    try {
        auto& c = Party().Member(index);
        int d = 0;
        // Kind -1 with days given does not heal; it adds those days and keeps the resting text.
        if (kind != -1 || days != 0) {
            d = days;
        } else {
            // Resting with 25 of 100 hits: 75 / 3.25 rounds to 23, and half of that, 11.5, rounds
            // to the even 12. An empty spell pool adds 100 / 25.31, so 15.95 becomes 16 days. Each
            // loss is measured before the value is filled up.
            double h = 0;
            if (c.Hits < c.MaxHits) {
                h = vb::CInt(vb::Div(100 - vb::Div(c.Hits, c.MaxHits) * 100, 3.25));
                c.Hits = c.MaxHits;
            }
            d = vb::CInt(h / 2);
            const std::int16_t most = qvcharBaseValue(c);
            if (c.SpellPoints < most) {
                d = vb::CInt(vb::Div(100 - vb::Div(c.SpellPoints, most) * 100, 25.31) + d);
                c.SpellPoints = most;
            }
        }
        c.AgeDays = vb::CSng(c.AgeDays + d);
        if (show) {
            // Up to 7 days are told as days; 16 become 2 weeks and 2 days.
            const int weeks = d >= 8 ? d / 7 : 0;
            int rest = d - 7 * weeks;
            if (rest < 1) rest = 0;
            if (weeks == 0 && rest == 0) return;
            const std::string period = Period(weeks, rest);
            const bool alone = Party().UpperBound() == 0;
            if (kind == -1)
                LogMessage(alone ? "Rest && healing added " + period + " of age."
                                 : "\"" + vb::Trim(c.Name) + "'s\" rest && healing added " + period +
                                       " of age.");
            else
                LogMessage(alone ? "You are now " + period + " older."
                                 : QuotedName(vb::Trim(c.Name)) + " is now " + period + " older.");
        }
        MainPanes().RefreshStats(false, 4);
    } catch (const std::exception& error) {
        ReportError("Error '" + AsRuntimeError(error).description() + "' occurred in MAINMOD2:qvcharAddAge!");
    }
}

} // namespace vx
