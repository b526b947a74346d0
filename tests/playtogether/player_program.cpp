// One player of the game played together: a whole client, headless, started as a test starts
// it, that acts only as a user does (vxui::Player). The test drives it by lines on its
// standard input, one command a line, and reads one answer line for each on its standard
// output: "ok" and what was asked for, or "error" and why. The client's own output goes to the
// standard error stream (the test's log of this player). A failed act ends the program with a
// screenshot; the test sees its output end.
//
// Between two commands the client runs on as a user watching its screen: its loop turns, the
// server's messages are handled, and it sleeps while nothing happens.
#include "tests/playtogether/player_commands.hpp"

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <string>

#include <poll.h>
#include <unistd.h>

namespace {

class Channel {
  public:
    explicit Channel(int answers) : answers_(answers) {}
    // The next whole line when one has come; nothing yet otherwise. `ended` once the test
    // closed the channel.
    std::optional<std::string> Line(bool& ended) {
        for (;;) {
            if (const auto end = received_.find('\n'); end != std::string::npos) {
                std::string line = received_.substr(0, end);
                received_.erase(0, end + 1);
                return line;
            }
            pollfd look{STDIN_FILENO, POLLIN, 0};
            if (::poll(&look, 1, 0) <= 0) return std::nullopt;
            char bytes[512];
            const ssize_t got = ::read(STDIN_FILENO, bytes, sizeof bytes);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                ended = true;
                return std::nullopt;
            }
            received_.append(bytes, static_cast<std::size_t>(got));
        }
    }
    void Answer(const std::string& line) {
        const std::string text = line + "\n";
        for (std::size_t done = 0; done < text.size();) {
            const ssize_t n = ::write(answers_, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;
            done += static_cast<std::size_t>(n);
        }
    }

  private:
    int answers_;
    std::string received_;
};

} // namespace

int main() {
    // The answers keep the standard output to themselves: whatever the client prints goes to
    // the log with its errors.
    const int answers = ::dup(STDOUT_FILENO);
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
    Channel channel(answers);
    vxplay::PlayerCommands commands;
    bool ended = false;
    while (!ended) {
        if (auto line = channel.Line(ended)) {
            const vxplay::Answer answer = commands.Run(*line);
            channel.Answer(answer.text);
            if (answer.quit) break;
            continue;
        }
        if (ended) break;
        if (commands.ClientRunning()) {
            if (!commands.IdlePass()) break;
        } else {
            pollfd look{STDIN_FILENO, POLLIN, 0};
            ::poll(&look, 1, -1);
        }
    }
    std::fflush(nullptr);
    // The client ends as the program would: its windows closed without asking, its files closed.
    commands.End();
    return 0;
}
