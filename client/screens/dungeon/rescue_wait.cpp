/*
 * Settles what happens when a dead character in the maze waits to be found. The click rolls a
 * number of days from the level and the kind of square, then uses that one number for the active
 * member and for the stored characters of users in the same group. The square and the group are
 * read before the records are moved to the city, because the move overwrites them. The work runs
 * inside an error reporter, with the button disabled and an hourglass pointer until it is done.
 */
#include "client/screens/dungeon/rescue_wait.hpp"

#include "client/foundation/error_report.hpp"
#include "client/maze/dungeon_file.hpp"
#include "client/maze/maze_state.hpp"
#include "client/rules/death.hpp"
#include "client/rules/game_time.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/heartbeat_common.hpp"
#include "client/rules/stored_characters.hpp"
#include "client/rules/users_link.hpp"
#include "platform/forms/controls.hpp"
#include "platform/forms/form.hpp"
#include "platform/winapi/windows.hpp"

#include <cmath>

namespace vx::screens {
namespace {

// The loop tests for more than 200, so day 201 ends it whatever the roll.
constexpr int kLastDay = 200;
constexpr int kWarningBox = 48;
constexpr int kWholeStatPane = 50;
// The square state that the maze and spell rules write: rescuers find such a square sooner.
constexpr int kMarkedSquare = 3;

// Looks at the square of party member 0, even when another member is active. A position outside
// the loaded cells counts as unmarked instead of being read.
bool OnMarkedSquare() {
    const CharacterRecord& leader = Party().Member(0);
    const std::int32_t at = QVCurrentDataPosition(leader.MazeX, leader.MazeZ, leader.MazeLevel);
    const auto& cells = Maze().dungeon.cells;
    return at >= 0 && static_cast<std::size_t>(at) < cells.size() &&
           cells[static_cast<std::size_t>(at)].words[WordState] == kMarkedSquare;
}

// Another user's stored character comes home too, but only in single player and only when
// its slot holds a character of that user's name: no other character is overwritten.
bool BringHome(const clsUserInfo& user, int days) {
    if (InMultiplayerMode()) return false;
    CharacterRecord stored;
    if (QVReadCharacter(user.SaveIndex, stored) != 0) return false;
    if (TrimmedName(stored.Name) != TrimmedName(user.Name)) return false;
    // Level 0 with group -1 is how a character in the city is recorded; WaitForRescue sets the
    // same pair for the active member. The stored gold is left alone here.
    stored.MazeLevel = 0;
    stored.CellGroup = -1;
    stored.AgeDays = static_cast<float>(stored.AgeDays + days);
    return QVWriteCharacter(user.SaveIndex, stored) == 0;
}

} // namespace

int RollRescueDays(int level, bool cellBonus) {
    // Levels below 1 are raised to 1, since the logarithm of 0 is not finite.
    const double logLevel = std::log(static_cast<double>(std::max(level, 1)));
    int days = 0;
    for (;;) {
        // The daily odds become ten times better after a first stretch that grows with the level.
        // On level 1 it covers days 1 to 21, on level 2 days 1 to 70; from level 4 on it outlasts
        // the 201-day cap.
        const double range = logLevel * logLevel * 100 + 21 > days ? 10000 : 1000;
        ++days;
        // Level 1 gives 15, or 0.15% a day at first and 1.5% later. From level 16 down the
        // difference is 0 or less, and the floor of 0.1 replaces it.
        float chance = static_cast<float>(16 - level);
        if (0.1f > chance) chance = 0.1f;
        if (cellBonus) chance += static_cast<float>(16 - level);
        if (vb::Rnd() * range <= chance || days > kLastDay) return days;
    }
}

int RescueDays(int rolled, bool connected) {
    // Half days go to the even number: 5 rolled gives 2, 7 gives 4, and 1 gives 0.
    return connected ? rolled : static_cast<int>(std::nearbyint(rolled / 2.0));
}

int WaitButtonPicture(bool lit) {
    const int normal = Party().Member(0).MazeLevel > 0 ? kWaitPictureDungeon : kWaitPictureCity;
    // Each lit picture directly follows its normal one: 1700 and 1701 in the dungeon, 1702 and
    // 1703 in the city.
    return normal + (lit ? 1 : 0);
}

void WaitForRescue(forms::Image& button) {
    auto& party = Party();
    const int active = party.ActiveCharacter;
    // A living member has nothing to wait for, and one already dead in the city only gets the dead
    // screen.
    if (party.Member(active).DeathState <= 0) return;
    const int level = party.Member(active).MazeLevel;
    if (level <= 0) {
        qvcharIsDead(active);
        return;
    }
    // The button and the pointer come back on every way out, an error's too.
    struct Restore {
        forms::Image& button;
        ~Restore() {
            forms::Screen().SetMousePointer(forms::vbDefault);
            button.SetEnabled(true);
        }
    };
    RunReported("frmDungeonMain", "imgWait_Click", [&] {
        const bool bonus = OnMarkedSquare();
        {
            button.SetEnabled(false);
            forms::Screen().SetMousePointer(forms::vbHourglass);
            // Lives until the inner block closes, so the button and pointer are back before the
            // dead screen is shown again.
            Restore restore{button};
            const int days = RescueDays(RollRescueDays(level, bonus), InMultiplayerMode());
            bool othersFound = false;
            const std::string leaderName = TrimmedName(party.Member(0).Name);
            const int group = party.Member(active).CellGroup;
            for (const auto& [key, user] : GameUsersData().users) {
                if (user.Group() != group) continue;
                // The leader's stored record is skipped by name, but the object below is deleted
                // for every user of the group. When connected, BringHome answers false, so the
                // final message speaks of one character only.
                if (TrimmedName(user.Name) != leaderName && BringHome(user, days)) othersFound = true;
                Users().DeletePlayerObject(key);
            }
            AskMessageBox("In waiting for rescuers, you have lost all of the gold on your character...",
                          kWarningBox, kRescueTitle);
            CharacterRecord& c = party.Member(active);
            c.MazeLevel = 0;
            c.Gold = 0;
            c.CellGroup = -1;
            // Plain days: the resting form of the age rule would heal a dead character.
            qvcharAddAge(false, active, days, 0);
            heartbeat::RedrawStat(kWholeStatPane);
            Beep(800, 200);
            const std::string found = othersFound
                                          ? "You (and any other members of your party) have been found after "
                                          : "You have been found after ";
            AskMessageBox(found + std::to_string(days) + " day(s)!", kWarningBox, kRescueTitle);
        }
        // The dead screen again, now in the city.
        qvcharIsDead(active);
    });
}

} // namespace vx::screens
