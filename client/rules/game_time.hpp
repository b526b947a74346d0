// Age and game time: play time and age advance with the timer while the game runs (a day
// of age for every 300 seconds), and rules add days of age, resting heals at a cost in days.
#pragma once

#include <cstdint>

namespace vx {

// The main window's game-update clock: the seconds gathered towards restocking, bounties and
// maze items (Currency) and the timer at its last update. Time spent with the main window
// minimized (Flags().GameMinimized) does not count.
struct WorldClockState {
    std::int64_t WorldUpdateSeconds = 0;
    float WorldTimeMark = 0;
    // WorldUpdateSeconds at the player's last key press during play: the world changes
    // only while someone plays.
    std::int64_t LastActivitySeconds = 0;
};
WorldClockState& WorldClock();
void ResetWorldClock();

// Advances each member's play time and age by the timer seconds since its mark.
void qvcharUpdateTime();
// Adds `days` of age; with kind -1 and 0 days the character rests: healed fully, charged
// the days that takes. With `show` the log tells how much older it got.
void qvcharAddAge(bool show, int index, int days, int kind);

} // namespace vx
