/*
 * Checks the path ServerDataFolder derives from the environment and the exclusive lock that
 * FolderLock puts on a folder. The path cases form a table run through one parameterised test,
 * with ScopedEnv replacing the variables and giving them back afterwards. Each lock test works in
 * a temporary folder of its own, so no lock is shared between them. The last test forks a real
 * process to hold the lock, keeps in step with it over two pipes and takes the lock over once that
 * process has ended.
 */
#include "platform/winapi/data_folder.hpp"

#include "tests/support/param_name.hpp"
#include "tests/support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Replaces one environment variable for a scope and puts the former state back at its end, keeping
// "unset" apart from "set to nothing".
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
        // The old value is copied before setenv runs, because the text getenv points to may change
        // or vanish with the next change of the environment.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

  private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

// In both variables nullopt means unset, while an empty text means set but empty.
struct FolderCase {
    std::string name;
    std::optional<std::string> xdgDataHome;
    std::optional<std::string> home;
    std::string expected;
};

// An absolute XDG_DATA_HOME wins and gains a separator only if it lacks one, so "/data/home" and
// "/data/home/" give the same folder. Otherwise .local/share under HOME is used, and without HOME
// the path starts at the root.
const std::vector<FolderCase> kFolders = {
    {"xdg", "/data/home", "/home/u", "/data/home/vexmor-server/"},
    {"xdg_with_separator", "/data/home/", "/home/u", "/data/home/vexmor-server/"},
    {"relative_xdg_ignored", "data", "/home/u", "/home/u/.local/share/vexmor-server/"},
    {"empty_xdg_ignored", "", "/home/u/", "/home/u/.local/share/vexmor-server/"},
    {"no_xdg", std::nullopt, "/home/u", "/home/u/.local/share/vexmor-server/"},
    {"no_home", std::nullopt, std::nullopt, "/.local/share/vexmor-server/"},
};

class ServerDataFolderTest : public testing::TestWithParam<FolderCase> {};

TEST_P(ServerDataFolderTest, FollowsTheDataHome) {
    const auto& c = GetParam();
    ScopedEnv xdg("XDG_DATA_HOME", c.xdgDataHome);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(winapi::ServerDataFolder(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(DataFolder, ServerDataFolderTest, testing::ValuesIn(kFolders), vxtest::ParamName());

TEST(FolderLock, SecondLockOnTheSameFolderIsRefused) {
    vxtest::TempDir dir;
    const std::string folder = (dir / "server").string();
    // Both objects live in one process, so a lock that belongs to the process as a whole, such as
    // a POSIX fcntl record lock, would not by itself refuse the second.
    winapi::FolderLock first, second;
    ASSERT_TRUE(first.Take(folder)) << first.Error();
    EXPECT_TRUE(first.Take(folder)); // taking again what one holds is no change
    EXPECT_FALSE(second.Take(folder));
    EXPECT_FALSE(second.Held());
    EXPECT_NE(second.Error().find(folder), std::string::npos) << second.Error();
    first.Release();
    EXPECT_TRUE(second.Take(folder)) << second.Error();
    // The roles are now swapped, which shows that Release gave up the lock rather than only the
    // first object's record of it.
    EXPECT_FALSE(first.Take(folder));
}

TEST(FolderLock, TwoFoldersSideBySide) {
    vxtest::TempDir dir;
    winapi::FolderLock one, two;
    EXPECT_TRUE(one.Take((dir / "one").string())) << one.Error();
    EXPECT_TRUE(two.Take((dir / "two").string())) << two.Error();
}

TEST(FolderLock, MissingFoldersAreCreatedForTheOwnerOnly) {
    vxtest::TempDir dir;
    const auto folder = dir / "a" / "b";
    winapi::FolderLock lock;
    // Neither "a" nor "b" exists yet, and the trailing separator must not hinder their creation.
    ASSERT_TRUE(lock.Take(folder.string() + "/")) << lock.Error();
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    // The mask strips the file type from st_mode; 0700 leaves group and others no access.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_TRUE(std::filesystem::exists(folder / winapi::FolderLock::LockFileName));
}

TEST(FolderLock, DestroyingTheHolderReleases) {
    vxtest::TempDir dir;
    const std::string folder = dir.path().string();
    {
        winapi::FolderLock held;
        ASSERT_TRUE(held.Take(folder));
    }
    winapi::FolderLock next;
    EXPECT_TRUE(next.Take(folder)) << next.Error();
}

TEST(FolderLock, UnusableFolderIsReported) {
    vxtest::TempDir dir;
    const auto file = dir / "plain-file";
    {
        std::FILE* f = std::fopen(file.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    winapi::FolderLock lock;
    EXPECT_FALSE(lock.Take(file.string()));
    EXPECT_FALSE(lock.Error().empty());
    EXPECT_FALSE(lock.Take(""));
}

// How the holding process ends without releasing its lock.
struct HolderEnd {
    std::string name;
    // True ends the child by SIGKILL, false lets it leave through _exit.
    bool killed;
};

class DeadHolderTest : public testing::TestWithParam<HolderEnd> {};

TEST_P(DeadHolderTest, LockIsTakenOver) {
    vxtest::TempDir dir;
    const std::string folder = dir.path().string();
    int toParent[2], toChild[2];
    ASSERT_EQ(::pipe(toParent), 0);
    ASSERT_EQ(::pipe(toChild), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Hold the lock, say so, and end without releasing it when told.
        auto* lock = new winapi::FolderLock;
        const char taken = lock->Take(folder) ? 'y' : 'n';
        // _exit runs no destructors and no exit handlers, so the child neither releases the lock
        // nor does the test runner's closing work a second time.
        if (::write(toParent[1], &taken, 1) != 1) ::_exit(2);
        char go = 0;
        // In the killed case no byte is ever sent, so the child stays blocked here until the
        // signal ends it.
        if (::read(toChild[0], &go, 1) != 1) ::_exit(3);
        ::_exit(0);
    }
    char taken = 0;
    // This read blocks until the child has tried the lock, so the parent's own attempt cannot come
    // first.
    ASSERT_EQ(::read(toParent[0], &taken, 1), 1);
    ASSERT_EQ(taken, 'y');
    winapi::FolderLock mine;
    EXPECT_FALSE(mine.Take(folder));
    if (GetParam().killed) {
        ASSERT_EQ(::kill(child, SIGKILL), 0);
    } else {
        const char go = 'g';
        ASSERT_EQ(::write(toChild[1], &go, 1), 1);
    }
    int status = 0;
    // Once the child is reaped its descriptors are closed, so the next Take does not race with its
    // end.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]})
        ::close(fd);
    EXPECT_TRUE(mine.Take(folder)) << mine.Error();
}

INSTANTIATE_TEST_SUITE_P(FolderLock, DeadHolderTest,
                         testing::Values(HolderEnd{"exited", false}, HolderEnd{"killed", true}),
                         vxtest::ParamName());

} // namespace
