// The same seeds play the same opening through the windows: the first stages of the play run in
// two processes of their own (the client is one per process), each in a fresh home with the
// same seeds, and write after every stage where each member stands, which way the member faces,
// the hits and the gold, and where the game's generator stands. The two traces are compared line
// by line; a run with other seeds shows that the seeds reach the play at all.
#include "client/rules/party_state.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/strings.hpp"
#include "tests/support/child_program.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/uiplay/play_script.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace vxui {
namespace {

// Set in the child runs: the file the trace goes to, and the seeds.
constexpr const char* kTraceFileVariable = "VEXMOR_UIPLAY_TRACE_FILE";
constexpr const char* kGameSeedVariable = "VEXMOR_UIPLAY_GAME_SEED";
constexpr const char* kViewSeedVariable = "VEXMOR_UIPLAY_VIEW_SEED";
constexpr auto kMostRunTime = std::chrono::minutes(5);

// Every member of the party as the stage left it, one line each, after the game's generator (read
// without drawing from it).
void Trace(std::ofstream& out, const std::string& stage) {
    const auto& party = vx::Party();
    out << stage << ": generator at " << vb::RandomState() << " after " << vb::RandomDraws() << " draws\n";
    out << stage << ": " << party.PartyCharacters.size() << " in the party\n";
    for (const auto& m : party.PartyCharacters)
        out << stage << ": " << vb::Trim(m.Name) << " level " << m.MazeLevel << " at (" << m.MazeX << ","
            << m.MazeZ << ") facing " << m.Facing << " hits " << m.Hits << "/" << m.MaxHits << " gold "
            << m.Gold << "\n";
    out.flush();
}

// Run by the test below in a process of its own, which names the trace file and the seeds.
TEST(UiPlaySameSeed, OpeningTraced) {
    const char* file = std::getenv(kTraceFileVariable);
    if (file == nullptr || *file == 0)
        GTEST_SKIP() << "run in a process of its own by TheSameSeedsPlayTheSameOpening";
    const char* game = std::getenv(kGameSeedVariable);
    const char* view = std::getenv(kViewSeedVariable);
    ASSERT_TRUE(game != nullptr && view != nullptr) << "the seeds are not named";
    const vxtest::ClientSeeds seeds{std::stof(game), static_cast<std::uint32_t>(std::stoul(view))};
    std::ofstream out(file, std::ios::trunc);
    Player p;
    const std::vector<std::pair<std::string, std::function<void()>>> stages{
        {"characters", [&] { StageCharacters(p, seeds); }},
        {"city", [&] { StageCity(p); }},
        {"walk", [&] { StageWalk(p); }},
    };
    for (const auto& [name, play] : stages) {
        play();
        if (testing::Test::HasFatalFailure()) return;
        Trace(out, name);
    }
}

struct TracedRun {
    std::string traceFile;
    vxtest::ChildProgram child;
};

TracedRun StartRun(const vxtest::TempDir& dir, const std::string& name, vxtest::ClientSeeds seeds) {
    const std::string trace = (dir.path() / (name + ".trace")).string();
    std::filesystem::create_directories(dir.path() / (name + "-shots"));
    return {trace, vxtest::ChildProgram::ThisTestProgram(
                       "UiPlaySameSeed.OpeningTraced",
                       {.set = {std::string(kTraceFileVariable) + "=" + trace,
                                std::string(kGameSeedVariable) + "=" + std::to_string(seeds.game),
                                std::string(kViewSeedVariable) + "=" + std::to_string(seeds.view),
                                // The runs' pictures stay apart from the play's own.
                                "VEXMOR_TEST_SHOTS=" + (dir.path() / (name + "-shots")).string()},
                        .logFile = (dir.path() / (name + ".log")).string()})};
}

std::vector<std::string> ReadTrace(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The first line where two traces part, with its stage, or "" when they are equal.
std::string Parting(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    if (i == a.size() && i == b.size()) return {};
    const std::string& line = i < a.size() ? a[i] : b[i];
    return "the traces part at line " + std::to_string(i + 1) + ", stage \"" +
           line.substr(0, line.find(':')) + "\":\n  - " + (i < a.size() ? a[i] : std::string("(end)")) +
           "\n  + " + (i < b.size() ? b[i] : std::string("(end)"));
}

// Waits for the run; its trace, which must hold every stage.
std::vector<std::string> Finished(TracedRun& run, const std::string& name) {
    run.child.WaitFor(kMostRunTime);
    const auto trace = ReadTrace(run.traceFile);
    EXPECT_TRUE(run.child.EndedWithCode(0)) << name << ": " << run.child.HowItEnded() << "\n"
                                            << run.child.LogTail();
    EXPECT_TRUE(!trace.empty() && trace.back().rfind("walk:", 0) == 0)
        << name << " did not trace every stage (" << run.child.HowItEnded() << "):\n"
        << run.child.LogTail();
    return trace;
}

TEST(UiPlaySameSeed, TheSameSeedsPlayTheSameOpening) {
    const vxtest::TempDir dir;
    const vxtest::ClientSeeds seeds{977.25f, 55};
    // The three runs go at once, as other machines would run them.
    TracedRun first = StartRun(dir, "first", seeds);
    TracedRun second = StartRun(dir, "second", seeds);
    TracedRun other = StartRun(dir, "other", {31.5f, 9});
    ASSERT_TRUE(first.child.Started() && second.child.Started() && other.child.Started());
    const auto a = Finished(first, "the first run");
    const auto b = Finished(second, "the second run");
    const auto c = Finished(other, "the run with other seeds");
    if (HasFailure()) return;
    EXPECT_EQ(Parting(a, b), "");
    EXPECT_NE(Parting(a, c), "") << "other seeds play the same opening: the seeds do not reach the play";
}

} // namespace
} // namespace vxui
