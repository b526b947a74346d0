// A program beside the benchmark started as a user would start it on a fresh home: headless
// (the offscreen platform, the null sound device), settings, data and run-time folders of its
// own, its output dropped. Gives the benchmarks what /proc says about it.
#pragma once

#include "tests/support/process_seconds.hpp"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace vxbench {

namespace fs = std::filesystem;
using vxtest::ProcessSeconds;

// Nanoseconds on a processor of the threads alive now, to the scheduler's precision (the
// clock ticks of ProcessSeconds are too coarse to see a start-up end).
inline std::uint64_t LiveThreadNanoseconds(pid_t pid) {
    std::uint64_t total = 0;
    std::error_code ec;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream in(task.path() / "schedstat");
        std::uint64_t onCpu = 0;
        if (in >> onCpu) total += onCpu;
    }
    return total;
}

// Whether a thread of the process runs or waits for the disk (a flush uses no processor time
// but is part of the work).
inline bool AnyThreadBusy(pid_t pid) {
    std::error_code ec;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream in(task.path() / "stat");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto close = text.rfind(')');
        if (close == std::string::npos || close + 2 >= text.size()) continue;
        const char state = text[close + 2];
        if (state == 'R' || state == 'D') return true;
    }
    return false;
}

inline bool MapsLibrary(pid_t pid, const std::string& name) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
    for (std::string line; std::getline(in, line);)
        if (line.find(name) != std::string::npos) return true;
    return false;
}

inline std::size_t ThreadCount(pid_t pid) {
    std::error_code ec;
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry :
         fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec))
        ++n;
    return n;
}

class ChildProgram {
  public:
    // `name`: a program in the benchmark's own folder, given `argument` when it is not empty.
    // `tag` keeps the homes of programs run at once apart. A `home` given is the caller's: a
    // program started there again finds what the last one left (a second start).
    ChildProgram(const std::string& name, const std::string& tag, const std::string& argument = {},
                 const fs::path& home = {})
        : folder_(home.empty() ? fs::temp_directory_path() /
                                     ("vexmor-bench-" + tag + "-" + std::to_string(::getpid()) + "-" +
                                      std::to_string(++Count()))
                               : home),
          ownsFolder_(home.empty()) {
        const fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / name;
        if (!fs::exists(program)) return;
        fs::create_directories(folder_ / "config" / "Zandrelle");
        fs::create_directories(folder_ / "data");
        // A graph driver already chosen: the set-up utility of a first start waits for a person.
        if (!fs::exists(folder_ / "config" / "Zandrelle" / "Vexmor.ini"))
            std::ofstream(folder_ / "config" / "Zandrelle" / "Vexmor.ini")
                << "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zandrelle\\Vexmor]\n\"GraphicsMode\"=\"GraphOGL\"\n";
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("ALSOFT_DRIVERS", "null", 1);
        setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (folder_ / "data").c_str(), 1);
        // The one-instance lock lives here: a client run elsewhere on the machine does not count.
        fs::create_directories(folder_ / "runtime");
        fs::permissions(folder_ / "runtime", fs::perms::owner_all);
        setenv("XDG_RUNTIME_DIR", (folder_ / "runtime").c_str(), 1);
        const std::string path = program.string();
        char* argv[] = {const_cast<char*>(path.c_str()),
                        argument.empty() ? nullptr : const_cast<char*>(argument.c_str()), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        started_ = std::chrono::steady_clock::now();
        if (posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv, environ) != 0) pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~ChildProgram() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        std::error_code ec;
        if (ownsFolder_) fs::remove_all(folder_, ec);
    }
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    pid_t Pid() const { return pid_; }
    bool Running() const { return pid_ > 0 && ProcessSeconds(pid_) >= 0; }

    // Seconds from the spawn until the program first went quiet: the start of the first
    // `window` in which its threads used less than `slack` of a processor and none was seen
    // waiting for the disk. -1 when it ended
    // or did not go quiet within `limit`.
    double SecondsUntilQuiet(std::chrono::milliseconds window = std::chrono::milliseconds(100),
                             double slack = 0.01,
                             std::chrono::seconds limit = std::chrono::seconds(60)) const {
        using clock = std::chrono::steady_clock;
        constexpr auto kPoll = std::chrono::milliseconds(2);
        const auto allowed = static_cast<std::uint64_t>(
            slack *
            static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(window).count()));
        auto quietSince = clock::now();
        std::uint64_t quietBase = LiveThreadNanoseconds(pid_);
        while (clock::now() - started_ < limit) {
            std::this_thread::sleep_for(kPoll);
            if (!Running()) return -1;
            const std::uint64_t now = LiveThreadNanoseconds(pid_);
            // A thread that ended takes its time with it: that is activity too.
            if (now < quietBase || now - quietBase > allowed || AnyThreadBusy(pid_)) {
                quietSince = clock::now();
                quietBase = now;
            } else if (clock::now() - quietSince >= window) {
                return std::chrono::duration<double>(quietSince - started_).count();
            }
        }
        return -1;
    }

    // What a program that ends by itself used: its processor seconds (user and system, all
    // threads, to the scheduler's precision) and the seconds from the spawn to its end.
    struct Ended {
        bool cleanly = false; // ended by itself with status 0 within the limit
        double processorSeconds = 0;
        double wallSeconds = 0;
    };
    Ended WaitForEnd(std::chrono::seconds limit = std::chrono::seconds(60)) {
        using clock = std::chrono::steady_clock;
        Ended ended;
        if (pid_ <= 0) return ended;
        int status = 0;
        rusage usage{};
        for (;;) {
            const pid_t done = ::wait4(pid_, &status, WNOHANG, &usage);
            if (done == pid_) break;
            if (done < 0 && errno != EINTR) return ended;
            if (clock::now() - started_ > limit) return ended; // the destructor ends it
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ended.wallSeconds = std::chrono::duration<double>(clock::now() - started_).count();
        pid_ = 0;
        auto seconds = [](const timeval& t) {
            return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec);
        };
        ended.processorSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
        ended.cleanly = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        return ended;
    }

  private:
    static int& Count() {
        static int count = 0;
        return count;
    }
    fs::path folder_;
    bool ownsFolder_ = true;
    pid_t pid_ = 0;
    std::chrono::steady_clock::time_point started_;
};

} // namespace vxbench
