// Waiting for rescue: a character dead in the maze is found after some days, brought back to
// the city without its gold and older by those days, with the characters of its group area.
#pragma once

namespace forms {
class Image;
}

namespace vx::screens {

// The wait button's pictures of the "UI" graphic server: normal and under the mouse.
inline constexpr int kWaitPictureDungeon = 1700;
inline constexpr int kWaitPictureCity = 1702;
inline constexpr const char* kRescueTitle = "Wait for Rescue";

// The days until rescuers find a party on `level` (at most 201), rolled day by day.
int RollRescueDays(int level, bool cellBonus);
// The days reported: halved (halves to even) without a server.
int RescueDays(int rolled, bool connected);
// The wait button's click.
void WaitForRescue(forms::Image& button);
// The wait button's picture for party member 0's place, lit or not.
int WaitButtonPicture(bool lit);

} // namespace vx::screens
