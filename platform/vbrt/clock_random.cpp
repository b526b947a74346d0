#include "platform/vbrt/clock_random.hpp"

#include "platform/vbrt/dates.hpp"

#include <bit>
#include <chrono>
#include <cmath>
#include <ctime>
#include <deque>
#include <optional>
#include <stdexcept>

namespace vb {
namespace {

constexpr std::uint32_t kInitialState = 0x50000;
constexpr std::uint32_t kStateMask = 0xFFFFFF;

struct ClockState {
    std::optional<Date> fixedNow;
    std::optional<double> fixedMonotonic;
    double stepPerWait = 0; // seconds a set clock moves on at each read made by a wait
    // While set, a set clock keeps pace with real time: the moment of its last read.
    std::optional<std::chrono::steady_clock::time_point> pacedSince;
};

struct RandomGenerator {
    std::uint32_t state = kInitialState;
    std::optional<Single> scriptedLast; // set while the last number came from the script
    std::deque<Single> script;
    std::uint64_t draws = 0;
};

ClockState& Clock() {
    static ClockState clock;
    return clock;
}

RandomGenerator& Generator() {
    static RandomGenerator generator;
    return generator;
}

Date SystemNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    return DateSerial(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
           (local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + millis / 1000.0) / 86400.0;
}

Single Current(const RandomGenerator& g) {
    return static_cast<Single>(g.state) / 16777216.0f;
}

Single Step(RandomGenerator& g) {
    g.state = static_cast<std::uint32_t>((std::uint64_t{g.state} * 1140671485u + 12820163u) & kStateMask);
    g.scriptedLast.reset();
    return Current(g);
}

// Puts a 32-bit word into the middle 16 bits of the state; the shift is arithmetic,
// so a negative word spreads its sign.
void MixIntoState(std::uint32_t word) {
    auto& g = Generator();
    const auto mixed = ((word & 0xFFFF) ^ static_cast<std::uint32_t>(static_cast<std::int32_t>(word) >> 16))
                       << 8;
    g.state = ((g.state & 0xFF0000FF) | mixed) & kStateMask;
    g.scriptedLast.reset();
}

} // namespace

Date Now() {
    return Clock().fixedNow ? *Clock().fixedNow : SystemNow();
}

Date Today() {
    const Date now = Now();
    return std::trunc(now);
}

namespace {

// What a read of a set clock moves it on by: the real time since the last read while it keeps
// pace, else the step.
void MoveOnRead() {
    ClockState& clock = Clock();
    if (!clock.fixedNow) return;
    if (clock.pacedSince) {
        const auto now = std::chrono::steady_clock::now();
        const double real = std::chrono::duration<double>(now - *clock.pacedSince).count();
        clock.pacedSince = now;
        AdvanceClock(real);
    } else if (clock.stepPerWait > 0) {
        AdvanceClock(clock.stepPerWait);
    }
}

} // namespace

Single Timer() {
    MoveOnRead();
    const Date now = Now();
    return static_cast<Single>((now - std::trunc(now)) * 86400.0);
}

constexpr double kSetClockStart = 1000000.0;

double MonotonicSeconds() {
    MoveOnRead();
    if (Clock().fixedMonotonic) return *Clock().fixedMonotonic;
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void SetClock(Date now) {
    // A whole start, so that ages measured on a set clock are exact: from the real clock's
    // reading, 120 s on might measure 119.99999 s, and which it is would change from run to run.
    if (!Clock().fixedMonotonic) Clock().fixedMonotonic = kSetClockStart;
    Clock().fixedNow = now;
}

void AdvanceClock(double seconds) {
    if (!Clock().fixedNow) return;
    *Clock().fixedNow += seconds / 86400.0;
    *Clock().fixedMonotonic += seconds;
}

void SetClockStep(double seconds) {
    Clock().stepPerWait = seconds > 0 ? seconds : 0;
}

void KeepPaceWithRealTime(bool on) {
    if (!on)
        Clock().pacedSince.reset();
    else if (!Clock().pacedSince)
        Clock().pacedSince = std::chrono::steady_clock::now();
}

void UseSystemClock() {
    Clock().fixedNow.reset();
    Clock().fixedMonotonic.reset();
    Clock().stepPerWait = 0;
    Clock().pacedSince.reset();
}

Single Rnd() {
    return Rnd(1.0f);
}

Single Rnd(Single number) {
    auto& g = Generator();
    if (number == 0) return g.scriptedLast ? *g.scriptedLast : Current(g);
    ++g.draws;
    if (number < 0) {
        const auto bits = std::bit_cast<std::uint32_t>(number);
        g.state = (bits + (bits >> 24)) & kStateMask;
    } else if (!g.script.empty()) {
        g.scriptedLast = g.script.front();
        g.script.pop_front();
        return *g.scriptedLast;
    }
    return Step(g);
}

void Randomize(double seed) {
    MixIntoState(static_cast<std::uint32_t>(std::bit_cast<std::uint64_t>(seed) >> 32));
}

// The statement without argument mixes in the bits of the Single timer value.
void RandomizeFromClock() {
    MixIntoState(std::bit_cast<std::uint32_t>(Timer()));
}

void SeedRandom(Single seed) {
    Rnd(-1.0f);
    Randomize(static_cast<double>(seed));
}

void ResetRandom() {
    Generator() = RandomGenerator{};
}

void ScriptRandom(std::vector<Single> values) {
    for (Single v : values)
        if (!(v >= 0 && v < 1)) throw std::invalid_argument("a scripted random number lies outside [0, 1)");
    auto& g = Generator();
    g.script.insert(g.script.end(), values.begin(), values.end());
}

std::uint32_t RandomState() {
    return Generator().state;
}

std::uint64_t RandomDraws() {
    return Generator().draws;
}

} // namespace vb
