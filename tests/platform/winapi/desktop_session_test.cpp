// The desktop facts start-up checks and the one-copy lock, on the offscreen platform.
#include "platform/winapi/desktop_session.hpp"
#include "tests/support/param_name.hpp"
#include "tests/support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace vxtest {
namespace {

TEST(DesktopSession, TheOffscreenScreenPassesTheChecks) {
    const auto facts = winapi::PrimaryScreenFacts();
    // The checks are bounds rather than exact values, so the offscreen screen may change within
    // them.
    EXPECT_GT(facts.bitsPerPixel, 8);
    EXPECT_GE(facts.width, 800);
    EXPECT_LE(facts.dotsPerInch, 96);
}

TEST(DesktopSession, OneHolderAtATimeAndADeadHoldersLockIsTakenOver) {
    TempDir dir;
    // The runtime folder is meant to be open to its owner alone, so the temporary one gets mode
    // 0700.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
    // Set before the fork, so that the child inherits it and both processes look for the lock in
    // the same folder.
    setenv("XDG_RUNTIME_DIR", dir.folder().c_str(), 1);
    const std::string name = "vexmor-lock-test";
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        const char taken = winapi::TakeInstanceLock(name) ? 'y' : 'n';
        if (write(ready[1], &taken, 1) != 1) _exit(1);
        // The child must not return into the test runner; it holds the lock until it is killed.
        for (;;)
            pause();
    }
    // With the parent's write end closed, a child that dies before writing makes the read return 0
    // and fail the assertion instead of blocking forever.
    close(ready[1]);
    char taken = 0;
    ASSERT_EQ(read(ready[0], &taken, 1), 1);
    close(ready[0]);
    ASSERT_EQ(taken, 'y');
    EXPECT_FALSE(winapi::TakeInstanceLock(name)) << "a second copy is refused while the first runs";
    kill(child, SIGKILL);
    // The child must be gone before the lock is tried again, as kill only sends the signal and
    // does not wait.
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(winapi::TakeInstanceLock(name)) << "the lock of a copy that died is taken over";
    // No object releases this lock at the end of the scope, so the test gives it up itself while
    // its folder still exists.
    winapi::ReleaseInstanceLock();
    unsetenv("XDG_RUNTIME_DIR");
}

// A session's display variables, each set (to the text) or unset (null), and what a program
// that can run without a display makes of them.
struct DisplayCase {
    const char* name;
    const char* display;
    const char* wayland;
    const char* platform;
    bool hasDisplay;
    const char* platformAfter; // QT_QPA_PLATFORM once DrawOffscreenWithoutDisplay ran
};

class DisplayChoice : public testing::TestWithParam<DisplayCase> {
  protected:
    void SetUp() override {
        // Only variables that are set get recorded; TearDown unsets all three first, so one that
        // was unset before ends up unset again.
        for (const char* name : kNames)
            if (const char* value = std::getenv(name)) saved_.emplace_back(name, value);
    }
    void TearDown() override {
        for (const char* name : kNames)
            unsetenv(name);
        for (const auto& [name, value] : saved_)
            setenv(name.c_str(), value.c_str(), 1);
    }
    static void Put(const char* name, const char* value) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // Saving and restoring both walk this list, so a variable the test changes has to be in it.
    static constexpr const char* kNames[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
    std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_P(DisplayChoice, OffScreenOnlyWhereNothingElseIsThere) {
    const DisplayCase& c = GetParam();
    Put("DISPLAY", c.display);
    Put("WAYLAND_DISPLAY", c.wayland);
    Put("QT_QPA_PLATFORM", c.platform);
    // HasDisplay is asked first, because the next call may set QT_QPA_PLATFORM, and a named
    // platform counts as a display.
    EXPECT_EQ(winapi::HasDisplay(), c.hasDisplay);
    EXPECT_EQ(winapi::DrawOffscreenWithoutDisplay(), !c.hasDisplay);
    const char* after = std::getenv("QT_QPA_PLATFORM");
    // A null pointer cannot become a std::string, so "(unset)" stands in for it, which also keeps
    // unset apart from empty.
    EXPECT_EQ(after ? std::string(after) : "(unset)", c.platformAfter ? c.platformAfter : "(unset)");
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, DisplayChoice,
    testing::Values(DisplayCase{"Nothing", nullptr, nullptr, nullptr, false, "offscreen"},
                    DisplayCase{"EmptyValuesAreNone", "", "", "", false, "offscreen"},
                    DisplayCase{"AnXDisplay", ":0", nullptr, nullptr, true, nullptr},
                    DisplayCase{"AWaylandDisplay", nullptr, "wayland-0", nullptr, true, nullptr},
                    DisplayCase{"APlatformNamedIsKept", nullptr, nullptr, "xcb", true, "xcb"}),
    ParamName());

} // namespace
} // namespace vxtest
