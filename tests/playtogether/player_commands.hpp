// The commands of one player of the game played together, each a line of words: what the
// player does through the client's windows (vxui::Player) and what the test reads of the
// client's own state. Every command gets one answer line.
#pragma once

#include "tests/uiplay/ui_player.hpp"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vxplay {

struct Answer {
    std::string text; // "ok ..." or "error ..."
    bool quit = false;
};

// The client's state as the test reads it: "name=value" words, one line.
using StateWords = std::map<std::string, std::string>;
StateWords ReadState();
std::string StateLine(const StateWords& words);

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

  private:
    Answer Start(const std::vector<std::string>& words);
    Answer Connect(const std::vector<std::string>& words);
    Answer Await(const std::vector<std::string>& words);
    Answer EnterDungeon();
    bool Queued(const std::string& command, const std::vector<std::string>& arguments);

    std::unique_ptr<vxui::Player> player_;
    bool started_ = false;
    std::string who_ = "playtogether"; // the shots' names begin with it: one per player
};

} // namespace vxplay
