// Kills a writer at random moments: a child process runs `writeOnce` in a loop and is
// killed (SIGKILL, as a crash or a power cut would stop it) at a random point of a
// write, `kills` times; `afterKill` then checks what the dead writer left. Random
// moments come from a seeded generator and a short busy wait, so no test sleeps.
#pragma once

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace vxtest {

// `window`: the kill lands up to this long after a write began; a write that takes longer
// than the default passes its own duration, so that every moment of it can be hit.
inline void KillWhileWriting(int kills, unsigned seed, const std::function<void()>& writeOnce,
                             const std::function<void(int kill)>& afterKill,
                             std::chrono::microseconds window = std::chrono::microseconds(2500)) {
    std::mt19937 random(seed);
    for (int k = 0; k < kills; ++k) {
        int progress[2];
        ASSERT_EQ(::pipe(progress), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(progress[0]);
            try {
                for (;;) {
                    const char started = 1;
                    if (::write(progress[1], &started, 1) != 1) ::_exit(2);
                    writeOnce();
                }
            } catch (...) {
                ::_exit(3);
            }
        }
        ::close(progress[1]);
        // After the first few writes began, at a random moment up to a couple of milliseconds on.
        const int starts = 1 + static_cast<int>(random() % 3);
        char started = 0;
        for (int i = 0; i < starts && ::read(progress[0], &started, 1) == 1; ++i) {
        }
        const auto until = std::chrono::steady_clock::now() +
                           std::chrono::microseconds(
                               random() % static_cast<unsigned>(std::max<std::int64_t>(window.count(), 1)));
        while (std::chrono::steady_clock::now() < until) {
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(progress[0]);
        ASSERT_TRUE(WIFSIGNALED(status))
            << "the writer stopped by itself (exit " << WEXITSTATUS(status) << ")";
        afterKill(k);
        if (testing::Test::HasFatalFailure()) return;
    }
}

// Runs `run` once in a child process and kills it (SIGKILL) `after` it began, unless it
// ended by itself before: true when the kill landed. The moment is waited out busily.
inline bool RunInChildKilledAfter(std::chrono::nanoseconds after, const std::function<void()>& run) {
    int progress[2];
    if (::pipe(progress) != 0) return false;
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        ::close(progress[0]);
        const char started = 1;
        if (::write(progress[1], &started, 1) != 1) ::_exit(2);
        try {
            run();
        } catch (...) {
            ::_exit(3);
        }
        ::_exit(0);
    }
    ::close(progress[1]);
    char started = 0;
    const bool began = ::read(progress[0], &started, 1) == 1;
    ::close(progress[0]);
    const auto until = std::chrono::steady_clock::now() + after;
    int status = 0;
    while (began && std::chrono::steady_clock::now() < until)
        if (::waitpid(child, &status, WNOHANG) == child) return false;
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status);
}

// How long `run` takes in a child process left to finish, to spread kill moments over it.
inline std::chrono::nanoseconds ChildRunTime(const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    RunInChildKilledAfter(std::chrono::hours(1), run);
    return std::chrono::steady_clock::now() - start;
}

// A test's number of kills: `quick` for every run, VEXMOR_KILL_TEST_KILLS for a long one.
inline int KillCount(int quick) {
    const char* wanted = std::getenv("VEXMOR_KILL_TEST_KILLS");
    const int n = wanted ? std::atoi(wanted) : 0;
    return n > 0 ? n : quick;
}

// The files in `folder` whose names start with "." : the temporary files of the file layer.
inline int HiddenFilesIn(const std::filesystem::path& folder) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string()[0] == '.') ++count;
    return count;
}

} // namespace vxtest
