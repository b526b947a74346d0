// The desktop facts start-up checks and the one-copy lock, on the offscreen platform.
#include "platform/winapi/desktop_session.hpp"
#include "tests/support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace vxtest {
namespace {

TEST(DesktopSession, TheOffscreenScreenPassesTheChecks) {
    const auto facts = winapi::PrimaryScreenFacts();
    EXPECT_GT(facts.bitsPerPixel, 8);
    EXPECT_GE(facts.width, 800);
    EXPECT_LE(facts.dotsPerInch, 96);
}

TEST(DesktopSession, OneHolderAtATimeAndADeadHoldersLockIsTakenOver) {
    TempDir dir;
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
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
        for (;;)
            pause();
    }
    close(ready[1]);
    char taken = 0;
    ASSERT_EQ(read(ready[0], &taken, 1), 1);
    close(ready[0]);
    ASSERT_EQ(taken, 'y');
    EXPECT_FALSE(winapi::TakeInstanceLock(name)) << "a second copy is refused while the first runs";
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(winapi::TakeInstanceLock(name)) << "the lock of a copy that died is taken over";
    winapi::ReleaseInstanceLock();
    unsetenv("XDG_RUNTIME_DIR");
}

} // namespace
} // namespace vxtest
