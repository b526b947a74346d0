// A program started by a test as a child process: the test program itself running other of its
// tests (a client is one per process, so a second run of it needs a process of its own), or a
// built program started as a user starts it. The child's environment is the test's with the
// changes asked for, its output goes to a log file, and the test polls it to its end. A child
// asked for a line channel reads the test's lines on its standard input and answers on its
// standard output, one line each; its error stream alone goes to the log.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace vxtest {

class ChildProgram {
  public:
    struct Options {
        std::vector<std::string> args{};  // after the program's path
        std::vector<std::string> unset{}; // names taken out of the test's environment
        std::vector<std::string> set{};   // "NAME=value", replacing the test's value of NAME
        std::string logFile{};            // both output streams; /dev/null when empty
        std::string folder{};             // the working folder; the test's when empty
        bool lines = false;               // standard input and output are the line channel
    };
    // Starts `program`; Started() is false when it could not be started.
    ChildProgram(const std::string& program, const Options& options);
    // This test program again, with only the tests that `filter` (a --gtest_filter) names.
    static ChildProgram ThisTestProgram(const std::string& filter, Options options);
    // A child still running when the test lets go of it is killed with what it started.
    ~ChildProgram();
    ChildProgram(ChildProgram&& other) noexcept;
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;
    ChildProgram& operator=(ChildProgram&&) = delete;

    bool Started() const { return pid_ > 0; }
    // Whether it has ended (reaped without waiting).
    bool Ended();
    // Polls the child until it ends, for at most `bound`: its wait status, or nothing while it
    // still runs.
    std::optional<int> WaitFor(std::chrono::milliseconds bound);
    // "exit code N", "killed by signal N" or "still running".
    std::string HowItEnded() const;
    bool EndedWithCode(int code) const;
    // The last `bytes` of its log.
    std::string LogTail(std::size_t bytes = 4000) const;

    // ---- the line channel (Options::lines)
    // One line to the child's input; false when it no longer reads.
    bool SendLine(const std::string& line);
    // The next whole line of its output, without its end; nothing when its output ended or
    // `bound` passed first.
    std::optional<std::string> ReadLine(std::chrono::milliseconds bound);
    // Closes its input: a child that reads to the end of it ends.
    void CloseInput();
    // A signal to the child itself (not its group), while it is not yet reaped.
    void Signal(int number);
    pid_t Pid() const { return pid_; }

  private:
    pid_t pid_ = -1;
    std::optional<int> status_;
    std::string logFile_;
    int input_ = -1, output_ = -1; // the test's ends of the line channel
    std::string received_;
};

} // namespace vxtest
