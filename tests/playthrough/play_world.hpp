// A whole client in one process for the play-through: a temporary home, the client's own wiring
// and start-up installing and loading the default game system, the OpenGL driver drawing the
// dungeon view into the dungeon window's picture box, the null sound device, a seeded random
// source and a clock that moves only when play moves it. The party walks by the dungeon keys
// pressed on the dungeon window, and the window's timers tick on that clock. What the screens
// not yet in the client would do (the creation screen, the main menu, the game's boxes) is done
// here by script.
#pragma once

#include "platform/forms/picture.hpp"
#include "tests/support/client_process.hpp"
#include "tests/support/picture_changes.hpp"
#include "tests/support/service_fakes.hpp"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vx {
struct CharacterRecord;
struct PartyState;
} // namespace vx

namespace vxplay {

enum class Turn { Left, Right, About };

// One character as the creation screen hands it to the rules.
struct NewCharacter {
    std::string name;
    int race = 0;
    int guild = 0;
    int alignment = 0; // 0 good, 1 neutral, 2 evil
    int sex = 0;
    std::vector<int> attributes; // six
};

// The four characters of the default adventure: four races, four guilds.
std::vector<NewCharacter> DefaultParty();

struct PlayOptions {
    float seed = 1234.5f;          // the game's generator
    std::uint32_t viewSeed = 4321; // the renderer's own generator (the monsters' idling)
    int width = 320, height = 240;
    // The course and message lines kept, the newest (0: every one). A benchmark that plays for
    // minutes bounds them, so the client's own memory shows.
    std::size_t keptLines = 0;
};

using vxtest::ChangedShare;

// The renderer's generator put back to one state, so the torch flickers alike in every shot.
void SteadyLight();

class PlayWorld {
  public:
    explicit PlayWorld(PlayOptions options = {});
    ~PlayWorld();
    PlayWorld(const PlayWorld&) = delete;
    PlayWorld& operator=(const PlayWorld&) = delete;

    // The client's start-up on this home: the first run installs and loads the default system.
    // True when the client reached the main menu's hand-over with the system loaded.
    bool Start();
    // Creates the characters through the rules, saves them, forms the party and enters play.
    bool CreateParty(const std::vector<NewCharacter>& characters = DefaultParty());
    // A new player's first steps: start-up, the first `members` of the default party made, the
    // dungeon entered; true when all succeeded.
    bool EnterTheDungeonWithANewParty(std::size_t members);
    // Enters play with the party loaded at start-up (after Restart).
    bool EnterPlay();
    // The city's order to enter the dungeon, handled by the main loop as it does.
    bool EnterDungeon();

    vx::PartyState& Party();
    vx::CharacterRecord& Leader();
    vx::CharacterRecord& Member(int index);

    // One frame of the view and one turn of the window events.
    void Frame();
    // `seconds` of game time: the view's frames, and each of the dungeon window's timers ticked
    // as often as its interval fits into the time passed (and the doors that close again).
    void Tick(double seconds = 1.0);
    // The same second by second without the frames: the clock, the doors and the timers.
    void PassTime(double seconds = 1.0);
    // A key pressed on the dungeon window (shift: 1 Shift, 2 Ctrl, 4 Alt).
    void Press(int keyCode, int shift = 0);
    // The dungeon window given another size, as a window manager does to a window once shown.
    void ResizeView(int width, int height);
    // Renders a settled view and saves it under the test-shots folder; the file's path.
    std::string Shot(const std::string& name);
    // Draws the view once more as it stands, the camera left where it is, and saves it as Shot
    // does: a second look at the same moment (the view's time held) after a change to one thing.
    std::string Redraw(const std::string& name);
    // The pixels of the last shot.
    const forms::Picture& LastShot() const { return lastShot_; }

    // The moves by the dungeon's arrow keys, and the walks built on them. A step is true when
    // the leader's cell or level changed; a door in the way opens as the party walks into it.
    void Turn(vxplay::Turn turn);
    void Face(int facing);
    bool Step();
    // Walks the party to the cell on its level by the shortest way through open walls and doors
    // (and secret doors already found, or every secret door with `throughSecret`), avoiding
    // open floors on the way. False when no way is known or a step did not move the party.
    bool WalkTo(int column, int row, bool throughSecret = false);

    // Saves as the game does: the party with its members as one group, then the game data;
    // true when all succeeded.
    bool Save();
    // Ends the program as closing the main window during play does, then starts the client
    // again in the same home and loads the party; true when it is back in play.
    bool Restart();

    // Scripted answers of the game's boxes, in order ("1" OK, "6" Yes, "7" No, or a typed text),
    // and of the choice dialog; a box with no answer left gets OK, or Yes when it asks Yes/No.
    std::deque<std::string>& BoxAnswers() { return boxAnswers_; }
    std::deque<std::string>& ChoiceAnswers() { return choiceAnswers_; }
    // Every box asked, every error report and renderer error box, every message of the
    // message log and the combat list, in order.
    const std::vector<std::string>& Boxes() const { return boxes_; }
    const std::vector<std::string>& Errors() const { return errorReporter_.reports; }
    const std::vector<std::string>& Messages() const { return messages_; }
    bool SawMessage(const std::string& part) const;
    // Called with every message of the message log and the combat list as it arrives; an
    // empty function stops watching.
    void WatchMessages(std::function<void(const std::string&)> watcher) { watcher_ = std::move(watcher); }

    // The course of the play: a line after every frame, combat round and move with what the
    // rules decided (the party's place, every member's hits, gold, experience and spell
    // points, the game's random numbers drawn, the monsters of the party's area and where the
    // view has every monster figure). The same seeds give the same course on every machine.
    const std::vector<std::string>& Course() const { return course_; }
    // Adds a line to the course: `what` and the state it observes.
    void Note(const std::string& what);

    const std::string& Home() const;
    // The live folder of the loaded system (with a trailing separator).
    std::string SystemFolder() const;
    int Frames() const { return frames_; }

    struct Parts;

  private:
    void InstallStandIns();
    vxtest::ClientSeeds Seeds() const;
    void AddError(const std::string& text) { errorReporter_.reports.push_back(text); }
    void AddMessage(const std::string& text);
    // The dungeon window's own settings once it is up: the view's size and its frame clock.
    void SettleView();
    void TickTimers(double seconds);
    void PassSecond();

    PlayOptions options_;
    std::unique_ptr<Parts> parts_;
    std::deque<std::string> boxAnswers_, choiceAnswers_;
    std::vector<std::string> boxes_, messages_, course_;
    std::size_t messageCount_ = 0; // every message, kept or not
    std::function<void(const std::string&)> watcher_;
    vxtest::RecordingErrorReporter errorReporter_;
    int frames_ = 0;
    // Game time each dungeon timer has waited since its last tick (ms), by timer.
    std::vector<double> timerWaits_;
    forms::Picture lastShot_;
};

} // namespace vxplay
