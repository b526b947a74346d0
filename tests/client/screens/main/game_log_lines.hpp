// The lines written to the message log while a test runs, as they were passed: those the
// screens write to the game's own log (which takes them only in play), and those the layers
// below send through the log's slot, recorded here in its place.
#pragma once

#include "client/screens/main/message_log.hpp"
#include "tests/support/service_fakes.hpp"

#include <functional>
#include <string>
#include <utility>

namespace vxtest {

class GameLogLines : public RecordingMessageLog {
  public:
    GameLogLines() : previous_(std::move(vx::screens::GameLog().OnMessage)) {
        vx::screens::GameLog().OnMessage = [this](const std::string& text, int colour) {
            lines.push_back({text, colour});
        };
    }
    ~GameLogLines() override { vx::screens::GameLog().OnMessage = std::move(previous_); }
    GameLogLines(const GameLogLines&) = delete;
    GameLogLines& operator=(const GameLogLines&) = delete;

  private:
    std::function<void(const std::string&, int)> previous_;
    vx::ScopedService<vx::MessageLogHooks> slot_{*this};
};

} // namespace vxtest
