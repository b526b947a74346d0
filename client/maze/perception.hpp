// What the party notices: special squares ahead and under it, with how sure it is and a
// marker in the view; who else and which bodies are in its area; the position line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vx {

// The party may notice a teleporter, pit, rotator or extinguish square ahead, or a dropoff.
// -1 when it reached the dropoff test, 0 when it stopped earlier.
std::int16_t QVmazPerceiveAhead();
// The party identifies the square of `kind` (in the party's cell unless a position is given);
// `sure` non-zero: forced, without rolls or messages. -1 when perceived, 0 when not.
std::int16_t QVmazPerceiveSquare(int kind, int sure, std::optional<int> column = std::nullopt,
                                 std::optional<int> row = std::nullopt,
                                 std::optional<int> level = std::nullopt, const std::string& objectId = "",
                                 bool mark = false);
// Counts players and bodies in the party's area, writes the position line and, when asked
// (`fillList`, cleared when the list is not refilled here), the main window's user list.
// The dead count with `bodiesOnly`, else players plus dead; 0 when it is already running.
std::int16_t QVmazLookAround(int& fillList, int bodiesOnly);
// The look around after a move: players plus dead, the user list left as it is.
std::int16_t QVmazLookAround();
// Announces bodies and newcomers in the area. 0.
std::int16_t QVmazLookRoom();
// Tells the active character that it is lost.
void QVCharIsLost(int index);
// After every move: the main window's panels, perceiving ahead, looking around. 0.
std::int16_t mazRefreshView();

// The highest perception of the party and the first member who has it.
struct PartyPerceptionValue {
    float value = 0;
    int perceiver = 0;
};
PartyPerceptionValue PartyPerception();
// The certainty word of a perception value.
std::string CertaintyWord(float perception);

} // namespace vx
