// The text areas the dungeon screen draws over the 3D view: who is in sight (kind 0), the
// party's surroundings (1), combat messages (2), where the other party members are (3) and
// one label per monster sub-group (4). Each area is made by the renderer on its first line
// and kept, under its key, in the view bridge's collection until the view stops.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vx::screens {

// A colour of the view's texts: red, green, blue from 0 to 1.
using TextColour = std::array<float, 3>;
// What a line is printed in: a number of the palette below, or a colour of its own.
using DungeonTextColour = std::variant<int, TextColour>;

enum DungeonTextKind : int {
    kTextInView = 0,
    kTextSurroundings = 1,
    kTextCombat = 2,
    kTextPartyPlaces = 3,
    kTextMonsterLabel = 4,
};

// A rectangle of the view (fractions of its width and height) with the backdrop it gets.
struct DungeonTextArea {
    float left = 0, top = 0, right = 0, bottom = 0;
    float backdropOpacity = 0;
};

// The palette: 0 white (also when no number is given), 1 red, 2 green, 3 light blue,
// 4 cyan, 5 spring green, 6 orange, 7 yellow, 8 pink; any other number light grey.
TextColour PaletteColour(int number);
// A Windows RGB value (red in the lowest byte) as a text colour.
TextColour RgbColour(int rgb);
// The rectangle and backdrop of a kind; sub-group `subGroup` places a monster label.
DungeonTextArea TextAreaOf(int kind, int subGroup);
// "X" + kind, followed by the sub-group when it is 0 or more.
std::string DungeonTextKey(int kind, int subGroup);

// Prints a line into the area of the kind (made on its first line); an empty text clears the
// area and takes its backdrop away. False without a view, for an empty text where no area
// was ever made, and after a reported error.
bool AddDungeonText(int kind, const std::string& text, std::optional<DungeonTextColour> colour = {},
                    std::optional<int> subGroup = {});
// Empties the area when there is one (with or without a view); false after a reported error.
bool ClearDungeonText(int kind, std::optional<int> subGroup = {});
// The lines the area of the kind shows: those printed since it was last cleared, the last
// kShownTextLines of them; none when no area was made.
std::vector<std::string> ShownDungeonText(int kind, std::optional<int> subGroup = {});
// A line of the combat text. `colourId` is a palette number, or with `rgbColour` a Windows
// RGB value; an empty message prints nothing. The message type is not used.
void AddCombatMessage(const std::string& message, int messageType = 0, std::optional<int> colourId = {},
                      bool rgbColour = false);
// Every area released while the view still runs, and the collection emptied.
void ReleaseDungeonTexts();

} // namespace vx::screens
