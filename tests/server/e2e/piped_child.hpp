// A program started by a test with its standard output in a pipe, read line by line with a
// deadline: the server tells its port there.
#pragma once

#include <algorithm>
#include <chrono>
#include <csignal>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vxtest {

class PipedChild {
  public:
    // `withErrors`: standard error goes into the same pipe; else, when `errorFile` names a
    // file, standard error is written there (a test reads it once the child ended). The child
    // gets the test's environment less the variables named in `unset`.
    explicit PipedChild(const std::vector<std::string>& arguments, bool withErrors = false,
                        const std::string& errorFile = {}, const std::vector<std::string>& unset = {}) {
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        if (withErrors)
            posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
        else if (!errorFile.empty())
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::vector<char*> argv;
        for (const auto& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> environment;
        for (char** variable = environ; *variable != nullptr; ++variable) {
            const std::string_view entry(*variable);
            const auto named = [&](const std::string& name) {
                return entry.size() > name.size() && entry.substr(0, name.size()) == name &&
                       entry[name.size()] == '=';
            };
            if (std::none_of(unset.begin(), unset.end(), named)) environment.push_back(*variable);
        }
        environment.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environment.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        output_ = out[0];
    }
    ~PipedChild() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (output_ >= 0) ::close(output_);
    }
    bool Started() const { return pid_ > 0; }
    // The next whole line of output; none at its end or when `limit` passed first.
    std::optional<std::string> ReadLine(std::chrono::milliseconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        for (;;) {
            if (const auto end = buffer_.find('\n'); end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            if (left.count() <= 0) return std::nullopt;
            pollfd wait{output_, POLLIN, 0};
            if (::poll(&wait, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
            char bytes[256];
            const ssize_t got = ::read(output_, bytes, sizeof bytes);
            if (got <= 0) return std::nullopt;
            buffer_.append(bytes, static_cast<std::size_t>(got));
        }
    }
    // True when the output ended (the child closed it by ending) before `limit`.
    bool OutputEnds(std::chrono::milliseconds limit) {
        while (ReadLine(limit)) {
        }
        pollfd wait{output_, POLLIN, 0};
        char byte;
        return ::poll(&wait, 1, 0) == 1 && ::read(output_, &byte, 1) == 0;
    }
    // Every line until the output ends or `limit` passes.
    std::vector<std::string> Lines(std::chrono::milliseconds limit) {
        std::vector<std::string> lines;
        while (auto line = ReadLine(limit))
            lines.push_back(*line);
        return lines;
    }
    void Signal(int number) { ::kill(pid_, number); }
    // The exit code once the child ended; -1 when it ended otherwise (a signal).
    int Wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    pid_t pid_ = -1;
    int output_ = -1;
    std::string buffer_;
};

} // namespace vxtest
