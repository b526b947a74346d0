#include "tests/support/child_program.hpp"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vxtest {
namespace {

constexpr auto kPoll = std::chrono::milliseconds(20);

std::string NameOf(const std::string& entry) {
    return entry.substr(0, entry.find('='));
}

} // namespace

ChildProgram::ChildProgram(const std::string& program, const Options& options) : logFile_(options.logFile) {
    std::vector<std::string> args{program};
    args.insert(args.end(), options.args.begin(), options.args.end());
    std::vector<std::string> env;
    auto replaced = [&](const std::string& name) {
        return std::find(options.unset.begin(), options.unset.end(), name) != options.unset.end() ||
               std::any_of(options.set.begin(), options.set.end(),
                           [&](const std::string& s) { return NameOf(s) == name; });
    };
    for (char** e = environ; *e != nullptr; ++e)
        if (!replaced(NameOf(*e))) env.emplace_back(*e);
    env.insert(env.end(), options.set.begin(), options.set.end());
    std::vector<char*> argv, envp;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    const std::string log = logFile_.empty() ? "/dev/null" : logFile_;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (!options.folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, options.folder.c_str());
    // A group of its own: what it starts in turn ends with it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data()) == 0) pid_ = pid;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
}

ChildProgram ChildProgram::ThisTestProgram(const std::string& filter, Options options) {
    options.args.insert(options.args.begin(), "--gtest_filter=" + filter);
    return ChildProgram(std::filesystem::read_symlink("/proc/self/exe").string(), options);
}

ChildProgram::ChildProgram(ChildProgram&& other) noexcept
    : pid_(other.pid_), status_(other.status_), logFile_(std::move(other.logFile_)) {
    other.pid_ = -1;
}

ChildProgram::~ChildProgram() {
    if (pid_ <= 0 || Ended()) return;
    // The group is surely the child's while the child is not yet reaped.
    kill(-pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
}

bool ChildProgram::Ended() {
    if (pid_ <= 0 || status_) return true;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
    return status_.has_value();
}

std::optional<int> ChildProgram::WaitFor(std::chrono::milliseconds bound) {
    const auto until = std::chrono::steady_clock::now() + bound;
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
    return status_ && WIFEXITED(*status_) && WEXITSTATUS(*status_) == code;
}

std::string ChildProgram::LogTail(std::size_t bytes) const {
    std::ifstream in(logFile_);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    return text.size() > bytes ? text.substr(text.size() - bytes) : text;
}

} // namespace vxtest
