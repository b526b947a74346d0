// The commands of one player of the game played together, each a line of words: what the
// player does through the client's windows (vxui::Player) and what the test reads of the
// client's own state. Every command gets one answer line.
#pragma once

#include "tests/uiplay/ui_player.hpp"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vx {
struct CharacterRecord;
}

namespace vxplay {

struct Answer {
    std::string text; // "ok ..." or "error ..."
    bool quit = false;
};

// The client's state as the test reads it: "name=value" words, one line.
using StateWords = std::map<std::string, std::string>;
StateWords ReadState();
// The line from its word `first` on, as typed; the parts of an act's text between " | ".
std::string Rest(const std::string& line, std::size_t first);
std::vector<std::string> Parts(const std::string& text);
std::string StateLine(const StateWords& words);
// The words of death, carrying and raising, added to the state.
void AddCarryWords(StateWords& words);
// The start's "name=value" words applied to the new character (hits=, constitution=,
// guildlevel=, action=); false with `error` for a word it does not know.
bool ApplyStartWords(vx::CharacterRecord& c, const std::vector<std::string>& words, std::string& error);
// The fight's words of the state: the group where the player stands, its monsters, their
// figures and whether one is in reach, and the share of its gold the view showed.
void AddFightWords(StateWords& words);

// While the client waits on other programs, its game time keeps pace with real time at every
// read of the clock, so a wait inside the client (a blow shown) lasts its real length however
// slowly a loaded machine draws the view meanwhile; and the main window's timers tick for the
// game time gone by, as a running client's do (its watch of the connection sends the player's
// record with them).
class RealTimeClock {
  public:
    // Game time keeps pace with real time from now on.
    void Follow();
    // The timers tick for the game time gone by since the last look.
    void Look();
    // The user acts: game time goes by the turn until the next look; the timers' waits are kept.
    void Pause();

  private:
    bool started_ = false;
    double owed_ = 0;     // seconds of game time the timers have not ticked for
    double lastGame_ = 0; // the game clock (monotonic) at the last look
    std::map<std::string, double> waited_;
};

class PlayerCommands {
  public:
    PlayerCommands();
    ~PlayerCommands();
    // One command line, run to its end (the acts it makes played).
    Answer Run(const std::string& line);
    // Whether the client has started (its loop may turn between commands).
    bool ClientRunning() const { return player_ != nullptr && started_; }
    // The client ended as the program ends.
    void End();
    // One pass of the client's loop while the user watches between commands (game time
    // following real time); it sleeps a moment when nothing happens. False once the program
    // is to end.
    bool IdlePass();
    // Passes until `done` or `bound` of real time passed; whether `done` was seen.
    bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds bound);

  private:
    Answer Start(const std::vector<std::string>& words);
    Answer Connect(const std::vector<std::string>& words);
    Answer Await(const std::vector<std::string>& words);
    Answer EnterDungeon();
    Answer Lists(const std::vector<std::string>& words);
    Answer QuitFromTheMenu();
    // The carry and raise commands; nothing for a command that is not one of them.
    std::optional<Answer> Carry(const std::string& line, const std::vector<std::string>& words);
    // The fight's commands (fight_commands.cpp): nothing when the line is none of them.
    std::optional<Answer> RunFight(const std::vector<std::string>& words);
    Answer Route(std::vector<std::string> words);
    Answer AwaitCombat(const std::vector<std::string>& words);
    // The fight with the group where the player stands, watched until no monster is left.
    // On the way, it also ends when the group's monsters keep out of reach and no step inside
    // its area brings the player nearer: the player walks on, as a user does.
    Answer Fight(int group, std::chrono::milliseconds bound, bool onTheWay);
    Answer OpenChest();
    // The player walked by the arrows to a cell of its level, a step at a time, each area
    // entered held until the server's data for its group came; an error when the walk stops.
    std::optional<Answer> StepTo(int column, int row, int most = -1, int goal = 0);
    bool Queued(const std::string& command, const std::vector<std::string>& arguments);
    // The message log's lines that came since the last call, written to this player's log with
    // the game clock: what each client told its user when a run fails.
    void EchoLog();

    std::unique_ptr<vxui::Player> player_;
    bool started_ = false;
    RealTimeClock clock_;
    std::string lastEchoed_;
    std::chrono::steady_clock::time_point echoed_{};
    std::string who_ = "playtogether"; // the shots' names begin with it: one per player
};

} // namespace vxplay
