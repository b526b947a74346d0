// The program's one clock (Now, Date, Timer) and its one random generator (Rnd,
// Randomize). Tests can set the clock and script or seed the generator.
#pragma once

#include "platform/vbrt/conversions.hpp"

#include <cstdint>
#include <vector>

namespace vb {

// The current local date and time, the date alone, and the seconds since midnight.
Date Now();
Date Today();
Single Timer();
// Seconds since an arbitrary start that only ever grow: for waits and ages, which
// midnight or a change of the date must not end. While the clock is set by a test it
// stands still and moves only with AdvanceClock.
double MonotonicSeconds();

// Test hooks: from now on the clock shows `now` (a date serial) and moves only when
// advanced (setting it again is a jump the monotonic clock does not see); UseSystemClock
// returns to the real local time.
void SetClock(Date now);
void AdvanceClock(double seconds);
void UseSystemClock();
// While the clock is set, every read of Timer or of the monotonic clock (what waits and ages
// measure with) first moves it on by `seconds` (0: never), so a program's wait for a moment
// ends on a set clock as it would for a user, after the same reads on every machine.
void SetClockStep(double seconds);
// While on, a set clock keeps pace with real time instead: each read moves it on by the real
// time since the previous read (or since pacing began), so a program's wait on it lasts as
// long as it would for a user, however slowly the machine runs the program meanwhile.
void KeepPaceWithRealTime(bool on);

// The language's generator: a 24-bit linear congruential sequence,
// x = (x * 1140671485 + 12820163) mod 2^24, each number x / 2^24 in [0, 1).
// Rnd() and Rnd(positive) give the next number, Rnd(0) repeats the last one, and
// Rnd(negative) first restarts the sequence from the bits of that Single, so the same
// negative argument always gives the same number.
Single Rnd();
Single Rnd(Single number);
// Mixes a seed into the state (the high half of the Double's bits goes into the
// middle 16 bits of the state; the low byte of the state stays), so the sequence that
// follows still depends on the state before.
void Randomize(double seed);
// Randomize with the Timer value, as the statement without argument does.
void RandomizeFromClock();
// Restarts the whole state from a Single seed: the language's idiom for a repeatable
// sequence (Rnd with -1, then Randomize with the seed), the same on every machine.
void SeedRandom(Single seed);

// Test hooks: the generator back to its state at program start with nothing scripted;
// and exact values (each in [0, 1)) that the next draws return before the generator
// is used again. Rnd(0) repeats the last value given, scripted or not.
void ResetRandom();
void ScriptRandom(std::vector<Single> values);
std::uint32_t RandomState();
// How many numbers Rnd has handed out since the last ResetRandom, scripted or not
// (Rnd(0), which repeats the last one, is not a draw).
std::uint64_t RandomDraws();

} // namespace vb
