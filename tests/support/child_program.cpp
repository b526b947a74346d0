/*
 * Runs another program as a child in a process group of its own, with an edited environment and,
 * if asked, a pipe each way for exchanging lines. The constructor starts it, and SendLine and
 * ReadLine then use the pipes. Ended collects the exit status once and keeps it in status_, which
 * WaitFor returns. HowItEnded and EndedWithCode only read that status, so Ended or WaitFor has to
 * be called before them. The destructor kills the group of a child that is still running.
 */
#include "tests/support/child_program.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vxtest {
namespace {

// The pause between two looks at the child, so WaitFor can overrun its bound by about this much.
constexpr auto kPoll = std::chrono::milliseconds(20);

// "HOME=/tmp" gives "HOME". An entry without "=" is returned whole, since find then gives npos.
std::string NameOf(const std::string& entry) {
    return entry.substr(0, entry.find('='));
}

} // namespace

ChildProgram::ChildProgram(const std::string& program, const Options& options) : logFile_(options.logFile) {
    std::vector<std::string> args{program};
    args.insert(args.end(), options.args.begin(), options.args.end());
    std::vector<std::string> env;
    // Inherited variables that are to be unset or set anew are left out. Otherwise a new value,
    // added at the end, would stand behind the old one under the same name.
    auto replaced = [&](const std::string& name) {
        return std::find(options.unset.begin(), options.unset.end(), name) != options.unset.end() ||
               std::any_of(options.set.begin(), options.set.end(),
                           [&](const std::string& s) { return NameOf(s) == name; });
    };
    for (char** e = environ; *e != nullptr; ++e)
        if (!replaced(NameOf(*e))) env.emplace_back(*e);
    env.insert(env.end(), options.set.begin(), options.set.end());
    // These arrays point into the strings of args and env, so both vectors must be complete by now
    // and stay unchanged until the spawn. The null at the end of each is how the child finds its
    // end.
    std::vector<char*> argv, envp;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    const std::string log = logFile_.empty() ? "/dev/null" : logFile_;
    // The channel's pipes: the test keeps one end of each, closed on exec in any other child.
    int toChild[2] = {-1, -1}, fromChild[2] = {-1, -1};
    if (options.lines && (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0)) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (options.lines) {
        // The copies made by dup2 do not carry the close-on-exec flag, so the child keeps 0 and 1
        // while the pipes' original descriptors close at exec.
        posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    } else {
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Copied from 1 after that was opened, so both outputs share one file position and do not
        // write over each other.
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    // The actions run in order, so a relative log path is opened from the test's folder, where
    // LogTail looks too, before the child changes its own.
    if (!options.folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, options.folder.c_str());
    // A group of its own: what it starts in turn ends with it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Zero makes the child's pid the group's number too, which is what lets the destructor reach
    // the group with -pid_.
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data()) == 0) pid_ = pid;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // The test gives up the child's ends. If it kept the writing end of fromChild, ReadLine would
    // not see the end of the output when the child is gone.
    if (options.lines) {
        ::close(toChild[0]);
        ::close(fromChild[1]);
        input_ = toChild[1];
        output_ = fromChild[0];
    }
}

ChildProgram ChildProgram::ThisTestProgram(const std::string& filter, Options options) {
    options.args.insert(options.args.begin(), "--gtest_filter=" + filter);
    return ChildProgram(std::filesystem::read_symlink("/proc/self/exe").string(), options);
}

ChildProgram::ChildProgram(ChildProgram&& other) noexcept
    : pid_(other.pid_), status_(other.status_), logFile_(std::move(other.logFile_)), input_(other.input_),
      output_(other.output_), received_(std::move(other.received_)) {
    // The source is left with nothing to kill or close, so its destructor does not touch the child
    // that has moved.
    other.pid_ = -1;
    other.input_ = other.output_ = -1;
}

ChildProgram::~ChildProgram() {
    CloseInput();
    if (output_ >= 0) ::close(output_);
    if (pid_ <= 0 || Ended()) return;
    // The group is surely the child's while the child is not yet reaped.
    kill(-pid_, SIGKILL);
    // Waits for the killed child to be reaped, so that no zombie is left behind.
    waitpid(pid_, nullptr, 0);
}

bool ChildProgram::SendLine(const std::string& line) {
    if (input_ < 0) return false;
    const std::string text = line + "\n";
    // A child gone makes the write fail, not end the test: SIGPIPE is held back meanwhile and
    // the one it raised taken away.
    sigset_t pipeSignal, before;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &before);
    bool sent = true;
    // A pipe may take only part of the text, so writing goes on from what is done. An interrupted
    // write is tried again.
    for (std::size_t done = 0; done < text.size() && sent;) {
        const ssize_t n = ::write(input_, text.data() + done, text.size() - done);
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (!(n < 0 && errno == EINTR))
            sent = false;
    }
    if (!sent) {
        // A zero timeout takes a pending SIGPIPE or returns at once. It has to happen before the
        // old mask returns, or the signal would be delivered then.
        const timespec now{0, 0};
        sigtimedwait(&pipeSignal, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return sent;
}

// Looks in received_ first, so a line that has already arrived is returned even with a bound of
// zero. From "a\nb" it returns "a" and keeps "b" for the next call. Text without a line end stays
// in the buffer.
std::optional<std::string> ChildProgram::ReadLine(std::chrono::milliseconds bound) {
    const auto until = std::chrono::steady_clock::now() + bound;
    for (;;) {
        if (const auto end = received_.find('\n'); end != std::string::npos) {
            std::string line = received_.substr(0, end);
            received_.erase(0, end + 1);
            return line;
        }
        if (output_ < 0) return std::nullopt;
        // The time left is worked out anew each round, so output arriving in small pieces does not
        // stretch the bound.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        pollfd wait{output_, POLLIN, 0};
        if (::poll(&wait, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
        char bytes[512];
        const ssize_t got = ::read(output_, bytes, sizeof bytes);
        if (got <= 0) return std::nullopt;
        received_.append(bytes, static_cast<std::size_t>(got));
    }
}

void ChildProgram::Signal(int number) {
    // Once the child is reaped its pid may belong to another process, so Ended is asked first. The
    // signal goes to the child alone, not to its group.
    if (!Ended()) kill(pid_, number);
}

void ChildProgram::CloseInput() {
    if (input_ >= 0) ::close(input_);
    input_ = -1;
}

bool ChildProgram::Ended() {
    // A child that did not start counts as ended. A known status is not asked for again, since
    // waitpid hands it out only once.
    if (pid_ <= 0 || status_) return true;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
    return status_.has_value();
}

std::optional<int> ChildProgram::WaitFor(std::chrono::milliseconds bound) {
    const auto until = std::chrono::steady_clock::now() + bound;
    // Ended is asked before the clock, so even a bound of zero looks once. The result is empty if
    // time ran out or nothing was started.
    while (!Ended() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(kPoll);
    return status_;
}

std::string ChildProgram::HowItEnded() const {
    if (pid_ <= 0) return "not started";
    if (!status_) return "still running";
    if (WIFEXITED(*status_)) return "exit code " + std::to_string(WEXITSTATUS(*status_));
    if (WIFSIGNALED(*status_)) return "killed by signal " + std::to_string(WTERMSIG(*status_));
    return "status " + std::to_string(*status_);
}

bool ChildProgram::EndedWithCode(int code) const {
    // False for a child killed by a signal or not yet known to have ended, whatever the code.
    return status_ && WIFEXITED(*status_) && WEXITSTATUS(*status_) == code;
}

std::string ChildProgram::LogTail(std::size_t bytes) const {
    std::ifstream in(logFile_);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    // Returns the whole log if it is no longer than `bytes`, and an empty text if it cannot be
    // opened.
    return text.size() > bytes ? text.substr(text.size() - bytes) : text;
}

} // namespace vxtest
