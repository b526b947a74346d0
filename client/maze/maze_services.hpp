// What the maze tables use of other subsystems (party, items, records, main window,
// multiplayer window) beyond the data layer's services. The program installs
// an implementation that forwards to them; the defaults stand for "not wired": an
// empty item table, nothing found, a clock that stands, and displays that show
// nothing. None of them claims a success that did not happen.
#pragma once

#include <cstdint>
#include <string>

#include "client/foundation/service_slot.hpp"

namespace vx {

// The fields of an item kind the maze reads.
struct MazeItemKind {
    std::string name;
    std::int16_t number = 0;     // the item kind's own number
    std::int16_t level = 0;      // item level
    std::int16_t frequency = 0;  // weight of a random choice; 0 or less never chosen
    std::int16_t itemClass = 0;  // index into the item class table
    std::int16_t uniqueness = 0; // -1 unique, -2 stays in the maze when taken
};

class MazeServices {
  public:
    virtual ~MazeServices() = default;

    // Party: the maze level of the active character (0 = the city).
    virtual std::int16_t ActiveCharacterMazeLevel() { return 0; }
    // Main window: seconds of play, Currency (x10000).
    virtual std::int64_t PlayClock() { return 0; }

    // Item table and item classes.
    virtual int ItemCount() { return 0; }
    virtual MazeItemKind Item(int index);
    virtual int ItemClassCount() { return 0; }
    virtual std::string ItemClassName(int itemClass);
    // Index in the item table of the first kind with that number, -1 when none.
    virtual int FindItemIndex(std::int16_t number);
    // True when the item kind has been found before.
    virtual bool ItemFoundBefore(std::int16_t) { return false; }
    // Takes the item kind off the found-items list.
    virtual void MarkItemNotFound(std::int16_t) {}

    // frmLoading.SetInfo(info, steps) with the caption panel reading `caption`.
    virtual void ShowLoadingWindow(const std::string& /*info*/, int /*steps*/,
                                   const std::string& /*caption*/) {}
    // A line in the multiplayer window's message list, when that window is loaded.
    virtual void MultiplayerWindowLine(const std::string&) {}

    // The short pauses of the movement rules (a door, a rotator's turns): queued server
    // messages, frames and the listener go on, window events wait.
    virtual void qvHalt(float seconds);
};

// The party, the item tables and the world clock as the loaded game has them. The
// found-items list (the records') and the multiplayer window keep the defaults here.
class GameMazeServices : public MazeServices {
  public:
    std::int16_t ActiveCharacterMazeLevel() override;
    // The seconds the game-update clock gathered towards restocking, bounties and maze items.
    std::int64_t PlayClock() override;
    int ItemCount() override;
    MazeItemKind Item(int index) override;
    int ItemClassCount() override;
    std::string ItemClassName(int itemClass) override;
};

VX_DECLARE_SERVICE(MazeServices);

// The services the maze uses (the defaults until the wiring installs the game's).
inline MazeServices& CurrentMazeServices() {
    return Service<MazeServices>();
}

} // namespace vx
