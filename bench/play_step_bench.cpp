// One step of play in the default game system's dungeon on the OpenGL driver at 800 x 600,
// headless: the client's own start-up and wiring and a party of four entering at the entrance,
// then a walk to and fro across the nearest side between two group areas. Each iteration is an
// about-face and a step as the dungeon keys make them (the cell's rules, the new area's groups),
// a second of the dungeon's timers (doors falling shut, monsters heard, a combat round when the
// party's group is hostile) and one rendered frame on the world's fixed frame clock; against a
// bare clear-and-present frame of the same driver in the same run. Prints both and the ratio,
// then the run's error reports.
#include "bench/bench_dungeon.hpp"
#include "client/foundation/settings.hpp"
#include "client/maze/dungeon_records.hpp"
#include "client/maze/movement_common.hpp"
#include "client/maze/party_in_view.hpp"
#include "client/rules/character_record.hpp"
#include "client/rules/combat_round.hpp"
#include "client/screens/ailment_tick.hpp"
#include "client/screens/frm_dungeon_main.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "tests/playthrough/play_world.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <memory>
#include <string>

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
    // The dungeon window's timers for a second of game time, in the order the world's Tick runs
    // them, without the frames Tick draws for that second: a step is measured with one frame.
    void Timers() {
        vb::AdvanceClock(1.0);
        if (--secondsToAilmentTick == 0) {
            secondsToAilmentTick = vx::screens::kAilmentInterval / 1000;
            ailments.Run();
        }
        if (!vx::Settings().NoFX) vx::qvmazHearSounds();
        const auto& leader = world.Leader();
        if (leader.MazeLevel > 0) vx::qvmulInitiateCombatRound(leader.CellGroup);
    }
    // False (and the failure kept) when play raised an error that nothing handled.
    bool Step() {
        try {
            world.Turn(vxplay::Turn::About);
            world.Step();
            Timers();
            world.Frame();
            return true;
        } catch (const std::exception& e) {
            failure = e.what();
            return walking = false;
        }
    }
    vxplay::PlayWorld world{vxplay::PlayOptions{1234.5f, kWidth, kHeight}};
    bool walking = false;
    std::string failure;
    // The dungeon window's ailment timer, due every interval of game time.
    vx::screens::AilmentTick ailments;
    int secondsToAilmentTick = vx::screens::kAilmentInterval / 1000;
};

std::unique_ptr<PlayStep>& ThePlay() {
    static std::unique_ptr<PlayStep> play;
    return play;
}

void BM_BareFrame(benchmark::State& state) {
    vxbench::BareFrames(state, vxv::CurrentView() != nullptr);
}
BENCHMARK(BM_BareFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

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
BENCHMARK(BM_PlayStep)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    // Headless unless the caller chose otherwise: Qt offscreen, the null sound device.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("ALSOFT_DRIVERS", "null", 0);
    vxbench::RunDungeonBenchmarks(
        argc, argv, [] { ThePlay() = std::make_unique<PlayStep>(); },
        [](const vxbench::RatioReporter& reporter) {
            const double bare = vxbench::TimeOf(reporter, "BM_BareFrame/real_time");
            const double step = vxbench::TimeOf(reporter, "BM_PlayStep/real_time");
            if (bare > 0 && step > 0)
                std::printf("one step of play %.3f ms, bare clear-and-present frame %.3f ms, ratio %.2f\n",
                            step, bare, step / bare);
        });
    // The error reports of the run, each once with its count: play here should raise none.
    std::map<std::string, int> reports;
    for (const auto& error : ThePlay()->world.Errors())
        ++reports[error];
    for (const auto& [text, count] : reports)
        std::fprintf(stderr, "report (%d times): %s\n", count, text.c_str());
    ThePlay().reset();
    return 0;
}
