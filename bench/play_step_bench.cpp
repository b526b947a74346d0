// One step of play in the default game system's dungeon on the OpenGL driver at 800 x 600,
// headless: the client's own start-up and wiring and a party of four entering at the entrance,
// then a walk to and fro across the nearest side between two group areas. Each iteration is an
// about-face and a step by the dungeon window's keys (the cell's rules, the new area's groups),
// a second of the window's own timers ticked on the world's clock (doors falling shut, monsters
// heard, a combat round when the party's group is hostile) and one rendered frame on the world's
// fixed frame clock; against a bare clear-and-present frame of the same driver in the same run,
// and against the one-layer floor (the goal line "step-vs-layer").
// Then a frame of the play's view with all five text areas filled against the same view's frame
// without them. Prints the times and ratios; then plays on for ten minutes (--play_seconds=N
// sets another length, 0 none) and prints the client's memory after the first tenth, in the
// middle and at the end, with the goal line "client-memory-10min" (end over start); then the
// run's error reports.
#include "bench/bench_dungeon.hpp"
#include "client/maze/dungeon_records.hpp"
#include "client/maze/maze_state.hpp"
#include "client/maze/movement_common.hpp"
#include "client/maze/party_in_view.hpp"
#include "client/rules/character_record.hpp"
#include "client/screens/dungeon/dungeon_texts.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "tests/playthrough/play_world.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

constexpr int kWidth = 800, kHeight = 600;

struct PlayStep {
    PlayStep() {
        try {
            if (!world.Start() || !world.CreateParty() || !world.EnterDungeon() ||
                vxv::CurrentView() == nullptr) {
                failure = "the party did not enter the dungeon";
                return;
            }
            walking = CrossIntoNextArea();
            if (!walking) failure = "the party found no open way into another area";
            world.Frame();
        } catch (const std::exception& e) {
            failure = e.what();
            walking = false;
        }
    }
    // Walks the party from the entrance to the first open side between two group areas of its
    // level and through it: from then on every step changes the area, as the walk to and fro
    // crosses that side.
    bool CrossIntoNextArea() {
        const int level = world.Leader().MazeLevel;
        const vx::DungeonLevel& l = vx::LevelAt(level);
        for (int r = 1; r <= l.rows; ++r)
            for (int c = 1; c <= l.columns; ++c)
                for (int facing = 1; facing <= 4; ++facing) {
                    const vx::SideInfo* side = vx::Side(facing);
                    const int nc = c + side->dColumn, nr = r + side->dRow;
                    if (nc < 1 || nr < 1 || nc > l.columns || nr > l.rows) continue;
                    const vx::DungeonCell& here = vx::CellAt(c, r, level);
                    const vx::DungeonCell& there = vx::CellAt(nc, nr, level);
                    if (here.words[static_cast<std::size_t>(side->wallWord)] != 0 || here.rock != 0 ||
                        there.rock != 0 || here.words[vx::WordGroup] == there.words[vx::WordGroup])
                        continue;
                    if (!world.WalkTo(c, r) || world.Leader().MazeLevel != level) continue;
                    world.Face(facing);
                    if (world.Step() && world.Leader().MazeX == nc && world.Leader().MazeZ == nr) return true;
                }
        return false;
    }
    // False (and the failure kept) when play raised an error that nothing handled.
    bool Step() {
        try {
            world.Turn(vxplay::Turn::About);
            world.Step();
            world.PassTime(1.0);
            world.Frame();
            return true;
        } catch (const std::exception& e) {
            failure = e.what();
            return walking = false;
        }
    }
    // The play's harness keeps its newest lines only: a long run shows the client's memory.
    vxplay::PlayWorld world{
        vxplay::PlayOptions{.seed = 1234.5f, .width = kWidth, .height = kHeight, .keptLines = 256}};
    bool walking = false;
    std::string failure;
};

std::unique_ptr<PlayStep>& ThePlay() {
    static std::unique_ptr<PlayStep> play;
    return play;
}

void BM_BareFrame(benchmark::State& state) {
    vxbench::BareFrames(state, vxv::CurrentView() != nullptr);
}
BENCHMARK(BM_BareFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_PlayStep(benchmark::State& state) {
    PlayStep& play = *ThePlay();
    if (!play.walking) state.SkipWithError(play.failure.c_str());
    for (auto _ : state) {
        if (!play.walking) break;
        if (!play.Step()) {
            state.SkipWithError(play.failure.c_str());
            break;
        }
    }
}
BENCHMARK(BM_PlayStep)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The floor of a step: the play's view with one full-view layer of its walls' texture in place of
// the rooms, figures and overlays.
void BM_LayerFrame(benchmark::State& state) {
    const auto& kinds = vx::Maze().textures.wallKinds;
    const int texture = kinds.size() > 1 ? kinds[1].texture : 1;
    vxbench::OneLayerFrames(state, ThePlay()->walking, texture);
}
BENCHMARK(BM_LayerFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The text areas over the view: one line in each of the five kinds (a monster label for
// every sub-group), or all emptied again.
void FillTextAreas(bool fill) {
    namespace s = vx::screens;
    const std::pair<int, const char*> lines[] = {{s::kTextInView, "Sir Brannock, Ysolde"},
                                                 {s::kTextSurroundings, "A cold, damp corridor"},
                                                 {s::kTextCombat, "The Giant Rat misses Pip!"},
                                                 {s::kTextPartyPlaces, "Level 1  (2, 2)  North"}};
    for (const auto& [kind, text] : lines)
        s::AddDungeonText(kind, fill ? text : "");
    for (int sub = 0; sub < 4; ++sub)
        s::AddDungeonText(s::kTextMonsterLabel, fill ? "2 Giant Rats" : "", {}, sub);
}

// Frames of the play's view with the text areas empty, or with all five filled.
void FramesWithTexts(benchmark::State& state, bool filled) {
    PlayStep& play = *ThePlay();
    if (!play.walking) state.SkipWithError(play.failure.c_str());
    FillTextAreas(filled);
    for (auto _ : state)
        play.world.Frame();
    FillTextAreas(false);
}
void BM_ViewFrame(benchmark::State& state) {
    FramesWithTexts(state, false);
}
BENCHMARK(BM_ViewFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
void BM_TextFrame(benchmark::State& state) {
    FramesWithTexts(state, true);
}
BENCHMARK(BM_TextFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The program's resident memory in kB (0 where it cannot be read).
long ResidentKb() {
    std::FILE* file = std::fopen("/proc/self/statm", "r");
    if (!file) return 0;
    long pages = 0, resident = 0;
    const int read = std::fscanf(file, "%ld %ld", &pages, &resident);
    std::fclose(file);
    return read == 2 ? resident * (::sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// The play's length in seconds: --play_seconds=N or VEXMOR_PLAY_SECONDS, else ten minutes; 0
// plays none. Taken out of the arguments the benchmark library reads.
int PlaySeconds(int& argc, char** argv) {
    return std::max(vxbench::SecondsOption(argc, argv, "play_seconds", "VEXMOR_PLAY_SECONDS", 600), 0);
}

// Steps of play for `seconds` of wall time: the client's resident memory after the first tenth
// (the caches filled), in the middle and at the end.
void PlayForMinutes(PlayStep& play, int seconds) {
    if (seconds == 0 || !play.walking) return;
    using Clock = std::chrono::steady_clock;
    const auto begin = Clock::now();
    const auto at = [&](double share) {
        return begin + std::chrono::milliseconds(static_cast<long long>(seconds * 1000.0 * share));
    };
    long start = 0, middle = 0, steps = 0;
    while (Clock::now() < at(1.0) && play.Step()) {
        ++steps;
        if (start == 0 && Clock::now() >= at(0.1)) start = ResidentKb();
        if (middle == 0 && Clock::now() >= at(0.5)) middle = ResidentKb();
    }
    const long end = ResidentKb();
    std::printf(
        "play of %d s, %ld steps: client memory after the first tenth %ld kB, in the middle %ld kB, at "
        "the end %ld kB%s\n",
        seconds, steps, start, middle, end, play.walking ? "" : "  (the play stopped early)");
    if (start > 0 && play.walking)
        vxbench::PrintGoal("client-memory-10min", static_cast<double>(end) / static_cast<double>(start),
                           vxbench::Bound::AtMost, 1.05);
}

} // namespace

int main(int argc, char** argv) {
    const int playSeconds = PlaySeconds(argc, argv);
    vxbench::RunDungeonBenchmarks(
        argc, argv, [] { ThePlay() = std::make_unique<PlayStep>(); },
        [](const vxbench::RatioReporter& reporter) {
            // Also on the processor time of all the program's threads (the rasteriser's threads
            // wait for turns on a busy machine, which the wall clock counts).
            for (const bool processor : {false, true}) {
                const auto time = [&](const std::string& name) {
                    const std::string full = name + "/process_time/real_time";
                    return processor ? vxbench::CpuTimeOf(reporter, full) : vxbench::TimeOf(reporter, full);
                };
                const char* kind = processor ? "processor time" : "wall clock";
                const double bare = time("BM_BareFrame"), step = time("BM_PlayStep");
                if (bare > 0 && step > 0)
                    std::printf("%s: one step of play %.3f ms, bare clear-and-present frame %.3f ms, ratio "
                                "%.2f  (%s)\n",
                                kind, step, bare, step / bare, vxbench::LoadNote().c_str());
                const double layer = time("BM_LayerFrame");
                if (layer > 0 && step > 0)
                    std::printf("%s: one step of play %.3f ms, one-layer frame %.3f ms, ratio %.2f  (%s)\n",
                                kind, step, layer, step / layer, vxbench::LoadNote().c_str());
                if (!processor && layer > 0)
                    vxbench::PrintGoal("step-vs-layer", step / layer, vxbench::Bound::AtMost, 1.3);
                const double view = time("BM_ViewFrame"), text = time("BM_TextFrame");
                if (view > 0 && text > 0)
                    std::printf("%s: frame with all five text areas %.3f ms, bare view frame %.3f ms, ratio "
                                "%.2f  (%s)\n",
                                kind, text, view, text / view, vxbench::LoadNote().c_str());
            }
        });
    PlayForMinutes(*ThePlay(), playSeconds);
    // The error reports of the run, each once with its count: play here should raise none.
    std::map<std::string, int> reports;
    for (const auto& error : ThePlay()->world.Errors())
        ++reports[error];
    for (const auto& [text, count] : reports)
        std::fprintf(stderr, "report (%d times): %s\n", count, text.c_str());
    ThePlay().reset();
    return 0;
}
