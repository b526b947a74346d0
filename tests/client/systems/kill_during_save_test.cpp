// A client killed at any moment of a save loses no saved data: a child process saves the
// game data in a loop and is killed at random points; every file still loads afterwards.
#include "client/systems/game_save.hpp"
#include "client/systems/system_load.hpp"
#include "tests/client/systems/lifecycle_fixture.hpp"

#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace vxtest {
namespace {

class KillDuringSaveTest : public LifecycleTest {};

TEST_F(KillDuringSaveTest, EveryFileLoadsAfterAKillAtARandomMoment) {
    WriteSystem();
    ASSERT_EQ(LoadVexmor(), 0);
    std::mt19937 random(12345);
    constexpr int kRounds = 6;
    for (int round = 0; round < kRounds; ++round) {
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            for (;;) {
                vx::Flags().SaveNeeded = true;
                const char result = vx::QVSaveGameData(false) == 0 ? 'k' : 'f';
                if (write(pipeFds[1], &result, 1) != 1) _exit(1);
            }
        }
        close(pipeFds[1]);
        // Let a random number of saves finish, then kill the child in the middle of the next.
        const int saves = std::uniform_int_distribution<int>(1, 4)(random);
        for (int i = 0; i < saves; ++i) {
            char result = 0;
            ASSERT_EQ(read(pipeFds[0], &result, 1), 1);
            ASSERT_EQ(result, 'k') << "the child's save failed";
        }
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        close(pipeFds[0]);

        vx::ResetSystemState();
        gameBoxes->boxes.clear();
        ASSERT_EQ(LoadVexmor(), 0) << "round " << round << ": "
                                   << (gameBoxes->boxes.empty() ? "" : gameBoxes->boxes.back().text);
    }
}

} // namespace
} // namespace vxtest
